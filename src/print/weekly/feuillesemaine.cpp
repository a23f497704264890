/*
 * Shared machinery of the weekly sheets. Free helpers build, from the staged rows and the week's
 * tables, a compartment's coloured lines and piece counts, slot marks, dose columns and the
 * outside-organizer list. FeuilleSemaine is a report whose rows come from T_PRINT ordered by
 * NUMERO; it declares headers, the drug list and day-row compartments whose onPrint and
 * beforePrint callbacks read the current T_PRINT row and m_entete at print time. onStart must
 * refresh the query and the header before anything prints. TableauMedicaments draws a grid of
 * drugs by dose time and day, filled by remplit before it prints.
 */
#include "platform/report/textfit.h"
#include "print/weekly/feuillesemaine.h"

#include "print/common/pictogrammes.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/minihtml.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "platform/report/colors.h"
#include "platform/report/fonts.h"
#include "platform/rtl/format.h"

#include <algorithm>
#include <cmath>

using formulaire::etroite;
using formulaire::fixe;
using formulaire::police;

namespace {

// Shown in place of a drug name or dose column for a slot with no drug.
const QString Tirets = QStringLiteral("---");
const char *const TitresPrises[4] = {"MATIN", "MIDI", "SOIR", "NUIT"};

/// Column of dose times 1 to 4 then the extra dose times, with the given dose text.
template <class F>
QString colonnePosologie(const T_distri &d, F dose)
{
    // Four 5-character columns for dose times 1 to 4, blank when the dose is 0, then a space and
    // the extra column. That column holds the only extra dose's text, or ">>" when two or more of
    // times 5 to 8 have one.
    QString t;
    for (size_t i = 0; i < 4; ++i)
        t += d.Qte[i] == 0 ? QStringLiteral("     ") : CadreGauche(dose(d.Qte[i]), 5);
    t += QLatin1Char(' ');
    QString autre;
    for (size_t i = 4; i < 8; ++i)
        if (d.Qte[i] != 0)
            autre = autre.isEmpty() ? dose(d.Qte[i]) : QStringLiteral(">>");
    return t + autre;
}

} // namespace

int LignesDuCompartiment(const LignePrint &row, int k, QStringList &lignes)
{
    // Each line gets its colour's FONT tag before its text, then a closing tag and a line break.
    QString balise;
    int n = 0;
    for (const LigneDetailPrint &d : row.Details) {
        if (d.NoDistri != k || d.Valide)
            continue;
        // n counts every pending line of compartment k, but only the first LignesCompartiment are
        // appended; a return greater than the list's size tells the caller that lines were held
        // back.
        if (++n > LignesCompartiment)
            continue;
        const QString couleur = CouleurLigne(d.Aubesoin, d.Manuel, d.HorsPil);
        if (!couleur.isEmpty())
            balise = QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\">");
        // The drug label is cut to 24 characters before its tags are stripped.
        lignes += balise + QLatin1Char(' ') + SansBalises(d.Libelle.left(24)) + QStringLiteral("</FONT><br>");
    }
    return n;
}

// t is the dose time (1..8). Outside supplement mode only the lines of the sheet's page are taken.
CompartimentListe RemplitCompartimentListe(const LignePrint &row, int t, const RegleListe &r)
{
    CompartimentListe c;
    int n = 0;
    for (const LigneDetailPrint &d : row.Details) {
        if (d.NoDistri != t || (!r.supplement && d.NoPage != r.page))
            continue;
        // A compartment is not empty as soon as one line matches, even one past the r.lignes limit
        // that adds no text.
        c.vide = false;
        // Only the first r.lignes lines are written, but every matching line still counts its
        // pieces below.
        if (++n <= r.lignes) {
            // Each flag puts its prefix before the others; the colour of the last one applies.
            QString texte = d.Libelle, couleur;
            if (d.HorsPil) {
                texte = QStringLiteral("(HP) ") + texte;
                couleur = CouleurLigne(false, false, true);
            }
            if (d.Manuel) {
                texte = (r.supplement ? QStringLiteral("Manuel ") : QStringLiteral("(M) ")) + texte;
                couleur = CouleurLigne(false, true, false);
            }
            if (d.Aubesoin) {
                texte = QStringLiteral("(AB) ") + texte;
                couleur = CouleurLigne(true, false, false);
            }
            // Cut to r.coupe characters after the prefixes are added, so the prefixes eat into the
            // limit.
            texte = SansBalises(texte.left(r.coupe));
            c.html += couleur.isEmpty() ? texte + QStringLiteral("<br>")
                                        : QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\">") + texte
                    + QStringLiteral("</FONT><br>");
        }
        const bool inconnue = d.Qte == QuantiteInconnue;
        const double pieces = CompteCachet(float(d.Qte), r.comptageLitteral, r.comptage3Quarts);
        if (r.supplement ? !d.HorsPil : !d.HorsPil && !d.Aubesoin && !d.Manuel) {
            c.piecesInconnues |= inconnue;
            if (!inconnue)
                c.pieces += pieces;
        } else if (!r.supplement && d.Manuel) {
            c.manuelInconnu |= inconnue;
            if (!inconnue)
                c.manuel += pieces;
        }
    }
    return c;
}

QString MarquesSlot(const T_distri &d, const QString &sinon, bool avecArret)
{
    // A discontinuous drug shows "*" instead of the caller's default, then "!" for a stop in
    // progress when asked, then "P" for a drug to stack: a discontinuous stacked drug gives "*P".
    QString m = d.Discontinu ? QStringLiteral("*") : sinon;
    if (avecArret && d.StopEnCours)
        m += QLatin1Char('!');
    if (d.Apiler)
        m += QLatin1Char('P');
    return m;
}

QString TextePosologie(const T_distri &d)
{
    // Doses as TexteDose writes them.
    return colonnePosologie(d, [](double q) { return TexteDose(q); });
}

QString TextePosologieSupplement(const T_distri &d)
{
    // Doses as plain figures, up to two decimals.
    return colonnePosologie(d, [](double q) { return rtl::FormatFloat(QStringLiteral("0.##"), q); });
}

QStringList LignesTexteHorsPilulier(const std::vector<T_hp> &tabhp)
{
    QStringList t;
    // Stops at the first entry with no CIP code, or after 500 entries; LignesHorsPilulier counts
    // by the same rule, so the count matches the lines built here.
    for (size_t i = 0; i < tabhp.size() && i < 500; ++i) {
        const T_hp &e = tabhp[i];
        if (e.CodeCIP.isEmpty())
            break;
        const QString couleur = CouleurLigne(e.Aubesoin, e.Manuel, true);
        // Each line: the drug name cut to 20 characters, then its cleaned dosage, in the colour of
        // its as-needed or manual flag.
        t += QStringLiteral("<FONT color=\"") + couleur + QStringLiteral("\"> ") + SansBalises(e.NomMedicament.left(20))
            + QLatin1Char(' ') + NettoieTexteFeuille(e.Posologie) + QStringLiteral("</FONT><br>");
    }
    return t;
}

QString TexteHorsPilulier(const std::vector<T_hp> &tabhp)
{
    return LignesTexteHorsPilulier(tabhp).join(QString());
}

int LignesHorsPilulier(const std::vector<T_hp> &tabhp)
{
    int n = 0;
    // Same bound as LignesTexteHorsPilulier: at most 500 entries, up to the first empty CIP code.
    for (size_t i = 0; i < tabhp.size() && i < 500 && !tabhp[i].CodeCIP.isEmpty(); ++i)
        ++n;
    return n;
}

// ------------------------------------------------------------ FeuilleSemaine

FeuilleSemaine::FeuilleSemaine(const ContexteFeuille &c, bool partiel, GroupeEtat groupe)
    : m_dm(c.dm), m_semaine(c.semaine), m_ctx(c), m_partiel(partiel), m_groupeEtat(groupe),
      m_tprint(&c.dm.ADOConnection1), m_rows(m_tprint)
{
    // Positions in this sheet are given in millimetres.
    page.units = report::Units::Millimetres;
    MiseEnPage(*this, m_groupeEtat);
    m_tprint.setSql(QStringLiteral("select * from T_PRINT order by NUMERO"));
    setRows(&m_rows);
    m_pictos = {PictoMatin(), PictoMidi(), PictoSoir(), PictoNuit()};
    // Runs at each print: the page setup is applied again, the query reopened to read the staging
    // rows written for this patient, and the page counter reset. The header is reread, and the
    // NUMERO of the first printed row found (1 if none) for groupeSlots. Then the cursor is
    // rewound before preparation.
    onStart = [this] {
        MiseEnPage(*this, m_groupeEtat);
        m_tprint.Close();
        m_tprint.Open();
        m_page = 0;
        litEntete();
        m_premierNumero = 1;
        for (m_tprint.First(); !m_tprint.Eof(); m_tprint.Next())
            if (ligneImprimee()) {
                m_premierNumero = int(formulaire::entier(m_tprint, QStringLiteral("NUMERO")));
                break;
            }
        m_tprint.First();
        preparation();
    };
}

void FeuilleSemaine::litEntete()
{
    m_entete = formulaire::LitEntete(m_dm, true);
    m_comptageLitteral = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGELITERAL"));
    m_comptage3Quarts = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGE3QUARTS"));
    const QString &logo = m_entete.logoDossier;
    // The logo files are loaded once per run: option 2 puts the logo in the header, option 3 in
    // the compartments, and an empty folder gives no image.
    m_logoEnteteImage = m_entete.logoEntete == 2 && !logo.isEmpty() ? ChargeImageFichier(logo) : QImage();
    m_logoAlveoleImage = m_entete.logoAlveole == 3 && !logo.isEmpty() ? LogoAlveole(logo, FichierTempo()) : QImage();
}

void FeuilleSemaine::imageEntete(report::Picture &im) const
{
    // Option 1 shows the resident's photo, option 2 the logo loaded in litEntete; any other value
    // leaves the picture as it is.
    if (m_entete.logoEntete == 1)
        im.image = m_entete.photo;
    else if (m_entete.logoEntete == 2)
        im.image = m_logoEnteteImage;
}

const LignePrint *FeuilleSemaine::ligneCourante()
{
    return m_ctx.ligne(int(formulaire::entier(m_tprint, QStringLiteral("NUMERO"))));
}

int FeuilleSemaine::jourCourant()
{
    // The row's day, 1 to 7, counted from the week's start: a start on Monday and a label dated
    // Wednesday give 3.
    return int(std::trunc(nombre(QStringLiteral("DATEETIQ")) - m_semaine.JourDepartSemaine + 1));
}

int FeuilleSemaine::groupeSlots()
{
    // The first page starts before any row: it lists the slots of the first
    // row printed; a later page starts for the row being laid out.
    const int numero = pageNumber() <= 1 ? m_premierNumero
                                         : int(formulaire::entier(m_tprint, QStringLiteral("NUMERO")));
    // Rows numbered past JoursParPage show the second group of slots.
    return numero > JoursParPage ? 2 : 1;
}

const T_distri *FeuilleSemaine::slotDuGroupe(int groupe, int n) const
{
    // Slot n of group g is entry CasesParPage*(g-1)+n of tabdis (1-based): slot 3 of group 2 is
    // CasesParPage+3. Past the table, past 500, or with no drug (Nomedic 0), there is no slot.
    const int d = CasesParPage * (groupe - 1) + n;
    if (d < 1 || d > int(m_semaine.tabdis.size()) || d > 500)
        return nullptr;
    const T_distri &e = m_semaine.tabdis[size_t(d - 1)];
    return e.Nomedic != 0 ? &e : nullptr;
}

void FeuilleSemaine::lignesIdentite(report::Band &h, const QPointF &etab, const QPointF &pat, bool gras,
                                    const QPointF &partiel, const QSizeF &patient)
{
    // The establishment (or the resident, when the two are swapped) has the
    // patient line's width and the height above it: a long one gets smaller
    // rather than running past the picture or off the page.
    auto &etablissement = formulaire::boite(h, QStringLiteral("QRDBText5"), etab.x(), etab.y(), patient.width(),
                                            pat.y() - etab.y(), QString(), police(14, gras));
    etablissement.wordWrap = true;
    etablissement.minSizePt = formulaire::PlancherTexte;
    etablissement.onPrint = [this](QString &s) { s = m_entete.etablissement(); };
    auto &nom = formulaire::boite(h, QStringLiteral("QRDBText1"), pat.x(), pat.y(), patient.width(), patient.height(),
                                  QString(), police(11, gras));
    nom.wordWrap = true;
    nom.minSizePt = formulaire::PlancherTexte;
    nom.onPrint = [this](QString &s) { s = m_entete.patient(); };
    auto &p = h.addLabel(QStringLiteral("QRpartiel"), partiel.x(), partiel.y(), QStringLiteral(" Partiel "),
                         police(10, true));
    p.transparent = false;
    p.background = QColor(255, 255, 0);
    p.setFramed(true);
    // The yellow " Partiel " tag shows only on a partial sheet.
    p.visible = m_partiel;
    auto &photo = h.addPicture(QStringLiteral("QRImagePatient"), 94, 0, 20.4, 27.8);
    photo.stretch = true;
    photo.keepProportions = true;
    photo.center = true;
    // Kept so that beforePrint can set its image and so that the identity lines can stop short of
    // it.
    m_photoEntete = &photo;
}

report::Label &FeuilleSemaine::ligneEntete(report::Band &h, const QString &nom, double gauche, double haut,
                                           double largeur, const report::FontSpec &f)
{
    // As high as a label of that font: the lines keep their places.
    auto &l = formulaire::boite(h, nom, gauche, haut, largeur, report::textSizeMm(QString(), f).height() / unitMm(),
                                QString(), f);
    l.minSizePt = formulaire::PlancherTexte;
    return l;
}

namespace {
/// Whether an element leaves something on the page: shown, and a picture with its image.
bool Imprime(const report::Element *e)
{
    // A hidden element, or a picture with no image, leaves no mark and so does not stop a
    // neighbouring line.
    if (!e || !e->visible)
        return false;
    if (auto *p = dynamic_cast<const report::Picture *>(e))
        return !p->image.isNull();
    return true;
}
} // namespace

void FeuilleSemaine::borneLignes(std::initializer_list<report::Element *> lignes, double droite,
                                 std::initializer_list<const report::Element *> voisins)
{
    // An autosized label is measured by its caption's printed width, since its declared width need
    // not match it.
    auto largeur = [](const report::Element *e) {
        auto *t = dynamic_cast<const report::Label *>(e);
        return t && t->autoSize ? report::textSizeMm(t->caption, t->font).width() : e->width;
    };
    // Null entries are skipped: the preparation line exists only on the mixed sheet.
    for (report::Element *l : lignes) {
        if (!l)
            continue;
        double bord = droite;
        for (const report::Element *v : voisins)
            if (Imprime(v) && v->left > l->left && v->top < l->top + l->height && l->top < v->top + v->height
                && v->left + largeur(v) > l->left)
                bord = std::min(bord, v->left - 0.5);
        // A line at 0 with the colour disc printed at 84 gets 83.5 mm; with no neighbour in the
        // way, it runs to droite.
        l->width = bord - l->left;
    }
}

report::Label &FeuilleSemaine::nomAlveole(report::Band &d, const QString &nom, double x, double y, double largeur,
                                          double hauteur, ChambreAlveole chambre)
{
    auto &patient = formulaire::boite(d, nom, x, y, largeur, hauteur, QString(), formulaire::etroite(7));
    patient.wordWrap = true;
    patient.minSizePt = formulaire::PlancherTexte;
    const report::FontSpec police = patient.font;
    const QSizeF boite(largeur, hauteur);
    patient.onPrint = [this, chambre, police, boite](QString &s) {
        s = m_entete.nomPrenom();
        // With SelonEntete and the header's room/service option off, the name prints alone.
        if (chambre == ChambreAlveole::SelonEntete && !m_entete.imprimerChambreService)
            return;
        const QString avec = s + QLatin1Char('\n') + m_entete.chambreLit();
        // The room and bed go on a second line only if both lines still fit the box at the floor
        // size; otherwise the name prints alone.
        if (!report::fitText(avec, police, boite, true, formulaire::PlancherTexte).overflow)
            s = avec;
    };
    return patient;
}

bool FeuilleSemaine::elargitNomAlveole(report::Label &nom, double largeur, double largeurMax,
                                       std::initializer_list<report::Element *> voisins)
{
    // The name gets the wide box only if it overflows the narrow one at the floor size and none of
    // the neighbours print there.
    const bool large = report::fitText(m_entete.nomPrenom(), nom.font, QSizeF(largeur, nom.height) * unitMm(), true,
                                       formulaire::PlancherTexte)
                           .overflow
        && std::none_of(voisins.begin(), voisins.end(), Imprime);
    nom.width = large ? largeurMax : largeur;
    return large;
}

void FeuilleSemaine::listeMedicaments(report::Band &h, double top, const StyleListe &style)
{
    const double largeur = 197, rangee = style.rangee;
    auto &cadre = h.addShape(QStringLiteral("cadreListe"), report::ShapeKind::Rectangle, 0, top, largeur,
                             4 + CasesParPage * rangee + 0.5);
    cadre.penWidthPx = 1.5;
    h.addLabel(QStringLiteral("titreMedicament"), 14, top + 0.5, QStringLiteral("Médicament"), police(8, true));
    h.addLabel(QStringLiteral("titrePrises"), 132, top + 0.5, style.titresPrises, fixe(9, true));
    h.addShape(QStringLiteral("ligneListe"), report::ShapeKind::HorizontalLine, 0, top + 4, largeur, 0);
    for (int n = 1; n <= CasesParPage; ++n) {
        const double y = top + 4.3 + (n - 1) * rangee;
        const QString s = QString::number(n);
        auto &no = formulaire::boite(h, QStringLiteral("QRN") + s, 0, y, 7, rangee, QString(), police(8, true));
        no.alignment = Qt::AlignRight;
        no.onPrint = [this, n, style](QString &t) {
            const int g = groupeSlots();
            // A slot's number shows only when the slot holds a drug; otherwise the style's
            // placeholder.
            t = slotDuGroupe(g, n) ? QString::number(CasesParPage * (g - 1) + n) : style.numeroLibre;
        };
        formulaire::boite(h, QStringLiteral("qrs%1").arg(n, 2, 10, QLatin1Char('0')), 8, y, 5, rangee, QString(),
                          police(8, true))
            .onPrint = [this, n, style](QString &t) {
            const T_distri *e = slotDuGroupe(groupeSlots(), n);
            t = e ? MarquesSlot(*e, style.marqueSinon, style.avecArret) : QString();
        };
        // A drug's label gets smaller when long, then is cut at a word and
        // marked; its doses are never cut: what no size can hold refuses the sheet.
        auto &medicament = formulaire::boite(h, QStringLiteral("QRM") + s, 14, y, 116, rangee, QString(),
                                             police(style.tailleMedicament));
        medicament.minSizePt = formulaire::PlancherTexte;
        medicament.onPrint = [this, n](QString &t) {
            const T_distri *e = slotDuGroupe(groupeSlots(), n);
            t = e ? e->NomMedicament : Tirets;
        };
        auto &posologie = formulaire::boite(h, QStringLiteral("QRP") + s, 132, y, 64, rangee, QString(),
                                            fixe(style.taillePosologie));
        posologie.minSizePt = formulaire::PlancherTexte;
        posologie.keepWhole = true;
        posologie.onPrint = [this, n, style](QString &t) {
            const T_distri *e = slotDuGroupe(groupeSlots(), n);
            // The mixed sheet's supplement style writes the doses as plain figures instead of
            // TexteDose.
            t = !e ? Tirets : style.posologieSupplement ? TextePosologieSupplement(*e) : TextePosologie(*e);
        };
        // Every second row gets a grey background, sent behind its texts.
        if (n % 2 == 0) {
            auto &fond = h.addShape(QStringLiteral("fondListe") + s, report::ShapeKind::Rectangle, 0.3, y,
                                    largeur - 0.6, rangee);
            fond.penStyle = Qt::NoPen;
            fond.brush = QColor(235, 235, 235);
            fond.sendToBack();
        }
    }
}

void FeuilleSemaine::enteteParNumero(report::Band &h, bool mixte, bool liste)
{
    // The mixed sheet's day rows are a label high: its header is shorter and
    // also tells who prepared the week.
    const double pas = mixte ? 3.3 : 4;
    const double y0 = mixte ? 10.3 : 12;
    const report::FontSpec ligne = police(mixte ? 8 : 9);
    // The band's height is set before lignesIdentite, whose boxes are sized against it.
    h.height = mixte ? 80 : 88;
    // The patient's box runs to the colour disc, down to the period line.
    lignesIdentite(h, {0, 0}, {0, mixte ? 5.2 : 6.2}, true, {96, mixte ? 25.8 : 29},
                   {83, y0 - (mixte ? 5.2 : 6.2)});
    if (mixte)
        m_photoEntete->height = 25.3;
    h.addLabel(QStringLiteral("QRperiode"), 0, y0, QString(), police(10, true)).onPrint = [this, mixte](QString &s) {
        const rtl::TDateTime j = m_semaine.JourDepartSemaine;
        // The mixed sheet shows only the two dates; the others "Période du … au …", over the seven
        // days from the start.
        s = mixte ? rtl::DateToStr(j) + QStringLiteral(" - ") + rtl::DateToStr(j + 6)
                  : QStringLiteral("Période du ") + rtl::DateToStr(j) + QStringLiteral(" au ") + rtl::DateToStr(j + 6);
    };
    // The identity lines under the period, each in a box of its own that
    // stops short of what stands on its right as the header prints: the
    // colour disc, the header picture, " Partiel ", the outside-organizer box.
    double y = y0 + pas + (mixte ? 0.4 : 0.5);
    auto &pharmacie = ligneEntete(h, QStringLiteral("QRDBText32"), 0, y, 83, ligne);
    pharmacie.onPrint = [this](QString &s) { s = m_entete.lignePharmacie(); };
    y += pas;
    auto &naissance = ligneEntete(h, mixte ? QStringLiteral("QRnaissance") : QStringLiteral("QRdateNaissance"), 0, y,
                                  83, ligne);
    naissance.onPrint = [this](QString &s) { s = m_entete.ligneNaissance(); };
    y += pas;
    auto &service = ligneEntete(h, QStringLiteral("QRservice"), 0, y, 83, ligne);
    service.onPrint = [this](QString &s) { s = m_entete.ligneService(); };
    y += pas;
    report::Label *prepare = nullptr;
    if (mixte) {
        prepare = &ligneEntete(h, QStringLiteral("QRPrepare"), 0, y, 83, ligne);
        prepare->onPrint = [this](QString &s) {
            // The preparation date is the run's date with the time of day dropped.
            s = m_entete.lignePreparation(std::floor(runDateTime()), UtilisateurCourant);
        };
        y += pas;
    }
    h.addLabel(QStringLiteral("titreMedecin"), 0, y, QStringLiteral("Médecin :"), ligne);
    auto &medecin = ligneEntete(h, QStringLiteral("QRmedecin"), 16, y, 67, ligne);
    medecin.onPrint = [this](QString &s) { s = m_entete.medecin; };
    // The mixed sheet has the short comment above the outside-organizer box,
    // left of the page number; the others right under the doctor's line, and
    // the drug list's frame (its 15 rows within the header) lowered to keep
    // clear of it.
    const double droiteHP = 116.5;   // short of the outside-organizer box
    auto &commentaire = ligneEntete(h, QStringLiteral("QRcommentaire"), mixte ? 117 : 0,
                                    mixte ? 0 : medecin.top + medecin.height, mixte ? 67 : droiteHP,
                                    police(mixte ? 8 : 9, true));
    commentaire.onPrint = [this](QString &s) { s = m_entete.commentaireCourt; };
    // Outside the mixed sheet, the list starts 0.6 mm under the comment, no higher than 35.5 mm
    // and no lower than leaves the whole frame in the band.
    const double hautListe = mixte ? 31.5
                                   : std::clamp(commentaire.top + commentaire.height + 0.6, 35.5,
                                                h.height - (4 + CasesParPage * StyleListe{}.rangee + 0.5));
    auto &disque = h.addShape(QStringLiteral("QRcouleurPatient"), report::ShapeKind::Circle, 84, 13, 7, 7);
    auto &no = h.add<report::PageNumberText>(QStringLiteral("QRnumeroPage"));
    no.prefix = QStringLiteral("Page ");
    no.font = police(8);
    no.autoSize = false;
    no.alignment = Qt::AlignRight;
    // Right of the mixed sheet's short comment.
    no.setGeometry(185, 0, 12, 4);

    const double hauteurHP = mixte ? 27 : 31;
    h.addShape(QStringLiteral("cadreHP"), report::ShapeKind::Rectangle, 117, 4, 80, hauteurHP);
    h.addLabel(QStringLiteral("titreHP"), 118, 4.5, QStringLiteral("Autres prescriptions (Hors piluliers) :"),
               police(8, true));
    // The outside-organizer lines: those that hold, then how many others.
    auto &rich = h.add<report::RichText>(QStringLiteral("QRRich"));
    rich.setGeometry(118, 8.5, 78, hauteurHP - 5);
    rich.minSizePt = formulaire::PlancherTexte;

    StyleListe style;
    style.titresPrises = QStringLiteral("Mat  Midi Soir Couch Autre");
    if (mixte) {
        style.marqueSinon = QStringLiteral("   ");
        style.avecArret = true;
        style.numeroLibre = QStringLiteral("   ");
        // Rows a little closer: the label and the doses a little smaller.
        style.rangee = 2.93;
        style.tailleMedicament = 7.5;
        style.taillePosologie = 8;
    }
    if (liste)
        listeMedicaments(h, hautListe, style);

    report::Element *partiel = h.find(QStringLiteral("QRpartiel"));
    // Runs each time the header prints: it counts the page, colours the disc from the stored
    // colour (white when none) and sets the header picture. It then bounds the identity lines
    // against what prints beside them and fills the outside-organizer box.
    h.beforePrint = [=, this, &disque, &rich, &pharmacie, &naissance, &service, &medecin,
                     &commentaire](report::Band &, bool &) {
        ++m_page;
        disque.brush = report::storedColorOrWhite(m_entete.couleur);
        imageEntete(*m_photoEntete);
        borneLignes({&pharmacie, &naissance, &service, prepare, &medecin}, droiteHP,
                    {&disque, m_photoEntete, partiel});
        if (!mixte)
            borneLignes({&commentaire}, droiteHP, {partiel});
        // Six lines or fewer print at 9 pt, seven or more at 7 pt; RichTexteHorsPilulier then fits
        // them into the box.
        rich.font = police(LignesHorsPilulier(m_semaine.TabHP) < 7 ? 9 : 7);
        rich.html = RichTexteHorsPilulier(LignesTexteHorsPilulier(m_semaine.TabHP), rich.font,
                                          QSizeF(rich.width, rich.height) * unitMm(), rich.minSizePt);
    };
}

void FeuilleSemaine::imagesAlveoles(const std::array<report::Picture *, 4> &images,
                                    const std::array<report::Barcode *, 4> &codes, const std::array<QImage, 4> *pictos)
{
    // Each compartment's bar code is its prefix followed by the resident's identifier.
    static const char *const prefixes[4] = {"JJ1", "JJ3", "JJ5", "JJ6"};
    for (size_t c = 0; c < 4; ++c) {
        if (codes[c]) {
            // Bar codes show only with option 1; the pictures take the photo (2), the logo (3), or
            // the pictograms (4, only when given), and are cleared otherwise.
            codes[c]->visible = m_entete.logoAlveole == 1;
            codes[c]->text = QLatin1String(prefixes[c]) + m_entete.identifiant;
        }
        QImage im;
        if (m_entete.logoAlveole == 2)
            im = m_entete.photo;
        else if (m_entete.logoAlveole == 3)
            im = m_logoAlveoleImage;
        else if (m_entete.logoAlveole == 4 && pictos)
            im = (*pictos)[c];
        images[c]->image = im;
    }
}

std::array<bool, 4> FeuilleSemaine::pilerDuJour()
{
    const int k = jourCourant();
    std::array<bool, 4> piler{};
    // Dose time c gets the stack mark when any drug to stack is given that day at that time; a day
    // outside 1..7 marks nothing.
    for (size_t e = 0; e < m_semaine.tabdis.size() && e < 500; ++e) {
        const T_distri &t = m_semaine.tabdis[e];
        if (t.Apiler && k >= 1 && k <= 7 && t.Jour[size_t(k - 1)])
            for (size_t c = 0; c < 4; ++c)
                if (t.Qte[c] != 0)
                    piler[c] = true;
    }
    return piler;
}

namespace {
/// The size the name of a compartment starts from: smaller as it grows longer.
double TailleNomAlveole(const QString &nom)
{
    // Up to 15 characters at 9 pt, 16 to 20 at 8 pt, longer at 6 pt.
    return nom.size() <= 15 ? 9 : nom.size() <= 20 ? 8 : 6;
}
} // namespace

double FeuilleSemaine::hautAlveole(report::Band &d, int k, double x, double droite)
{
    const size_t i = size_t(k - 1);
    auto &t = d.addLabel(QStringLiteral("prise%1").arg(k), x + 1, 0.6, QLatin1String(TitresPrises[i]),
                         police(8, true));
    t.transparent = false;
    t.background = QColor(225, 225, 225);
    d.addLabel(QStringLiteral("QRdate%1").arg(k), x + 12.5, 0.6, QString(), etroite(8, true)).onPrint
        = [this](QString &s) {
              const double jour = nombre(QStringLiteral("DATEETIQ"));
              s = (rtl::FormatDateTime(QStringLiteral("ddd "), jour) + rtl::DateToStr(jour)).toUpper();
          };
    // The patient's name: smaller as it grows longer; too long for its
    // line, on two lines over the room and bed, what is under it lower.
    formulaire::NomDeCase &nom = m_nomsAlveoles[i];
    auto &patient = nom.declare(d, QStringLiteral("QRpatient%1").arg(k), QRectF(x + 1, 4.1, droite - 1.5, 3.4),
                                droite + 7, etroite(9, true));
    patient.onPrint = [this](QString &s) { s = m_entete.nomPrenom(); };
    // Room and bed in the column of the counts, within the compartment's
    // frame: "Ch. " and "Lit " before them while they hold there, else the
    // values alone while they hold, else with their word again, smaller,
    // then cut after a word (a room of figures alone is never cut).
    const double largeurColonne = 48.0 - droite;
    auto colonne = [&](const QString &nom, double haut, const QString &prefixe, QString formulaire::Entete::*valeur)
        -> report::Label & {
        auto &l = formulaire::boite(d, nom, x + droite, haut, largeurColonne, 2.5, QString(), etroite(6.5));
        l.minSizePt = formulaire::PlancherTexte;
        const report::FontSpec f = l.font;
        l.onPrint = [this, prefixe, valeur, f, largeurColonne](QString &s) {
            // With the room/service option off, a single space prints.
            if (!m_entete.imprimerChambreService) {
                s = QStringLiteral(" ");
                return;
            }
            auto tient = [&](const QString &t) {
                return !report::fitText(t, f, QSizeF(largeurColonne, 2.5), false, formulaire::PlancherTexte).overflow;
            };
            const QString v = m_entete.*valeur;
            s = prefixe + v;
            // The word is dropped only when the prefixed text overflows and the bare value fits;
            // otherwise the prefixed text stays and shrinking or cutting is left to the label.
            if (!tient(s) && tient(v))
                s = v;
        };
        return l;
    };
    auto &chambre = colonne(QStringLiteral("QRchambre%1").arg(k), 4.1, QStringLiteral("Ch. "), &formulaire::Entete::chambre);
    auto &lit = colonne(QStringLiteral("QRlit%1").arg(k), 6.6, QStringLiteral("Lit "), &formulaire::Entete::lit);
    nom.cache(chambre);
    nom.cache(lit);
    // The height taken by the compartment's header lines; what follows is placed under it.
    return 7.6;
}

double FeuilleSemaine::placeHautAlveole(size_t c)
{
    const QString nom = m_entete.nomPrenom();
    if (report::Label *patient = m_nomsAlveoles[c].label())
        patient->font.sizePt = TailleNomAlveole(nom);
    return m_nomsAlveoles[c].place(nom);
}

void FeuilleSemaine::imagesDuJour(const std::array<report::Picture *, 4> &images,
                                  const std::array<report::Barcode *, 4> &)
{
    // No bar codes on these rows: the photo, the logo or the pictograms.
    imagesAlveoles(images, {nullptr, nullptr, nullptr, nullptr}, &m_pictos);
}

void FeuilleSemaine::joursAvecLignes(report::Band &d)
{
    d.name = QStringLiteral("QRdetail");
    d.setHeightMm(HauteurEtiquetteMm());
    const QImage piler = PictoPiler();
    // Four compartments across 197 mm: 49.25 mm each.
    const double larg = 197.0 / 4;
    const double droite = 39.5;   // the column of the counts and the picture
    for (int k = 1; k <= 4; ++k) {
        const double x = larg * (k - 1);
        const size_t i = size_t(k - 1);
        AlveoleLignes &a = m_alveolesLignes[i];
        a.cadre = &d.addShape(QStringLiteral("cadre%1").arg(k), report::ShapeKind::Rectangle, x, 0.3, larg - 0.8, 27.8);
        a.cadre->penWidthPx = 1.5;
        const double haut = hautAlveole(d, k, x, droite);
        // The slot numbers of the drugs to put in: every one of them is printed.
        auto &numeros = formulaire::boite(d, QStringLiteral("QRDBdetail%1").arg(k), x + 1, haut, droite - 1.5,
                                          m_hauteurNumeros, QString(), etroite(8, true));
        numeros.wordWrap = true;
        numeros.minSizePt = formulaire::PlancherTexte;
        numeros.keepWhole = true;
        a.numeros = &numeros;
        a.hautNumeros = haut;
        numeros.onPrint = [this, k, &numeros](QString &s) {
            const QString detail = champ(QStringLiteral("DETAIL%1").arg(k));
            // A detail of 24 characters or more prints at 7 pt.
            numeros.font.sizePt = detail.size() < 24 ? 8 : 7;
            if (!detail.isEmpty())
                s = QStringLiteral("Pr:") + detail;
            else
                s = m_entete.hor[size_t(k - 1)] > 1 ? QStringLiteral("Voir Mensuel") : QStringLiteral("NEANT");
        };
        // The lines outside the organizer, in colour: none may be left out.
        a.lignes = &d.add<report::RichText>(QStringLiteral("QRRT%1").arg(k));
        // The lines start 0.1 mm under the slot numbers; beforePrint moves both down under a
        // two-line name.
        a.hautLignes = haut + m_hauteurNumeros + 0.1;
        a.lignes->setGeometry(x + 1, a.hautLignes, droite - 1.5, 27.9 - a.hautLignes);
        a.lignes->font = etroite(7);
        a.lignes->minSizePt = m_plancherLignes;
        a.lignes->keepWhole = true;

        auto &cpt = formulaire::boite(d, QStringLiteral("QRcpt%1").arg(k), x + droite, 9.4, 8.5, 4, QString(),
                                      etroite(8, true));
        cpt.alignment = Qt::AlignCenter;
        cpt.setFramed(true);
        cpt.onPrint = [this, k, &cpt](QString &s) {
            const double n = nombre(QStringLiteral("NBCACHET%1").arg(k));
            const LignePrint *row = ligneCourante();
            if ((row && row->CachetsInconnus[size_t(k - 1)])
                || champ(QStringLiteral("DETAIL%1").arg(k)).contains(MarqueQuantiteInconnue))
                s = QStringLiteral("??");
            else
                s = rtl::FormatFloat(QStringLiteral("#.##"), n);
            // Whole counts at 8 pt, fractional ones at 6 pt.
            cpt.font.sizePt = n == std::trunc(n) ? 8 : 6;
        };
        // Pieces the pharmacist counts by hand, in green.
        auto &manuel = formulaire::boite(d, QStringLiteral("QRNbM%1").arg(k), x + droite, 13.8, 8.5, 4, QString(),
                                         etroite(8));
        manuel.alignment = Qt::AlignCenter;
        manuel.color = QColor(0, 128, 0);
        manuel.onPrint = [this, k, &manuel](QString &s) {
            const double n = nombre(QStringLiteral("NBMANUEL%1").arg(k));
            const LignePrint *row = ligneCourante();
            const bool inconnu = row && row->ManuelsInconnus[size_t(k - 1)];
            if (inconnu)
                s = QStringLiteral("??");
            else if (n != 0)
                s = QLatin1Char('+') + rtl::FloatToStr(n);
            else
                s = QStringLiteral(" ");
            manuel.setFramed(true, inconnu || n != 0 ? QColor(0, 128, 0) : QColor(Qt::white));
        };
        a.image = &d.addPicture(QStringLiteral("QRImageP%1").arg(k), x + droite, 18.2, 8.5, 9.5);
        a.image->stretch = true;
        a.image->keepProportions = true;
        a.image->center = true;
        a.code = &d.add<report::Barcode>(QStringLiteral("QRcode%1").arg(k));
        a.code->setGeometry(x + droite, 18.2, 8.5, 9.5);
        a.code->bottomToTop = true;
        // Hidden until imagesAlveoles shows it for option 1.
        a.code->visible = false;
        a.piler = &d.addPicture(QStringLiteral("QRpiler%1").arg(k), x + 44.5, 0.5, 3.5, 3.5);
        a.piler->stretch = true;
    }
    d.beforePrint = [this, piler](report::Band &band, bool &) {
        // Rows a label high, as the page setup set them.
        const double h = band.heightMm();
        std::array<report::Picture *, 4> images;
        std::array<report::Barcode *, 4> codes;
        for (size_t c = 0; c < 4; ++c) {
            images[c] = m_alveolesLignes[c].image;
            codes[c] = m_alveolesLignes[c].code;
            codes[c]->height = std::max(1.0, h - 18.9);
        }
        imagesDuJour(images, codes);
        const std::array<bool, 4> pilers = pilerDuJour();
        const LignePrint *row = ligneCourante();
        for (size_t c = 0; c < 4; ++c) {
            AlveoleLignes &a = m_alveolesLignes[c];
            // Under a name on two lines, the slot numbers and the lines go lower.
            const double plusBas = placeHautAlveole(c);
            a.numeros->top = a.hautNumeros + plusBas;
            a.lignes->top = a.hautLignes + plusBas;
            a.cadre->height = std::max(1.0, h - 0.6);
            a.lignes->height = std::max(1.0, h - 0.5 - a.hautLignes - plusBas);
            a.image->height = std::max(1.0, h - 18.9);
            // The stack pictogram shows only for the dose times pilerDuJour marks.
            a.piler->image = pilers[c] ? piler : QImage();
            // Cleared first, so a compartment with no staged row prints no lines from the previous
            // row.
            a.lignes->html.clear();
            if (row) {
                QStringList lignes;
                const int n = LignesDuCompartiment(*row, int(c) + 1, lignes);
                // RichTexteBorne receives the full line count, so lines held back or not fitting
                // end with " +++ Voir tableau".
                a.lignes->html = RichTexteBorne(
                    lignes, n, [](int) { return QStringLiteral(" +++ Voir tableau"); }, a.lignes->font,
                    QSizeF(a.lignes->width, a.lignes->height) * unitMm(), a.lignes->minSizePt);
            }
        }
    };
}

// ------------------------------------------------------- TableauMedicaments

QString QuantiteTableau(const T_distri *d, int colonne)
{
    // Empty for no drug, or for a drug given on no day of the week.
    if (!d || !std::any_of(d->Jour.begin(), d->Jour.end(), [](bool b) { return b; }))
        return {};
    if (colonne >= 1 && colonne <= 4) {
        const float q = d->Qte[size_t(colonne - 1)];
        return q != 0 ? TexteDose(q) : QString();
    }
    // Column 5 sums up dose times 5 to 8: one gives its hour as the first two characters of its
    // time plus "h", several give ">>".
    int extras = 0;
    QString heure;
    for (size_t i = 4; i < 8; ++i)
        if (d->Qte[i] != 0) {
            ++extras;
            // A time not given shows the supplement sheet's mark.
            heure = d->Horaire[i].isEmpty() ? HeureMinute(0) : d->Horaire[i].left(2) + QLatin1Char('h');
        }
    if (extras == 0)
        return {};
    return extras == 1 ? heure : QStringLiteral(">>");
}

TableauMedicaments::TableauMedicaments(report::Band &b, const SemaineCalculee &s, const Geometrie &g)
    : m_semaine(s), m_g(g), m_donne(PictoJourDonne()), m_debut(PictoJourDebut()), m_fin(PictoJourFin())
{
    const double x0 = g.gauche, y0 = g.haut;
    const double xNom = g.xNom();
    const double xPrises = g.xPrises();
    const double xJours = g.xJours();
    // With no text height given, the text takes the whole row.
    const double texte = g.texte > 0 ? g.texte : g.rangee;
    auto &cadre = b.addShape(QStringLiteral("cadreTableau"), report::ShapeKind::Rectangle, x0, y0, g.largeur(),
                             g.hauteur());
    cadre.penWidthPx = 1.5;
    b.addLabel(QStringLiteral("titreMedicament"), xNom + 1, y0 + 0.6, QStringLiteral("Médicament"), police(9, true));
    static const char *const prises[5] = {"M", "M", "S", "N", "+"};
    for (int j = 0; j < 5; ++j) {
        auto &t = formulaire::boite(b, QStringLiteral("titrePrise%1").arg(j + 1), xPrises + j * g.prise, y0 + 0.6,
                                    g.prise, g.titre - 0.6, QLatin1String(prises[j]), police(9, true));
        t.alignment = Qt::AlignHCenter;
    }
    for (int i = 0; i < 7; ++i) {
        auto &t = formulaire::boite(b, QStringLiteral("Qj%1").arg(i + 1), xJours + i * g.jour, y0 + 0.6, g.jour,
                                    g.titre - 0.6, QString(), police(9, true));
        t.alignment = Qt::AlignHCenter;
        m_lettres[size_t(i)] = &t;
    }
    // Rules: one under each row, one before each column of figures.
    for (int n = 0; n < g.rangees; ++n)
        b.addShape(QStringLiteral("regle%1").arg(n), report::ShapeKind::HorizontalLine, x0, y0 + g.titre + n * g.rangee,
                   g.largeur(), 0);
    // Rows with a remark under their figures (texte shorter than the row):
    // the rules between the figures' columns stop above the remark, which
    // runs under those columns.
    const bool remarques = texte < g.rangee;
    for (int j = 0; j <= 5; ++j) {
        if (!remarques || j == 0) {
            b.addShape(QStringLiteral("colonnePrise%1").arg(j), report::ShapeKind::VerticalLine, xPrises + j * g.prise,
                       y0, 0, g.hauteur());
            continue;
        }
        b.addShape(QStringLiteral("colonnePrise%1").arg(j), report::ShapeKind::VerticalLine, xPrises + j * g.prise, y0,
                   0, g.titre);
        for (int n = 1; n <= g.rangees; ++n)
            b.addShape(QStringLiteral("colonnePrise%1_%2").arg(j).arg(n), report::ShapeKind::VerticalLine,
                       xPrises + j * g.prise, g.yRangee(n), 0, texte);
    }
    // The rule before the names is drawn only when a number or marks column stands left of them.
    if (g.numero + g.marques > 0)
        b.addShape(QStringLiteral("colonneNom"), report::ShapeKind::VerticalLine, xNom, y0, 0, g.hauteur());

    // Day pictures are squares as large as the day column and the text height allow, less 0.7 mm,
    // centred in their cell.
    const double cote = std::min(g.jour, texte) - 0.7;
    for (int n = 1; n <= g.rangees; ++n) {
        const double y = g.yRangee(n);
        Rangee r;
        if (g.numero > 0) {
            r.numero = &formulaire::boite(b, QStringLiteral("QRN%1").arg(n), x0, y, g.numero, texte, QString(),
                                          police(8, true));
            r.numero->alignment = Qt::AlignCenter;
            r.numero->onPrint = [this, n](QString &t) {
                // The row shows its slot's number in tabdis only when the slot holds a drug.
                t = slot(n) ? QString::number(m_premier + n - 1) : QStringLiteral(" ");
            };
        }
        if (g.marques > 0) {
            r.marques = &formulaire::boite(b, QStringLiteral("qrs%1").arg(n, 2, 10, QLatin1Char('0')), x0 + g.numero,
                                           y, g.marques, texte, QString(), etroite(9, true));
            r.marques->alignment = Qt::AlignCenter;
            r.marques->onPrint = [this, n](QString &t) {
                const T_distri *e = slot(n);
                t = e ? MarquesSlot(*e, QStringLiteral(" "), true) : QStringLiteral(" ");
            };
        }
        // A drug not given every day of the week stands out in bold.
        r.nom = &formulaire::boite(b, QStringLiteral("QRM%1").arg(n), xNom + 0.8, y, g.nom - 1, texte, QString(),
                                   g.policeNom);
        r.nom->minSizePt = formulaire::PlancherTexte;
        r.nom->wordWrap = true;   // a long name takes a second line where the row has room
        report::Label *nom = r.nom;
        r.nom->onPrint = [this, n, nom](QString &t) {
            const T_distri *e = slot(n);
            t = e ? e->NomMedicament : Tirets;
            nom->font.bold = e && e->Discontinu;
        };
        for (int j = 1; j <= 5; ++j) {
            auto &q = formulaire::boite(b, QStringLiteral("QRQ%1_%2").arg(n).arg(j), xPrises + (j - 1) * g.prise, y,
                                        g.prise, texte, QString(), g.policeQuantite);
            q.alignment = Qt::AlignCenter;
            // Columns 1 to 4 are dose times 1 to 4, column 5 the extra dose times.
            q.onPrint = [this, n, j](QString &t) { t = QuantiteTableau(slot(n), j); };
            r.quantites[size_t(j - 1)] = &q;
        }
        for (int i = 1; i <= 7; ++i) {
            auto &p = b.addPicture(QStringLiteral("QRJ%1_%2").arg(n).arg(i), xJours + (i - 1) * g.jour + (g.jour - cote) / 2,
                                   y + (texte - cote) / 2, cote, cote);
            p.stretch = true;
            p.keepProportions = true;
            p.center = true;
            r.jours[size_t(i - 1)] = &p;
        }
        r.nonDistribue = &formulaire::boite(b, QStringLiteral("QRND%1").arg(n), xJours + 0.5, y, 7 * g.jour - 0.5,
                                            texte, QString(), police(8));
        r.nonDistribue->minSizePt = formulaire::PlancherTexte;
        r.nonDistribue->onPrint = [this, n](QString &t) {
            const T_distri *e = slot(n);
            // Shown across the day columns for a drug given on no day of the week.
            t = e && !std::any_of(e->Jour.begin(), e->Jour.end(), [](bool b) { return b; })
                ? QStringLiteral("Non distribué")
                : QString();
        };
        if (n % 2 == 0) {
            auto &fond = b.addShape(QStringLiteral("fondTableau%1").arg(n), report::ShapeKind::Rectangle, x0 + 0.3, y,
                                    g.largeur() - 0.6, g.rangee);
            fond.penStyle = Qt::NoPen;
            fond.brush = QColor(235, 235, 235);
            fond.sendToBack();
        }
        m_rangees.push_back(r);
    }
}

const T_distri *TableauMedicaments::slot(int n) const
{
    // Row n is entry m_premier+n-1 of tabdis (1-based), under the same bounds and empty-slot rule
    // as slotDuGroupe.
    const int d = m_premier + n - 1;
    if (d < 1 || d > int(m_semaine.tabdis.size()) || d > 500)
        return nullptr;
    const T_distri &e = m_semaine.tabdis[size_t(d - 1)];
    return e.Nomedic != 0 ? &e : nullptr;
}

void TableauMedicaments::remplit(int premier)
{
    // Must be called before the band prints: the rows' onPrint callbacks read m_premier through
    // slot.
    m_premier = premier;
    for (int i = 0; i < 7; ++i)
        m_lettres[size_t(i)]->caption
            = rtl::FormatDateTime(QStringLiteral("dddd"), m_semaine.JourDepartSemaine + i).left(1).toUpper();
    for (int n = 1; n <= int(m_rangees.size()); ++n) {
        const T_distri *e = slot(n);
        for (size_t i = 0; i < 7; ++i) {
            QImage im;
            if (e && e->Jour[i])
                im = e->Fin[i] ? m_fin : e->Debut[i] ? m_debut : m_donne;
            m_rangees[size_t(n - 1)].jours[i]->image = im;
        }
    }
}
