/*
 * Test helpers for the sequential card: Releve dumps the staging tables T_PRINT and T_DETAILPRINT
 * as text lines, Attendu loads an expected dump kept beside the tests for comparison with it,
 * DansAlveole finds a page item by the compartment it starts in, and HeuresPatient writes a
 * patient's extra dose times. Releve runs one detail query per T_PRINT row, reusing a single
 * dataset. DansAlveole reads the global page margins and label height, so it matches only when
 * they hold the values the card was laid out with.
 */
#include "chronoessai.h"

#include "data/preferences.h"
#include "platform/db/dataset.h"

#include <QFile>
#include <QTime>

namespace chrono {

namespace {

// A null field and an empty string both show as "-", so the dump cannot tell them apart.
QString texte(const db::Field &f)
{
    return f.isNull() || f.asString().isEmpty() ? QStringLiteral("-") : f.asString();
}

} // namespace

QStringList Releve(TDatamodule1 &dm)
{
    db::Dataset p(&dm.ADOConnection1);
    p.setSql(QStringLiteral("select * from T_PRINT order by NOPRINT"));
    p.Open();
    db::Dataset d(&dm.ADOConnection1);
    d.setSql(QStringLiteral("select * from T_DETAILPRINT where NOPRINT = :no order by NODETAILPRINT"));
    QStringList out;
    for (p.First(); !p.Eof(); p.Next()) {
        auto f = [&](const char *nom) { return p.FieldByName(QLatin1String(nom)); };
        const double date = f("DATEETIQ").asFloat();
        // The 99999 value is written out as it is, not converted to a date.
        const QString jour = date == 99999 ? QStringLiteral("99999") : rtl::toDate(date).toString(QStringLiteral("dd/MM/yyyy"));
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(f("NUMERO").asInteger())
                   .arg(jour, texte(f("OBS1")), texte(f("DETAIL1")),
                        f("NBCACHET1").isNull() ? QStringLiteral("-") : QString::number(f("NBCACHET1").asFloat()));
        // The detail dataset is closed before its parameter changes, then reopened on the rows of
        // the current T_PRINT row.
        d.Close();
        d.setParam(QStringLiteral("no"), f("NOPRINT").asInteger());
        d.Open();
        for (d.First(); !d.Eof(); d.Next()) {
            auto g = [&](const char *nom) { return d.FieldByName(QLatin1String(nom)); };
            QStringList drapeaux;
            if (g("HORSPIL").asBoolean())
                drapeaux << QStringLiteral("HP");
            if (g("AUBESOIN").asBoolean())
                drapeaux << QStringLiteral("AB");
            if (g("MANUEL").asBoolean())
                drapeaux << QStringLiteral("M");
            if (g("VALIDE").asBoolean())
                drapeaux << QStringLiteral("V");
            out << QStringLiteral("  > %1|%2|%3|%4|%5")
                       .arg(g("LIBELLE").asString())
                       .arg(g("QTE").asFloat())
                       .arg(drapeaux.join(QLatin1Char(' ')), texte(g("NODISTRI")), texte(g("NOPAGE")));
        }
    }
    return out;
}

QStringList Attendu(const QString &fichier)
{
    QFile f(QStringLiteral(VELMA_SOURCE_DIR "/tests/print/sequential/donnees/") + fichier);
    if (!f.open(QIODevice::ReadOnly))
        return {QStringLiteral("(fichier illisible : %1)").arg(fichier)};
    QStringList lignes = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // Trailing empty lines, such as the one a final newline gives, are dropped so the file
    // compares line for line with Releve; an unreadable file gives a single line naming it, so the
    // comparison fails with that name.
    while (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

const report::PageItem *DansAlveole(const report::Page &p, const QString &nom, int colonne, int rangee)
{
    // Four equal columns share the width left after the left margin; with a left margin of 10,
    // each column is 50 wide and column 3 starts at 110.
    const double l = (210 - double(MargeGauche)) / 4, h = double(Etiquettehauteur);
    // Rows start 87.5 below the top margin and are one label high; with a top margin of 8 and a
    // label height of 28.4, row 2 starts at 123.9.
    const QRectF zone(double(MargeGauche) + (colonne - 1) * l, double(Margehaut) + 87.5 + (rangee - 1) * h, l, h);
    for (const report::PageItem *it : p.named(nom))
        if (zone.contains(it->rect.topLeft() + QPointF(0.01, 0.01)))
            return it;
    return nullptr;
}

void HeuresPatient(TDatamodule1 &dm, int noPatient, const QStringList &heures)
{
    for (int k = 5; k <= 8; ++k) {
        // Time k comes from entry k − 5; a missing entry, an empty one or one that does not parse
        // as "hh:mm" stores 0.0.
        const QString h = heures.value(k - 5);
        const QTime t = QTime::fromString(h, QStringLiteral("hh:mm"));
        const double v = t.isValid() ? rtl::encodeTime(t.hour(), t.minute()) : 0.0;
        dm.ADOConnection1.exec(QStringLiteral("update T_PATIENT set HDIV%1 = ? where NOPATIENT = ?").arg(k),
                               {v, noPatient});
    }
    // The patient dataset is refreshed so the card reads the times just written.
    dm.ADOpatient.Refresh();
}

} // namespace chrono
