#pragma once
// "Consultation des archives des piluliers": the PDF copies of the plans
// printed in one month, for every patient or one, opened with the desktop's
// PDF reader or deleted. Opened from the patient record (its patient chosen)
// and from the main window (every patient).

#include "patients/archivespiluliers.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;
class QToolButton;
class TDatamodule1;

class TFconsultationArchive : public QDialog {
    Q_OBJECT
public:
    /// On today's month; `noPatient` chosen when he is listed (0: every patient).
    TFconsultationArchive(TDatamodule1 &dm, qint64 noPatient, QWidget *parent = nullptr);

    /// The window, modal; what fails while it opens is told.
    static void Ouvre(TDatamodule1 &dm, qint64 noPatient, QWidget *parent);

    /// "Afficher": the list re-read for the month and patient chosen.
    void Afficher();
    void MoisPrecedent();
    void MoisSuivant();
    /// A double click: the file opened by the desktop's PDF reader.
    void OuvreFichier(const QString &nom);
    /// "Purger": every listed file deleted after a yes (modify right).
    void Purger();

    /// The month shown, the patient chosen, the files listed.
    MoisArchive Mois() const { return m_mois; }
    qint64 PatientChoisi() const;
    QStringList Fichiers() const;
    /// Where the files are.
    QString Dossier() const { return m_dossier; }

    QPushButton *BtnFermer, *BtnPurger, *BtnAfficher;
    QToolButton *BtnPrecedent, *BtnSuivant;
    QComboBox *CBMois, *CBPatient;
    QLineEdit *EAnnee;
    QListWidget *Liste;
    QStatusBar *Barre;

private:
    void ChoixMois(int index);
    void AfficheMois();
    MoisArchive m_mois;
    QString m_dossier;
    std::vector<PatientArchive> m_patients;
    bool m_remplissage = false;
};
