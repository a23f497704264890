#include "data/dayrule.h"

#include "data/calendrier.h"
#include "data/routines.h"
#include "platform/rtl/math.h"

// Remainders below use C++'s %, which keeps the sign of the dividend: a day
// before the start gives a negative day number and a negative remainder. The
// engines never ask for days before the start; the answers for them are kept
// as the pharmacy's plans have always computed them.

MotifJours MotifDepuisTexte(const QString &ouiNon)
{
    MotifJours motif = 0;
    for (int k = 1; k <= 31; ++k) {
        const qsizetype pos = qsizetype(k - 1) * 3;
        if (pos < ouiNon.size() && ouiNon.at(pos) == QLatin1Char('O'))
            motif |= MotifJour(k);
    }
    return motif;
}

QString TexteMotifJours(MotifJours motif)
{
    QString texte;
    texte.reserve(93);
    for (int k = 1; k <= 31; ++k)
        texte += OuiNon((motif & MotifJour(k)) != 0);
    return texte;
}

std::uint16_t ParametreE(double qteDiv1)
{
    // Stored as a 16-bit count: the whole part, wrapped like the column always was.
    return static_cast<std::uint16_t>(rtl::Trunc(qteDiv1));
}

RegleJour::RegleJour(std::uint16_t code, MotifJours motif, int n, rtl::TDateTime debut,
                     rtl::TDateTime fin, std::uint16_t e)
    : m_code(code), m_motif(motif & MotifTousJours), m_n(n), m_e(e), m_debut(debut),
      m_debutValide(calendrier::estDate(debut))
{
    switch (code) {
    case RythmeSequenceManuelle:
        // The pattern is cut to the prescription's length when it is shorter
        // than 31 days; an end before the start leaves nothing to give.
        if (fin != 0) {
            const double jours = fin - debut + 1;
            if (!(jours < 32))
                m_longueur = std::isnan(jours) ? 0 : 31;
            else if (jours < 1)
                m_longueur = 0;
            else
                m_longueur = static_cast<int>(rtl::Trunc(jours));
        }
        break;
    case RythmeXJoursSurY:
        m_periode = m_n + m_e;
        break;
    case RythmeUnJourTousLesXMois:
        if (m_debutValide) {
            // When the start's day of the month is past N, the first
            // occurrence falls in a later month: count from 30 days on.
            const std::int64_t jourDebut = calendrier::numeroJour(debut);
            calendrier::DateCivile ref = calendrier::dateCivile(jourDebut);
            if (ref.jour > m_n)
                ref = calendrier::dateCivile(calendrier::numeroJour(debut + 30));
            m_moisReference = std::int64_t(ref.annee) * 12 + ref.mois;
        }
        break;
    default:
        break;
    }
}

bool RegleJour::rythmeJour(std::int64_t numero, rtl::TDateTime jour) const
{
    switch (m_code) {
    case RythmeSequenceManuelle: {
        if (!m_debutValide || m_longueur <= 0)
            return false;
        std::int64_t i = rtl::Trunc(jour - m_debut + 1);   // 1-based day of the prescription
        if (i > m_longueur)
            i = (i - 1) % m_longueur + 1;
        return i >= 1 && (m_motif >> (i - 1)) & 1;
    }
    case RythmeTousLesJours:
        return true;
    case RythmeJoursPairs:
        return calendrier::dateCivile(numero).jour % 2 == 0;
    case RythmeJoursImpairs:
        return calendrier::dateCivile(numero).jour % 2 == 1;
    case RythmeSaufWeekEnd:
        return calendrier::jourIso(numero) <= 5;
    case RythmeUnJourSurDeux:
        return m_debutValide && rtl::Round(jour - m_debut) % 2 == 0;
    case RythmeUnJourSurTrois:
        return m_debutValide && rtl::Round(jour - m_debut) % 3 == 0;
    case 7: case 8: case 9: case 10: case 11: case 12: case 13:
        return calendrier::jourIso(numero) == m_code - 6;
    case RythmeDeuxJoursSurTrois: {
        if (!m_debutValide)
            return false;
        const std::int64_t r = rtl::Round(jour - m_debut) % 3;
        return r == 1 || r == 2;
    }
    case RythmeJoursDeLaSemaine:
        return (m_motif >> (calendrier::jourIso(numero) - 1)) & 1;
    case RythmeJoursDuMois:
        return (m_motif >> (calendrier::dateCivile(numero).jour - 1)) & 1;
    case RythmeTousLesXJours:
        return m_debutValide && m_n >= 1 && rtl::Round(jour - m_debut) % m_n == 0;
    case RythmeXJoursSurY:
        return m_debutValide && m_periode >= 1 && rtl::Round(jour - m_debut) % m_periode < m_n;
    case RythmeUnJourTousLesXMois: {
        if (!m_debutValide || m_e == 0)
            return false;
        const calendrier::DateCivile d = calendrier::dateCivile(numero);
        if (d.jour != m_n)
            return false;
        const std::int64_t ecart = std::int64_t(d.annee) * 12 + d.mois - m_moisReference;
        return ecart % m_e == 0;
    }
    case RythmeXiemeJourDuMois: {
        // The N-th weekday E of the month is the day of that weekday among
        // the month's days N*7-6 .. N*7; a month without it gives nothing.
        if (m_n < 1 || calendrier::jourIso(numero) != m_e)
            return false;
        const int jourDuMois = calendrier::dateCivile(numero).jour;
        return (jourDuMois - 1) / 7 + 1 == m_n;
    }
    default:
        return false;
    }
}

bool RegleJour::rythme(rtl::TDateTime jour) const
{
    if (!calendrier::estDate(jour))
        return false;
    return rythmeJour(calendrier::numeroJour(jour), jour);
}

bool RegleJour::donne(rtl::TDateTime jour, PresenceSemaine presence) const
{
    if (!calendrier::estDate(jour))
        return false;
    const std::int64_t numero = calendrier::numeroJour(jour);
    return rythmeJour(numero, jour) && presence.present(calendrier::jourIso(numero));
}

bool PriseDuJour(std::uint16_t codage, const QString &jours, int frequence,
                 rtl::TDateTime dateDebut, rtl::TDateTime jour, rtl::TDateTime dateFin,
                 std::uint16_t /*indexDebut*/, std::uint16_t e,
                 bool lundi, bool mardi, bool mercredi, bool jeudi, bool vendredi,
                 bool samedi, bool dimanche)
{
    const RegleJour regle(codage, MotifDepuisTexte(jours), frequence, dateDebut, dateFin, e);
    return regle.donne(jour, PresenceSemaine(lundi, mardi, mercredi, jeudi, vendredi, samedi,
                                             dimanche));
}
