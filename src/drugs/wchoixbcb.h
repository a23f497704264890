#pragma once
// "Choix d'un médicament": the one window in which a drug of the drug base is
// looked up and chosen, and from which the pharmacy maintains its base (its
// own drugs, its settings of any drug, deletions, photos).
//
// A caller creates the window, shows it modally and, on result 1, reads the
// current row of Qmed (codes and label through DecodeBcb, the label being
// COMMENTAIRE when not empty) before freeing it; result 2 means closed. The
// global FchoixBCB designates the open window.

#include "platform/db/dataset.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>

class ModeleBcb;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QToolButton;
class TDataModuleDib;
class TFdetBCB;
class TFequivalent;
class TFgenerique;

/// The longest text the search box takes: a label or a scanned code with room to spare.
inline constexpr int LongueurRechercheMax = 255;

class TFchoixBCB : public QDialog {
    Q_OBJECT
public:
    /// Works on the drug base of `dib` (DataModuleDib when not given).
    explicit TFchoixBCB(QWidget *parent = nullptr, TDataModuleDib *dib = nullptr);
    ~TFchoixBCB() override;

    /// The search of the box ("&Rechercher", Enter in the box).
    void BtnChercheClick();
    /// Result 1 when the result has a row (double click, Enter in the grid).
    void ChoisirSiLignes();
    void AjouterClick();
    void ModifierClick();
    void SupprimerClick();
    void PhotoClick();
    void InformationsClick();
    void EquivalentClick();
    void BandeauClick();
    /// The out-of-date banner, from the date of the base; done when shown.
    void LitDateBase();
    /// Shows the aspect, observation and photo of the current drug.
    void AfficheCourant();

    /// The generics window of the current drug, ready to show; nothing
    /// without a current drug.
    std::unique_ptr<TFgenerique> PrepareGenerique();
    /// The equivalents window of the current drug, ready to show.
    std::unique_ptr<TFequivalent> PrepareEquivalent();

    db::Dataset Qmed;
    ModeleBcb *Modele = nullptr;
    QLabel *Bandeau = nullptr;
    QLineEdit *Erecherche = nullptr;
    QPushButton *BtnCherche = nullptr;
    QLabel *Lnombre = nullptr;
    QTableView *Grille = nullptr;
    QLabel *Laspect = nullptr;
    QLabel *Image = nullptr;
    QImage Photo;                 // picture of the current drug
    QPushButton *BtnChoisir = nullptr;
    QPushButton *BtnInformations = nullptr;
    QToolButton *BtnModifier = nullptr;
    QMenu *MenuModifier = nullptr;
    QPushButton *BtnEquivalent = nullptr;   // hidden
    QPushButton *BtnFermer = nullptr;

    /// The drug base the window works on.
    TDataModuleDib &dib() const;

    /// The photo window and the drug-base update window, started from here
    /// when the program provides them.
    static inline std::function<void(TFchoixBCB &)> OuvrePrisePhoto;
    static inline std::function<void()> OuvreMiseAJour;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    TDataModuleDib *m_dib;
    bool m_ouvert = false;
};

/// "Photo": a drug picture enlarged, in a sizeable tool window.
class TFimage : public QDialog {
    Q_OBJECT
public:
    explicit TFimage(const QImage &image, QWidget *parent = nullptr);
    QLabel *Image = nullptr;
};

/// The open chooser.
inline TFchoixBCB *FchoixBCB = nullptr;
