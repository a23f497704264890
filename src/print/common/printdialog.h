#pragma once
// The print-options dialog every print command goes through: the printer,
// the number of copies, two-sided printing, and print or preview. It prints
// nothing itself; one instance lives for the whole run.

#include <QDialog>
#include <QString>

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

class TFprintDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFprintDialog(QWidget *parent = nullptr);

    QListWidget *lprint = nullptr;     // installed printers
    QSpinBox *copies = nullptr;        // 1 to 200, back to 1 at each activation
    QCheckBox *CBrectoVerso = nullptr; // "Recto / Verso", kept between uses
    QCheckBox *CBapercu = nullptr;     // hidden: checked = preview, unchecked = print
    QPushButton *BitBtnPrint = nullptr;
    QPushButton *BitBtnApercu = nullptr;
    QPushButton *BitBtnClose = nullptr;

    /// Printer the caller wants preselected; kept between uses.
    QString ImprimanteCible;

    /// What the dialog does each time it becomes active: copies back to 1,
    /// the printer list refilled, the preselection chain.
    void Active();

    bool apercu() const;
    bool rectoVerso() const;
    int nombreCopies() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void choisit(bool apercu);
};

/// The single instance, created at start-up.
inline TFprintDialog *FprintDialog = nullptr;
