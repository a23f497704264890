/*
 * Edits one prescription line in a dialog covering the drug and doctor, the four dates, the doses
 * at four moments plus four extra times, the flags, the box count, the rhythm with its panels and
 * day boxes, and three batch rows. The working state is Edition, whose Ligne is read from the
 * dataset row at construction. Widget signals write into Edition.Ligne through siSaisie, which
 * drops them while m_affichage is set. Affiche, AfficheJours, RemetMedecin and SortieDate push the
 * line back into the widgets under that flag. The row given to the constructor is written only by
 * BtnOkClick, after every box reads, so "&Annuler" leaves the row as it was.
 */
#include "patients/wdetprescription.h"

#include "data/datamoduledib.h"
#include "data/minihtml.h"
#include "data/pictures.h"
#include "data/routines.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wequivalent.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/boitesdates.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

using rtl::TDateTime;

namespace {

// Help on typing decimal doses, shown by AideSaisie after HtmlVersRichText turns its <BR> tags
// into rich text for the window's font.
const QString kAideSaisie = QStringLiteral(
    "Saisissez vos quantités.  Si vous désirez saisir des quarts ou des demis, tapez 0.25 ou 0.50<BR><BR>  Par "
    "exemple, pour entrer un comprimé et un demi, tapez 1.50<BR> Pour des tiers de comprimé, taper 0.33");
// Help on the box count, shown by AideBoites; its FONT tags colour the label of the labels outside
// the organizer.
const QString kAideBoites = QStringLiteral(
    "Ce nombre de boites est à renseigner si vous imprimez les étiquettes \"<FONT color=\"#FF0000\">Hors  "
    "pilulier</FONT>\".  <BR>Renseignez alors la   quantité de boites pour imprimer le nombre exact d'étiquettes  "
    "requis.<BR>Si vous n'utilisez pas les étiquettes \"<FONT color=\"#FF0000\">Hors pilulier</FONT>\", laissez "
    "cette  case vide.");





// A quantity or count as its box shows it: nothing for 0.
QString TexteNombre(double v)
{
    // Zero gives an empty box, so an empty box and a dose of 0 show alike; other values use the
    // "0.##" pattern of rtl::FormatFloat.
    return v != 0 ? rtl::FormatFloat(QStringLiteral("0.##"), v) : QString();
}

// A question-mark label has no click signal: the caller installs the window as its event filter,
// and eventFilter opens the help on MouseButtonRelease.
QLabel *ImageAide(QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(20, 20));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Setting only a different text emits no textChanged and leaves the cursor and the user's own
// spelling alone when the value already matches.
void AfficheTexte(QLineEdit *e, const QString &texte)
{
    if (e->text() != texte)
        e->setText(texte);
}

} // namespace

// The row is kept by reference in m_ligne and written only on OK; dib may be null, and then the
// drug, scan and equivalent buttons do nothing.
TFdetPrescription::TFdetPrescription(db::Dataset &ligne, const PatientTraitement &patient, TDataModuleDib *dib,
                                     QWidget *parent)
    : QDialog(parent), m_ligne(ligne), m_dib(dib)
{
    // The line is read first so that the creation steps below (the patient's extra times) apply on
    // top of it, and the final Affiche shows the result.
    Edition.Ligne = LignePrescription::Lit(ligne);

    setWindowTitle(QStringLiteral("Prescription"));
    setObjectName(QStringLiteral("FdetPrescription"));
    auto *principal = new QVBoxLayout(this);

    // --- Drug ---------------------------------------------------------------
    auto *haut = new QHBoxLayout;
    auto *medic = new QVBoxLayout;
    auto *lMed = new QLabel(QStringLiteral("&Médicament :"), this);
    EMedicament = new QLineEdit(this);
    EMedicament->setReadOnly(true);
    EMedicament->setMinimumWidth(380);
    lMed->setBuddy(EMedicament);
    ECodeCIP = new QLineEdit(this);
    ECodeCIP->setReadOnly(true);
    ECodeCIP->setMaximumWidth(120);
    medic->addWidget(lMed);
    auto *ligneMed = new QHBoxLayout;
    ligneMed->addWidget(EMedicament, 1);
    ligneMed->addWidget(new QLabel(QStringLiteral("CIP :"), this));
    ligneMed->addWidget(ECodeCIP);
    medic->addLayout(ligneMed);
    auto *boutonsMed = new QHBoxLayout;
    BtnChoisir = new QPushButton(QStringLiteral("Choisir le médicament"), this);
    BtnScan = new QPushButton(QStringLiteral("Scan Datamatrix"), this);
    BtnEquivalent = new QPushButton(QStringLiteral("Equivalent"), this);
    boutonsMed->addWidget(BtnChoisir);
    boutonsMed->addWidget(BtnScan);
    boutonsMed->addWidget(BtnEquivalent);
    boutonsMed->addStretch();
    medic->addLayout(boutonsMed);
    CBMedecin = new QComboBox(this);
    CBMedecin->setEditable(true);
    CBMedecin->setMinimumWidth(300);
    CBMedecin->lineEdit()->setMaxLength(255);
    auto *ligneMedecin = new QHBoxLayout;
    ligneMedecin->addWidget(new QLabel(QStringLiteral("Médecin :"), this));
    ligneMedecin->addWidget(CBMedecin);
    ligneMedecin->addStretch();
    medic->addLayout(ligneMedecin);
    haut->addLayout(medic, 1);
    ImageMedicament = new QLabel(this);
    ImageMedicament->setFixedSize(120, 90);
    ImageMedicament->setFrameShape(QFrame::StyledPanel);
    ImageMedicament->setAlignment(Qt::AlignCenter);
    haut->addWidget(ImageMedicament);
    principal->addLayout(haut);

    // --- Dates --------------------------------------------------------------
    auto *dates = new QGridLayout;
    // Each date box gets the window as event filter so that losing the focus checks its text in
    // eventFilter; the label's mnemonic focuses the box.
    auto date = [&](const QString &libelle, int colonne) {
        auto *l = new QLabel(libelle, this);
        auto *e = new ui::ChampDate(this);
        e->setMaximumWidth(120);
        e->installEventFilter(this);
        l->setBuddy(e);
        dates->addWidget(l, 0, colonne);
        dates->addWidget(e, 1, colonne);
        return e;
    };
    EDateDebut = date(QStringLiteral("&Début ordonnance :"), 0);
    EDateFin = date(QStringLiteral("Date de &Fin :"), 1);
    EDateVerification = date(QStringLiteral("Vérifié le :"), 2);
    EDateRenouvelle = date(QStringLiteral("Fin ordonnance :"), 3);
    BtnRenouvellement = new QToolButton(this);
    BtnRenouvellement->setText(QStringLiteral("..."));
    BtnRenouvellement->setPopupMode(QToolButton::InstantPopup);
    MenuRenouvellement = new QMenu(BtnRenouvellement);
    // Each menu entry passes its index to Edition.Renouvellement, then Affiche shows the dates it
    // changed.
    const QStringList entrees = EditionPrescription::EntreesMenuRenouvellement();
    for (int i = 0; i < entrees.size(); ++i)
        MenuRenouvellement->addAction(entrees[i], this, [this, i] {
            Edition.Renouvellement(i);
            Affiche();
        });
    BtnRenouvellement->setMenu(MenuRenouvellement);
    dates->addWidget(BtnRenouvellement, 1, 4);
    dates->setColumnStretch(5, 1);
    principal->addLayout(dates);

    // --- Doses --------------------------------------------------------------
    auto *milieu = new QHBoxLayout;
    auto *posologie = new QGroupBox(QStringLiteral("&Posologie"), this);
    auto *pg = new QGridLayout(posologie);
    const char *const moments[4] = {"&Matin :", "M&idi :", "&Soir :", "&Coucher :"};
    // The button ids 1 to 4 are the point numbers handed to Edition.ChoisitPoint and compared with
    // PointDepart in Affiche.
    auto *points = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        auto *l = new QLabel(QString::fromUtf8(moments[i]), posologie);
        EQte[size_t(i)] = new QLineEdit(posologie);
        EQte[size_t(i)]->setMaximumWidth(60);
        l->setBuddy(EQte[size_t(i)]);
        RBDebut[size_t(i)] = new QRadioButton(posologie);
        RBDebut[size_t(i)]->setToolTip(QStringLiteral("Cliquez sur un point seulement pour faire démarrer les "
                                                      "traitements aïgus à un horaire autre que le matin"));
        points->addButton(RBDebut[size_t(i)], i + 1);
        pg->addWidget(l, 0, i);
        pg->addWidget(EQte[size_t(i)], 1, i);
        pg->addWidget(RBDebut[size_t(i)], 2, i, Qt::AlignHCenter);
    }
    AideQuantites = ImageAide(posologie);
    AideQuantites->installEventFilter(this);
    pg->addWidget(AideQuantites, 1, 4);
    pg->addWidget(new QLabel(QStringLiteral("Autres :"), posologie), 3, 0, 1, 4);
    // EQte[4] to EQte[7] are the extra doses, each paired with the time box EHeure[i] below it in
    // the same column.
    for (int i = 0; i < 4; ++i) {
        EQte[size_t(4 + i)] = new QLineEdit(posologie);
        EQte[size_t(4 + i)]->setMaximumWidth(60);
        // PeutEtreVide lets a time box stay empty, as for an extra time that is not used.
        EHeure[size_t(i)] = new ui::ChampHeure(posologie, ui::ChampHeure::PeutEtreVide);
        EHeure[size_t(i)]->setMaximumWidth(60);
        pg->addWidget(EQte[size_t(4 + i)], 4, i);
        pg->addWidget(EHeure[size_t(i)], 5, i);
    }
    // A group of its own keeps "A Heure Fixe" and "Si Besoin" exclusive of each other without
    // touching the four start points.
    auto *moment = new QButtonGroup(this);
    RBHeureFixe = new QRadioButton(QStringLiteral("A Heure Fixe"), posologie);
    RBSiBesoin = new QRadioButton(QStringLiteral("Si Besoin"), posologie);
    moment->addButton(RBHeureFixe);
    moment->addButton(RBSiBesoin);
    pg->addWidget(RBHeureFixe, 6, 0, 1, 2);
    pg->addWidget(RBSiBesoin, 6, 2, 1, 2);
    milieu->addWidget(posologie);

    // Flags.
    auto *drapeaux = new QVBoxLayout;
    CBNonRenouvelable = new QCheckBox(QStringLiteral("&Non renouvelable"), this);
    CBAPiler = new QCheckBox(QStringLiteral("A piler"), this);
    CBHorsPilulier = new QCheckBox(QStringLiteral("HORS PILULIER"), this);
    CBManuel = new QCheckBox(QStringLiteral("Géré manuellement par le soignant dans l'alvéole"), this);
    for (auto *c : {CBNonRenouvelable, CBAPiler, CBHorsPilulier, CBManuel})
        drapeaux->addWidget(c);
    auto *boites = new QHBoxLayout;
    boites->addWidget(new QLabel(QStringLiteral("Nombre de boites : "), this));
    ENbBoite = new QLineEdit(this);
    // Only whole counts from 0 to 99999 can be typed; the box is enabled only while "HORS
    // PILULIER" is checked.
    ENbBoite->setValidator(new QIntValidator(0, 99999, ENbBoite));
    ENbBoite->setMaximumWidth(60);
    boites->addWidget(ENbBoite);
    AideBoite = ImageAide(this);
    AideBoite->installEventFilter(this);
    boites->addWidget(AideBoite);
    boites->addStretch();
    drapeaux->addLayout(boites);
    auto *remarque = new QGridLayout;
    ERemarque = new QLineEdit(this);
    ERemarque->setMaxLength(50);
    MCommentaire = new QPlainTextEdit(this);
    MCommentaire->setMaximumHeight(60);
    auto *lCommentaire = new QLabel(QStringLiteral("C&ommentaire interne :"), this);
    lCommentaire->setBuddy(MCommentaire);
    remarque->addWidget(new QLabel(QStringLiteral("Remarque :"), this), 0, 0);
    remarque->addWidget(ERemarque, 0, 1);
    remarque->addWidget(lCommentaire, 1, 0, Qt::AlignTop);
    remarque->addWidget(MCommentaire, 1, 1);
    drapeaux->addLayout(remarque);
    drapeaux->addStretch();
    milieu->addLayout(drapeaux, 1);
    principal->addLayout(milieu);

    // --- Rhythm -------------------------------------------------------------
    CBRythme = new QComboBox(this);
    CBRythme->setMaxVisibleItems(25);
    // Each item carries its rhythm code as data; the handler reads the code back, and Affiche
    // finds the item by code through IndexRythme.
    for (const EntreeRythme &e : EditionPrescription::EntreesRythme())
        CBRythme->addItem(e.libelle, e.code);
    principal->addWidget(CBRythme, 0, Qt::AlignLeft);

    // Every number box gets the event filter, but eventFilter acts on the loss of focus only for
    // EN19, EN20 and EE19.
    auto nombre = [&](QWidget *panneau) {
        auto *e = new QLineEdit(panneau);
        e->setMaximumWidth(50);
        e->installEventFilter(this);
        return e;
    };
    auto texte = [](const QString &t, QWidget *panneau) { return new QLabel(t, panneau); };

    // The four rhythm panels and PanneauJours are all laid out; AffichePanneaux keeps only the one
    // matching the line's code visible.
    Panneau17 = new QWidget(this);
    {
        auto *l = new QHBoxLayout(Panneau17);
        EN17 = nombre(Panneau17);
        l->addWidget(texte(QStringLiteral("Prescription tous les "), Panneau17));
        l->addWidget(EN17);
        l->addWidget(texte(QStringLiteral("jours"), Panneau17));
        l->addStretch();
    }
    Panneau18 = new QWidget(this);
    {
        auto *l = new QGridLayout(Panneau18);
        EN18 = nombre(Panneau18);
        EE18 = nombre(Panneau18);
        l->addWidget(texte(QStringLiteral("Donner pendant "), Panneau18), 0, 0);
        l->addWidget(EN18, 0, 1);
        l->addWidget(texte(QStringLiteral("jour(s)"), Panneau18), 0, 2);
        l->addWidget(texte(QStringLiteral("Ne pas donner pendant "), Panneau18), 1, 0);
        l->addWidget(EE18, 1, 1);
        l->addWidget(texte(QStringLiteral("jour(s)"), Panneau18), 1, 2);
        l->addWidget(texte(QStringLiteral("Puis recommencer"), Panneau18), 2, 0, 1, 3);
        l->setColumnStretch(3, 1);
    }
    Panneau19 = new QWidget(this);
    {
        auto *l = new QGridLayout(Panneau19);
        EN19 = nombre(Panneau19);
        EE19 = nombre(Panneau19);
        l->addWidget(texte(QStringLiteral("Donner le "), Panneau19), 0, 0);
        l->addWidget(EN19, 0, 1);
        l->addWidget(texte(QStringLiteral("ième jour du mois"), Panneau19), 0, 2);
        l->addWidget(texte(QStringLiteral("Tous les "), Panneau19), 1, 0);
        l->addWidget(EE19, 1, 1);
        l->addWidget(texte(QStringLiteral("mois"), Panneau19), 1, 2);
        l->setColumnStretch(3, 1);
    }
    Panneau20 = new QWidget(this);
    {
        auto *l = new QHBoxLayout(Panneau20);
        EN20 = nombre(Panneau20);
        CBJourSemaine20 = new QComboBox(Panneau20);
        // Monday comes first: index 0 is stored as QteDiv1 = 1, and Affiche maps 1 to 7 back to
        // indexes 0 to 6.
        CBJourSemaine20->addItems({QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"),
                                   QStringLiteral("Jeudi"), QStringLiteral("Vendredi"), QStringLiteral("Samedi"),
                                   QStringLiteral("Dimanche")});
        l->addWidget(texte(QStringLiteral("Donner le "), Panneau20));
        l->addWidget(EN20);
        l->addWidget(texte(QStringLiteral("ième"), Panneau20));
        l->addWidget(CBJourSemaine20);
        l->addWidget(texte(QStringLiteral("de chaque mois"), Panneau20));
        l->addStretch();
    }
    PanneauJours = new QGroupBox(QStringLiteral("&Posologie"), this);
    {
        auto *l = new QGridLayout(PanneauJours);
        // Rows of 8: day 9 (i = 8) goes to row 1, column 0, and day 31 (i = 30) to row 3, column
        // 6; the buttons take row 4.
        for (int i = 0; i < 31; ++i) {
            CBJour[size_t(i)] = new QCheckBox(QString::number(i + 1), PanneauJours);
            CBJour[size_t(i)]->setMinimumWidth(90);
            l->addWidget(CBJour[size_t(i)], i / 8, i % 8);
        }
        auto *b = new QHBoxLayout;
        BtnToutCocher = new QPushButton(QStringLiteral("Tout cocher"), PanneauJours);
        BtnToutDecocher = new QPushButton(QStringLiteral("Tout décocher"), PanneauJours);
        b->addWidget(BtnToutCocher);
        b->addWidget(BtnToutDecocher);
        b->addStretch();
        l->addLayout(b, 4, 0, 1, 8);
    }
    for (QWidget *p : {static_cast<QWidget *>(PanneauJours), Panneau17, Panneau18, Panneau19, Panneau20})
        principal->addWidget(p);

    // --- Batch rows ---------------------------------------------------------
    auto *lots = new QGridLayout;
    lots->addWidget(new QLabel(QStringLiteral("N° de lot / Date péremption :"), this), 0, 0, 1, 2);
    // Three batch rows, each a batch number (50 characters at most) beside an expiry date checked
    // on losing the focus like the other dates.
    for (int i = 0; i < 3; ++i) {
        ELot[size_t(i)] = new QLineEdit(this);
        ELot[size_t(i)]->setMaxLength(50);
        EDlu[size_t(i)] = new ui::ChampDate(this);
        EDlu[size_t(i)]->setMaximumWidth(120);
        EDlu[size_t(i)]->installEventFilter(this);
        lots->addWidget(ELot[size_t(i)], i + 1, 0);
        lots->addWidget(EDlu[size_t(i)], i + 1, 1);
    }
    BtnDescendLot = new QPushButton(this);
    BtnDescendLot->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    BtnDescendLot->setToolTip(QStringLiteral("Descendre le lot et la date"));
    lots->addWidget(BtnDescendLot, 1, 2);
    lots->setColumnStretch(3, 1);
    principal->addLayout(lots);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);

    // --- Creation: the doctors, the patient's extra times -------------------
    QStringList medecins = patient.Medecins;
    if (!medecins.isEmpty())
        medecins[0] = QString();
    CBMedecin->addItems(medecins);
    // Only HDiv[0] is tested: when the patient has extra times, they replace the line's times and
    // the time boxes become read-only.
    if (patient.HDiv[0] != 0) {
        Edition.Ligne.HeureDiv = patient.HDiv;
        for (QLineEdit *e : EHeure)
            e->setReadOnly(true);
    }

    // --- What the widgets write into the line --------------------------------
    LignePrescription &l = Edition.Ligne;
    // Wraps a handler so that it runs only when m_affichage is false, that is for the user's own
    // changes. Without the guard, each setText done by Affiche would feed back into the line and
    // could overwrite fields it has not shown yet.
    auto siSaisie = [this](auto f) {
        return [this, f](auto &&...args) {
            if (!m_affichage)
                f(args...);
        };
    };
    connect(BtnChoisir, &QPushButton::clicked, this, &TFdetPrescription::ChoisirMedicament);
    connect(BtnScan, &QPushButton::clicked, this, &TFdetPrescription::ScanDatamatrix);
    connect(BtnEquivalent, &QPushButton::clicked, this, &TFdetPrescription::EquivalentClick);
    connect(BtnDescendLot, &QPushButton::clicked, this, &TFdetPrescription::DescendLotClick);
    connect(BtnOk, &QPushButton::clicked, this, &TFdetPrescription::BtnOkClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // The box puts the spelling of its list (capitals) in place of the same
    // doctor written otherwise when Enter is pressed in it or it loses the
    // focus: the line keeps the doctor as stored unless the user types in
    // the box or picks another doctor.
    connect(CBMedecin->lineEdit(), &QLineEdit::textEdited, this, siSaisie([this, &l](const QString &t) {
                // textEdited fires only on typing, so m_medecinSaisi marks that the user has
                // written in the box; from then on every text of the box is taken.
                m_medecinSaisi = true;
                l.Medecin = t;
            }));
    connect(CBMedecin, &QComboBox::editTextChanged, this, siSaisie([this, &l](const QString &t) {
                // A text that differs from the stored doctor only by case, before any typing, is
                // the list's spelling: it is not kept, and RemetMedecin restores the stored
                // spelling once the box has finished its own change.
                if (m_medecinSaisi || t.compare(l.Medecin, Qt::CaseInsensitive) != 0) {
                    l.Medecin = t;
                    return;
                }
                QMetaObject::invokeMethod(this, &TFdetPrescription::RemetMedecin, Qt::QueuedConnection);
            }));
    connect(ERemarque, &QLineEdit::textChanged, this, siSaisie([&l](const QString &t) { l.Remarque = t; }));
    connect(MCommentaire, &QPlainTextEdit::textChanged, this,
            siSaisie([this, &l] { l.CommentaireAuBesoin = MCommentaire->toPlainText(); }));

    // Each date box writes only a date it can read into its field; a text still being typed keeps
    // the previous date until the loss of focus or "&Ok" rejects it.
    const std::pair<QLineEdit *, TDateTime *> champsDate[] = {{EDateDebut, &l.DateDebut},
                                                             {EDateFin, &l.DateFin},
                                                             {EDateVerification, &l.DateVerification},
                                                             {EDateRenouvelle, &l.DateRenouvelle},
                                                             {EDlu[0], &l.Dlu[0]},
                                                             {EDlu[1], &l.Dlu[1]},
                                                             {EDlu[2], &l.Dlu[2]}};
    for (const auto &paire : champsDate) {
        TDateTime *const champ = paire.second;
        connect(paire.first, &QLineEdit::textChanged, this, siSaisie([champ](const QString &t) {
                    if (const auto d = LitDateBoite(t))
                        *champ = *d;
                }));
    }
    for (int i = 0; i < 8; ++i)
        connect(EQte[size_t(i)], &QLineEdit::textChanged, this,
                siSaisie([&l, i](const QString &t) {
                    // A text still being typed ("1/") or mistyped keeps the
                    // last quantity read; "&Ok" refuses it.
                    if (const auto q = EditionPrescription::LitQuantite(t))
                        l.Qte[size_t(i)] = *q;
                }));
    for (int i = 0; i < 4; ++i)
        connect(EHeure[size_t(i)], &QLineEdit::textChanged, this, siSaisie([&l, i](const QString &t) {
                    // Same rule for the extra times: an unreadable time leaves HeureDiv[i] as it
                    // was.
                    if (const auto h = LitHeureBoite(t))
                        l.HeureDiv[size_t(i)] = *h;
                }));
    for (int i = 0; i < 3; ++i)
        connect(ELot[size_t(i)], &QLineEdit::textChanged, this,
                siSaisie([&l, i](const QString &t) { l.NoLot[size_t(i)] = t; }));
    // The count is read as a real number and cut to an int; an empty box gives 0 as long as
    // ChaineVersReel reads it so.
    connect(ENbBoite, &QLineEdit::textChanged, this,
            siSaisie([&l](const QString &t) { l.NbBoite = int(ChaineVersReel(t)); }));
    for (int i = 0; i < 4; ++i)
        connect(RBDebut[size_t(i)], &QRadioButton::toggled, this, siSaisie([this, i](bool on) {
                    // Only the button being turned on picks the start point; the one turned off in
                    // the same click is ignored.
                    if (on)
                        Edition.ChoisitPoint(i + 1);
                }));
    connect(RBSiBesoin, &QRadioButton::toggled, this, siSaisie([this](bool on) {
                if (on) {
                    // Switching to as-needed or to fixed time may change other parts of the line,
                    // so the whole window is shown again.
                    Edition.ChoisitSiBesoin();
                    Affiche();
                }
            }));
    connect(RBHeureFixe, &QRadioButton::toggled, this, siSaisie([this](bool on) {
                if (on) {
                    Edition.ChoisitHeureFixe();
                    Affiche();
                }
            }));
    connect(CBNonRenouvelable, &QCheckBox::toggled, this, siSaisie([&l](bool on) { l.NonRenouvelable = on; }));
    connect(CBAPiler, &QCheckBox::toggled, this, siSaisie([&l](bool on) { l.APiler = on; }));
    connect(CBHorsPilulier, &QCheckBox::toggled, this, siSaisie([this, &l](bool on) {
                l.HorsPilulier = on;
                // The count box follows the flag at once; Affiche applies the same rule when it
                // shows a line.
                ENbBoite->setEnabled(on);
            }));
    connect(CBManuel, &QCheckBox::toggled, this, siSaisie([this](bool on) {
                // Manual handling goes through Edition, which may change other fields, so Affiche
                // follows.
                Edition.ChoisitManuel(on);
                Affiche();
            }));

    connect(CBRythme, &QComboBox::currentIndexChanged, this, siSaisie([this](int index) {
                // The index is -1 when the box has no current item, and then the line is left as
                // it is.
                if (index < 0)
                    return;
                Edition.ChoisitRythme(CBRythme->itemData(index).toInt());
                // The day boxes and the panel shown both depend on the new code.
                AfficheJours();
                AffichePanneaux();
            }));
    for (int i = 0; i < 31; ++i)
        connect(CBJour[size_t(i)], &QCheckBox::toggled, this, siSaisie([&l, i](bool on) { l.D[size_t(i)] = on; }));
    // The buttons are not wrapped in siSaisie: a click only comes from the user. CocheTout changes
    // D, and AfficheJours shows it.
    connect(BtnToutCocher, &QPushButton::clicked, this, [this] {
        Edition.CocheTout(true);
        AfficheJours();
    });
    connect(BtnToutDecocher, &QPushButton::clicked, this, [this] {
        Edition.CocheTout(false);
        AfficheJours();
    });
    // All four N boxes write the same FrequenceJour, cut to an int: "2.7" gives 2. Affiche
    // rewrites the hidden ones to match.
    for (QLineEdit *e : {EN17, EN18, EN19, EN20})
        connect(e, &QLineEdit::textChanged, this,
                siSaisie([&l](const QString &t) { l.FrequenceJour = int(std::trunc(ChaineVersReel(t))); }));
    // EE18, EE19 and the weekday box of Panneau20 share QteDiv1: "Mercredi", index 2, stores 3.
    for (QLineEdit *e : {EE18, EE19})
        connect(e, &QLineEdit::textChanged, this, siSaisie([&l](const QString &t) { l.QteDiv1 = ChaineVersReel(t); }));
    connect(CBJourSemaine20, &QComboBox::currentIndexChanged, this, siSaisie([&l](int index) {
                if (index >= 0)
                    l.QteDiv1 = index + 1;
            }));

    // The first display runs with every connection in place; its writes are ignored by siSaisie.
    Affiche();
    resize(820, 760);
}

// Blocking signals at destruction stops the handlers from writing into a window that is going
// away.
TFdetPrescription::~TFdetPrescription()
{
    // The boxes still give their last signals as the dialog's widgets go (the
    // doctor's box puts its list's spelling in place when it loses the focus):
    // this window is no longer there to hear them.
    for (QWidget *w : findChildren<QWidget *>())
        w->blockSignals(true);
}

void TFdetPrescription::RemetMedecin()
{
    // Runs queued, so it checks again: if the user has typed since, or the text already matches,
    // nothing is done.
    if (m_medecinSaisi || CBMedecin->currentText() == Edition.Ligne.Medecin)
        return;
    const bool avant = m_affichage;
    // Under m_affichage the editTextChanged handler ignores the restored text instead of queueing
    // another call.
    m_affichage = true;
    CBMedecin->setEditText(Edition.Ligne.Medecin);
    m_affichage = avant;
}

// Saving and restoring m_affichage, instead of clearing it, keeps the guard on when Affiche is
// reached from a code path that already set it.
void TFdetPrescription::Affiche()
{
    const bool avant = m_affichage;
    m_affichage = true;
    const LignePrescription &l = Edition.Ligne;

    AfficheTexte(EMedicament, l.NomMed);
    AfficheTexte(ECodeCIP, l.CodeCIP);
    if (CBMedecin->currentText() != l.Medecin)
        CBMedecin->setEditText(l.Medecin);
    AfficheTexte(EDateDebut, TexteDateBoite(l.DateDebut));
    AfficheTexte(EDateFin, TexteDateBoite(l.DateFin));
    AfficheTexte(EDateVerification, TexteDateBoite(l.DateVerification));
    AfficheTexte(EDateRenouvelle, TexteDateBoite(l.DateRenouvelle));
    for (int i = 0; i < 8; ++i) {
        // A fraction typed stays as typed while it reads as the line's dose;
        // an unreadable text stays for "&Ok" to name.
        const auto lue = EditionPrescription::LitQuantite(EQte[size_t(i)]->text());
        // A box is rewritten only when it reads as a different dose. For example, "0.50" for a
        // line dose of 0.5 stays as typed, while an unreadable text is left for "&Ok" to report.
        if (lue && *lue != l.Qte[size_t(i)])
            EQte[size_t(i)]->setText(TexteNombre(l.Qte[size_t(i)]));
    }
    // Compares what the box reads with the line's time; an unreadable box is rewritten from the
    // line.
    for (int i = 0; i < 4; ++i)
        if (LitHeureBoite(EHeure[size_t(i)]->text()) != l.HeureDiv[size_t(i)])
            EHeure[size_t(i)]->setText(TexteHeureBoite(l.HeureDiv[size_t(i)]));
    (l.AuBesoin ? RBSiBesoin : RBHeureFixe)->setChecked(true);
    const int point = EditionPrescription::PointDepart(l.IndexDebut);
    // An exclusive group cannot uncheck its checked button, so exclusivity is lifted while all
    // four are set, letting no point be checked when PointDepart matches none.
    RBDebut[0]->group()->setExclusive(false);
    for (int i = 0; i < 4; ++i)
        RBDebut[size_t(i)]->setChecked(point == i + 1);
    RBDebut[0]->group()->setExclusive(true);
    AfficheTexte(ERemarque, l.Remarque);
    if (MCommentaire->toPlainText() != l.CommentaireAuBesoin)
        MCommentaire->setPlainText(l.CommentaireAuBesoin);

    CBRythme->setCurrentIndex(EditionPrescription::IndexRythme(l.Codage));
    // Each number box shows FrequenceJour, with 0 as an empty box, and is rewritten only when what
    // it reads differs.
    for (QLineEdit *e : {EN17, EN18, EN19, EN20})
        if (int(std::trunc(ChaineVersReel(e->text()))) != l.FrequenceJour)
            e->setText(l.FrequenceJour != 0 ? QString::number(l.FrequenceJour) : QString());
    for (QLineEdit *e : {EE18, EE19})
        if (ChaineVersReel(e->text()) != l.QteDiv1)
            e->setText(TexteNombre(l.QteDiv1));
    const int jourSemaine = int(std::trunc(l.QteDiv1));
    // Any QteDiv1 outside 1 to 7, 0 included, leaves the weekday box without a selection.
    CBJourSemaine20->setCurrentIndex(jourSemaine >= 1 && jourSemaine <= 7 ? jourSemaine - 1 : -1);

    CBNonRenouvelable->setChecked(l.NonRenouvelable);
    CBAPiler->setChecked(l.APiler);
    CBHorsPilulier->setChecked(l.HorsPilulier);
    CBManuel->setChecked(l.Manuel);
    // The count box is rewritten only when its reading differs, with 0 shown as empty.
    if (int(ChaineVersReel(ENbBoite->text())) != l.NbBoite)
        ENbBoite->setText(l.NbBoite != 0 ? QString::number(l.NbBoite) : QString());
    ENbBoite->setEnabled(l.HorsPilulier);
    for (int i = 0; i < 3; ++i) {
        AfficheTexte(ELot[size_t(i)], l.NoLot[size_t(i)]);
        AfficheTexte(EDlu[size_t(i)], TexteDateBoite(l.Dlu[size_t(i)]));
    }
    // The flag is restored before AfficheJours and AffichePanneaux, which set it again themselves
    // as needed.
    m_affichage = avant;

    AfficheJours();
    AffichePanneaux();
}

// The labels and the visibility of the 31 day boxes come from Edition.CasesJours for the current
// rhythm, and the ticks from the line's D.
void TFdetPrescription::AfficheJours()
{
    const bool avant = m_affichage;
    m_affichage = true;
    const auto cases = Edition.CasesJours();
    for (int i = 0; i < 31; ++i) {
        CBJour[size_t(i)]->setText(cases[size_t(i)].libelle);
        CBJour[size_t(i)]->setVisible(cases[size_t(i)].visible);
        CBJour[size_t(i)]->setChecked(Edition.Ligne.D[size_t(i)]);
    }
    m_affichage = avant;
}

void TFdetPrescription::AffichePanneaux()
{
    // At most one panel is visible: the one PanneauDuCode gives for the line's code.
    const PanneauRythme p = EditionPrescription::PanneauDuCode(Edition.Ligne.Codage);
    PanneauJours->setVisible(p == PanneauRythme::CasesJours);
    Panneau17->setVisible(p == PanneauRythme::TousLesX);
    Panneau18->setVisible(p == PanneauRythme::DonnerNePasDonner);
    Panneau19->setVisible(p == PanneauRythme::JourDuMois);
    Panneau20->setVisible(p == PanneauRythme::XiemeJour);
}

void TFdetPrescription::AffichePhoto()
{
    // Decodes the JPEG bytes of Edition.PhotoMedicament into Photo and shows it scaled into the
    // 120 by 90 label with its proportions kept; a null image empties the label.
    ChargeJpegChamp(Edition.PhotoMedicament, Photo);
    if (Photo.isNull())
        ImageMedicament->clear();
    else
        ImageMedicament->setPixmap(QPixmap::fromImage(
            Photo.scaled(ImageMedicament->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFdetPrescription::ChargePhotoMedicament()
{
    // Cleared first, so that no database, a closed database, no CIP code or no matching drug all
    // leave the window without an image.
    Edition.PhotoMedicament.clear();
    if (m_dib && m_dib->Ouverte() && !Edition.Ligne.CodeCIP.isEmpty()) {
        db::Dataset q(&m_dib->ADOMyConnection);
        EditionPrescription::PrepareRequeteMedicament(q, Edition.Ligne.CodeCIP);
        q.Open();
        // The photo is taken from the field SURPRISE180 of the first row the query returns.
        if (!q.IsEmpty())
            Edition.PhotoMedicament = q.FieldByName(QStringLiteral("SURPRISE180")).asBytes();
        q.Close();
    }
    AffichePhoto();
}

void TFdetPrescription::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when the window is restored, and must
    // not start the edition again.
    if (e->spontaneous())
        return;
    // Activation comes first, then the display and the photo of the current drug; the doctor's box
    // takes the focus.
    Edition.Activation();
    Affiche();
    ChargePhotoMedicament();
    CBMedecin->setFocus();
    // A new line starts with its drug; the window shows first.
    if (Edition.Ligne.CodeCIP.isEmpty())
        QMetaObject::invokeMethod(this, &TFdetPrescription::ChoixAuDemarrage, Qt::QueuedConnection);
}

void TFdetPrescription::ChoixAuDemarrage()
{
    // Checked again at the time of the queued call: the window may be closed or a drug chosen by
    // then.
    if (isVisible() && Edition.Ligne.CodeCIP.isEmpty())
        ChoisirMedicament();
}

bool TFdetPrescription::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == AideQuantites) {
            AideSaisie();
            // The click on a help image is consumed after its help is shown.
            return true;
        }
        if (o == AideBoite) {
            AideBoites();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut) {
        LignePrescription &l = Edition.Ligne;
        if (o == EDateDebut || o == EDateFin || o == EDateVerification || o == EDateRenouvelle) {
            auto *edit = static_cast<QLineEdit *>(o);
            TDateTime &champ = o == EDateDebut   ? l.DateDebut
                               : o == EDateFin ? l.DateFin
                               : o == EDateVerification ? l.DateVerification
                                                        : l.DateRenouvelle;
            // An unreadable date is reported and its box reset to the field; Edition.RegleDateFin
            // may then adjust the end date, and only then is the window shown again.
            SortieDate(edit, champ);
            if (Edition.RegleDateFin())
                Affiche();
        } else if (o == EDlu[0] || o == EDlu[1] || o == EDlu[2]) {
            // Finds which of the three expiry boxes lost the focus.
            const size_t i = o == EDlu[0] ? 0 : o == EDlu[1] ? 1 : 2;
            SortieDate(EDlu[i], l.Dlu[i]);
        } else if (o == EN19 || o == EN20) {
            auto *edit = static_cast<QLineEdit *>(o);
            // The box gets the text Edition.SortieN gives for what was typed, written only when it
            // differs.
            AfficheTexte(edit, Edition.SortieN(edit->text()));
        } else if (o == EE19) {
            AfficheTexte(EE19, Edition.SortieE(EE19->text()));
        }
    }
    // The event goes on to the base class, so the boxes still get their own focus and mouse
    // handling.
    return QDialog::eventFilter(o, e);
}

void TFdetPrescription::SortieDate(QLineEdit *e, TDateTime &champ)
{
    // A readable date needs nothing more: its textChanged handler has already stored it.
    if (LitDateBoite(e->text()))
        return;
    // The box goes back to the date the line holds.
    ui::prompts().warning(QStringLiteral("La date \"%1\" est incorrecte (jj/mm/aaaa).").arg(e->text()));
    // The field still holds the last readable date, and writing it back under m_affichage keeps
    // the handler from storing it again.
    const bool avant = m_affichage;
    m_affichage = true;
    e->setText(TexteDateBoite(champ));
    m_affichage = avant;
}

void TFdetPrescription::BtnOkClick()
{
    // A date or a time still being typed ("&Ok" by its shortcut leaves the
    // focus in its box) is read first; one its box cannot read is told there
    // and nothing is saved.
    const std::array<ui::ChampSaisie *, 11> boites = {EDateDebut, EDateFin, EDateVerification, EDateRenouvelle,
                                                     EDlu[0],    EDlu[1],  EDlu[2],           EHeure[0],
                                                     EHeure[1],  EHeure[2], EHeure[3]};
    // Each box checks its own text; the first one that fails takes the focus, and nothing after it
    // is checked or saved.
    for (ui::ChampSaisie *b : boites)
        if (!b->valide()) {
            b->setFocus();
            return;
        }
    // A dose the program cannot read is never saved as 0: the window stays
    // open on the box, the row untouched.
    for (int i = 0; i < 8; ++i) {
        QLineEdit *e = EQte[size_t(i)];
        if (!EditionPrescription::LitQuantite(e->text())) {
            ui::prompts().error(EditionPrescription::MessageQuantiteIllisible(i, e->text()));
            e->setFocus();
            e->selectAll();
            return;
        }
    }
    // Valide may still adjust the line; the dataset row is written only here, then the window
    // shows the final line before closing.
    Edition.Valide();
    Edition.Ligne.Ecrit(m_ligne);
    Affiche();
    accept();
}

void TFdetPrescription::ChoisirMedicament()
{
    // Without a drug database there is nothing to choose from; a result other than 1 from the
    // choice window leaves the line unchanged.
    if (!m_dib)
        return;
    TFchoixBCB choix(this, m_dib);
    if (ui::ouvre(choix) != 1)
        return;
    Edition.AppliqueMedicament(choix.Qmed, m_dib);
    Affiche();
    // Affiche does not touch the image, so the photo is drawn again from Edition.PhotoMedicament
    // as AppliqueMedicament left it.
    AffichePhoto();
}

void TFdetPrescription::ScanDatamatrix()
{
    // The scan needs an open drug database; Edition reads and applies it, then the window shows
    // the result.
    if (!m_dib || !m_dib->Ouverte())
        return;
    Edition.ScanDatamatrix(m_dib->ADOMyConnection);
    Affiche();
}

void TFdetPrescription::EquivalentClick()
{
    if (!m_dib)
        return;
    TFequivalent equivalent(*m_dib, this);
    equivalent.CodeCIPIN = Edition.Ligne.CodeCIP;
    if (ui::ouvre(equivalent) != 1)
        return;
    // The description of the chosen code is taken from the equivalents table and stays empty if
    // the code is not found there.
    QString description;
    for (const EquivalentBcb &e : equivalent.tab)
        if (e.code == equivalent.CodeCIPOUT) {
            description = e.Description;
            break;
        }
    Edition.AppliqueEquivalent(equivalent.CodeCIPOUT, description);
    Affiche();
}

void TFdetPrescription::DescendLotClick()
{
    // DescendLot rearranges the batch numbers and dates in the line; Affiche then shows the three
    // rows again.
    DescendLot(Edition.Ligne);
    Affiche();
}

void TFdetPrescription::AideSaisie()
{
    // The help text is turned into rich text for the window's font and shown in a message box
    // titled "Aide à la saisie".
    ui::prompts().message(QStringLiteral("Aide à la saisie"), HtmlVersRichText(kAideSaisie, font()));
}

void TFdetPrescription::AideBoites()
{
    ui::prompts().message(QStringLiteral("Message"), HtmlVersRichText(kAideBoites, font()));
}
