/*
 * Shows one patient's record in a dialog, either editable or read-only, and lets the user edit it.
 * The constructor builds every widget and then calls Charge, which fills them from the current row
 * of ADOpatient. The photo is held in m_photo, and Parcourir, Effacer and Tourne change only that
 * buffer. Ecrit copies the widgets and m_photo back into the same row, and BtnOkClick runs it only
 * after the name checks. Execute wraps the whole exchange and returns true only when the dialog
 * ends with code 1.
 */
#include "patients/wdetpatient.h"

#include "data/datamodule1.h"
#include "data/pictures.h"
#include "patients/choixcouleur.h"
#include "patients/wprteticbac.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/ui/boitesdates.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"
#include "platform/ui/filedialogs.h"
#include "platform/ui/prompts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Removes at most one space from each end, for example " Dupont  " becomes "Dupont ". A text made
// of one space becomes empty after the first removal, so the second check is skipped.
QString RetireUnBlanc(const QString &texte)
{
    QString t = texte;
    if (!t.isEmpty() && t.front() == QLatin1Char(' '))
        t.remove(0, 1);
    if (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

// Builds the "from … to …" text of the last pilulier printed for a patient, or "-" when the query
// gives no value or a null one.
QString TexteDernierPilulier(db::Connection &c, qint64 noPatient)
{
    // The query orders the dates newest first, so the value read is the most recent weekly print
    // date for this patient.
    const QVariant d = c.scalar(QStringLiteral("Select DATESEMAINIER From T_HistoImpression\nWhere nopatient = :nopat\n"
                                               "order by datesemainier desc"),
                                {noPatient});
    if (!d.isValid() || d.isNull())
        return QStringLiteral("-");
    // The stored date is treated as a day count, so adding 6 ends the span on the seventh day. A
    // start of 10 gives "10 … au 16".
    const double debut = d.toDouble();
    return TexteDateBoite(debut) + QStringLiteral(" au ") + TexteDateBoite(debut + 6);
}

// Builds the whole form and then loads the patient. When modifiable is false, only the identity
// group is disabled, while the photo buttons, the pages and OK stay usable.
TFdetpatient::TFdetpatient(TDatamodule1 &dm, bool modifiable, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setWindowTitle(QStringLiteral("Patient"));
    setObjectName(QStringLiteral("Fdetpatient"));
    auto *principal = new QVBoxLayout(this);

    LEntete = new QLabel(this);
    LEntete->setObjectName(QStringLiteral("LEntete"));
    LDernierPilulier = new QLabel(this);
    LDernierPilulier->setObjectName(QStringLiteral("LDernierPilulier"));
    auto *entete = new QHBoxLayout;
    entete->addWidget(LEntete, 1);
    entete->addWidget(new QLabel(QStringLiteral("Dernier pilulier imprimé :"), this));
    entete->addWidget(LDernierPilulier);
    principal->addLayout(entete);

    // Identity.
    Groupe = new QGroupBox(this);
    Groupe->setObjectName(QStringLiteral("Groupe"));
    auto *g = new QGridLayout(Groupe);
    // Places a caption in grid column c*2 and its widget in column c*2+1, so c = 1 fills columns 2
    // and 3.
    auto ligne = [&](int r, int c, const QString &libelle, QWidget *w) {
        g->addWidget(new QLabel(libelle, Groupe), r, c * 2);
        g->addWidget(w, r, c * 2 + 1);
    };
    // Gives each line edit the maximum length of its field. Typing stops there, so text longer
    // than the field is never produced.
    auto edit = [&](const QString &nom, int largeur) {
        auto *e = new QLineEdit(Groupe);
        e->setObjectName(nom);
        e->setMaxLength(largeur);
        return e;
    };
    ENom = edit(QStringLiteral("ENom"), 50);
    EPrenom = edit(QStringLiteral("EPrenom"), 50);
    // Room for the longest names met (a double surname with its particles,
    // three first names) whole: the boxes of the two columns, the maiden
    // name, doctor and service with them, follow.
    const int largeurNom = ENom->fontMetrics().horizontalAdvance(QString(36, QLatin1Char('M')));
    ENom->setMinimumWidth(largeurNom);
    EPrenom->setMinimumWidth(largeurNom);
    EJeuneFille = edit(QStringLiteral("EJeuneFille"), 50);
    CBSexe = new QComboBox(Groupe);
    CBSexe->setObjectName(QStringLiteral("CBSexe"));
    CBSexe->addItems({QString(), QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    ENaissance = edit(QStringLiteral("ENaissance"), 10);
    ENoSecu = edit(QStringLiteral("ENoSecu"), 50);
    EChambre = edit(QStringLiteral("EChambre"), 10);
    ELit = edit(QStringLiteral("ELit"), 10);
    EEntree = edit(QStringLiteral("EEntree"), 10);
    ESortie = edit(QStringLiteral("ESortie"), 10);
    EMedecin = edit(QStringLiteral("EMedecin"), 50);
    EService = edit(QStringLiteral("EService"), 50);
    CBActif = new QCheckBox(QStringLiteral("Actif"), Groupe);
    CBActif->setObjectName(QStringLiteral("CBActif"));
    // BtnSansCouleur sets the colour to 0 through setValeur, and Ecrit stores that 0 in COULEUR.
    CBCouleur = new ChoixCouleur(Groupe, true);
    CBCouleur->setObjectName(QStringLiteral("CBCouleur"));
    BtnSansCouleur = new QPushButton(QStringLiteral("-"), Groupe);
    BtnSansCouleur->setObjectName(QStringLiteral("BtnSansCouleur"));
    BtnSansCouleur->setToolTip(QStringLiteral("Supprimer la couleur"));
    BtnSansCouleur->setFixedWidth(24);
    auto *couleur = new QHBoxLayout;
    couleur->addWidget(CBCouleur, 1);
    couleur->addWidget(BtnSansCouleur);
    EPassage = edit(QStringLiteral("EPassage"), 10);
    EIdentifiant = edit(QStringLiteral("EIdentifiant"), 50);

    ligne(0, 0, QStringLiteral("Nom :"), ENom);
    ligne(0, 1, QStringLiteral("Prénom :"), EPrenom);
    ligne(1, 0, QStringLiteral("Nom de jeune fille :"), EJeuneFille);
    ligne(1, 1, QStringLiteral("Sexe :"), CBSexe);
    ligne(2, 0, QStringLiteral("Date de naissance :"), ENaissance);
    ligne(2, 1, QStringLiteral("N° sécu :"), ENoSecu);
    ligne(3, 0, QStringLiteral("Numéro de chambre :"), EChambre);
    ligne(3, 1, QStringLiteral("Lit :"), ELit);
    ligne(4, 0, QStringLiteral("Date d'entrée :"), EEntree);
    ligne(4, 1, QStringLiteral("Date de sortie :"), ESortie);
    ligne(5, 0, QStringLiteral("Nom du médecin :"), EMedecin);
    ligne(5, 1, QStringLiteral("Service :"), EService);
    // The colour row does not use ligne, because its field is a layout made of the combo and the
    // "-" button. The label's buddy lets Alt+C reach the combo.
    auto *libelleCouleur = new QLabel(QStringLiteral("&Couleur :"), Groupe);
    libelleCouleur->setBuddy(CBCouleur);
    g->addWidget(libelleCouleur, 6, 0);
    g->addLayout(couleur, 6, 1);
    // Uses columns 2 and 3 of row 6, beside the colour box that fills columns 0 and 1.
    ligne(6, 1, QStringLiteral("Prochain passage le :"), EPassage);
    // The check box has no caption cell, so it sits alone in column 1, and ligne then fills
    // columns 2 and 3 of the same row.
    g->addWidget(CBActif, 7, 1);
    ligne(7, 1, QStringLiteral("Id. :"), EIdentifiant);

    // Photo.
    auto *photo = new QGroupBox(this);
    auto *lp = new QVBoxLayout(photo);
    ImagePhoto = new QLabel(photo);
    ImagePhoto->setObjectName(QStringLiteral("ImagePhoto"));
    // Fixed at 120×150, and AffichePhoto scales every image to this size.
    ImagePhoto->setFixedSize(120, 150);
    ImagePhoto->setAlignment(Qt::AlignCenter);
    ImagePhoto->setFrameShape(QFrame::StyledPanel);
    lp->addWidget(ImagePhoto, 0, Qt::AlignHCenter);
    auto *bp = new QHBoxLayout;
    auto boutonPhoto = [&](const QString &texte, const QString &nom, const QString &aide) {
        auto *b = new QPushButton(texte, photo);
        b->setObjectName(nom);
        b->setToolTip(aide);
        bp->addWidget(b);
        return b;
    };
    BtnGauche = boutonPhoto(QStringLiteral("↺"), QStringLiteral("BtnGauche"), QStringLiteral("Faire pivoter vers la gauche"));
    BtnParcourir = boutonPhoto(QStringLiteral("Parcourir"), QStringLiteral("BtnParcourir"), QString());
    BtnEffacer = boutonPhoto(QStringLiteral("Effacer"), QStringLiteral("BtnEffacer"), QString());
    BtnDroite = boutonPhoto(QStringLiteral("↻"), QStringLiteral("BtnDroite"), QStringLiteral("Faire pivoter vers la droite"));
    lp->addLayout(bp);

    auto *haut = new QHBoxLayout;
    haut->addWidget(Groupe, 1);
    haut->addWidget(photo);
    principal->addLayout(haut);

    // The pages.
    Pages = new QTabWidget(this);
    Pages->setObjectName(QStringLiteral("Pages"));
    auto *info = new QWidget;
    auto *li = new QGridLayout(info);
    MAllergies = new QPlainTextEdit(info);
    MAllergies->setObjectName(QStringLiteral("MAllergies"));
    MCommentaires = new QPlainTextEdit(info);
    MCommentaires->setObjectName(QStringLiteral("MCommentaires"));
    ECommentaireCourt = new QLineEdit(info);
    ECommentaireCourt->setObjectName(QStringLiteral("ECommentaireCourt"));
    ECommentaireCourt->setMaxLength(255);
    EMessageAlerte = new QLineEdit(info);
    EMessageAlerte->setObjectName(QStringLiteral("EMessageAlerte"));
    EMessageAlerte->setMaxLength(255);
    auto *aideAlerte = new QPushButton(QStringLiteral("?"), info);
    aideAlerte->setObjectName(QStringLiteral("BtnAideAlerte"));
    aideAlerte->setFixedWidth(24);
    li->addWidget(new QLabel(QStringLiteral("Allergies"), info), 0, 0);
    li->addWidget(new QLabel(QStringLiteral("Commentaires"), info), 0, 1, 1, 2);
    li->addWidget(MAllergies, 1, 0);
    li->addWidget(MCommentaires, 1, 1, 1, 2);
    li->addWidget(new QLabel(QStringLiteral("Commentaire court :"), info), 2, 0);
    li->addWidget(ECommentaireCourt, 2, 1, 1, 2);
    li->addWidget(new QLabel(QStringLiteral("Message alerte :"), info), 3, 0);
    li->addWidget(EMessageAlerte, 3, 1);
    li->addWidget(aideAlerte, 3, 2);
    Pages->addTab(info, QStringLiteral("Informations"));

    auto *disp = new QWidget;
    auto *ldisp = new QGridLayout(disp);
    ldisp->addWidget(new QLabel(QStringLiteral("Indiquez les modes de dispensation par défaut de ce patient :"), disp), 0, 0, 1, 4);
    // The eight labels match CBHor by index and HOR1..HOR8 in the record.
    const QString moments[8] = {QStringLiteral("Matin :"),   QStringLiteral("Midi :"),    QStringLiteral("Soir :"),
                                QStringLiteral("Nuit :"),    QStringLiteral("Autre 1 :"), QStringLiteral("Autre 2 :"),
                                QStringLiteral("Autre 3 :"), QStringLiteral("Autre 4 :")};
    // Lays the eight combos out in two columns of four. Index i goes to row 1 + i%4 and to column
    // pair (i/4)*2, so i = 5 ("Autre 2") lands in row 2, columns 2 and 3.
    for (int i = 0; i < 8; ++i) {
        CBHor[i] = new QComboBox(disp);
        CBHor[i]->setObjectName(QStringLiteral("CBHor%1").arg(i + 1));
        // The item index is the stored value: 0 is Hebdo+Mensuel, 1 is Hebdo seul and 2 is Mensuel
        // seul. ToutHebdo and ToutMensuel rely on these indices.
        CBHor[i]->addItems({QStringLiteral("Hebdo+Mensuel"), QStringLiteral("Hebdo seul"), QStringLiteral("Mensuel seul")});
        ldisp->addWidget(new QLabel(moments[i], disp), 1 + i % 4, (i / 4) * 2);
        ldisp->addWidget(CBHor[i], 1 + i % 4, (i / 4) * 2 + 1);
    }
    auto *btnMensuel = new QPushButton(QStringLiteral("Tout mensuel"), disp);
    btnMensuel->setObjectName(QStringLiteral("BtnToutMensuel"));
    auto *btnHebdo = new QPushButton(QStringLiteral("Tout hebdo"), disp);
    btnHebdo->setObjectName(QStringLiteral("BtnToutHebdo"));
    ldisp->addWidget(btnMensuel, 5, 1);
    ldisp->addWidget(btnHebdo, 5, 3);
    Pages->addTab(disp, QStringLiteral("Dispensation"));

    auto *hor = new QWidget;
    auto *lh = new QVBoxLayout(hor);
    auto *texteHor = new QLabel(QStringLiteral("Saisissez ici les horaires supplémentaires en plus de Matin, Midi, Soir, Coucher \n"
                                               "Lorsqu'ils sont saisis, ces horaires sont proposés par défaut dans les "
                                               "prescriptions de ce patient "), hor);
    texteHor->setWordWrap(true);
    lh->addWidget(texteHor);
    // Each time box beside its caption, the captions in one column: the
    // boxes keep their width, whatever the window's.
    auto *formeHor = new QFormLayout;
    formeHor->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formeHor->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    formeHor->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString libellesHor[4] = {QStringLiteral("Horaire supplémentaire n°1 :"), QStringLiteral("Horaire supplémentaire n°2 :"),
                                    QStringLiteral("Horaire supplémentaire n°3 :"), QStringLiteral("Horaire supplémentaire n°4 :")};
    // The four boxes are named EHdiv5..EHdiv8 to match the record fields HDIV5..HDIV8, so index i
    // maps to field i + 5.
    for (int i = 0; i < 4; ++i) {
        EHdiv[i] = new QLineEdit(hor);
        EHdiv[i]->setObjectName(QStringLiteral("EHdiv%1").arg(i + 5));
        // Only digits are accepted on either side of the colon, and blanks show as '_'.
        // LitHeureBoite then parses the resulting text.
        EHdiv[i]->setInputMask(QStringLiteral("99:99;_"));
        EHdiv[i]->setFixedWidth(60);
        formeHor->addRow(new QLabel(libellesHor[i], hor), EHdiv[i]);
    }
    lh->addLayout(formeHor);
    lh->addStretch();
    Pages->addTab(hor, QStringLiteral("Horaires supplémentaires"));

    auto *res = new QWidget;
    auto *lr = new QVBoxLayout(res);
    auto *texteRes = new QLabel(
        QStringLiteral("Vous pouvez restreindre la distribution de ce patient en décochant les jours pour lesquels vous ne "
                       "voulez jamais imprimer une étiquette, même si les prescriptions ne le précisent pas\n"
                       "Par défaut les semainiers de ce patient seront imprimés pour tous les jours de la semaine, en "
                       "fonction de la saisie des prescriptions\n"
                       "Ces restrictions permettent de gérer par exemple dans un foyer, un patient qui rentre chez lui le "
                       "week-end."), res);
    texteRes->setWordWrap(true);
    lr->addWidget(texteRes);
    auto *restrictions = new QGroupBox(QStringLiteral("Restrictions"), res);
    auto *lrr = new QHBoxLayout(restrictions);
    const QString jours[7] = {QStringLiteral("Lundi"), QStringLiteral("Mardi"), QStringLiteral("Mercredi"), QStringLiteral("Jeudi"),
                              QStringLiteral("Vendredi"), QStringLiteral("Samedi"), QStringLiteral("Dimanche")};
    // CBJour[i] maps to field RES((i+1)*10+1), so Monday (i = 0) is RES11 and Sunday (i = 6) is
    // RES71. A checked box means the day is printed.
    for (int i = 0; i < 7; ++i) {
        CBJour[i] = new QCheckBox(jours[i], restrictions);
        CBJour[i]->setObjectName(QStringLiteral("CBJour%1").arg(i + 1));
        lrr->addWidget(CBJour[i]);
    }
    lr->addWidget(restrictions);
    lr->addWidget(new QLabel(QStringLiteral("Case cochée : le jour sera imprimé et distribué"), res));
    lr->addStretch();
    Pages->addTab(res, QStringLiteral("Restriction hebdomadaire"));
    principal->addWidget(Pages, 1);

    auto *boutons = new QHBoxLayout;
    auto bouton = [&](const QString &texte, const QString &nom) {
        auto *b = new QPushButton(texte, this);
        b->setObjectName(nom);
        boutons->addWidget(b);
        return b;
    };
    BtnEtiquette = bouton(QStringLiteral("Etiquette identification"), QStringLiteral("BtnEtiquette"));
    BtnArchives = bouton(QStringLiteral("Archives"), QStringLiteral("BtnArchives"));
    boutons->addStretch();
    BtnOk = bouton(QStringLiteral("&Ok"), QStringLiteral("BtnOk"));
    BtnAnnuler = bouton(QStringLiteral("&Annuler"), QStringLiteral("BtnAnnuler"));
    BtnOk->setDefault(true);
    principal->addLayout(boutons);

    // OK goes through BtnOkClick, which may keep the dialog open. Cancel ends it with code 2,
    // which Execute reads as false.
    connect(BtnOk, &QPushButton::clicked, this, [this] { ui::execute([this] { BtnOkClick(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, [this] { done(2); });
    connect(BtnParcourir, &QPushButton::clicked, this, [this] { Parcourir(); });
    connect(BtnEffacer, &QPushButton::clicked, this, [this] { Effacer(); });
    connect(BtnGauche, &QPushButton::clicked, this, [this] { Tourne(-90); });
    connect(BtnDroite, &QPushButton::clicked, this, [this] { Tourne(90); });
    connect(BtnSansCouleur, &QPushButton::clicked, this, [this] { CBCouleur->setValeur(0); });
    connect(btnMensuel, &QPushButton::clicked, this, [this] { ToutMensuel(); });
    connect(btnHebdo, &QPushButton::clicked, this, [this] { ToutHebdo(); });
    connect(BtnEtiquette, &QPushButton::clicked, this, [this] { ui::execute([this] { Etiquette(); }); });
    // The archives window opens only when the program has set the FenetreArchivesPatient hook. It
    // receives the current row's patient number.
    connect(BtnArchives, &QPushButton::clicked, this, [this] {
        if (FenetreArchivesPatient)
            FenetreArchivesPatient(m_dm, m_dm.ADOpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt(), this);
    });
    connect(aideAlerte, &QPushButton::clicked, this, [] {
        ui::prompts().message(QStringLiteral("Message"), QStringLiteral(
            "Vous pouvez saisir ici un message qui s'affichera (uniquement à l'écran) dans le traitement ainsi qu'à "
            "l'ajout   des médicaments pour ce patient. Par exemple : \"Médicaments à piler si possible pour ce patient\""));
    });

    Groupe->setEnabled(modifiable);
    Pages->setCurrentIndex(0);
    // Moves to the first ADOmisc row so that the EXPORTPDFACTIF flag is read from that row.
    m_dm.ADOmisc.First();
    BtnArchives->setVisible(m_dm.ADOmisc.FieldByName(QStringLiteral("EXPORTPDFACTIF")).asBoolean());
    Charge();
}

// Runs a modal dialog on the stack. The result is true only for code 1, which done(1) sets after a
// successful Ecrit. Cancel (2) and any other way of closing give false.
bool TFdetpatient::Execute(TDatamodule1 &dm, bool modifiable, QWidget *parent)
{
    TFdetpatient f(dm, modifiable, parent);
    return ui::ouvre(f) == 1;
}

// Fills every widget from the current row of ADOpatient. Dates and times go through the box-text
// helpers, so Ecrit can parse them back the same way.
void TFdetpatient::Charge()
{
    db::Dataset &p = m_dm.ADOpatient;
    auto s = [&](const char *nom) { return p.FieldByName(QLatin1String(nom)).asString(); };
    auto d = [&](const char *nom) { return TexteDateBoite(p.FieldByName(QLatin1String(nom)).asDateTime()); };
    const qint64 no = p.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    // A patient number of 0 shows as an empty cell in the header instead of "0".
    LEntete->setText(QStringLiteral("N° %1   %2   %3").arg(no != 0 ? QString::number(no) : QString(), s("Identifiant"), s("GUID")));
    LDernierPilulier->setText(TexteDernierPilulier(m_dm.ADOConnection1, no));
    ENom->setText(s("Nom"));
    EPrenom->setText(s("Prenom"));
    EJeuneFille->setText(s("JeuneFille"));
    // A non-editable combo can only show one of its own items. An unknown stored sex is therefore
    // added first, so it is shown and written back unchanged.
    const int sexe = CBSexe->findText(s("Sexe"));
    if (sexe < 0)
        CBSexe->addItem(s("Sexe"));
    CBSexe->setCurrentText(s("Sexe"));
    ENaissance->setText(d("Datenaissance"));
    ENoSecu->setText(s("NoSecu"));
    EChambre->setText(s("NumeroChambre"));
    ELit->setText(s("NumeroLit"));
    EEntree->setText(d("DateEntree"));
    ESortie->setText(d("DateSortie"));
    EMedecin->setText(s("Medecin"));
    EService->setText(s("Service"));
    CBActif->setChecked(p.FieldByName(QStringLiteral("Actif")).asBoolean());
    CBCouleur->setValeur(p.FieldByName(QStringLiteral("COULEUR")).asLargeInt());
    EPassage->setText(d("DATEPASSAGEMEDECIN"));
    EIdentifiant->setText(s("Identifiant"));
    MAllergies->setPlainText(s("Allergies"));
    MCommentaires->setPlainText(s("Commentaires"));
    ECommentaireCourt->setText(s("Commentairecourt"));
    EMessageAlerte->setText(s("MESSAGEALERTE"));
    // Any stored value outside 0..2 is clamped to a valid combo index: 5 shows as Mensuel seul
    // (2), and -1 shows as Hebdo+Mensuel (0).
    for (int i = 0; i < 8; ++i)
        CBHor[i]->setCurrentIndex(std::clamp(p.FieldByName(QStringLiteral("HOR%1").arg(i + 1)).asInteger(), 0, 2));
    for (int i = 0; i < 4; ++i)
        EHdiv[i]->setText(TexteHeureBoite(p.FieldByName(QStringLiteral("HDIV%1").arg(i + 5)).asDateTime()));
    for (int i = 0; i < 7; ++i)
        CBJour[i]->setChecked(p.FieldByName(QStringLiteral("RES%1").arg((i + 1) * 10 + 1)).asBoolean());
    // Keeps the raw bytes so that Ecrit writes back the same photo unless Parcourir, Effacer or
    // Tourne replaced it.
    m_photo = p.FieldByName(QStringLiteral("PHOTOPATIENT")).asBytes();
    AffichePhoto();
}

// An image of height 0 means nothing was decoded, either because there were no bytes or because
// decoding failed, and the frame is then cleared. Otherwise the image is scaled to fit 120×150
// keeping its ratio, so a 600×400 photo shows at 120×80.
void TFdetpatient::AffichePhoto()
{
    QImage image;
    ChargeJpegChamp(m_photo, image);
    if (image.height() == 0)
        ImagePhoto->clear();
    else
        ImagePhoto->setPixmap(QPixmap::fromImage(
            image.scaled(ImagePhoto->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFdetpatient::BtnOkClick()
{
    // Both names are required before anything is parsed or written. An empty one leaves the dialog
    // open with a warning.
    if (ENom->text().isEmpty() || EPrenom->text().isEmpty()) {
        ui::prompts().warning(QStringLiteral("Attention, vous devez saisir le nom ET le prénom du patient."));
        return;
    }
    if (Ecrit())
        done(1);
}

// Returns false and writes nothing when any date or time fails to parse, so a partial record never
// results. The dates and valeursDates arrays are index-aligned, as are EHdiv and heures.
bool TFdetpatient::Ecrit()
{
    // Dates and times first: a wrong one keeps the window open and nothing is written.
    struct Date { QLineEdit *e; const char *champ; const char *libelle; };
    const Date dates[] = {{ENaissance, "Datenaissance", "de naissance"},
                          {EEntree, "DateEntree", "d'entrée"},
                          {ESortie, "DateSortie", "de sortie"},
                          {EPassage, "DATEPASSAGEMEDECIN", "de prochain passage"}};
    rtl::TDateTime valeursDates[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = LitDateBoite(dates[i].e->text());
        if (!v) {
            // The message names the faulty date by its label and quotes the text that was typed.
            ui::prompts().warning(QStringLiteral("La date %1 \"%2\" est incorrecte (jj/mm/aaaa).")
                                      .arg(QLatin1String(dates[i].libelle), dates[i].e->text()));
            return false;
        }
        valeursDates[i] = *v;
    }
    rtl::TDateTime heures[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = LitHeureBoite(EHdiv[i]->text());
        if (!v) {
            ui::prompts().warning(QStringLiteral("L'horaire supplémentaire n°%1 \"%2\" est incorrect (hh:mm).")
                                      .arg(i + 1).arg(EHdiv[i]->text()));
            return false;
        }
        heures[i] = *v;
    }

    db::Dataset &p = m_dm.ADOpatient;
    // Every value is set on the current row of ADOpatient, the same row Charge read.
    auto ecrit = [&](const QString &champ, const QVariant &v) { p.FieldByName(champ).setValue(v); };
    ecrit(QStringLiteral("Nom"), ENom->text());
    ecrit(QStringLiteral("Prenom"), EPrenom->text());
    ecrit(QStringLiteral("JeuneFille"), EJeuneFille->text());
    ecrit(QStringLiteral("Sexe"), CBSexe->currentText());
    ecrit(QStringLiteral("NoSecu"), ENoSecu->text());
    ecrit(QStringLiteral("NumeroChambre"), EChambre->text());
    ecrit(QStringLiteral("NumeroLit"), ELit->text());
    // Doctor and service lose one leading and one trailing space each, through RetireUnBlanc.
    ecrit(QStringLiteral("Medecin"), RetireUnBlanc(EMedecin->text()));
    ecrit(QStringLiteral("Service"), RetireUnBlanc(EService->text()));
    ecrit(QStringLiteral("Actif"), CBActif->isChecked());
    ecrit(QStringLiteral("COULEUR"), CBCouleur->valeur());
    ecrit(QStringLiteral("Identifiant"), EIdentifiant->text());
    for (int i = 0; i < 4; ++i)
        ecrit(QLatin1String(dates[i].champ), valeursDates[i]);
    ecrit(QStringLiteral("Allergies"), MAllergies->toPlainText());
    ecrit(QStringLiteral("Commentaires"), MCommentaires->toPlainText());
    ecrit(QStringLiteral("Commentairecourt"), ECommentaireCourt->text());
    ecrit(QStringLiteral("MESSAGEALERTE"), EMessageAlerte->text());
    for (int i = 0; i < 8; ++i)
        ecrit(QStringLiteral("HOR%1").arg(i + 1), CBHor[i]->currentIndex());
    for (int i = 0; i < 4; ++i)
        ecrit(QStringLiteral("HDIV%1").arg(i + 5), heures[i]);
    for (int i = 0; i < 7; ++i)
        ecrit(QStringLiteral("RES%1").arg((i + 1) * 10 + 1), CBJour[i]->isChecked());
    // An empty buffer is written as a null value instead of an empty byte array, so a cleared
    // photo leaves the field null.
    ecrit(QStringLiteral("PHOTOPATIENT"), m_photo.isEmpty() ? QVariant() : QVariant(m_photo));
    return true;
}

// Opens the picker in the folder named by DOSSIERPHOTO on the first ADOmisc row.
void TFdetpatient::Parcourir()
{
    m_dm.ADOmisc.First();
    const auto fichier = ui::fileDialogs().openFile(
        QStringLiteral("Photo du patient"), m_dm.ADOmisc.FieldByName(QStringLiteral("DOSSIERPHOTO")).asString(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif)"));
    if (!fichier)
        return;
    // The user's file is only read; the photo is kept with the record until OK.
    const auto octets = ImportePhoto(*fichier);
    // When import fails, the error is shown and m_photo keeps its previous bytes.
    if (!octets) {
        ui::prompts().error(QStringLiteral("Impossible d'affecter cette photo. Son format est incorrect"));
        return;
    }
    m_photo = *octets;
    AffichePhoto();
}

// The photo is cleared here, and Ecrit later stores it as null when OK is pressed.
void TFdetpatient::Effacer()
{
    m_photo.clear();
    ImagePhoto->clear();
}

// Rotates the held photo by the given angle, -90 for left and 90 for right, and stores it
// re-encoded as JPEG. When no image can be decoded, nothing happens.
void TFdetpatient::Tourne(int angle)
{
    QImage image;
    ChargeJpegChamp(m_photo, image);
    if (image.isNull())
        return;
    // Shows a wait cursor through the rotation and the encoding, and restores it after the new
    // display.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImage tournee;
    TourneImage(angle, image, tournee);
    const QByteArray octets = EncodeJpeg(tournee);
    // An empty encoding keeps the previous bytes, so a failed rotation never erases the photo.
    if (!octets.isEmpty())
        m_photo = octets;
    AffichePhoto();
    QApplication::restoreOverrideCursor();
}

void TFdetpatient::ToutMensuel()
{
    // Index 2 is "Mensuel seul" for all eight moments.
    for (auto *c : CBHor)
        c->setCurrentIndex(2);
}

void TFdetpatient::ToutHebdo()
{
    // Index 1 is "Hebdo seul" for all eight moments.
    for (auto *c : CBHor)
        c->setCurrentIndex(1);
}

// Prints the identification labels of the current ADOpatient row, with its patient number bound as
// the query's nopatient value.
void TFdetpatient::Etiquette()
{
    const qint64 no = m_dm.ADOpatient.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    ImprimeEtiquettes(m_dm.ADOConnection1, TQREtiqBac::LignesPatient(), {{QStringLiteral("nopatient"), no}}, this);
}
