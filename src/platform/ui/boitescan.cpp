#include "platform/ui/boitescan.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

namespace {

// The text of a key event as it goes into the box: separators as "¦", other
// control characters left out as a line edit would.
QString TexteAffiche(const QString &texte)
{
    QString r;
    r.reserve(texte.size());
    for (const QChar c : texte) {
        if (c == SeparateurGroupe)
            r += SymboleSeparateur;
        else if (c.isPrint())
            r += c;
    }
    return r;
}

} // namespace

ChampScan::ChampScan(QWidget *parent) : QLineEdit(parent)
{
    // A separator that comes in some other way (a paste) is shown too.
    connect(this, &QLineEdit::textChanged, this, [this] { montreSeparateurs(); });
}

QString ChampScan::valeur() const
{
    QString t = text();
    t.replace(SymboleSeparateur, SeparateurGroupe);
    return t;
}

void ChampScan::setValeur(const QString &texte)
{
    QString t = texte;
    t.replace(SeparateurGroupe, SymboleSeparateur);
    setText(t);
}

void ChampScan::montreSeparateurs()
{
    if (!text().contains(SeparateurGroupe))
        return;
    const int curseur = cursorPosition();   // one character for one: the position holds
    setValeur(text());
    setCursorPosition(curseur);
}

bool ChampScan::event(QEvent *e)
{
    // Ctrl+] carrying the separator is text for this box, not a shortcut of
    // the window behind it.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (k->text().contains(SeparateurGroupe)) {
            k->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void ChampScan::keyPressEvent(QKeyEvent *e)
{
    if (!isReadOnly() && e->text().contains(SeparateurGroupe)) {
        insert(TexteAffiche(e->text()));
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

BoiteScan::BoiteScan(const QString &titre, const QString &invite, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BoiteScan"));
    setWindowTitle(titre);
    auto *racine = new QVBoxLayout(this);
    Invite = new QLabel(invite, this);
    Champ = new ChampScan(this);
    Champ->setObjectName(QStringLiteral("Champ"));
    // Wide enough to show a whole drug-box code with its batch and serial.
    Champ->setMinimumWidth(Champ->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('0'))));
    Invite->setBuddy(Champ);
    auto *boutons = new QDialogButtonBox(this);
    BtnOk = boutons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    BtnAnnuler = boutons->addButton(QStringLiteral("Annuler"), QDialogButtonBox::RejectRole);
    // The scanner ends its code with Enter: that is OK, never "Annuler".
    BtnOk->setDefault(true);
    BtnAnnuler->setAutoDefault(false);
    connect(boutons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(boutons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    racine->addWidget(Invite);
    racine->addWidget(Champ);
    racine->addWidget(boutons);
    Champ->setFocus();
}

} // namespace ui
