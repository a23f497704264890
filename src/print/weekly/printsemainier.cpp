/*
 * Builds the weekly print window around the ImpressionSemainier held in travail. The period row
 * gives the start date and the number of weeks, and the patient frame fills travail.liste. The
 * print button and its model menu copy these choices into travail and print. TypeSemainier and
 * DateDebutImpression are shared settings: the menu changes the current model, and closing the
 * window saves the date and writes the preferences. The list loads once, on the first showing.
 * OuvreSemainierPatient opens the window on one patient and the lines chosen for him.
 */
#include "print/weekly/printsemainier.h"

#include "data/datamodule1.h"
#include "data/fpref.h"
#include "data/freglage.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "print/common/cadreperiode.h"
#include "print/common/historique.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TFprintSemainier::TFprintSemainier(TDatamodule1 &dm, TDataModuleDib *dib, QWidget *parent)
    : QDialog(parent), travail(dm, dib), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Impression semainier"));
    auto *v = new QVBoxLayout(this);

    SBpref = new QPushButton(QStringLiteral("Préférences"));
    SBReglages = new QPushButton(QStringLiteral("Marges"));
    SBHisto = new QPushButton(QStringLiteral("Historiques"));
    AdvMetroButton1 = new QPushButton(QStringLiteral("Fermer"));
    v->addLayout(EnteteFenetre(QStringLiteral("Sélectionnez les semainiers à imprimer"),
                               {SBpref, SBReglages, SBHisto, AdvMetroButton1}));
    const ChoixPeriode periode = CreeChoixPeriode();
    JvDate = periode.JvDate;
    ComboDureeSemaine = periode.ComboDureeSemaine;
    v->addLayout(periode.ligne);

    cadre = new CadreListePatients(travail.liste, this);
    ComboTri = cadre->ComboTri;
    CBListe = cadre->CBListe;
    Button4 = cadre->Button4;
    Button5 = cadre->Button5;
    v->addWidget(cadre, 1);

    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    JvBoutonPrint = new QToolButton;
    JvBoutonPrint->setToolTip(QStringLiteral("Imprimer le pilulier"));
    JvBoutonPrint->setPopupMode(QToolButton::MenuButtonPopup);
    JvBoutonPrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    JvBoutonPrint->setMinimumHeight(40);
    JvBoutonPrint->setMinimumWidth(340);
    PopupMenu1 = new QMenu(JvBoutonPrint);
    // One action per caption, with its index as data; choosing one makes that model current and
    // prints at once.
    for (int m = 0; m < int(CaptionsModeles.size()); ++m) {
        QAction *a = PopupMenu1->addAction(CaptionsModeles[size_t(m)]);
        a->setData(m);
        connect(a, &QAction::triggered, this, [this, m] { ui::execute([this, m] { choisitModele(m); }); });
    }
    JvBoutonPrint->setMenu(PopupMenu1);
    bas->addWidget(JvBoutonPrint);
    v->addLayout(bas);

    // Creation: the patient cursor unfiltered, the last start date, the settings.
    m_dm.RouvrePatients();
    // A DateDebutImpression of zero means no date was saved, so today is used.
    JvDate->setDate(DateDebutImpression != 0 ? rtl::toDate(DateDebutImpression) : QDate::currentDate());
    LitPreferences();
    // A model above 5 has no caption; the print command then returns false without printing.
    if (TypeSemainier <= 5)
        JvBoutonPrint->setText(QStringLiteral("&Imprimer - ") + CaptionsModeles[TypeSemainier]);
    else
        JvBoutonPrint->setText(QStringLiteral("&Imprimer"));

    connect(AdvMetroButton1, &QPushButton::clicked, this, &QDialog::reject);
    BrancheReglages(*this, m_dm, SBpref, SBReglages);
    connect(SBHisto, &QPushButton::clicked, this, [this] {
        ui::execute([this] {
            TFHistoPrint d(m_dm, this);
            ui::ouvre(d);
        });
    });
    // The current sort index is copied before each reload, so the list follows the combo.
    cadre->charge = [this] {
        travail.Tri = ComboTri->currentIndex();
        travail.ChargerPatient();
    };
    connect(JvBoutonPrint, &QToolButton::clicked, this, [this] { ui::execute([this] { JvBoutonPrintClick(); }); });
}

TFprintSemainier::~TFprintSemainier() = default;

void TFprintSemainier::placeColonnes()
{
    // The window is placed first so the frame's columns use its final width.
    PlaceFenetreImpression(*this, 600);
    cadre->placeColonnes(width());
    // The lab model shows only where its marker file is.
    const bool biogaran = QFileInfo::exists(QDir(RepApplication).filePath(QStringLiteral("biogaran.txt")));
    // Action 5 is the Biogaran caption, index 5 of CaptionsModeles.
    PopupMenu1->actions().at(5)->setVisible(biogaran);
}

void TFprintSemainier::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    placeColonnes();
    // The flag limits loading to the first showing; later showings only place the columns again.
    if (!m_charge) {
        m_charge = true;
        ui::execute([this] { ChargerPatient(); });
    }
}

void TFprintSemainier::done(int r)
{
    // Saved on every close, accepted or rejected, along with the preferences.
    DateDebutImpression = rtl::fromDate(JvDate->date());
    EcritPreferences();
    QDialog::done(r);
}

void TFprintSemainier::ChargerPatient()
{
    cadre->ChargerPatient();
}

void TFprintSemainier::litChoix()
{
    travail.JvDate = rtl::fromDate(JvDate->dateSaisie());
    // Combo index 0 gives one week and index 3 gives four.
    travail.NombreSemaines = ComboDureeSemaine->currentIndex() + 1;
}

void TFprintSemainier::JvBoutonPrintClick()
{
    // The label is refreshed so that a model picked from the menu becomes the button's caption for
    // later clicks.
    if (TypeSemainier <= 5)
        JvBoutonPrint->setText(QStringLiteral("&Imprimer - ") + CaptionsModeles[TypeSemainier]);
    litChoix();
    travail.Imprime(TypeSemainier);
}

void TFprintSemainier::choisitModele(int modele)
{
    TypeSemainier = quint8(modele);
    JvBoutonPrintClick();
}

void OuvreSemainierPatient(TDatamodule1 &dm, TDataModuleDib *dib, const QStringList &requete,
                           const QVariantMap &parametres, int noPatient, const SelectionLignes &selection,
                           QWidget *parent)
{
    // The query, patient and selection are set before opening, so the load on the first showing
    // already uses them.
    TFprintSemainier w(dm, dib, parent);
    w.travail.RequeteDeBase = requete;
    w.travail.ParametresRequete = parametres;
    w.travail.FiltrePatient = noPatient;
    w.travail.Selection = selection;
    ui::ouvre(w);
}
