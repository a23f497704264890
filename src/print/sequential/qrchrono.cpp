// TQRmodeleChrono: the sequential card on the report engine.

#include "print/sequential/qrchrono.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/db/dataset.h"
#include "platform/report/colors.h"
#include "platform/rtl/format.h"
#include "print/organizer/feuilleorganiseur.h"
#include "print/common/pagesetup.h"
#include "print/common/pictogrammes.h"

#include <cmath>

using formulaire::etroite;
using formulaire::fixe;
using formulaire::police;

namespace {

// The name shown in a row of the header table with no drug.
const QString Tirets = QStringLiteral("---");

report::FontSpec italique(report::FontSpec f)
{
    // Takes the font by value, so the caller's font stays upright.
    f.italic = true;
    return f;
}

/// Geometry of the header's drug table, in millimetres.
constexpr double HauteurTitres = 4.5;
constexpr double Rangee = 8.2;
constexpr double XNom = 9.5, LargeurNom = 49;
constexpr double XPhoto = 59;
constexpr double XGrille = 70, Case = 7, HauteurCase = 4.8;
// The dose grid of eight 7 mm columns starts at 70 mm; with a 2 mm margin the table is 70 + 56 + 2
// = 128 mm wide.
constexpr double LargeurTableau = XGrille + 8 * Case + 2;
/// Top of the header's box of the drugs outside the organizer.
constexpr double HautHP = 47;

/// Position of a compartment's piece box from the band's bottom right, and
/// the room its pictures and texts leave.
constexpr double LargeurBoite = 11, HauteurBoite = 6.5;
/// Where a compartment's numbers and its picture stand under its first lines.
constexpr double HautContenu = 11.8, HauteurContenu = 4.7, HautImage = 11.6;

/// The numbers of the drugs to put in a compartment, "NEANT" when none.
QString texteContenu(const TQRmodeleChrono::Alveole &a)
{
    // Both the band's text and its height check go through this, so they measure the same string.
    return a.detail1.isEmpty() ? QStringLiteral("NEANT") : QStringLiteral("Pr:") + a.detail1;
}

/// The font of a compartment's second line by its length.
double tailleLigne2(const QString &t)
{
    // For example 18 characters give 8 points, 21 give 6, and 15 or fewer give 9.
    return t.size() > 20 ? 6 : t.size() > 15 ? 8 : 9;
}

/// A word of the label names the dose time (the last of the four found wins).
int priseDuLibelle(const QString &obs1)
{
    int prise = 0;
    static const char *const mots[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};
    // A plain case-sensitive substring test: "SOIR ET NUIT" gives 4, a label with none of the
    // words gives 0.
    for (int i = 0; i < 4; ++i)
        if (obs1.contains(QLatin1String(mots[i])))
            prise = i + 1;
    return prise;
}

QImage photoMedicament(TDataModuleDib *dib, const QString &code)
{
    // With no drug base, a closed one or no drug code, no query is run and the image is null.
    if (!dib || !dib->Ouverte() || code.isEmpty())
        return {};
    db::Dataset &q = dib->Qmedoc;
    q.Close();
    q.setParam(QStringLiteral("nopr"), EncodeBcb(code));
    q.Open();
    QImage image;
    // Only a single match loads the picture; none or several leave it empty.
    if (q.RecordCount() == 1)
        ChargeJpegChamp(q.FieldByName(QStringLiteral("SURPRISE180")).asBytes(), image);
    q.Close();
    // A picture that did not load (height 0) comes back null, so callers can test isNull.
    return image.height() > 0 ? image : QImage();
}

} // namespace

QString SexeEtNaissance(const formulaire::Entete &e)
{
    // Only a sex starting with "F" gives the female text; anything else, empty included, gives the
    // male one.
    const QString t = e.sexe.startsWith(QLatin1Char('F')) ? QStringLiteral("F - Née le ") : QStringLiteral("M - Né le ");
    // A birth date of 0 prints " -" instead of a date.
    return t + (e.dateNaissance != 0 ? rtl::DateToStr(e.dateNaissance) : QStringLiteral(" -"));
}

QColor CouleurPrise(const QString &obs1)
{
    static const QColor couleurs[4] = {QColor(0xC9, 0xDE, 0xEF), QColor(0xFF, 0xE3, 0xAF), QColor(0xF6, 0xAD, 0xCD),
                                       QColor(0xC7, 0xC8, 0xC3)};
    // Dose times 1 to 4 index the four colours; a label naming none gives white.
    const int prise = priseDuLibelle(obs1);
    return prise ? couleurs[prise - 1] : QColor(Qt::white);
}

QString TexteHorsPilulierAlveole(const std::vector<LigneDetailPrint> &lignes)
{
    QString t;
    int n = 0;
    for (const LigneDetailPrint &d : lignes) {
        // The counter goes on past the limit, so only the first MarquesVoirTableau entries past
        // LignesAlveole add a mark and the rest add nothing.
        if (++n > LignesAlveole) {
            // The header lists them all: two marks say so, and more would not fit.
            if (n <= LignesAlveole + MarquesVoirTableau)
                t += QStringLiteral(" +++ Voir tableau");
            continue;
        }
        QString couleur = QStringLiteral("#FFFFFF");
        if (d.HorsPil)
            couleur = QStringLiteral("#FF0000");
        if (d.Manuel)
            couleur = QStringLiteral("#008000");
        // Each test overrides the one before: as needed (blue) wins over manual (green), which
        // wins over outside organizer (red); none of them gives white.
        if (d.Aubesoin)
            couleur = QStringLiteral("#0000FF");
        // The label is cut to 24 characters and stripped of markup before it goes into the HTML.
        t += QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\"> ") + SansBalises(d.Libelle.left(24))
            + QStringLiteral("</FONT><br>");
    }
    return t;
}

QStringList LignesHorsPilulierChrono(const std::vector<T_hpChrono> &tabhp)
{
    QStringList t;
    for (const T_hpChrono &h : tabhp) {
        // Same precedence as in a compartment, but every entry here falls back to red.
        const QString couleur = h.Aubesoin ? QStringLiteral("#0000FF")
            : h.Manuel                     ? QStringLiteral("#008000")
                                           : QStringLiteral("#FF0000");
        // The name is cut to 20 characters; the posology is cleaned, then stripped of markup.
        t += QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\"> ") + SansBalises(h.NomMedicament.left(20))
            + QLatin1Char(' ') + SansBalises(NettoieTexteFeuille(h.Posologie)) + QStringLiteral("</FONT><br>");
    }
    return t;
}

TQRmodeleChrono::TQRmodeleChrono(TDatamodule1 &dm, TDataModuleDib *dib, const CarteChrono &carte)
    : m_dm(dm), m_dib(dib), m_carte(carte)
{
    title = QStringLiteral("Pilulier chronologique");
    page.units = report::Units::Millimetres;
    page.columns = 4;
    page.columnSpaceMm = 0;
    // The margins come from the page setup of cards and labels, then the right and bottom ones are
    // set to 0; the four columns have no gap between them.
    MiseEnPage(*this, GroupeEtat::CartesEtEtiquettes, &detail());
    page.rightMm = 0;
    page.bottomMm = 0;
    // The report walks m_rows, which lit fills before each run.
    setRows(&m_rows);
    m_pictos = {PictoMatin(), PictoMidi(), PictoSoir(), PictoNuit()};

    entete(pageHeader());
    alveole(detail());

    // Runs at each start: the page setup is applied again, the tables read again, and the drug
    // group set back to the first ten drugs.
    onStart = [this] {
        MiseEnPage(*this, GroupeEtat::CartesEtEtiquettes, &detail());
        page.rightMm = 0;
        page.bottomMm = 0;
        lit();
        m_liste = false;
        m_groupe = 0;
    };
}

void TQRmodeleChrono::lit()
{
    db::Dataset &misc = m_dm.ADOmisc;
    auto reglage = [&](const QString &c) { return int(formulaire::entier(misc, c)); };
    // PPLIBZ1 to PPLIBZ7 go to m_reglages[0] to [6]; zones 1 to 3 are the identity lines, 4 to 7
    // the lines under them.
    for (int z = 1; z <= 7; ++z)
        m_reglages[size_t(z - 1)] = reglage(QStringLiteral("PPLIBZ%1").arg(z));
    m_obs1 = reglage(QStringLiteral("PPLIBOBS1"));
    m_obs2 = reglage(QStringLiteral("PPLIBOBS2"));
    m_photoTete = reglage(QStringLiteral("PPPHOTOTETE"));
    m_photoAlveole = reglage(QStringLiteral("PPPHOTOALVEOLE"));
    m_zone1 = reglage(QStringLiteral("PPALVEOLEZ1"));
    m_zone2 = reglage(QStringLiteral("PPALVEOLEZ2"));
    m_infoAlveole = reglage(QStringLiteral("PPLIBALVEOLE"));

    // The patient and the pictures, once for the whole card.
    m_entete = formulaire::LitEntete(m_dm, m_photoTete == 1 || m_photoAlveole == 1);
    // The logo is loaded only when a setting asks for it (2) and the dossier names a file.
    m_logo = (m_photoTete == 2 || m_photoAlveole == 2) && !m_entete.logoDossier.isEmpty()
        ? ChargeImageFichier(m_entete.logoDossier)
        : QImage();

    // The drugs, each looked up once.
    m_medicaments.clear();
    // One entry per tabdis line in the same order, so drug k of the card is m_medicaments[k - 1].
    for (const T_distriChrono &d : m_carte.tabdis) {
        Medicament m;
        m.nom = d.NomMedicament;
        m.marque = d.Apiler ? QStringLiteral(" P") : QStringLiteral(" ");
        m.info1 = infoMedicament(m_obs1, d);
        m.info2 = infoMedicament(m_obs2, d);
        // A zero quantity leaves its text empty, so that grid cell prints blank.
        for (size_t j = 0; j < 8; ++j)
            if (d.Qte[j] != 0)
                m.doses[j] = TexteDose(d.Qte[j]);
        // One drug base query per drug for the whole card, not one per page.
        m.photo = photoMedicament(m_dib, d.CodeCIP);
        m_medicaments.push_back(std::move(m));
    }

    // The staged compartments in NUMERO order, with their outside-organizer drugs.
    m_alveoles.clear();
    db::Dataset p(&m_dm.ADOConnection1);
    // Read in NUMERO order, the place on the card, not in the order the rows were written.
    p.setSql(QStringLiteral("select * from T_PRINT order by NUMERO"));
    p.Open();
    db::Dataset d(&m_dm.ADOConnection1);
    // Prepared once and reopened for each compartment with its NOPRINT; only rows with VALIDE 0
    // are read, in NODETAILPRINT order.
    d.setSql(QStringLiteral("select * from T_DETAILPRINT where NOPRINT = :noligne and VALIDE = 0 order by NODETAILPRINT"));
    for (p.First(); !p.Eof(); p.Next()) {
        Alveole a;
        a.numero = int(formulaire::entier(p, QStringLiteral("NUMERO")));
        // The blank filling rows are recognised by their DATEETIQ.
        a.vide = formulaire::reel(p, QStringLiteral("DATEETIQ")) == DateAlveoleVide;
        a.obs1 = formulaire::texte(p, QStringLiteral("OBS1"));
        a.detail1 = formulaire::texte(p, QStringLiteral("DETAIL1"));
        // A null count leaves nbCachet unset, and the piece box then prints nothing.
        if (!p.FieldByName(QStringLiteral("NBCACHET1")).isNull())
            a.nbCachet = formulaire::reel(p, QStringLiteral("NBCACHET1"));
        d.Close();
        d.setParam(QStringLiteral("noligne"), formulaire::entier(p, QStringLiteral("NOPRINT")));
        d.Open();
        for (d.First(); !d.Eof(); d.Next()) {
            LigneDetailPrint l;
            l.Libelle = formulaire::texte(d, QStringLiteral("LIBELLE"));
            l.Qte = formulaire::reel(d, QStringLiteral("QTE"));
            l.HorsPil = formulaire::option(d, QStringLiteral("HORSPIL"));
            l.Aubesoin = formulaire::option(d, QStringLiteral("AUBESOIN"));
            l.Manuel = formulaire::option(d, QStringLiteral("MANUEL"));
            a.lignes.push_back(std::move(l));
        }
        m_alveoles.push_back(std::move(a));
    }

    // One row per compartment, then one opening each page of the drugs from 11 on.
    m_rows.clear();
    for (size_t i = 0; i < m_alveoles.size(); ++i)
        m_rows.append({{QStringLiteral("ALVEOLE"), int(i)}});
    // List pages are the card's pages beyond its compartment pages, counting one compartment page
    // even for an empty card: 4 pages with 2 of compartments give 2 list rows.
    const int listes = m_carte.pagesCarte() - std::max(1, m_carte.pagesAlveoles());
    if (listes > 0 && m_alveoles.empty())
        m_rows.append({{QStringLiteral("ALVEOLE"), -1}});   // the first page, empty
    for (int q = 1; q <= listes; ++q)
        m_rows.append({{QStringLiteral("LISTE"), q}});
}

const TQRmodeleChrono::Alveole *TQRmodeleChrono::courante() const
{
    // No compartment at the end, on a list row (no ALVEOLE value), on the -1 row, or for an index
    // out of range.
    if (m_rows.eof())
        return nullptr;
    const QVariant v = m_rows.value(QStringLiteral("ALVEOLE"));
    if (!v.isValid())
        return nullptr;
    const int i = v.toInt();
    return i >= 0 && i < int(m_alveoles.size()) ? &m_alveoles[size_t(i)] : nullptr;
}

int TQRmodeleChrono::groupeDeLaPage() const
{
    // 0 while the header lists drugs 1 to 10, 1 for 11 to 20, and so on.
    return m_groupe;
}

QString TQRmodeleChrono::infoMedicament(int reglage, const T_distriChrono &d) const
{
    switch (reglage) {
    case 1: return d.Commentaire;
    case 2: return d.DCI;
    case 3: return d.ObsMedoc;
    case 4: return d.LotPeremption;
    case 5: return d.Aspect;
    // Setting 0 and unknown values give no text.
    default: return QString();
    }
}

QString TQRmodeleChrono::zoneIdentite(int reglage, int zone) const
{
    switch (reglage) {
    case 0: return QString();
    case 1: return m_entete.resnom;
    case 2: return m_entete.nom + QLatin1Char(' ') + m_entete.prenom;
    case 3: return m_entete.prenom + QLatin1Char(' ') + m_entete.nom;
    case 4: return m_entete.pharmacie;
    default:
        // A value the card does not know keeps what the zone shows by itself.
        return zone == 1 ? m_entete.resnom : zone == 2 ? m_entete.nom : m_entete.pharmacie;
    }
}

QString TQRmodeleChrono::zoneComplementaire(int reglage) const
{
    switch (reglage) {
    case 1: return SexeEtNaissance(m_entete);
    case 2:
        // Service, room and bed, each followed by a space.
        return m_entete.service + QLatin1Char(' ') + m_entete.chambre + QLatin1Char(' ') + m_entete.lit
            + QLatin1Char(' ');
    case 3: return QStringLiteral("Médecin : ") + m_entete.medecin;
    case 4:
        // The run's date without its time.
        return QStringLiteral("Préparé le ") + rtl::DateToStr(std::floor(runDateTime())) + QStringLiteral(" par ")
            + UtilisateurCourant;
    case 5: return QStringLiteral("Ch:") + m_entete.chambre;
    default: return QString();
    }
}

void TQRmodeleChrono::entete(report::Band &h)
{
    h.name = QStringLiteral("QRBandeEntete");
    h.height = 87.5;
    // The width between the left and right margins.
    const double largeur = page.widthMm() - page.leftMm - page.rightMm;

    // The drugs and their dose grid.
    const double bas = HauteurTitres + MedicamentsParPage * Rangee;
    auto &cadre = h.addShape(QStringLiteral("cadreMedicaments"), report::ShapeKind::Rectangle, 0, 0, LargeurTableau, bas);
    cadre.penWidthPx = 1.5;
    h.addShape(QStringLiteral("filetMedicaments"), report::ShapeKind::VerticalLine, XGrille - 1, 0, 0, bas);
    h.addShape(QStringLiteral("filetTitres"), report::ShapeKind::HorizontalLine, 0, HauteurTitres, LargeurTableau, 0);
    h.addLabel(QStringLiteral("titreMedicament"), XNom, 0.6, QStringLiteral("Médicament"), police(8, true));
    static const char *const titres[8] = {"QRmatin", "QRmidi", "QRsoir", "QRnuit", "QRh5", "QRh6", "QRh7", "QRh8"};
    static const char *const lettres[4] = {"M", "M", "S", "N"};
    for (int j = 1; j <= 8; ++j) {
        // Dose times 1 to 4 are headed M, M, S, N (morning and noon share a letter); the extra
        // times show "  +  " unless an hour replaces it.
        auto &t = formulaire::boite(h, QLatin1String(titres[j - 1]), XGrille + (j - 1) * Case, 0.4, Case, 4,
                                    j <= 4 ? QLatin1String(lettres[j - 1]) : QStringLiteral("  +  "), police(j <= 4 ? 8 : 7, true));
        t.alignment = Qt::AlignHCenter;
        if (j > 4)
            t.onPrint = [this, j](QString &s) {
                // The patient's hour, unless a drug of the card is given at another.
                const rtl::TDateTime hdiv = m_carte.patient.Hdiv[size_t(j - 5)];
                const QString heure = rtl::FormatDateTime(QStringLiteral("hh:nn"), hdiv);
                // The hour shows only when the patient's extra time has a time of day and every
                // drug dosed at that time takes it then: HDIV5 at 10:30 with all its doses at
                // 10:30 gives "10:30".
                if (rtl::timeOf(hdiv) != 0 && m_carte.toutesAHeure(j, heure))
                    s = heure;
            };
    }
    for (int k = 1; k <= MedicamentsParPage; ++k) {
        const double y = HauteurTitres + (k - 1) * Rangee;
        // Drug n of the page's group.
        auto medicament = [this, k]() -> const Medicament * {
            // Group 1, row 3 gives drug 13, m_medicaments[12]; past the last drug the row shows
            // dashes and empty cells.
            const size_t n = size_t(groupeDeLaPage() * MedicamentsParPage + k);
            return n <= m_medicaments.size() ? &m_medicaments[n - 1] : nullptr;
        };
        if (k > 1)
            h.addShape(QStringLiteral("filet%1").arg(k), report::ShapeKind::HorizontalLine, 0, y, LargeurTableau, 0)
                .penColor = QColor(170, 170, 170);
        auto &no = formulaire::boite(h, QStringLiteral("QRN%1").arg(k), 0.3, y + 0.3, 4.5, 4, QString(), police(8, true));
        no.alignment = Qt::AlignRight;
        no.onPrint = [this, k, medicament](QString &s) {
            // The number is the drug's number on the whole card, not its row on the page.
            s = medicament() ? QString::number(groupeDeLaPage() * MedicamentsParPage + k) : QString();
        };
        formulaire::boite(h, QStringLiteral("qrs%1").arg(k, 2, 10, QLatin1Char('0')), 5, y + 0.3, 4.5, 4, QString(),
                          fixe(8, true))
            .onPrint = [medicament](QString &s) { s = medicament() ? medicament()->marque : QStringLiteral(" "); };
        auto &nom = formulaire::boite(h, QStringLiteral("QRM%1").arg(k), XNom, y + 0.3, LargeurNom, 3.9, QString(), etroite(8));
        nom.minSizePt = formulaire::PlancherTexte;
        nom.onPrint = [medicament](QString &s) { s = medicament() ? medicament()->nom : Tirets; };
        auto &info1 = formulaire::boite(h, QStringLiteral("QRcomment%1").arg(k), XNom, y + 4.2, LargeurNom, 3.6, QString(),
                                        italique(etroite(7)));
        info1.minSizePt = formulaire::PlancherTexte;
        info1.onPrint = [medicament](QString &s) { s = medicament() ? medicament()->info1 : QString(); };
        // Its image is set per page in beforePrint, through m_photos.
        auto &photo = h.addPicture(QStringLiteral("QRI%1").arg(k), XPhoto, y + 0.3, 9.5, Rangee - 0.6);
        photo.stretch = true;
        photo.keepProportions = true;
        photo.center = true;
        for (int j = 1; j <= 8; ++j) {
            auto &c = formulaire::boite(h, QStringLiteral("QRq%1_%2").arg(k).arg(j), XGrille + (j - 1) * Case, y + 0.3,
                                        Case, HauteurCase, QString(), etroite(8));
            c.alignment = Qt::AlignCenter;
            c.setFramed(true, Qt::black, 1);
            c.minSizePt = formulaire::PlancherTexte;
            c.keepWhole = true;
            c.onPrint = [medicament, j](QString &s) { s = medicament() ? medicament()->doses[size_t(j - 1)] : QString(); };
        }
        // The second information line runs under the grid across its eight columns.
        auto &info2 = formulaire::boite(h, QStringLiteral("QRlot%1").arg(k), XGrille, y + HauteurCase + 0.5, 8 * Case, 3,
                                        QString(), etroite(7));
        info2.minSizePt = formulaire::PlancherTexte;
        info2.onPrint = [medicament](QString &s) { s = medicament() ? medicament()->info2 : QString(); };
        m_photos[size_t(k - 1)] = &photo;
    }

    // The patient, the period and the drugs outside the organizer.
    const double x = LargeurTableau + 2.5;
    // l is the width of the right block; lc leaves 22 mm for the 20 mm patient photo at the right
    // edge.
    const double l = largeur - x;              // the right block
    const double lc = l - 22;                  // beside the photo
    formulaire::boite(h, QStringLiteral("QRperiode"), x, 0, lc, 4, QString(), police(9, true)).onPrint
        = [this](QString &s) { s = rtl::DateToStr(m_carte.JvDate1) + QStringLiteral(" - ") + rtl::DateToStr(m_carte.JvDate2); };
    auto &titre = formulaire::boite(h, QStringLiteral("QRlabelHoraire"), x, 4, lc, 6.5, QStringLiteral("Chronologique"),
                                    report::FontSpec{QStringLiteral("Arial Black"), 14, true});
    titre.alignment = Qt::AlignRight;
    struct Zone {
        const char *nom;
        double y, h, pt;
        int zone;
    };
    // Name, top, height and point size of identity zones 1 to 3.
    const Zone zones[3] = {{"QRDBText5", 11, 5.2, 11, 1}, {"QRDBText1", 16.4, 4, 9, 2}, {"QRDBText32", 20.6, 4, 9, 3}};
    // A name too long for its line takes two, and the lines under it go lower.
    for (const Zone &z : zones) {
        const int zone = z.zone;
        // The label is only declared here; place puts it, with the text it will print, in
        // beforePrint.
        m_zonesEntete[size_t(zone - 1)]
            .declare(h, QLatin1String(z.nom), QRectF(x, z.y, lc, z.h), lc, police(z.pt, true))
            .onPrint = [this, zone](QString &s) { s = zoneIdentite(m_reglages[size_t(zone - 1)], zone); };
    }
    std::vector<std::pair<report::Element *, double>> dessous;
    for (int z = 4; z <= 7; ++z) {
        // The last two run under the photo and its mark.
        const double y = 24.8 + (z - 4) * 4.1 + (z >= 6 ? 1 : 0);
        auto &b = formulaire::boite(h, QStringLiteral("QRz%1").arg(z), x, y, z >= 6 ? l : lc, 4, QString(), police(9));
        b.minSizePt = formulaire::PlancherTexte;
        b.onPrint = [this, z](QString &s) { s = zoneComplementaire(m_reglages[size_t(z - 1)]); };
        // The designed top of each element is kept, so each page shifts it from there instead of
        // from the last page's place.
        dessous.emplace_back(&b, y);
    }
    auto &comm = formulaire::boite(h, QStringLiteral("QRDBText2"), x, 42, l, 4.2, QString(), italique(etroite(9)));
    comm.minSizePt = formulaire::PlancherTexte;
    comm.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
    dessous.emplace_back(&comm, 42);
    // The box of the drugs outside the organizer, from under the comment to
    // the foot of the drug table: the lines that hold there, then one that
    // sends to the list naming them all.
    auto &cadreHP = h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, x, HautHP, l, bas - HautHP);
    dessous.emplace_back(&cadreHP, HautHP);
    auto &titreHP = h.addLabel(QStringLiteral("titreHP"), x + 1, HautHP + 0.5,
                               QStringLiteral("Autres prescriptions (Hors piluliers) :"), police(8, true));
    dessous.emplace_back(&titreHP, HautHP + 0.5);
    auto &rich = h.add<report::RichText>(QStringLiteral("QRRich"));
    rich.setGeometry(x + 1, HautHP + 4.5, l - 2, bas - HautHP - 5);
    rich.minSizePt = formulaire::PlancherTexte;
    dessous.emplace_back(&rich, HautHP + 4.5);

    auto &photo = h.addPicture(QStringLiteral("QRImagePatient"), largeur - 20, 0, 20, 22);
    photo.stretch = true;
    auto &disque = h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, largeur - 13, 22.6, 6, 6);
    auto &no = formulaire::boite(h, QStringLiteral("QRLabel1"), largeur - 20, 29, 20, 4, QString(), police(8));
    no.alignment = Qt::AlignRight;
    no.onPrint = [this](QString &s) { s = QStringLiteral("Page %1/%2").arg(pageNumber()).arg(m_carte.pagesCarte()); };

    // Runs for each page before the header prints.
    h.beforePrint = [this, &photo, &disque, &cadreHP, &rich, dessous, bas](report::Band &, bool &) {
        double plusBas = 0;
        for (int zone = 1; zone <= 3; ++zone)
            plusBas += m_zonesEntete[size_t(zone - 1)].place(zoneIdentite(m_reglages[size_t(zone - 1)], zone), plusBas);
        // A name on several lines moves the lines under it down, and the top
        // of the box under them; the box keeps its foot.
        for (const auto &[element, y] : dessous)
            element->top = y + plusBas;
        // The foot stays at the table's foot; the 1 mm floor keeps a positive height when the
        // shift pushes the top past it.
        cadreHP.height = std::max(1.0, bas - cadreHP.top);
        rich.height = std::max(1.0, bas - 0.5 - rich.top);
        // A page opened by a row of the drug list lists the next ten drugs.
        if (m_liste)
            ++m_groupe;
        disque.brush = report::storedColorOrWhite(m_entete.couleur);
        photo.image = m_photoTete == 1 ? m_entete.photo : m_photoTete == 2 ? m_logo : QImage();
        // Seven or more entries outside the organizer print in 7 points, fewer in 9.
        rich.font = police(m_carte.TabHP.size() < 7 ? 9 : 7);
        // The text is fitted to the box, its millimetre size converted by unitMm, not going under
        // the floor size.
        rich.html = RichTexteHorsPilulier(LignesHorsPilulierChrono(m_carte.TabHP), rich.font,
                                          QSizeF(rich.width, rich.height) * unitMm(), rich.minSizePt);
        for (int k = 1; k <= MedicamentsParPage; ++k) {
            const size_t n = size_t(groupeDeLaPage() * MedicamentsParPage + k);
            // Each row's picture follows the drug group of the page.
            m_photos[size_t(k - 1)]->image = n <= m_medicaments.size() ? m_medicaments[n - 1].photo : QImage();
        }
    };
}

void TQRmodeleChrono::alveole(report::Band &d)
{
    d.name = QStringLiteral("QRdetail");
    // A quarter of the width between the margins.
    const double l = (page.widthMm() - page.leftMm - page.rightMm) / page.columns;
    // The compartment height comes from the label height setting.
    const double h = HauteurEtiquetteMm();

    auto &cadre = d.addShape(QStringLiteral("cadreAlveole"), report::ShapeKind::Rectangle, 0.2, 0.2, l - 0.4, h - 0.4);
    cadre.penColor = QColor(150, 150, 150);
    // The first two lines, each on one line, or two when too long (the
    // name): what is under them goes lower.
    auto texteZone = [this](int z) {
        const Alveole *a = courante();
        if (!a)
            return QString();
        // Zone 1 shows the patient's name when set to 1, else the compartment's label; zone 2 the
        // name at 0, the label at 1, the surname otherwise.
        if (z == 1)
            return m_zone1 == 1 ? m_entete.nomPrenom() : a->obs1;
        return m_zone2 == 0 ? m_entete.nomPrenom() : m_zone2 == 1 ? a->obs1 : m_entete.nom;
    };
    m_zonesAlveole[0].declare(d, QStringLiteral("QRDBzone1"), QRectF(1, 0.8, l - 2, 4), l - 2, italique(etroite(9, true)))
        .onPrint = [texteZone](QString &s) { s = texteZone(1); };
    m_zonesAlveole[1].declare(d, QStringLiteral("QRDBzone2"), QRectF(1, 4.7, l - 2, 4), l - 2, police(9, true))
        .onPrint = [texteZone](QString &s) { s = texteZone(2); };
    auto &info = formulaire::boite(d, QStringLiteral("QRinfosupp1"), 1, 8.6, l - 2, 3, QString(), police(7));
    info.minSizePt = formulaire::PlancherTexte;
    info.onPrint = [this](QString &s) {
        switch (m_infoAlveole) {
        case 1: s = SexeEtNaissance(m_entete); break;
        case 2:
            s = m_entete.service + QLatin1Char(' ') + m_entete.chambre + QLatin1Char(' ') + m_entete.lit;
            break;
        case 3: s = QStringLiteral("Ch:") + m_entete.chambre; break;
        // Unknown settings print a space.
        default: s = QStringLiteral(" "); break;
        }
    };
    // The drugs to put in: every number is printed.
    auto &contenu = formulaire::boite(d, QStringLiteral("QRDBText8"), 1, HautContenu, l - LargeurBoite - 3.5,
                                      HauteurContenu, QString(), etroite(8));
    contenu.alignment = Qt::AlignHCenter | Qt::AlignTop;
    contenu.wordWrap = true;
    contenu.minSizePt = formulaire::PlancherTexte;
    contenu.keepWhole = true;
    contenu.onPrint = [this](QString &s) {
        const Alveole *a = courante();
        s = a ? texteContenu(*a) : QStringLiteral("NEANT");
    };
    auto &liste = d.add<report::RichText>(QStringLiteral("QRRT1"));
    // Under the drug numbers, beside the picture; its height is set again for each compartment.
    liste.setGeometry(0.8, HautContenu + HauteurContenu + 0.1, l - LargeurBoite - 2.8, h - 17);
    liste.font = police(7);
    liste.minSizePt = formulaire::PlancherTexte;
    liste.keepWhole = true;
    // The picture over the piece box, at the right.
    auto &image = d.addPicture(QStringLiteral("QRImageP1"), l - LargeurBoite - 1.6, HautImage, LargeurBoite + 0.8,
                               h - HauteurBoite - 1.6 - HautImage);
    image.stretch = true;
    image.keepProportions = true;
    image.center = true;
    auto &boite = formulaire::boite(d, QStringLiteral("QRdbqte1"), l - LargeurBoite - 1.2, h - HauteurBoite - 1.2,
                                    LargeurBoite, HauteurBoite, QString(), police(12, true));
    boite.alignment = Qt::AlignCenter;
    boite.setFramed(true, Qt::black, 1, Qt::DotLine);
    boite.setOpaque(true);
    boite.minSizePt = formulaire::PlancherTexte;
    boite.keepWhole = true;
    boite.onPrint = [this](QString &s) {
        const Alveole *a = courante();
        if (!a || !a->nbCachet)
            s.clear();
        else if (a->detail1.contains(MarqueQuantiteInconnue))
            s = QStringLiteral("??");
        else
            s = rtl::FormatFloat(QStringLiteral("#.##"), *a->nbCachet);
    };

    // The designed width, given back to the information line whenever it no longer reaches the
    // picture.
    const double largeurInfo = info.width;
    d.beforePrint = [this, &liste, &image, &boite, &info, &contenu, texteZone, h, largeurInfo](report::Band &b,
                                                                                                bool &) {
        // rang counts from 0 in the order of m_rows.
        const int rang = m_rows.position();
        m_liste = m_rows.value(QStringLiteral("LISTE")).isValid();
        // Seven a column and 28 a page, whatever the label height and margins:
        // the numbers of the rows say where each compartment goes.
        b.forceNewPage = m_liste || (rang > 0 && rang % AlveolesParPage == 0);
        b.forceNewColumn = rang > 0 && rang % AlveolesParColonne == 0;
        const Alveole *a = courante();
        // A list row or the -1 row hides everything, so its page shows only the header.
        for (const auto &e : b.elements())
            e->visible = a != nullptr;
        if (!a)
            return;
        const QString numeros = texteContenu(*a);
        // 24 characters or more of numbers print in 7 points.
        contenu.font.sizePt = a->detail1.size() < 24 ? 8 : 7;
        liste.visible = !a->lignes.empty();
        liste.html = RichTexteFeuille(TexteHorsPilulierAlveole(a->lignes), liste.font);

        // The numbers and the drugs outside the organizer print whole: under
        // the two lines and the information line they keep the room they
        // need at the floor at least, and a long name above them takes only
        // what is left (the engine then cuts it after a word).
        const double bas = h - 0.4;
        report::FontSpec plancher = contenu.font;
        plancher.sizePt = formulaire::PlancherTexte;
        // The least height the numbers need at the floor size and full width.
        const double numerosMin = formulaire::HauteurTexte(numeros, plancher, contenu.width, bas);
        plancher = liste.font;
        plancher.sizePt = formulaire::PlancherTexte;
        const double listeMin =
            liste.visible ? formulaire::HauteurRichTexte(liste.html, plancher, liste.width, bas) + 0.1 : 0;
        // The most the two zones may push things down: with h 40, 3 mm of numbers and 10 mm of
        // list, 39.6 − 11.8 − 3 − 10 = 14.8 mm.
        const double plusBasMax = bas - HautContenu - numerosMin - listeMin;
        double plusBas = 0;
        for (int z = 1; z <= 2; ++z) {
            const QString t = texteZone(z);
            formulaire::NomDeCase &zone = m_zonesAlveole[size_t(z - 1)];
            if (z == 2)
                zone.label()->font.sizePt = tailleLigne2(t);
            const double avant = plusBas;
            // The second zone gets only what the first left of that room.
            plusBas += zone.place(t, avant, std::max(0.0, plusBasMax - avant));
        }
        // The information line goes down with them, beside the picture when
        // it reaches the picture's height.
        QImage im;
        if (m_photoAlveole == 1)
            im = m_entete.photo;
        else if (m_photoAlveole == 2)
            im = m_logo;
        else if (m_photoAlveole == 3)
            if (const int prise = priseDuLibelle(a->obs1))
                im = m_pictos[size_t(prise - 1)];
        image.image = im;
        info.top = 8.6 + plusBas;
        // With a picture, a line whose foot passes the picture's top is cut to the list's width so
        // it does not run under the picture.
        info.width = !im.isNull() && info.top + info.height > HautImage + 0.05 ? liste.width : largeurInfo;
        // The numbers in their box as designed when the list under them has
        // its room, else in the least that holds them.
        contenu.top = HautContenu + plusBas;
        const double reste = bas - contenu.top - listeMin;
        // With 6 mm left the box keeps its 4.7 mm; with 3 mm left and 3.5 mm needed it takes 3.5
        // mm.
        contenu.height = reste >= HauteurContenu ? HauteurContenu : std::max(numerosMin, reste);
        liste.top = contenu.top + contenu.height + 0.1;
        // The list fills down to the foot, with a 1 mm floor.
        liste.height = std::max(1.0, bas - liste.top);
        // The piece box takes the colour of the dose time named by the compartment's label.
        boite.background = CouleurPrise(a->obs1);
    };
}
