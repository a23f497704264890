/*
 * Builds what the list tests start from: the test drug base completed with a drug without aspect,
 * its pharmacy complement, a code written twice and a generated photo. It also reads laid-out
 * documents back, either as the texts of named items or as the text of a written PDF.
 */
#include "listesessai.h"

#include "data/bcb.h"
#include "platform/report/painter.h"

#include "fixtures/drugbases.h"
#include "fixtures/pdf.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace listes {

QByteArray Photo()
{
    QImage im(120, 80, QImage::Format_RGB32);
    im.fill(QColor(240, 240, 220));
    QPainter p(&im);
    p.setBrush(QColor(200, 60, 60));
    p.drawEllipse(QRect(20, 15, 80, 50));
    p.end();
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    // The 120 by 80 image gives the 3:2 ratio, and its JPEG bytes go straight into the blob
    // parameter of CompleteBase.
    im.save(&buf, "JPG");
    return b;
}

void CompleteBase(TDataModuleDib &dib)
{
    db::Connection &c = dib.ADOMyConnection;
    fixtures::EcritMedicament(c, {kCodeAbsence, "3400934000011", "GELULE SANS DESCRIPTION 10MG", "DCI069", "PARACETAMOL",
                                  "ABSENCE DE DESCRIPTION"});
    c.exec(QStringLiteral("insert into T_BCBSUPP (CODECIP, COMPLEMENT) values (?, ?)"), {kCodeAbsence, kComplement});
    // The same code is written twice with different names, so the reference table holds two rows
    // for it.
    fixtures::EcritMedicament(c, {kCodeDouble, "3400934000028", "DOUBLON 5MG CPR", "DCI069", "PARACETAMOL",
                                  "Comprimé jaune"});
    fixtures::EcritMedicament(c, {kCodeDouble, "3400934000028", "DOUBLON 5MG CPR BIS", "DCI069", "PARACETAMOL",
                                  "Comprimé jaune"});
    c.exec(QStringLiteral("update T_BCB set SURPRISE180 = ? where CODECIP = ?"),
           {Photo(), EncodeBcb(fixtures::kDoliprane.cip)});
}

QStringList Textes(const report::Document &doc, const QString &nom)
{
    QStringList t;
    for (const report::Page &p : doc.pages)
        for (const report::PageItem *i : p.named(nom)) {
            // A wrapped text back on one line: a break after a list separator had no blank.
            QString texte;
            // For example "PARACETAMOL;" then "DOLIPRANE" gives "PARACETAMOL;DOLIPRANE", while
            // "10" then "MG" gives "10 MG"; no blank goes before the first line.
            for (const QString &ligne : i->text.split(QLatin1Char('\n'))) {
                if (!texte.isEmpty() && !texte.endsWith(QLatin1Char('-')) && !texte.endsWith(QLatin1Char(';')))
                    texte += QLatin1Char(' ');
                texte += ligne;
            }
            t << texte;
        }
    return t;
}

QString TextePdf(const report::Document &doc)
{
    // The PDF must be read before dir goes out of scope, because QTemporaryDir removes the folder
    // and its file on destruction; a failed write gives an empty string.
    QTemporaryDir dir;
    const QString chemin = dir.filePath(QStringLiteral("liste.pdf"));
    if (!report::writePdf(doc, chemin))
        return QString();
    return fixtures::TextePdf(chemin);
}

} // namespace listes
