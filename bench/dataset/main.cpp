// Speed of the cursor the windows and engines work through, on a dossier of
// 20,000 prescribed lines: opening (all rows loaded), a read loop by field
// name as the engines write it, locating, appending in one transaction, and
// refreshing.

#include "data/dossierschema.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

// Seconds elapsed since t0 on the steady clock, as a double.
double secondesDepuis(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    constexpr int kLignes = 20000;
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("bench.vlq"));
    EcritBaseVide(chemin);

    db::Connection c;
    c.open(chemin);
    {
        // One transaction around all 20,000 inserts, so they commit once instead of row by row.
        db::Transaction t(c);
        // Rows spread over 400 patient numbers (i % 400) and 12 order values; CodeCIP is
        // 3400930000000 + i, so every row has a distinct code.
        for (int i = 0; i < kLignes; ++i)
            c.exec(QStringLiteral("INSERT INTO T_PRESCRIPTION (NoPatient, NomMed, CodeCIP, DateDebut, QTE1, QTE3, "
                                  "Ordre, NumeroOrdo) VALUES (:p, :m, :c, :d, 1, 0.5, :o, '')"),
                   {i % 400, QStringLiteral("MEDICAMENT %1").arg(i), QString::number(3400930000000LL + i),
                    45000.0 + i % 365, i % 12});
        t.commit();
    }

    db::Dataset q(&c);
    q.setSql(QStringLiteral("select * from T_PRESCRIPTION order by NoPatient, Ordre"));
    auto t0 = std::chrono::steady_clock::now();
    // Timed alone, then printed with the row and column counts the cursor reports.
    q.Open();
    std::printf("Open, %d rows of %d columns: %.3f s\n", q.RecordCount(), q.fieldCount(), secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    double total = 0;
    qint64 cles = 0;
    // The sums are printed as a checksum, so every field read feeds the output.
    for (q.First(); !q.Eof(); q.Next()) {
        total += q.FieldByName(QStringLiteral("QTE1")).asFloat() + q.FieldByName(QStringLiteral("qte3")).asFloat();
        cles += q.FieldByName(QStringLiteral("NOPRESCRIP")).asInteger();
        if (q.FieldByName(QStringLiteral("AUBESOIN")).asBoolean())
            total += 1;
        total += q.FieldByName(QStringLiteral("DateDebut")).asDateTime() > 0 ? 0 : 1;
        cles += q.FieldByName(QStringLiteral("NomMed")).asString().size();
    }
    std::printf("Read loop, 6 fields by name per row: %.3f s (checksum %.1f %lld)\n", secondesDepuis(t0), total,
                static_cast<long long>(cles));

    t0 = std::chrono::steady_clock::now();
    int trouves = 0;
    // The codes 3400930000000 + i × 97 for i up to 199 reach at most + 19303, below 20,000, so
    // each one exists and 200 should be found; Locate's result is added as a count.
    for (int i = 0; i < 200; ++i)
        trouves += q.Locate(QStringLiteral("CodeCIP"), QString::number(3400930000000LL + i * 97),
                            db::LocateOptions{true, false});
    std::printf("200 Locate on a text column: %.3f s (%d found)\n", secondesDepuis(t0), trouves);

    t0 = std::chrono::steady_clock::now();
    {
        // The 1000 Append/Post pairs share one transaction, as the initial inserts did.
        db::Transaction t(c);
        for (int i = 0; i < 1000; ++i) {
            q.Append();
            q.FieldByName(QStringLiteral("NoPatient")).setValue(1);
            q.FieldByName(QStringLiteral("NomMed")).setValue(QStringLiteral("AJOUT"));
            q.FieldByName(QStringLiteral("AUBESOIN")).setValue(true);
            q.Post();
        }
        t.commit();
    }
    std::printf("1000 Append/Post in one transaction: %.3f s\n", secondesDepuis(t0));

    t0 = std::chrono::steady_clock::now();
    // Refresh reads the table again, so the printed count should include the 1000 rows just
    // appended, 21,000 in all.
    q.Refresh();
    std::printf("Refresh, %d rows: %.3f s\n", q.RecordCount(), secondesDepuis(t0));
    return 0;
}
