#pragma once
// The dossier's users: the list logic over the shared T_USER cursor (add,
// modify, delete, the administrator protected), the user detail dialog and
// the users list window.

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QRadioButton;
class QTableView;
class TDatamodule1;
namespace db { class DatasetModel; }

/// What the detail dialog edits. The password is typed in clear and stored as
/// its digest; left empty on a modification, the stored password is kept.
struct FicheUtilisateur {
    QString titre;
    QString pseudo;
    QString motDePasse;
    QString statut;   // "1" read only, "2" read and modify
    bool nouveau = false;
};

class GestionUtilisateurs {
public:
    /// Shows the detail dialog on the record; true on "&Ok".
    using Editeur = std::function<bool(FicheUtilisateur &)>;

    GestionUtilisateurs(TDatamodule1 &dm, Editeur editeur) : m_dm(dm), m_editeur(std::move(editeur)) {}

    /// On activation: the cursor ordered by pseudo.
    void Ouvre();
    /// "Ajouter": a new user with read-only status unless changed.
    void Ajoute();
    /// "Voir / Modifier" on the current row; the administrator is refused.
    void Modifie();
    /// "Supprimer la fiche" on the current row after a yes; the administrator is refused.
    void Supprime();

    static bool EstAdministrateur(const QString &pseudo);

private:
    /// Writes the form into the row being appended or edited and posts it (cancelled on failure).
    void Ecrit(const FicheUtilisateur &f);
    TDatamodule1 &m_dm;
    Editeur m_editeur;
};

/// User detail dialog "Utilisateur" (caption replaced by the caller).
class TFdetUtil : public QDialog {
    Q_OBJECT
public:
    explicit TFdetUtil(QWidget *parent = nullptr);
    void Charge(const FicheUtilisateur &f);
    void Lit(FicheUtilisateur &f) const;

    QLineEdit *EPseudo;
    QLineEdit *EMotDePasse;
    QRadioButton *RConsultation;
    QRadioButton *RModification;

    /// Shows the dialog modally on the record; true on "&Ok".
    static bool Edite(QWidget *parent, FicheUtilisateur &f);
};

/// Users list "Liste des Utilisateurs".
class TFListeUtil : public QDialog {
    Q_OBJECT
public:
    explicit TFListeUtil(TDatamodule1 &dm, QWidget *parent = nullptr);
    QTableView *Grille;
    GestionUtilisateurs &Gestion() { return m_gestion; }

private:
    TDatamodule1 &m_dm;
    GestionUtilisateurs m_gestion;
    db::DatasetModel *m_modele;
};
