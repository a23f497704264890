#pragma once
// Copies of patients, and of their prescribed lines, from another dossier
// file into the open dossier. The other file is opened read-only and never
// upgraded: a column an older dossier lacks keeps its default in the copy.
// Everything chosen is read first, then written in one transaction of the
// open dossier: a failure copies nothing.
//
//   EchangePatients e;
//   e.ouvre(chemin);                       // throws when it is no dossier
//   e.importe(dm, {12, 15}, true, true);   // two copies, with their lines

#include "platform/db/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TDatamodule1;

/// A patient of the other dossier, as the grid lists him.
struct PatientSource {
    qint64 noPatient = 0;
    QString nom;
    QString prenom;
    QString service;
};

/// The columns copied from a patient, in their order; those of service, room
/// and bed only when asked.
QStringList ColonnesPatientCopiees(bool serviceEtChambre);
/// The columns copied from a prescribed line (NOPATIENT is the copy's own).
const QStringList &ColonnesLigneCopiees();

class EchangePatients {
public:
    /// Opens the dossier file read-only and reads its patients in table
    /// order. Throws (db::DbError) when the file is missing, is no dossier,
    /// is locked or damaged; nothing is then open.
    void ouvre(const QString &chemin);
    void ferme();
    bool ouvert() const { return m_source.isOpen(); }

    const std::vector<PatientSource> &patients() const { return m_patients; }

    /// Appends a copy of each source patient (by key, in the order given;
    /// a key given twice is copied twice) and, with `traitements`, of each of
    /// his lines in ORDRE order, current and archived. One transaction: on
    /// failure nothing is copied and the error says so. Returns the keys of
    /// the new patients.
    QList<qint64> importe(TDatamodule1 &dm, const QList<qint64> &patients, bool traitements, bool serviceEtChambre);

private:
    db::Connection m_source;
    std::vector<PatientSource> m_patients;
};
