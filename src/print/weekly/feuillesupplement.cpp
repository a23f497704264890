#include "print/weekly/feuillesupplement.h"

#include "print/common/pictogrammes.h"

#include "platform/rtl/format.h"

using formulaire::police;

FeuilleSupplement::FeuilleSupplement(const ContexteFeuille &c, bool partiel) : FeuilleSemaine(c, partiel)
{
    const QImage piler = PictoPiler();
    report::Band &d = detail();
    d.height = 27;
    const double larg = 197.0 / 4;
    for (int k = 5; k <= 8; ++k) {
        const double x = larg * (k - 5);
        const size_t i = size_t(k - 5);
        auto &cadre = d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.5,
                                 larg - 0.8, 26);
        cadre.penWidthPx = 1.5;
        d.addLabel(QStringLiteral("QRobs%1").arg(k), x + 1, 1, QString(), police(11, true)).onPrint
            = [this, k](QString &s) { s = champ(QStringLiteral("OBS%1").arg(k)); };
        d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 1, 5.5, QString(), police(8, true)).onPrint
            = [this](QString &s) {
                  s = rtl::FormatDateTime(QStringLiteral("ddd dd-m-yy"), nombre(QStringLiteral("DATEETIQ")))
                          .toUpper();
              };
        // The name, with the room under it when the sheet shows rooms and
        // both fit, in the text column left of the picture and the code.
        m_noms[i] = &nomAlveole(d, QStringLiteral("QRpatient%1").arg(k), x + 1, 8.8, 32, 7.4,
                                ChambreAlveole::SelonEntete);
        // Every extra-time entry with its hour: none may be left out.
        auto &contenu = formulaire::boite(d, QStringLiteral("QRdbDet%1").arg(k), x + 1, 16.3, 32, 9.7, QString(),
                                          police(10));
        contenu.wordWrap = true;
        contenu.minSizePt = formulaire::PlancherTexte;
        contenu.keepWhole = true;
        contenu.onPrint = [this, k, &contenu](QString &s) {
            s = champ(QStringLiteral("DETAIL%1").arg(k));
            contenu.font.sizePt = s.size() > 45 ? 7 : 10;
            // Each entry ends its own line.
            s.replace(QChar(13), QLatin1Char('\n'));
            s = s.trimmed();
        };
        auto &pil = d.addPicture(QStringLiteral("QRpiler%1").arg(i + 1), x + 34, 20, 5, 5);
        pil.stretch = true;
        auto &im = d.addPicture(QStringLiteral("QRImageP%1").arg(i + 1), x + 33.5, 5, 14, 15);
        im.stretch = true;
        im.keepProportions = true;
        im.center = true;
        auto &code = d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(i + 1));
        code.setGeometry(x + 36, 1.5, 11.5, 24.5);
        code.bottomToTop = true;
        m_images[i] = &im;
        m_codes[i] = &code;
        m_pilers[i] = &pil;
    }
    d.beforePrint = [this, piler, larg](report::Band &band, bool &print) {
        print = ligneImprimee();
        band.forceNewPage = false;
        if (!print)
            return;
        // The days of slots 16 to 30 start a page of their own, under the
        // header of their slots.
        if (formulaire::entier(m_tprint, QStringLiteral("NUMERO")) > JoursParPage && !m_secondeMoitie) {
            m_secondeMoitie = true;
            band.forceNewPage = true;
        }
        imagesAlveoles(m_images, m_codes, nullptr);
        // A name too long for the text column takes the compartment's width
        // where neither its picture nor its code prints.
        for (size_t c = 0; c < 4; ++c)
            elargitNomAlveole(*m_noms[c], 32, larg - 2.8, {m_images[c], m_codes[c]});
        // The crush pictogram under the picture; beside a bar code, which
        // takes the column's height, at the top of the text column, right of
        // the day.
        for (size_t c = 0; c < 4; ++c) {
            report::Picture &p = *m_pilers[c];
            p.image = m_piler ? piler : QImage();
            const double x = larg * double(c);
            if (m_codes[c]->visible)
                p.setGeometry(x + 29, 1.2, 5, 5);
            else
                p.setGeometry(x + 34, 20, 5, 5);
        }
    };
}

bool FeuilleSupplement::ligneImprimee()
{
    for (int k = 5; k <= 8; ++k)
        if (!champ(QStringLiteral("DETAIL%1").arg(k)).isEmpty())
            return true;
    return false;
}

void FeuilleSupplement::preparation()
{
    m_secondeMoitie = false;
    m_piler = false;
    for (size_t e = 0; e < m_semaine.tabdis.size() && e < size_t(CasesParPage); ++e)
        if (m_semaine.tabdis[e].Apiler)
            m_piler = true;
}
