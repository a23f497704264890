/*
 * Runs the sequential card print for the ticked patients and builds the window that gathers the
 * choices. Imprime checks the period, runs the end-of-prescription check, asks the print dialog,
 * then for each ticked patient locates the shared patient cursor, lets the card engine stage that
 * patient's rows and prints them through a report built for that card. All patients share one
 * EtapeImpression, whose counts and lists are copied back only after it ends. The window lays out
 * the check list, two date fields and the buttons, reopens the patients on creation, loads the
 * list on first show only, and keeps the first day for the next window.
 */
#include "print/sequential/printchrono.h"

#include "print/sequential/qrchrono.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "print/common/cadreperiode.h"
#include "print/common/finordo.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"
#include "print/organizer/feuilleorganiseur.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

// ------------------------------------------------------- ImpressionChrono

ImpressionChrono::ImpressionChrono(TDatamodule1 &dm, TDataModuleDib *dib)
    : liste(dm.ADOConnection1, CaptionsTrier), carte(dm, dib), m_dm(dm), m_dib(dib)
{
    liste.CocheSiSeul = false;
}

bool ImpressionChrono::PeriodeValide() const
{
    const rtl::TDateTime debut = rtl::dateOf(JvDate1), fin = rtl::dateOf(JvDate2);
    // Both ends are cut to whole days first, so the time of day plays no part: a first day D
    // allows last days D to D + 27 (28 days); a last day before D or at D + 28 is refused.
    return debut <= fin && fin <= debut + (JoursCarteChrono - 1);
}

int ImpressionChrono::NbJour() const
{
    // Cut to days on both sides, so the 10th to the 16th gives 6 + 1 = 7 days, whatever the hours
    // typed.
    return int(std::trunc(rtl::dateOf(JvDate2) - rtl::dateOf(JvDate1))) + 1;
}

void ImpressionChrono::Imprime()
{
    // The results are emptied before the period is checked, so a refused period leaves no count or
    // list of an earlier run behind.
    CartesImprimees = 0;
    FichiersPdf.clear();
    Refusees.clear();
    if (!PeriodeValide()) {
        ui::prompts().error(QStringLiteral("La date de fin n'est pas correcte"));
        return;
    }
    // The prescriptions are checked up to the 28th day, whatever the last day chosen.
    const std::vector<PatientCoche> coches = liste.patientsCoches();
    TestFinOrdonnances(m_dm, coches, rtl::dateOf(JvDate1) + (JoursCarteChrono - 1));
    if (!DemandeImpression(ImprimanteMensuel))
        return;

    EtapeImpression etape(m_dm, PrefixePdfChrono);
    etape.Apercu = FprintDialog && FprintDialog->apercu();
    etape.messageCopie =
        QStringLiteral("Le pilulier chronologique est imprimé, mais sa copie PDF n'a pas pu être enregistrée.");
    etape.CopiesEnFond = true;   // the next sheet is laid out while a copy is written
    // Called after the step's own settings, so the hook can change any of them.
    if (prepareEtape)
        prepareEtape(etape);
    // Set once for the whole run and cut to days; PrepareChrono reads them again for each patient.
    carte.JvDate1 = rtl::dateOf(JvDate1);
    carte.JvDate2 = rtl::dateOf(JvDate2);
    // Reset at each run, so the label height warning shows at most once a run.
    m_avertiHauteur = false;
    db::Dataset &patient = m_dm.ADOpatient;
    for (const PatientCoche &p : coches) {
        // A patient no longer in the table is skipped.
        if (!patient.Locate(QStringLiteral("NOPATIENT"), p.first))
            continue;
        // A patient with nothing to print (PrepareChrono false) is passed over; a refused job ends
        // the loop, and the patients after it are not printed.
        if (carte.PrepareChrono() && !ImprimeCarteChrono(p, etape))
            break;
    }
    // The step is ended before its counts and lists are read, so they hold the whole run.
    etape.termine();
    m_dm.ADOprint.Close();
    CartesImprimees = etape.FeuillesImprimees;
    FichiersPdf = etape.FichiersPdf;
    Refusees = etape.Refusees;
    etape.signaleRefus();
}

bool ImpressionChrono::ImprimeCarteChrono(const PatientCoche &p, EtapeImpression &etape)
{
    // Built anew for each patient from the shared card, which holds only the tables of the patient
    // just staged.
    TQRmodeleChrono etat(m_dm, m_dib, carte);
    if (!m_avertiHauteur && !SeptJoursTiennent(etat)) {
        // The card still keeps seven compartments a column; the rest of a
        // column would go on the next page.
        m_avertiHauteur = true;
        ui::prompts().warning(QStringLiteral(
            "Avec la hauteur d'étiquette et la marge du haut choisies, les sept alvéoles d'une colonne ne tiennent "
            "pas sur une page du pilulier chronologique : certaines passeront sur la page suivante. Réduisez la "
            "hauteur d'étiquette ou la marge du haut (bouton Marges)."));
    }
    // The history records the chosen first day and the chosen number of days, not the 28 days the
    // prescription check covers.
    const HistoriqueFeuille h{p.second, carte.JvDate1, p.first, false, NbJour()};
    // Its result goes back to Imprime, where false stops the run.
    return etape.imprime(etat, p.second, p.first, &h);
}

// ------------------------------------------------------------ TFprintChrono

TFprintChrono::TFprintChrono(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dm, dib), m_dm(dm)
{
    setObjectName(QStringLiteral("TFprintChrono"));
    setWindowTitle(QStringLiteral("Pilulier chronologique"));
    auto *v = new QVBoxLayout(this);

    // The title panel.
    auto *panneau = new QFrame;
    panneau->setAutoFillBackground(true);
    QPalette pal = panneau->palette();
    pal.setColor(QPalette::Window, QColor(0x00, 0x70, 0xDF));
    pal.setColor(QPalette::WindowText, Qt::white);
    panneau->setPalette(pal);
    auto *haut = new QHBoxLayout(panneau);
    AdvMetroButton2 = new QPushButton(QStringLiteral("Fermer"));
    haut->addWidget(AdvMetroButton2);
    auto *titre = new QLabel(QStringLiteral("Sélectionnez les patients à imprimer"));
    QFont f = titre->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titre->setFont(f);
    haut->addWidget(titre, 1);
    SBpref = new QPushButton(QStringLiteral("Préférences"));
    SBReglages = new QPushButton(QStringLiteral("Marges"));
    haut->addWidget(SBpref);
    haut->addWidget(SBReglages);
    v->addWidget(panneau);

    cadre = new CadreListePatients(travail.liste, this);
    v->addWidget(cadre, 1);

    auto *bas = new QHBoxLayout;
    bas->addWidget(new QLabel(QStringLiteral("Période d'impression du")));
    JvDate1 = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
    JvDate2 = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
    bas->addWidget(JvDate1);
    bas->addWidget(new QLabel(QStringLiteral("au")));
    bas->addWidget(JvDate2);
    bas->addStretch(1);
    BtnPrint = new QPushButton(QStringLiteral("&Imprimer"));
    BtnPrint->setMinimumHeight(40);
    BtnPrint->setMinimumWidth(240);
    bas->addWidget(BtnPrint);
    v->addLayout(bas);

    // Creation: the patients read again (the ticked ones are located on that
    // cursor), the last first day, a week by default.
    m_dm.RouvrePatients();
    // A kept first day of 0 means none was kept, so today is used; the last day six days later
    // makes a seven-day period.
    const QDate debut = DateDebutImpression != 0 ? rtl::toDate(DateDebutImpression) : QDate::currentDate();
    JvDate1->setDate(debut);
    JvDate2->setDate(debut.addDays(6));

    connect(AdvMetroButton2, &QPushButton::clicked, this, &QDialog::reject);
    BrancheReglages(*this, m_dm, SBpref, SBReglages);
    connect(BtnPrint, &QPushButton::clicked, this, [this] { ui::execute([this] { BtnPrintClick(); }); });
}

TFprintChrono::~TFprintChrono() = default;

void TFprintChrono::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Placed and its columns fitted to the width at every show, while the patients are loaded only
    // at the first show (m_charge).
    PlaceFenetreImpression(*this, 700);
    cadre->placeColonnes(width());
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { cadre->ChargerPatient(); });
    }
}

void TFprintChrono::done(int r)
{
    // Only the first day is kept for the next print window.
    DateDebutImpression = rtl::fromDate(JvDate1->date());
    QDialog::done(r);
}

void TFprintChrono::BtnPrintClick()
{
    // The typed dates are read only at the click; the period itself is checked inside Imprime.
    travail.JvDate1 = rtl::fromDate(JvDate1->dateSaisie());
    travail.JvDate2 = rtl::fromDate(JvDate2->dateSaisie());
    travail.Imprime();
}

void OuvrePilulierChrono(TDatamodule1 &dm, TDataModuleDib *dib, std::function<RequeteListe()> requete,
                         QWidget *parent)
{
    // The window lives on the stack for the modal call; the query function is stored in the list
    // so that each load runs it again.
    TFprintChrono w(dm, dib, parent);
    w.travail.liste.source = std::move(requete);
    ui::ouvre(w);
}
