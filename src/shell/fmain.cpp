#include "shell/fmain.h"
#include "shell/panneaupatients.h"

#include "data/choixdossier.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/echanges.h"
#include "data/fpref.h"
#include "print/weekly/printsemainier.h"
#include "data/globals.h"
#include "platform/db/dberror.h"
#include "platform/report/colors.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/prompts.h"
#include "shell/identification.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

TShapeCouleur::TShapeCouleur(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShapeCouleur"));
    setFixedWidth(34);
}

void TShapeCouleur::setCouleur(const QColor &c)
{
    m_couleur = c;
    update();
}

void TShapeCouleur::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(m_couleur);
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
}

TFmain::TFmain(QWidget *parent, int intervalleArret) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Velmaquorin"));
    resize(1024, 700);

    // The ribbon: its caption and the page "Actions".
    AdvPagerCaption = new QLabel(this);
    AdvPagerCaption->setObjectName(QStringLiteral("AdvPagerCaption"));
    AdvPagerCaption->setAlignment(Qt::AlignCenter);
    QFont f = AdvPagerCaption->font();
    f.setBold(true);
    AdvPagerCaption->setFont(f);
    AdvPager = new QTabWidget(this);
    AdvPager->setObjectName(QStringLiteral("AdvPager"));
    auto *actions = new QWidget;
    auto *la = new QHBoxLayout(actions);
    auto bouton = [&](const QString &texte, const QString &nom) {
        auto *b = new QPushButton(texte, actions);
        b->setObjectName(nom);
        la->addWidget(b);
        return b;
    };
    AdvOUVRIR = bouton(QStringLiteral("Dossiers"), QStringLiteral("AdvOUVRIR"));
    AdvTBconnexion = bouton(QStringLiteral("Déconnecter"), QStringLiteral("AdvTBconnexion"));
    AdvSemainier = bouton(QStringLiteral("&Piluliers hebdomadaires"), QStringLiteral("AdvSemainier"));
    connect(AdvSemainier, &QPushButton::clicked, this, [this] { ui::execute([this] { PiluliersHebdomadaires(); }); });
    AdvAssist = bouton(QStringLiteral("Velmaquorin'Assist"), QStringLiteral("AdvAssist"));
    AdvExporter = bouton(QStringLiteral("Exporter"), QStringLiteral("AdvExporter"));
    la->addStretch();
    AdvQuitter = bouton(QStringLiteral("Quitter"), QStringLiteral("AdvQuitter"));
    AdvAssist->hide();
    AdvExporter->hide();
    AdvPager->addTab(actions, QStringLiteral("Actions"));
    AdvPager->setFixedHeight(AdvPager->sizeHint().height());

    // The main pager: the page "Accueil" with the patient panel and the treatment grid.
    PagerPrincipal = new QTabWidget(this);
    PagerPrincipal->setObjectName(QStringLiteral("PagerPrincipal"));
    PageAccueil = new QWidget;
    PageAccueil->setObjectName(QStringLiteral("PageAccueil"));
    Splitter1 = new QSplitter(Qt::Horizontal, PageAccueil);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(6);
    PanelGauche = new QWidget;
    PanelGauche->setObjectName(QStringLiteral("PanelGauche"));
    GrilleTraitement = new QWidget;
    GrilleTraitement->setObjectName(QStringLiteral("GrilleTraitement"));
    Splitter1->addWidget(PanelGauche);
    Splitter1->addWidget(GrilleTraitement);
    Splitter1->setStretchFactor(1, 1);
    auto *lp = new QHBoxLayout(PageAccueil);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(Splitter1);
    PagerPrincipal->addTab(PageAccueil, QStringLiteral("Accueil"));
    Patients = new PanneauPatients(PanelGauche, GrilleTraitement);

    ShapeCouleur = new TShapeCouleur(this);

    auto *centre = new QWidget(this);
    auto *lc = new QVBoxLayout(centre);
    lc->setContentsMargins(2, 2, 2, 2);
    lc->addWidget(AdvPagerCaption);
    lc->addWidget(AdvPager);
    auto *bas = new QHBoxLayout;
    bas->addWidget(PagerPrincipal, 1);
    bas->addWidget(ShapeCouleur);
    lc->addLayout(bas, 1);
    setCentralWidget(centre);

    // The status bar: five panels, the last right-aligned.
    const int largeurs[5] = {100, 100, 50, 250, 50};
    for (int i = 0; i < 5; ++i) {
        sb1[i] = new QLabel(this);
        sb1[i]->setObjectName(QStringLiteral("sb1_%1").arg(i));
        sb1[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sb1[i]->setMinimumWidth(largeurs[i]);
        statusBar()->addWidget(sb1[i], i == 4 ? 1 : 0);
    }
    sb1[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // FormCreate.
    PagerPrincipal->setCurrentIndex(0);
    AdvPager->setCurrentIndex(0);
    DateDebutImpression = rtl::Date();

    TimerCrash = new QTimer(this);
    TimerCrash->setObjectName(QStringLiteral("TimerCrash"));
    TimerCrash->setInterval(intervalleArret);
    connect(TimerCrash, &QTimer::timeout, this, &TFmain::TimerCrashTimer);
    TimerCrash->start();

    connect(AdvOUVRIR, &QPushButton::clicked, this, [this] { Protege([this] { m_cycle->ChangeDossier(); }); });
    connect(AdvTBconnexion, &QPushButton::clicked, this,
            [this] { Protege([this] { m_cycle->ChangeUtilisateur(); }); });
    connect(AdvQuitter, &QPushButton::clicked, this, &QWidget::close);

    FenetresParDefaut();
}

TFmain::~TFmain() = default;

void TFmain::FenetresParDefaut()
{
    Fenetres.ChoixDossier = [this](const QString &enCours) {
        TFChoixdossier d(enCours, this);
        return d.exec() == QDialog::Accepted;
    };
    Fenetres.Identification = [this] {
        if (!Datamodule1)
            return false;
        TFidentification d(*Datamodule1, this);
        return d.exec() == QDialog::Accepted;
    };
    Fenetres.RappelSauvegarde = [this](const QString &texte) {
        QMessageBox b(this);
        b.setObjectName(QStringLiteral("AdvSmoothMessageDialog1"));
        b.setWindowTitle(QStringLiteral("Information"));
        b.setIcon(QMessageBox::Information);
        b.setTextFormat(Qt::RichText);
        QString html = texte;
        html.replace(QStringLiteral("</br>"), QStringLiteral("<br>"));
        b.setText(html);
        QPushButton *oui = b.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        b.addButton(QStringLiteral("Non et quitter"), QMessageBox::NoRole);
        b.exec();
        return b.clickedButton() == oui;
    };
    Fenetres.Sauvegarde = [this] {
        if (!Datamodule1 || !DataModuleDib)
            return;
        TFechanges d(*Datamodule1, *DataModuleDib, this);
        d.Parametres = [&d] {
            TFpref pref(&d);
            pref.montrePage(TFpref::Page::Sauvegardes);
            pref.exec();
        };
        d.exec();
    };
    Fenetres.Arret = [this] {
        // At once: the close finds the cycle stopped and saves nothing.
        TimerCrash->stop();
        close();
        if (QuitteApplication) {
            QCoreApplication::exit(0);
            // Also when the application's loop has not started yet (a stop
            // during the first show): it ends as soon as it runs.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    };
}

void TFmain::PiluliersHebdomadaires()
{
    if (!Datamodule1 || !Patients || !Patients->Ouvert())
        return;
    // The window starts from the main list's selection: its lines but the
    // order, with the values of their parameters.
    TFprintSemainier w(*Datamodule1, DataModuleDib, this);
    w.travail.RequeteDeBase = Patients->Requete().selection();
    w.travail.ParametresRequete = Patients->Requete().params;
    ui::ouvre(w);
}

bool TFmain::CreeCycle()
{
    if (m_cycle)
        return true;
    if (!Datamodule1 || !DataModuleDib)
        return false;
    m_cycle = std::make_unique<CycleDeVie>(*this, *Datamodule1, *DataModuleDib, Fenetres);
    m_cycle->Reglages = Reglages;
    m_cycle->LitLocale = LitLocale;
    return true;
}

void TFmain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (m_demarrageDemande)
        return;
    m_demarrageDemande = true;
    if (CreeCycle())
        m_cycle->FormShow();
    // The start-up runs once the window is on screen, from the event loop.
    QTimer::singleShot(0, this, &TFmain::FormActivate);
}

void TFmain::changeEvent(QEvent *e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_cycle && !m_cycle->PremiereActivation() &&
        !m_enDemarrage && !m_cycle->Arrete())
        m_cycle->Activation();
}

void TFmain::FormActivate()
{
    if (!CreeCycle())
        return;
    if (m_cycle->PremiereActivation()) {
        m_enDemarrage = true;
        bool fini = false;
        Protege([&] { fini = m_cycle->Demarre(); });
        m_enDemarrage = false;
        if (!fini)
            return;
    }
    m_cycle->Activation();
}

void TFmain::Protege(const std::function<void()> &travail)
{
    if (!m_cycle || m_cycle->Arrete())
        return;
    // A dossier that fails half-way through its opening or a login leaves
    // no usable state: the user is told and the program ends.
    if (!ui::execute(travail))
        m_cycle->ArretImmediat();
}

void TFmain::TimerCrashTimer()
{
    if (m_cycle)
        m_cycle->VerifieFichierArret();
}

void TFmain::closeEvent(QCloseEvent *e)
{
    if (m_cycle && !m_cycle->FermetureDemandee()) {
        e->ignore();
        return;
    }
    TimerCrash->stop();
    e->accept();
}

void TFmain::AfficheVersion(const QString &texte)
{
    sb1[4]->setText(texte);
}

void TFmain::AfficheUtilisateur(const QString &pseudo)
{
    sb1[1]->setText(pseudo);
}

void TFmain::AfficheTitreRuban(const QString &titre)
{
    AdvPagerCaption->setText(titre);
}

void TFmain::AfficheCouleurDossier(quint32 couleur)
{
    const QColor c = report::colorFromBgr(couleur);
    ShapeCouleur->setCouleur(c);
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: %1; }").arg(c.name()));
}

void TFmain::FixeLargeurPanneau(int largeur)
{
    const int total = std::max(Splitter1->width(), largeur + 1);
    Splitter1->setSizes({largeur, std::max(1, total - largeur)});
    PanelGauche->setProperty("largeurVoulue", largeur);
}

int TFmain::LargeurPanneau() const
{
    // Before the splitter is laid out, the width asked for.
    if (!Splitter1->isVisible() || Splitter1->sizes().value(0) <= 0)
        return PanelGauche->property("largeurVoulue").isValid() ? PanelGauche->property("largeurVoulue").toInt()
                                                                 : PanelGauche->width();
    return Splitter1->sizes().value(0);
}

void TFmain::LookEcran(bool assistant, bool exporter)
{
    AdvAssist->setVisible(assistant);
    AdvExporter->setVisible(exporter);
    PagerPrincipal->setCurrentWidget(PageAccueil);
    showMaximized();
}

void TFmain::CurseurAttente(bool attente)
{
    if (attente)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TFmain::OuvreListePatients(TDatamodule1 &dm)
{
    Patients->Ouvre(dm);
}

void TFmain::FermeListePatients()
{
    Patients->Ferme();
}
