#pragma once
// "R.G.P.D.": the right to be forgotten and the right to portability applied
// to the patient chosen in the main list; "Portabilité RGPD" makes the
// patient's transfer file.

#include <QDialog>

class QPushButton;
class TDatamodule1;

/// The web page of the French data-protection authority for professionals.
inline const QString AdresseCnil = QStringLiteral("https://www.cnil.fr/fr/professionnel");

class TFRGPDportabilite : public QDialog {
    Q_OBJECT
public:
    TFRGPDportabilite(TDatamodule1 &dm, qint64 noPatient, QWidget *parent = nullptr);

    QPushButton *BtnFabrication = nullptr;
    QPushButton *BtnAnnuler = nullptr;

    /// "Fabrication du fichier de transfert": the file named, written, the
    /// audit line, the message, then the window closes. A cancelled dialog
    /// does nothing; a file that cannot be written is told (throws), with no
    /// audit line.
    void FabricationClick();

private:
    TDatamodule1 &m_dm;
    qint64 m_noPatient;
};

class TFrgpd : public QDialog {
    Q_OBJECT
public:
    TFrgpd(TDatamodule1 &dm, qint64 noPatient, QWidget *parent = nullptr);

    QPushButton *BtnOubli = nullptr;
    QPushButton *BtnPortabilite = nullptr;
    QPushButton *BtnCnil = nullptr;
    QPushButton *BtnFermer = nullptr;

    /// "Droit à l'oubli": the erasure, then the attestation offered; the
    /// window closes once the patient is gone.
    void OubliClick();
    void PortabiliteClick();

    /// Whether the patient was erased.
    bool Oublie() const { return m_oublie; }

private:
    TDatamodule1 &m_dm;
    qint64 m_noPatient;
    bool m_oublie = false;
};

/// The main window's "RGPD...": the window on the list's patient, when he
/// exists (the right is checked by the command).
void OuvreRgpd(TDatamodule1 &dm, qint64 noPatient, QWidget *parent);
