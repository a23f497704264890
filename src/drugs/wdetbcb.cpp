/*
 * Builds the drug detail dialog from two groups: the reference fields (codes, standard label,
 * aspect, packaging), enabled only when adding, and the pharmacy's own settings (flags, own label,
 * remarks). setFiche copies a FicheBcb into the widgets and fiche reads them back into a new
 * FicheBcb, so a caller can load a record and read the edited one after OK. OkClick validates what
 * fiche returns with ValideFicheBcb and accepts only when that gives no message.
 */
#include "drugs/wdetbcb.h"

#include "data/globals.h"
#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

// A line edit of at most `longueur` characters that takes digits only; the pattern also matches
// empty text, so an empty box is accepted. The validator is parented to the edit and goes with it.
QLineEdit *Chiffres(int longueur, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setMaxLength(longueur);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

} // namespace

TFdetBCB::TFdetBCB(bool ajout, QWidget *parent) : QDialog(parent)
{
    // BaseBelgique switches the title and the label of the 7-digit code (CNK instead of CIP).
    setWindowTitle(BaseBelgique ? QStringLiteral("Médicament") : QStringLiteral("Médicament BCB"));
    auto *principal = new QVBoxLayout(this);

    GBfixe = new QGroupBox(QStringLiteral("Zones non modifiables"), this);
    auto *fixe = new QFormLayout(GBfixe);
    Ecip7 = Chiffres(7, GBfixe);
    Lcip7 = new QLabel(BaseBelgique ? QStringLiteral("Code CNK 7") : QStringLiteral("Code CIP (sur 7 caractères) :"),
                       GBfixe);
    fixe->addRow(Lcip7, Ecip7);
    Ecip13 = Chiffres(13, GBfixe);
    fixe->addRow(QStringLiteral("Code EAN (sur 13 caractères) :"), Ecip13);
    ELibelle = new QLineEdit(GBfixe);
    ELibelle->setMaxLength(50);
    // textEdited fires only on the user's typing, not on setText, so the uppercasing setText here
    // does not call the handler again. The cursor position is saved and restored because setText
    // moves the cursor to the end.
    connect(ELibelle, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = ELibelle->cursorPosition();
        ELibelle->setText(t.toUpper());
        ELibelle->setCursorPosition(pos);
    });
    fixe->addRow(QStringLiteral("Libellé standard :"), ELibelle);
    Laspect = new QLabel(GBfixe);
    Laspect->setWordWrap(true);
    fixe->addRow(QStringLiteral("Aspect :"), Laspect);
    Econdition = Chiffres(13, GBfixe);
    auto *ligneCondition = new QHBoxLayout;
    ligneCondition->addWidget(Econdition);
    ligneCondition->addWidget(new QLabel(QStringLiteral("(Conditionnement par unité de vente)"), GBfixe));
    fixe->addRow(QStringLiteral("Conditionnement (par boite) :"), ligneCondition);
    // When not adding, the whole reference group is disabled: its values are still shown and still
    // read by fiche, but cannot be edited.
    GBfixe->setEnabled(ajout);
    principal->addWidget(GBfixe);

    GBmodifiable = new QGroupBox(QStringLiteral("Zones modifiables"), this);
    auto *modif = new QVBoxLayout(GBmodifiable);
    auto *cases = new QHBoxLayout;
    CBHP = new QCheckBox(QStringLiteral("A mettre Hors pilulier"), GBmodifiable);
    CBavk = new QCheckBox(QStringLiteral("AVK"), GBmodifiable);
    CBcontraceptif = new QCheckBox(QStringLiteral("Contraceptif"), GBmodifiable);
    CBfavoris = new QCheckBox(QStringLiteral("Favoris"), GBmodifiable);
    for (QCheckBox *c : {CBHP, CBavk, CBcontraceptif, CBfavoris})
        cases->addWidget(c);
    cases->addStretch();
    modif->addLayout(cases);
    modif->addWidget(new QLabel(QStringLiteral("Libellé à utiliser à la place du libellé standard :"), GBmodifiable));
    Elibelleperso = new QLineEdit(GBmodifiable);
    modif->addWidget(Elibelleperso);
    auto *lObs = new QLabel(QStringLiteral("Observations du pharmacien sur ce médicament : (commentaire disponible en "
                                           "complément de l'aspect)"),
                            GBmodifiable);
    lObs->setWordWrap(true);
    modif->addWidget(lObs);
    EobsPerso = new QPlainTextEdit(GBmodifiable);
    // Tab moves the focus on instead of typing a tab character into the remark.
    EobsPerso->setTabChangesFocus(true);
    EobsPerso->setFixedHeight(70);
    modif->addWidget(EobsPerso);
    principal->addWidget(GBmodifiable);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    // As default button, Enter goes through OkClick and its validation rather than closing
    // directly.
    BtnOk->setDefault(true);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);
    connect(BtnOk, &QPushButton::clicked, this, &TFdetBCB::OkClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
    // Fixed width of 560; the height is what the layout asks for.
    resize(560, sizeHint().height());
}

// Aspect goes into a label, so it is shown but never edited; fiche returns it as it was set.
void TFdetBCB::setFiche(const FicheBcb &f)
{
    Ecip7->setText(f.cip7);
    Ecip13->setText(f.cip13);
    ELibelle->setText(f.libelle);
    Laspect->setText(f.aspect);
    Econdition->setText(f.condition);
    CBHP->setChecked(f.horsPilulier);
    CBavk->setChecked(f.avk);
    CBcontraceptif->setChecked(f.contraceptif);
    CBfavoris->setChecked(f.favoris);
    Elibelleperso->setText(f.libellePerso);
    EobsPerso->setPlainText(f.observation);
}

FicheBcb TFdetBCB::fiche() const
{
    FicheBcb f;
    f.cip7 = Ecip7->text();
    f.cip13 = Ecip13->text();
    // Uppercased again because setFiche fills the box with setText, which skips the uppercasing
    // handler: a label loaded as "doliprane" comes back as "DOLIPRANE".
    f.libelle = ELibelle->text().toUpper();
    f.aspect = Laspect->text();
    f.condition = Econdition->text();
    f.horsPilulier = CBHP->isChecked();
    f.avk = CBavk->isChecked();
    f.contraceptif = CBcontraceptif->isChecked();
    f.favoris = CBfavoris->isChecked();
    f.libellePerso = Elibelleperso->text();
    f.observation = EobsPerso->toPlainText();
    return f;
}

void TFdetBCB::OkClick()
{
    // An empty string means the fields pass; otherwise the message is shown and the dialog stays
    // open for correction.
    const QString faute = ValideFicheBcb(fiche());
    if (!faute.isEmpty()) {
        ui::prompts().error(faute);
        return;
    }
    accept();
}
