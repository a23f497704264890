/*
 * Lays out the weekly report and the two adherence reports of one patient, then fills them for a
 * given week. The constructor first computes every column position in a `Colonnes`. From those it
 * builds the title, page header, column header, detail band with its directives child, summary
 * with its children, and footer. Each label draws its text through an `onPrint` lambda that reads
 * members set by `prepare()`, which runs at each report start. `prepare()` reads the patient,
 * header and week into those members and sets one detail record per line; `ligne()` maps the
 * record being printed to its line. `CreeRapport` picks the subclass for a report kind.
 */
#include "reports/qrrapports.h"

#include "data/datamodule1.h"
#include "platform/report/colors.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"
#include "reports/lignejours.h"

#include <cmath>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

namespace {

using rapports::kMm;   // one design unit

// Captions of the four dose times, indexed by the dose number 0 to 3 used for each day's four
// cells in the column header.
const char *const kPrises[4] = {"Matin", "Midi", "Soir", "Coucher"};

/// A picture box that shows a mark, kept in its proportions.
report::Picture &marque(report::Band &b, const QString &nom, double gauche, double haut, double taille)
{
    // A square of `taille` by `taille`; stretching with kept proportions and centring fits any
    // mark inside it without distortion.
    report::Picture &p = b.addPicture(nom, gauche, haut, taille, taille);
    p.stretch = true;
    p.keepProportions = true;
    p.center = true;
    return p;
}

/// A heading read from bottom to top.
report::Label &vertical(report::Band &b, const QString &nom, double gauche, double haut, double largeur,
                        double hauteur, const QString &texte)
{
    report::Label &l = boite(b, nom, gauche, haut, largeur, hauteur, texte, police(7));
    // Turned 90 degrees so the caption reads upward in a tall, narrow column; the text may shrink
    // down to 5 pt to fit.
    l.rotation = 90;
    l.alignment = Qt::AlignCenter;
    l.minSizePt = 5;
    l.setFramed();
    return l;
}

} // namespace

/// Where the columns stand, in design units from the left margin.
struct EtatRapportSemaine::Colonnes : rapports::ColonnesJours {
    double largeur = 0;
    double xNumero = 0, lNumero = 24;
    double xNom = 26, lNom = 220;
    double lMarque = 22;
    double xHP = 0, xB = 0, xM = 0, xIrr = 0, xPiler = -1;
    double xLot = 0, lLot = 76;
};

// Builds the whole layout once. Only the data comes later, through `prepare()` at each start.
EtatRapportSemaine::EtatRapportSemaine(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient, TypeRapportSemaine type)
    : m_dm(dm), m_dib(dib), m_noPatient(noPatient), m_type(type), m_patient(&dm.ADOConnection1)
{
    // True for both adherence kinds, which share the margins, the narrower marks and the extra "to
    // crush" column.
    const bool observance = type != TypeRapportSemaine::Hebdo;
    title = type == TypeRapportSemaine::Hebdo ? QStringLiteral("Rapport hebdomadaire")
          : type == TypeRapportSemaine::Observance ? QStringLiteral("Rapport d'observance")
                                                    : QStringLiteral("Rapport observance avec aspect");
    page.units = report::Units::Pixels;
    page.landscape = true;
    if (observance) {
        page.leftMm = page.rightMm = page.topMm = page.bottomMm = 5;
    } else {
        page.topMm = page.bottomMm = 10;
        page.leftMm = page.rightMm = 6;
    }
    designedBin = QStringLiteral("Auto");
    // The parameter is bound in `prepare()`, so the same query serves every run.
    m_patient.setSql(QStringLiteral("select * from T_patient\nwhere nopatient = :nopatient"));
    m_imageHP = PictoHorsPilulier();
    m_imageIrreguliere = PictoDistributionIrreguliere();
    m_imagePiler = PictoPiler();
    m_imageDirective = PictoDirective();

    Colonnes c;
    // Printable width in design units: the page width less both margins, divided by the size of
    // one unit.
    c.largeur = (page.widthMm() - page.leftMm - page.rightMm) / kMm;
    if (observance) {
        c.lNom = 240;
        c.lMarque = 20;
    }
    // Weekly: 26 + 220 + 2 = 248 for HP, then B 270, M 292, irregular 314, lot 338, days 338 + 76
    // + 2 = 416. Adherence: 26 + 240 + 2 = 268, B 288, M 308, irregular 328, to crush 348, lot
    // 370, days 448.
    c.xHP = c.xNom + c.lNom + 2;
    c.xB = c.xHP + c.lMarque;
    c.xM = c.xB + c.lMarque;
    c.xIrr = c.xM + c.lMarque;
    double x = c.xIrr + c.lMarque;
    if (observance) {
        c.xPiler = x;
        x += c.lMarque;
    }
    c.xLot = x + 2;
    c.xJours = c.xLot + c.lLot + 2;
    // Seven equal whole-unit day columns in what is left, keeping at least one unit free on the
    // right. With a width of 1100, weekly gives floor((1100 - 416 - 1) / 7) = floor(97.57) = 97.
    c.lJour = std::floor((c.largeur - c.xJours - 1) / 7);

    // Every band takes the finished columns; all of them must be set before this point.
    titre(c);
    entetePage(c);
    enteteColonnes(c);
    ligneMedicament(c);
    totaux(c);
    piedPage(c);

    // The data is read at start rather than here, so each run, including a print from the preview,
    // reads and counts again.
    onStart = [this] { prepare(); };
}

double EtatRapportSemaine::hauteurCompacte() const
{
    // The aspect report's compact row is taller, leaving room for the aspect text under the name.
    return m_type == TypeRapportSemaine::ObservanceAspect ? 39 : 30;
}

double EtatRapportSemaine::hauteurPleine() const
{
    // 104 in the aspect report holds the 32-unit photo placed at 70 under the text column.
    return m_type == TypeRapportSemaine::ObservanceAspect ? 104 : 70;
}

const LigneRapport &EtatRapportSemaine::ligne() const
{
    const size_t i = size_t(std::clamp(recordNumber(), 1, int(m_semaine.lignes.size())) - 1);
    return m_semaine.lignes[i];
}

QString EtatRapportSemaine::siChambre(const QString &texte) const
{
    return m_entete.imprimerChambreService ? texte : QStringLiteral(" ");
}

void EtatRapportSemaine::prepare()
{
    // The page setup of the double-sided report group is applied at each start, before anything is
    // read.
    MiseEnPage(*this, GroupeEtat::RapportsRectoVerso);

    // The patient, by number: whatever row the shared cursor stands on.
    m_patient.Close();
    m_patient.setParam(QStringLiteral("nopatient"), m_noPatient);
    m_patient.Open();
    db::Dataset &misc = m_dm.ADOmisc;
    m_entete = formulaire::LitEntete(m_patient, misc, true);
    m_allergies = formulaire::texte(m_patient, QStringLiteral("Allergies"));
    m_commentaires = formulaire::texte(m_patient, QStringLiteral("Commentaires"));
    // Presence comes from the patient row only when the query opened and returned one; otherwise a
    // default presence is used.
    m_presence = m_patient.Active() && !m_patient.IsEmpty() ? PresencePatient(m_patient) : PresenceSemaine();
    // Everything the bands need is already held in members, so the dataset is closed before
    // printing.
    m_patient.Close();

    // The picture of the header: the patient's photo or the dossier's logo; blank when unreadable.
    m_image = QImage();
    // 1 takes the patient's photo and 2 loads the dossier's logo from its path. Any other value or
    // an empty path leaves the picture blank.
    if (m_entete.logoEntete == 1)
        m_image = m_entete.photo;
    else if (m_entete.logoEntete == 2 && !m_entete.logoDossier.isEmpty())
        m_image = QImage(m_entete.logoDossier);

    // The two counting options are read from the misc dataset and handed to the week's
    // computation.
    const ComptageCachets comptage{formulaire::option(misc, QStringLiteral("COMPTAGELITERAL")),
                                   formulaire::option(misc, QStringLiteral("COMPTAGE3QUARTS"))};
    std::vector<LigneRapportLue> lues;
    // A run of several weeks reads the lines once and shares them; otherwise this report reads its
    // own and counts the unreadable archive marks.
    if (lignesLues)
        m_archivesIllisibles = lignesLues->archivesIllisibles;
    else
        lues = LitLignesRapport(m_dm, m_noPatient, &m_archivesIllisibles);
    // Refers either to the shared lines or to the local `lues`, which lives until the end of this
    // method.
    const std::vector<LigneRapportLue> &lignes = lignesLues ? lignesLues->lignes : lues;
    const bool avecPhoto = m_type == TypeRapportSemaine::ObservanceAspect;
    // Each drug code is looked up through the callback; the photo is asked for only in the aspect
    // report.
    m_semaine = CalculeRapport(m_type, lignes, m_presence, DateRapport, options, comptage,
                               [this, avecPhoto](const QString &code) { return LitFicheMedicament(m_dib, code, avecPhoto); });
    // One detail record per line of the week, each printed by `ligneMedicament`'s bands through
    // `ligne()`.
    setDetailCount(int(m_semaine.lignes.size()));
}

void EtatRapportSemaine::titre(const Colonnes &c)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    // Weekly rows: name at 30, room at 58, doctor 80, short comment 102, absence 124 to 142.
    // Adherence adds the birth row: absence ends at 158 within 166.
    t.height = observance ? 166 : 148;

    // The adherence title starts at 570, so the establishment's name is cut to 560 there.
    auto &resnom = boite(t, QStringLiteral("QRResNom"), 0, 0, observance ? 560 : 700, 26, QString(), police(14, true));
    resnom.minSizePt = 9;
    resnom.onPrint = [this](QString &s) { s = m_entete.resnom; };
    double y = 30;
    boite(t, QStringLiteral("QRLibNom"), 0, y + 2, 50, 20, QStringLiteral("Nom :"), police(10));
    if (observance) {
        boite(t, QStringLiteral("QRTitreRapport"), 570, 0, 400, 28, QStringLiteral("Rapport d'observance"), police(16, true))
            .alignment = Qt::AlignHCenter;
        auto &nom = boite(t, QStringLiteral("QRNom"), 52, y, 506, 22, QString(), police(12, true));
        nom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        nom.minSizePt = 6;
        nom.onPrint = [this](QString &s) { s = m_entete.nomPrenom(); };
        y += 22;
        boite(t, QStringLiteral("QRLibNaissance"), 0, y, 68, 18, QString(), police(9)).onPrint =
            [this](QString &s) { s = siChambre(QStringLiteral("Né(e) le :")); };
        boite(t, QStringLiteral("QRNaissance"), 68, y, 200, 18, QString(), police(9, true)).onPrint = [this](QString &s) {
            s = siChambre(m_entete.dateNaissance != 0 ? rtl::DateToStr(m_entete.dateNaissance) : QString());
        };
        y += 22;
    } else {
        auto &nom = boite(t, QStringLiteral("QRNom"), 52, y, 280, 22, QString(), police(12, true));
        nom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        nom.minSizePt = 6;
        nom.onPrint = [this](QString &s) { s = m_entete.nom; };
        auto &prenom = boite(t, QStringLiteral("QRPrenom"), 336, y, 222, 22, QString(), police(12, true));
        prenom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        prenom.minSizePt = 6;
        prenom.onPrint = [this](QString &s) { s = m_entete.prenom; };
        y += 28;
    }
    // The service gets 558 - 302 = 256 units, so it ends at 558 like the name column above.
    chambreLitService(t, QString(), 0, y, 558 - 302);
    y += 22;
    boite(t, QStringLiteral("QRLibMedecin"), 0, y, 68, 18, QStringLiteral("Médecin :"), police(9));
    auto &medecin = boite(t, QStringLiteral("QRMedecin"), 68, y, 490, 18, QString(), police(9, true));
    medecin.minSizePt = 7;
    medecin.onPrint = [this](QString &s) { s = m_entete.medecin; };
    y += 22;
    // A long short comment takes the lines it needs (three at most) before it
    // gets smaller: the header grows, the absence going down under it.
    auto &court = boite(t, QStringLiteral("QRCommentaireCourt"), 0, y, 558, 18, QString(), police(9, false, true));
    court.minSizePt = 7;
    court.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
    y += 22;
    auto &absence = boite(t, QStringLiteral("QRAbsence"), 0, y, 558, 18, QString(), police(9, true));
    absence.minSizePt = 7;
    absence.keepWhole = true;
    absence.onPrint = [this](QString &s) { s = TexteAbsenceRapport(m_presence); };
    report::GrowingRow &entete = t.growingRow();
    entete.grow(court);
    entete.moveDown(absence);

    // Allergies and comments, beside.
    boite(t, QStringLiteral("QRLibAllergies"), 570, 30, 70, 18, QStringLiteral("Allergies"), police(9, true));
    auto &allergies = boite(t, QStringLiteral("QRAllergies"), 640, 30, 300, 46, QString(), police(8));
    allergies.wordWrap = true;
    allergies.minSizePt = 5;
    allergies.onPrint = [this](QString &s) { s = m_allergies; };
    boite(t, QStringLiteral("QRLibCommentaires"), 570, 80, 100, 18, QStringLiteral("Commentaires :"), police(9));
    // The comments run from 80 down to two units above the band's bottom, whatever its height.
    auto &commentaires = boite(t, QStringLiteral("QRCommentaires"), 670, 80, 270, t.height - 82, QString(), police(8));
    commentaires.wordWrap = true;
    commentaires.minSizePt = 5;
    commentaires.onPrint = [this](QString &s) { s = m_commentaires; };

    auto &rond = t.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Circle, 948, 34, 30, 30);
    // The header picture takes the last 92 units on the right.
    auto &image = t.addPicture(QStringLiteral("QRImage"), c.largeur - 92, 0, 92, t.height - 4);
    image.stretch = true;
    image.keepProportions = true;
    image.center = true;
    // Colour and picture are set at each print, from the members `prepare()` filled. `rond` and
    // `image` are references to elements the band keeps.
    t.beforePrint = [this, &rond, &image](report::Band &, bool &) {
        rond.brush = report::storedColorOrWhite(m_entete.couleur);
        image.image = m_image;
    };
}

void EtatRapportSemaine::chambreLitService(report::Band &b, const QString &suffixe, double gauche, double haut,
                                           double largeurService)
{
    // A room and a bed of ten characters hold at the row's size; a smaller
    // text stays on the row's middle line.
    auto champ = [&](const QString &nom, double x, double largeur, bool gras, std::function<QString()> valeur) {
        // The suffix keeps names apart between the title band and the page header ("Page").
        auto &l = boite(b, nom + suffixe, gauche + x, haut, largeur, 18, QString(), police(9, gras));
        l.minSizePt = 7;
        l.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        // The value function moves into the print callback, so it is called at print time and
        // reads the header of the current run.
        l.onPrint = [v = std::move(valeur)](QString &s) { s = v(); };
    };
    champ(QStringLiteral("QRLibChambre"), 0, 66, false, [this] { return siChambre(QStringLiteral("Chambre :")); });
    champ(QStringLiteral("QRChambre"), 66, 72, true, [this] { return siChambre(m_entete.chambre); });
    champ(QStringLiteral("QRLibLit"), 140, 24, false, [this] { return siChambre(QStringLiteral("Lit :")); });
    champ(QStringLiteral("QRLit"), 164, 72, true, [this] { return siChambre(m_entete.lit); });
    champ(QStringLiteral("QRLibService"), 240, 62, false, [this] { return siChambre(QStringLiteral("Service :")); });
    champ(QStringLiteral("QRService"), 302, largeurService, true, [this] { return siChambre(m_entete.service); });
}

void EtatRapportSemaine::entetePage(const Colonnes &)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    report::Band &h = pageHeader();
    h.name = QStringLiteral("PageHeaderBand1");
    // The first page already shows the fuller title band.
    h.printOnFirstPage = false;
    // The name on the page's width, the room, bed and service on a line of
    // their own under it, as on the first page.
    h.height = 70;
    // Resident's name on the left; the patient's name takes its own row at 26, reaching 1058 units
    // in both kinds.
    auto &resnom = boite(h, QStringLiteral("QRResNomPage"), 0, 0, 700, 22, QString(), police(12, true));
    resnom.minSizePt = 8;
    resnom.onPrint = [this](QString &s) { s = m_entete.resnom; };
    boite(h, QStringLiteral("QRLibNomPage"), 0, 26, 50, 20, QStringLiteral("Nom :"), police(10));
    if (observance) {
        auto &nom = boite(h, QStringLiteral("QRNomPage"), 52, 26, 1006, 20, QString(), police(11, true));
        nom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        nom.minSizePt = 6;
        nom.onPrint = [this](QString &s) { s = m_entete.nomPrenom(); };
        // In the adherence reports the birth date sits at the top right, beside the
        // establishment's name.
        boite(h, QStringLiteral("QRLibNaissancePage"), 790, 2, 68, 18, QString(), police(9)).onPrint =
            [this](QString &s) { s = siChambre(QStringLiteral("Né(e) le :")); };
        boite(h, QStringLiteral("QRNaissancePage"), 858, 2, 200, 18, QString(), police(9, true)).onPrint =
            [this](QString &s) {
                s = siChambre(m_entete.dateNaissance != 0 ? rtl::DateToStr(m_entete.dateNaissance) : QString());
            };
    } else {
        auto &nom = boite(h, QStringLiteral("QRNomPage"), 52, 26, 488, 20, QString(), police(11, true));
        nom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        nom.minSizePt = 6;
        nom.onPrint = [this](QString &s) { s = m_entete.nom; };
        auto &prenom = boite(h, QStringLiteral("QRPrenomPage"), 544, 26, 514, 20, QString(), police(11, true));
        prenom.wordWrap = true;   // a long name goes on two lines, then gets smaller
        prenom.minSizePt = 6;
        prenom.onPrint = [this](QString &s) { s = m_entete.prenom; };
    }
    // Service width 1058 - 302 = 756, ending at the same 1058 as the names above.
    chambreLitService(h, QStringLiteral("Page"), 0, 48, 1058 - 302);
}

void EtatRapportSemaine::enteteColonnes(const Colonnes &c)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    report::Band &b = columnHeader();
    b.name = QStringLiteral("ColumnHeaderBand1");
    // Day captions take the top 18 units; the vertical captions fill 18 to 90 under them.
    b.height = 92;
    boite(b, QStringLiteral("QRTitreNumero"), c.xNumero, 72, c.lNumero, 18, QStringLiteral("N°"), police(8, true))
        .alignment = Qt::AlignHCenter;
    boite(b, QStringLiteral("QRTitreMedicament"), c.xNom, 72, c.lNom, 18, QStringLiteral("Médicament/posologie"),
          police(9, true));
    // Only the weekly report titles the four mark columns; the adherence footer carries an HP and
    // B legend instead.
    if (!observance) {
        vertical(b, QStringLiteral("QRTitreHP"), c.xHP, 18, c.lMarque, 72, QStringLiteral("Hors Pilulier"));
        vertical(b, QStringLiteral("QRTitreB"), c.xB, 18, c.lMarque, 72, QStringLiteral("Au besoin"));
        vertical(b, QStringLiteral("QRTitreM"), c.xM, 18, c.lMarque, 72, QStringLiteral("Manuel"));
        vertical(b, QStringLiteral("QRTitreDistribution"), c.xIrr, 18, c.lMarque, 72, QStringLiteral("Distribution"));
    }
    for (int k = 0; k < 7; ++k) {
        auto &jour = boite(b, QStringLiteral("QRJour%1").arg(k + 1), c.xJour(k), 0, c.lJour, 18, QString(),
                           police(8, true));
        jour.alignment = Qt::AlignCenter;
        jour.minSizePt = 6;
        jour.keepWhole = true;
        jour.setFramed();
        jour.onPrint = [this, k, observance](QString &s) {
            // The adherence reports add the year, and the seventh day has its own mask.
            const QString masque = !observance ? QStringLiteral("ddd d mmm")
                                 : k < 6       ? QStringLiteral("ddd d mmm yy")
                                               : QStringLiteral("ddd d mmm  yy");
            // Day k is the computed week's first date plus k days.
            s = rtl::FormatDateTime(masque, m_semaine.dateRapport + k);
        };
        // Four dose captions under each day, one per cell.
        for (int s = 0; s < 4; ++s)
            vertical(b, QStringLiteral("QRPrise%1%2").arg(k + 1).arg(s + 1), c.xCellule(k, s), 18, c.lCellule(), 72,
                     QLatin1String(kPrises[s]));
    }
}

void EtatRapportSemaine::ligneMedicament(const Colonnes &c)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    const bool aspect = m_type == TypeRapportSemaine::ObservanceAspect;
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    // Only a design height: `beforePrint` sets the real one for each row.
    d.height = 55;

    auto &numero = boite(d, QStringLiteral("QRNumero"), c.xNumero, 2, c.lNumero, 16, QString(), police(9, true));
    numero.alignment = Qt::AlignHCenter;
    numero.onPrint = [this](QString &s) { s = ligne().numero; };
    // The name, then under it the galenic form (weekly) or the aspect (with aspect), the remark and
    // the as-needed comment: a column that grows, row by row, with a long name or comment.
    auto &nom = boite(d, QStringLiteral("QRNomMed"), c.xNom, 1, c.lNom, 14, QString(), police(9, true));
    nom.wordWrap = true;
    nom.minSizePt = 7;
    nom.onPrint = [this](QString &s) { s = ligne().nomMed; };
    // The elements under the name with their design tops, which the name column moves down when
    // the name or comment needs more room.
    std::vector<std::pair<report::Element *, double>> colonne;   // what follows the name, with its design top
    // Weekly: form at 15, remark 27, comment 39. Adherence: remark 15, comment 27. Aspect: aspect
    // 15, remark 27, comment 39.
    double y = 15;
    if (!observance) {
        auto &galenique = boite(d, QStringLiteral("QRGalenique"), c.xNom, y, c.lNom, 12, QString(), police(7));
        galenique.minSizePt = 5;
        galenique.onPrint = [this](QString &s) { s = ligne().galenique; };
        colonne.emplace_back(&galenique, y);
        y += 12;
    } else if (aspect) {
        auto &texteAspect = boite(d, QStringLiteral("QRAspect"), c.xNom, y, c.lNom, 12, QString(), police(7));
        texteAspect.minSizePt = 5;
        texteAspect.onPrint = [this](QString &s) { s = ligne().aspect; };
        colonne.emplace_back(&texteAspect, y);
        y += 12;
    }
    auto &remarque = boite(d, QStringLiteral("QRRemarque"), c.xNom, y, c.lNom, 12, QString(), police(7, false, true));
    remarque.minSizePt = 5;
    remarque.onPrint = [this](QString &s) { s = ligne().remarque; };
    colonne.emplace_back(&remarque, y);
    y += 12;
    // The comment fills down to 2 units above the row's full height. The aspect report stops at
    // 70, where the photo starts. Weekly: 70 - 2 - 39 = 29; adherence without aspect: 70 - 2 - 27
    // = 41.
    const double hauteurCommentaire = (aspect ? 70 : hauteurPleine()) - 2 - y;
    auto &commentaire = boite(d, QStringLiteral("QRCommentaireAuBesoin"), c.xNom, y, c.lNom, hauteurCommentaire,
                              QString(), police(7, false, true));
    commentaire.wordWrap = true;
    commentaire.minSizePt = 7;
    commentaire.onPrint = [this](QString &s) { s = ligne().commentaireAuBesoin; };
    colonne.emplace_back(&commentaire, y);
    report::Picture *photo = nullptr;
    if (aspect) {
        // Zero width at design: the width is worked out from each row's photo.
        photo = &d.addPicture(QStringLiteral("QRPhoto"), c.xNom, 70, 0, 32);
        photo->stretch = true;
        colonne.emplace_back(photo, 70);
    }

    // Marks are inset 2 units on each side of their column.
    auto &hp = marque(d, QStringLiteral("QRImageHP"), c.xHP + 2, 4, c.lMarque - 4);
    auto &besoin = boite(d, QStringLiteral("QRAuBesoin"), c.xB, 4, c.lMarque, 18, QString(), police(9, true));
    besoin.alignment = Qt::AlignHCenter;
    besoin.onPrint = [this](QString &s) { s = ligne().auBesoin; };
    auto &manuel = boite(d, QStringLiteral("QRManuel"), c.xM, 4, c.lMarque, 18, QString(), police(9, true));
    manuel.alignment = Qt::AlignHCenter;
    manuel.onPrint = [this](QString &s) { s = ligne().manuel; };
    auto &irreguliere = marque(d, QStringLiteral("QRImageIrreguliere"), c.xIrr + 2, 4, c.lMarque - 4);
    // Only the adherence reports have the "to crush" column.
    report::Picture *piler = observance ? &marque(d, QStringLiteral("QRImagePiler"), c.xPiler + 2, 4, c.lMarque - 4)
                                        : nullptr;
    auto &lot = boite(d, QStringLiteral("QRLot"), c.xLot, 2, c.lLot, 26, QString(), police(7));
    lot.wordWrap = true;
    lot.minSizePt = 5;
    lot.onPrint = [this](QString &s) { s = ligne().lot; };

    std::vector<report::Label *> colores{&nom};
    // The day cells stand `hauteurPleine() - 27` high and read the current line's cells and other
    // values at print. They are coloured with the name.
    for (report::Label *cel : rapports::CellulesDesJours(
             d, c, hauteurPleine() - 27, [this]() -> const rapports::Cellules & { return ligne().cellules; },
             [this]() -> const rapports::Autres & { return ligne().autres; }))
        colores.push_back(cel);
    auto &trait = d.addShape(QStringLiteral("QRTraitLigne"), report::ShapeKind::HorizontalLine, 0, 0, c.largeur, 1);
    trait.penColor = QColor(120, 120, 120);

    // Bundles the name, the elements under it, the comment and its design height and the column
    // width, for `Ajuste` at each row.
    const rapports::ColonneNom colonneNom{&nom, std::move(colonne), &commentaire, hauteurCommentaire, c.lNom};
    // Captures the name column, photo, "to crush" mark and coloured labels by value; the other
    // marks and the rule by reference.
    d.beforePrint = [=, this, &hp, &irreguliere, &trait](report::Band &band, bool &) {
        const LigneRapport &r = ligne();
        double hauteur = r.compacte ? hauteurCompacte() : hauteurPleine();
        // A name or an as-needed comment is printed whole: the column under the name moves
        // down and the row grows as much as they need.
        const double pousse = colonneNom.Ajuste(r.nomMed, r.commentaireAuBesoin);
        hauteur += pousse;
        if (photo) {
            photo->clear();
            // The photo follows the text column down. Its width keeps the picture's ratio: a 300
            // by 200 photo at a height of 32 gets round(1.5 × 32) = 48.
            photo->top = 70 + pousse;
            photo->width = 0;
            // A null or zero-height photo leaves the box cleared at zero width.
            if (!r.photo.isNull() && r.photo.height() > 0) {
                photo->width = std::round(double(r.photo.width()) / r.photo.height() * photo->height);
                photo->image = r.photo;
            }
        }
        band.height = hauteur;
        // The rule sits on the row's last unit, whatever height it took.
        trait.top = hauteur - 1;
        // With directives, the rule closes the directives row under the drug row.
        trait.visible = !options.directives;
        hp.image = r.horsPilulier ? m_imageHP : QImage();
        irreguliere.image = r.irreguliere ? m_imageIrreguliere : QImage();
        if (piler)
            piler->image = r.apiler ? m_imagePiler : QImage();
        // The row's colour goes to the name and to every day cell.
        for (report::Label *l : colores)
            l->color = r.couleur;
    };

    // The directives under the row.
    report::Band &dir = d.child();
    dir.name = QStringLiteral("ChildBandDirective");
    dir.height = 16;
    marque(dir, QStringLiteral("QRGlyphe"), c.xNom, 2, 12).image = m_imageDirective;
    // The directive takes everything from past its glyph to the right edge.
    auto &directive = boite(dir, QStringLiteral("QRDirective"), c.xNom + 14, 1, c.largeur - c.xNom - 14, 14, QString(),
                            police(8));
    directive.minSizePt = 6;
    directive.onPrint = [this](QString &s) { s = ligne().directive; };
    dir.addShape(QStringLiteral("QRTraitDirective"), report::ShapeKind::HorizontalLine, 0, dir.height - 1, c.largeur, 1)
        .penColor = trait.penColor;
    dir.beforePrint = [this](report::Band &, bool &imprime) { imprime = options.directives; };
}

void EtatRapportSemaine::totaux(const Colonnes &c)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    report::Band &s = summary();
    s.name = QStringLiteral("SummaryBand1");
    s.height = observance ? 86 : 40;
    // The summary prints on the same page as its child bands.
    s.keepWithChildren = true;

    // 28 cells, 7 days by 4 doses; the totals tables are indexed by dose, then by day. With the
    // "0.##" mask, 2 prints "2", 1.5 prints "1.5" and 0.75 prints "0.75".
    auto rangee = [&](const QString &nom, double y, bool horsPilulier) {
        for (int k = 0; k < 7; ++k)
            for (int p = 0; p < 4; ++p) {
                auto &t = boite(s, nom + QStringLiteral("%1%2").arg(k + 1).arg(p + 1), c.xCellule(k, p), y,
                                c.lCellule(), 18, QString(), police(8));
                t.alignment = Qt::AlignCenter;
                t.minSizePt = 5;
                t.setFramed(true, QColor(160, 160, 160));
                t.onPrint = [this, k, p, horsPilulier](QString &texte) {
                    const auto &table = horsPilulier ? m_semaine.totauxHorsPilulier : m_semaine.totaux;
                    texte = rtl::FormatFloat(QStringLiteral("0.##"), table[size_t(p)][size_t(k)]);
                };
            }
    };
    boite(s, QStringLiteral("QRLibTotal"), c.xLot, 3, c.lLot, 18, QStringLiteral("Total"), police(9, true)).alignment =
        Qt::AlignRight;
    rangee(QStringLiteral("QRTotal"), 3, false);
    auto &nonComptes = boite(s, QStringLiteral("QRNonComptes"), c.xNom, 4, c.xLot - c.xNom - 4, 16,
                             QStringLiteral("Hors piluliers et \"Au besoin\" non comptés"), police(7, false, true));
    nonComptes.minSizePt = 5;
    // The weekly summary ends after the one totals row, within its 40 units.
    if (!observance)
        return;

    // Adherence summary: rule at 24, out-of-pillbox totals at 27, rule at 48, signature boxes from
    // 51 to 83, within 86.
    s.addShape(QStringLiteral("QRTrait1"), report::ShapeKind::HorizontalLine, 0, 24, c.largeur, 1);
    auto &libHP = boite(s, QStringLiteral("QRLibTotalHP"), c.xNom, 28, c.xJours - c.xNom - 4, 16,
                        QStringLiteral("Total des hors piluliers (Au besoin et manuels non comptés)"), police(8, true));
    libHP.minSizePt = 6;
    rangee(QStringLiteral("QRTotalHP"), 27, true);
    s.addShape(QStringLiteral("QRTrait2"), report::ShapeKind::HorizontalLine, 0, 48, c.largeur, 1);
    boite(s, QStringLiteral("QRParaphe"), c.xNom, 56, c.xJours - c.xNom - 4, 18, QStringLiteral("Paraphe de distribution"),
          police(9, true));
    for (int k = 0; k < 7; ++k)
        for (int p = 0; p < 4; ++p)
            s.addShape(QStringLiteral("QRCaseParaphe%1%2").arg(k + 1).arg(p + 1), report::ShapeKind::Rectangle,
                       c.xCellule(k, p), 51, c.lCellule(), 32);

    // Then the "other time" signature boxes, one per day, and below them the observations frame.
    report::Band &autre = s.child();
    autre.name = QStringLiteral("ChildBandAutreHoraire");
    autre.height = 36;
    boite(autre, QStringLiteral("QRParapheAutre"), c.xNom, 8, c.xJours - c.xNom - 4, 18,
          QStringLiteral("Paraphe de distribution pour autre horaire"), police(9, true));
    for (int k = 0; k < 7; ++k)
        autre.addShape(QStringLiteral("QRCaseAutre%1").arg(k + 1), report::ShapeKind::Rectangle, c.xJour(k), 2,
                       c.lJour, 32);

    report::Band &obs = autre.child();
    obs.name = QStringLiteral("ChildBandObservations");
    obs.height = 110;
    obs.addShape(QStringLiteral("QRCadreObservations"), report::ShapeKind::Rectangle, 0, 6, c.largeur, 100);
    boite(obs, QStringLiteral("QRObservations"), 6, 10, 200, 18, QStringLiteral("Observations"), police(10, true));
}

void EtatRapportSemaine::piedPage(const Colonnes &c)
{
    const bool observance = m_type != TypeRapportSemaine::Hebdo;
    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 24;
    // The frame round the page, a little outside its margins: the footer always sits at the
    // bottom of the page.
    const double hauteurPage = (page.heightMm() - page.topMm - page.bottomMm) / kMm;
    p.addShape(QStringLiteral("QRCadrePage"), report::ShapeKind::Rectangle, -6, p.height - hauteurPage - 6,
               c.largeur + 12, hauteurPage + 9);
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 5, 160, 14);
    date.font = police(8);
    // Day, month, year, hours and minutes of printing.
    date.format = QStringLiteral("dd/MM/yyyy hh:mm");
    if (observance)
        boite(p, QStringLiteral("QRLegende"), 170, 5, 260, 14, QStringLiteral("HP : Hors piluliers    B : Au besoin\""),
              police(8));
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(440, 5, 100, 14);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignHCenter;
    // Explains the irregular-distribution mark used in the rows.
    marque(p, QStringLiteral("QRImageLegende"), 580, 3, 16).image = m_imageIrreguliere;
    boite(p, QStringLiteral("QRLegendeIrreguliere"), 600, 5, c.largeur - 600, 14,
          QStringLiteral("Indique une distribution non régulière pendant la semaine"), police(8));
}

std::unique_ptr<EtatRapportSemaine> CreeRapport(TypeRapportSemaine type, TDatamodule1 &dm, TDataModuleDib *dib,
                                                int noPatient)
{
    // Each kind maps to its subclass, which fixes the kind in the base constructor.
    switch (type) {
    case TypeRapportSemaine::Hebdo: return std::make_unique<TQRrapHebdo>(dm, dib, noPatient);
    case TypeRapportSemaine::Observance: return std::make_unique<TQRrapObservance>(dm, dib, noPatient);
    case TypeRapportSemaine::ObservanceAspect: return std::make_unique<TQRrapObservancePhotos>(dm, dib, noPatient);
    }
    // Reached only for a value outside the three kinds.
    return nullptr;
}
