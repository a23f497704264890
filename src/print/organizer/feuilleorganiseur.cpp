/*
 * Helpers shared by the organizer card forms: escaping names for mini-HTML, turning mini-HTML into
 * rich text, bounding a list of lines to a box by dropping trailing entries behind a "+++ n
 * autres" mark, line colours by kind, the compartment logo and the seven-days-a-page rule. The
 * bounding functions measure the whole text once per candidate line count, from all lines
 * downwards.
 */
#include "print/organizer/feuilleorganiseur.h"

#include "data/globals.h"
#include "data/minihtml.h"
#include "data/pictures.h"
#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/report/textfit.h"

#include <QDir>
#include <QFileInfo>

QString SansBalises(const QString &texte)
{
    QString s = texte;
    s.replace(QLatin1Char('<'), QChar(0x2039));
    s.replace(QLatin1Char('>'), QChar(0x203A));
    return s;
}

QString RichTexteFeuille(const QString &miniHtml, const report::FontSpec &police)
{
    QString t = miniHtml;
    // Only one trailing break is removed, in any case: "A<br>B<br>" becomes "A<br>B".
    if (t.endsWith(QLatin1String("<br>"), Qt::CaseInsensitive))
        t.chop(4);
    return HtmlVersRichText(t, report::toQFont(police));
}

QString MarqueAutresHorsPilulier(int autres)
{
    return autres == 1 ? QStringLiteral(" +++ 1 autre : voir la liste « Hors pilulier et Au besoin »")
                       : QStringLiteral(" +++ %1 autres : voir la liste « Hors pilulier et Au besoin »").arg(autres);
}

QString RichTexteBorne(const QStringList &lignes, int total, const std::function<QString(int)> &marque,
                       const report::FontSpec &police, const QSizeF &boiteMm, double plancher)
{
    auto texte = [&](int k) {
        QString t;
        for (int i = 0; i < k; ++i)
            t += lignes[i];
        if (k < total)
            t += marque(total - k) + QStringLiteral("<br>");
        return RichTexteFeuille(t, police);
    };
    // If even zero lines fit, the text is the mark alone, or empty when total is 0. When total
    // exceeds the lines given, the mark counts those too: 5 lines, total 8, 3 fitting gives "5
    // autres".
    int k = int(lignes.size());
    while (k > 0 && report::fitRichText(texte(k), police, boiteMm, plancher).overflow)
        --k;
    return texte(k);
}

QString RichTexteHorsPilulier(const QStringList &lignes, const report::FontSpec &police, const QSizeF &boiteMm,
                              double plancher)
{
    return RichTexteBorne(lignes, int(lignes.size()), MarqueAutresHorsPilulier, police, boiteMm, plancher);
}

QString TexteHorsPilulierBorne(const QStringList &lignes, const report::FontSpec &police, const QSizeF &boiteMm,
                               double plancher)
{
    const int n = int(lignes.size());
    auto texte = [&](int k) {
        QStringList t = lignes.mid(0, k);
        if (k < n)
            t += MarqueAutresHorsPilulier(n - k).trimmed();
        return t.join(QLatin1Char('\n'));
    };
    int k = n;
    while (k > 0 && report::fitText(texte(k), police, boiteMm, true, plancher).overflow)
        --k;
    return texte(k);
}

QString CouleurLigne(bool aubesoin, bool manuel, bool horsPil)
{
    // The tests run in order, so an as-needed line is blue even when it is also manual or outside
    // the organizer.
    if (aubesoin)
        return QStringLiteral("#0000FF");
    if (manuel)
        return QStringLiteral("#008000");
    if (horsPil)
        return QStringLiteral("#FF0000");
    return {};
}

QString FichierTempo()
{
    // With no application folder set, the system temporary folder is used.
    return QDir(RepApplication.isEmpty() ? QDir::tempPath() : RepApplication).filePath(QStringLiteral("tempo"));
}

QImage LogoAlveole(const QString &fichier, const QString &tempo)
{
    const QImage source = ChargeImageFichier(fichier);
    if (source.isNull())
        return {};
    const QString ext = QFileInfo(fichier).suffix().toUpper();
    if (ext != QLatin1String("JPG") && ext != QLatin1String("JPEG"))
        return source;
    QImage reduite;
    RedimensionneJpeg(source, reduite, 320);
    // An empty work-file name skips writing the copy; the reduced picture is still returned.
    if (!tempo.isEmpty())
        EcritFichierTravail(tempo, EncodeJpeg(reduite));
    return reduite;
}

bool SeptJoursTiennent(report::Report &feuille)
{
    // Height of a band plus every child band chained below it.
    auto chaine = [](const report::Band *b) {
        double h = 0;
        for (; b; b = b->childIfAny())
            h += b->heightMm();
        return h;
    };
    const report::PageSetup &pg = feuille.page;
    double place = pg.heightMm() - pg.topMm - pg.bottomMm;
    place -= chaine(&feuille.pageHeader()) + chaine(&feuille.columnHeader()) + chaine(&feuille.pageFooter());
    // The small tolerance lets an exact fit count despite floating-point rounding.
    return JoursParPage * chaine(&feuille.detail()) <= place + 1e-6;
}

void ForceSecondePage(report::Report &feuille)
{
    report::Band &detail = feuille.detail();
    // Any existing handler is kept and run first, so the forced break is added to what the form
    // already does.
    auto avant = detail.beforePrint;
    detail.beforePrint = [avant, &feuille](report::Band &band, bool &print) {
        if (avant)
            avant(band, print);
        const report::ReportRows *rows = feuille.rows();
        // Only the row numbered 8 starts a new page; at the end of the rows, or with no rows, no
        // break is forced.
        band.forceNewPage = rows && !rows->eof() && rows->value(QStringLiteral("NUMERO")).toInt() == JoursParPage + 1;
    };
}

