#pragma once
// "Etablissement": the identity of the dossier's establishment and of the
// pharmacy, the dossier's colour and the logo printed on the sheets, all in
// the one row of T_MISC. The edits are written by "&Ok" only, except the logo
// chosen with "...", which is written at once (alone) so that a logo picked
// and then "&Fermer" is still the dossier's logo.

#include "data/editionpreferences.h"

#include <QDialog>
#include <QImage>

class ChoixCouleur;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TDatamodule1;
namespace db { class Dataset; }

/// The window's work without its widgets.
class EditionEtablissement {
public:
    explicit EditionEtablissement(db::Dataset &misc);

    /// The pending edits of the row (written by Enregistre).
    LigneEnEdition ligne;

    /// When the window opens: a dossier without its row gets one.
    void Ouvre();
    /// The logo chosen: LOGODOSSIER written at once, alone; false (after
    /// telling the user) for a name longer than the column.
    bool ChoisitLogo(const QString &chemin);
    /// "&Effacer": the logo emptied, written by "&Ok".
    void EffaceLogo();
    /// The logo as it stands (pending change, else the row).
    QString Logo() const { return ligne.texte(QStringLiteral("LOGODOSSIER")); }

    /// The texts and their columns, as the window edits them.
    void Change(const QString &colonne, const QVariant &valeur);
    void Enregistre() { ligne.enregistre(); }
    void Annule() { ligne.annule(); }

private:
    db::Dataset &m_misc;
};

/// The dialog filter of the logo: every picture type, then one per type.
QString FiltreImagesLogo();

class TFEtablissement : public QDialog {
    Q_OBJECT
public:
    TFEtablissement(TDatamodule1 &dm, QWidget *parent = nullptr);

    EditionEtablissement travail;

    QLineEdit *EResType = nullptr;
    QLineEdit *EResNom = nullptr;
    QPlainTextEdit *EResAdresse = nullptr;
    QLineEdit *EResContact = nullptr;
    QLineEdit *EResTel = nullptr;
    QLineEdit *EResFax = nullptr;
    QLineEdit *EResEmail = nullptr;
    ChoixCouleur *CBCouleur = nullptr;
    QLabel *ImageLogo = nullptr;
    QPushButton *BtnLogo = nullptr;
    QPushButton *BtnEffacerLogo = nullptr;
    QLineEdit *EPharmacie = nullptr;
    QPlainTextEdit *EAdressePharmacie = nullptr;
    QLineEdit *EIdPharmacie = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnFermer = nullptr;

    /// "...": a picture file chosen and written as the logo.
    void LogoClick();
    /// "&Effacer".
    void EffacerLogoClick();
    /// "&Ok": every edit written, then the window closes; a failure keeps it open.
    void OkClick();

private:
    void afficheLogo();
};

/// The main window's "Etablissement" and the name at its foot: the window
/// for a user with the modify right; without it nothing is shown (the caller
/// refreshes the caption and colour either way).
void OuvreEtablissement(TDatamodule1 &dm, QWidget *parent);
