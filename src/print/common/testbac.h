#pragma once
// The printer bin test: a one-page report sent to a chosen printer and bin,
// naming the bin it was sent to, to learn which bin name reaches which tray.

#include "platform/report/report.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

/// The test page.
class TQRtest : public report::Report {
public:
    TQRtest();
    QString BacATester;      // the bin name chosen ("Perso": a driver's bin code)
    int CodePerso = -1;      // the code used with "Perso"
    QString TexteCode;       // the code as typed, printed after " Code : "

    report::Label *QRtitre = nullptr;
    report::Label *QRbac = nullptr;
    report::PrintDateText *QRdate = nullptr;
};

class TFTestBacImprimante : public QDialog {
    Q_OBJECT
public:
    explicit TFTestBacImprimante(QWidget *parent = nullptr);

    /// The bins offered, in the order of the radio group.
    static const QStringList &Bacs();

    QComboBox *ComboPrinterEtiquette = nullptr;
    QGroupBox *RGbac = nullptr;
    std::vector<QRadioButton *> boutonsBac;
    QLineEdit *Ecode = nullptr;
    QPushButton *Button1 = nullptr;   // "Tester"
    QPushButton *Button2 = nullptr;   // "Fermer"

    /// Refills the printer list; its text becomes Imprimantepardefaut.
    void Active();
    /// The name of the selected bin.
    QString bacChoisi() const;
    /// "Tester": the print dialog, then the test page previewed or printed.
    void Tester();

protected:
    void showEvent(QShowEvent *e) override;
};
