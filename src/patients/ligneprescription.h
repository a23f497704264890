#pragma once
// One prescribed line of a patient's treatment (a T_PRESCRIPTION row) as the
// treatment windows edit it, the patient those windows work on, and the rules
// they share: the batch rows filled by a DataMatrix scan, the expiry of a
// scanned box, the renewal dates.
//
//   LignePrescription l = LignePrescription::Lit(dm.ADOprescription);
//   AppliqueLot(l, lot, QStringLiteral("260930"));
//   dm.ADOprescription.Edit();  l.Ecrit(dm.ADOprescription);  dm.ADOprescription.Post();

#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <optional>

namespace db { class Connection; class Dataset; }

/// The columns of T_PRESCRIPTION the treatment windows show or write.
/// Dates and hours are day counts, 0 = not set.
struct LignePrescription {
    qint64 NoPrescrip = 0;
    qint64 NoPatient = 0;
    QString NumeroOrdo;                 // "" for a current line, a short date text once archived
    QString NomMed;
    QString CodeCIP;
    QString Medecin;
    QString Remarque;
    QString CommentaireAuBesoin;
    rtl::TDateTime DateDebut = 0;
    rtl::TDateTime DateFin = 0;
    rtl::TDateTime DateVerification = 0;
    rtl::TDateTime DateRenouvelle = 0;
    std::array<double, 8> Qte{};        // QTE1..QTE8
    std::array<rtl::TDateTime, 4> HeureDiv{};   // HEUREDIV1..4: the extra times, 0 (00:00) = no time
    bool AuBesoin = false;
    bool NonRenouvelable = false;
    bool APiler = false;
    bool HorsPilulier = false;
    bool Manuel = false;
    int IndexDebut = 0;
    int Ordre = 0;
    int Codage = 1;                     // CODAGEPRESCRIPTION
    int FrequenceJour = 0;              // N of the rhythm panels
    double QteDiv1 = 0;                 // E of the rhythm panels
    std::array<bool, 31> D{};           // D01..D31
    int NbBoite = 0;
    std::array<QString, 4> NoLot;       // NOLOT1..4, newest first
    std::array<rtl::TDateTime, 4> Dlu{};        // DLU1..4

    bool archivee() const { return !NumeroOrdo.trimmed().isEmpty(); }

    /// The current row of the cursor (or the row being edited).
    static LignePrescription Lit(db::Dataset &ds);
    /// Writes every column above but the key into the row, which must be in
    /// Edit or Append. A DLU of 0 is written as no date (NULL).
    void Ecrit(db::Dataset &ds) const;
};

/// The patient whose treatment is edited: what the treatment windows read of
/// the main window's current patient, and of its list.
struct PatientTraitement {
    qint64 NoPatient = 0;
    QString Nom;
    QString Prenom;
    QString Medecin;
    QString MessageAlerte;
    std::array<rtl::TDateTime, 4> HDiv{};   // HDIV5..HDIV8: the patient's extra times
    QByteArray Photo;                       // PHOTOPATIENT (JPEG), empty: none
    /// The items of the main window's doctor filter list: "<Tous les médecins>"
    /// first, then the doctors.
    QStringList Medecins;
    /// The main list's query without its ORDER BY line, and its bound values:
    /// the weekly print window starts from them.
    QStringList RequeteDeBase;
    QVariantMap ParametresRequete;

    /// Reads the patient's row (identity, doctor, alert, extra times, photo);
    /// false when there is none. The lists stay as they are.
    bool Lit(db::Connection &c, qint64 noPatient);
};

/// A 13-digit drug code read from a box: exactly 13 digits.
bool CodeScanValide(const QString &code13);

/// The expiry of a scanned box "yymmdd" as the line stores it: the text
/// "dd/mm/20yy" read as a date; 0 when it is not a date (wrong length, no
/// such day).
rtl::TDateTime DateExpirationScan(const QString &yymmdd);

/// Whether the box needs the warning "Attention, date de péremption proche ou
/// dépassée": today + 30 is later than the expiry, or the expiry is not set.
bool PeremptionProche(rtl::TDateTime expiration, rtl::TDateTime aujourdhui);

/// "Descendre le lot et la date": rows 1-3 move down one place, row 1 is
/// emptied, the former fourth row is lost.
void DescendLot(LignePrescription &l);

/// The batch rows after a scanned box: the batch takes row 1 when row 1 holds
/// it or is empty; else, unless rows 2 or 3 hold it, the rows move down and
/// it takes row 1. Returns true when a row changed.
bool AppliqueLot(LignePrescription &l, const QString &lot, rtl::TDateTime expiration);

/// A drug box read from its DataMatrix.
struct BoiteScannee {
    QString code;                    // the 13-digit drug code
    QString lot;                     // the batch ("" when the box does not carry it)
    rtl::TDateTime peremption = 0;   // the expiry; 0 when missing or not a date
};

/// Asks for a drug box's DataMatrix in the scan box "Scan d'un code datamatrix"
/// under the given prompt. The text keeps the group separators the scanner
/// types; nothing when cancelled.
std::optional<QString> DemandeScan(const QString &invite);

/// Reads a scanned DataMatrix text. A text without a whole 13-digit drug code
/// is refused with a beep and the error "Ce produit n'est pas reconnu", and
/// gives nothing.
std::optional<BoiteScannee> LitScan(const QString &texte);

/// The box's batch and expiry into the line's batch rows (AppliqueLot), then
/// the warning "Attention, date de péremption proche ou dépassée" when the
/// expiry is near, past or unreadable.
void AppliqueBoite(LignePrescription &l, const BoiteScannee &boite);

/// Renewal date of the menus "28 jours, N renouvellement(s)": start + 28 × (N + 1) − 1.
rtl::TDateTime DateRenouvellement(rtl::TDateTime debut, int renouvellements);
/// Captions of the renewal menu entries 0 to n − 1.
QStringList EntreesRenouvellement(int n);
