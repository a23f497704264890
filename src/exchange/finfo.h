#pragma once
// "Informations": the lines a run wants the pharmacist to read (the takes an
// export left out), in a read-only text he can copy whole.

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;

class TFinfo : public QDialog {
    Q_OBJECT
public:
    explicit TFinfo(const QStringList &lignes, QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BCopier = nullptr;   // "Copier": the whole text to the clipboard
    QPushButton *BFermer = nullptr;   // "&Fermer"

    /// Selects the whole text and copies it to the clipboard.
    void Copier();
};
