/*
 * Builds the preferences dialog over an EditionPreferences and keeps its widgets in step with it.
 * Controls made by caseColonne, texteColonne, listeColonne and choixColonne read one column of the
 * misc or param row once, then record each change as pending in that row. The casePoste and
 * listePoste controls, the time fields and the delay box are bound to EditionPreferences::poste
 * instead. Active refills those from the settings on each show, and m_remplissage stops their
 * handlers from writing back while it fills. accept checks the times and then calls Enregistre;
 * reject drops everything through Annule.
 */
#include "data/fpref.h"

#include "data/pictures.h"
#include "platform/report/barcode.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champheure.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// These column names are shared by the picture labels' object names, the picture menus and the
// preview, which reads them back through misc.
const QString kTete = QStringLiteral("PPPHOTOTETE");
const QString kAlveole = QStringLiteral("PPPHOTOALVEOLE");

// Turns UTF-8 literals holding accented captions into a list. For the list controls, a caption's
// position in the list is the value stored in the column.
QStringList choix(std::initializer_list<const char *> textes)
{
    QStringList l;
    for (const char *t : textes)
        l << QString::fromUtf8(t);
    return l;
}

QLabel *etiquette(const QString &texte)
{
    auto *l = new QLabel(texte);
    l->setWordWrap(false);
    return l;
}

// The sample pictures of the customizable card's preview.
enum class Echantillon { Patient, Pictogramme, CodeBarre };

// Draws into a white RGB32 image with every size relative to taille, so the same sample fits the
// 84-pixel header and the 64-pixel compartments.
QPixmap echantillon(Echantillon quoi, QSize taille)
{
    QImage image(taille, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = taille.width(), h = taille.height();
    switch (quoi) {
    case Echantillon::Patient: {
        p.fillRect(image.rect(), QColor(0xdd, 0xe8, 0xf4));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x6b, 0x7f, 0x99));
        p.drawEllipse(QPointF(w / 2, h * 0.38), w * 0.2, h * 0.2);
        QPainterPath epaules;
        // The shoulders' ellipse is centred just below the bottom edge, so only its upper half
        // shows. At 64×64 the head is centred at about (32, 24) with a radius of about 13.
        epaules.addEllipse(QPointF(w / 2, h * 1.02), w * 0.38, h * 0.36);
        p.drawPath(epaules);
        break;
    }
    case Echantillon::Pictogramme: {
        // The morning sun.
        const QPointF centre(w / 2, h / 2);
        // The pen is a twentieth of the width but never thinner than 1.5: 64 pixels gives 3.2 and
        // 20 pixels gives 1.5.
        p.setPen(QPen(QColor(0xf0, 0x9a, 0x10), qMax(1.5, w / 20)));
        // Eight rays at 45° steps, each running from 0.3 to 0.45 of the width out from the centre,
        // around a disc of radius 0.22.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            p.drawLine(centre + QPointF(std::cos(a), std::sin(a)) * (w * 0.3),
                       centre + QPointF(std::cos(a), std::sin(a)) * (w * 0.45));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xc8, 0x20));
        p.drawEllipse(centre, w * 0.22, h * 0.22);
        break;
    }
    case Echantillon::CodeBarre:
        // The barcode fills the image less a 2-pixel margin on each side, drawn from a fixed
        // sample text.
        report::drawBarcode(p, QRectF(2, 2, w - 4, h - 4), report::BarcodeKind::Code128, QStringLiteral("3148716"),
                            true, 0, w / 20);
        break;
    }
    // The painter is ended before the image is converted, so the pixmap holds the finished
    // drawing.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

// Ouvre runs before any page is built. The page builders then find the param cursor open and the
// default alert delay already stored when they read the rows.
TFpref::TFpref(QWidget *parent, TDatamodule1 *dossier, TDataModuleDib *dib, settings::KeyStore *reglages)
    : QDialog(parent), m_edition(dossier, dib, reglages)
{
    setWindowTitle(QStringLiteral("Préférences du poste"));
    m_edition.Ouvre();

    PageControl = new QTabWidget;
    TabGeneral = pageGeneral();
    TabTransferts = pageTransferts();
    TabSheetAutre = pageAutre();
    TabPilulierPerso = pagePilulierPersonnalisable();
    Tabsauvegarde = pageSauvegardes();
    PageControl->addTab(TabGeneral, QStringLiteral("Général"));
    PageControl->addTab(TabTransferts, QStringLiteral("Transferts"));
    PageControl->addTab(TabSheetAutre, QStringLiteral("Autres paramètres"));
    PageControl->addTab(TabPilulierPerso, QStringLiteral("Pilulier personnalisable"));
    PageControl->addTab(Tabsauvegarde, QStringLiteral("Sauvegardes"));
    PageControl->setCurrentWidget(TabGeneral);

    auto *boutons = new QDialogButtonBox;
    auto *ok = boutons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    boutons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(boutons, &QDialogButtonBox::accepted, this, &TFpref::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &TFpref::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(boutons);

    // Both need widgets created by the pages: the delay box's enabled state and the card preview
    // start out matching the rows.
    activeDelaiAlerte();
    redessineApercu();
}

// The array order is General, Transferts, Autre, Pilulier, Sauvegardes, and int(page) indexes it,
// so page must convert to 0–4.
void TFpref::montrePage(Page page)
{
    QWidget *pages[] = {TabGeneral, TabTransferts, TabSheetAutre, TabPilulierPerso, Tabsauvegarde};
    PageControl->setCurrentWidget(pages[int(page)]);
}

// ---------------------------------------------------------------- bound controls

QCheckBox *TFpref::caseColonne(LigneEnEdition &ligne, const QString &colonne, const QString &caption)
{
    auto *c = new QCheckBox(caption);
    c->setObjectName(colonne);
    // The initial state is set before the connection is made, so filling the box records no
    // pending change. The same order holds in the other bound builders.
    c->setChecked(ligne.oui(colonne));
    c->setEnabled(ligne.disponible());
    // The lambda keeps a reference to the row, which lives inside m_edition for as long as the
    // dialog does.
    connect(c, &QCheckBox::toggled, this, [&ligne, colonne](bool on) { ligne.change(colonne, on); });
    return c;
}

QLineEdit *TFpref::texteColonne(LigneEnEdition &ligne, const QString &colonne, bool motDePasse)
{
    auto *e = new QLineEdit;
    e->setObjectName(colonne);
    e->setText(ligne.texte(colonne));
    e->setEnabled(ligne.disponible());
    if (motDePasse)
        e->setEchoMode(QLineEdit::Password);
    // textChanged fires on setText as well as on typing, so a text set by code is recorded as a
    // change too.
    connect(e, &QLineEdit::textChanged, this, [&ligne, colonne](const QString &t) { ligne.change(colonne, t); });
    return e;
}

QComboBox *TFpref::listeColonne(LigneEnEdition &ligne, const QString &colonne, const QStringList &textes)
{
    auto *c = new QComboBox;
    c->setObjectName(colonne);
    c->addItems(textes);
    const int v = ligne.entier(colonne);
    // A stored value outside the list shows no selection: with five captions, a stored 7 gives
    // index -1.
    c->setCurrentIndex(v >= 0 && v < textes.size() ? v : -1);
    c->setEnabled(ligne.disponible());
    connect(c, &QComboBox::currentIndexChanged, this, [&ligne, colonne](int i) {
        // Index -1, as left by clear or an empty selection, is not recorded.
        if (i >= 0)
            ligne.change(colonne, i);
    });
    return c;
}

QWidget *TFpref::choixColonne(LigneEnEdition &ligne, const QString &colonne, const QStringList &textes, int premier,
                              bool enLigne)
{
    auto *w = new QWidget;
    w->setObjectName(colonne);
    QBoxLayout *l = enLigne ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    auto *groupe = new QButtonGroup(w);
    const int v = ligne.entier(colonne);
    for (int i = 0; i < textes.size(); ++i) {
        auto *b = new QRadioButton(textes[i]);
        // Button ids start at premier. For SENSTRANSFERT with premier 1, "Envoyer" stores 1 and
        // "Recevoir" stores 2; SVGNOMMAGE starts at 0.
        groupe->addButton(b, premier + i);
        // A stored value that matches no id leaves every button unchecked.
        b->setChecked(premier + i == v);
        l->addWidget(b);
    }
    // The stretch keeps a horizontal row of buttons packed to the left.
    if (enLigne)
        l->addStretch();
    w->setEnabled(ligne.disponible());
    // idClicked fires only on the user's clicks, not on the setChecked calls above.
    connect(groupe, &QButtonGroup::idClicked, this, [&ligne, colonne](int id) { ligne.change(colonne, id); });
    return w;
}

QWidget *TFpref::dossierColonne(EditionPreferences::Dossier quoi, const QString &colonne)
{
    // The row is chosen the same way as in ChoisitDossier, so reading back after the folder dialog
    // finds the column just changed.
    LigneEnEdition &ligne = quoi == EditionPreferences::Dossier::Sauvegarde ? m_edition.param() : m_edition.misc();
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    QLineEdit *e = texteColonne(ligne, colonne);
    auto *bouton = new QPushButton(QStringLiteral("..."));
    bouton->setObjectName(colonne + QStringLiteral("_choix"));
    bouton->setFixedWidth(32);
    bouton->setEnabled(ligne.disponible());
    l->addWidget(e, 1);
    l->addWidget(bouton);
    connect(bouton, &QPushButton::clicked, this, [this, quoi, e, &ligne, colonne] {
        if (m_edition.ChoisitDossier(quoi)) {
            // ChoisitDossier has already recorded the value, so the edit's signals are blocked to
            // keep its own handler from recording it a second time.
            const QSignalBlocker bloque(e);
            e->setText(ligne.texte(colonne));
        }
    });
    return w;
}

// The box starts unchecked; Active sets it from poste on each show, and the m_remplissage test
// keeps that filling from echoing back into poste.
QCheckBox *TFpref::casePoste(bool PostePreferences::*membre, const QString &nom, const QString &caption)
{
    auto *c = new QCheckBox(caption);
    c->setObjectName(nom);
    connect(c, &QCheckBox::toggled, this, [this, membre](bool on) {
        if (!m_remplissage)
            m_edition.poste.*membre = on;
    });
    // Registered so that Active can find each box and the poste member it shows.
    m_casesPoste.push_back({c, membre});
    return c;
}

QComboBox *TFpref::listePoste(QString PostePreferences::*membre, const QString &nom)
{
    auto *c = new QComboBox;
    c->setObjectName(nom);
    c->setMinimumContentsLength(18);
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(c, &QComboBox::currentTextChanged, this, [this, membre](const QString &t) {
        if (!m_remplissage)
            m_edition.poste.*membre = t;
    });
    // Lists named with the "Imprimante" prefix get the installed printers in Active; the others
    // get the bin names.
    const bool imprimante = nom.startsWith(QStringLiteral("Imprimante"));
    m_listesPoste.push_back({c, membre, imprimante});
    return c;
}

// ---------------------------------------------------------------- pages

QWidget *TFpref::pageGeneral()
{
    auto *page = new QWidget;

    auto *preferences = new QGroupBox(QStringLiteral("Préférences"));
    auto *grille = new QGridLayout(preferences);
    // One entry per printer row of the grid: captions, the poste members for the printer and its
    // bin, and the widgets' object names.
    const struct {
        QString imprimante, bac;
        QString PostePreferences::*mImprimante;
        QString PostePreferences::*mBac;
        QString nomImprimante, nomBac;
    } lignes[] = {
        {QStringLiteral("&Imprimante par défaut du programme :"), QStringLiteral("Choix du Bac général :"),
         &PostePreferences::Imprimantepardefaut, &PostePreferences::BacParDefaut,
         QStringLiteral("Imprimantepardefaut"), QStringLiteral("BacParDefaut")},
        {QStringLiteral("&Imprimante étiquettes hebdomadaires :"), QStringLiteral("Choix Bac hebdo. :"),
         &PostePreferences::ImprimanteEtiquette, &PostePreferences::BacEtiquette,
         QStringLiteral("ImprimanteEtiquette"), QStringLiteral("BacEtiquette")},
        {QStringLiteral("&Imprimante étiquettes blanches :"), QStringLiteral("Choix Bac étiq. blanches :"),
         &PostePreferences::ImprimanteMensuel, &PostePreferences::BacMensuel,
         QStringLiteral("ImprimanteMensuel"), QStringLiteral("BacMensuel")},
    };
    int r = 0;
    for (const auto &l : lignes) {
        auto *libelle = etiquette(l.imprimante);
        QComboBox *imprimante = listePoste(l.mImprimante, l.nomImprimante);
        // Raised from the minimum of 18 that listePoste sets, since printer names run longer than
        // bin names.
        imprimante->setMinimumContentsLength(30);
        // The buddy lets the caption's & shortcut move focus to the list.
        libelle->setBuddy(imprimante);
        grille->addWidget(libelle, r, 0);
        grille->addWidget(imprimante, r, 1);
        grille->addWidget(etiquette(l.bac), r, 2);
        grille->addWidget(listePoste(l.mBac, l.nomBac), r, 3);
        ++r;
    }
    grille->setColumnStretch(1, 1);
    // The checkbox spans all four columns of the row after the three printer rows.
    grille->addWidget(casePoste(&PostePreferences::ouvredernierdossier, QStringLiteral("ouvredernierdossier"),
                                QStringLiteral("&Ouvrir le dernier dossier au démarrage")),
                      r, 0, 1, 4);

    auto *horaires = new QGroupBox(QStringLiteral("Horaires"));
    auto *grilleHoraires = new QGridLayout(horaires);
    const QString tranches[] = {QStringLiteral("Tranche du matin :"), QStringLiteral("Tranche du midi :"),
                                QStringLiteral("Tranche du soir :"), QStringLiteral("Tranche du coucher :")};
    const QString noms[] = {QStringLiteral("DebutMatin"), QStringLiteral("FinMatin"), QStringLiteral("DebutMidi"),
                            QStringLiteral("FinMidi"),    QStringLiteral("DebutSoir"), QStringLiteral("FinSoir"),
                            QStringLiteral("DebutNuit"),  QStringLiteral("FinNuit")};
    for (int i = 0; i < 4; ++i) {
        grilleHoraires->addWidget(etiquette(tranches[i]), i, 0);
        for (int j = 0; j < 2; ++j) {
            // n runs through the eight Horaires indexes in order: the evening range (i = 2) with
            // its end field (j = 1) gives n = 5, FinSoir.
            const int n = 2 * i + j;
            auto *t = new ui::ChampHeure;
            t->setObjectName(noms[n]);
            // Each time change is converted with rtl::fromTime into the matching slot of poste,
            // except while Active is filling.
            connect(t, &ui::ChampHeure::timeChanged, this, [this, n](const QTime &h) {
                if (!m_remplissage)
                    m_edition.poste.Horaires[size_t(n)] = rtl::fromTime(h);
            });
            // Kept by index so that Active and accept can walk the fields in Horaires order.
            m_horaires[size_t(n)] = t;
            grilleHoraires->addWidget(t, i, 1 + 2 * j);
        }
        // The start and end fields sit in columns 1 and 3, with "à" between them in column 2.
        grilleHoraires->addWidget(etiquette(QStringLiteral("à")), i, 2, Qt::AlignCenter);
    }
    grilleHoraires->setColumnStretch(4, 1);
    auto *note = new QLabel(
        QStringLiteral("Les Importations de prescriptions en dehors de ces horaires seront traitées séparément"));
    note->setWordWrap(true);
    grilleHoraires->addWidget(note, 4, 0, 1, 5);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(preferences);
    layout->addWidget(horaires);
    layout->addStretch();
    return page;
}

QWidget *TFpref::pageTransferts()
{
    LigneEnEdition &misc = m_edition.misc();
    auto *page = new QWidget;
    auto *note = new QLabel(QStringLiteral(
        "Les paramétres de transfert seront utilisés pour les échanges de base entre logiciels Velmaquorin "
        "mais aussi pour les importations de données en provenance d'autres logiciels."));
    note->setWordWrap(true);
    PageTransferts = new QTabWidget;

    // Sources and destinations (not offered at present).
    auto *sources = new QWidget;
    {
        // Every control on this hidden tab is still built and bound to misc, so the values it
        // shows stay in step with the row.
        auto *form = new QFormLayout(sources);
        form->addRow(QStringLiteral("Emplacement de destination des sauvegardes :"),
                     dossierColonne(EditionPreferences::Dossier::Transfert, QStringLiteral("DESTINATION")));
        form->addRow(caseColonne(misc, QStringLiteral("COMPRESSE"), QStringLiteral("Compresser le contenu pour l'envoi")));
        form->addRow(caseColonne(misc, QStringLiteral("DECOMPRESSE"),
                                 QStringLiteral("Décompresser si nécessaire en réception")));
        auto *sens = new QGroupBox(QStringLiteral("Sens du transfert"));
        (new QVBoxLayout(sens))->addWidget(choixColonne(misc, QStringLiteral("SENSTRANSFERT"),
                                                        choix({"Envoyer", "Recevoir"}), 1, true));
        auto *methode = new QGroupBox(QStringLiteral("Comment transférer"));
        (new QVBoxLayout(methode))->addWidget(choixColonne(misc, QStringLiteral("METHODETRANSFERT"),
                                                           choix({"Copie disque/Disque", "FTP", "EMAIL"}), 1, true));
        form->addRow(sens);
        form->addRow(methode);
    }

    // E-mail transfer (not offered at present).
    auto *email = new QWidget;
    {
        auto *form = new QFormLayout(email);
        form->addRow(QStringLiteral("Adresse d'envoi :"), texteColonne(misc, QStringLiteral("EMAILENVOI")));
        form->addRow(QStringLiteral("Adresse de réception :"), texteColonne(misc, QStringLiteral("EMAILRECEPTION")));
        form->addRow(caseColonne(misc, QStringLiteral("AVECCLIENTMESSAGERIE"),
                                 QStringLiteral("Envoi avec mon programme de messagerie (Outlook, Thunderbird etc..)")));
        form->addRow(QStringLiteral("Serveur SMTP :"), texteColonne(misc, QStringLiteral("SERVEURSMTP")));
        form->addRow(QStringLiteral("Nom d'utilisateur :"), texteColonne(misc, QStringLiteral("USERNAMESMTP")));
        form->addRow(QStringLiteral("Mot de passe :"), texteColonne(misc, QStringLiteral("PSWSMTP"), true));
    }

    // Photos folder and the NetSoins address.
    auto *ftp = new QWidget;
    {
        auto *layout = new QVBoxLayout(ftp);
        layout->addWidget(etiquette(QStringLiteral("Dossier par défaut des photos des résidents :")));
        auto *ligne = new QHBoxLayout;
        QLineEdit *photo = texteColonne(misc, QStringLiteral("DOSSIERPHOTO"));
        // Read-only, so the folder changes only through the two buttons beside it.
        photo->setReadOnly(true);
        auto *choisir = new QPushButton(QStringLiteral("..."));
        choisir->setObjectName(QStringLiteral("DOSSIERPHOTO_choix"));
        auto *effacer = new QPushButton(QStringLiteral("-"));
        effacer->setObjectName(QStringLiteral("DOSSIERPHOTO_efface"));
        for (QPushButton *b : {choisir, effacer}) {
            b->setFixedWidth(32);
            b->setEnabled(misc.disponible());
        }
        connect(choisir, &QPushButton::clicked, this, [this, photo] {
            // setText fires the edit's textChanged, which records the value ChoisitDossier has
            // already recorded.
            if (m_edition.ChoisitDossier(EditionPreferences::Dossier::Photos))
                photo->setText(m_edition.misc().texte(QStringLiteral("DOSSIERPHOTO")));
        });
        // Clearing fires textChanged, so an empty DOSSIERPHOTO becomes pending.
        connect(effacer, &QPushButton::clicked, this, [photo] { photo->clear(); });
        ligne->addWidget(photo, 1);
        ligne->addWidget(choisir);
        ligne->addWidget(effacer);
        layout->addLayout(ligne);
        auto *netsoins = new QGroupBox(QStringLiteral("Chaine de connexion Netsoins"));
        // The stored text is given at construction, before the connection, so it records no
        // change.
        auto *memo = new QPlainTextEdit(misc.texte(QStringLiteral("CHAINENETSOINS")));
        memo->setObjectName(QStringLiteral("CHAINENETSOINS"));
        memo->setEnabled(misc.disponible());
        // Each edit records the whole text again; only the last one is written.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
            m_edition.misc().change(QStringLiteral("CHAINENETSOINS"), memo->toPlainText());
        });
        (new QVBoxLayout(netsoins))->addWidget(memo);
        layout->addWidget(netsoins, 1);
    }

    // The dispensing robot's export.
    auto *robot = new QWidget;
    {
        auto *form = new QFormLayout(robot);
        auto *identifiant = new QHBoxLayout;
        identifiant->addWidget(texteColonne(misc, QStringLiteral("IDDOSSIER")), 1);
        // A workstation setting rather than a column: it sits beside the row's dossier identifier
        // but is saved with the settings.
        QCheckBox *actif = casePoste(&PostePreferences::ExportActif, QStringLiteral("ExportActif"), QString());
        actif->setToolTip(QStringLiteral("Bouton d'exportation dans la fenêtre principale"));
        identifiant->addWidget(actif);
        form->addRow(QStringLiteral("Identifiant du dossier pour export Robot :"), identifiant);
        form->addRow(QStringLiteral("Emplacement du fichier d'exportation :"),
                     dossierColonne(EditionPreferences::Dossier::Export, QStringLiteral("DOSSIEREXPORT")));
        QLineEdit *nom = texteColonne(misc, QStringLiteral("NOMEXPORT"));
        auto *libelleNom = etiquette(QStringLiteral("&Nom du fichier à exporter :"));
        libelleNom->setBuddy(nom);
        form->addRow(libelleNom, nom);
        auto *parametrage = new QGroupBox(QStringLiteral("Paramétrage FTP"));
        auto *formFtp = new QFormLayout(parametrage);
        formFtp->addRow(QStringLiteral("Adresse ftp :"), texteColonne(misc, QStringLiteral("ROBOTFTP")));
        formFtp->addRow(QStringLiteral("Identifiant :"), texteColonne(misc, QStringLiteral("ROBOTIDFTP")));
        formFtp->addRow(QStringLiteral("Mot de passe :"), texteColonne(misc, QStringLiteral("TOBOTPSWFTP"), true));
        form->addRow(parametrage);
        form->addRow(QStringLiteral("Numéro accréditation :"), texteColonne(misc, QStringLiteral("ACCREDITATION")));
    }

    PageTransferts->addTab(sources, QStringLiteral("Sources et destinations"));
    PageTransferts->addTab(email, QStringLiteral("Envoi par Email"));
    PageTransferts->addTab(ftp, QStringLiteral("Paramétrage FTP et E/S"));
    PageTransferts->addTab(robot, QStringLiteral("Robot"));
    // The first two tabs are hidden, and the third is made current so that the page does not open
    // on a hidden tab.
    PageTransferts->setTabVisible(0, false);
    PageTransferts->setTabVisible(1, false);
    PageTransferts->setCurrentIndex(2);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(note);
    layout->addWidget(PageTransferts, 1);
    return page;
}

QWidget *TFpref::pageAutre()
{
    LigneEnEdition &misc = m_edition.misc();
    auto *page = new QWidget;

    auto *impression = new QGroupBox(QStringLiteral("Impression des semainiers et rapports"));
    auto *li = new QVBoxLayout(impression);
    li->addWidget(casePoste(&PostePreferences::ImpressionFeuilleSupplement,
                            QStringLiteral("ImpressionFeuilleSupplement"),
                            QStringLiteral("Impression par défaut des semainiers avec la feuille des suppléments")));
    li->addWidget(casePoste(&PostePreferences::QuelesHP, QStringLiteral("QuelesHP"),
                            QStringLiteral("N'imprimer que les hors piluliers (liste)")));
    li->addWidget(casePoste(&PostePreferences::NePasImprimerlesHP, QStringLiteral("NePasImprimerlesHP"),
                            QStringLiteral("Ne pas imprimer les hors piluliers")));
    li->addWidget(casePoste(&PostePreferences::ImpressionAuBesoinSurAlveole,
                            QStringLiteral("ImpressionAuBesoinSurAlveole"),
                            QStringLiteral("(Si besoin) imprimés sur étiquettes")));
    // Each entry binds a misc column to a checkbox of the printing group, in this order.
    const struct { const char *colonne; const char *caption; } cases[] = {
        {"INVSERNOMETETS", "Inverser l'impression du nom du résident et du nom de l'établissement"},
        {"IMPRIMERNOMPHARMACIE", "Imprimer aussi le nom de la pharmacie"},
        {"COMPTAGELITERAL", "Comptage algébrique des objets dans chaque alvéole"},
        {"IMPRESSIONNB", "Impression en Noir et blanc"},
        {"IMPRIMERCHAMBRESERVICE", "Imprimer la chambre et le service"},
        {"IMPRIMERDATEPREPARATION", "Imprimer la date de préparation"},
        {"IMPRIMERNAISSANCESEXE", "Imprimer Date de naissance et sexe sur piluliers"},
        {"IMPRIMERPILULIERVIDE", "Imprimer aussi les piluliers vides (pas de médicaments ou que HP)"},
        {"COMPTAGE3QUARTS", "Compter les 3/4 comme 2 objets"},
    };
    for (const auto &c : cases)
        li->addWidget(caseColonne(misc, QString::fromUtf8(c.colonne), QString::fromUtf8(c.caption)));
    // The stored value is the caption's position: "Photo du patient sur chaque alvéole" stores 2.
    li->addWidget(listeColonne(misc, QStringLiteral("LOGOALVEOLE"),
                               choix({"Pas de logo ni photos sur alvéoles", "Imprimer les \"code-barres\" Titan",
                                      "Photo du patient sur chaque alvéole", "Logo du dossier sur chaque alvéole",
                                      "Pictogrammes des horaires"})));
    li->addWidget(listeColonne(misc, QStringLiteral("LOGOENTETE"),
                               choix({"Pas de logo ni photos en haut du semainier", "Photo du patient en entête",
                                      "Logo du dossier en entête"})));
    li->addWidget(listeColonne(misc, QStringLiteral("ENCHAINEMENT"),
                               choix({"Aucun d'enchainement", "Enchainer l'impression des rapports hebdo ",
                                      "Enchainer l'impression des rapports d'observance "})));
    li->addStretch();

    auto *generaux = new QGroupBox(QStringLiteral("Paramètres généraux"));
    auto *lg = new QVBoxLayout(generaux);
    lg->addWidget(caseColonne(misc, QStringLiteral("PASDEUSER"),
                              QStringLiteral("Ne pas demander d'authentification au démarrage")));
    lg->addWidget(caseColonne(misc, QStringLiteral("SUIVIPRISEMEDOC"), QStringLiteral("Activer le suivi des prises")));
    auto *tempo = new QHBoxLayout;
    // Not bound to a column: the text goes to poste.Temporisation as typed and is checked only
    // when OK is pressed.
    EditTemporisation = new QLineEdit;
    EditTemporisation->setObjectName(QStringLiteral("TemporisationImprimante"));
    EditTemporisation->setAlignment(Qt::AlignRight);
    EditTemporisation->setFixedWidth(70);
    connect(EditTemporisation, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!m_remplissage)
            m_edition.poste.Temporisation = t;
    });
    auto *libelleTempo = etiquette(QStringLiteral("Temporisation imprimante (millisecondes) :"));
    libelleTempo->setBuddy(EditTemporisation);
    tempo->addWidget(libelleTempo);
    tempo->addWidget(EditTemporisation);
    tempo->addStretch();
    lg->addLayout(tempo);
    lg->addWidget(caseColonne(misc, QStringLiteral("EXPORTPDFACTIF"),
                              QStringLiteral("Export en PDF des piluliers pour archivage automatique")));

    auto *alertes = new QGroupBox(QStringLiteral("Alertes"));
    auto *la = new QVBoxLayout(alertes);
    QCheckBox *finOrdo = caseColonne(misc, QStringLiteral("NEPASTESTERFINORDO"),
                                     QStringLiteral("Ne plus alerter sur la fin des ordonnances"));
    QCheckBox *oubli = caseColonne(misc, QStringLiteral("NEPASTESTEROUBLI"),
                                   QStringLiteral("Ne plus alerter sur les oublis de production"));
    la->addWidget(finOrdo);
    la->addWidget(oubli);
    auto *delai = new QHBoxLayout;
    SpinDelaiAlerte = new QSpinBox;
    SpinDelaiAlerte->setObjectName(QStringLiteral("DELAIALERTEOUBLI"));
    SpinDelaiAlerte->setRange(0, 999);
    // Set before the connection, so showing the stored delay records no change; QSpinBox keeps the
    // shown value within 0–999.
    SpinDelaiAlerte->setValue(misc.entier(QStringLiteral("DELAIALERTEOUBLI")));
    connect(SpinDelaiAlerte, &QSpinBox::valueChanged, this,
            [this](int v) { m_edition.misc().change(QStringLiteral("DELAIALERTEOUBLI"), v); });
    delai->addWidget(etiquette(QStringLiteral("Alerter les piluliers à  produire dans les ")));
    delai->addWidget(SpinDelaiAlerte);
    delai->addWidget(etiquette(QStringLiteral("prochains jours")));
    delai->addStretch();
    la->addLayout(delai);
    QCheckBox *majBcb = caseColonne(misc, QStringLiteral("PASMAJBCB"),
                                    QStringLiteral("Ne plus alerter pour les mises à jour de la base médicaments"));
    la->addWidget(majBcb);
    // caseColonne's handler was connected first, so it runs first and activeDelaiAlerte then sees
    // the new pending NEPASTESTEROUBLI.
    connect(oubli, &QCheckBox::toggled, this, &TFpref::activeDelaiAlerte);
    connect(majBcb, &QCheckBox::toggled, this, &TFpref::activeDelaiAlerte);

    auto *droite = new QVBoxLayout;
    droite->addWidget(generaux);
    droite->addWidget(alertes);
    droite->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(impression, 1);
    layout->addLayout(droite);
    return page;
}

QWidget *TFpref::pagePilulierPersonnalisable()
{
    LigneEnEdition &misc = m_edition.misc();
    auto *page = new QWidget;

    // Zones 1–3 and zones 4–7 offer different captions, and each column stores the position within
    // its own list.
    const QStringList zones13 = choix({"<Vide>", "Nom du dossier", "Nom et prénom du résident",
                                       "Prénom et nom du résident", "Nom de la pharmacie"});
    const QStringList zones47 = choix({"<Vide>", "Sexe et date de naissance", "Service et n° de chambre",
                                       "Nom du médecin", "Préparateur et date préparation ", "N° chambre seul",
                                       "Préparateur seul", "Date de préparation seule"});

    // The card's header: its picture and seven zones.
    auto *entete = new QFrame;
    entete->setFrameShape(QFrame::Box);
    auto *le = new QHBoxLayout(entete);
    ImageTete = new QLabel;
    ImageTete->setObjectName(kTete);
    ImageTete->setFixedSize(84, 84);
    ImageTete->setFrameShape(QFrame::Panel);
    ImageTete->setFrameShadow(QFrame::Sunken);
    ImageTete->setCursor(Qt::PointingHandCursor);
    ImageTete->setToolTip(QStringLiteral("Cliquer pour choisir l'image d'entête"));
    // Presses on the label reach eventFilter, which opens the header's picture menu.
    ImageTete->installEventFilter(this);
    le->addWidget(ImageTete, 0, Qt::AlignTop);
    auto *gz = new QGridLayout;
    // Zones 1–3 fill the left pair of columns, rows 0–2, and zones 4–7 fill the right pair, rows
    // 0–3. Zone 5 goes to column 2, row 1, column PPLIBZ5.
    for (int i = 1; i <= 7; ++i) {
        const int col = i <= 3 ? 0 : 2;
        const int row = i <= 3 ? i - 1 : i - 4;
        gz->addWidget(etiquette(QStringLiteral("Zone %1 :").arg(i)), row, col);
        gz->addWidget(listeColonne(misc, QStringLiteral("PPLIBZ%1").arg(i), i <= 3 ? zones13 : zones47), row,
                      col + 1);
    }
    gz->setColumnStretch(1, 1);
    gz->setColumnStretch(3, 1);
    le->addLayout(gz, 1);

    // The compartments: four pictures and the texts printed in each.
    auto *alveoles = new QFrame;
    alveoles->setFrameShape(QFrame::Box);
    auto *la = new QVBoxLayout(alveoles);
    auto *images = new QHBoxLayout;
    // The compartment labels are named PPPHOTOALVEOLE1 onwards. All of them show the same single
    // PPPHOTOALVEOLE choice.
    for (size_t i = 0; i < ImagesAlveole.size(); ++i) {
        auto *image = new QLabel;
        image->setObjectName(kAlveole + QString::number(i + 1));
        image->setFixedSize(64, 64);
        image->setFrameShape(QFrame::Panel);
        image->setFrameShadow(QFrame::Sunken);
        image->setCursor(Qt::PointingHandCursor);
        image->setToolTip(QStringLiteral("Cliquer pour choisir l'image des alvéoles"));
        image->installEventFilter(this);
        ImagesAlveole[i] = image;
        images->addWidget(image);
    }
    images->addStretch();
    la->addLayout(images);
    auto *ga = new QGridLayout;
    ga->addWidget(etiquette(QStringLiteral("Zone 1 de l'alvéole :")), 0, 0);
    ga->addWidget(listeColonne(misc, QStringLiteral("PPALVEOLEZ1"), choix({"Date", "Nom du patient"})), 0, 1);
    ga->addWidget(etiquette(QStringLiteral("Zone 2 de l'alvéole :")), 0, 2);
    ga->addWidget(listeColonne(misc, QStringLiteral("PPALVEOLEZ2"), choix({"Nom du patient", "Date"})), 0, 3);
    ga->addWidget(etiquette(QStringLiteral("Ligne de l'alvéole :")), 1, 0);
    ga->addWidget(listeColonne(misc, QStringLiteral("PPLIBALVEOLE"),
                               choix({"<Vide>", "Sexe et date de naissance", "Service et n° de chambre",
                                      "N° de chambre"})),
                  1, 1);
    const QStringList observations = choix({"<Vide>", "Remarque de posologie", "DCI - princeps",
                                            "Obs. pharmacien médicament", "N° Lot  + date peremption", "Aspect"});
    ga->addWidget(etiquette(QStringLiteral("Observation 1 :")), 2, 0);
    ga->addWidget(listeColonne(misc, QStringLiteral("PPLIBOBS1"), observations), 2, 1);
    ga->addWidget(etiquette(QStringLiteral("Observation 2 :")), 2, 2);
    ga->addWidget(listeColonne(misc, QStringLiteral("PPLIBOBS2"), observations), 2, 3);
    ga->setColumnStretch(1, 1);
    ga->setColumnStretch(3, 1);
    la->addLayout(ga);

    MenuTete = new QMenu(this);
    const QStringList menuTete = choix({"<Vide>", "Photo du patient", "Logo du dossier"});
    // The action's position becomes the stored value: 0–2 for the header and 0–4 for the
    // compartments, which are the cases that redessineApercu draws.
    for (int i = 0; i < menuTete.size(); ++i)
        connect(MenuTete->addAction(menuTete[i]), &QAction::triggered, this, [this, i] { choisitPhotoTete(i); });
    MenuAlveole = new QMenu(this);
    const QStringList menuAlveole =
        choix({"<Vide>", "Photo du patient", "Logo du dossier", "Pictogramme horaire", "Code Barre"});
    for (int i = 0; i < menuAlveole.size(); ++i)
        connect(MenuAlveole->addAction(menuAlveole[i]), &QAction::triggered, this,
                [this, i] { choisitPhotoAlveole(i); });

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(entete);
    layout->addWidget(alveoles);
    layout->addStretch();
    // When misc is unavailable, the whole page is disabled, pictures and menus included.
    page->setEnabled(misc.disponible());
    return page;
}

QWidget *TFpref::pageSauvegardes()
{
    LigneEnEdition &param = m_edition.param();
    auto *page = new QWidget;
    auto *groupe = new QGroupBox(QStringLiteral("Paramétrage des sauvegardes"));
    auto *form = new QFormLayout(groupe);
    form->addRow(QStringLiteral("Emplacement de la sauvegarde :"),
                 dossierColonne(EditionPreferences::Dossier::Sauvegarde, QStringLiteral("DESTINATIONSVG")));
    form->addRow(QStringLiteral("Nom donné à la sauvegarde :"),
                 choixColonne(param, QStringLiteral("SVGNOMMAGE"),
                              choix({"Même nom que la base de donnée avec écrasement",
                                     "Nom avec date et heure sans écrasement"}),
                              0, false));
    form->addRow(caseColonne(param, QStringLiteral("SVGDEMANDECONFIRMATION"),
                             QStringLiteral("Demander confirmation du nom avant de sauvegarder")));
    form->addRow(caseColonne(param, QStringLiteral("SVGNEPASDEMANDER"),
                             QStringLiteral("Ne pas rappeler de faire des sauvegardes à la sortie du logiciel")));
    // Shown read-only and not bound, so it never records a change.
    auto *date = new QLineEdit(param.texte(QStringLiteral("DATEDERNIERESAUVEGARDE")));
    date->setObjectName(QStringLiteral("DATEDERNIERESAUVEGARDE"));
    date->setReadOnly(true);
    date->setMaximumWidth(160);
    form->addRow(QStringLiteral("Date de la dernière sauvegarde :"), date);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(groupe);
    // Every control on this page is built disabled when param is unavailable; this note tells the
    // user why.
    if (!param.disponible()) {
        auto *absente = new QLabel(QStringLiteral("La base médicaments n'est pas ouverte : "
                                                  "ces paramètres ne peuvent pas être modifiés."));
        absente->setWordWrap(true);
        layout->addWidget(absente);
    }
    layout->addStretch();
    return page;
}

// ---------------------------------------------------------------- behaviour

void TFpref::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Spontaneous show events, such as a window restored by the system, skip the reload so that
    // workstation values being edited are kept.
    if (!e->spontaneous())
        Active();
}

void TFpref::Active()
{
    m_edition.LitPoste();
    const PostePreferences &p = m_edition.poste;
    // Every fill below fires the widgets' signals, and this flag keeps those handlers from copying
    // half-filled values into poste.
    m_remplissage = true;
    const QStringList imprimantes = EditionPreferences::Imprimantes();
    for (const LienListe &l : m_listesPoste) {
        // A setting that is not in the list (a printer not installed today,
        // no bin chosen) is shown as it is, so that OK keeps it.
        QStringList elements = l.imprimante ? imprimantes : EditionPreferences::Bacs();
        const QString &courant = p.*(l.membre);
        if (!elements.contains(courant))
            elements.prepend(courant);
        l.c->clear();
        l.c->addItems(elements);
        // Never -1, because courant is in the list by now, even when it is empty.
        l.c->setCurrentIndex(int(elements.indexOf(courant)));
    }
    for (const LienCase &c : m_casesPoste)
        c.c->setChecked(p.*(c.membre));
    for (size_t i = 0; i < m_horaires.size(); ++i)
        m_horaires[i]->setTime(rtl::toTime(p.Horaires[i]));
    EditTemporisation->setText(p.Temporisation);
    m_remplissage = false;
}

void TFpref::activeDelaiAlerte()
{
    // Disabled when the row is unavailable or the missed-production alert is switched off, pending
    // or stored.
    SpinDelaiAlerte->setEnabled(m_edition.misc().disponible()
                                && !m_edition.misc().oui(QStringLiteral("NEPASTESTEROUBLI")));
}

bool TFpref::eventFilter(QObject *watched, QEvent *event)
{
    // A press on any picture label opens its menu at the cursor's screen position, and returning
    // true keeps the label from handling it.
    if (event->type() == QEvent::MouseButtonPress) {
        const QPoint ou = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        if (watched == ImageTete) {
            MenuTete->popup(ou);
            return true;
        }
        for (QLabel *image : ImagesAlveole)
            if (watched == image) {
                MenuAlveole->popup(ou);
                return true;
            }
    }
    // Any other event, or a press elsewhere, goes to the default handling.
    return QDialog::eventFilter(watched, event);
}

void TFpref::choisitPhotoTete(int valeur)
{
    // The choice is recorded as pending and the preview, which reads pending values, is redrawn at
    // once.
    m_edition.misc().change(kTete, valeur);
    redessineApercu();
}

void TFpref::choisitPhotoAlveole(int valeur)
{
    m_edition.misc().change(kAlveole, valeur);
    redessineApercu();
}

void TFpref::redessineApercu()
{
    LigneEnEdition &misc = m_edition.misc();
    // The logo file named in LOGODOSSIER is reloaded on each redraw, so a changed path is picked
    // up.
    const QImage logo = ChargeImageFichier(misc.texte(QStringLiteral("LOGODOSSIER")));
    // The cases follow the menu positions: 1 patient, 2 logo, 3 pictogram, 4 barcode; 0 and any
    // other value give an empty picture.
    const auto image = [&logo](int choix, QSize taille) -> QPixmap {
        switch (choix) {
        case 1:
            return echantillon(Echantillon::Patient, taille);
        case 2:
            // The logo fills the frame; a file that cannot be read shows nothing.
            return logo.isNull() ? QPixmap()
                                 : QPixmap::fromImage(logo.scaled(taille, Qt::IgnoreAspectRatio,
                                                                  Qt::SmoothTransformation));
        case 3:
            return echantillon(Echantillon::Pictogramme, taille);
        case 4:
            return echantillon(Echantillon::CodeBarre, taille);
        default:
            return QPixmap();
        }
    };
    const int tete = misc.entier(kTete);
    // The header menu offers only values 0–2, so a stored 3 or 4 is shown as empty.
    ImageTete->setPixmap(image(tete <= 2 ? tete : 0, ImageTete->contentsRect().size()));
    const int alveole = misc.entier(kAlveole);
    for (QLabel *l : ImagesAlveole)
        l->setPixmap(image(alveole, l->contentsRect().size()));
}

void TFpref::accept()
{
    // A time still being typed (OK by its shortcut leaves the focus in the
    // box) is read first; one that is not a time is told and nothing is written.
    for (ui::ChampHeure *t : m_horaires)
        if (!t->valide()) {
            PageControl->setCurrentWidget(TabGeneral);
            t->setFocus();
            return;
        }
    // The dialog closes only when everything was written. Otherwise it stays open with the pending
    // changes kept, so the user can correct them and press OK again.
    switch (m_edition.Enregistre()) {
    case EditionPreferences::Issue::Enregistre:
        QDialog::accept();
        break;
    case EditionPreferences::Issue::TemporisationRefusee:
        // The user was already warned; the focus goes to the delay box with its text selected,
        // ready to be retyped.
        PageControl->setCurrentWidget(TabSheetAutre);
        EditTemporisation->setFocus();
        EditTemporisation->selectAll();
        break;
    // The database error has already been shown, and the changes that were not written stay
    // pending.
    case EditionPreferences::Issue::Echec:
        break;
    }
}

void TFpref::reject()
{
    // Pending row changes are dropped and any edit left open on the cursors is cancelled before
    // the dialog closes.
    m_edition.Annule();
    QDialog::reject();
}
