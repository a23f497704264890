// The ALLIADIS / Alliance CSV file: ';'-separated columns, one prescribed
// line per line, Windows-1252. The format gives no duration: every line
// lasts 28 days and is given every day.
//
//   column  use
//   1       establishment -> ResNom (ResFiness emptied)
//   3-5     patient key, last name, first name
//   6       social security number; its first figure gives the sex
//   10, 11  service (20), room: refreshed from every line
//   16      doctor
//   21      prescription date YYYYMMDD: order key, start, overlap date
//   23      13-character drug code; the label is the drug base's
//   26      "1": the pairs carry slot codes; else take times "hhnn"
//   27-44   nine pairs: slot code or time, quantity
//   45, 46  expiry date YYYYMMDD, batch number
//   64      remark

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"
#include "platform/ui/prompts.h"

bool LecteurAlliadisCsv::Questions()
{
    return ui::prompts().yesNo(
        QStringLiteral("ATTENTION, L'import ALLIADIS ne spécifie aucune durée de traitement. Toutes les ordonnances "
                       "sont initialisées à 28 jours\nConfirmez vous l'importation ?"));
}

FichierLu LecteurAlliadisCsv::Lit(const QByteArray &octets, const OptionsLecture &options) const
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
        fichier.etablissement = EtablissementLu{c[1], QStringLiteral("")};

        LigneLue l;
        l.numero = numero;
        PatientLu &p = l.patient;
        p.identifiant = c[3];
        p.nom = c[4];
        p.prenom = c[5];
        p.jeuneFille = QStringLiteral("");
        p.miseAJour.numeroChambre = c[11];
        p.miseAJour.service = c.vue(10).left(20).toString();
        p.miseAJour.noSecu = c[6];
        p.miseAJour.sexe = lecture::SexeDuNumero(c[6]);

        const QString texteDate = c[21];
        const std::optional<rtl::TDateTime> date =
            lecture::DateAAAAMMJJ(texteDate, QStringLiteral("Erreur de format de date création"), fichier);
        l.ordonnance.medecin = c[16];
        l.ordonnance.date = date;
        l.ordonnance.reprise = OrdonnanceLue::Reprise::PatientDate;

        PrescriptionLue &m = l.prescription;
        m.codeCip = c[23];
        m.nomMed = QStringLiteral("");
        m.libelleDeLaBase = true;
        m.colonneCode = ColonneCode::Code13;
        m.horsPilulier = options.automatiserHP ? RegleHorsPilulier::SelonBase(false) : RegleHorsPilulier::Fixe(false);
        m.chevauchement = date;
        if (date) {
            m.dateDebut = date;
            m.dateFin = *date + 27;
        } else if (!texteDate.trimmed().isEmpty()) {
            fichier.avertissements << QStringLiteral("Erreur de format de date début");
        }
        m.remarque = c[64];
        m.noLot1 = c[46];
        rtl::TDateTime dlu = 0;
        if (LitDateAAAAMMJJ(c[45], dlu) == EtatDate::Lue)
            m.dlu1 = dlu;

        const bool creneaux = c.vaut(26, u"1");
        for (int k = 0; k < 9; ++k) {
            const QString premier = c[27 + 2 * k];
            const double quantite = ChaineVersReel(c[28 + 2 * k]);
            if (creneaux) {
                if (premier == QLatin1String("1") || premier == QLatin1String("2") || premier == QLatin1String("3")
                    || premier == QLatin1String("4"))
                    m.qte[size_t(premier.toInt() - 1)] = quantite;
                continue;
            }
            // A time in no window is an extra take, its hour not kept.
            const int creneau = CreneauPrise(premier, QStringLiteral("hhnn"), options.fenetres);
            if (creneau > 0)
                m.qte[size_t(creneau - 1)] = quantite;
            else if (creneau == 0)
                m.qte[4] = quantite;
        }
        m.codage = 1;   // every day
        m.jours.fill(true);

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
