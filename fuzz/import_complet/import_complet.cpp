// The whole import of a file into a dossier: the first byte picks the format
// (its position in the import window's list), the second whether the dossier
// is replaced; the rest is the file. The dossier (a temporary SQLite file)
// and the small drug base are opened once; each input runs inside a
// transaction rolled back afterwards, and every table of both must then hold
// as many rows as before. The import itself never throws for a bad file.

#include "common/harnais.h"
#include "data/preferences.h"
#include "exchange/formats.h"
#include "exchange/importation.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>

#include <cstdlib>
#include <map>

namespace {

struct Banc {
    fixtures::Application app;
    std::unique_ptr<TDatamodule1> dm;
    std::unique_ptr<TDataModuleDib> dib;
    Banc()
    {
        LitPreferences(app.reglages.get());   // the take-time windows of a new workstation
        dm = app.ouvreDossier();
        fixtures::BaseDibEssai(app.fichier(QStringLiteral("Myvelmaquorin.dib")));
        dib = app.moduleDib();
        dib->Ouvre_Mybase();
    }
};

Banc &LeBanc()
{
    static int argc = 1;
    static char nom[] = "fuzz_import_complet";
    static char *argv[] = {nom, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    static Banc *banc = [] {
        static Banc *b = new Banc;
        // The temporary folder goes with the process.
        std::atexit([] { delete b; });
        return b;
    }();
    return *banc;
}

std::map<QString, qint64> Lignes(db::Connection &c)
{
    std::map<QString, qint64> n;
    QStringList tables;
    {
        QSqlQuery q = c.run(db::parseSql(QStringLiteral("select name from sqlite_master where type = 'table'")), {});
        while (q.next())
            tables << q.value(0).toString();
    }
    for (const QString &t : tables)
        n[t] = c.scalar(QStringLiteral("select count(*) from \"%1\"").arg(t)).toLongLong();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    Banc &b = LeBanc();
    const int format = data[0] % int(FormatsImport().size());
    const std::unique_ptr<LecteurImport> lecteur = LecteurDuFormat(format);
    if (!lecteur)
        return 0;
    OptionsImport options;
    options.format = format;
    options.remplacer = data[1] & 1;
    options.automatiserHP = data[1] & 2;
    const QString chemin = b.app.fichier(QStringLiteral("entree.dat"));
    {
        QFile f(chemin);
        VERIFIE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(data + 2), qint64(size - 2));
    }

    db::Connection &dossier = b.dm->ADOConnection1;
    db::Connection &base = b.dib->ADOMyConnection;
    const auto avantDossier = Lignes(dossier);
    const auto avantBase = Lignes(base);
    dossier.beginTransaction();
    base.beginTransaction();
    {
        Importation importation(*b.dm, *b.dib);
        const BilanImportation bilan = importation.Execute(*lecteur, {chemin}, options);
        VERIFIE(bilan.fichiers.size() == 1);
        VERIFIE(bilan.fichiers[0].lignes >= 0);
    }
    base.rollback();
    dossier.rollback();
    VERIFIE(dossier.transactionDepth() == 0 && base.transactionDepth() == 0);
    VERIFIE(Lignes(dossier) == avantDossier);
    VERIFIE(Lignes(base) == avantBase);
    QFile::remove(chemin);
    QFile::remove(chemin + QStringLiteral(".bak"));
    return 0;
}
