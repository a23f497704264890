#pragma once
// "Liste des traitements par patient": the patients of the main window's
// list as it stands, each with the current lines of its treatment (code,
// drug, dates, doses at the four main times and at the extra times, marks,
// rhythm in words, aspect and photo) and the weekdays the patient is away,
// printed as "Liste des traitements", A4 landscape.
//
//   TQRlistetraitement etat(dm, DataModuleDib, contexte.RequeteDeBase, contexte.ParametresRequete);
//   etat.Normal = true;  etat.HorsPilulier = true;
//   ImprimeEtat(etat);

#include "data/dayrule.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"
#include "reports/listesaspect.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <vector>

class QCheckBox;
class QPushButton;
class TDatamodule1;
class TDataModuleDib;

/// The rhythm of a line in this list's words (its own, not the weekly
/// report's): N is FREQUENCEJOUR, E is QTEDIV1, as their fields show them.
QString TexteRythmeListe(int codage, int frequence, double qteDiv1, MotifJours jours);

/// The extra dose times of a line: "(14:00=1) " for each of the times 5 to
/// 8 whose dose is not 0 (an unset hour leaves the time empty: "(=1) "); " "
/// when there is none.
QString TexteAutresPrises(const std::array<double, 4> &qte, const std::array<rtl::TDateTime, 4> &heures);

/// One current line as the list prints it.
struct LigneListeTraitement {
    QString codeCip, nomMed;
    rtl::TDateTime debut = 0, fin = 0;
    std::array<QString, 4> doses;   // Matin, Midi, Soir, Coucher
    QString autres = QStringLiteral(" ");
    QString auBesoin = QStringLiteral(" ");   // "SB"
    QString rythme = QStringLiteral(" ");
    bool horsPilulier = false, apiler = false;
    FicheAspect fiche;
};

/// One patient of the list and his printed lines.
struct PatientListeTraitement {
    QString nom, prenom, chambre, lit, service, medecin;
    rtl::TDateTime naissance = 0;
    QString absence = QStringLiteral(" ");
    std::vector<LigneListeTraitement> lignes;
};

class TQRlistetraitement : public report::Report {
public:
    TQRlistetraitement(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete, QVariantMap parametres);

    bool Normal = true;         // "Imprimer les médicaments en pilulier"
    bool HorsPilulier = true;   // "Imprimer les médicaments hors pilulier et au besoin"

    /// The patients as the last run read them.
    const std::vector<PatientListeTraitement> &patients() const { return m_patients; }

private:
    void prepare();
    const PatientListeTraitement &patient() const;
    const LigneListeTraitement &ligne() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    QStringList m_requete;
    QVariantMap m_parametres;
    report::SubDetail *m_lignes = nullptr;
    QString m_resnom;
    rtl::TDateTime m_jour = 0;
    std::vector<PatientListeTraitement> m_patients;
    QImage m_imageHP, m_imagePiler;
};

class TFpatientDistri : public QDialog {
    Q_OBJECT
public:
    TFpatientDistri(TDatamodule1 &dm, TDataModuleDib *dib, QStringList requete, QVariantMap parametres,
                    QWidget *parent = nullptr);

    QCheckBox *CBnormal = nullptr;   // "Imprimer les médicaments en pilulier"
    QCheckBox *CBhp = nullptr;       // "Imprimer les médicaments hors pilulier et au besoin"
    QPushButton *BtnImprimer = nullptr;
    QPushButton *BtnFermer = nullptr;

    /// "&Imprimer": the print dialog, then the list; a confirmed print closes
    /// the window, a cancelled dialog leaves it open.
    void Imprimer();

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    QStringList m_requete;
    QVariantMap m_parametres;
};
