#pragma once
// The box a drug box's DataMatrix is scanned into.
//
// A keyboard-wedge scanner types the code as key presses. After a batch or a
// serial number that is not the last field of the code it types the group
// separator (character 29, Ctrl+] on most scanners), which tells where that
// field ends. A plain line edit drops it as a control character, and the
// batch then swallows whatever follows it. This line edit keeps it: the box
// shows "¦" in its place, the value hands the real character on.
//
//   BoiteScan boite(QStringLiteral("Scan d'un code datamatrix"), QStringLiteral("Code :"), parent);
//   if (boite.exec() == QDialog::Accepted) lis(boite.valeur());   // the scanner's Enter is OK

#include <QDialog>
#include <QLineEdit>

class QLabel;
class QPushButton;

namespace ui {

/// The group separator of GS1 codes.
inline constexpr QChar SeparateurGroupe{char16_t(0x1D)};
/// What the box shows for it: "¦". A drug-box code never holds this character.
inline constexpr QChar SymboleSeparateur{char16_t(0x00A6)};

/// A line edit that keeps the group separator typed by a scanner.
class ChampScan : public QLineEdit {
    Q_OBJECT
public:
    explicit ChampScan(QWidget *parent = nullptr);
    /// The text as scanned: each "¦" shown is the character 29.
    QString valeur() const;
    /// Shows a scanned text, each character 29 as "¦".
    void setValeur(const QString &texte);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void montreSeparateurs();
};

/// The modal scan box: a caption, a prompt, the line edit, "OK" (also the
/// scanner's final Enter) and "Annuler".
class BoiteScan : public QDialog {
    Q_OBJECT
public:
    BoiteScan(const QString &titre, const QString &invite, QWidget *parent = nullptr);
    QString valeur() const { return Champ->valeur(); }

    QLabel *Invite = nullptr;
    ChampScan *Champ = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAnnuler = nullptr;
};

} // namespace ui
