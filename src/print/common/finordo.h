#pragma once
// The end-of-prescription check run before organizer sheets are printed: one
// alert line per patient whose prescription ends before the last day printed,
// in a read-only list the pharmacist closes; printing goes on in every case.

#include "platform/db/dataset.h"
#include "platform/rtl/datetime.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TDatamodule1;

/// "Test de fin d'ordonnance".
class TFtestfinOrdo : public QDialog {
    Q_OBJECT
public:
    explicit TFtestfinOrdo(TDatamodule1 &dm, QWidget *parent = nullptr);

    db::Dataset Qpresc;
    QPlainTextEdit *MemoAlerte = nullptr;
    QCheckBox *CBnepasmontrer = nullptr;   // "Ne plus montrer"
    QPushButton *Button1 = nullptr;        // "&Fermer"
    bool AlertePositive = false;

    /// Adds one line when a current line of the patient has a prescription
    /// end date before the test date (the first such line in ORDRE order).
    void TestPatient(const QString &NoPatient, const QString &Nompatient, rtl::TDateTime DateTest);
};

/// A ticked patient of a print window: number and the text of its list line.
using PatientCoche = std::pair<int, QString>;

/// The check as every print window runs it: skipped when the dossier says
/// so; otherwise every patient is tested and, when one is concerned, the
/// dialog is shown (through the window seam) and "Ne plus montrer" is stored.
void TestFinOrdonnances(TDatamodule1 &dm, const std::vector<PatientCoche> &patients, rtl::TDateTime DateTest);
