#pragma once
// "Codes équivalents": the drug codes of the generic groups a code belongs
// to, one of which the user picks. The caller sets CodeCIPIN, shows the
// window modally and, on result 1, reads CodeCIPOUT; 2 means cancelled.

#include "drugs/equivalents.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;
class TDataModuleDib;

class TFequivalent : public QDialog {
    Q_OBJECT
public:
    explicit TFequivalent(TDataModuleDib &dib, QWidget *parent = nullptr);

    /// Fills the list from CodeCIPIN (done each time the window shows).
    void Remplit();
    /// "Choisir", or a double click: the selected code, or a beep when the
    /// list is empty.
    void ChoisirClick();

    QString CodeCIPIN;    // plain 7-digit code whose equivalents are listed
    QString CodeCIPOUT;   // the code picked
    std::vector<EquivalentBcb> tab;

    QTableWidget *AdvMed = nullptr;
    QPushButton *BtnChoisir = nullptr;
    QPushButton *BtnAnnuler = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;

private:
    TDataModuleDib &m_dib;
};
