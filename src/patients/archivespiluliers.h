#pragma once
// The PDF copies of printed plans, as the archive browser shows them: the
// copies of one month in the open dossier's folder (DossierArchivesPdf), for
// every patient or one, and their deletion.
//
// A copy is named <kind><yyyymmddhhnnss>-<patient 00000>.pdf, the kind "S"
// weekly, "M" monthly, "C" sequential; a second copy printed in the same
// second gets "-2", "-3"... before ".pdf" and belongs to the same patient.

#include <QString>
#include <QStringList>

#include <vector>

class QDir;
namespace db { class Connection; }

/// The month captions of the browser, January first ("Aout" as written).
const QStringList &MoisArchives();

/// A month of a year, moved by the arrows.
struct MoisArchive {
    int annee = 0;
    int mois = 1;   // 1 to 12
    MoisArchive precedent() const;
    MoisArchive suivant() const;
    bool operator==(const MoisArchive &) const = default;
};

/// The file part of the mask of a month: "?", the year, the month on two
/// digits, eight "?", "-", the patient on five digits ("*" for 0: every
/// patient), ".pdf".
QString MasqueArchives(const MoisArchive &m, qint64 noPatient);

/// The copies of the month in the folder, by name: those the mask matches
/// and, for one patient, the "-2", "-3"... copies the mask leaves out.
QStringList FichiersArchives(const QString &dossier, const MoisArchive &m, qint64 noPatient);

/// Deletes the files of the folder, first to last. Stops at the first that
/// cannot be deleted and throws its French message; those deleted before
/// stay deleted. Returns the number deleted.
int PurgeArchives(const QString &dossier, const QStringList &fichiers);

/// One entry of the patient list: "<Tous les patients>" (0) first, then
/// "NOM PRENOM", with " (archivé)" for an inactive patient, by name and
/// first name.
struct PatientArchive {
    qint64 noPatient = 0;
    QString libelle;
};
std::vector<PatientArchive> PatientsArchives(db::Connection &c);
