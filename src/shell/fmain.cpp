/*
 * TFmain is the main window: it builds its ribbon and menus from TableCommandes, the "Accueil"
 * page with the patient panel, the colour strip, the establishment's name at the foot and the
 * status bar, and it carries out what CycleDeVie asks of it as its VuePrincipale. The cycle is
 * created on first need, once Datamodule1 and DataModuleDib are set, with copies of Fenetres,
 * Reglages and LitLocale. showEvent calls FormShow and queues FormActivate, which runs Demarre
 * once under Protege; later activations go through changeEvent. Every button, menu entry and the
 * foot name go through Commande to m_commandes, with a change of dossier or user run under
 * Protege. Close requests and the stop-file timer are handed to the cycle.
 */
#include "shell/fmain.h"

#include "data/choixdossier.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/echanges.h"
#include "data/fpref.h"
#include "data/globals.h"
#include "platform/db/connection.h"
#include "platform/report/colors.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"
#include "shell/alerteoubli.h"
#include "shell/bulles.h"
#include "shell/identification.h"
#include "shell/panneaupatients.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

TShapeCouleur::TShapeCouleur(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ShapeCouleur"));
    // The strip's width; its height follows the layout.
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
    // Inset by 1.5 pixels so that the 1-pixel grey border lies fully inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
}

// intervalleArret is the stop-file timer's period in milliseconds.
TFmain::TFmain(QWidget *parent, int intervalleArret) : QMainWindow(parent), m_commandes(*this)
{
    setObjectName(QStringLiteral("Fmain"));
    setWindowTitle(QStringLiteral("Velmaquorin"));
    resize(1024, 700);

    // The ribbon: its caption, its pages and menus from the table of commands.
    AdvPagerCaption = new QLabel(this);
    AdvPagerCaption->setObjectName(QStringLiteral("AdvPagerCaption"));
    AdvPagerCaption->setAlignment(Qt::AlignCenter);
    QFont f = AdvPagerCaption->font();
    f.setBold(true);
    AdvPagerCaption->setFont(f);
    AdvPager = new QTabWidget(this);
    AdvPager->setObjectName(QStringLiteral("AdvPager"));
    // Menus come first: the ribbon puts AdvMenu in its corner and hands MenuImpression to the
    // print button, so both must already exist.
    ConstruitMenus();
    ConstruitRuban();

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

    // Each time the list is shown, the dossier's options (study page, "Connexion" group) are read
    // again from T_MISC.
    connect(Patients, &PanneauPatients::listeAffichee, this, [this] { AppliqueOptionsDossier(); });

    ShapeCouleur = new TShapeCouleur(this);

    // The establishment's name at the foot opens its identity.
    ResNom = new QPushButton(this);
    ResNom->setObjectName(QStringLiteral("ResNom"));
    ResNom->setFlat(true);
    ResNom->setCursor(Qt::PointingHandCursor);
    QFont fn = ResNom->font();
    fn.setBold(true);
    ResNom->setFont(fn);
    // The foot name goes through the same command table as the ribbon.
    connect(ResNom, &QPushButton::clicked, this, [this] { Commande(QStringLiteral("ResNom")); });

    auto *centre = new QWidget(this);
    auto *lc = new QVBoxLayout(centre);
    lc->setContentsMargins(2, 2, 2, 2);
    lc->addWidget(AdvPagerCaption);
    lc->addWidget(AdvPager);
    auto *bas = new QHBoxLayout;
    bas->addWidget(PagerPrincipal, 1);
    bas->addWidget(ShapeCouleur);
    lc->addLayout(bas, 1);
    auto *pied = new QHBoxLayout;
    pied->addWidget(ResNom);
    pied->addStretch();
    lc->addLayout(pied);
    setCentralWidget(centre);

    Bulles = new BullesFenetre(this);
    AdvAlerte = new TAlerteOubli(this);
    // Once the click is over: the planning is modal.
    connect(AdvAlerte, &TAlerteOubli::clique, this, [this] { Commande(QStringLiteral("AdvPlanification")); },
            Qt::QueuedConnection);

    // The status bar: five panels, the last right-aligned.
    const int largeurs[5] = {100, 100, 50, 250, 50};
    for (int i = 0; i < 5; ++i) {
        sb1[i] = new QLabel(this);
        sb1[i]->setObjectName(QStringLiteral("sb1_%1").arg(i));
        sb1[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        sb1[i]->setMinimumWidth(largeurs[i]);
        // Only the last panel stretches, so it takes the rest of the bar; panel 4 shows the
        // version and panel 1 the user.
        statusBar()->addWidget(sb1[i], i == 4 ? 1 : 0);
    }
    sb1[4]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // FormCreate.
    PagerPrincipal->setCurrentIndex(0);
    AdvPager->setCurrentIndex(0);
    // The print start date defaults to today at creation.
    DateDebutImpression = rtl::Date();

    TimerCrash = new QTimer(this);
    TimerCrash->setObjectName(QStringLiteral("TimerCrash"));
    TimerCrash->setInterval(intervalleArret);
    connect(TimerCrash, &QTimer::timeout, this, &TFmain::TimerCrashTimer);
    // Runs from construction on; TimerCrashTimer does nothing until the cycle exists.
    TimerCrash->start();

    // The cycle copies Fenetres when it is created, so any replacement (as tests do) must happen
    // before the first show.
    FenetresParDefaut();
}

TFmain::~TFmain() = default;

void TFmain::ConstruitMenus()
{
    MenuImpression = new QMenu(this);
    MenuImpression->setObjectName(QStringLiteral("MenuImpression"));
    MenuApplication = new QMenu(this);
    MenuApplication->setObjectName(QStringLiteral("MenuApplication"));
    QString run;
    // Only entries placed in one of the two menus are kept here; the ribbon's entries are built by
    // ConstruitRuban.
    for (const ::Commande &c : TableCommandes()) {
        QMenu *menu = c.lieu == Lieu::MenuImpression ? MenuImpression
                      : c.lieu == Lieu::MenuApplication ? MenuApplication
                                                        : nullptr;
        if (!menu)
            continue;
        // A separator between the runs of the print menu.
        if (c.lieu == Lieu::MenuImpression && !run.isEmpty() && run != QLatin1String(c.groupe))
            menu->addSeparator();
        if (c.lieu == Lieu::MenuImpression)
            run = QString::fromUtf8(c.groupe);
        QAction *a = menu->addAction(QString::fromUtf8(c.libelle));
        a->setObjectName(QString::fromLatin1(c.nom));
        const QString nom = a->objectName();
        connect(a, &QAction::triggered, this, [this, nom] { Commande(nom); });
        // Keyed by the object name for Entree; a repeated name keeps only the last action.
        m_entrees[nom] = a;
    }
    AdvMenu = new QToolButton(this);
    AdvMenu->setObjectName(QStringLiteral("AdvMenu"));
    AdvMenu->setText(QStringLiteral("Menu"));
    AdvMenu->setMenu(MenuApplication);
    AdvMenu->setPopupMode(QToolButton::InstantPopup);
    AdvMenu->setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void TFmain::ConstruitRuban()
{
    AdvPager->setCornerWidget(AdvMenu, Qt::TopLeftCorner);
    // Pages appear in the table's order of first use, each ending with a stretch.
    std::map<QString, QWidget *> pages;
    for (const ::Commande &c : TableCommandes()) {
        if (c.lieu != Lieu::Ruban)
            continue;
        const QString page = QString::fromUtf8(c.page);
        const QString groupe = QString::fromUtf8(c.groupe);
        QWidget *&w = pages[page];
        if (!w) {
            w = new QWidget;
            w->setObjectName(QStringLiteral("Page") + page);
            auto *l = new QHBoxLayout(w);
            l->setContentsMargins(4, 2, 4, 2);
            l->addStretch();
            AdvPager->addTab(w, page);
        }
        // Keyed "page/groupe", the same key Groupe() looks up.
        QGroupBox *&g = m_groupes[page + QLatin1Char('/') + groupe];
        if (!g) {
            g = new QGroupBox(groupe, w);
            g->setObjectName(QStringLiteral("Groupe") + page + QLatin1Char('/') + groupe);
            g->setAlignment(Qt::AlignHCenter);
            auto *lg = new QHBoxLayout(g);
            lg->setContentsMargins(4, 2, 4, 2);
            lg->setSpacing(2);
            auto *l = static_cast<QHBoxLayout *>(w->layout());
            // Inserted before the trailing stretch, so the groups pack to the left in the table's
            // order.
            l->insertWidget(l->count() - 1, g);
        }
        auto *b = new QToolButton(g);
        b->setObjectName(QString::fromLatin1(c.nom));
        b->setText(QString::fromUtf8(c.libelle));
        b->setToolTip(QString::fromUtf8(c.aide));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumHeight(40);
        g->layout()->addWidget(b);
        const QString nom = b->objectName();
        // The print button opens the print menu on click instead of running a command.
        if (c.action == Action::MenuImpression) {
            b->setMenu(MenuImpression);
            b->setPopupMode(QToolButton::InstantPopup);
        } else {
            connect(b, &QToolButton::clicked, this, [this, nom] { Commande(nom); });
        }
        // Hidden buttons are also disabled, so they cannot be triggered while hidden.
        if (c.cachee) {
            b->hide();
            b->setEnabled(false);
        }
        m_boutons[nom] = b;
    }
    // These six names are expected in the table: Bouton gives nullptr for a missing one, and the
    // calls that follow use the pointers directly.
    AdvQuitter = Bouton(QStringLiteral("AdvQuitter"));
    AdvOUVRIR = Bouton(QStringLiteral("AdvOUVRIR"));
    AdvImprimer = Bouton(QStringLiteral("AdvImprimer"));
    AdvAssist = Bouton(QStringLiteral("AdvAssist"));
    AdvExporter = Bouton(QStringLiteral("AdvExporter"));
    AdvTBconnexion = Bouton(QStringLiteral("AdvTBconnexion"));
    AdvAssist->hide();
    AdvExporter->hide();
    // The study page waits for a dossier that follows the study.
    AdvPager->setTabVisible(OngletRuban(QStringLiteral("Etude du suivi URPS")), false);
    // Fixed to the size hint once every page is filled, so the ribbon keeps its height when the
    // window grows.
    AdvPager->setFixedHeight(AdvPager->sizeHint().height());
}

int TFmain::OngletRuban(const QString &page) const
{
    // Linear search on the tab text; -1 when no page has that name.
    for (int i = 0; i < AdvPager->count(); ++i)
        if (AdvPager->tabText(i) == page)
            return i;
    return -1;
}

QToolButton *TFmain::Bouton(const QString &nom) const
{
    const auto it = m_boutons.find(nom);
    return it == m_boutons.end() ? nullptr : it->second;
}

QAction *TFmain::Entree(const QString &nom) const
{
    const auto it = m_entrees.find(nom);
    return it == m_entrees.end() ? nullptr : it->second;
}

QGroupBox *TFmain::Groupe(const QString &page, const QString &groupe) const
{
    const auto it = m_groupes.find(page + QLatin1Char('/') + groupe);
    return it == m_groupes.end() ? nullptr : it->second;
}

void TFmain::Commande(const QString &nom)
{
    const ::Commande *c = TrouveCommande(nom);
    if (!c)
        return;
    // Copied at each command, so the commands always use the current settings store.
    m_commandes.Reglages = Reglages;
    // A change of dossier or user that fails half-way leaves no usable state.
    if (c->action == Action::Dossiers || c->action == Action::Deconnecter)
        Protege([&] { m_commandes.Execute(*c); });
    else
        ui::execute([&] { m_commandes.Execute(*c); });
}

void TFmain::AppliqueOptionsDossier()
{
    if (!Datamodule1 || !Datamodule1->Ouverte())
        return;
    // Only the first row counts; with no row, both options are off.
    QSqlQuery q = Datamodule1->ADOConnection1.run(
        db::parseSql(QStringLiteral("select SUIVIPRISEMEDOC, PASDEUSER from T_MISC")), {});
    const bool lu = q.next();
    const bool suivi = lu && q.value(0).toInt() != 0;
    const bool sansUtilisateur = lu && q.value(1).toInt() != 0;
    Datamodule1->ADOConnection1.checkRead(q, QStringLiteral("T_MISC"));
    // The study page shows only when SUIVIPRISEMEDOC is non-zero; the "Connexion" group hides when
    // PASDEUSER is non-zero.
    AdvPager->setTabVisible(OngletRuban(QStringLiteral("Etude du suivi URPS")), suivi);
    if (QGroupBox *g = Groupe(QStringLiteral("Actions"), QStringLiteral("Connexion")))
        g->setVisible(!sansUtilisateur);
}

void TFmain::FenetresParDefaut()
{
    Fenetres.ChoixDossier = [this](const QString &enCours) {
        // Each call builds a fresh dialog on the stack.
        TFChoixdossier d(enCours, this);
        return d.exec() == QDialog::Accepted;
    };
    Fenetres.Identification = [this] {
        // Without the data module there is no login, which answers as a cancel.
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
        // The text's "</br>" breaks become "<br>" for the rich-text label.
        html.replace(QStringLiteral("</br>"), QStringLiteral("<br>"));
        b.setText(html);
        QPushButton *oui = b.addButton(QStringLiteral("Oui"), QMessageBox::YesRole);
        b.addButton(QStringLiteral("Non et quitter"), QMessageBox::NoRole);
        b.exec();
        // Any answer other than "Oui" gives false.
        return b.clickedButton() == oui;
    };
    Fenetres.Sauvegarde = [this] {
        if (!Datamodule1 || !DataModuleDib)
            return;
        TFechanges d(*Datamodule1, *DataModuleDib, this);
        // "Paramètres" in the backup window opens the preferences on their backup page, with the
        // backup window as parent.
        d.Parametres = [&d, this] {
            TFpref pref(&d, Datamodule1, DataModuleDib, Reglages);
            pref.montrePage(TFpref::Page::Sauvegardes);
            ui::ouvre(pref);
        };
        ui::ouvre(d);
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
    Commande(QStringLiteral("MenuSemainier"));
}

bool TFmain::CreeCycle()
{
    // Created once; later calls keep the same cycle.
    if (m_cycle)
        return true;
    if (!Datamodule1 || !DataModuleDib)
        return false;
    m_cycle = std::make_unique<CycleDeVie>(*this, *Datamodule1, *DataModuleDib, Fenetres);
    // Reglages and LitLocale are copied now, so a later change of these members does not reach the
    // cycle.
    m_cycle->Reglages = Reglages;
    m_cycle->LitLocale = LitLocale;
    return true;
}

void TFmain::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    // Only the first show triggers FormShow and the start-up; a window shown again after a hide
    // does nothing here.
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
    // Only later activations: during the first start-up, the dialogs of Demarre take the
    // activation and give it back, which must not run Activation; nothing runs once the cycle is
    // stopped.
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
        // Stays false when the work fails, so Activation does not run after a failed start-up.
        bool fini = false;
        Protege([&] { fini = m_cycle->Demarre(); });
        m_enDemarrage = false;
        if (!fini)
            return;
    }
    // The first activation also ends here, after Demarre has returned true.
    m_cycle->Activation();
}

void TFmain::Protege(const std::function<void()> &travail)
{
    // Nothing runs once the cycle has stopped or before it exists.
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
    // Without a cycle, the window closes directly.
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

void TFmain::AfficheNomEtablissement(const QString &nom)
{
    ResNom->setText(nom);
}

void TFmain::AfficheCouleurDossier(quint32 couleur)
{
    // The stored value's bytes are blue, green, red, so it goes through colorFromBgr.
    const QColor c = report::colorFromBgr(couleur);
    ShapeCouleur->setCouleur(c);
    Splitter1->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: %1; }").arg(c.name()));
}

void TFmain::FixeLargeurPanneau(int largeur)
{
    // The second pane keeps at least 1 pixel: with a splitter not yet laid out (width 0) and a
    // width of 250, the sizes are {250, 1}.
    const int total = std::max(Splitter1->width(), largeur + 1);
    Splitter1->setSizes({largeur, std::max(1, total - largeur)});
    // Kept for LargeurPanneau, which needs it before the splitter has real sizes.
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
    // Also shows the window maximised, each time the cycle calls it.
    showMaximized();
}

void TFmain::CurseurAttente(bool attente)
{
    // Override cursors stack, so each call with true needs a matching call with false.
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

void TFmain::Affiche_bulle()
{
    Bulles->Affiche_bulle();
}

void TFmain::AfficheAlerteOubli()
{
    TDatamodule1 *dm = Datamodule1;
    if (!dm || !dm->Ouverte())
        return;
    const std::optional<QString> message = MessageAlerteOubli(dm->ADOConnection1, rtl::Date());
    // The same message still on screen (the window closed by a command is
    // followed by the main window's activation): it stays, without a second beep.
    if (message && AdvAlerte->isVisible() && AdvAlerte->message() == *message) {
        AdvAlerte->Affiche(*message);
        return;
    }
    // A different or absent message hides the alert first; the beep sounds only for a new message.
    AdvAlerte->Cache();
    if (!message)
        return;
    ui::prompts().beep();
    AdvAlerte->Affiche(*message);
}

RequetePatientsSql TFmain::RequeteListe() const
{
    return Patients->Requete();
}

qint64 TFmain::PatientCourant() const
{
    return Patients->NoPatientCourant();
}

void TFmain::ReCupservices()
{
    Patients->ReCupservices();
}

void TFmain::RafraichitListe()
{
    // The list comes back on the patient it stood on, when still listed.
    const qint64 no = Patients->NoPatientCourant();
    Patients->Afficher();
    // 0 stands for no current patient, so the list stays wherever Afficher left it.
    if (no != 0)
        Patients->VaSurPatient(no);
}

void TFmain::RouvreTraitement()
{
    Patients->RouvreTraitement();
}

void TFmain::LookEcran()
{
    // The calls below do nothing until the cycle exists.
    if (m_cycle)
        m_cycle->LookEcran();
}

void TFmain::FormShow()
{
    if (m_cycle)
        m_cycle->FormShow();
}

void TFmain::AfficheIdentite()
{
    if (m_cycle)
        m_cycle->AfficheIdentite();
}

void TFmain::Fermer()
{
    // Goes through closeEvent, so the cycle's close sequence and backup reminder still apply.
    close();
}

void TFmain::ChangeDossier()
{
    if (m_cycle)
        m_cycle->ChangeDossier();
}

void TFmain::ChangeUtilisateur()
{
    if (m_cycle)
        m_cycle->ChangeUtilisateur();
}

void TFmain::OuvreMenuImpression()
{
    // Opens the print menu under the "Imprimer" button, as a click on it would.
    AdvImprimer->showMenu();
}

void TFmain::NouvelleBulle()
{
    Bulles->Nouvelle();
}

void TFmain::Sauvegarde()
{
    // Nothing happens when no backup window is set.
    if (Fenetres.Sauvegarde)
        Fenetres.Sauvegarde();
}
