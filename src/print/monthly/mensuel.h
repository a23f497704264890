#pragma once
// The 28-day monthly card of one patient: the lines given on each of the 28
// days and in which quantities, numbered in the order of the line query (the
// organizer lines first); which dose-time sheets print; and the staging rows
// of one sheet, 7 rows of 4 day cells in the chosen label order.
//
//   MoteurMensuel moteur(*Datamodule1, DataModuleDib);
//   CarteMensuelle carte = moteur.charge(noPatient, PresencePatient(patient), debut, hdiv);
//   for (int t = 1; t <= 8; ++t)
//       for (const std::optional<QString> &heure : carte.feuillesHoraire(t))   // one per hour
//           if (carte.feuilleImprimee(t, ..., heure)) {
//               EcritTPrint(dm, LignesMensuelles(carte, t, ordre, contexte, heure));
//               ... the sheet, then carte.supplements() supplement sheets
//           }

#include "print/organizer/semainier.h"
#include "print/organizer/lignesprint.h"

#include "platform/rtl/datetime.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// Days one monthly card covers.
inline constexpr int JoursMensuels = 28;
/// Prefix of the monthly sheets' PDF copies.
inline const QString PrefixePdfMensuel = QStringLiteral("M");
/// Lines listed on the sheet and on each supplement sheet.
inline constexpr int LignesParListe = 10;

/// One line of the card: its number is its position in the table, from 1.
struct LigneMensuelle {
    int NoPresc = 0;
    QString CodeCIP;
    QString NomMedicament;
    int Ordre = 0;
    /// Jour[d - 1][t - 1]: quantity given on day d (1..28) at dose time t (1..8); 0 nothing.
    std::array<std::array<double, 8>, JoursMensuels> Jour{};
    /// "hh:nn" of dose times 5 to 8: the line's own hour, else the patient's
    /// hour of that extra time; "" when neither is set.
    std::array<QString, 4> LibelleHoraire;
    bool Discontinu = false;   // the rhythm is not every day
    bool StopEnCours = false;
    bool Apiler = false;
    bool Hp = false;
    bool AuBesoin = false;
    bool Manuel = false;
    QString Commentaire;
    QString LotPeremption;
    QString DCI;
    QString ObsMedoc;
    QString Aspect;
    QImage Photo;              // the drug's picture (T_BCB.SURPRISE180), when the base has one row for it

    /// Put into the organizer (neither outside it nor as needed).
    bool pilulier() const { return !Hp && !AuBesoin; }
    /// The quantity of the first day at dose time t that has one; 0 when none.
    double premiereQuantite(int t) const;
    /// Some day has a quantity at dose time t.
    bool aQuantite(int t) const { return premiereQuantite(t) != 0; }
    /// The hour of the line's doses at dose time t: LibelleHoraire for an
    /// extra time, "" for dose times 1 to 4.
    QString heure(int t) const { return t >= 5 && t <= 8 ? LibelleHoraire[size_t(t - 5)] : QString(); }
};

/// The card of one patient for 28 days.
struct CarteMensuelle {
    rtl::TDateTime Debut = 0;
    std::vector<LigneMensuelle> tabdis;   // line n is tabdis[n - 1]
    int NbLignesPilulier = 0;             // lines in the organizer

    /// Date of day d (1..28).
    rtl::TDateTime date(int d) const { return Debut + (d - 1); }
    /// Over every line and day at dose time t: a = the quantities of the
    /// lines not outside the organizer (as-needed included), b = those outside
    /// it; with an hour, only the lines given at that hour.
    void sommeQuantitesHoraire(int t, double &a, double &b, const std::optional<QString> &heure = std::nullopt) const;
    /// Whether the sheet of dose time t (of that hour) prints: its box ticked;
    /// a quantity in the organizer, or any quantity when the dossier prints
    /// empty organizers; the patient's HORt 0 (weekly and monthly) or 2
    /// (monthly only).
    bool feuilleImprimee(int t, bool coche, int hor, bool imprimerVide,
                         const std::optional<QString> &heure = std::nullopt) const;
    /// The sheets of dose time t, each by the hour of the lines it holds: one
    /// sheet of every line (no hour given), unless the lines with a quantity
    /// at that extra time are given at different hours; then one sheet per
    /// hour, in clock order, the lines without an hour ("") last. A
    /// compartment thus never holds doses of two hours.
    std::vector<std::optional<QString>> feuillesHoraire(int t) const;
    /// Every organizer line with a quantity at dose time t is given at that
    /// hour (true when none is).
    bool toutesAHeure(int t, const QString &heure) const;
    /// Pages of the drug list: the sheet lists lines 1 to 10, each supplement
    /// ten more, up to the last organizer line.
    int pages() const;
    /// Supplement sheets after each sheet.
    int supplements() const { return pages() - 1; }
    /// The line at number n (1-based), or nullptr.
    const LigneMensuelle *ligne(int n) const;
    /// Some line of the card is to crush: the sheet shows the crush
    /// pictogram in every cell.
    bool aPiler() const;
};

/// Aspect text of a drug on the monthly card: the reference table's pill
/// description, unless it is empty or says "ABSENCE", in which case the
/// pharmacy's complement (when it gave one); " " for a drug in neither.
QString DonneAspectAbsence(TDataModuleDib &dib, const QString &code);

/// Reads a patient's lines and computes the 28 days.
class MoteurMensuel {
public:
    /// dib may be null (no drug base open): the drug texts stay empty.
    MoteurMensuel(TDatamodule1 &dm, TDataModuleDib *dib);

    /// hdiv: the patient's own extra times HDIV5 .. HDIV8 (0: not set), the
    /// hours of the lines that have none of their own.
    CarteMensuelle charge(int noPatient, PresenceSemaine presence, rtl::TDateTime debut,
                          const std::array<rtl::TDateTime, 4> &hdiv = {});
    /// The same from lines already read (in the line query's order).
    CarteMensuelle charge(const std::vector<LigneSemainier> &lignes, PresenceSemaine presence,
                          rtl::TDateTime debut, const std::array<rtl::TDateTime, 4> &hdiv = {});

    /// Lines left out of the last read because their archive date could not be read.
    int ArchivesIllisibles = 0;

private:
    void remplit(LigneMensuelle &e, const LigneSemainier &l);

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
};

/// What the staging of a sheet needs of the dossier and the workstation.
struct ContexteMensuel {
    bool comptageLitteral = false;       // T_MISC.COMPTAGELITERAL
    bool comptage3Quarts = false;        // T_MISC.COMPTAGE3QUARTS
    bool auBesoinSurAlveole = false;     // ImpressionAuBesoinSurAlveole
};

/// Label orders of the card ("Ordre des étiquettes").
extern const std::array<QString, 2> CaptionsOrdreMensuel;

/// The day (1..28) of cell s (1..4) of row q (1..7) in the label order
/// (0 upwards then right, 1 right then upwards); 0 for another order.
int JourDeCellule(int ordre, int q, int s);

/// The staging rows of the sheet of dose time t: 7 rows of 4 cells, the
/// first row added holding the last days. A cell holds the date
/// ("ddd dd/MM/yy"), the numbers of its organizer lines (" 1-3-4", a number
/// whose quantity is unknown marked "(??)" and counted no piece), their piece
/// count, and one compartment line (NODISTRI = the cell) per outside-organizer
/// line, and per as-needed line when asked. TITRE: for an extra dose time, the
/// hour of the row's last organizer line at it. With an hour, only the lines
/// given at that hour. Another order writes no row.
std::vector<LignePrint> LignesMensuelles(const CarteMensuelle &carte, int t, int ordre, const ContexteMensuel &c,
                                         const std::optional<QString> &heure = std::nullopt);

/// The sheet's title for dose time t: "MATIN", "MIDI", "SOIR", "NUIT"; for
/// an extra dose time the sheet's hour when it has one of several, else the
/// first TITRE of the staged rows that has one, else "AUTRE 1" to "AUTRE 4".
QString TitreHoraire(int t, const std::vector<LignePrint> &lignes, const std::optional<QString> &heure = std::nullopt);
