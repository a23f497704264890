#pragma once
// The events of a study patient during phase 3 (hospital stays, calls to a
// doctor, adverse effects, treatment changes, nurse interventions, others):
// the list window "Evènements du patient" and the detail window "Evènement".
// An event is written only when the detail window is confirmed.
//
//   TFevenements w(dm, noPatient, QStringLiteral("DURAND Jean"), PeriodeDeLEtude(p2debut, p2duree));
//   ui::ouvre(w);

#include "platform/ui/champdate.h"
#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDatamodule1;
namespace db { class DatasetModel; }

/// An event type: its code (TYPEEVEN) and text (LIBELLETYPE).
struct TypeEvenement {
    int code;
    QString texte;
};

/// The seven types in list order; "Autre" is 25.
const std::vector<TypeEvenement> &TypesEvenement();
/// The list index of a type code; -1 for a code outside the list.
int IndexTypeEvenement(int code);

/// The days of phase 3 of a study row, first and last included.
struct PeriodeEtude {
    rtl::TDateTime debut = 0;
    rtl::TDateTime fin = 0;
};
/// From P2DATEDEBUT over P2DUREE weeks: the last day is debut + 7 × weeks − 1.
PeriodeEtude PeriodeDeLEtude(rtl::TDateTime p2Debut, int p2Duree);
/// Whether a day lies within the period.
bool DateDansEtude(rtl::TDateTime jour, const PeriodeEtude &periode);

inline const QString MessageDateHorsEtude = QStringLiteral("Date en dehors de l'étude");

/// One event as the detail window edits it.
struct Evenement {
    rtl::TDateTime date = 0;
    int type = 0;        // 0: never chosen
    QString libelle;     // the type's text when it was chosen
    QString notes;
};

/// The detail window "Evènement": edits a copy of an event; the caller writes
/// it when the window is confirmed.
class TFdetEve : public QDialog {
    Q_OBJECT
public:
    TFdetEve(const Evenement &evenement, const PeriodeEtude &periode, QWidget *parent = nullptr);

    /// First and last day of the study (a date outside is warned, and kept).
    rtl::TDateTime DateDebut = 0;
    rtl::TDateTime DateFin = 0;

    ui::ChampDate *DBDateEven = nullptr;     // "Date :"
    QComboBox *ComboType = nullptr;      // "Type :"
    QLineEdit *DBNotes = nullptr;        // "&Notes :"
    QPushButton *BtnOk = nullptr;
    QPushButton *BtnAnnuler = nullptr;

    /// The event as edited.
    Evenement evenement() const;
    /// What leaving the date field does: the warning when the date is outside the study.
    void DateSortie();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Evenement m_evenement;
};

/// The list window "Evènements du patient".
class TFevenements : public QDialog {
    Q_OBJECT
public:
    TFevenements(TDatamodule1 &dm, int noPatient, const QString &nomPatient, const PeriodeEtude &periode,
                 QWidget *parent = nullptr);

    int nopatient = 0;
    QString NomduPatient;

    QLabel *LabelTitre = nullptr;        // "Evènements de " + the name
    QTableView *Grille = nullptr;
    QPushButton *BtnNouveau = nullptr;
    QPushButton *BtnModifier = nullptr;
    QPushButton *BtnSupprimer = nullptr;
    QPushButton *BtnFermer = nullptr;

    void NouveauClick();
    void ModifierClick();
    void SupprimerClick();
    /// The patient's events, newest first.
    db::Dataset &evenements() { return m_eve; }

private:
    void enregistre(const Evenement &e, bool nouveau);

    TDatamodule1 &m_dm;
    PeriodeEtude m_periode;
    db::Dataset m_eve;
    db::DatasetModel *m_modele = nullptr;
};
