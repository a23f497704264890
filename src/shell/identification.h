#pragma once
// Login of a dossier's user: the logic (list of pseudos, check of the
// password on the shared T_USER cursor) and the login window.

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class TDatamodule1;

class Identification {
public:
    explicit Identification(TDatamodule1 &dm) : m_dm(dm) {}

    /// The pseudo of every T_USER row, in the cursor's order.
    QStringList Pseudos();
    /// Index of the last row whose pseudo in capitals is "ADMIN"; 0 when none.
    int IndexAdministrateur();
    /// "&Ok": true when the pseudo exists (first row of that pseudo, case
    /// ignored) and the password matches in capitals; the cursor then stands
    /// on the user's row. A password still stored in clear is replaced by its
    /// digest. A wrong pseudo or password gives a warning beep; an empty
    /// pseudo does nothing.
    bool Valide(const QString &pseudo, const QString &motDePasse);

private:
    TDatamodule1 &m_dm;
};

/// The login window: on OK (result Accepted) the shared T_USER cursor stands
/// on the user who logged in; "&Fermer" rejects, and the caller ends the program.
class TFidentification : public QDialog {
    Q_OBJECT
public:
    explicit TFidentification(TDatamodule1 &dm, QWidget *parent = nullptr);

    QComboBox *ComboNom;
    QLineEdit *Epassword;
    QLabel *Lversion;
    QLabel *Lpays;

    void BtnOkClick();

private:
    Identification m_logique;
};
