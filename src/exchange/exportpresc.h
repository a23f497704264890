#pragma once
// The export of a period's takes for a set of patients: one file, either for
// the SynMED dispensing robot (30 comma-separated fields a line, the dose in
// whole pieces and fraction codes) or in the program's own format (17
// fields separated by ";", the dose as a decimal number).
//
// A take is one line, day and dose time at which a non-zero quantity is due.
// PrisesDeLaLigne says which takes a line has and in which order; the line
// writers turn a take into file lines, or into a line of the list of takes
// left out (no usable drug code; for the robot, a dose it cannot serve: the
// mark 999 of a missing quantity, or a fraction other than 1/4, 1/3, 1/2,
// 2/3, 3/4). ExportPresc runs the whole: file written through a temporary
// file, then in one transaction the patients' missing GUIDs and one history
// row per exported patient, then the upload to the robot.
//
//   ExportPresc e(dm, dib);
//   ParametresExport p = e.Parametres(premier, dernier);
//   ResultatExport r = e.Ecrit(p, liste.patientsCoches());

#include "data/dayrule.h"
#include "platform/rtl/datetime.h"
#include "print/common/finordo.h"
#include "print/organizer/semainier.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <vector>

class TDatamodule1;
class TDataModuleDib;
namespace db { class Connection; }

/// What the dossier says of its export (T_MISC) and the period chosen.
struct ParametresExport {
    int type = 0;                      // TYPEEXPORT: 0 (or not set) robot, 1 own file, other: nothing
    QString dossier;                   // DOSSIEREXPORT
    QString nom;                       // NOMEXPORT
    rtl::TDateTime premier = 0;        // first day of the period
    rtl::TDateTime dernier = 0;        // last day
    QString resNom, accreditation, idDossier;
    QString robotFtp, robotIdFtp, robotMotDePasse;   // ROBOTFTP (empty: no upload), ROBOTIDFTP, TOBOTPSWFTP
    int portFtp = 21;

    /// DOSSIEREXPORT + "/" + NOMEXPORT.
    QString chemin() const;
    /// The name, the folder and the period are usable.
    bool complets() const;
    /// TYPEEXPORT is 0 or 1: another value exports nothing.
    bool formatConnu() const { return type == 0 || type == 1; }
};

/// The patient as the export writes him.
struct PatientExport {
    int no = 0;
    QString nom, prenom, commentaires, service, chambre, lit, medecin;
    PresenceSemaine presence = PresenceSemaine::tousLesJours();
};

/// A prescribed line as the export reads it.
struct LigneExport {
    LigneSemainier ligne;
    QString directive;       // DIRECTIVE
    QString nomPatient;      // NOMPATIENT of the line
};

/// One take: a day, its time text "HHMM" and the quantity.
struct Prise {
    rtl::TDateTime jour = 0;
    QString heure;
    double quantite = 0;
};

/// "HHMM" of a time of day ("0000" at midnight): its hour and minute, read to
/// the millisecond, the seconds dropped.
QString HeurePrise(rtl::TDateTime heure);

/// The takes of a line over the days premier..dernier, in file order: day by
/// day, dose times 1 to 4 inside the line's period, then 5 to 8, then for an
/// outside-organizer or as-needed line without any quantity one take "0000"
/// of 1. A day is taken only when the line is due on it (its dates, the day
/// an archived line ends, its rhythm, the patient's presence).
std::vector<Prise> PrisesDeLaLigne(const LigneSemainier &l, PresenceSemaine presence, rtl::TDateTime premier,
                                   rtl::TDateTime dernier);

/// The dose as the robot takes it: whole pieces, then a fraction code.
struct DoseRobot {
    QString entier;          // "" when no whole piece
    QString fraction;        // "-41" 1/4, "-31" 1/3, "-21" 1/2, "-32" 2/3, "-43" 3/4, or ""
    QString refus;           // why the robot cannot serve it; "" when it can
};
/// The fraction is read to the nearest hundredth, so that 1.66 stored as
/// 1.6599... is 1 and 2/3.
DoseRobot DoseDuRobot(double quantite);

/// The 13-character codes of the file, each asked of the drug base once per
/// run: a 13-character code as it is, a 7-character one by the reference
/// table's CODECIP, an 8-character one by its CODECIS (of several rows, the
/// first by label); anything else, no row or a row without CODECIP13: none ("").
class CodesExport {
public:
    explicit CodesExport(db::Connection *base) : m_base(base) {}
    QString code13(const QString &codeCip);
    /// Drug-base queries made (for the cache's tests).
    int requetes = 0;

private:
    db::Connection *m_base;
    QHash<QString, QString> m_cache;
};

/// A take being written: the line, the patient, the dossier, the take.
struct ContextePrise {
    const LigneExport &ligne;
    const PatientExport &patient;
    const ParametresExport &parametres;
    const Prise &prise;
    QString code;            // resolved 13-character code ("" none)
};

/// What the writers leave besides their lines.
struct Ecartees {
    QStringList memo;        // one line a take left out
    bool codeManquant = false;
    bool doseRefusee = false;
};

/// The robot's lines of a take (one or two), or none with a line in the memo.
QStringList LignesSynMED(const ContextePrise &c, Ecartees &ecartees);
/// The own file's line of a take, or none with a line in the memo.
QStringList LignesExportVelmaquorin(const ContextePrise &c, Ecartees &ecartees);

/// What an export did.
struct ResultatExport {
    QString chemin;          // the file written
    bool vide = true;        // no take was handed to the writer
    Ecartees ecartees;
    int lignes = 0;          // lines written
    int prises = 0;          // takes handed to the writer
    int patients = 0;        // history rows written
};

/// The file could not be written: nothing of the export stays.
class ErreurExport : public std::runtime_error {
public:
    explicit ErreurExport(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

class ExportPresc {
public:
    /// dib may be null or closed: codes of 7 and 8 characters are then not found.
    ExportPresc(TDatamodule1 &dm, TDataModuleDib *dib);

    /// The dossier's settings with the period.
    ParametresExport Parametres(rtl::TDateTime premier, rtl::TDateTime dernier);

    /// Called after each patient with the number done.
    std::function<void(int)> Progression;

    /// Writes the file of the ticked patients, then their GUIDs and history
    /// rows in one transaction; nothing at all for a format it does not know. Throws ErreurExport ("Impossible de créer le
    /// fichier.") when the file cannot be written (no row then), db::DbError
    /// when the rows cannot.
    ResultatExport Ecrit(const ParametresExport &p, const std::vector<PatientCoche> &patients);

    /// The lines of one patient, current and archived, in the export's order
    /// "Aubesoin Desc, HorsPilulier desc, Nommed": yes being stored -1, the
    /// organizer's lines come first by drug label, then those outside it,
    /// then the as-needed ones.
    std::vector<LigneExport> LignesDuPatient(int noPatient);
    /// The patient; false when he is no longer in the dossier.
    bool LitPatient(int noPatient, PatientExport &patient);

    /// Sends the file to the robot's FTP server over a file of that name
    /// (replaced as a whole). Throws net::Erreur.
    static void Envoie(const ParametresExport &p, const QString &chemin);

    /// "&Exporter" after its checks: the file, the upload when the dossier
    /// names a robot server (a failure told with the host), then always the
    /// end message and the list of takes left out ("Informations").
    /// Throws as Ecrit; false when nothing was exported (a format it does not
    /// know: no file, no row, no message).
    bool Exporte(const ParametresExport &p, const std::vector<PatientCoche> &patients);

private:
    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// The end messages of an export.
inline const QString kExportVide = QStringLiteral("L'export est vide");
inline const QString kExportComplet = QStringLiteral("Export complet terminé.");
inline const QString kExportCodesIncorrects =
    QStringLiteral("Export terminé. Certains médicaments n'ont pas été transmis pour code incorrect. Cliquez Ok "
                   "pour connaitre la liste");
inline const QString kExportEcartees =
    QStringLiteral("Export terminé. Certaines prises n'ont pas été transmises (code incorrect ou dose que le robot "
                   "ne peut pas servir). Cliquez Ok pour connaitre la liste");
inline const QString kImpossibleCreerFichier = QStringLiteral("Impossible de créer le fichier.");
inline const QString kErreurParametrage =
    QStringLiteral("Erreur de paramétrage, vous n'avez pas renseigné les éléments d'exportation : fichier, modèle...");
