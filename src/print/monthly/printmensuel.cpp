/*
 * Runs the monthly organizer print. ImpressionMensuelle takes the ticked patients, checks
 * prescriptions ending within the span, asks for the printer, then, for each patient found on the
 * shared patient cursor, loads the card and, for each dose time to print, stages its rows into
 * T_PRINT and sends the sheet and its supplement sheets through one EtapeImpression.
 * TFprintMensuel builds the window and restores the last start date and label order. It copies its
 * choices into its ImpressionMensuelle member before each run and saves the date and order when it
 * closes. The run's counters and lists are reset at the start and copied from the print step at
 * the end.
 */
#include "print/monthly/printmensuel.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/monthly/mensuelfeuille.h"
#include "print/common/cadreperiode.h"
#include "print/common/finordo.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

const std::array<QString, 8> CaptionsHorairesMensuels = {
    QStringLiteral("Matin"),   QStringLiteral("Midi"),    QStringLiteral("Soir"),    QStringLiteral("Coucher"),
    QStringLiteral("Autre 1"), QStringLiteral("Autre 2"), QStringLiteral("Autre 3"), QStringLiteral("Autre 4"),
};

// ------------------------------------------------------- ImpressionMensuelle

ImpressionMensuelle::ImpressionMensuelle(TDatamodule1 &dm, TDataModuleDib *dib)
    : liste(dm.ADOConnection1, CaptionsTrier), m_dm(dm), m_moteur(dm, dib)
{
}

void ImpressionMensuelle::Imprime()
{
    // The results are reset before the print dialog, so a cancelled dialog leaves zeros and empty
    // lists rather than the previous run's figures.
    FeuillesImprimees = 0;
    Supplements = 0;
    FichiersPdf.clear();
    Refusees.clear();
    const std::vector<PatientCoche> coches = liste.patientsCoches();
    // The check date is the last day of the span: with JoursMensuels at 28, the start date plus 27
    // days, the 28th day.
    TestFinOrdonnances(m_dm, coches, JvDate + (JoursMensuels - 1));
    // The monthly printer is used when one is set, else the label printer; cancelling returns
    // before anything is staged or printed.
    if (!DemandeImpression(ImprimanteMensuel.isEmpty() ? ImprimanteEtiquette : ImprimanteMensuel))
        return;

    EtapeImpression etape(m_dm, PrefixePdfMensuel);
    etape.Apercu = FprintDialog && FprintDialog->apercu();
    etape.messageCopie = QStringLiteral("La feuille mensuelle est imprimée, mais sa copie PDF n'a pas pu être enregistrée.");
    etape.CopiesEnFond = true;   // the next sheet is laid out while a copy is written
    // Optional hook, called once before any sheet so it can adjust the step.
    if (prepareEtape)
        prepareEtape(etape);
    // Together with the test in ImprimePatient, this shows the unreadable-archive warning at most
    // once per run, however many patients have such lines.
    m_avertiArchives = false;
    db::Dataset &patient = m_dm.ADOpatient;
    for (const PatientCoche &p : coches) {
        // A patient no longer in the table is skipped.
        if (!patient.Locate(QStringLiteral("NOPATIENT"), p.first))
            continue;
        // A refused job stops the remaining patients, but the step is still finished and its
        // results copied below.
        if (!ImprimePatient(p, etape))
            break;
    }
    etape.termine();
    // Closes the staging cursor that EcritTPrint leaves open on its first row.
    m_dm.ADOprint.Close();
    FeuillesImprimees = etape.FeuillesImprimees;
    FichiersPdf = etape.FichiersPdf;
    Refusees = etape.Refusees;
    etape.signaleRefus();
}

bool ImpressionMensuelle::ImprimePatient(const PatientCoche &p, EtapeImpression &etape)
{
    db::Dataset &patient = m_dm.ADOpatient;
    // HOR1 to HOR8 of the current patient row, one per dose time, handed to feuilleImprimee below.
    std::array<int, 8> hor{};
    for (int i = 1; i <= 8; ++i)
        hor[size_t(i - 1)] = int(formulaire::entier(patient, QStringLiteral("HOR%1").arg(i)));
    // Reads the patient row the cursor is on, so the caller must have located the patient first.
    carte = m_moteur.charge(p.first, PresencePatient(patient), JvDate);
    if (m_moteur.ArchivesIllisibles > 0 && !m_avertiArchives) {
        m_avertiArchives = true;
        ui::prompts().warning(QStringLiteral(
            "Attention, des lignes archivées portent une date d'archivage illisible (colonne du numéro "
            "d'ordonnance) : elles ne sont pas imprimées. Vérifiez les traitements archivés."));
    }

    ContexteMensuel c;
    c.comptageLitteral = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGELITERAL"));
    c.comptage3Quarts = formulaire::option(m_dm.ADOmisc, QStringLiteral("COMPTAGE3QUARTS"));
    c.auBesoinSurAlveole = ImpressionAuBesoinSurAlveole;
    const bool vide = formulaire::option(m_dm.ADOmisc, QStringLiteral("IMPRIMERPILULIERVIDE"));
    // One history record for all of this patient's main sheets; the supplements below pass nullptr
    // and are not recorded.
    const HistoriqueFeuille h{p.second + QStringLiteral(" (Mensuel)"), carte.Debut, p.first, true, JoursMensuels};

    for (int t = 1; t <= 8; ++t) {
        // A dose time is skipped according to its window box, the patient's HOR value and the
        // empty-organizer option.
        if (!carte.feuilleImprimee(t, Horaires[size_t(t - 1)], hor[size_t(t - 1)], vide))
            continue;
        const std::vector<LignePrint> lignes = LignesMensuelles(carte, t, Ordre, c);
        // T_PRINT is rewritten for each dose time, so each sheet must be built and printed before
        // the next dose time stages its rows; CreeFeuilleMensuelle reads them as it starts.
        EcritTPrint(m_dm, lignes);
        ContexteFeuilleMensuelle ctx{m_dm, carte, t, 1, TitreHoraire(t, lignes)};
        {
            std::unique_ptr<report::Report> feuille = CreeFeuilleMensuelle(ctx);
            if (!etape.imprime(*feuille, p.second, p.first, &h, QStringLiteral("feuille « %1 »").arg(ctx.titre)))
                return false;
        }
        // One supplement sheet per further ten lines; no history, no copy.
        for (int k = 2; k <= carte.pages(); ++k) {
            ctx.page = k;
            std::unique_ptr<report::Report> supplement = CreeSupplementMensuel(ctx);
            if (!etape.imprime(*supplement, p.second, p.first, nullptr,
                               QStringLiteral("feuille « %1 », page %2").arg(ctx.titre).arg(k)))
                return false;
            // Counts only supplements sent successfully, summed over all patients of the run.
            ++Supplements;
        }
    }
    return true;
}

// ------------------------------------------------------------ TFprintMensuel

TFprintMensuel::TFprintMensuel(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dm, dib), m_dm(dm)
{
    setObjectName(QStringLiteral("TFprintMensuel"));
    setWindowTitle(QStringLiteral("Pilulier mensuel"));
    auto *v = new QVBoxLayout(this);

    auto *haut = new QHBoxLayout;
    auto *titre = new QLabel(QStringLiteral("Sélectionnez les piluliers mensuels à imprimer"));
    QFont f = titre->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titre->setFont(f);
    haut->addWidget(titre, 1);
    SBpref = new QPushButton(QStringLiteral("Préférences"));
    SBReglages = new QPushButton(QStringLiteral("Marges"));
    BFermer = new QPushButton(QStringLiteral("Fermer"));
    for (QPushButton *b : {SBpref, SBReglages, BFermer})
        haut->addWidget(b);
    v->addLayout(haut);

    auto *choix = new QHBoxLayout;
    choix->addWidget(new QLabel(QStringLiteral("Date de début :")));
    JvDate = new QDateEdit;
    JvDate->setCalendarPopup(true);
    JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    choix->addWidget(JvDate);
    choix->addWidget(new QLabel(QStringLiteral("Impression pour 28 jours")));
    choix->addSpacing(20);
    // All eight dose-time boxes start ticked, matching the default of Horaires.
    for (size_t t = 0; t < 8; ++t) {
        CBhoraires[t] = new QCheckBox(CaptionsHorairesMensuels[t]);
        CBhoraires[t]->setChecked(true);
        choix->addWidget(CBhoraires[t]);
    }
    BtnDecocher = new QPushButton(QStringLiteral("Tout décocher"));
    choix->addWidget(BtnDecocher);
    choix->addStretch(1);
    v->addLayout(choix);

    auto *ordre = new QGroupBox(QStringLiteral("Ordre des étiquettes"));
    auto *lo = new QHBoxLayout(ordre);
    // Button 0 stands for Ordre 0 and button 1 for Ordre 1, the same mapping litChoix and done
    // use.
    for (size_t i = 0; i < 2; ++i) {
        RGordre[i] = new QRadioButton(CaptionsOrdreMensuel[i]);
        lo->addWidget(RGordre[i]);
    }
    lo->addStretch(1);
    v->addWidget(ordre);

    cadre = new CadreListePatients(travail.liste, this);
    v->addWidget(cadre, 1);

    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BImprimer = new QPushButton(QStringLiteral("&Imprimer"));
    BImprimer->setMinimumHeight(40);
    BImprimer->setMinimumWidth(240);
    bas->addWidget(BImprimer);
    v->addLayout(bas);

    // Creation: the patients read again (the ticked ones are located on that
    // cursor), the last start date and label order.
    m_dm.RouvrePatients();
    // A stored start date of 0 means none was kept, and today's date is used.
    JvDate->setDate(DateDebutImpression != 0 ? rtl::toDate(DateDebutImpression) : QDate::currentDate());
    // Any stored order other than 0 selects the second button.
    RGordre[OrdrePilulierMensuel == 0 ? 0 : 1]->setChecked(true);

    connect(BFermer, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnDecocher, &QPushButton::clicked, this, [this] {
        for (QCheckBox *b : CBhoraires)
            b->setChecked(false);
    });
    BrancheReglages(*this, m_dm, SBpref, SBReglages);
    connect(BImprimer, &QPushButton::clicked, this, [this] { ui::execute([this] { BImprimerClick(); }); });
}

TFprintMensuel::~TFprintMensuel() = default;

void TFprintMensuel::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    PlaceFenetreImpression(*this, 700);
    cadre->placeColonnes(width());
    // The patient list is loaded on the first show only; later shows only place the window and the
    // columns again.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { cadre->ChargerPatient(); });
    }
}

// accept and reject both end here, so the date and order are saved however the window is closed,
// including after a print.
void TFprintMensuel::done(int r)
{
    // The start date and the label order are kept for the next time.
    DateDebutImpression = rtl::fromDate(JvDate->date());
    OrdrePilulierMensuel = RGordre[0]->isChecked() ? 0 : 1;
    QDialog::done(r);
}

void TFprintMensuel::litChoix()
{
    // The choices are read at each click, so a run uses what is on screen at that moment.
    travail.JvDate = rtl::fromDate(JvDate->date());
    for (size_t t = 0; t < 8; ++t)
        travail.Horaires[t] = CBhoraires[t]->isChecked();
    travail.Ordre = RGordre[0]->isChecked() ? 0 : 1;
}

void TFprintMensuel::BImprimerClick()
{
    litChoix();
    travail.Imprime();
}

void OuvrePilulierMensuel(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete,
                          const QVariantMap &valeurs, QWidget *parent)
{
    // The query is set before ui::ouvre shows the window, because the first show is what loads the
    // patient list.
    TFprintMensuel w(dm, dib, parent);
    w.travail.liste.RequeteDeBase = requete;
    w.travail.liste.ParametresRequete = valeurs;
    ui::ouvre(w);
}
