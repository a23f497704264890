#include "platform/settings/keystore.h"

#include <QFile>
#include <QHash>
#include <QSettings>
#include <QTemporaryDir>

namespace settings {

namespace {
// The values' group. QSettings keeps a group of this name in an INI file as
// the section "[%General]" and reads that section back as "General": the
// store writes it under that spelling, so that what a new process reads is
// what was written. Earlier versions wrote "general", which only the process
// that wrote it found again; both spellings are read.
const QString kGeneral = QStringLiteral("General");
const QString kGeneralAncien = QStringLiteral("general");
const QByteArray kSectionGeneral = QByteArrayLiteral("[%General]");

// The sections "[%General]" of an INI file, in their order in the file, each
// with its header line; none when the file has fewer than two (nothing to
// join).
QList<QByteArray> SectionsGeneralEnDouble(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> sections;
    bool dedans = false;
    for (const QByteArray &ligne : f.readAll().split('\n')) {
        const QByteArray t = ligne.trimmed();
        if (t.startsWith('[')) {
            dedans = t.compare(kSectionGeneral, Qt::CaseInsensitive) == 0;
            if (dedans)
                sections.append(kSectionGeneral + '\n');
            continue;
        }
        if (dedans)
            sections.last() += ligne + '\n';
    }
    return sections.size() > 1 ? sections : QList<QByteArray>();
}

// A file where the values' section was written twice (the first holding what
// the user chose, the next the defaults a later start wrote over them): the
// sections joined into one, a value found in several taken from the first.
// Each section is read by QSettings itself, from a copy of its own.
void JoindreSectionsGeneral(QSettings &s)
{
    const QList<QByteArray> sections = SectionsGeneralEnDouble(s.fileName());
    if (sections.isEmpty())
        return;
    QTemporaryDir dossier;
    if (!dossier.isValid())
        return;
    QList<std::pair<QString, QVariant>> valeurs;
    QHash<QString, bool> vus;   // names without regard to case
    for (qsizetype i = 0; i < sections.size(); ++i) {
        const QString copie = dossier.filePath(QStringLiteral("section%1.ini").arg(i));
        QFile f(copie);
        if (!f.open(QIODevice::WriteOnly) || f.write(sections[i]) != sections[i].size())
            return;
        f.close();
        QSettings lue(copie, QSettings::IniFormat);
        lue.beginGroup(kGeneral);
        for (const QString &nom : lue.childKeys()) {
            const QString cle = nom.toLower();
            if (vus.contains(cle))
                continue;
            vus.insert(cle, true);
            valeurs.append({nom, lue.value(nom)});
        }
    }
    s.remove(kGeneral);
    for (const auto &[nom, valeur] : valeurs)
        s.setValue(kGeneral + QLatin1Char('/') + nom, valeur);
    s.sync();
}

} // namespace

KeyStore::KeyStore()
    : m_groupe(kGeneral), m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Velmaquorin.ini")))
{
    if (m_settings->format() == QSettings::NativeFormat && QFile::exists(m_settings->fileName()))
        JoindreSectionsGeneral(*m_settings);
}

KeyStore::KeyStore(const QString &iniFile, const QString &group)
    : m_groupe(group.isEmpty() || group.compare(kGeneral, Qt::CaseInsensitive) == 0 ? kGeneral : group),
      m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
    if (m_groupe == kGeneral)
        JoindreSectionsGeneral(*m_settings);
}

KeyStore::~KeyStore()
{
    m_settings->sync();
}

QStringList KeyStore::groupes() const
{
    if (m_groupe == kGeneral)
        return {kGeneral, kGeneralAncien};
    return {m_groupe};
}

QString KeyStore::storedName(const QString &name) const
{
    for (const QString &groupe : groupes()) {
        m_settings->beginGroup(groupe);
        const QStringList keys = m_settings->childKeys();
        m_settings->endGroup();
        for (const QString &k : keys)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return groupe + QLatin1Char('/') + k;
    }
    return QString();
}

std::optional<QString> KeyStore::read(const QString &name) const
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return std::nullopt;
    return m_settings->value(stored).toString();
}

QString KeyStore::readString(const QString &name, const QString &def) const
{
    return read(name).value_or(def);
}

qint64 KeyStore::readInteger(const QString &name, qint64 def) const
{
    const auto v = read(name);
    if (!v)
        return def;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    return ok ? n : def;
}

bool KeyStore::readBool(const QString &name, bool def) const
{
    const auto v = read(name);
    if (!v)
        return def;
    bool ok = false;
    const qint64 n = v->trimmed().toLongLong(&ok);
    return ok ? n != 0 : def;
}

void KeyStore::write(const QString &name, const QString &value)
{
    // One value a name: the one stored under another capitalisation or the
    // old group's spelling goes.
    const QString cle = m_groupe + QLatin1Char('/') + name;
    for (QString stored = storedName(name); !stored.isEmpty() && stored != cle; stored = storedName(name))
        m_settings->remove(stored);
    m_settings->setValue(cle, value);
}

void KeyStore::writeInteger(const QString &name, qint64 value)
{
    write(name, QString::number(value));
}

void KeyStore::writeBool(const QString &name, bool value)
{
    write(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void KeyStore::remove(const QString &name)
{
    for (QString stored = storedName(name); !stored.isEmpty(); stored = storedName(name))
        m_settings->remove(stored);
}

QStringList KeyStore::names() const
{
    QStringList noms;
    for (const QString &groupe : groupes()) {
        m_settings->beginGroup(groupe);
        for (const QString &k : m_settings->childKeys())
            if (!noms.contains(k, Qt::CaseInsensitive))
                noms.append(k);
        m_settings->endGroup();
    }
    return noms;
}

bool KeyStore::sync()
{
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString KeyStore::location() const
{
    return m_settings->fileName();
}

} // namespace settings
