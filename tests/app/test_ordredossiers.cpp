// The order of the source folders: a file of src/ includes only files of its
// own folder and of the folders before it in src/CMakeLists.txt (a drug-base
// window never needs a patient window, a print layer never a report), and no
// file reaches itself through its includes. The sources are read as they
// stand in the checkout.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

struct Sources {
    QString racine;                          // src/
    QStringList dossiers;                    // in the order of src/CMakeLists.txt
    QHash<QString, QStringList> inclusions;  // file → the files of src/ it includes, relative to src/
};

// The folders' order as the build reads it: the list VELMA_SRC_FOLDERS.
QStringList LitOrdreDossiers(const QString &racine)
{
    QFile f(racine + QStringLiteral("/CMakeLists.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString texte = QString::fromUtf8(f.readAll());
    static const QRegularExpression liste(QStringLiteral("set\\(VELMA_SRC_FOLDERS([^)]*)\\)"));
    const QRegularExpressionMatch m = liste.match(texte);
    if (!m.hasMatch())
        return {};
    return m.captured(1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

Sources LitSources()
{
    Sources s;
    s.racine = QDir::cleanPath(QString::fromUtf8(VELMA_SOURCE_DIR) + QStringLiteral("/src"));
    s.dossiers = LitOrdreDossiers(s.racine);
    const QDir racine(s.racine);
    static const QRegularExpression inclusion(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""),
                                              QRegularExpression::MultilineOption);
    QDirIterator it(s.racine, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString chemin = it.next();
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString texte = QString::fromUtf8(f.readAll());
        const QString dossier = QFileInfo(chemin).absolutePath();
        QStringList inclus;
        for (auto m = inclusion.globalMatch(texte); m.hasNext();) {
            const QString nom = m.next().captured(1);
            // Named from src/ ("drugs/wchoixbcb.h"), or beside the file ("net.h");
            // anything else (generated files, Qt) is not ours.
            for (const QString &candidat : {s.racine + QLatin1Char('/') + nom, dossier + QLatin1Char('/') + nom}) {
                if (QFileInfo::exists(candidat)) {
                    inclus << racine.relativeFilePath(QDir::cleanPath(candidat));
                    break;
                }
            }
        }
        s.inclusions.insert(racine.relativeFilePath(chemin), inclus);
    }
    return s;
}

// The folder of the order a file lies in: the longest one its path starts with.
qsizetype RangDossier(const QStringList &dossiers, const QString &fichier)
{
    qsizetype rang = -1;
    qsizetype longueur = 0;
    for (qsizetype i = 0; i < dossiers.size(); ++i) {
        const QString prefixe = dossiers[i] + QLatin1Char('/');
        if (fichier.startsWith(prefixe) && prefixe.size() > longueur) {
            rang = i;
            longueur = prefixe.size();
        }
    }
    return rang;
}

} // namespace

class TestOrdreDossiers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void chaqueFichierDansUnDossierDeLOrdre();
    void inclusionsVersLesDossiersPrecedents();
    void aucunFichierNeSInclutLuiMeme();

private:
    Sources m_sources;
};

void TestOrdreDossiers::initTestCase()
{
    m_sources = LitSources();
    QVERIFY2(!m_sources.dossiers.isEmpty(), "src/CMakeLists.txt sans liste VELMA_SRC_FOLDERS");
    QVERIFY(m_sources.dossiers.contains(QStringLiteral("drugs")));
    QVERIFY(m_sources.dossiers.indexOf(QStringLiteral("drugs")) < m_sources.dossiers.indexOf(QStringLiteral("patients")));
    QVERIFY(m_sources.inclusions.contains(QStringLiteral("patients/wdetprescription.cpp")));
    QVERIFY(m_sources.inclusions.value(QStringLiteral("patients/wdetprescription.cpp"))
                .contains(QStringLiteral("drugs/wchoixbcb.h")));
}

void TestOrdreDossiers::chaqueFichierDansUnDossierDeLOrdre()
{
    QStringList hors;
    for (auto it = m_sources.inclusions.cbegin(); it != m_sources.inclusions.cend(); ++it)
        if (RangDossier(m_sources.dossiers, it.key()) < 0)
            hors << it.key();
    hors.sort();
    QVERIFY2(hors.isEmpty(), qPrintable(QStringLiteral("hors des dossiers de la liste : ") + hors.join(u", ")));
}

void TestOrdreDossiers::inclusionsVersLesDossiersPrecedents()
{
    QStringList fautes;
    for (auto it = m_sources.inclusions.cbegin(); it != m_sources.inclusions.cend(); ++it) {
        const qsizetype rang = RangDossier(m_sources.dossiers, it.key());
        for (const QString &inclus : it.value()) {
            const qsizetype rangInclus = RangDossier(m_sources.dossiers, inclus);
            if (rangInclus > rang)
                fautes << it.key() + QStringLiteral(" inclut ") + inclus;
        }
    }
    fautes.sort();
    QVERIFY2(fautes.isEmpty(), qPrintable(fautes.join(u'\n')));
}

void TestOrdreDossiers::aucunFichierNeSInclutLuiMeme()
{
    // Depth-first walk: a file met again while it is still on the path closes a circle.
    enum class Etat { Neuf, EnCours, Fini };
    QHash<QString, Etat> etats;
    QStringList chemin;
    QStringList cercles;
    std::function<void(const QString &)> visite = [&](const QString &f) {
        etats[f] = Etat::EnCours;
        chemin << f;
        for (const QString &inclus : m_sources.inclusions.value(f)) {
            const Etat e = etats.value(inclus, Etat::Neuf);
            if (e == Etat::EnCours)
                cercles << (chemin.mid(chemin.indexOf(inclus)) << inclus).join(u" → ");
            else if (e == Etat::Neuf)
                visite(inclus);
        }
        chemin.removeLast();
        etats[f] = Etat::Fini;
    };
    QStringList fichiers = m_sources.inclusions.keys();
    fichiers.sort();
    for (const QString &f : fichiers)
        if (etats.value(f, Etat::Neuf) == Etat::Neuf)
            visite(f);
    QVERIFY2(cercles.isEmpty(), qPrintable(cercles.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestOrdreDossiers)
#include "test_ordredossiers.moc"
