// The CERIG Cédi'Acte text file: TAB-separated columns, one prescribed line
// per line, Windows-1252.
//
//   column  use
//   2       establishment -> ResNom (ResFiness emptied)
//   4       service (20)
//   5       patient key; empty: a new patient for that line
//   6       last name (50)
//   8       doctor (150)
//   9, 10   start and end dates YYYYMMDD
//   11, 12  drug code (20), label (150)
//   13      "0": inside the organizer (flag of the drug base); else outside
//   14      not "0": outside the organizer
//   19-23   morning, noon, fifth slot, evening, night
//   27-57   day flags "1" -> D01..D31
//   58      social security number (15)
//   66, 67  room (10), allergies (60)
//   70-93   doses at 0 h .. 23 h, used when columns 19 to 23 read "00000"

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "data/routines.h"

FichierLu LecteurCediActe::Lit(const QByteArray &octets, const OptionsLecture &) const
{
    const QChar tab(QLatin1Char('\t'));
    const QStringView zero(u"0");
    FichierLu fichier;
    fichier.longueurNomPatient = 150;
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (lecture::LigneBlanche(texte))
            return;
        const ChampsLigne c(texte, tab);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        LigneLue l;
        l.numero = numero;
        fichier.etablissement = EtablissementLu{c[2], QStringLiteral("")};

        // A patient already in the dossier keeps his first name, maiden name
        // and days of presence: the file carries none of them.
        PatientLu &p = l.patient;
        p.identifiant = c[5];
        p.prenom = QStringLiteral("");
        p.jeuneFille = QStringLiteral("");
        p.miseAJour.nom = c.vue(6).left(50).toString();
        p.miseAJour.numeroChambre = c.vue(66).left(10).toString();
        p.miseAJour.service = c.vue(4).left(20).toString();
        p.miseAJour.noSecu = c.vue(58).left(15).toString();
        p.miseAJour.allergies = c.vue(67).left(60).toString();

        const QString debut = c[9], fin = c[10];
        l.ordonnance.medecin = c.vue(8).left(150).toString();
        l.ordonnance.date =
            lecture::DateAAAAMMJJ(debut, QStringLiteral("Erreur de format de date création ") + debut, fichier);

        PrescriptionLue &m = l.prescription;
        m.nomMed = c.vue(12).left(150).toString();
        m.codeCip = c.vue(11).left(20).toString();
        m.codage = 0;
        m.dateDebut = lecture::DateAAAAMMJJ(debut, QStringLiteral("Erreur de format de date début ") + debut, fichier);
        m.dateFin = lecture::DateAAAAMMJJ(fin, QStringLiteral("Erreur de format de date fin ") + fin, fichier);
        m.horsPilulier = c.vaut(13, zero) ? RegleHorsPilulier::SelonBase(false) : RegleHorsPilulier::Fixe(true);
        if (!c.vaut(14, zero))
            m.horsPilulier = RegleHorsPilulier::Fixe(true);
        m.auBesoin = false;

        m.qte[0] = QuantiteControlee(c[19], fichier.posologieDouteuse);
        m.qte[1] = QuantiteControlee(c[20], fichier.posologieDouteuse);
        m.qte[2] = QuantiteControlee(c[22], fichier.posologieDouteuse);
        m.qte[3] = QuantiteControlee(c[23], fichier.posologieDouteuse);
        if (!c.vaut(21, zero))
            m.qte[4] = ChaineVersReel(c[21]);

        // No dose in the five slots: the doses are hour by hour, the last
        // hour's in the fifth slot and all of them in the as-needed comment
        // ("8h:1  14h:0.5  "). An empty hour holds no dose.
        if (c[19] + c[20] + c[21] + c[22] + c[23] == QLatin1String("00000")) {
            QString commentaire;
            for (int h = 0; h < 24; ++h) {
                const QString dose = c[70 + h];
                if (dose == zero || dose.trimmed().isEmpty())
                    continue;
                m.qte[4] = ChaineVersReel(dose);
                commentaire += QString::number(h) + QStringLiteral("h:") + dose + QStringLiteral("  ");
            }
            m.commentaireAuBesoin = commentaire;
        }
        for (int j = 0; j < 31; ++j)
            m.jours[size_t(j)] = c.vaut(27 + j, u"1");

        fichier.lignes.push_back(std::move(l));
    });
    return fichier;
}
