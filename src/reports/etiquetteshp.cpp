/*
 * Builds the week's out-of-organizer labels for each ticked resident. LitSemaineEtiquettes walks a
 * patient's report lines day by day, from the last day back to the first, and files each line
 * given that day into the organizer table or the out-of-organizer table. LignesEtiquettesHP turns
 * the out-of-organizer table, or seven blank dates, into label rows of up to four cells.
 * ImpressionEtiquettesHP::Imprime runs both steps per patient, writes the rows and prints a
 * TQREtiqHP page; TFetiqHP gathers the start date, the label mode and the count per drug before
 * calling it. One label number, passed by reference through both steps, keeps counting from
 * patient to patient.
 */
#include "reports/etiquetteshp.h"

#include "data/datamodule1.h"
#include "data/dosetexts.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"
#include "print/common/cadreperiode.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"
#include "reports/joursdistribution.h"
#include "reports/qretiqhp.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using rtl::TDateTime;

// ------------------------------------------------------------ the week

QString PosologieEtiquetteHP(const LigneSemainier &l)
{
    // Slots 0 to 3 of Qte are the four fixed moments named here; a morning and an evening dose
    // give "Matin:<dose> Soir:<dose> ".
    static const char *const libelles[4] = {"Matin:", "Midi:", "Soir:", "Coucher:"};
    QString t;
    for (size_t i = 0; i < 4; ++i)
        if (l.Qte[i] != 0)
            t += QLatin1String(libelles[i]) + TexteDose(l.Qte[i]) + QLatin1Char(' ');
    // Slots 4 to 7 are extra doses whose times sit in HeureDiv[0..3]; a zero time prints the
    // quantity alone.
    for (size_t i = 4; i < 8; ++i) {
        if (l.Qte[i] == 0)
            continue;
        const TDateTime heure = l.HeureDiv[i - 4];
        if (heure != 0)
            t += QStringLiteral(" (") + rtl::FormatDateTime(QStringLiteral("hh:nn"), heure) + QStringLiteral(" Qté:")
                + TexteDose(l.Qte[i]) + QStringLiteral(") ");
        else
            t += QStringLiteral(" (Qté:") + TexteDose(l.Qte[i]) + QStringLiteral(") ");
    }
    if (l.Aubesoin)
        t += QStringLiteral(" Si besoin");
    if (l.Manuel)
        t += QStringLiteral(" (Manuel)");
    return t;
}

namespace {

void fileOrganiseur(SemaineEtiquettes &s, const LigneRapportLue &lue, TDateTime debut)
{
    const LigneSemainier &l = lue.ligne;
    // One entry per prescription number: the first day a line is met appends it, and later days
    // overwrite it; since days run last to first, the kept values are those of the earliest day
    // given.
    auto it = std::find_if(s.TabDistriEtiq.begin(), s.TabDistriEtiq.end(),
                           [&](const T_distri &d) { return d.NoPresc == l.NoPrescrip; });
    if (it == s.TabDistriEtiq.end()) {
        s.TabDistriEtiq.emplace_back();
        it = s.TabDistriEtiq.end() - 1;
    }
    T_distri &d = *it;
    // The 1-based position plus 100000, e.g. the third entry gives 100003; it stays stable because
    // entries are only ever appended.
    d.Nomedic = int(it - s.TabDistriEtiq.begin()) + 1 + 100000;
    d.NomMedicament = l.NomMed;
    d.NoPresc = l.NoPrescrip;
    d.Ordre = l.Ordre;
    d.CodeCIP = l.CodeCIP;
    for (size_t t = 0; t < 8; ++t)
        d.Qte[t] = float(l.Qte[t]);
    // Only ever set within a patient's week.
    if (lue.codage != 1)
        d.Discontinu = true;
    // Ends on one of the first six days (the seventh does not count).
    if (l.DateFin != 0 && debut <= l.DateFin && l.DateFin < debut + 6)
        d.StopEnCours = true;
}

void fileHorsPilulier(SemaineEtiquettes &s, const LigneRapportLue &lue)
{
    const LigneSemainier &l = lue.ligne;
    // One entry per drug code; a line without code is known by its name.
    auto it = std::find_if(s.TabHPEtiq.begin(), s.TabHPEtiq.end(), [&](const EtiquetteHP &e) {
        // With a code, equal codes match; with an empty code, the entry's code must also be empty
        // and the names must be equal.
        return e.CodeCip == l.CodeCIP && (!l.CodeCIP.isEmpty() || e.NoMMedicament == l.NomMed);
    });
    if (it == s.TabHPEtiq.end()) {
        s.TabHPEtiq.emplace_back();
        it = s.TabHPEtiq.end() - 1;
    }
    EtiquetteHP &e = *it;
    e.CodeCip = l.CodeCIP;
    e.NoMMedicament = l.NomMed;
    // The remark is cut to its first 50 characters.
    e.Remarque = l.Remarque.left(50);
    e.Posologie = PosologieEtiquetteHP(l);
    // Manual wins over as-needed, which wins over the plain out-of-organizer colour.
    e.Couleur = l.Manuel ? CouleurEtiquetteManuel : l.Aubesoin ? CouleurEtiquetteAuBesoin : CouleurEtiquetteHP;
    // A box count below 0 reads as 0 (the quantity chosen in the window then applies).
    e.Boite = std::clamp(lue.nbBoite, 0, 0xFFFF);
}

} // namespace

SemaineEtiquettes LitSemaineEtiquettes(const std::vector<LigneRapportLue> &lignes, PresenceSemaine presence,
                                       TDateTime debut, int &numero)
{
    // Reduced to the day so that debut + k falls on day starts and the end-date test in
    // fileOrganiseur compares whole days.
    debut = rtl::dateOf(debut);
    // The lines of a day in their order.
    std::vector<const LigneRapportLue *> parOrdre;
    for (const LigneRapportLue &l : lignes)
        parOrdre.push_back(&l);
    // Stable, so lines with the same order and prescription number keep their read order.
    std::stable_sort(parOrdre.begin(), parOrdre.end(), [](const LigneRapportLue *a, const LigneRapportLue *b) {
        return a->ligne.Ordre != b->ligne.Ordre ? a->ligne.Ordre < b->ligne.Ordre
                                                : a->ligne.NoPrescrip < b->ligne.NoPrescrip;
    });
    SemaineEtiquettes s;
    // The last day first; numero grows by seven per patient, one per day, whether or not the day
    // has lines.
    for (TDateTime jour = debut + 6; jour >= debut; jour -= 1) {
        for (const LigneRapportLue *l : parOrdre) {
            if (!EstJourDeDistribution(l->ligne, jour, presence))
                continue;
            if (l->ligne.horsPilulier())
                fileHorsPilulier(s, *l);
            else
                fileOrganiseur(s, *l, debut);
        }
        ++numero;
    }
    return s;
}

std::vector<LignePrint> LignesEtiquettesHP(const SemaineEtiquettes &s, ModeEtiquettesHP mode, int quantite,
                                           TDateTime debut, int &numero)
{
    std::vector<LignePrint> rows;
    debut = rtl::dateOf(debut);
    // Blank labels carry only a number and a date: seven rows, the last day first, whatever the
    // week holds.
    if (mode == ModeEtiquettesHP::Blanches) {
        for (int k = 6; k >= 0; --k) {
            LignePrint r;
            r.Numero = numero++;
            r.DateEtiq = debut + k;
            rows.push_back(std::move(r));
        }
        return rows;
    }
    const bool posologie = mode == ModeEtiquettesHP::AvecPosologie;
    for (const EtiquetteHP &e : s.TabHPEtiq) {
        // The boxes of the prescription win over the count chosen in the window.
        int n = e.Boite != 0 ? e.Boite : std::clamp(quantite, 1, 8);
        for (; n >= 1; n -= 4) {
            LignePrint r;
            r.Numero = numero++;
            for (size_t k = 0; k < size_t(std::min(n, 4)); ++k) {
                r.Detail[k] = posologie ? e.NoMMedicament + QLatin1Char(' ') + e.Posologie : e.NoMMedicament;
                r.Obs[k] = e.Remarque;
                // The cell's number field carries the label colour.
                r.NbCachet[k] = double(e.Couleur);
            }
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

// ------------------------------------------------------------ the run

ImpressionEtiquettesHP::ImpressionEtiquettesHP(TDatamodule1 &dm, TDataModuleDib *dib)
    : liste(dm.ADOConnection1, CaptionsTriHebdo), m_dm(dm), m_dib(dib)
{
    liste.FiltrePatient = 0;
}

void ImpressionEtiquettesHP::Imprime()
{
    // Counts the pages printed in this run; it stays 0 when nothing is ticked or the print dialog
    // is refused.
    Pages = 0;
    const std::vector<PatientCoche> coches = liste.patientsCoches();
    if (coches.empty())
        return;
    if (!DemandeImpression(ImprimanteMensuel))
        return;
    // A label page is not a filling plan: no history row, no copy.
    EtapeImpression etape(m_dm, QString());
    etape.formulaire = NomEtiquettesHP;
    // Preview only when a print dialog exists and asks for it.
    etape.Apercu = FprintDialog && FprintDialog->apercu();
    if (prepareEtape)
        prepareEtape(etape);
    db::Dataset &patient = m_dm.ADOpatient;
    // Unfiltered so that Locate can reach any ticked patient.
    patient.setFiltered(false);
    for (const PatientCoche &p : coches) {
        // A patient no longer in the dossier is skipped.
        if (!patient.Locate(QStringLiteral("NOPATIENT"), p.first))
            continue;
        // derniere keeps the week of the last patient read; the label number goes up by seven in
        // the reading and by one per row written.
        derniere = LitSemaineEtiquettes(LitLignesRapport(m_dm, p.first), PresencePatient(patient), JvDate,
                                        NumeroEtiquette);
        EcritTPrint(m_dm, LignesEtiquettesHP(derniere, Mode, Quantite, JvDate, NumeroEtiquette));
        TQREtiqHP etat(m_dm, m_dib, derniere, JvDate);
        // A failed print ends the whole run; the patients after it are not printed.
        if (!etape.imprime(etat, p.second, p.first, nullptr))
            break;
        if (!etape.derniere.debordement.isEmpty())
            continue;   // left out: told at the end
        ++Pages;
    }
    // Every ticked resident's page is accounted for: one left out, or a text
    // cut to fit, is told at the end of the run.
    Refusees = etape.Refusees;
    Coupes = etape.Coupes;
    etape.signaleRefus();
}

// ------------------------------------------------------------ the window

const QString NomEtiquettesHP = QStringLiteral("Etiquettes hors piluliers");

const QString MessageBoiteEtiquettesHP = QStringLiteral(
    "Indiquez le nombre d'étiquettes par produit <FONT color=\"#FF0000\">Hors pilulier</FONT>. Si vous avez  "
    "renseigné le nombre de boites dans la prescriptoin de chaque médicament, cette information est prioritaire "
    "sur  la quantité renseignée ici");

// The combo items are in the order of ModeEtiquettesHP, since BImprimerClick casts the index
// straight to the mode.
TFetiqHP::TFetiqHP(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent) : QDialog(parent), travail(dm, dib)
{
    setObjectName(QStringLiteral("TFetiqHP"));
    setWindowTitle(QStringLiteral("Etiquettes Hors piluliers/Aspect/Photos"));
    auto *v = new QVBoxLayout(this);
    BFermer = new QPushButton(QStringLiteral("Fermer"));
    SBpref = new QPushButton(QStringLiteral("Préférences"));
    SBReglages = new QPushButton(QStringLiteral("Marges"));
    v->addLayout(EnteteFenetre(QStringLiteral("Impression des étiquettes pour les Hors Piluliers/Aspect/Photos à coller "
                                              "au verso du semainier"),
                               {SBpref, SBReglages, BFermer}));
    auto *choix = new QHBoxLayout;
    choix->addWidget(new QLabel(QStringLiteral("Date de début :")));
    JvDate = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
    choix->addWidget(JvDate);
    choix->addWidget(new QLabel(QStringLiteral("Impression pour une semaine (7 jours)")));
    choix->addSpacing(20);
    CBprintHP = new QComboBox;
    CBprintHP->addItems({QStringLiteral("Imprimer étiquettes blanches"),
                         QStringLiteral("Imprimer médicaments HP sans la posologie"),
                         QStringLiteral("Imprimer médicaments HP avec la posologie")});
    choix->addWidget(CBprintHP);
    choix->addSpacing(20);
    choix->addWidget(new QLabel(QStringLiteral("Quantité d'étiquettes par médicament HP :")));
    CBQte = new QComboBox;
    for (int i = 1; i <= 8; ++i)
        CBQte->addItem(QString::number(i));
    choix->addWidget(CBQte);
    Info = new QToolButton;
    Info->setText(QStringLiteral("?"));
    choix->addWidget(Info);
    choix->addStretch(1);
    v->addLayout(choix);

    cadre = new CadreListePatients(travail.liste, this);
    v->addWidget(cadre, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BImprimer = new QPushButton(QStringLiteral("Imprimer"));
    BImprimer->setMinimumHeight(40);
    BImprimer->setMinimumWidth(240);
    bas->addWidget(BImprimer);
    v->addLayout(bas);

    // Creation: the patients read again (the ticked ones are located on that
    // cursor), the last start date (never written back), the last label mode.
    dm.RouvrePatients();
    // A zero start date stored in the preferences falls back to today.
    JvDate->setDate(DateDebutImpression != 0 ? rtl::toDate(DateDebutImpression) : QDate::currentDate());
    // The stored mode is clamped to the three combo items.
    CBprintHP->setCurrentIndex(std::clamp(int(ImpressionHPsurEtiqblanche), 0, 2));

    connect(BFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(Info, &QToolButton::clicked, this, [] { ui::prompts().message(QStringLiteral("Message"), MessageBoiteEtiquettesHP); });
    BrancheReglages(*this, dm, SBpref, SBReglages);
    // The click goes through ui::execute rather than calling BImprimerClick directly.
    connect(BImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { BImprimerClick(); }); });
    // Each reload of the list first takes the sort chosen in the frame's combo.
    cadre->charge = [this] {
        travail.liste.Tri = cadre->ComboTri->currentIndex();
        travail.liste.Charger();
    };
}

TFetiqHP::~TFetiqHP() = default;

void TFetiqHP::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    PlaceFenetreImpression(*this, 900);
    cadre->placeColonnes(width());
    // Placement runs on every show; the patients load only on the first.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { cadre->ChargerPatient(); });
    }
}

void TFetiqHP::done(int r)
{
    // The label mode is kept for the next time.
    ImpressionHPsurEtiqblanche = quint16(std::max(0, CBprintHP->currentIndex()));
    // Written on every close, whichever button closes the window; the max(0, …) above stores 0
    // rather than the -1 of an empty combo.
    ui::execute([] { EcritPreferences(); });
    QDialog::done(r);
}

void TFetiqHP::BImprimerClick()
{
    travail.JvDate = rtl::fromDate(JvDate->dateSaisie());
    // The index is clamped so the cast always yields one of the three modes.
    travail.Mode = ModeEtiquettesHP(std::clamp(CBprintHP->currentIndex(), 0, 2));
    // Item i of the count combo holds i + 1, so the count runs from 1 to 8.
    travail.Quantite = CBQte->currentIndex() + 1;
    travail.Imprime();
}
