/*
 * Prints the weekly follow-up sheet of a study patient and runs the window that chooses the
 * patient, the week and the delivery mode. CalculeFeuilleSuivi turns the patient's report lines
 * into printable rows, with texts for the first four dose times, a text for the other times, and
 * piece totals by dose time and day, kept apart for lines outside the organizer. TQRrapSuivi
 * builds its landscape bands in millimetres once, in its constructor. Its prepare step runs when
 * printing starts: it reads the patient and T_MISC, computes the sheet from DateRapport, and sets
 * one detail per row, which the detail bands read through ligne(). TFimpressionSuivi stores the
 * chosen delivery mode in the week's S..LIVR column and calls ImprimeFeuilleSuivi, which checks
 * the study row and the choices before printing.
 */
#include "studies/feuillesuivi.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "platform/db/datasetmodel.h"
#include "platform/report/colors.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"
#include "print/common/printdialog.h"
#include "reports/joursdistribution.h"
#include "studies/etude.h"
#include "studies/fichieretude.h"
#include "studies/cadresetude.h"
#include "platform/db/ordrenoms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

// ---------------------------------------------------------------- the week

FeuilleSuivi CalculeFeuilleSuivi(const std::vector<LigneRapportLue> &lignes, PresenceSemaine presence,
                                 TDateTime dateRapport, ComptageCachets comptage, const LectureFiche &fiche)
{
    FeuilleSuivi f;
    // The sheet covers seven days, from dateRapport to dernier = dateRapport + 6, with the time of
    // day dropped.
    f.dateRapport = rtl::dateOf(dateRapport);
    const TDateTime dernier = f.dateRapport + 6;
    for (const LigneRapportLue &lue : lignes) {
        const LigneSemainier &l = lue.ligne;
        // Every line within its dates that week prints, even one due on none of the days.
        if (l.DateDebut > dernier)
            continue;
        if (l.DateFin != 0 && l.DateFin < f.dateRapport)
            continue;
        if (l.DateArchive != 0 && l.DateArchive < f.dateRapport)
            continue;

        LigneFeuilleSuivi r;
        // Every cell starts as "-", which is what days that are not due and dose times outside the
        // line's period show.
        for (auto &jour : r.cellules)
            jour.fill(QStringLiteral("-"));
        r.autres.fill(QStringLiteral("-"));
        bool chaqueJour = true;
        for (int k = 0; k < 7; ++k) {
            const TDateTime jour = f.dateRapport + k;
            // On a day the line is not given out, the cells keep "-" and the line is marked
            // irregular.
            if (!EstJourDeDistribution(l, jour, presence)) {
                chaqueJour = false;
                continue;
            }
            // Only dose times 1 to 4 have columns (Matin, Midi, Soir, Coucher). The other times
            // are summed up in one text per day by DonneQuantitesAutres.
            for (int p = 0; p < 4; ++p)
                if (EstDansPeriode(l, p + 1, jour))
                    r.cellules[size_t(k)][size_t(p)] = TexteFraction(float(l.Qte[size_t(p)]));
            r.autres[size_t(k)] = DonneQuantitesAutres(l);
            // Totals run over all eight dose times but leave out as-needed lines. Each quantity is
            // turned into pieces by the counting options, then added to table[time][day], in the
            // table outside the organizer when the line is marked so.
            for (int t = 0; t < 8; ++t) {
                if (!EstDansPeriode(l, t + 1, jour) || l.Aubesoin)
                    continue;
                const float pieces = CompteCachet(float(l.Qte[size_t(t)]), comptage.litteral, comptage.troisQuarts);
                (l.HorsPilulier ? f.totauxHorsPilulier : f.totaux)[size_t(t)][size_t(k)] += pieces;
            }
        }
        // A line given out on only some days of the week shows the irregular-distribution
        // pictogram.
        r.irreguliere = !chaqueJour;
        r.nomMed = l.NomMed;
        r.remarque = l.Remarque;
        r.commentaireAuBesoin = lue.commentaireAuBesoin;
        r.horsPilulier = l.HorsPilulier;
        r.auBesoin = l.Aubesoin ? QStringLiteral("B") : QStringLiteral(" ");
        // The drug card lookup is optional; the dosage form is filled only when the card is found.
        if (fiche) {
            const FicheMedicament m = fiche(l.CodeCIP);
            if (m.trouvee)
                r.galenique = m.galenique;
        }
        f.lignes.push_back(std::move(r));
    }
    return f;
}

// ---------------------------------------------------------------- the sheet

namespace {

// Where the columns stand, in millimetres from the left margin.
constexpr double kLargeur = 277;
constexpr double kNom = 72;
constexpr double kMarque = 6;
constexpr double kXHP = kNom + 1, kXB = kXHP + kMarque, kXDistri = kXB + kMarque;
constexpr double kXJours = kXDistri + kMarque + 1;
constexpr double kJour = (kLargeur - kXJours) / 7;
constexpr double kCellule = kJour / 4;
double xJour(int k) { return kXJours + k * kJour; }
double xCellule(int k, int p) { return xJour(k) + p * kCellule; }

const char *const kPrises[4] = {"Matin", "Midi", "Soir", "Coucher"};

report::Picture &marque(report::Band &b, const QString &nom, double x, double y, double taille)
{
    // A square picture, scaled to fit with its proportions kept and centred in the square.
    report::Picture &p = b.addPicture(nom, x, y, taille, taille);
    p.stretch = true;
    p.keepProportions = true;
    p.center = true;
    return p;
}

report::Label &vertical(report::Band &b, const QString &nom, double x, double y, double l, double h,
                        const QString &texte)
{
    // A 7-point label turned a quarter turn and framed; it shrinks down to 5 points to fit its
    // narrow column.
    report::Label &e = boite(b, nom, x, y, l, h, texte, police(7));
    e.rotation = 90;
    e.alignment = Qt::AlignCenter;
    e.minSizePt = 5;
    e.setFramed();
    return e;
}

report::Label &champ(report::Band &b, const QString &nom, double x, double y, double l, double h,
                     const report::FontSpec &f, std::function<QString()> v)
{
    // The text is built by the function each time the label prints, so it shows the values prepare
    // read, not what was there when the band was built.
    report::Label &e = boite(b, nom, x, y, l, h, QString(), f);
    e.minSizePt = 6;
    e.alignment = Qt::AlignLeft | Qt::AlignVCenter;
    e.onPrint = [v = std::move(v)](QString &s) { s = v(); };
    return e;
}

} // namespace

TQRrapSuivi::TQRrapSuivi(TDatamodule1 &dm, TDataModuleDib *dib, int noPatient)
    : m_dm(dm), m_dib(dib), m_noPatient(noPatient)
{
    title = QStringLiteral("Feuille de suivi");
    page.units = report::Units::Millimetres;
    page.landscape = true;
    m_imageHP = PictoHorsPilulier();
    m_imageIrreguliere = PictoDistributionIrreguliere();
    titre();
    entetePage();
    enteteColonnes();
    ligneMedicament();
    totaux();
    piedPage();
    // prepare runs when printing starts, not in the constructor, so DateRapport and IDE set by the
    // caller after construction are used in the sheet.
    onStart = [this] { prepare(); };
}

TQRrapSuivi::~TQRrapSuivi() = default;

const LigneFeuilleSuivi &TQRrapSuivi::ligne() const
{
    // The report's record number counts from 1; it is clamped to the rows and turned into a vector
    // index.
    const size_t i = size_t(std::clamp(recordNumber(), 1, int(m_feuille.lignes.size())) - 1);
    return m_feuille.lignes[i];
}

QString TQRrapSuivi::siChambre(const QString &texte) const
{
    // The room, bed and service labels print only when the header asks for them; otherwise they
    // print a single space.
    return m_entete.imprimerChambreService ? texte : QStringLiteral(" ");
}

void TQRrapSuivi::prepare()
{
    // Applies the page setup of the report group before any data is read.
    MiseEnPage(*this, GroupeEtat::Rapports);
    db::Dataset patient(&m_dm.ADOConnection1);
    patient.setSql(QStringLiteral("select * from T_patient\nwhere nopatient = :nopatient"));
    patient.setParam(QStringLiteral("nopatient"), m_noPatient);
    patient.Open();
    db::Dataset misc(&m_dm.ADOConnection1);
    misc.setTable(QStringLiteral("T_MISC"));
    misc.Open();
    m_entete = formulaire::LitEntete(patient, misc, true);
    m_allergies = formulaire::texte(patient, QStringLiteral("Allergies"));
    m_commentaires = formulaire::texte(patient, QStringLiteral("Commentaires"));
    // A patient not found gets default weekday presence instead of one read from an empty row.
    const PresenceSemaine presence = !patient.IsEmpty() ? PresencePatient(patient) : PresenceSemaine();
    const ComptageCachets comptage{formulaire::option(misc, QStringLiteral("COMPTAGELITERAL")),
                                   formulaire::option(misc, QStringLiteral("COMPTAGE3QUARTS"))};
    patient.Close();
    misc.Close();

    // The picture of the header: the patient's photo or the dossier's logo; blank when unreadable.
    m_image = QImage();
    // A logoEntete of 1 takes the patient's photo and 2 takes the dossier's logo file; any other
    // value leaves the picture null.
    if (m_entete.logoEntete == 1)
        m_image = m_entete.photo;
    else if (m_entete.logoEntete == 2 && !m_entete.logoDossier.isEmpty())
        m_image = QImage(m_entete.logoDossier);

    const std::vector<LigneRapportLue> lignes = LitLignesRapport(m_dm, m_noPatient);
    // The drug-card lookup goes through m_dib. The detail count is the number of computed rows,
    // one detail band for each.
    m_feuille = CalculeFeuilleSuivi(lignes, presence, DateRapport, comptage,
                                    [this](const QString &code) { return LitFicheMedicament(m_dib, code, false); });
    setDetailCount(int(m_feuille.lignes.size()));
}

void TQRrapSuivi::titre()
{
    report::Band &t = titleBand();
    t.name = QStringLiteral("TitleBand1");
    t.height = 43;
    auto &resnom = champ(t, QStringLiteral("QRResNom"), 0, 0, 180, 8, police(14, true), [this] { return m_entete.resnom; });
    // The establishment name may shrink only to 9 points, so it stays the header's largest text.
    resnom.minSizePt = 9;
    boite(t, QStringLiteral("QRLibNom"), 0, 9, 14, 6, QStringLiteral("Nom :"), police(10));
    // A long name goes on two lines before it gets smaller.
    auto &nom = champ(t, QStringLiteral("QRNom"), 14, 8.5, 106, 7, police(12, true), [this] { return m_entete.nomPrenom(); });
    nom.wordWrap = true;
    // The room and the bed, then the service on a line of its own: a
    // service as care homes name theirs holds there at the header's size.
    champ(t, QStringLiteral("QRLibChambre"), 0, 16, 18, 5, police(9), [this] { return siChambre(QStringLiteral("Chambre :")); });
    champ(t, QStringLiteral("QRChambre"), 18, 16, 23, 5, police(9, true), [this] { return siChambre(m_entete.chambre); });
    champ(t, QStringLiteral("QRLibLit"), 42, 16, 8, 5, police(9), [this] { return siChambre(QStringLiteral("Lit :")); });
    champ(t, QStringLiteral("QRLit"), 50, 16, 23, 5, police(9, true), [this] { return siChambre(m_entete.lit); });
    champ(t, QStringLiteral("QRLibService"), 0, 21.5, 18, 5, police(9), [this] { return siChambre(QStringLiteral("Service :")); });
    champ(t, QStringLiteral("QRService"), 18, 21.5, 102, 5, police(9, true), [this] { return siChambre(m_entete.service); });
    boite(t, QStringLiteral("QRLibMedecin"), 0, 27, 18, 5, QStringLiteral("Médecin :"), police(9)).alignment =
        Qt::AlignLeft | Qt::AlignVCenter;
    champ(t, QStringLiteral("QRMedecin"), 18, 27, 102, 5, police(9, true), [this] { return m_entete.medecin; });
    champ(t, QStringLiteral("QRIDE"), 0, 32.5, 120, 5, police(9, true),
          [this] { return IDE.isEmpty() ? QStringLiteral(" ") : QStringLiteral("IDE : ") + IDE; });
    // The short comment at the foot of the header: the header grows for the
    // lines a long one takes (three at most) before it gets smaller.
    auto &court = champ(t, QStringLiteral("QRCommentaireCourt"), 0, 38, 120, 5, police(9, false, true),
                        [this] { return m_entete.commentaireCourt; });
    court.alignment = Qt::AlignLeft | Qt::AlignTop;
    // The title band grows with the lines the short comment needs, instead of shrinking it at
    // once.
    t.growingRow().grow(court);

    boite(t, QStringLiteral("QRLibAllergies"), 124, 9, 20, 5, QStringLiteral("Allergies"), police(9, true));
    auto &allergies = champ(t, QStringLiteral("QRAllergies"), 144, 9, 88, 12, police(8), [this] { return m_allergies; });
    allergies.wordWrap = true;
    allergies.minSizePt = 5;
    allergies.alignment = Qt::AlignLeft | Qt::AlignTop;
    boite(t, QStringLiteral("QRLibCommentaires"), 124, 22, 26, 5, QStringLiteral("Commentaires :"), police(9));
    auto &commentaires = champ(t, QStringLiteral("QRCommentaires"), 150, 22, 82, 20, police(8),
                               [this] { return m_commentaires; });
    commentaires.wordWrap = true;
    commentaires.minSizePt = 5;
    commentaires.alignment = Qt::AlignLeft | Qt::AlignTop;

    auto &rond = t.addShape(QStringLiteral("QRCouleur"), report::ShapeKind::Circle, 236, 2, 8, 8);
    auto &image = t.addPicture(QStringLiteral("QRImage"), 248, 0, 29, 38);
    image.stretch = true;
    image.keepProportions = true;
    image.center = true;
    // Runs each time the title prints and takes the colour and picture prepare stored, so the band
    // built in the constructor shows this patient's values.
    t.beforePrint = [this, &rond, &image](report::Band &, bool &) {
        rond.brush = report::storedColorOrWhite(m_entete.couleur);
        image.image = m_image;
    };
}

void TQRrapSuivi::entetePage()
{
    report::Band &h = pageHeader();
    h.name = QStringLiteral("PageHeaderBand1");
    // The first page carries the full title band, so this shorter header prints only from page 2
    // on.
    h.printOnFirstPage = false;
    h.height = 14;
    champ(h, QStringLiteral("QRResNomPage"), 0, 0, 180, 7, police(12, true), [this] { return m_entete.resnom; });
    boite(h, QStringLiteral("QRLibNomPage"), 0, 7, 14, 6, QStringLiteral("Nom :"), police(10));
    champ(h, QStringLiteral("QRNomPage"), 14, 6.5, 106, 7, police(11, true), [this] { return m_entete.nomPrenom(); })
        .wordWrap = true;
    champ(h, QStringLiteral("QRLibChambrePage"), 124, 8, 18, 5, police(9), [this] { return siChambre(QStringLiteral("Chambre :")); });
    champ(h, QStringLiteral("QRChambrePage"), 142, 8, 18, 5, police(9, true), [this] { return siChambre(m_entete.chambre); });
    champ(h, QStringLiteral("QRLibLitPage"), 161, 8, 8, 5, police(9), [this] { return siChambre(QStringLiteral("Lit :")); });
    champ(h, QStringLiteral("QRLitPage"), 169, 8, 14, 5, police(9, true), [this] { return siChambre(m_entete.lit); });
    champ(h, QStringLiteral("QRLibServicePage"), 184, 8, 16, 5, police(9), [this] { return siChambre(QStringLiteral("Service :")); });
    champ(h, QStringLiteral("QRServicePage"), 200, 8, 77, 5, police(9, true), [this] { return siChambre(m_entete.service); });
}

void TQRrapSuivi::enteteColonnes()
{
    report::Band &b = columnHeader();
    b.name = QStringLiteral("ColumnHeaderBand1");
    b.height = 24;
    boite(b, QStringLiteral("QRTitreMedicament"), 0, 18, kNom, 5, QStringLiteral("Médicament/posologie"), police(9, true));
    vertical(b, QStringLiteral("QRTitreHP"), kXHP, 5, kMarque, 18, QStringLiteral("Hors Pilulier"));
    vertical(b, QStringLiteral("QRTitreB"), kXB, 5, kMarque, 18, QStringLiteral("Au besoin"));
    vertical(b, QStringLiteral("QRTitreDistribution"), kXDistri, 5, kMarque, 18, QStringLiteral("Distribution"));
    for (int k = 0; k < 7; ++k) {
        auto &jour = boite(b, QStringLiteral("QRJour%1").arg(k + 1), xJour(k), 0, kJour, 5, QString(), police(8, true));
        jour.alignment = Qt::AlignCenter;
        jour.minSizePt = 6;
        jour.keepWhole = true;
        jour.setFramed();
        // Each day heading shows dateRapport + k with weekday, day and month, so it follows the
        // week that was read when printing started.
        jour.onPrint = [this, k](QString &s) { s = rtl::FormatDateTime(QStringLiteral("ddd d mmm"), m_feuille.dateRapport + k); };
        for (int p = 0; p < 4; ++p)
            vertical(b, QStringLiteral("QRPrise%1%2").arg(k + 1).arg(p + 1), xCellule(k, p), 5, kCellule, 18,
                     QLatin1String(kPrises[p]));
    }
}

void TQRrapSuivi::ligneMedicament()
{
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    d.height = 13;
    // The detail band is kept on one page with its two validation child bands.
    d.keepWithChildren = true;
    auto &nom = boite(d, QStringLiteral("QRNomMed"), 0, 0.5, kNom, 4.5, QString(), police(9, true));
    nom.wordWrap = true;
    nom.minSizePt = 6;
    nom.onPrint = [this](QString &s) { s = ligne().nomMed; };
    auto &galenique = boite(d, QStringLiteral("QRGalenique"), 0, 4.5, kNom, 2.8, QString(), police(7));
    galenique.minSizePt = 5;
    galenique.onPrint = [this](QString &s) { s = ligne().galenique; };
    auto &remarque = boite(d, QStringLiteral("QRRemarque"), 0, 7.3, kNom, 2.8, QString(), police(7, false, true));
    remarque.minSizePt = 5;
    remarque.onPrint = [this](QString &s) { s = ligne().remarque; };
    auto &commentaire = boite(d, QStringLiteral("QRCommentaireAuBesoin"), 0, 10, kNom, 3, QString(), police(7, false, true));
    commentaire.wordWrap = true;
    commentaire.minSizePt = 7;
    commentaire.onPrint = [this](QString &s) { s = ligne().commentaireAuBesoin; };

    auto &hp = marque(d, QStringLiteral("QRImageHP"), kXHP + 0.5, 1, kMarque - 1);
    auto &besoin = boite(d, QStringLiteral("QRAuBesoin"), kXB, 1, kMarque, 5, QString(), police(9, true));
    besoin.alignment = Qt::AlignCenter;
    besoin.onPrint = [this](QString &s) { s = ligne().auBesoin; };
    auto &irreguliere = marque(d, QStringLiteral("QRImageIrreguliere"), kXDistri + 0.5, 1, kMarque - 1);
    for (int k = 0; k < 7; ++k) {
        for (int p = 0; p < 4; ++p) {
            auto &c = boite(d, QStringLiteral("QRCellule%1%2").arg(k + 1).arg(p + 1), xCellule(k, p), 1, kCellule, 5,
                            QString(), police(9));
            c.alignment = Qt::AlignCenter;
            c.minSizePt = 5;
            c.keepWhole = true;
            c.setFramed(true, QColor(160, 160, 160));
            c.onPrint = [this, k, p](QString &t) { t = ligne().cellules[size_t(k)][size_t(p)]; };
        }
        auto &autres = boite(d, QStringLiteral("QRAutres%1").arg(k + 1), xJour(k), 6.3, kJour, 6.5, QString(), police(7));
        autres.alignment = Qt::AlignHCenter | Qt::AlignTop;
        autres.wordWrap = true;
        autres.minSizePt = 5;
        autres.keepWhole = true;
        autres.onPrint = [this, k](QString &t) { t = ligne().autres[size_t(k)]; };
    }
    auto &trait = d.addShape(QStringLiteral("QRTraitLigne"), report::ShapeKind::HorizontalLine, 0, 0, kLargeur, 0.3);
    trait.penColor = QColor(120, 120, 120);
    // Height is reset to 3 mm and 13 mm for each row, so one long comment does not stretch the
    // rows after it. The comment is measured at its smallest font size. Example: a comment that
    // breaks into two lines gets the height of two lines + 0.3 mm, and the band becomes 10 mm +
    // that height when this is more than 13 mm.
    d.beforePrint = [this, &hp, &irreguliere, &commentaire](report::Band &band, bool &) {
        const LigneFeuilleSuivi &r = ligne();
        hp.image = r.horsPilulier ? m_imageHP : QImage();
        irreguliere.image = r.irreguliere ? m_imageIrreguliere : QImage();
        // The as-needed comment prints whole: the row grows with it.
        commentaire.height = 3;
        band.height = 13;
        if (!r.commentaireAuBesoin.isEmpty()) {
            report::FontSpec f = commentaire.font;
            f.sizePt = commentaire.minSizePt;
            const int n = int(report::breakLines(r.commentaireAuBesoin, f, kNom - report::kWidthSafetyMm).size());
            commentaire.height = std::max(3.0, report::linesHeightMm(n, f) + 0.3);
            band.height = std::max(13.0, 10 + commentaire.height);
        }
    };
    // A long label takes a second line, a third, before it gets smaller: what
    // stands under it goes down, the row grows.
    report::GrowingRow &rangee = d.growingRow();
    // A name that wraps pushes the dosage form, the remark and the comment down and makes the row
    // taller.
    rangee.grow(nom);
    rangee.moveDown(galenique);
    rangee.moveDown(remarque);
    rangee.moveDown(commentaire);

    // The boxes the patient or the nurse ticks, under the dose cells, then under the other times.
    report::Band &validation = d.child();
    validation.name = QStringLiteral("ChildBandValidation");
    validation.height = 5;
    boite(validation, QStringLiteral("QRLibValidation"), 0, 0.5, kNom, 4, QStringLiteral("Validation"), police(7, false, true))
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    // One box for each of the four dose columns of each day; the next child band has one box per
    // day for the other times.
    for (int k = 0; k < 7; ++k)
        for (int p = 0; p < 4; ++p)
            validation.addShape(QStringLiteral("QRCaseValidation%1%2").arg(k + 1).arg(p + 1), report::ShapeKind::Rectangle,
                                xCellule(k, p) + 0.5, 0.5, kCellule - 1, 4);
    report::Band &autres = validation.child();
    autres.name = QStringLiteral("ChildBandValidationAutres");
    autres.height = 5;
    boite(autres, QStringLiteral("QRLibValidationAutres"), 0, 0.5, kNom, 4, QStringLiteral("Validation autres horaires"),
          police(7, false, true))
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    for (int k = 0; k < 7; ++k)
        autres.addShape(QStringLiteral("QRCaseAutres%1").arg(k + 1), report::ShapeKind::Rectangle, xJour(k) + 0.5, 0.5,
                        kJour - 1, 4);
}

void TQRrapSuivi::totaux()
{
    report::Band &s = summary();
    s.name = QStringLiteral("SummaryBand1");
    s.height = 16;
    s.addShape(QStringLiteral("QRTraitTotal"), report::ShapeKind::HorizontalLine, 0, 0.5, kLargeur, 0.5);
    // Builds 28 framed cells for one total row. The table is read as [time][day], and only times 1
    // to 4 have a cell. Values print with up to two decimals and no trailing zeros, so 1.50 shows
    // as 1.5 and 2.00 as 2.
    auto rangee = [&](const QString &nom, double y, bool horsPilulier) {
        for (int k = 0; k < 7; ++k)
            for (int p = 0; p < 4; ++p) {
                auto &t = boite(s, nom + QStringLiteral("%1%2").arg(k + 1).arg(p + 1), xCellule(k, p), y, kCellule, 5,
                                QString(), police(8));
                t.alignment = Qt::AlignCenter;
                t.minSizePt = 5;
                t.keepWhole = true;
                t.setFramed(true, QColor(160, 160, 160));
                t.onPrint = [this, k, p, horsPilulier](QString &texte) {
                    const auto &table = horsPilulier ? m_feuille.totauxHorsPilulier : m_feuille.totaux;
                    texte = rtl::FormatFloat(QStringLiteral("0.##"), table[size_t(p)][size_t(k)]);
                };
            }
    };
    boite(s, QStringLiteral("QRLibTotal"), kXHP, 2, kXJours - kXHP - 1, 5, QStringLiteral("Total"), police(9, true))
        .alignment = Qt::AlignRight | Qt::AlignVCenter;
    auto &note = boite(s, QStringLiteral("QRNonComptes"), 0, 2, kNom, 5,
                       QStringLiteral("Hors piluliers et \"Au besoin\" non comptés"), police(7, false, true));
    note.minSizePt = 5;
    // Top row: totals of the organizer lines. Bottom row at 9 mm: totals of the lines outside the
    // organizer. As-needed lines are in neither.
    rangee(QStringLiteral("QRTotal"), 2, false);
    auto &libHP = boite(s, QStringLiteral("QRLibTotalHP"), 0, 9, kXJours - 1, 5,
                        QStringLiteral("Total des hors piluliers (Au besoin non comptés)"), police(8, true));
    libHP.minSizePt = 6;
    libHP.alignment = Qt::AlignRight | Qt::AlignVCenter;
    rangee(QStringLiteral("QRTotalHP"), 9, true);
}

void TQRrapSuivi::piedPage()
{
    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 28;
    auto &consigne = boite(p, QStringLiteral("QRConsigne"), 0, 1, kLargeur, 5,
                           QStringLiteral("Validez avec une coche si le médicament a été pris, P pour partiellement, N pour "
                                          "Non et laissez la case libre si vous ne savez pas"),
                           police(9, true));
    consigne.minSizePt = 6;
    const QStringList evenements{QStringLiteral("Hospitalisation"),
                                 QStringLiteral("Recours médecin"),
                                 QStringLiteral("Intervention infirmière"),
                                 QStringLiteral("Effet indésirable relevé par IDE"),
                                 QStringLiteral("Effet indésirable relevé par patient"),
                                 QStringLiteral("Autre")};
    for (int i = 0; i < evenements.size(); ++i) {
        // Three event boxes per row, 92.5 mm apart, and two rows 7 mm apart. For example, i = 4
        // lands at x = 92.5, y = 15. Each has a tick box, its label and a blank area to write in.
        const double x = (i % 3) * 92.5, y = 8 + (i / 3) * 7;
        p.addShape(QStringLiteral("QRCaseEvenement%1").arg(i + 1), report::ShapeKind::Rectangle, x, y + 1, 4, 4);
        auto &l = boite(p, QStringLiteral("QRLibEvenement%1").arg(i + 1), x + 5.5, y, 52, 6, evenements[i], police(8));
        l.minSizePt = 6;
        l.alignment = Qt::AlignLeft | Qt::AlignVCenter;
        p.addShape(QStringLiteral("QRZoneEvenement%1").arg(i + 1), report::ShapeKind::Rectangle, x + 58, y, 32, 6);
    }
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 23, 60, 4);
    date.font = police(7);
    date.format = QStringLiteral("dd/MM/yyyy hh:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(kLargeur - 40, 23, 40, 4);
    numero.font = police(7);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignRight;
}

// ---------------------------------------------------------------- printing

const QStringList &ModesLivraison()
{
    // Entry 0 is empty, so a stored delivery code of 0 means no mode was chosen;
    // ImprimeFeuilleSuivi refuses a mode below 1.
    static const QStringList modes{QString(), QStringLiteral("Livré par la pharmacie"),
                                   QStringLiteral("Livré par l'infirmière"), QStringLiteral("Récupéré à la pharmacie")};
    return modes;
}

bool ImprimeFeuilleSuivi(TDatamodule1 &dm, TDataModuleDib *dib, db::Dataset &etude, int semaine, int livraison,
                         QWidget *parent)
{
    ui::Prompts &prompts = ui::prompts();
    // Printing needs a study row whose first test has a stored score; a test never confirmed has
    // no score.
    if (!etude.Active() || etude.IsEmpty() || !etude::ScoreStocke(etude, 1)) {
        prompts.error(MessageTestNonRenseigne);
        return false;
    }
    // semaine is the list row + 1, so 0 means no week is selected.
    if (semaine < 1) {
        prompts.warning(MessageSelectionSemaine);
        return false;
    }
    if (livraison < 1) {
        prompts.warning(MessageSelectionLivraison);
        return false;
    }
    if (!DemandeImpression())
        return false;
    const int noPatient = etude.FieldByName(QStringLiteral("NOPATIENT")).asInteger();
    // A study row whose patient no longer exists returns false without any message.
    if (dm.ADOConnection1.scalar(QStringLiteral("select count(*) from T_PATIENT where NOPATIENT = ?"), {noPatient}).toInt() == 0)
        return false;
    TQRrapSuivi etat(dm, dib, noPatient);
    // The sheet starts on the first day of the chosen week of the organizer period.
    etat.DateRapport = etude::DebutSemaine(etude.FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime(), semaine);
    etat.IDE = etude.FieldByName(QStringLiteral("NOMIDEL")).asString();
    OptionsImpression o;
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.parent = parent;
    o.sujet = etude.FieldByName(QStringLiteral("NOMPATIENT")).asString();
    o.formulaire = etat.title;
    const SortieImpression s = ImprimeEtat(etat, o);
    // Both printing and previewing count as success; any other result returns false.
    return s.resultat == ResultatImpression::Imprime || s.resultat == ResultatImpression::Apercu;
}

// ---------------------------------------------------------------- the window

TFimpressionSuivi::TFimpressionSuivi(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_dib(dib), m_etude(&dm.ADOConnection1)
{
    setObjectName(QStringLiteral("TFimpressionSuivi"));
    setWindowTitle(QStringLiteral("Impression du suivi de l'étude"));
    auto *v = new QVBoxLayout(this);
    QWidget *barre = etude::BarreHaut(this, QStringLiteral("Impression des feuilles de suivi"), &BtnFermer);
    LabelTitre = barre->findChild<QLabel *>(QStringLiteral("LTitre"));
    v->addWidget(barre);

    auto *milieu = new QHBoxLayout;
    // Study patients are listed by name, in the order db::ParNom gives.
    m_etude.setSql(QStringLiteral("select * from T_ETUDEPATIENT order by ") + db::ParNom(QStringLiteral("NOMPATIENT")));
    m_modele = new db::DatasetModel(&m_etude, this);
    m_modele->setColumns({{QStringLiteral("NOMPATIENT"), QStringLiteral("Patient"), db::DatasetModel::Kind::Text}});
    GrillePatients = new QTableView(this);
    GrillePatients->setObjectName(QStringLiteral("GrillePatients"));
    GrillePatients->setModel(m_modele);
    etude::StyleGrille(GrillePatients);
    milieu->addWidget(GrillePatients, 2);
    auto *droite = new QVBoxLayout;
    droite->addWidget(new QLabel(QStringLiteral("Semaine"), this));
    ListeSemaines = new QListWidget(this);
    ListeSemaines->setObjectName(QStringLiteral("ListeSemaines"));
    droite->addWidget(ListeSemaines, 1);
    droite->addWidget(new QLabel(QStringLiteral("Type de livraison prévue pour la semaine  :"), this));
    ComboLivraison = new QComboBox(this);
    ComboLivraison->setObjectName(QStringLiteral("ComboLivraison"));
    ComboLivraison->addItems(ModesLivraison());
    droite->addWidget(ComboLivraison);
    BtnImprimer = new QPushButton(QStringLiteral("&Imprimer feuille de suivi"), this);
    BtnImprimer->setObjectName(QStringLiteral("BtnImprimer"));
    droite->addWidget(BtnImprimer);
    milieu->addLayout(droite, 1);
    v->addLayout(milieu, 1);

    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnImprimer, &QPushButton::clicked, this, &TFimpressionSuivi::ImprimerClick);
    connect(ListeSemaines, &QListWidget::currentRowChanged, this, [this](int) { AfficheLivraison(); });
    connect(ComboLivraison, &QComboBox::activated, this, &TFimpressionSuivi::ChoixLivraison);
    connect(GrillePatients->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (!i.isValid())
                    return;
                // The dataset follows the selected patient, and that patient's weeks replace the
                // list.
                m_modele->moveTo(i.row());
                ChargeSemaines();
            });

    ui::execute([this] { m_etude.Open(); });
    // Selecting the first row fires the selection handler. The call after it still fills, or
    // empties, the list and the mode when there is no study row.
    if (m_etude.Active() && !m_etude.IsEmpty())
        GrillePatients->selectRow(0);
    ChargeSemaines();
    GrillePatients->setFocus();
    resize(620, 420);
}

void TFimpressionSuivi::ChargeSemaines()
{
    // Signals are blocked while the list is cleared and refilled, so AfficheLivraison runs once at
    // the end and not on every row change.
    const QSignalBlocker bloque(ListeSemaines);
    ListeSemaines->clear();
    if (!m_etude.Active() || m_etude.IsEmpty()) {
        ComboLivraison->setCurrentIndex(-1);
        return;
    }
    const TDateTime debut = m_etude.FieldByName(QStringLiteral("P2DATEDEBUT")).asDateTime();
    const qint64 duree = m_etude.FieldByName(QStringLiteral("P2DUREE")).asLargeInt();
    ListeSemaines->addItems(etude::SemainesEtude(debut, duree));
    // Opens on the week after the current one, the last at most; it opens on the first week when
    // today is outside the period.
    ListeSemaines->setCurrentRow(etude::SemaineDeFeuille(debut, duree, rtl::Date()));
    AfficheLivraison();
}

void TFimpressionSuivi::AfficheLivraison()
{
    const int k = ListeSemaines->currentRow() + 1;
    if (k < 1 || !m_etude.Active() || m_etude.IsEmpty())
        return;
    const int code = m_etude.FieldByName(etude::ColonneSemaine(k, QStringLiteral("LIVR"))).asInteger();
    // A stored code outside the combo's items leaves it blank.
    ComboLivraison->setCurrentIndex(code >= 0 && code < ComboLivraison->count() ? code : -1);
}

void TFimpressionSuivi::ChoixLivraison(int index)
{
    const int k = ListeSemaines->currentRow() + 1;
    if (k < 1 || !m_etude.Active() || m_etude.IsEmpty())
        return;
    ui::execute([&] {
        m_etude.Edit();
        // The chosen index is written into the selected week's LIVR column of the current study
        // row. activated fires only on a user choice, so setting the index in AfficheLivraison
        // writes nothing.
        m_etude.FieldByName(etude::ColonneSemaine(k, QStringLiteral("LIVR"))).setValue(index);
        try {
            m_etude.Post();
        } catch (...) {
            m_etude.Cancel();
            throw;
        }
    });
}

void TFimpressionSuivi::ImprimerClick()
{
    // Passes 0 for the week when none is selected, and the combo's index of −1 or 0 when no real
    // mode is chosen, which ImprimeFeuilleSuivi turns away with a warning.
    ImprimeFeuilleSuivi(m_dm, m_dib, m_etude, ListeSemaines->currentRow() + 1, ComboLivraison->currentIndex(), this);
}

void OuvreImpressionSuivi(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
{
    TFimpressionSuivi w(dm, dib, parent);
    ui::ouvre(w);
}
