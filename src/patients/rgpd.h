#pragma once
// The two rights of the General Data Protection Regulation applied to one
// patient: the right to be forgotten (every row of the patient erased from
// the dossier, with the PDF copies of his plans, then an attestation that can
// be printed once), and the right to portability (the patient's identity
// written to an XML file he takes away).
//
//   DroitOubli oubli(*Datamodule1);
//   if (const auto nom = oubli.Efface(noPatient)) ... the attestation of *nom
//
//   const QByteArray xml = FichierPortabilite(LitFichePortabilite(c, noPatient));

#include "platform/report/report.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>

#include <optional>

class TDatamodule1;
namespace db { class Connection; }

/// The tables that hold a patient's rows, by his NOPATIENT; the patient's own
/// row last.
const QStringList &TablesDuPatient();
/// The work tables a print or a list refills, which may hold patients' names.
const QStringList &TablesDeTravail();

/// Whether a file name is one of the patient's plan copies: "S", "M" or "C",
/// fourteen digits, "-", his number (compared as a number: 42 is "00042",
/// never "00420"), an optional "-n" of a second copy, ".pdf".
bool EstCopiePdfDuPatient(const QString &nomFichier, qint64 noPatient);
/// The folder of the open dossier's plan copies.
QDir DossierCopiesPdf();
/// The patient's plan copies in that folder (full paths).
QStringList CopiesPdfDuPatient(qint64 noPatient);

/// The line of the audit trail: no full name is kept, only the name's first
/// letter.
QString TraceOubli(const QString &nom);

class DroitOubli {
public:
    explicit DroitOubli(TDatamodule1 &dm) : m_dm(dm) {}

    /// "Droit à l'oubli": the two questions, then the patient's rows in the
    /// seven tables, the work tables and his PDF copies erased in one go, with
    /// the audit line. Returns "PRENOM NOM" for the attestation; nothing when
    /// a question is answered No or the patient does not exist. A failure
    /// throws with nothing erased (rows and files as they were).
    std::optional<QString> Efface(qint64 noPatient);

    /// The erasure itself, without questions (throws; nothing erased then).
    void EffaceSansQuestion(qint64 noPatient, const QString &nom);

private:
    TDatamodule1 &m_dm;
};

/// The erasure certificate.
class TQRdroitaloubli : public report::Report {
public:
    explicit TQRdroitaloubli(db::Connection &dossier);

    /// First name, a blank and name of the erased patient.
    QString NomResident;

    /// What the header shows, read as the form starts.
    struct Etablissement {
        QString nom, adresse, finess;
    };

private:
    db::Connection &m_dossier;
    Etablissement m_etab;
};

/// "Voulez vous imprimer une attestation ?" after the erasure: on Yes, the
/// print dialog, then the certificate printed or previewed.
void ProposeAttestation(db::Connection &dossier, const QString &nomResident, QWidget *parent = nullptr);

/// What the portability file holds of a patient, as texts.
struct FichePortabilite {
    QString nom, prenom, jeuneFille, sexe, dateNaissance, noSecu, chambre, service, dateEntree, dateSortie, medecin,
        allergies, commentaires, commentaireCourt;
};

/// Reads the patient's row; nothing when he does not exist. Dates are
/// "dd/MM/yyyy", empty when not set.
std::optional<FichePortabilite> LitFichePortabilite(db::Connection &dossier, qint64 noPatient);

/// The file: an XML declaration of ISO-8859-1, then the software and the
/// patient, one element a line, lines ended by CR LF. "&", "<" and ">" are
/// written as entities, characters outside ISO-8859-1 as "&#NNN;".
QByteArray FichierPortabilite(const FichePortabilite &f);

/// The file name proposed: the name without "/", "\" or ":".
QString NomFichierPortabilite(const QString &nom);

/// Writes the file whole or not at all; throws with a French message.
void EcritFichierPortabilite(const QString &chemin, const QByteArray &octets);
