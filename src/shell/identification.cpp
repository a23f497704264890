/*
 * Checks a login against the data module's shared user cursor, and shows the window that asks for
 * it. TFidentification fills its name list from Pseudos and preselects the entry
 * IndexAdministrateur gives. On OK it passes the chosen name and the typed password to Valide.
 * Every method here moves that shared cursor: Pseudos leaves it past the last row, and a
 * successful Valide leaves it on the matching user, so the caller reads the logged-in user only
 * after an accepted OK.
 */
#include "shell/identification.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "platform/ui/prompts.h"
#include "shell/motdepasse.h"
#include "shell/version.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Field names of T_USER, and the pseudo that the login window preselects.
const QString kPseudo = QStringLiteral("Pseudo");
const QString kMotDePasse = QStringLiteral("MotDePasse");
const QString kAdmin = QStringLiteral("ADMIN");
} // namespace

QStringList Identification::Pseudos()
{
    QStringList noms;
    db::Dataset &u = m_dm.ADOuser;
    // Walks the shared cursor from its first row to the end; the row that was current before is
    // not put back.
    for (u.First(); !u.Eof(); u.Next())
        noms << u.FieldByName(kPseudo).asString();
    return noms;
}

int Identification::IndexAdministrateur()
{
    const QStringList noms = Pseudos();
    int index = 0;
    // There is no break, so with two rows whose pseudo is admin in any case the later one wins;
    // with none, the first entry is chosen.
    for (int i = 0; i < noms.size(); ++i)
        if (noms[i].toUpper() == kAdmin)
            index = i;
    return index;
}

bool Identification::Valide(const QString &pseudo, const QString &motDePasse)
{
    // An empty name is refused before the cursor moves and without a beep.
    if (pseudo.isEmpty())
        return false;
    db::Dataset &u = m_dm.ADOuser;
    db::LocateOptions sansCasse;
    sansCasse.caseInsensitive = true;
    // The case-insensitive locate stops on the first matching row, which stays current for the
    // caller.
    if (!u.Locate(kPseudo, pseudo, sansCasse)) {
        ui::prompts().beep();
        return false;
    }
    const QString stocke = u.FieldByName(kMotDePasse).asString();
    if (!VerifieMotDePasse(stocke, motDePasse)) {
        ui::prompts().beep();
        return false;
    }
    // Reached only after the check passed, so only a right password is ever rewritten as its
    // digest.
    if (!EstMotDePasseHache(stocke)) {
        // A password of an earlier version, kept in clear: from now on only its digest is kept.
        u.Edit();
        u.FieldByName(kMotDePasse).setValue(HacheMotDePasse(motDePasse));
        u.Post();
    }
    return true;
}

TFidentification::TFidentification(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), m_logique(dm)
{
    setObjectName(QStringLiteral("Fidentification"));
    setWindowTitle(QStringLiteral("OrbelSOFT - Identification"));

    ComboNom = new QComboBox(this);
    ComboNom->setObjectName(QStringLiteral("ComboNom"));
    Epassword = new QLineEdit(this);
    Epassword->setObjectName(QStringLiteral("Epassword"));
    Epassword->setEchoMode(QLineEdit::Password);
    Lversion = new QLabel(this);
    Lpays = new QLabel(this);

    auto *form = new QFormLayout;
    auto *lNom = new QLabel(QStringLiteral("&Nom :"), this);
    lNom->setBuddy(ComboNom);
    auto *lMdp = new QLabel(QStringLiteral("&Mot de passe :"), this);
    lMdp->setBuddy(Epassword);
    form->addRow(lNom, ComboNom);
    form->addRow(lMdp, Epassword);

    auto *boutons = new QDialogButtonBox(this);
    QPushButton *ok = boutons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    QPushButton *fermer = boutons->addButton(QStringLiteral("&Fermer"), QDialogButtonBox::RejectRole);
    fermer->setObjectName(QStringLiteral("BtnFermer"));
    connect(ok, &QPushButton::clicked, this, &TFidentification::BtnOkClick);
    connect(fermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *pied = new QHBoxLayout;
    pied->addWidget(Lversion);
    pied->addStretch();
    pied->addWidget(Lpays);

    auto *l = new QVBoxLayout(this);
    l->addLayout(form);
    l->addLayout(pied);
    l->addWidget(boutons);
    resize(380, 160);

    // Activation.
    Lversion->setText(TexteVersion());
    if (BaseBelgique)
        Lpays->setText(QStringLiteral("Base de données : Belgique"));
    ComboNom->addItems(m_logique.Pseudos());
    // An empty list gets no selection (-1) rather than index 0.
    ComboNom->setCurrentIndex(ComboNom->count() > 0 ? m_logique.IndexAdministrateur() : -1);
    Epassword->setFocus();
}

void TFidentification::BtnOkClick()
{
    if (m_logique.Valide(ComboNom->currentText(), Epassword->text()))
        accept();
    else
        setResult(0);
}
