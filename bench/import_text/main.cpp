// Speed and memory of a text import as the pharmacist waits for it at the
// counter: a TITAN file of 20,000 prescribed lines (Windows-1252, CR LF) for
// the 500 residents of a dossier, imported in update mode with the
// outside-organizer flag taken from a drug base of 300 drugs. Reported: the
// reading alone, the whole run (reading, one transaction, one savepoint,
// writing, commit), SQLite's floor for the same inserts, the refresh of the
// shared cursors afterwards, and the peak resident memory.

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dibschema.h"
#include "data/dossierschema.h"
#include "exchange/importation.h"
#include "platform/db/connection.h"
#include "platform/rtl/cp1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "../commun/dossierbanc.h"

namespace {

using banc::code13;
using banc::picMemoireKo;
using banc::secondesDepuis;

// 20,000 lines for 500 residents, with codes drawn from 300 drugs.
constexpr int kLignes = 20000;
constexpr int kPatients = 500;
constexpr int kMedicaments = 300;

// Written line by line, so that the file costs the bench no memory.
void ecritFichierTitan(QFile &f)
{
    for (int i = 0; i < kLignes; ++i) {
        // 61 fields; the unset ones stay empty, so the joined record keeps every value in its
        // column.
        QStringList c(61);
        // Cycling over the residents gives each of the 500 exactly 40 lines.
        const int p = i % kPatients;
        c[0] = QStringLiteral("750000001");
        c[1] = QStringLiteral("EHPAD Les Glycines");
        c[4] = QStringLiteral("P%1").arg(p, 4, 10, QLatin1Char('0'));
        c[5] = QStringLiteral("RÉSIDENT %1").arg(p);
        c[7] = QStringLiteral("Dr Lefèvre");
        // The day runs from 01 to 28 with i % 28.
        c[8] = QStringLiteral("202403%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // An end date on every third line (i % 3 == 0); empty on the others.
        c[9] = i % 3 ? QString() : QStringLiteral("20240630");
        // One line in ten names a drug the base does not have.
        c[10] = i % 10 ? code13(i % kMedicaments) : QStringLiteral("9999999999999");
        c[11] = QStringLiteral("MÉDICAMENT %1 COMPRIMÉ").arg(i % kMedicaments);
        // "O" on one line in seven, "N" on the rest.
        c[12] = i % 7 ? QStringLiteral("N") : QStringLiteral("O");
        c[18] = QStringLiteral("1");
        // Half the lines carry "0,5", with a decimal comma.
        c[19] = i % 2 ? QStringLiteral("0,5") : QString();
        c[20] = QStringLiteral("1");
        c[25] = QStringLiteral("N");
        for (int j = 26; j < 57; ++j)
            c[j] = QStringLiteral("O");
        c[57] = QString::number(100 + p);
        c[58] = QStringLiteral("Hélène");
        c[59] = QStringLiteral("MARTIN");
        // Each record is encoded and written on its own, as the comment above the function says.
        f.write(rtl::toCp1252Lines({c.join(QLatin1Char('\t'))}));
    }
}

// SQLite's own floor: the same orders and lines through one prepared
// statement each, values bound straight through the engine's interface,
// without reading, lookups or records.
double plancher(const QString &chemin)
{
    // plancher uses its own connection to its own copy of the model, so it writes into the same
    // starting dossier as the import runs.
    db::Connection c;
    c.open(chemin);
    // 16 named columns plus D01..D31 give 47 columns, hence 47 placeholders.
    QStringList colonnes = {QStringLiteral("NOORDO"), QStringLiteral("NOPATIENT"), QStringLiteral("NOMPATIENT"),
                            QStringLiteral("NOMMED"), QStringLiteral("CODECIP"), QStringLiteral("NUMEROORDO"),
                            QStringLiteral("NONRENOUVELABLE"), QStringLiteral("CODAGEPRESCRIPTION"),
                            QStringLiteral("DATEDEBUT"), QStringLiteral("DATEFIN"), QStringLiteral("HORSPILULIER"),
                            QStringLiteral("AUBESOIN"), QStringLiteral("QTE1"), QStringLiteral("QTE2"),
                            QStringLiteral("QTE3"), QStringLiteral("QTE4")};
    for (int j = 1; j <= 31; ++j)
        colonnes << QStringLiteral("D%1").arg(j, 2, 10, QLatin1Char('0'));
    const QByteArray sqlLigne = QStringLiteral("INSERT INTO T_PRESCRIPTION (%1) VALUES (%2)")
                                    .arg(colonnes.join(QLatin1Char(',')),
                                         QStringList(colonnes.size(), QStringLiteral("?")).join(QLatin1Char(',')))
                                    .toUtf8();
    // These byte arrays are built before the clock and outlive the loop; SQLITE_STATIC lets SQLite
    // use the pointers without copying them, so they must stay valid until each step is done.
    const QByteArray nom = QStringLiteral("RÉSIDENT Hélène").toUtf8();
    const QByteArray medecin = QStringLiteral("Dr Lefèvre").toUtf8();
    const QByteArray medicament = QStringLiteral("MÉDICAMENT COMPRIMÉ").toUtf8();
    const QByteArray code = code13(1).toUtf8();
    sqlite3 *base = c.handle();
    // The clock covers the transaction, preparing, the 20,000 pairs of inserts and the commit.
    const auto t0 = std::chrono::steady_clock::now();
    {
        db::Transaction t(c);
        sqlite3_stmt *o = nullptr;
        sqlite3_stmt *q = nullptr;
        sqlite3_prepare_v2(base,
                           "INSERT INTO T_ORDONNANCE (NOPATIENT, NOMPATIENT, MEDECIN, DATECREATION, DATEMODIFICATION, "
                           "REGENEREE) VALUES (?, ?, ?, ?, ?, 0)",
                           -1, &o, nullptr);
        sqlite3_prepare_v2(base, sqlLigne.constData(), -1, &q, nullptr);
        for (int i = 0; i < kLignes; ++i) {
            // The bindings are rebound on each row; reset keeps them but lets the statement run
            // again.
            sqlite3_bind_int(o, 1, i % kPatients);
            sqlite3_bind_text(o, 2, nom.constData(), int(nom.size()), SQLITE_STATIC);
            sqlite3_bind_text(o, 3, medecin.constData(), int(medecin.size()), SQLITE_STATIC);
            sqlite3_bind_double(o, 4, 45352.0);
            sqlite3_bind_double(o, 5, 45352.0);
            sqlite3_step(o);
            sqlite3_reset(o);
            int k = 1;
            // This is the id of the order inserted just above, which links the line to its order;
            // it is read only after that step.
            sqlite3_bind_int64(q, k++, sqlite3_last_insert_rowid(base));
            sqlite3_bind_int(q, k++, i % kPatients);
            sqlite3_bind_text(q, k++, nom.constData(), int(nom.size()), SQLITE_STATIC);
            sqlite3_bind_text(q, k++, medicament.constData(), int(medicament.size()), SQLITE_STATIC);
            sqlite3_bind_text(q, k++, code.constData(), int(code.size()), SQLITE_STATIC);
            sqlite3_bind_text(q, k++, "", 0, SQLITE_STATIC);
            sqlite3_bind_int(q, k++, 0);
            sqlite3_bind_int(q, k++, 0);
            sqlite3_bind_double(q, k++, 45352.0);
            sqlite3_bind_null(q, k++);
            sqlite3_bind_int(q, k++, 0);
            sqlite3_bind_int(q, k++, 0);
            // Four quantities of 1.0 fill QTE1 to QTE4.
            for (int d = 0; d < 4; ++d)
                sqlite3_bind_double(q, k++, 1.0);
            // The 31 day columns, D01..D31, are all bound to -1, until k passes the 47th
            // placeholder.
            while (k <= colonnes.size())
                sqlite3_bind_int(q, k++, -1);
            sqlite3_step(q);
            sqlite3_reset(q);
        }
        // Both statements are finalized before the commit, within the transaction's scope.
        sqlite3_finalize(o);
        sqlite3_finalize(q);
        t.commit();
    }
    return secondesDepuis(t0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString modele = dir.filePath(QStringLiteral("modele.vlq"));
    const QString dib = dir.filePath(QStringLiteral("bench.dib"));
    const QString fichier = dir.filePath(QStringLiteral("titan.txt"));
    banc::preparePatients(modele, kPatients);
    banc::prepareBase(dib, kMedicaments);
    {
        QFile f(fichier);
        f.open(QIODevice::WriteOnly);
        ecritFichierTitan(f);
    }
    std::printf("TITAN file: %d lines, %.1f MB; dossier of %d patients; drug base of %d drugs\n", kLignes,
                double(QFile(fichier).size()) / 1e6, kPatients, kMedicaments);
    // Taken after the dossier, the base and the file exist, but before any import.
    const long avant = picMemoireKo();

    // Three runs, each on its own copy of the model, so they start from the same patients.
    for (int essai = 1; essai <= 3; ++essai) {
        const QString chemin = dir.filePath(QStringLiteral("essai%1.vlq").arg(essai));
        QFile::copy(modele, chemin);
        TDatamodule1 dm;
        TDataModuleDib base;
        dm.ADOConnection1.open(chemin);
        base.ADOMyConnection.open(dib);
        Importation import(dm, base);
        OptionsImport o;
        o.format = 0;
        o.remplacer = false;
        // automatiserHP is on in this bench, so the import takes the outside-organizer flag from
        // the drug base.
        o.automatiserHP = true;
        LecteurTitan lecteur;
        const auto t0 = std::chrono::steady_clock::now();
        const BilanImportation bilan = import.Execute(lecteur, {fichier}, o);
        const double s = secondesDepuis(t0);
        // The time per line divides by the 20,000 lines of the file, not by the lines written.
        std::printf("Import run %d: %.3f s, %d lines written (%.1f us per line), %d patients in the dossier\n", essai,
                    s, bilan.fichiers.at(0).lignes, s * 1e6 / kLignes,
                    dm.ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT")).toInt());
        if (essai == 1)
            std::printf("Peak resident memory after the first run: %.1f MB (%.1f MB before it)\n",
                        double(picMemoireKo()) / 1024.0, double(avant) / 1024.0);

        // Only after the first run: the cursors are opened first, so the time covers Refresh
        // alone.
        if (essai == 1) {
            // What the window does after a run: the shared cursors read the dossier again.
            for (db::Dataset *d : {&dm.ADOmisc, &dm.ADOpatient, &dm.ADOordo, &dm.ADOprescription})
                d->Open();
            const auto t1 = std::chrono::steady_clock::now();
            for (db::Dataset *d : {&dm.ADOmisc, &dm.ADOpatient, &dm.ADOordo, &dm.ADOprescription})
                d->Refresh();
            std::printf("Refresh of the shared cursors (%d lines): %.3f s\n", dm.ADOprescription.RecordCount(),
                        secondesDepuis(t1));
            // Closed again before dm goes out of scope at the end of the run.
            for (db::Dataset *d : {&dm.ADOmisc, &dm.ADOpatient, &dm.ADOordo, &dm.ADOprescription})
                d->Close();
        }
    }

    {
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        // The whole file is read before the clock starts, so "reading alone" excludes the disk.
        const QByteArray octets = f.readAll();
        const auto t0 = std::chrono::steady_clock::now();
        const FichierLu lu = LecteurTitan().Lit(octets, OptionsLecture());
        std::printf("Reading alone (bytes to records): %.3f s, %zu lines\n", secondesDepuis(t0), lu.lignes.size());
    }

    const QString plancherChemin = dir.filePath(QStringLiteral("plancher.vlq"));
    // Another fresh copy, so the floor inserts into the same starting dossier as the import runs.
    QFile::copy(modele, plancherChemin);
    const double p = plancher(plancherChemin);
    std::printf("SQLite's floor, %d orders + %d lines through one prepared statement each: %.3f s (%.1f us per "
                "line)\n",
                kLignes, kLignes, p, p * 1e6 / kLignes);
    // The cursors closed after the first run may still count, since the peak never goes down.
    std::printf("Peak resident memory at the end (cursors of 20,000 lines included): %.1f MB\n",
                double(picMemoireKo()) / 1024.0);
    return 0;
}
