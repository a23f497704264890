#pragma once
// "Service": renames a service, that is every patient of it. The list of
// services is the main list's ("<Tous les services>" then the services in
// capitals); the new name is typed in capitals.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDatamodule1;

class TFchangeService : public QDialog {
    Q_OBJECT
public:
    TFchangeService(TDatamodule1 &dm, const QStringList &services, QWidget *parent = nullptr);

    /// "&Ok": the rename (modify right), then the window closes with OK.
    void OkClick();

    QComboBox *CBService;
    QLineEdit *ENouveau;
    QPushButton *BtnOk, *BtnAnnuler;

private:
    TDatamodule1 &m_dm;
};
