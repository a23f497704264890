#pragma once
// "Réglages": the four print geometry settings of the workstation (margins of
// the sheets and labels, size of a label), in millimetres. The caller shows it
// modally and saves the settings with EcritPreferences afterwards.

#include <QDialog>

#include <optional>

class QLineEdit;

class TFreglage : public QDialog {
    Q_OBJECT
public:
    explicit TFreglage(QWidget *parent = nullptr);

    QLineEdit *editMargeGauche() const { return m_gauche; }
    QLineEdit *editMargeHaut() const { return m_haut; }
    QLineEdit *editLargeur() const { return m_largeur; }
    QLineEdit *editHauteur() const { return m_hauteur; }

    /// A millimetre value typed in a field: spaces ignored, "," or "." as the
    /// decimal separator; nothing when the text is not a number of 0 or more.
    static std::optional<double> lireMillimetres(const QString &text);

public slots:
    void defaut();
    void accept() override;

private:
    QLineEdit *m_gauche;
    QLineEdit *m_haut;
    QLineEdit *m_largeur;
    QLineEdit *m_hauteur;
};
