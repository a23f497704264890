// The TITAN / ELITE and MdrWin text files: TAB-separated columns, one
// prescribed line per line, Windows-1252.
//
//   column  TITAN / ELITE                   MdrWin
//   1       FINESS number -> ResFiness      (ResFiness emptied)
//   2       establishment -> ResNom         same
//   3, 4    -                               room (10), service (20)
//   5       patient key -> Identifiant      same
//   6       last name -> NOM                same (50)
//   8       doctor -> order MEDECIN         same (150)
//   9       prescription date YYYYMMDD      same
//   10      end date YYYYMMDD               same
//   11, 12  drug code, drug label           same (20, 150)
//   13      "O": outside the organizer      "O": inside (flag of the drug base)
//   19-22   morning, noon, evening, night   same
//   26      "O": as needed                  "O": outside the organizer
//   27-57   day flags "O" -> D01..D31       same
//   58-60   room, first name, maiden name   (absent)

#include "exchange/lecteurs.h"

#include "platform/rtl/cp1252.h"

namespace {

const QString kErreurDateCreation = QStringLiteral("Erreur de format de date création");
const QString kErreurDateDebut = QStringLiteral("Erreur de format de date début");
const QString kErreurDateFin = QStringLiteral("Erreur de format de date fin");

std::optional<rtl::TDateTime> date(const QString &texte, const QString &erreur, FichierLu &fichier)
{
    rtl::TDateTime d = 0;
    switch (LitDateAAAAMMJJ(texte, d)) {
    case EtatDate::Lue: return d;
    case EtatDate::Vide: return std::nullopt;
    case EtatDate::Illisible: break;
    }
    fichier.avertissements << erreur;
    return std::nullopt;
}

FichierLu lit(const QByteArray &octets, const OptionsLecture &options, bool mdrwin)
{
    const QChar tab(QLatin1Char('\t'));
    const QStringView oui(u"O");
    FichierLu fichier;
    if (mdrwin)
        fichier.longueurNomPatient = 150;
    const QStringList lignes = rtl::fromCp1252Lines(octets);
    fichier.lignes.reserve(size_t(lignes.size()));
    for (int i = 0; i < lignes.size(); ++i) {
        const QString &texte = lignes.at(i);
        if (texte.trimmed().isEmpty())
            continue;
        const ChampsLigne c(texte, tab);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            continue;
        }
        // Patients entered by hand have no key: an empty key would join one of them.
        if (c.vue(5).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            continue;
        }

        LigneLue l;
        l.numero = i + 1;
        fichier.etablissement = EtablissementLu{c[2], mdrwin ? QStringLiteral("") : c[1]};

        PatientLu &p = l.patient;
        p.identifiant = c[5];
        if (mdrwin) {
            p.nom = c[6].left(50);
            p.prenom = QStringLiteral("");
            p.jeuneFille = QStringLiteral("");
            p.numeroChambre = c[3].left(10);
            p.service = c[4].left(20);
        } else {
            p.nom = c[6];
            p.prenom = c[59];
            p.jeuneFille = c[60];
            p.numeroChambre = c[58];
        }

        l.ordonnance.medecin = mdrwin ? c[8].left(150) : c[8];
        l.ordonnance.date = date(c[9], kErreurDateCreation, fichier);

        PrescriptionLue &m = l.prescription;
        m.nomMed = mdrwin ? c[12].left(150) : c[12];
        m.codeCip = mdrwin ? c[11].left(20) : c[11];
        m.codage = 0;
        m.dateDebut = date(c[9], kErreurDateDebut, fichier);
        m.dateFin = date(c[10], kErreurDateFin, fichier);
        if (mdrwin) {
            if (c.vaut(26, oui))
                m.horsPilulier = RegleHorsPilulier::Fixe(true);
            else if (c.vaut(13, oui))
                m.horsPilulier = RegleHorsPilulier::SelonBase(false);
            else
                m.horsPilulier = RegleHorsPilulier::Fixe(true);
            m.auBesoin = false;
        } else {
            if (c.vaut(13, oui))
                m.horsPilulier = RegleHorsPilulier::Fixe(true);
            else if (options.automatiserHP)
                m.horsPilulier = RegleHorsPilulier::SelonBase(false);
            else
                m.horsPilulier = RegleHorsPilulier::Fixe(false);
            m.auBesoin = c.vaut(26, oui);
        }
        for (int k = 0; k < 4; ++k)
            m.qte[size_t(k)] = QuantiteControlee(c[19 + k], fichier.posologieDouteuse);
        for (int j = 0; j < 31; ++j)
            m.jours[size_t(j)] = c.vaut(27 + j, oui);

        fichier.lignes.push_back(std::move(l));
    }
    return fichier;
}

} // namespace

FichierLu LecteurTitan::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    return lit(octets, options, false);
}

FichierLu LecteurMdrWin::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    return lit(octets, options, true);
}
