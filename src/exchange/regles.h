#pragma once
// Rules every prescription reader shares, on the text of an outside file
// before anything touches a database: cutting a line into fields, reading the
// "YYYYMMDD" dates, the doses and fraction codes, and placing a take time in
// the morning, noon, evening or night window.

#include "platform/rtl/datetime.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <QByteArray>

#include <array>
#include <functional>
#include <optional>

/// The fields of one line cut at a separator, as the outside systems write
/// them: no quoting, no escaping, nothing trimmed. A field asked beyond the
/// last one gives the last one again, so a short line repeats its last column
/// (and a line ending with a separator repeats an empty field).
class ChampsLigne {
public:
    ChampsLigne(const QString &ligne, QChar separateur);
    /// Number of fields actually on the line (1 for a line without separator).
    int nombre() const { return int(m_champs.size()); }
    /// Field n, counted from 1.
    QStringView vue(int n) const;
    QString operator[](int n) const { return vue(n).toString(); }
    /// True when field n is exactly `texte`.
    bool vaut(int n, QStringView texte) const { return vue(n) == texte; }
    /// The next field in order, from the first (as a reader takes them one by one).
    QString suivant() { return (*this)[++m_suivant]; }

private:
    QString m_ligne;
    QList<QStringView> m_champs;
    int m_suivant = 0;
};

/// The lines of a Windows-1252 text file, one at a time with its number from 1:
/// a line ends at CR LF or LF; a CR alone stays in the line's text (inside a
/// field). A large file is decoded a slice at a time, never whole.
void PourChaqueLigne(const QByteArray &octets, const std::function<void(int numero, const QString &ligne)> &f);
/// The number of lines PourChaqueLigne gives, at most (to reserve room for their records).
int NombreDeLignes(const QByteArray &octets);

/// What a date field held.
enum class EtatDate {
    Vide,       // an empty field: the column stays unset, nothing is said
    Lue,        // a date
    Illisible,  // text that is not a date: the reader warns
};

/// A date written "YYYYMMDD" (characters after the eighth are not read), read
/// as the day, month and year it names; a field of blanks counts as empty.
EtatDate LitDateAAAAMMJJ(const QString &texte, rtl::TDateTime &date);

/// A dose of a reader that checks its doses: an empty field is 0; a number
/// ("1,5" or "1.5") is itself; any other text is 999, the mark of a dose that
/// could not be read (printed "??"). `douteuse` is set when the dose is 999,
/// written so or put there; a written zero does not set it.
double QuantiteControlee(const QString &texte, bool &douteuse);

/// A quantity that may be a fraction code: a number of 0 or more is itself;
/// "-41" is 1/4, "-21" 1/2, "-43" 3/4, "-31" 0.33, "-32" 0.66; any other
/// negative number, and a text that is not a number, gives 0.
double CodeFraction(const QString &texte);

/// The morning, noon, evening and night windows of the workstation, to which
/// the readers give the takes of a day (both bounds belong to the window).
struct FenetresPrise {
    std::array<rtl::TDateTime, 4> debut{};
    std::array<rtl::TDateTime, 4> fin{};
    /// The windows of the settings (DebutMatin .. FinNuit).
    static FenetresPrise DesPreferences();
};

/// The dose slot of a take time written as `masque` writes times ("hhnn",
/// "hh:nn" or "hh:nn:ss"): compared as text with each window's bounds in that
/// form, the last window that holds it wins: 1 morning, 2 noon, 3 evening,
/// 4 night; 0 for a time in no window (an extra time); -1 for an empty time.
int CreneauPrise(const QString &heure, const QString &masque, const FenetresPrise &fenetres);

/// A time of day as the outside systems write it: "hh:nn" or "hh:nn:ss" (an
/// hour of one figure too), "hhnn" or "hh'h'nn", so that "10:00", "10:00:00",
/// "1000" and "10h00" are one time; unset for any other text.
std::optional<rtl::TDateTime> LitHeure(const QString &texte);

/// The four extra dose slots of a line (QTE5..QTE8, their hours HEUREDIV1..
/// HEUREDIV4), given to the takes at other times one by one: a take goes to
/// the slot that already holds its time, the times compared by their value
/// whatever their spelling, else to the first free slot.
class CreneauxDivers {
public:
    /// The slot (0 to 3) of a take at `heure`, its time as read, unset when
    /// its text `texte` is not a time (the text itself then marks the slot);
    /// a free slot is kept for that time. -1 when the four hold other times.
    int Place(const std::optional<rtl::TDateTime> &heure, const QString &texte);

private:
    struct Creneau {
        bool pris = false;
        std::optional<qint64> secondes;   // the time to the second, when it is one
        QString texte;                    // else the text that stands for it
    };
    std::array<Creneau, 4> m_creneaux;
};
