#include "reports/qretiqhp.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"
#include "print/common/pagesetup.h"

#include <cmath>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

FicheEtiquette LitFicheEtiquette(TDataModuleDib *dib, const QString &code)
{
    FicheEtiquette f;
    // With no open drug base the sheet keeps no photo and its default " " aspect. The code is
    // encoded once and matched against both the CIP and the CIP13 column.
    if (!dib || !dib->Ouverte())
        return f;
    db::Dataset q(&dib->ADOMyConnection);
    q.setSql(QStringLiteral("Select * From T_bcb\nWhere codecip = :nomed\nor codecip13 = :nomed13"));
    q.setParam(QStringLiteral("nomed"), EncodeBcb(code));
    q.setParam(QStringLiteral("nomed13"), EncodeBcb(code));
    q.Open();
    // A code present twice in the drug base gives neither photo nor aspect.
    QString aspect;
    // Exactly one matching row is needed. With zero or several rows the aspect stays empty, which
    // sends it to the complement lookup below.
    if (q.RecordCount() == 1) {
        ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), f.photo);
        aspect = DecodeBcb(q.FieldByName(QStringLiteral("ASPECT")).asString());
        // Only the text before the first '@' is kept: "blue tablet@x" gives "blue tablet".
        const qsizetype arobase = aspect.indexOf(QLatin1Char('@'));
        if (arobase >= 0)
            aspect.truncate(arobase);
    }
    q.Close();
    // A readable photo returns at once, with the aspect left at its default, since the grid shows
    // either the photo or the aspect.
    if (!f.photo.isNull())
        return f;
    f.aspect = aspect;
    // The ABSENCE test is case-insensitive on the first seven characters, so "Absence de
    // description" also falls back to the complement.
    if (aspect.isEmpty() || aspect.left(7).toUpper() == QStringLiteral("ABSENCE")) {
        // No description in the reference table: the pharmacy's complement, when it gave one.
        const QString complement = DonneComplement(*dib, code);
        // An empty complement keeps the aspect as read, whether empty or ABSENCE.
        if (!complement.isEmpty())
            f.aspect = complement;
    }
    return f;
}

std::array<QString, 5> QuantitesCellule(const T_distri &d)
{
    // The marks are shared by the four squares. A line with Discontinu and StopEnCours set and a
    // morning quantity of 1.5 gives "1.5*<", and a quantity of 2 gives "2*<". A zero quantity
    // leaves its square empty.
    std::array<QString, 5> t;
    QString marques;
    if (d.Discontinu)
        marques += QLatin1Char('*');
    if (d.StopEnCours)
        marques += QLatin1Char('<');
    for (size_t s = 0; s < 4; ++s)
        if (d.Qte[s] != 0)
            t[s] = rtl::FormatFloat(QStringLiteral("0.##"), d.Qte[s]) + marques;
    // Only Qte[4] decides the "++" mark, and its value is not printed.
    if (d.Qte[4] != 0)
        t[4] = QStringLiteral("++");
    return t;
}

namespace {

constexpr double kYGrille = 20;   // top of the drug grid in the header
// Cells are 150 by 100 pixels, and the grid starts 20 pixels down. The header's right column
// starts just past the fourth cell, at x 606.
constexpr double kLCellule = 150, kHCellule = 100;
// The squares from left to right: bedtime, evening, noon, morning (read from the back of the organizer).
const QColor kCouleursCarres[4] = {QColor(199, 200, 195), QColor(246, 173, 205), QColor(255, 227, 175),
                                   QColor(201, 222, 239)};

} // namespace

// The start is cut to its date, so the printed period runs from that day to six days later.
TQREtiqHP::TQREtiqHP(TDatamodule1 &dm, TDataModuleDib *dib, const SemaineEtiquettes &semaine, TDateTime debut)
    : m_dm(dm), m_dib(dib), m_semaine(semaine), m_debut(rtl::dateOf(debut))
{
    title = QStringLiteral("Etiquettes hors piluliers");
    page.units = report::Units::Pixels;
    page.rightMm = 0;
    page.bottomMm = 5;
    designedBin = QStringLiteral("Auto");
    // The bands are laid out once here. Their data is read only in prepare, which onStart runs as
    // the report starts.
    entete();
    etiquettes();
    setRows(&m_rows);
    onStart = [this] { prepare(); };
}

const TQREtiqHP::Rang &TQREtiqHP::rang() const
{
    // A missing index or one outside m_rangs yields this empty Rang, so its label prints blank.
    static const Rang vide;
    const int i = m_rows.value(QStringLiteral("I")).toInt();
    return i >= 0 && i < int(m_rangs.size()) ? m_rangs[size_t(i)] : vide;
}

void TQREtiqHP::prepare()
{
    MiseEnPage(*this, GroupeEtat::CartesEtEtiquettes);
    m_entete = formulaire::LitEntete(m_dm, true);
    db::Dataset &misc = m_dm.ADOmisc;
    // Pictures are read once for the page; one that cannot be read stays blank.
    m_image = QImage();
    // Setting 1 takes the header's photo, and 2 the dossier's logo file when one is named. Any
    // other value, or an unreadable file, leaves no picture.
    if (m_entete.logoEntete == 1)
        m_image = m_entete.photo;
    else if (m_entete.logoEntete == 2 && !m_entete.logoDossier.isEmpty())
        m_image = ChargeImageFichier(m_entete.logoDossier);
    // The labels' picture follows the same 1/2 rule from PPPHOTOALVEOLE, independently of the
    // header's picture.
    const int photoAlveole = int(formulaire::entier(misc, QStringLiteral("PPPHOTOALVEOLE")));
    m_imageEtiquette = QImage();
    if (photoAlveole == 1)
        m_imageEtiquette = m_entete.photo;
    else if (photoAlveole == 2 && !m_entete.logoDossier.isEmpty())
        m_imageEtiquette = ChargeImageFichier(m_entete.logoDossier);

    // PPLIBALVEOLE picks the labels' second line: 1 sex and birth date, 2 service, room and bed, 3
    // the room alone, anything else a blank. Case 1 with sexe "f" and no birth date gives "F - Née
    // le  -".
    switch (formulaire::entier(misc, QStringLiteral("PPLIBALVEOLE"))) {
    case 1:
        m_secondeLigne = (m_entete.sexe.left(1).toUpper() == QStringLiteral("F") ? QStringLiteral("F - Née le ")
                                                                                : QStringLiteral("M - Né le "))
            + (m_entete.dateNaissance != 0 ? rtl::DateToStr(m_entete.dateNaissance) : QStringLiteral(" -"));
        break;
    case 2:
        m_secondeLigne = m_entete.service + QLatin1Char(' ') + m_entete.chambre + QLatin1Char(' ') + m_entete.lit
            + QLatin1Char(' ');
        break;
    case 3: m_secondeLigne = QStringLiteral("Ch:") + m_entete.chambre; break;
    default: m_secondeLigne = QStringLiteral(" "); break;
    }

    // Cells past the week's drugs get an empty sheet: with five drugs, cells 6 to 12 stay blank.
    for (size_t c = 0; c < size_t(Cellules); ++c)
        m_fiches[c] = c < m_semaine.TabDistriEtiq.size() ? LitFicheEtiquette(m_dib, m_semaine.TabDistriEtiq[c].CodeCIP)
                                                         : FicheEtiquette{};

    // The label rows as staged, in their order.
    m_rangs.clear();
    // Both lists are rebuilt together, so index i in m_rows always points at m_rangs[i].
    m_rows.clear();
    db::Dataset p(&m_dm.ADOConnection1);
    p.setSql(QStringLiteral("select * from T_PRINT order by NUMERO, NOPRINT"));
    p.Open();
    for (p.First(); !p.Eof(); p.Next()) {
        Rang r;
        for (int n = 1; n <= 4; ++n) {
            const size_t x = size_t(n - 1);
            r.detail[x] = p.FieldByName(QStringLiteral("DETAIL%1").arg(n)).asString();
            r.obs[x] = p.FieldByName(QStringLiteral("OBS%1").arg(n)).asString();
            // A null NBCACHETn leaves the colour unset, and that label's text prints black. A set
            // value is kept as an integer that colorFromBgr later turns into a colour.
            const db::Field couleur = p.FieldByName(QStringLiteral("NBCACHET%1").arg(n));
            if (!couleur.isNull())
                r.couleur[x] = qint64(couleur.asFloat());
        }
        m_rows.append({{QStringLiteral("I"), int(m_rangs.size())}});
        m_rangs.push_back(std::move(r));
    }
    p.Close();
}

void TQREtiqHP::entete()
{
    report::Band &h = pageHeader();
    h.name = QStringLiteral("QRBandeEntete");
    // Seven rows of labels of the usual height fit under it on the page.
    h.height = kYGrille + 3 * kHCellule;

    // A long name takes two lines at the top of the page, smaller as it must.
    auto &nom = boite(h, QStringLiteral("QRNomPatient"), 0, 0, 420, 20, QString(), police(12, true));
    nom.wordWrap = true;
    nom.minSizePt = 6;
    nom.onPrint = [this](QString &s) { s = m_entete.patient(); };
    auto &pharmacie = boite(h, QStringLiteral("QRPharmacie"), 430, 0, 330, 20, QString(), police(12, true));
    pharmacie.alignment = Qt::AlignRight;
    pharmacie.wordWrap = true;
    pharmacie.minSizePt = 6;
    pharmacie.onPrint = [this](QString &s) { s = m_entete.pharmacie; };

    // The right column.
    constexpr double x = 4 * kLCellule + 6, l = 154;
    double y = kYGrille;
    // y grows by each box's height, so the right column's boxes stack in the order texte is
    // called.
    auto texte = [&](const QString &n, double hauteur, const report::FontSpec &f, std::function<QString()> valeur) {
        auto &e = boite(h, n, x, y, l, hauteur, QString(), f);
        e.wordWrap = true;
        e.minSizePt = 6;
        e.onPrint = [v = std::move(valeur)](QString &s) { s = v(); };
        y += hauteur;
    };
    // When room and service printing is off, those boxes print a blank but keep their place.
    auto siChambre = [this](const QString &t) { return m_entete.imprimerChambreService ? t : QStringLiteral(" "); };
    texte(QStringLiteral("QREtablissement"), 36, police(12, true), [this] { return m_entete.etablissement(); });
    texte(QStringLiteral("QRChambre"), 16, police(9), [=, this] {
        return siChambre(QStringLiteral("Chambre : ") + m_entete.chambre + QStringLiteral("   Lit : ") + m_entete.lit);
    });
    // A long service or doctor's name takes a second line.
    texte(QStringLiteral("QRService"), 26, police(9), [=, this] { return siChambre(QStringLiteral("Service : ") + m_entete.service); });
    texte(QStringLiteral("QRMedecin"), 26, police(9), [this] { return m_entete.medecin; });
    texte(QStringLiteral("QRPeriode"), 16, police(9, true), [this] {
        // Seven days are covered: a start on a Monday ends on the Sunday.
        return rtl::DateToStr(m_debut) + QStringLiteral(" - ") + rtl::DateToStr(m_debut + 6);
    });
    texte(QStringLiteral("QRPreparation"), 30, police(8), [this] {
        // floor keeps only the day part of the current time.
        return m_entete.lignePreparation(std::floor(rtl::clock().now()), UtilisateurCourant);
    });
    // The patient picture and the colour dot sit under the last text box, at the y the column
    // reached.
    auto &image = h.addPicture(QStringLiteral("QRImagePatient"), x, y + 4, 88, 109);
    image.stretch = true;
    auto &rond = h.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Circle, x + 100, y + 4, 24, 24);
    rond.penStyle = Qt::NoPen;

    // The drug grid: three rows of four cells.
    std::array<report::Picture *, Cellules> photos{};
    std::array<report::Label *, Cellules> aspects{};
    for (int c = 0; c < Cellules; ++c) {
        // Cells run four to a row: index 5 is at column 1, row 1, so at x 150, y 120.
        const double cx = kLCellule * (c % 4), cy = kYGrille + kHCellule * (c / 4);
        const QString n = QString::number(c + 1);
        h.addShape(QStringLiteral("QRCadreCellule") + n, report::ShapeKind::Rectangle, cx, cy, kLCellule, kHCellule);
        // The squares are drawn left to right in kCouleursCarres order, bedtime first.
        for (int s = 0; s < 4; ++s) {
            auto &carre = h.addShape(QStringLiteral("QRCarre%1_%2").arg(c + 1).arg(s + 1), report::ShapeKind::Rectangle,
                                     cx + 8 + 30 * s, cy + 4, 28, 20);
            carre.brush = kCouleursCarres[s];
        }
        h.addShape(QStringLiteral("QRBoitePlus") + n, report::ShapeKind::Rectangle, cx + 128, cy + 4, 12, 20);
        auto &photo = h.addPicture(QStringLiteral("QRPhotoMedic") + n, cx + 36, cy + 26, 80, 55);
        photo.stretch = true;
        photos[size_t(c)] = &photo;
        auto &aspect = boite(h, QStringLiteral("QRAspect") + n, cx + 8, cy + 26, 136, 54, QString(), police(7));
        aspect.wordWrap = true;
        aspect.minSizePt = 4;
        aspects[size_t(c)] = &aspect;
        auto &nomMedic = boite(h, QStringLiteral("QRNomMedic") + n, cx + 8, cy + 81, 136, 18, QString(), police(8));
        nomMedic.alignment = Qt::AlignHCenter;
        nomMedic.wordWrap = true;
        nomMedic.minSizePt = 5;
        nomMedic.onPrint = [this, c](QString &s) {
            s = size_t(c) < m_semaine.TabDistriEtiq.size() ? m_semaine.TabDistriEtiq[size_t(c)].NomMedicament : QString();
        };
        // The quantities over the squares, morning in the light-blue one at the right.
        for (int s = 0; s < 4; ++s) {
            // Quantities go right to left. s 0 (morning) is at cx+98, over the fourth square
            // (light blue, also at cx+8+30·3 = cx+98), and s 3 (bedtime) is at cx+8, over the
            // first.
            auto &q = boite(h, QStringLiteral("QRQte%1_%2").arg(c + 1).arg(s + 1), cx + 98 - 30 * s, cy + 5, 30, 17,
                            QString(), police(8));
            q.alignment = Qt::AlignCenter;
            q.onPrint = [this, c, s](QString &t) {
                // A cell past the week's drugs prints an empty square.
                t = size_t(c) < m_semaine.TabDistriEtiq.size() ? QuantitesCellule(m_semaine.TabDistriEtiq[size_t(c)])[size_t(s)]
                                                               : QString();
            };
        }
        // The mark of the extra dose times in the small box at the right of
        // the squares, centred in it, a little smaller than the quantities so
        // that it stays clear of the box's frame; never cut.
        auto &plus = boite(h, QStringLiteral("QRPlus") + n, cx + 128, cy + 5, 12, 17, QString(), police(7));
        plus.alignment = Qt::AlignCenter;
        plus.minSizePt = 6;
        plus.keepWhole = true;
        plus.onPrint = [this, c](QString &t) {
            t = size_t(c) < m_semaine.TabDistriEtiq.size() ? QuantitesCellule(m_semaine.TabDistriEtiq[size_t(c)])[4] : QString();
        };
    }
    // Just before the band prints, the picture, colour dot, photos and aspects are taken from what
    // prepare read. The Picture and Shape are held by pointer or reference into the band.
    h.beforePrint = [this, &image, &rond, photos, aspects](report::Band &band, bool &) {
        image.image = m_image;
        rond.brush = report::storedColorOrWhite(m_entete.couleur);
        for (size_t c = 0; c < size_t(Cellules); ++c) {
            const bool utilisee = c < m_semaine.TabDistriEtiq.size();
            photos[c]->image = utilisee ? m_fiches[c].photo : QImage();
            // The aspect prints only when the cell has no photo, so the two never overlap.
            aspects[c]->caption = utilisee && m_fiches[c].photo.isNull() ? m_fiches[c].aspect : QString();
            const T_distri *d = utilisee ? &m_semaine.TabDistriEtiq[c] : nullptr;
            // A marked quantity is bold.
            for (int s = 1; s <= 4; ++s)
                if (auto *q = dynamic_cast<report::Label *>(band.find(QStringLiteral("QRQte%1_%2").arg(c + 1).arg(s))))
                    q->font.bold = d && (d->Discontinu || d->StopEnCours);
        }
    };
}

void TQREtiqHP::etiquettes()
{
    report::Band &d = detail();
    d.name = QStringLiteral("QRBandeEtiquettes");
    // 107 pixels is the usual label height; the name rule below compares the band's height with
    // 105.
    d.height = 107;
    struct Etiquette {
        report::Label *nom, *ligne, *texte, *remarque;
        report::Picture *image;
        double x;
    };
    std::array<Etiquette, 4> etiquettes{};
    for (int n = 0; n < 4; ++n) {
        const double x = PositionsEtiquettes[size_t(n)];
        const QString k = QString::number(n + 1);
        auto &nom = boite(d, QStringLiteral("QRNomEtiquette") + k, x, 2, 160, 16, QString(), police(9, true));
        nom.minSizePt = 5;
        nom.onPrint = [this](QString &s) { s = m_entete.nomPrenom(); };
        auto &ligne = boite(d, QStringLiteral("QRLigne2Etiquette") + k, x, 18, 160, 16, QString(), police(10, true));
        ligne.minSizePt = 6;
        ligne.onPrint = [this](QString &s) { s = m_secondeLigne; };
        // The drug and its wording, and the remark: whole when they hold,
        // else cut at a word and marked; the label is never left out.
        auto &texte = boite(d, QStringLiteral("QRDetail") + k, x, 36, 117, 40, QString(), police(6));
        texte.wordWrap = true;
        texte.minSizePt = 4;
        texte.onPrint = [this, n](QString &s) { s = rang().detail[size_t(n)]; };
        auto &remarque = boite(d, QStringLiteral("QRObs") + k, x, 77, 117, 16, QString(), police(6));
        remarque.color = Qt::red;
        remarque.wordWrap = true;
        remarque.minSizePt = 4;
        remarque.onPrint = [this, n](QString &s) { s = rang().obs[size_t(n)]; };
        auto &image = d.addPicture(QStringLiteral("QRImageEtiquette") + k, x + 120, 34, 38, 51);
        image.stretch = true;
        etiquettes[size_t(n)] = {&nom, &ligne, &texte, &remarque, &image, x};
    }
    d.beforePrint = [this, etiquettes](report::Band &band, bool &) {
        const Rang &r = rang();
        const QString nom = m_entete.nomPrenom();
        // A name its line cannot hold takes two lines (three at most) in a
        // taller box, when the label is tall enough for what stands under it
        // to move down; else it keeps its line, smaller, cut at a word at worst.
        constexpr double plusBas = 12;
        // The lines under the name move down only when the band is at least 105 tall.
        const bool place = band.height >= 105;
        for (size_t n = 0; n < 4; ++n) {
            const Etiquette &e = etiquettes[n];
            // Names under 16 characters start at 9 points, and longer ones at 7. A true result,
            // with room below, moves the other boxes down by 12, so the detail box starts at 48
            // instead of 36.
            const bool deux = formulaire::PlaceNomEtiquette(*e.nom, nom, police(nom.size() < 16 ? 9 : 7, true),
                                                            QRectF(e.x, 2, 160, 16), place ? 16 + plusBas : 16,
                                                            unitMm(), 6);
            if (!place) {
                // No room under it: on its line, down to the smallest size.
                e.nom->wordWrap = false;
                e.nom->minSizePt = 5;
                e.nom->font = police(nom.size() < 16 ? 9 : 7, true);
            }
            const double y = deux && place ? plusBas : 0;
            e.ligne->top = 18 + y;
            e.texte->top = 36 + y;
            e.remarque->top = 77 + y;
            e.image->top = 34 + y;
            // A label with no stored colour prints its text black.
            e.texte->color = r.couleur[n] ? report::colorFromBgr(*r.couleur[n]) : QColor(Qt::black);
            e.image->image = m_imageEtiquette;
        }
    };
}
