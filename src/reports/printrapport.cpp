/*
 * Builds the "Rapports" window around an ImpressionRapports worker. The constructor lays out the
 * period picker, the patient list frame, the two option boxes and the print button with its menu
 * of kinds, then restores the worker's saved choices into those widgets. The window only copies
 * its widgets into the worker (litChoix) before printing or closing. Printing, loading and closing
 * run through ui::execute. The patient list is loaded on the first show only, and the worker is
 * closed however the window is dismissed.
 */
#include "reports/printrapport.h"

#include "data/globals.h"
#include "data/preferences.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "print/common/cadreperiode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TFprintRapport::TFprintRapport(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dm, dib)
{
    setWindowTitle(QStringLiteral("Rapports"));
    resize(1000, 640);
    auto *v = new QVBoxLayout(this);

    AdvMetroButton1 = new QPushButton(QStringLiteral("Fermer"));
    v->addLayout(EnteteFenetre(QStringLiteral("Sélectionnez les patients à imprimer"), {AdvMetroButton1}));
    const ChoixPeriode periode = CreeChoixPeriode();
    JvDate = periode.JvDate;
    ComboDureeSemaine = periode.ComboDureeSemaine;
    v->addLayout(periode.ligne);

    cadre = new CadreListePatients(travail.liste, this);
    ComBoTri = cadre->ComboTri;
    CBListe = cadre->CBListe;
    Button4 = cadre->Button4;
    Button5 = cadre->Button5;
    v->addWidget(cadre, 1);

    auto *bas = new QHBoxLayout;
    auto *cases = new QVBoxLayout;
    CBdirective = new QCheckBox(QStringLiteral("Imprimer les directives (Poso en toutes lettres)"));
    DBCheckBoxLot = new QCheckBox(CaptionSansLot);
    cases->addWidget(CBdirective);
    cases->addWidget(DBCheckBoxLot);
    bas->addLayout(cases);
    bas->addStretch(1);
    JvBoutonPrint = new QToolButton;
    JvBoutonPrint->setPopupMode(QToolButton::MenuButtonPopup);
    JvBoutonPrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    JvBoutonPrint->setMinimumHeight(40);
    JvBoutonPrint->setMinimumWidth(300);
    PopupMenu1 = new QMenu(JvBoutonPrint);
    // Each menu entry captures its own index t, which follows CaptionsRapports's order; choosing
    // it sets TypeRapport and prints at once.
    for (int t = 0; t < int(CaptionsRapports.size()); ++t) {
        QAction *a = PopupMenu1->addAction(CaptionsRapports[size_t(t)]);
        connect(a, &QAction::triggered, this, [this, t] { ui::execute([this, t] { choisitRapport(t); }); });
    }
    JvBoutonPrint->setMenu(PopupMenu1);
    bas->addWidget(JvBoutonPrint);
    v->addLayout(bas);

    // Creation: the last start date, the directives setting, the dossier's batch option.
    travail.Initialise();
    // A saved date of 0 means none was stored, so today is shown instead.
    JvDate->setDate(travail.JvDate != 0 ? rtl::toDate(travail.JvDate) : QDate::currentDate());
    CBdirective->setChecked(travail.directives);
    DBCheckBoxLot->setChecked(travail.sansLot);
    montreBouton();

    connect(AdvMetroButton1, &QPushButton::clicked, this, &QDialog::reject);
    connect(JvBoutonPrint, &QToolButton::clicked, this, [this] { ui::execute([this] { JvBoutonPrintClick(); }); });
    // The sort index is read from the combo on each reload, so a changed sort applies to the next
    // load.
    cadre->charge = [this] {
        travail.liste.Tri = ComBoTri->currentIndex();
        travail.liste.Charger();
    };
}

TFprintRapport::~TFprintRapport() = default;

void TFprintRapport::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Three columns whatever the window's width.
    cadre->placeColonnes(0);
    // showEvent runs on every show; the flag limits the patient load to the first one.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { cadre->ChargerPatient(); });
    }
}

void TFprintRapport::done(int r)
{
    // The choices are copied into the worker before it is closed, whether the window is accepted
    // or rejected.
    litChoix();
    ui::execute([this] { travail.Ferme(); });
    QDialog::done(r);
}

void TFprintRapport::litChoix()
{
    travail.JvDate = rtl::fromDate(JvDate->dateSaisie());
    // Combo index 0 is one week, so index 2 gives NombreSemaines 3.
    travail.NombreSemaines = ComboDureeSemaine->currentIndex() + 1;
    travail.directives = CBdirective->isChecked();
    travail.sansLot = DBCheckBoxLot->isChecked();
}

void TFprintRapport::montreBouton()
{
    // A TypeRapport past the known kinds shows the generic caption.
    JvBoutonPrint->setText(TypeRapport < CaptionsRapports.size() ? CaptionsRapports[TypeRapport]
                                                                 : QStringLiteral("&Imprimer"));
}

void TFprintRapport::JvBoutonPrintClick()
{
    litChoix();
    // The kind is read and the button relabelled and repainted before printing starts, so the
    // caption shows the kind being printed while the print runs.
    const int type = TypeRapport;
    montreBouton();
    JvBoutonPrint->repaint();
    travail.Imprime(type);
}

void TFprintRapport::choisitRapport(int type)
{
    TypeRapport = quint8(type);
    JvBoutonPrintClick();
}
