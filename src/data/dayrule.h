#pragma once
// Whether a prescribed line is given on a day: the one rule behind every plan
// the pharmacy prints or exports (weekly, monthly and sequential organizers,
// labels, exports, statistics).
//
// The line's rhythm is prepared once into a RegleJour; deciding a day is then
// a few integer operations, with no allocation. PriseDuJour with fifteen
// arguments is the same rule for callers that hold the row's raw values.

#include "platform/rtl/datetime.h"

#include <QString>

#include <cstdint>

/// Rhythm codes of T_PRESCRIPTION.CODAGEPRESCRIPTION.
enum CodageRythme : std::uint16_t {
    RythmeSequenceManuelle = 0,
    RythmeTousLesJours = 1,
    RythmeJoursPairs = 2,
    RythmeJoursImpairs = 3,
    RythmeSaufWeekEnd = 4,
    RythmeUnJourSurDeux = 5,
    RythmeUnJourSurTrois = 6,
    RythmeLundi = 7,          // 7 .. 13: every Monday .. every Sunday
    RythmeDimanche = 13,
    RythmeDeuxJoursSurTrois = 14,
    RythmeJoursDeLaSemaine = 15,
    RythmeJoursDuMois = 16,
    RythmeTousLesXJours = 17,
    RythmeXJoursSurY = 18,
    RythmeUnJourTousLesXMois = 19,
    RythmeXiemeJourDuMois = 20,
};

/// Weekday presence of the patient (T_PATIENT.RES11 .. RES71): on a weekday
/// whose flag is off nothing is given. Bit 0 is Monday .. bit 6 Sunday.
struct PresenceSemaine {
    std::uint8_t masque = 0;

    constexpr PresenceSemaine() = default;
    constexpr PresenceSemaine(bool lundi, bool mardi, bool mercredi, bool jeudi, bool vendredi,
                              bool samedi, bool dimanche)
        : masque(static_cast<std::uint8_t>(
              (lundi ? 1 : 0) | (mardi ? 2 : 0) | (mercredi ? 4 : 0) | (jeudi ? 8 : 0)
              | (vendredi ? 16 : 0) | (samedi ? 32 : 0) | (dimanche ? 64 : 0)))
    {
    }
    static constexpr PresenceSemaine tousLesJours()
    {
        PresenceSemaine p;
        p.masque = 0x7F;
        return p;
    }
    /// jourIso: Monday = 1 .. Sunday = 7.
    constexpr bool present(int jourIso) const
    {
        return jourIso >= 1 && jourIso <= 7 && (masque >> (jourIso - 1)) & 1;
    }
};

/// Day pattern D01 .. D31 of a line: bit k-1 set when Dk is ticked.
using MotifJours = std::uint32_t;

constexpr MotifJours MotifJour(int k) { return k >= 1 && k <= 31 ? MotifJours(1) << (k - 1) : 0; }
constexpr MotifJours MotifTousJours = 0x7FFFFFFFu;

/// The pattern from its text form: 31 words "OUI"/"NON" one after the other;
/// only the first letter of each word counts ("O" ticks the day). Missing
/// words count as "NON".
MotifJours MotifDepuisTexte(const QString &ouiNon);
/// The 93-character text form of a pattern.
QString TexteMotifJours(MotifJours motif);

/// E of a line: the whole part of QTEDIV1, as a 16-bit count.
std::uint16_t ParametreE(double qteDiv1);

/// The rhythm of one prescribed line, prepared to decide many days.
class RegleJour {
public:
    /// A rule that never gives (an unknown code).
    RegleJour() = default;
    /// code: CODAGEPRESCRIPTION; motif: D01..D31; n: FREQUENCEJOUR;
    /// debut / fin: DATEDEBUT / DATEFIN (0 = none); e: ParametreE(QTEDIV1).
    RegleJour(std::uint16_t code, MotifJours motif, int n, rtl::TDateTime debut,
              rtl::TDateTime fin, std::uint16_t e);

    /// Whether the rhythm alone gives the day (presence not consulted).
    bool rythme(rtl::TDateTime jour) const;
    /// Whether the line is given on the day for a patient with this presence.
    bool donne(rtl::TDateTime jour, PresenceSemaine presence) const;

    std::uint16_t code() const { return m_code; }

private:
    bool rythmeJour(std::int64_t numero, rtl::TDateTime jour) const;

    std::uint16_t m_code = 0xFFFF;
    MotifJours m_motif = 0;
    std::int64_t m_n = 0;
    std::int64_t m_e = 0;
    rtl::TDateTime m_debut = 0;
    bool m_debutValide = false;
    int m_longueur = 31;            // manual sequence: length of the repeated pattern
    std::int64_t m_periode = 0;     // N + E of "give N days, skip E days"
    std::int64_t m_moisReference = 0;  // one day every E months: year * 12 + month of the reference
};

/// The rule with the row's raw values, in the order the engines hold them.
/// indexDebut (INDEXDEBUT) does not change the answer.
bool PriseDuJour(std::uint16_t codage, const QString &jours, int frequence,
                 rtl::TDateTime dateDebut, rtl::TDateTime jour, rtl::TDateTime dateFin,
                 std::uint16_t indexDebut, std::uint16_t e,
                 bool lundi, bool mardi, bool mercredi, bool jeudi, bool vendredi,
                 bool samedi, bool dimanche);
