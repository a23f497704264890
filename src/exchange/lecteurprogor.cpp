// The Progor V1 text file: TAB-separated columns, one prescribed line per
// line, Windows-1252; "trimmed" columns lose their trailing blanks.
//
//   column  use
//   1, 2    FINESS number, establishment (trimmed)
//   5       patient key
//   6, 7    last name, social security number (50, trimmed)
//   8       birth date YYYYMMDD
//   10      doctor (trimmed)
//   12      start date YYYYMMDD
//   13      duration in days: the end is start + duration - 1
//   14, 15  drug code (trimmed, 20), label (50, trimmed)
//   18      "0": inside the organizer
//   20, 21, 23, 24  morning, noon, evening, night

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"

namespace {

// 01/01/0001 and 31/12/9999, the first and last days of the calendar.
constexpr rtl::TDateTime kPremierJour = -693593;
constexpr rtl::TDateTime kDernierJour = 2958465;

} // namespace

FichierLu LecteurProgor::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    using lecture::SansBlancsFinaux;
    const QChar tab(QLatin1Char('\t'));
    FichierLu fichier;
    fichier.nomPatientSansPrenom = true;
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (lecture::LigneBlanche(texte))
            return;
        const ChampsLigne c(texte, tab);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        if (c.vue(5).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            return;
        }
        fichier.etablissement = EtablissementLu{SansBlancsFinaux(c.vue(2)), SansBlancsFinaux(c.vue(1))};

        // Without its start date a line cannot be told from one already
        // imported: it is left out, after its warning.
        rtl::TDateTime debut = 0;
        if (LitDateAAAAMMJJ(c[12], debut) != EtatDate::Lue) {
            fichier.avertissements << QStringLiteral("Erreur de format de date début");
            return;
        }

        LigneLue l;
        l.numero = numero;
        PatientLu &p = l.patient;
        p.identifiant = c[5];
        p.nom = SansBlancsFinaux(c.vue(6).left(50));
        p.noSecu = SansBlancsFinaux(c.vue(7).left(50));
        // Only a new patient takes the birth date: so does its warning.
        rtl::TDateTime naissance = 0;
        switch (LitDateAAAAMMJJ(c[8], naissance)) {
        case EtatDate::Lue: p.dateNaissance = naissance; break;
        case EtatDate::Vide: break;
        case EtatDate::Illisible:
            p.avertissementsCreation << QStringLiteral("Erreur de format de date de naissance");
            break;
        }

        l.ordonnance.medecin = SansBlancsFinaux(c.vue(10));
        l.ordonnance.date = debut;

        PrescriptionLue &m = l.prescription;
        m.sansDoublon = true;
        m.dateDebut = debut;
        // A duration that puts the end outside the calendar (a figure of
        // three hundred digits) gives a line without an end, and a warning.
        const rtl::TDateTime fin = debut + ChaineVersReel(c[13]) - 1;
        if (fin >= kPremierJour && fin <= kDernierJour)
            m.dateFin = fin;
        else
            fichier.avertissements << QStringLiteral("Erreur de format de durée ") + c[13];
        m.nomMed = SansBlancsFinaux(c.vue(15).left(50));
        m.codeCip = SansBlancsFinaux(c.vue(14)).left(20);
        if (c.vaut(18, u"0") || !options.automatiserHP) {
            m.horsPilulier = RegleHorsPilulier::Fixe(false);
        } else {
            m.horsPilulier = RegleHorsPilulier::SelonBase(true);
            m.colonneCode = ColonneCode::Code13;
        }
        m.auBesoin = false;
        m.qte[0] = ChaineVersReel(c[20]);
        m.qte[1] = ChaineVersReel(c[21]);
        m.qte[2] = ChaineVersReel(c[23]);
        m.qte[3] = ChaineVersReel(c[24]);
        m.codage = 1;   // every day
        m.jours.fill(true);

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
