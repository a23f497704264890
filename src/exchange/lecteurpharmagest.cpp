// The PharmaGest / LGPI and WinPharma "Manrex" text files: ';'-separated
// columns, one prescribed line per line, Windows-1252.
//
//   column  use
//   1, 2    establishment, FINESS number
//   3-5     patient key, last name, first name
//   11      room
//   16      doctor: order key, the patient's doctor when he has none
//   21      prescription date YYYYMMDD: order key, default start
//   23      drug code; the label is the drug base's ("??" when not found)
//   26      "1": the doses come as slot/quantity pairs
//   27-34   four pairs: slot "1".."4", quantity
//   35, 36  an extra take: its quantity -> QTE5
//   38      looked at only for a 999 dose
//   45, 46  expiry date DD/MM/YYYY, batch number
//   63, 64  start and end dates YYYYMMDD; empty: the prescription date, start + 27

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"
#include "platform/rtl/math.h"

FichierLu LecteurPharmagest::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    const QChar pv(QLatin1Char(';'));
    FichierLu fichier;
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (lecture::LigneBlanche(texte))
            return;
        const ChampsLigne c(texte, pv);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        if (c.vue(3).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            return;
        }
        fichier.etablissement = EtablissementLu{c[1], c[2]};

        // The prescription date keys the order: a line without it is left
        // out after its warning, as is one whose start cannot be read when
        // its end is to be counted from it.
        rtl::TDateTime prescription = 0;
        if (LitDateAAAAMMJJ(c[21], prescription) != EtatDate::Lue) {
            fichier.avertissements << QStringLiteral("Erreur de format de date création");
            return;
        }
        const QString texteDebut = c.vue(63).isEmpty() ? c[21] : c[63];
        rtl::TDateTime debut = 0;
        const bool debutLu = LitDateAAAAMMJJ(texteDebut, debut) == EtatDate::Lue;
        if (!debutLu && c.vue(64).isEmpty()) {
            fichier.avertissements << QStringLiteral("Erreur de format de date début");
            return;
        }

        LigneLue l;
        l.numero = numero;
        PatientLu &p = l.patient;
        p.identifiant = c[3];
        p.nom = c[4];
        p.prenom = c[5];
        p.jeuneFille = QStringLiteral("");
        p.numeroChambre = c[11];
        p.miseAJour.medecinSiVide = c[16];

        l.ordonnance.medecin = c[16];
        l.ordonnance.date = prescription;
        l.ordonnance.reprise = OrdonnanceLue::Reprise::PatientDateMedecin;

        PrescriptionLue &m = l.prescription;
        m.codeCip = c[23];
        m.nomMed = QStringLiteral("??");
        m.libelleDeLaBase = true;
        m.horsPilulier = options.automatiserHP ? RegleHorsPilulier::SelonBase(false) : RegleHorsPilulier::Fixe(false);
        if (debutLu)
            m.dateDebut = debut;
        else
            fichier.avertissements << QStringLiteral("Erreur de format de date début");
        if (c.vue(64).isEmpty())
            m.dateFin = debut + 27;
        else
            m.dateFin = lecture::DateAAAAMMJJ(c[64], QStringLiteral("Erreur de format de date fin"), fichier);

        m.auBesoin = false;
        if (c.vaut(26, u"1")) {
            for (int k = 0; k < 4; ++k) {
                const QString creneau = c[27 + 2 * k];
                if (creneau == QLatin1String("1") || creneau == QLatin1String("2") || creneau == QLatin1String("3")
                    || creneau == QLatin1String("4"))
                    m.qte[size_t(creneau.toInt() - 1)] = ChaineVersReel(c[28 + 2 * k]);
            }
            if (!c.vue(35).isEmpty())
                m.qte[4] = ChaineVersReel(c[36]);
        }
        // A dose of 999 marks one the prescription lacks; a written zero is a dose.
        for (int colonne : {28, 30, 32, 34, 36, 38})
            if (ChaineVersReel(c[colonne]) == 999)
                fichier.posologieDouteuse = true;

        m.noLot1 = c[46];
        if (!c.vue(45).isEmpty())
            m.dlu1 = lecture::DateJJMMAAAASilence(c[45]);

        // The first days of the prescription, up to its end, at most 31.
        m.codage = 0;
        const std::int64_t jours = rtl::Trunc(m.dateFin.value_or(0) - m.dateDebut.value_or(0)) + 1;
        for (int k = 0; k < 31; ++k)
            m.jours[size_t(k)] = k + 1 <= jours;

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
