// The Solware CSV file: a header line, then one prescribed line per line in
// ';'-separated columns, Windows-1252.
//
//   column  use
//   2       service (50): refreshed from every line
//   4       patient key
//   6       the patient's doctor (50)
//   8, 9    last name, maiden name
//   11, 12  social security number in two parts; its first figure gives the sex
//   13, 14  start and end dates DD/MM/YYYY; an end of "31/12/2999" is no end
//   15      7-character drug code
//   17, 18  label, galenic form (for a drug added to the drug base)
//   19      remark; "BESOIN" in it: as needed
//   20-43   doses at 0 h .. 23 h; "x": a dose that varies, not imported
//   44      frequency: 1 daily or on weekdays, more: every N days
//   45-51   Monday .. Sunday: 1 = not given that day
//   52      day of the month
//   54      "1": not to be substituted
//   55-57   order date (order key, overlap date), change date (a new order's only), doctor
//   63      13-character drug code, when it has 13 characters
//   100, 101  birth date, room (10)

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"
#include "platform/rtl/format.h"
#include "platform/rtl/math.h"

#include <algorithm>

namespace {

// A date of the file and the warning its faulty text gives.
std::optional<rtl::TDateTime> date(const QString &texte, const QString &erreur, FichierLu &fichier)
{
    return lecture::DateJJMMAAAA(texte, erreur + QStringLiteral(" [") + texte + QLatin1Char(']'), fichier);
}

} // namespace

FichierLu LecteurSolware::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    const QChar pv(QLatin1Char(';'));
    FichierLu fichier;
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (numero == 1 || lecture::LigneBlanche(texte))
            return;   // the header
        const ChampsLigne c(texte, pv);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        if (c.vue(4).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            return;
        }
        const QString nom = c[8], libelle = c[17];
        const QString noSecu = c[11] + c[12];

        LigneLue l;
        l.numero = numero;
        PatientLu &p = l.patient;
        p.identifiant = c[4];
        p.nom = nom;
        p.jeuneFille = c[9];
        p.noSecu = noSecu.left(50);
        p.medecin = c.vue(6).left(50).toString();
        p.numeroChambre = c.vue(101).left(10).toString();
        p.dateNaissance = lecture::DateJJMMAAAASilence(c[100]);
        p.miseAJour.service = c.vue(2).left(50).toString();
        p.miseAJour.sexe = lecture::SexeDuNumero(noSecu);

        OrdonnanceLue &o = l.ordonnance;
        o.reprise = OrdonnanceLue::Reprise::PatientDate;
        o.medecin = c[57];
        o.date = date(c.vue(55).left(10).toString(), QStringLiteral("Erreur de format de date création"), fichier);
        o.modificationPropre = true;
        const QString modification = c.vue(56).left(10).toString();
        o.dateModification = lecture::DateJJMMAAAASilence(modification);
        if (!o.dateModification && !modification.trimmed().isEmpty())
            o.erreurModification =
                QStringLiteral("Erreur de format de date modification [") + modification + QLatin1Char(']');

        PrescriptionLue &m = l.prescription;
        const QString cip13 = c.vue(63).size() == 13 ? c[63] : QString();
        m.codeCip = cip13.isEmpty() ? c[15] : cip13;
        m.correspondance = true;
        m.ajoutBase = MedicamentAjoute{c[15], cip13, libelle, c[18]};
        m.chevauchement = o.date;
        m.nomMed = libelle;
        m.colonneCode = ColonneCode::SelonLongueur;
        m.horsPilulier = options.automatiserHP ? RegleHorsPilulier::SelonBase(false) : RegleHorsPilulier::Fixe(false);
        m.auBesoin = false;
        m.codage = 0;

        m.dateDebut = date(c.vue(13).left(10).toString(), QStringLiteral("Erreur de format de date début"), fichier);
        const QString fin = c.vue(14).left(10).toString();
        if (fin != QLatin1String("31/12/2999"))
            m.dateFin = date(fin, QStringLiteral("Erreur de format de date de fin"), fichier);

        QString remarque = c[19];
        if (c.vaut(54, u"1"))
            remarque += QStringLiteral("Non subst.");
        m.remarque = remarque.left(50);
        if (m.remarque->contains(QLatin1String("BESOIN"), Qt::CaseInsensitive))
            m.auBesoin = true;

        // The rhythm: a later rule overrides an earlier one. A weekday number
        // that cannot be read is 0 (given that day).
        const double frequence = ChaineVersReel(c[44]);
        std::array<int, 7> semaine{};
        // Summed wide: seven numbers near the limit of an int would wrap.
        std::int64_t somme = 0;
        for (int k = 0; k < 7; ++k) {
            bool lu = false;
            const int n = c.vue(45 + k).trimmed().toInt(&lu);
            semaine[size_t(k)] = lu ? n : 0;
            somme += semaine[size_t(k)];
        }
        if (frequence == 1) {
            if (somme > 0) {
                m.codage = 15;
                for (int k = 0; k < 7; ++k)
                    m.jours[size_t(k)] = semaine[size_t(k)] != 1;
            } else {
                m.codage = 1;
            }
        } else if (frequence > 1) {
            m.codage = 17;
            // FREQUENCEJOUR counts the days in 16 bits: a longer rhythm is the longest one.
            m.frequenceJour = int(std::min<std::int64_t>(rtl::Round(frequence), 65535));
        }
        if (!c.vue(52).trimmed().isEmpty()) {
            // A day of the month that is not one is left aside.
            bool lu = false;
            const double jour = c.vue(52).trimmed().toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&lu);
            const std::int64_t j = lu ? rtl::Trunc(jour) : 0;
            if (j >= 1 && j <= 31) {
                m.codage = 16;
                m.jours[size_t(j - 1)] = true;
            } else {
                fichier.avertissements << QStringLiteral("Jour du mois illisible [%1] pour %2 - %3 : il est ignoré")
                                              .arg(c[52], nom, libelle);
            }
        }

        // Doses hour by hour: an hour in a window fills that slot when it is
        // still empty; any other goes to the first free extra slot with its hour.
        for (int h = 0; h < 24; ++h) {
            const QString dose = c[20 + h];
            if (dose == QLatin1String("x")) {
                fichier.avertissements << QStringLiteral("Impossibilité d'importer des prescriptions non constantes pour ")
                                              + nom + QStringLiteral(" - ") + libelle;
                continue;
            }
            const double q = ChaineVersReel(dose);
            if (q == 0)
                continue;
            const int creneau =
                CreneauPrise(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')), QStringLiteral("hh:nn"),
                             options.fenetres);
            if (creneau > 0 && m.qte[size_t(creneau - 1)].value_or(0) == 0) {
                m.qte[size_t(creneau - 1)] = q;
                continue;
            }
            bool place = false;
            for (int n = 0; n < 4 && !place; ++n) {
                if (m.qte[size_t(4 + n)].value_or(0) != 0)
                    continue;
                m.qte[size_t(4 + n)] = q;
                m.heureDiv[size_t(n)] = h / 24.0;
                place = true;
            }
            if (!place)
                fichier.avertissements << QStringLiteral("Débordement des posologies par jour pour ") + nom
                                              + QStringLiteral(" - ") + libelle;
        }

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
