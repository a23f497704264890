/*
 * Builds a week of labels for anticoagulant (AVK) or hormonal contraceptive lines, depending on
 * the chosen type. It loads the products flagged in T_bcb, then keeps each active patient's
 * current lines for those products over the seven days from a start date. The ticked lines are
 * laid out four to a group, seven day rows per group, and written to T_PRINT; TQRAVK then prints
 * the label page from T_PRINT. EtiquettesAvk holds the state shared by the window and the print
 * (type, date, products, lines and ticks); Affiche must have filled it before Imprime. TFavk
 * reloads it on "Afficher", on a type change and when the date is edited, mirrors the ticks, and
 * stores the title lines before printing and when it closes.
 */
#include "reports/etiquettesavk.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/commande.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"
#include "print/organizer/feuilleorganiseur.h"
#include "print/organizer/semainier.h"
#include "reports/joursdistribution.h"
#include "platform/db/ordrenoms.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using formulaire::boite;
using formulaire::police;
using rtl::TDateTime;

// ------------------------------------------------------------ products and lines

std::vector<ProduitAvk> ChargeProduitsAvk(TDataModuleDib *dib, TypeProduitAvk type)
{
    std::vector<ProduitAvk> produits;
    // With no dib, or a closed one, the result is empty, so no line can match a product.
    if (!dib || !dib->Ouverte())
        return produits;
    db::Dataset q(&dib->ADOMyConnection);
    // The type chooses which flag column filters T_bcb; the rows come sorted by codecip.
    q.setSql(QStringLiteral("Select * from T_bcb\n")
             + (type == TypeProduitAvk::Contraceptifs ? QStringLiteral("where contraceptif <> 0\n")
                                                      : QStringLiteral("where avk <> 0\n"))
             + QStringLiteral("order by codecip"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) {
        ProduitAvk p;
        p.Codecip = DecodeBcb(q.FieldByName(QStringLiteral("CODECIP")).asString());
        p.Codecip13 = DecodeBcb(q.FieldByName(QStringLiteral("CODECIP13")).asString());
        const QString commentaire = q.FieldByName(QStringLiteral("COMMENTAIRE")).asString();
        // A comment, when present, replaces the decoded drug label as the name shown.
        p.NomMedoc = !commentaire.isEmpty() ? commentaire
                                            : DecodeBcb(q.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString());
        p.hp = q.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
        // Products with neither code are dropped because IndexProduitAvk can only match on codes.
        if (p.Codecip.isEmpty() && p.Codecip13.isEmpty())
            continue;
        produits.push_back(std::move(p));
    }
    return produits;
}

int IndexProduitAvk(const std::vector<ProduitAvk> &produits, const QString &code)
{
    // Returns a 1-based position so that 0 means "not a product of this type". If code equals
    // produits[2].Codecip13, the result is 3. An empty code never matches.
    if (code.isEmpty())
        return 0;
    // Lines imported with a 13-digit code keep it: both codes of a drug are matched.
    for (size_t i = 0; i < produits.size(); ++i)
        if (produits[i].Codecip == code || (!produits[i].Codecip13.isEmpty() && produits[i].Codecip13 == code))
            return int(i) + 1;
    return 0;
}

std::vector<LigneAvk> ChargeLignesAvk(TDatamodule1 &dm, const std::vector<ProduitAvk> &produits, TDateTime debut)
{
    // Dropping the time makes debut + k fall on midnight of each day.
    debut = rtl::dateOf(debut);
    std::vector<LigneAvk> lignes;
    // The counting options are read once and applied to every quantity below.
    const bool litteral = formulaire::option(dm.ADOmisc, QStringLiteral("COMPTAGELITERAL"));
    const bool troisQuarts = formulaire::option(dm.ADOmisc, QStringLiteral("COMPTAGE3QUARTS"));
    db::Dataset patients(&dm.ADOConnection1);
    patients.setSql(QStringLiteral("Select * from T_patient\nwhere actif <> 0\norder by ") + db::ParNom(QStringLiteral("nom")));
    patients.Open();
    JourSemainier lecture(dm, nullptr);
    for (patients.First(); !patients.Eof(); patients.Next()) {
        const int no = int(formulaire::entier(patients, QStringLiteral("NOPATIENT")));
        const PresenceSemaine presence = PresencePatient(patients);
        std::vector<LigneSemainier> courantes = lecture.litLignes(no);
        // The current lines, in their order.
        std::erase_if(courantes, [](const LigneSemainier &l) { return !l.NumeroOrdo.isEmpty(); });
        std::stable_sort(courantes.begin(), courantes.end(), [](const LigneSemainier &a, const LigneSemainier &b) {
            return a.Ordre != b.Ordre ? a.Ordre < b.Ordre : a.NoPrescrip < b.NoPrescrip;
        });
        for (const LigneSemainier &l : courantes) {
            if (IndexProduitAvk(produits, l.CodeCIP) == 0)
                continue;
            // A line is kept if it overlaps the week. A DateFin of 0 means no end. With debut
            // 45000, a line ending at 44999 is dropped; one starting at 45006 is kept, and one
            // starting at 45007 is dropped.
            if ((l.DateFin != 0 && l.DateFin < debut) || l.DateDebut > debut + 6)
                continue;
            LigneAvk a;
            a.NoPatient = no;
            a.Nompatient = formulaire::texte(patients, QStringLiteral("NOM")) + QLatin1Char(' ')
                + formulaire::texte(patients, QStringLiteral("PRENOM"));
            a.Service = formulaire::texte(patients, QStringLiteral("SERVICE"));
            a.Chambre = formulaire::texte(patients, QStringLiteral("NUMEROCHAMBRE"));
            // Jour[k] is day debut + k. A day that is not a distribution day keeps its empty
            // default, and its label is later struck out.
            for (int k = 0; k < 7; ++k) {
                if (!EstJourDeDistribution(l, debut + k, presence))
                    continue;
                static const char *const moments[4] = {"MATIN ", "MIDI ", "SOIR ", "NUIT "};
                PriseAvk &p = a.Jour[size_t(k)];
                p.Cip = l.CodeCIP;
                p.NomMedoc = l.NomMed;
                p.Horaire = QStringLiteral("-");
                // Horaire starts with "-" and gains the name of each moment with a non-zero
                // quantity. Qte adds the counted tablets. Quantities {1, 0, 0.5, 0} give "-MATIN
                // SOIR " plus the counts for 1 and 0.5.
                for (size_t s = 0; s < 4; ++s)
                    if (l.Qte[s] != 0) {
                        p.Horaire += QLatin1String(moments[s]);
                        p.Qte += CompteCachet(float(l.Qte[s]), litteral, troisQuarts);
                    }
            }
            // A matching line is kept even if none of its seven days is a distribution day.
            lignes.push_back(std::move(a));
        }
    }
    return lignes;
}

QString LibelleLigneAvk(const LigneAvk &l)
{
    // The drug name is taken from the first day's intake.
    return l.Nompatient + QStringLiteral(" (") + l.Jour[0].NomMedoc + QLatin1Char(')');
}

std::vector<LignePrint> LignesPrintAvk(const std::vector<const LigneAvk *> &cochees, TDateTime debut)
{
    debut = rtl::dateOf(debut);
    std::vector<LignePrint> rows;
    int numero = 0;
    // Each group of four ticked lines gives seven rows. d = 1 is the last day (debut + 6) and d =
    // 7 is debut, so the rows run from the last day back to the first. Numero keeps counting
    // across groups. Five ticked lines give 14 rows; in the second group, columns 2 to 4 keep zero
    // counts and empty texts.
    for (size_t f = 0; f < cochees.size(); f += 4) {
        for (int d = 1; d <= 7; ++d) {
            LignePrint r;
            r.Numero = ++numero;
            r.DateEtiq = debut + 7 - d;
            // Slot j carries the patient name, drug, times and quantity. Slot j + 4 carries the
            // room, and its count carries NoPatient, which TQRAVK uses to find the photo.
            for (size_t j = 0; j < 4; ++j) {
                r.NbCachet[j] = 0;
                r.NbCachet[j + 4] = 0;
                if (f + j >= cochees.size())
                    continue;
                const LigneAvk &l = *cochees[f + j];
                const PriseAvk &p = l.Jour[size_t(7 - d)];
                r.Detail[j] = l.Nompatient;
                r.Detail[j + 4] = l.Chambre;
                r.Obs[j] = p.NomMedoc;
                r.ObsSuite[j] = p.Horaire;
                r.NbCachet[j] = p.Qte;
                r.NbCachet[j + 4] = l.NoPatient;
            }
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// ------------------------------------------------------------ the work

void EtiquettesAvk::Affiche()
{
    // Products are reloaded before lines because lines are matched against them. Every line starts
    // ticked, so earlier ticks are lost.
    produits = ChargeProduitsAvk(m_dib, Type);
    lignes = ChargeLignesAvk(m_dm, produits, JvDate);
    Coches.assign(lignes.size(), true);
}

void EtiquettesAvk::toutCocher(bool coche)
{
    std::fill(Coches.begin(), Coches.end(), coche);
}

std::vector<const LigneAvk *> EtiquettesAvk::lignesCochees() const
{
    std::vector<const LigneAvk *> c;
    // Bounded by both sizes, so a Coches vector of the wrong length cannot index past either
    // vector.
    for (size_t i = 0; i < lignes.size() && i < Coches.size(); ++i)
        if (Coches[i])
            c.push_back(&lignes[i]);
    return c;
}

QString EtiquettesAvk::Titre1() const
{
    // The titles are read straight from T_MISC, not from the open ADOmisc dataset.
    return m_dm.ADOConnection1.scalar(QStringLiteral("select TITRE1AVK from T_MISC")).toString();
}

QString EtiquettesAvk::Titre2() const
{
    return m_dm.ADOConnection1.scalar(QStringLiteral("select TITRE2AVK from T_MISC")).toString();
}

void EtiquettesAvk::EnregistreTitres(const QString &titre1, const QString &titre2)
{
    db::Dataset &misc = m_dm.ADOmisc;
    // Nothing is written when the misc dataset is closed or empty, or when both titles are
    // unchanged. In that last case no edit is opened.
    if (!misc.Active() || misc.IsEmpty())
        return;
    if (formulaire::texte(misc, QStringLiteral("TITRE1AVK")) == titre1
        && formulaire::texte(misc, QStringLiteral("TITRE2AVK")) == titre2)
        return;
    // The first misc record is the one edited and posted.
    misc.First();
    misc.Edit();
    misc.FieldByName(QStringLiteral("TITRE1AVK")).setValue(titre1);
    misc.FieldByName(QStringLiteral("TITRE2AVK")).setValue(titre2);
    misc.Post();
}

void EtiquettesAvk::Imprime()
{
    // T_PRINT is written before the print request. Declining the request leaves the table holding
    // these rows.
    if (lignes.empty())
        return;
    EcritTPrint(m_dm, LignesPrintAvk(lignesCochees(), JvDate));
    if (!DemandeImpression(ImprimanteMensuel))
        return;
    TQRAVK etat(m_dm, Type, JvDate);
    // The quantity box shows figures only for contraceptives; for AVK it prints a blank.
    etat.PrintQte = Type == TypeProduitAvk::Contraceptifs;
    OptionsImpression o;
    o.dialogue = false;
    o.apercu = FprintDialog && FprintDialog->apercu();
    // One sheet for every ticked line: a text too long for its label is cut
    // and named once the sheet is out, never the whole sheet refused.
    o.formulaire = NomEtiquettesAvk;
    ImprimeEtat(etat, o);
}

// ------------------------------------------------------------ the label page

const QString NomEtiquettesAvk = QStringLiteral("Etiquettes AVK/Contraceptifs");

TQRAVK::TQRAVK(TDatamodule1 &dm, TypeProduitAvk type, TDateTime debut)
    : m_dm(dm), m_type(type), m_debut(rtl::dateOf(debut))
{
    title = QStringLiteral("Etiquettes AVK");
    // Units are pixels, so every position and size in this report is in pixels.
    page.units = report::Units::Pixels;
    page.rightMm = 0;
    page.bottomMm = 5;
    designedBin = QStringLiteral("Auto");
    entete();
    cellules();
    setRows(&m_rows);
    // The dossier data is read when printing starts, not when the report is built.
    onStart = [this] { prepare(); };
}

const TQRAVK::Rang &TQRAVK::rang() const
{
    // Each row carries only its index "I" into m_rangs. An index out of range returns a static
    // empty Rang, so callbacks print blanks instead of reading past the vector.
    static const Rang vide;
    const int i = m_rows.value(QStringLiteral("I")).toInt();
    return i >= 0 && i < int(m_rangs.size()) ? m_rangs[size_t(i)] : vide;
}

void TQRAVK::prepare()
{
    MiseEnPage(*this, GroupeEtat::EtiquettesAVK);
    db::Dataset &misc = m_dm.ADOmisc;
    m_resnom = formulaire::texte(misc, QStringLiteral("RESNOM"));
    m_pharmacie = formulaire::texte(misc, QStringLiteral("PHARMACIE"));
    const bool contraceptifs = m_type == TypeProduitAvk::Contraceptifs;
    m_titre1 = formulaire::texte(misc, QStringLiteral("TITRE1AVK"));
    // Empty titles fall back to a default for each type.
    if (m_titre1.isEmpty())
        m_titre1 = contraceptifs ? QStringLiteral("CONTRACEPTIFS HORMONAUX") : QStringLiteral("TRAITEMENTS ANTI-VITAMINIQUES K");
    m_titre2 = formulaire::texte(misc, QStringLiteral("TITRE2AVK"));
    if (m_titre2.isEmpty())
        m_titre2 = contraceptifs ? QStringLiteral("  ") : QStringLiteral("Posologies à adapter en fonction de l'INR");
    // From the detail band's code: 3 uses the dossier logo on every label, 2 uses each patient's
    // photo, and any other value shows no image.
    m_logoAlveole = int(formulaire::entier(misc, QStringLiteral("LOGOALVEOLE")));
    // The logo is read once and kept in memory; its reduced copy goes to the work file.
    m_logo = QImage();
    const QString logo = formulaire::texte(misc, QStringLiteral("LOGODOSSIER"));
    if (m_logoAlveole == 3 && !logo.isEmpty())
        m_logo = LogoAlveole(logo, FichierTempo());
    // Photos are cleared on each start, so a reprint reloads them.
    m_photos.clear();

    m_rangs.clear();
    m_rows.clear();
    db::Dataset p(&m_dm.ADOConnection1);
    // Ordering by NUMERO follows the numbering LignesPrintAvk gave the rows.
    p.setSql(QStringLiteral("select * from T_PRINT order by NUMERO, NOPRINT"));
    p.Open();
    for (p.First(); !p.Eof(); p.Next()) {
        Rang r;
        r.date = p.FieldByName(QStringLiteral("DATEETIQ")).asDateTime();
        // The database fields DETAIL1 to DETAIL8 and the others are numbered from 1, while the
        // arrays are 0-based.
        for (int n = 1; n <= 8; ++n) {
            const size_t x = size_t(n - 1);
            r.detail[x] = p.FieldByName(QStringLiteral("DETAIL%1").arg(n)).asString();
            r.obs[x] = p.FieldByName(QStringLiteral("OBS%1").arg(n)).asString();
            r.nbCachet[x] = p.FieldByName(QStringLiteral("NBCACHET%1").arg(n)).asFloat();
        }
        if (m_logoAlveole == 2) {
            // Each patient's photo read once, without moving the shared patient cursor.
            for (size_t j = 4; j < 8; ++j) {
                // Counts 4 to 7 carry patient numbers. Zero means an empty column, and a patient
                // already loaded is skipped.
                const int no = int(r.nbCachet[j]);
                if (no == 0 || m_photos.count(no))
                    continue;
                QImage photo;
                ChargeJpegChamp(m_dm.ADOConnection1
                                    .scalar(QStringLiteral("select PHOTOPATIENT from T_PATIENT where NOPATIENT = ?"), {no})
                                    .toByteArray(),
                                photo);
                m_photos[no] = photo;
            }
        }
        // The index is taken before the push, so it points to this Rang.
        m_rows.append({{QStringLiteral("I"), int(m_rangs.size())}});
        m_rangs.push_back(std::move(r));
    }
    p.Close();
}

void TQRAVK::entete()
{
    report::Band &h = pageHeader();
    h.name = QStringLiteral("QRBandeEntete");
    h.height = 120;
    // Every header line is a centred box from 24 to 784 px whose text comes from the callback at
    // print time, once prepare has filled the members.
    auto texte = [&](const QString &nom, double y, double hauteur, const report::FontSpec &f, std::function<QString()> v) {
        auto &e = boite(h, nom, 24, y, 760, hauteur, QString(), f);
        e.alignment = Qt::AlignHCenter;
        e.minSizePt = 8;
        e.onPrint = [v = std::move(v)](QString &s) { s = v(); };
    };
    texte(QStringLiteral("QRResNom"), 0, 24, police(14, true), [this] { return m_resnom; });
    texte(QStringLiteral("QRPharmacie"), 24, 16, police(10, true), [this] { return m_pharmacie; });
    texte(QStringLiteral("QRTitre1"), 42, 28, police(16, true), [this] { return m_titre1; });
    texte(QStringLiteral("QRTitre2"), 70, 24, police(14, true), [this] { return m_titre2; });
    texte(QStringLiteral("QRPeriode"), 94, 24, police(14, true), [this] {
        // The period covers seven days: debut to debut + 6.
        return QStringLiteral("Période du ") + rtl::DateToStr(m_debut) + QStringLiteral(" au ") + rtl::DateToStr(m_debut + 6);
    });
}

void TQRAVK::cellules()
{
    report::Band &d = detail();
    d.name = QStringLiteral("QRBandeEtiquettes");
    d.height = 134;
    std::array<report::Shape *, 4> barres{};
    std::array<report::Picture *, 4> images{};
    std::array<report::Label *, 4> patients{}, chambres{}, produits{};
    for (int j = 0; j < 4; ++j) {
        const double x = PositionsCellules[size_t(j)];
        const QString k = QString::number(j + 1);
        const size_t c = size_t(j);
        auto &horaire = boite(d, QStringLiteral("QRHoraire") + k, x, 4, 72, 30, QString(), police(10, true));
        horaire.wordWrap = true;
        horaire.minSizePt = 6;
        horaire.keepWhole = true;
        // obs[c + 4] holds the times for column c; the date, and whether the cell is struck out,
        // both depend on it.
        horaire.onPrint = [this, c](QString &s) { s = rang().obs[c + 4]; };
        auto &date = boite(d, QStringLiteral("QRDate") + k, x + 74, 4, 86, 16, QString(), police(8));
        date.minSizePt = 6;
        date.keepWhole = true;
        date.onPrint = [this, c](QString &s) {
            // Blank on a struck-out label.
            s = rang().obs[c + 4].isEmpty() ? QString() : rtl::FormatDateTime(QStringLiteral("ddd dd/mm/yy"), rang().date);
        };
        auto &patient = boite(d, QStringLiteral("QRPatient") + k, x, 36, 122, 16, QString(), police(9, true));
        patient.minSizePt = 6;
        patient.onPrint = [this, c](QString &s) { s = rang().detail[c]; };
        patients[c] = &patient;
        auto &chambre = boite(d, QStringLiteral("QRChambre") + k, x, 52, 122, 14, QString(), police(8, true, true));
        chambre.minSizePt = 6;
        chambre.onPrint = [this, c](QString &s) { s = rang().detail[c + 4]; };
        chambres[c] = &chambre;
        auto &produit = boite(d, QStringLiteral("QRProduit") + k, x, 68, 122, 30, QString(), police(9));
        produit.wordWrap = true;
        produit.minSizePt = 6;
        produit.onPrint = [this, c](QString &s) { s = rang().obs[c]; };
        produits[c] = &produit;
        auto &image = d.addPicture(QStringLiteral("QRImage") + k, x + 127, 36, 33, 41);
        image.stretch = true;
        images[c] = &image;
        auto &dose = boite(d, QStringLiteral("QRDose") + k, x + 127, 80, 33, 26, QString(), police(10, true));
        dose.alignment = Qt::AlignCenter;
        dose.setFramed();
        dose.onPrint = [this, c](QString &s) {
            // "#.##" prints the count with up to two decimals.
            s = PrintQte ? rtl::FormatFloat(QStringLiteral("#.##"), rang().nbCachet[c]) : QStringLiteral(" ");
        };
        // The diagonal covers the whole cell, 2 px from the top down to 4 px above the band's
        // foot.
        auto &barre = d.addShape(QStringLiteral("QRBarre") + k, report::ShapeKind::DiagonalUp, x, 2, LargeurCellule,
                                 d.height - 6);
        barre.penWidthPx = 2;
        barres[c] = &barre;
    }
    // The element pointers are copied into the lambda. The band owns the elements, so the pointers
    // stay valid while the report exists.
    d.beforePrint = [this, barres, images, patients, chambres, produits](report::Band &, bool &) {
        const Rang &r = rang();
        for (size_t c = 0; c < 4; ++c) {
            // A name its line cannot hold takes two lines, the room and the
            // drug under it lower (the label keeps room for them).
            const double x = PositionsCellules[c];
            constexpr double plusBas = 14;
            // PlaceNomEtiquette reports whether the name needs two lines. When it does, the room
            // moves from 52 to 66 and the drug from 68 to 82.
            const bool deux = formulaire::PlaceNomEtiquette(*patients[c], r.detail[c], police(9, true),
                                                            QRectF(x, 36, 122, 16), 16 + plusBas, unitMm(), 6);
            chambres[c]->top = 52 + (deux ? plusBas : 0);
            produits[c]->top = 68 + (deux ? plusBas : 0);
            // A day the line is not given, and a column past the group's last line, is struck out.
            barres[c]->visible = r.obs[c + 4].isEmpty();
            QImage image;
            if (m_logoAlveole == 3)
                image = m_logo;
            else if (m_logoAlveole == 2) {
                // The photo is looked up by the patient number stored in count c + 4; a patient
                // without one shows no image.
                const auto it = m_photos.find(int(r.nbCachet[c + 4]));
                if (it != m_photos.end())
                    image = it->second;
            }
            images[c]->image = image;
        }
    };
}

// ------------------------------------------------------------ the window

TFavk::TFavk(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent) : QDialog(parent), travail(dm, dib)
{
    setObjectName(QStringLiteral("TFavk"));
    setWindowTitle(QStringLiteral("Suivi des Antivitaminiques K et des contraceptifs hormonaux"));
    resize(900, 640);
    auto *v = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    haut->addWidget(new QLabel(QStringLiteral("Type de produit :")));
    ComboType = new QComboBox;
    ComboType->addItems({QStringLiteral("Antivitaminiques K"), QStringLiteral("Contraceptifs hormonaux à usage systémique")});
    haut->addWidget(ComboType);
    haut->addStretch(1);
    BtnFermer = new QPushButton(QStringLiteral("Fermer"));
    haut->addWidget(BtnFermer);
    v->addLayout(haut);

    Pages = new QTabWidget;
    auto *patients = new QWidget;
    auto *pv = new QVBoxLayout(patients);
    auto *date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("Date de début :")));
    JvDate = new QDateEdit;
    JvDate->setCalendarPopup(true);
    JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    date->addWidget(JvDate);
    BtnAfficher = new QPushButton(QStringLiteral("Afficher"));
    date->addWidget(BtnAfficher);
    date->addStretch(1);
    pv->addLayout(date);
    CBListe = new QListWidget;
    pv->addWidget(CBListe, 1);
    auto *boutons = new QHBoxLayout;
    BtnDecocher = new QPushButton(QStringLiteral("Tout &déselectionner"));
    BtnCocher = new QPushButton(QStringLiteral("&Tout sélectionner"));
    BtnPrint = new QPushButton(QStringLiteral("&Imprimer étiquettes"));
    boutons->addWidget(BtnDecocher);
    boutons->addWidget(BtnCocher);
    boutons->addStretch(1);
    boutons->addWidget(BtnPrint);
    pv->addLayout(boutons);
    Pages->addTab(patients, QStringLiteral("Patients concernés"));

    GrilleProduits = new QTableWidget(0, 3);
    GrilleProduits->setHorizontalHeaderLabels({QStringLiteral("CIP 7"), QStringLiteral("Dénomination"), QStringLiteral("HP")});
    GrilleProduits->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    GrilleProduits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Pages->addTab(GrilleProduits, QStringLiteral("Produits concernés"));

    auto *parametrage = new QWidget;
    auto *gv = new QVBoxLayout(parametrage);
    auto *groupe = new QGroupBox(QStringLiteral("Paramétrage du titre"));
    auto *f = new QFormLayout(groupe);
    auto *aide = new QLabel(QStringLiteral("Si vous désirez paramétrer le titre de la page des étiquettes, vous pouvez "
                                           "indiquer ici les libellés de remplacement"));
    aide->setWordWrap(true);
    f->addRow(aide);
    // The title fields are filled from the dossier when the window is built.
    Titre1 = new QLineEdit(travail.Titre1());
    Titre2 = new QLineEdit(travail.Titre2());
    Titre1->setMaxLength(50);
    Titre2->setMaxLength(50);
    f->addRow(QStringLiteral("Ligne 1 : "), Titre1);
    f->addRow(QStringLiteral("Ligne 2 :"), Titre2);
    gv->addWidget(groupe);
    gv->addStretch(1);
    Pages->addTab(parametrage, QStringLiteral("Paramétrage"));
    v->addWidget(Pages, 1);

    // The window opens on the last start date of the print windows.
    JvDate->setDate(DateDebutImpression != 0 ? rtl::toDate(DateDebutImpression) : QDate::currentDate());

    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
    // The type combo, the end of date editing and "Afficher" all reload through the same call;
    // each reload ticks every line again.
    auto affiche = [this] { ui::execute([this] { BtnAfficherClick(); }); };
    connect(BtnAfficher, &QPushButton::clicked, this, affiche);
    connect(ComboType, &QComboBox::currentIndexChanged, this, affiche);
    connect(JvDate, &QDateEdit::editingFinished, this, affiche);
    // Ticks change in the work object first, and the list is then rebuilt from it.
    connect(BtnCocher, &QPushButton::clicked, this, [this] { travail.toutCocher(true); remplitListe(); });
    connect(BtnDecocher, &QPushButton::clicked, this, [this] { travail.toutCocher(false); remplitListe(); });
    // List rows follow the order of travail.lignes, so the row number indexes the matching tick.
    connect(CBListe, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        const int i = CBListe->row(item);
        if (i >= 0 && size_t(i) < travail.Coches.size())
            travail.Coches[size_t(i)] = item->checkState() == Qt::Checked;
    });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { ui::execute([this] { BtnPrintClick(); }); });
}

void TFavk::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // m_charge makes the first show load the list once; later shows keep it.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { BtnAfficherClick(); });
    }
}

void TFavk::done(int r)
{
    // The title lines reach the dossier when the window closes.
    ui::execute([this] { travail.EnregistreTitres(Titre1->text(), Titre2->text()); });
    QDialog::done(r);
}

void TFavk::remplitListe()
{
    // Blocking signals stops setCheckState during the rebuild from firing itemChanged and
    // rewriting Coches.
    const QSignalBlocker b(CBListe);
    CBListe->clear();
    for (size_t i = 0; i < travail.lignes.size(); ++i) {
        auto *item = new QListWidgetItem(LibelleLigneAvk(travail.lignes[i]), CBListe);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i < travail.Coches.size() && travail.Coches[i] ? Qt::Checked : Qt::Unchecked);
    }
}

void TFavk::BtnAfficherClick()
{
    // Clamping maps a missing selection (-1) to 0, which is the AVK type.
    travail.Type = TypeProduitAvk(std::clamp(ComboType->currentIndex(), 0, 1));
    travail.JvDate = rtl::fromDate(JvDate->date());
    travail.Affiche();
    remplitListe();
    // The products tab is refilled on each load, one row per product.
    GrilleProduits->setRowCount(int(travail.produits.size()));
    for (size_t i = 0; i < travail.produits.size(); ++i) {
        const ProduitAvk &p = travail.produits[i];
        GrilleProduits->setItem(int(i), 0, new QTableWidgetItem(p.Codecip));
        GrilleProduits->setItem(int(i), 1, new QTableWidgetItem(p.NomMedoc));
        GrilleProduits->setItem(int(i), 2, new QTableWidgetItem(p.hp ? QStringLiteral("Oui") : QStringLiteral("Non")));
    }
}

void TFavk::BtnPrintClick()
{
    // The title lines are stored before the labels are printed.
    travail.EnregistreTitres(Titre1->text(), Titre2->text());
    // The labels are those of the list shown, for the days it was loaded for.
    travail.Imprime();
}
