#include "platform/settings/keystore.h"

#include <QSettings>

namespace settings {

namespace {
const QString kGeneral = QStringLiteral("general");
}

KeyStore::KeyStore()
    : m_groupe(kGeneral), m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Velmaquorin.ini")))
{
}

KeyStore::KeyStore(const QString &iniFile, const QString &group)
    : m_groupe(group.isEmpty() ? kGeneral : group),
      m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

KeyStore::~KeyStore()
{
    m_settings->sync();
}

QString KeyStore::storedName(const QString &name) const
{
    m_settings->beginGroup(m_groupe);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    for (const QString &k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return QString();
}

std::optional<QString> KeyStore::read(const QString &name) const
{
    const QString stored = storedName(name);
    if (stored.isEmpty())
        return std::nullopt;
    return m_settings->value(m_groupe + QLatin1Char('/') + stored).toString();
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
    const QString stored = storedName(name);
    if (!stored.isEmpty() && stored != name)
        m_settings->remove(m_groupe + QLatin1Char('/') + stored);
    m_settings->setValue(m_groupe + QLatin1Char('/') + name, value);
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
    const QString stored = storedName(name);
    if (!stored.isEmpty())
        m_settings->remove(m_groupe + QLatin1Char('/') + stored);
}

QStringList KeyStore::names() const
{
    m_settings->beginGroup(m_groupe);
    const QStringList keys = m_settings->childKeys();
    m_settings->endGroup();
    return keys;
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
