#pragma once
// "Ordonnance": the treatment of one patient printed as the treatment window
// lists it. A framed header describes the patient (name, establishment,
// social security number, doctor, allergies, service, room and bed, the
// weekdays he is away, photo), then one framed row per prescribed line with
// its code, name, outside-organizer and to-crush pictures, as-needed mark,
// the quantities of the eight dose times and the remark followed by the
// rhythm, and at the end the number of lines.
//
//   TQRordtraitbinorm etat(dm, Qpresc, noPatient);   // page setup runs as it starts
//   FprintDialog->apercu() ? etat.preview(this) : (void)etat.print(&erreur);

#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"

#include <QImage>
#include <QString>

#include <array>

class TDatamodule1;
struct LignePrescription;

class TQRordtraitbinorm : public report::Report {
public:
    /// Rows: the treatment window's line query `qpresc` as it stands (order and filter); header: the patient
    /// `noPatient` (read by number, whatever row other cursors stand on) and T_MISC.ResNom.
    TQRordtraitbinorm(TDatamodule1 &dm, db::Dataset &qpresc, qint64 noPatient);

    /// Rhythm text appended to the remark (codes <= 0 add nothing).
    static QString TexteRythme(const LignePrescription &l);
    /// " " then "Lun " ... "Dim " for each absent weekday, prefixed "Absent " when any.
    static QString TexteAbsence(const std::array<bool, 7> &presence);
    /// "N médicament(s)".
    static QString TexteNombre(int n);
    /// A quantity as the rows print it: "##0.##", blank for 0.
    static QString TexteQuantite(double q);

    // Title band
    report::Label *QRNom = nullptr, *QRResNom = nullptr, *QRNoSecu = nullptr, *QRMedecin = nullptr;
    report::Label *QRAllergies = nullptr, *QRService = nullptr, *QRChambre = nullptr, *QRLit = nullptr;
    report::Label *QRAbsence = nullptr;
    report::Picture *QRPhoto = nullptr;
    // Detail band
    report::Label *QRCode = nullptr, *QRNomMed = nullptr, *QRAuBesoin = nullptr, *QRRemarque = nullptr;
    report::Picture *QRImageHP = nullptr, *QRImagePiler = nullptr;
    std::array<report::Label *, 8> QRQte{};
    // Summary
    report::Label *QRNombre = nullptr;

    /// Lines printed so far in the current run.
    int NombreLignes() const { return m_nombre; }

private:
    void LitEntete();

    TDatamodule1 &m_dm;
    db::Dataset &m_qpresc;
    qint64 m_noPatient;
    db::Dataset m_patient;
    report::DatasetRows m_rows;
    QImage m_imageHP, m_imagePiler, m_imageVide;
    int m_nombre = 0;
};
