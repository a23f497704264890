/*
 * Computes and prints, for one week, each active patient's lines given outside the organizer and
 * his as-needed lines. CalculeListeHP reads the prescription numbers in print order. It loads each
 * patient and his report lines once per group, and turns every line into printable strings and
 * per-patient piece totals through calculeLigne. TQRListeHP builds its bands once, in its
 * constructor. Its prepare step, run at the start of each run, recomputes the list and fills
 * m_rows with pairs of indexes (P, L), which every band callback reads through patient() and
 * ligne(). A report group keyed on P gives each patient a header and a totals footer.
 * ImpressionListeHP refreshes the copied names and rooms and then prints; TFPrintHP is the dialog
 * that sets it up.
 */
#include "reports/listehp.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "data/routines.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/report/textfit.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"
#include "print/common/printdialog.h"
#include "reports/joursdistribution.h"
#include "reports/lignejours.h"
#include "platform/db/ordrenoms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <unordered_map>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

// ------------------------------------------------------------ the list

void RafraichitPatientsPrescriptions(db::Connection &connexion)
{
    // The copy runs as a single statement and is committed at the end.
    db::Transaction t(connexion);
    // Without the `where exists` clause, a line whose patient is gone would get null from both
    // subqueries. The coalesce turns a null room or name into an empty string before it is cut to
    // 50 characters.
    connexion.exec(QStringLiteral(
        "update T_PRESCRIPTION set "
        "NOCHAMBRE = (select substr(coalesce(p.NUMEROCHAMBRE, ''), 1, 50) from T_PATIENT p "
        "             where p.NOPATIENT = T_PRESCRIPTION.NOPATIENT), "
        "NOMPATIENT = (select substr(coalesce(p.NOM, ''), 1, 50) from T_PATIENT p "
        "              where p.NOPATIENT = T_PRESCRIPTION.NOPATIENT) "
        "where exists (select 1 from T_PATIENT p where p.NOPATIENT = T_PRESCRIPTION.NOPATIENT)"));
    t.commit();
}

namespace {

// Gives "NOM PRENOM"; the room and the service are added only when they are not empty.
QString enteteListeHP(db::Dataset &p)
{
    QString t = formulaire::texte(p, QStringLiteral("NOM")) + QLatin1Char(' ') + formulaire::texte(p, QStringLiteral("PRENOM"));
    const QString chambre = formulaire::texte(p, QStringLiteral("NUMEROCHAMBRE"));
    if (!chambre.isEmpty())
        t += QStringLiteral("   (Chambre:") + chambre + QLatin1Char(')');
    const QString service = formulaire::texte(p, QStringLiteral("SERVICE"));
    if (!service.isEmpty())
        t += QStringLiteral("   - Service:") + service;
    return t;
}

/// The line as the list prints it; nothing when it is not printed in the week.
bool calculeLigne(const LigneRapportLue &lue, PresenceSemaine presence, TDateTime d0, ComptageCachets comptage,
                  LigneListeHP &r, std::array<std::array<float, 7>, 4> &totaux)
{
    const LigneSemainier &l = lue.ligne;
    // A line that starts after the seventh day (d0 + 6), or whose horsPilulier() is false, is not
    // printed.
    if (l.DateDebut > d0 + 6 || !l.horsPilulier())
        return false;
    // A DateFin of 0 means the line has no end date.
    if (l.DateFin != 0 && l.DateFin < d0)
        return false;
    // Archived before the week, or with an archive mark that is not a date.
    if (l.ArchiveIllisible || (l.DateArchive != 0 && l.DateArchive < d0))
        return false;

    // Every cell and day box starts as "-". A cell is overwritten only on a distribution day and
    // within the line's period for that dose time.
    for (auto &jour : r.cellules)
        jour.fill(QStringLiteral("-"));
    r.autres.fill(QStringLiteral("-"));
    for (int k = 0; k < 7; ++k) {
        const TDateTime d = d0 + k;
        if (!EstJourDeDistribution(l, d, presence))
            continue;
        for (int s = 0; s < 4; ++s) {
            // Dose times are numbered from 1 here, while s counts from 0.
            if (!EstDansPeriode(l, s + 1, d, VariantePeriode::DernierJourSansIndexDebut))
                continue;
            // Qte[0..3] are the four main dose times; Qte[4..7] are extra doses whose times are in
            // HeureDiv[0..3].
            const float q = float(l.Qte[size_t(s)]);
            r.cellules[size_t(k)][size_t(s)] = TexteFraction(q);
            // Every line outside the organizer is counted, manual ones too; as-needed ones never.
            if (!l.Aubesoin)
                totaux[size_t(s)][size_t(k)] += CompteCachet(q, comptage.litteral, comptage.troisQuarts);
        }
        // On each distribution day, even when no main dose time is within the period, the box
        // lists every nonzero extra dose as " [quantity à time]". With none it becomes "", while
        // non-distribution days keep "-".
        QString autres;
        for (size_t i = 4; i < 8; ++i)
            if (l.Qte[i] != 0)
                autres += QStringLiteral(" [") + TexteFraction(float(l.Qte[i])) + QStringLiteral(" à ")
                    + HeureMinute(l.HeureDiv[i - 4]) + QLatin1Char(']');
        r.autres[size_t(k)] = autres;
    }
    r.noPrescrip = l.NoPrescrip;
    r.nomMed = l.NomMed;
    r.remarque = l.Remarque;
    r.commentaireAuBesoin = lue.commentaireAuBesoin;
    r.lot = lue.numeroLot;
    // The expiry date follows the batch number, with two spaces between them only when there is a
    // batch number.
    if (lue.datePeremption != 0)
        r.lot += (r.lot.isEmpty() ? QString() : QStringLiteral("  ")) + rtl::DateToStr(lue.datePeremption);
    // A blank is " " rather than "", as in the struct's defaults; the detail band trims it before
    // it tests for emptiness.
    r.apiler = l.Apiler ? QStringLiteral("A piler") : QStringLiteral(" ");
    r.horsPilulier = l.HorsPilulier;
    r.auBesoin = l.Aubesoin ? QStringLiteral("B") : QStringLiteral(" ");
    return true;
}

} // namespace

ListeHP CalculeListeHP(TDatamodule1 &dm, TDataModuleDib *dib, TDateTime debut, TriListeHP tri)
{
    ListeHP liste;
    // The time of day is dropped, so d0 + k lands on whole days.
    liste.debut = rtl::dateOf(debut);
    const TDateTime d0 = liste.debut;
    // The counting options are read once for the whole list.
    const ComptageCachets comptage{formulaire::option(dm.ADOmisc, QStringLiteral("COMPTAGELITERAL")),
                                   formulaire::option(dm.ADOmisc, QStringLiteral("COMPTAGE3QUARTS"))};

    // The lines of the list, each patient's together: two patients of one
    // surname never interleave, so each keeps his own header and totals.
    db::Dataset q(&dm.ADOConnection1);
    // The SQL filter is wider than the week, taking lines that end the day before d0. calculeLigne
    // makes the exact cut on DateFin < d0. NOPATIENT follows the name in both orders so that two
    // patients with the same name stay apart.
    q.setSql(QStringLiteral("select NOPRESCRIP, NOPATIENT from T_PRESCRIPTION\n"
                            "where (HORSPILULIER <> 0 or AUBESOIN <> 0)\n"
                            "and (DATEFIN >= :d1 or DATEFIN is null or DATEFIN = 0)\n")
             + (tri == TriListeHP::Chambre ? QStringLiteral("order by NOCHAMBRE, ") + db::ParNom(QStringLiteral("NOMPATIENT")) + QStringLiteral(", NOPATIENT, DATEDEBUT, NOPRESCRIP")
                                           : QStringLiteral("order by ") + db::ParNom(QStringLiteral("NOMPATIENT")) + QStringLiteral(", NOPATIENT, DATEDEBUT, NOPRESCRIP")));
    // The bound d1 is the day before the week's first day.
    q.setParam(QStringLiteral("d1"), d0 - 1);
    q.Open();
    // All the pairs are collected and q is closed before any patient query runs.
    std::vector<std::pair<int, int>> ordre;   // patient, line
    for (q.First(); !q.Eof(); q.Next())
        ordre.emplace_back(q.FieldByName(QStringLiteral("NOPATIENT")).asInteger(),
                           q.FieldByName(QStringLiteral("NOPRESCRIP")).asInteger());
    q.Close();

    db::Dataset patient(&dm.ADOConnection1);
    patient.setSql(QStringLiteral("select * from T_PATIENT where NOPATIENT = :nopatient"));
    std::unordered_map<int, LigneRapportLue> lues;
    PresenceSemaine presence;
    bool patientImprime = false;
    for (size_t i = 0; i < ordre.size(); ++i) {
        const auto [noPatient, noPrescrip] = ordre[i];
        // A group starts whenever NOPATIENT changes from the previous pair. This needs all of a
        // patient's lines to be next to each other, which holds when they carry the same copied
        // room and name.
        if (i == 0 || ordre[i - 1].first != noPatient) {
            // A new group: a missing or inactive patient has no header and none of his lines print.
            patient.Close();
            patient.setParam(QStringLiteral("nopatient"), noPatient);
            patient.Open();
            // An empty result means the patient no longer exists; an inactive one is skipped in
            // the same way.
            patientImprime = !patient.IsEmpty() && formulaire::option(patient, QStringLiteral("ACTIF"));
            // The previous patient's lines are dropped even when the new patient is skipped.
            lues.clear();
            if (!patientImprime)
                continue;
            presence = PresencePatient(patient);
            // The lines are kept by prescription number. Only those the query selected are used,
            // in the query's order.
            for (LigneRapportLue &l : LitLignesRapport(dm, noPatient))
                lues.emplace(l.ligne.NoPrescrip, std::move(l));
            PatientListeHP p;
            p.noPatient = noPatient;
            p.entete = enteteListeHP(patient);
            // The header entry is added before any line is known to print; entries left empty are
            // removed at the end.
            liste.patients.push_back(std::move(p));
        }
        if (!patientImprime)
            continue;
        const auto it = lues.find(noPrescrip);
        // A prescription the query selected but LitLignesRapport did not return is skipped.
        if (it == lues.end())
            continue;
        PatientListeHP &p = liste.patients.back();
        LigneListeHP r;
        // calculeLigne returns before it adds anything to the totals, so only printed lines count.
        if (!calculeLigne(it->second, presence, d0, comptage, r, p.totaux))
            continue;
        if (dib) {
            // The galenic form, from exactly one row of the drug base.
            const FicheMedicament f = LitFicheMedicament(dib, it->second.ligne.CodeCIP, false);
            // When the card is not found, galenique keeps its default " ".
            if (f.trouvee)
                r.galenique = f.galenique;
        }
        p.lignes.push_back(std::move(r));
    }
    // A patient with nothing printed in the week gets no empty header.
    std::erase_if(liste.patients, [](const PatientListeHP &p) { return p.lignes.empty(); });
    // Every patient left in the list has at least one line.
    return liste;
}

// ------------------------------------------------------------ the form

namespace {

using rapports::kMm;
// The labels of the four dose times, indexed like the cells' s.
const char *const kPrises[4] = {"Matin", "Midi", "Soir", "Coucher"};

// A column title turned 90 degrees, framed and centred, that may shrink down to 5 pt.
report::Label &vertical(report::Band &b, const QString &nom, double gauche, double haut, double largeur,
                        double hauteur, const QString &texte)
{
    report::Label &l = boite(b, nom, gauche, haut, largeur, hauteur, texte, police(7));
    l.rotation = 90;
    l.alignment = Qt::AlignCenter;
    l.minSizePt = 5;
    l.setFramed();
    return l;
}

} // namespace

// Adds the name column and the three 22-wide marker columns (outside organizer, as needed,
// distribution) to the day columns.
struct TQRListeHP::Colonnes : rapports::ColonnesJours {
    double largeur = 0;
    double xNom = 0, lNom = 250;
    double lMarque = 22;
    double xHP = 0, xB = 0, xDistri = 0;
};

TQRListeHP::TQRListeHP(TDatamodule1 &dm, TDataModuleDib *dib) : m_dm(dm), m_dib(dib)
{
    title = QStringLiteral("Hors pilulier et Au besoin");
    page.units = report::Units::Pixels;
    page.landscape = true;
    page.topMm = page.bottomMm = 10;
    page.leftMm = page.rightMm = 6;
    designedBin = QStringLiteral("Auto");
    m_imageHP = PictoHorsPilulier();

    Colonnes c;
    // The printable width in design units. If widthMm() gives 297, that is 285 / kMm ≈ 1077.2.
    // Then xHP = 252, xB = 274, xDistri = 296 and xJours = 320, and lJour = floor(756.2 / 7) =
    // 108, so each cell is 27 wide.
    c.largeur = (page.widthMm() - page.leftMm - page.rightMm) / kMm;
    c.xHP = c.xNom + c.lNom + 2;
    c.xB = c.xHP + c.lMarque;
    c.xDistri = c.xB + c.lMarque;
    c.xJours = c.xDistri + c.lMarque + 2;
    // The floor gives each day a whole number of units; what is left over stays on the right.
    c.lJour = std::floor((c.largeur - c.xJours - 1) / 7);

    entetePage(c);
    enteteColonnes(c);
    entetePatient(c);
    ligneMedicament(c);
    totaux(c);
    piedPage(c);
    // The report iterates over m_rows. prepare refills it at the start of every run, so the bands
    // built here read fresh data each time.
    setRows(&m_rows);
    onStart = [this] { prepare(); };
}

// An index out of range, for example in an empty list, gives a static empty patient instead of an
// out-of-bounds access.
const PatientListeHP &TQRListeHP::patient() const
{
    static const PatientListeHP vide;
    const int p = m_rows.value(QStringLiteral("P")).toInt();
    return p >= 0 && p < int(m_liste.patients.size()) ? m_liste.patients[size_t(p)] : vide;
}

// Uses the current row's L inside the patient patient() returns, with the same empty fallback.
const LigneListeHP &TQRListeHP::ligne() const
{
    static const LigneListeHP vide;
    const PatientListeHP &p = patient();
    const int l = m_rows.value(QStringLiteral("L")).toInt();
    return l >= 0 && l < int(p.lignes.size()) ? p.lignes[size_t(l)] : vide;
}

void TQRListeHP::prepare()
{
    // Applies the page setup saved for the double-sided reports group.
    MiseEnPage(*this, GroupeEtat::RapportsRectoVerso);
    m_resnom = formulaire::texte(m_dm.ADOmisc, QStringLiteral("RESNOM"));
    m_liste = CalculeListeHP(m_dm, m_dib, DateDebut, Tri);
    // One row per printed line, patient by patient. Consecutive rows with the same P make up one
    // group.
    m_rows.clear();
    for (size_t p = 0; p < m_liste.patients.size(); ++p)
        for (size_t l = 0; l < m_liste.patients[p].lignes.size(); ++l)
            m_rows.append({{QStringLiteral("P"), int(p)}, {QStringLiteral("L"), int(l)}});
    // The footer index starts at the first patient again on each run.
    m_patientPied = 0;
}

void TQRListeHP::entetePage(const Colonnes &c)
{
    report::Band &h = pageHeader();
    h.name = QStringLiteral("PageHeaderBand1");
    // Holds the residence name on the left, the week line beside it, the title on the right and
    // the page frame.
    h.height = 34;
    auto &resnom = boite(h, QStringLiteral("QRResNom"), 0, 0, 420, 24, QString(), police(14, true));
    resnom.minSizePt = 9;
    resnom.onPrint = [this](QString &s) { s = m_resnom; };
    auto &semaine = boite(h, QStringLiteral("QRSemaine"), 430, 2, 300, 22, QString(), police(12, true));
    semaine.onPrint = [this](QString &s) {
        s = QStringLiteral("Semaine débutant le ") + rtl::DateToStr(m_liste.debut);
    };
    // The frame round the page, a little outside its margins.
    const double hauteurPage = (page.heightMm() - page.topMm - page.bottomMm) / kMm;
    // The frame starts 6 units above and left of the origin and is 12 larger each way, so it
    // stands 6 units outside the printable area on every side.
    h.addShape(QStringLiteral("QRCadrePage"), report::ShapeKind::Rectangle, -6, -6, c.largeur + 12, hauteurPage + 12);
    // The title is right-aligned against the right edge, 300 units wide.
    boite(h, QStringLiteral("QRTitre"), c.largeur - 300, 2, 300, 22, QStringLiteral("Hors pilulier et Au besoin"),
          police(12, true))
        .alignment = Qt::AlignRight;
}

void TQRListeHP::enteteColonnes(const Colonnes &c)
{
    report::Band &b = columnHeader();
    b.name = QStringLiteral("ColumnHeaderBand1");
    // The day names take 0 to 18, the turned dose-time titles take 18 to 90, and the name column's
    // title sits at 72 so it lines up with their bottom.
    b.height = 92;
    boite(b, QStringLiteral("QRTitreMedicament"), c.xNom, 72, c.lNom, 18, QStringLiteral("Médicament/posologie"),
          police(9, true));
    vertical(b, QStringLiteral("QRTitreHP"), c.xHP, 18, c.lMarque, 72, QStringLiteral("Hors Pilulier"));
    vertical(b, QStringLiteral("QRTitreB"), c.xB, 18, c.lMarque, 72, QStringLiteral("Au besoin"));
    vertical(b, QStringLiteral("QRTitreDistribution"), c.xDistri, 18, c.lMarque, 72, QStringLiteral("Distribution"));
    for (int k = 0; k < 7; ++k) {
        auto &jour = boite(b, QStringLiteral("QRJour%1").arg(k + 1), c.xJour(k), 0, c.lJour, 18, QString(),
                           police(8, true));
        jour.alignment = Qt::AlignCenter;
        jour.minSizePt = 6;
        jour.keepWhole = true;
        jour.setFramed();
        // Day k of the week, taken from the computed list's start date rather than from DateDebut.
        jour.onPrint = [this, k](QString &s) { s = rtl::FormatDateTime(QStringLiteral("ddd d mmm"), m_liste.debut + k); };
        for (int s = 0; s < 4; ++s)
            vertical(b, QStringLiteral("QRPrise%1%2").arg(k + 1).arg(s + 1), c.xCellule(k, s), 18, c.lCellule(), 72,
                     QLatin1String(kPrises[s]));
    }
}

void TQRListeHP::entetePatient(const Colonnes &c)
{
    // A new value of P closes the group (its footer prints) and opens the next one (its header
    // prints).
    m_groupe = &addGroup([this] { return m_rows.value(QStringLiteral("P")); });
    report::Band &h = *m_groupe->header;
    h.name = QStringLiteral("QRGroupPatient");
    h.height = 24;
    // Never alone at the foot of a page: the header goes with its first line;
    // and a patient whose lines go on over a page break is named again at
    // the top of the next page.
    h.keepWithNext = true;
    m_groupe->repeatHeader = true;
    auto &fond = h.addShape(QStringLiteral("QRFondPatient"), report::ShapeKind::Rectangle, 0, 2, c.largeur, 20);
    fond.brush = QColor(230, 230, 230);
    fond.penStyle = Qt::NoPen;
    auto &nom = boite(h, QStringLiteral("QRPatient"), 4, 3, c.largeur - 8, 18, QString(), police(10, true));
    nom.minSizePt = 7;
    nom.onPrint = [this](QString &s) { s = patient().entete; };
    // Records which patient the header opens, because the footer prints only once the next
    // patient's row is current.
    h.beforePrint = [this](report::Band &, bool &) { m_patientPied = m_rows.value(QStringLiteral("P")).toInt(); };
}

void TQRListeHP::ligneMedicament(const Colonnes &c)
{
    report::Band &d = detail();
    d.name = QStringLiteral("DetailBand1");
    // A full row is 64 high; a row with nothing under the name and no extra times shrinks to 30,
    // which still holds the cells (3 to 23).
    constexpr double hauteurBase = 64, hauteurCompacte = 30;
    d.height = hauteurBase;

    auto &nom = boite(d, QStringLiteral("QRNomMed"), c.xNom, 1, c.lNom, 14, QString(), police(9, true));
    nom.wordWrap = true;
    nom.minSizePt = 7;
    nom.onPrint = [this](QString &s) { s = ligne().nomMed; };
    // Under the name: the remark, the batch, "A piler" and the galenic form, the as-needed comment.
    std::vector<std::pair<report::Element *, double>> colonne;
    // Each label under the name is 12 high, placed at offset x in the name column. Its designed
    // top is recorded so Ajuste can move it down.
    auto sous = [&](const QString &n, double y, double x, double l, const report::FontSpec &f,
                    std::function<QString(const LigneListeHP &)> valeur) -> report::Label & {
        auto &e = boite(d, n, c.xNom + x, y, l, 12, QString(), f);
        e.minSizePt = 5;
        e.onPrint = [this, v = std::move(valeur)](QString &s) { s = v(ligne()); };
        colonne.emplace_back(&e, y);
        return e;
    };
    sous(QStringLiteral("QRRemarque"), 15, 0, c.lNom, police(7, false, true), [](const LigneListeHP &l) { return l.remarque; });
    sous(QStringLiteral("QRLot"), 27, 0, c.lNom, police(7, false, true), [](const LigneListeHP &l) { return l.lot; });
    // "A piler" and the galenic form share the line at 39: the first is 60 wide, the second starts
    // 62 in.
    sous(QStringLiteral("QRApiler"), 39, 0, 60, police(7, true), [](const LigneListeHP &l) { return l.apiler; });
    sous(QStringLiteral("QRGalenique"), 39, 62, c.lNom - 62, police(7), [](const LigneListeHP &l) { return l.galenique; });
    constexpr double yCommentaire = 51;
    // 64 - 1 - 51 gives a comment box 12 high, ending one unit above the row's bottom.
    const double hauteurCommentaire = hauteurBase - 1 - yCommentaire;
    auto &commentaire = boite(d, QStringLiteral("QRCommentaireAuBesoin"), c.xNom, yCommentaire, c.lNom,
                              hauteurCommentaire, QString(), police(7, false, true));
    commentaire.wordWrap = true;
    commentaire.minSizePt = 7;
    commentaire.onPrint = [this](QString &s) { s = ligne().commentaireAuBesoin; };
    // The comment is listed among the elements under the name, so a long name moves it down too;
    // Ajuste may also make it taller.
    colonne.emplace_back(&commentaire, yCommentaire);

    // A square picture of 18 units, 2 units inside the outside-organizer column.
    auto &hp = d.addPicture(QStringLiteral("QRImageHP"), c.xHP + 2, 4, c.lMarque - 4, c.lMarque - 4);
    hp.stretch = true;
    hp.keepProportions = true;
    hp.center = true;
    auto &besoin = boite(d, QStringLiteral("QRAuBesoin"), c.xB, 4, c.lMarque, 18, QString(), police(9, true));
    besoin.alignment = Qt::AlignHCenter;
    besoin.onPrint = [this](QString &s) { s = ligne().auBesoin; };

    // The day boxes are 64 - 27 = 37 high, from 25 to 62.
    rapports::CellulesDesJours(
        d, c, hauteurBase - 27, [this]() -> const rapports::Cellules & { return ligne().cellules; },
        [this]() -> const rapports::Autres & { return ligne().autres; });
    // The line is moved to the row's bottom in beforePrint, once the height is known.
    auto &trait = d.addShape(QStringLiteral("QRTraitLigne"), report::ShapeKind::HorizontalLine, 0, 0, c.largeur, 1);
    trait.penColor = QColor(120, 120, 120);

    // Built once and copied into the lambda. Its label pointers point at elements the detail band
    // owns.
    const rapports::ColonneNom colonneNom{&nom, std::move(colonne), &commentaire, hauteurCommentaire, c.lNom};
    d.beforePrint = [=, this, &hp, &trait](report::Band &band, bool &) {
        const LigneListeHP &r = ligne();
        // A long name or as-needed comment prints whole: what is under it moves down, the row grows.
        const double pousse = colonneNom.Ajuste(r.nomMed, r.commentaireAuBesoin);
        // A row with nothing under its name and no extra dose time takes the height of its cells.
        bool vide = r.remarque.isEmpty() && r.lot.isEmpty() && r.commentaireAuBesoin.isEmpty()
            && r.apiler.trimmed().isEmpty() && r.galenique.trimmed().isEmpty();
        for (const QString &a : r.autres)
            vide = vide && (a.isEmpty() || a == QStringLiteral("-"));
        // For example, a compact row whose name pushes 16 ends up 46 high.
        band.height = (vide ? hauteurCompacte : hauteurBase) + pousse;
        trait.top = band.height - 1;
        // A null image leaves the marker blank on as-needed lines.
        hp.image = r.horsPilulier ? m_imageHP : QImage();
    };
}

void TQRListeHP::totaux(const Colonnes &c)
{
    report::Band &f = *m_groupe->footer;
    f.name = QStringLiteral("QRTotauxPatient");
    f.height = 28;
    // The "Total" label is right-aligned just to the left of the Distribution column.
    boite(f, QStringLiteral("QRLibTotal"), c.xDistri - 80, 5, 76, 18, QStringLiteral("Total"), police(9, true)).alignment =
        Qt::AlignRight;
    for (int k = 0; k < 7; ++k)
        for (int p = 0; p < 4; ++p) {
            auto &t = boite(f, QStringLiteral("QRTotal%1%2").arg(k + 1).arg(p + 1), c.xCellule(k, p), 5, c.lCellule(),
                            18, QString(), police(8, true));
            t.alignment = Qt::AlignCenter;
            t.minSizePt = 5;
            t.keepWhole = true;
            t.setFramed(true, QColor(160, 160, 160));
            // The footer prints once the next patient's row is current: it shows the patient it closes.
            t.onPrint = [this, k, p](QString &texte) {
                // Read from the index the group header saved, not from the current row, which
                // already belongs to the next patient.
                const int i = m_patientPied;
                const float v = i >= 0 && i < int(m_liste.patients.size())
                    ? m_liste.patients[size_t(i)].totaux[size_t(p)][size_t(k)] : 0.0f;
                // Shows at most two decimals, for example 2.5 or 3.
                texte = rtl::FormatFloat(QStringLiteral("0.##"), v);
            };
        }
}

void TQRListeHP::piedPage(const Colonnes &c)
{
    report::Band &p = pageFooter();
    p.name = QStringLiteral("PageFooterBand1");
    p.height = 24;
    // The page footer is not printed on the last page.
    p.printOnLastPage = false;
    auto &date = p.add<report::PrintDateText>(QStringLiteral("QRDateImpression"));
    date.setGeometry(0, 5, 160, 14);
    date.font = police(8);
    date.format = QStringLiteral("dd/MM/yyyy hh:mm");
    auto &numero = p.add<report::PageNumberText>(QStringLiteral("QRPage"));
    numero.setGeometry(c.largeur / 2 - 50, 5, 100, 14);
    numero.font = police(8);
    numero.prefix = QStringLiteral("Page ");
    numero.alignment = Qt::AlignHCenter;
}

// ------------------------------------------------------------ the window

bool ImpressionListeHP::Imprime()
{
    // Shows the print dialog on the default printer; a cancel stops here.
    if (!DemandeImpression(Imprimantepardefaut))
        return false;
    // The list sorts on the names and rooms copied into the lines: brought up to date first.
    RafraichitPatientsPrescriptions(m_dm.ADOConnection1);
    TQRListeHP etat(m_dm, m_dib);
    etat.DateDebut = JvDate;
    etat.Tri = Tri;
    OptionsImpression o;
    o.dialogue = false;
    // Preview only when the print dialog exists and asked for one.
    o.apercu = FprintDialog && FprintDialog->apercu();
    o.formulaire = etat.title;
    ImprimeEtat(etat, o);
    return true;
}

TFPrintHP::TFPrintHP(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent) : QDialog(parent), travail(dm, dib)
{
    setObjectName(QStringLiteral("TFPrintHP"));
    setWindowTitle(QStringLiteral("Hors pilulier"));
    auto *v = new QVBoxLayout(this);
    auto *groupe = new QGroupBox(QStringLiteral("Période d'impression"));
    auto *g = new QVBoxLayout(groupe);
    g->addWidget(new QLabel(QStringLiteral("Médicaments cochés \"Hors Piluliers\" ou \"Au besoin\"")));
    auto *date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Date de début :")));
    JvDate = new QDateEdit(QDate::currentDate());
    JvDate->setCalendarPopup(true);
    JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->addWidget(JvDate);
    date->addStretch(1);
    g->addLayout(date);
    g->addWidget(new QLabel(QStringLiteral("Impression pour une semaine (7 jours)")));
    CBtri = new QComboBox;
    CBtri->addItems({QStringLiteral("Trier par ordre alphabétique"), QStringLiteral("Trier par numéro de chambre")});
    CBtri->setCurrentIndex(0);
    g->addWidget(CBtri);
    v->addWidget(groupe);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    BAnnuler = new QPushButton(QStringLiteral("&Annuler"));
    bas->addWidget(BImprimer);
    bas->addWidget(BAnnuler);
    v->addLayout(bas);
    connect(BAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // BImprimerClick runs through ui::execute, and the dialog closes afterwards in every case.
    connect(BImprimer, &QPushButton::clicked, this, [this] {
        ui::execute([this] { BImprimerClick(); });
        // Closed whether or not the print dialog was confirmed.
        accept();
    });
}

void TFPrintHP::BImprimerClick()
{
    travail.JvDate = rtl::fromDate(JvDate->date());
    // The clamp keeps the index inside TriListeHP's two values; -1, for an empty box, becomes
    // Alphabetique.
    travail.Tri = TriListeHP(std::clamp(CBtri->currentIndex(), 0, 1));
    travail.Imprime();
}
