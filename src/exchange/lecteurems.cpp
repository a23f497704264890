// An Elite Medical Server file (".ems"): the establishment's name on line 1,
// a header on line 2, then one prescribed line per line in TAB-separated
// columns, dates written DD/MM/YYYY, Windows-1252.
//
//   column  use
//   3       patient key
//   4-8     last name, room, first name, maiden name, social security number
//   10      doctor
//   11, 12  start and end dates; an end of "30/12/1899" is no end
//   13, 14  drug code, label
//   15      "O": outside the organizer; else the drug base's flag
//   16-19   morning, noon, evening, night
//   22      "O": as needed
//   23-53   day flags "O" -> D01..D31
//   54      remark (50)

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"

FichierLu LecteurEms::Lit(const QByteArray &octets, const OptionsLecture &) const
{
    const QChar tab(QLatin1Char('\t'));
    const QStringView oui(u"O");
    FichierLu fichier;
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (numero == 1) {
            fichier.etablissement = EtablissementLu{texte, std::nullopt};
            return;
        }
        if (numero == 2 || lecture::LigneBlanche(texte))
            return;
        const ChampsLigne c(texte, tab);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        if (c.vue(3).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            return;
        }
        LigneLue l;
        l.numero = numero;
        PatientLu &p = l.patient;
        p.identifiant = c[3];
        p.nom = c[4];
        p.numeroChambre = c[5];
        p.prenom = c[6];
        p.jeuneFille = c[7];
        p.noSecu = c[8];

        l.ordonnance.medecin = c[10];
        l.ordonnance.date = lecture::DateJJMMAAAA(c[11], QStringLiteral("Erreur de format de date création"), fichier);

        PrescriptionLue &m = l.prescription;
        m.nomMed = c[14];
        m.codeCip = c[13];
        m.codage = 0;
        m.dateDebut = lecture::DateJJMMAAAA(c[11], QStringLiteral("Erreur de format de date début"), fichier);
        if (!c.vaut(12, u"30/12/1899"))
            m.dateFin = lecture::DateJJMMAAAA(c[12], QStringLiteral("Erreur de format de date fin"), fichier);
        m.horsPilulier = c.vaut(15, oui) ? RegleHorsPilulier::Fixe(true) : RegleHorsPilulier::SelonBase(false);
        m.auBesoin = c.vaut(22, oui);
        for (int k = 0; k < 4; ++k)
            m.qte[size_t(k)] = ChaineVersReel(c[16 + k]);
        for (int j = 0; j < 31; ++j)
            m.jours[size_t(j)] = c.vaut(23 + j, oui);
        m.remarque = c.vue(54).left(50).toString();

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
