#pragma once
// "Génériques": the identity, therapeutic class, ATC class and aspect of the
// chooser's current drug, and the generics of the group it is the referent of.
// The chooser sets the identity lines and the aspect, points Qgenerique at the
// drug's code as stored and opens it, then shows the window.

#include "platform/db/dataset.h"

#include <QDialog>

class ModeleBcb;
class QLabel;
class QPushButton;
class QTableView;
class TDataModuleDib;

class TFgenerique : public QDialog {
    Q_OBJECT
public:
    explicit TFgenerique(TDataModuleDib &dib, QWidget *parent = nullptr);
    ~TFgenerique() override;

    /// Looks the classes of the current drug up (done when the window shows).
    void AfficheClasses();

    /// The drug whose classes are shown: the chooser's current row.
    db::Dataset *Courant = nullptr;

    QLabel *Lreferent = nullptr;    // "Origine :"
    QLabel *LLibelle = nullptr;     // "Libellé :"
    QLabel *Lclasse = nullptr;      // "Classe :"
    QLabel *LclasseAtc = nullptr;   // "Classe ATC :"
    QLabel *Laspect = nullptr;
    QTableView *Grille = nullptr;
    ModeleBcb *Modele = nullptr;
    QPushButton *BtnFermer = nullptr;

    db::Dataset Qgenerique;   // the generics of :gener (referent code as stored)
    db::Dataset Qclasse;      // T_CLASSE of :code
    db::Dataset QclasseATC;   // T_CLASSEATC of :code

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;
};
