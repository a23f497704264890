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

#include <QSet>

#include <algorithm>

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

// The texts of a file repeat from line to line (a patient's name on each of
// his lines, the doctor, the drugs): each distinct text is kept once.
class Textes {
public:
    QString operator()(QStringView v)
    {
        QString t = v.toString();
        const auto connu = m_textes.constFind(t);
        if (connu != m_textes.constEnd())
            return *connu;
        m_textes.insert(t);
        return t;
    }

private:
    QSet<QString> m_textes;
};

FichierLu lit(const QByteArray &octets, const OptionsLecture &options, bool mdrwin)
{
    Textes partage;
    const QChar tab(QLatin1Char('\t'));
    const QStringView oui(u"O");
    FichierLu fichier;
    if (mdrwin)
        fichier.longueurNomPatient = 150;
    // Room for the lines the file can hold: one of the format has 60 TAB at
    // least, so that a file of empty lines reserves nothing.
    fichier.lignes.reserve(size_t(std::min<qsizetype>(NombreDeLignes(octets), octets.count('\t') / 60 + 1)));
    PourChaqueLigne(octets, [&](int numero, const QString &texte) {
        if (texte.trimmed().isEmpty())
            return;
        const ChampsLigne c(texte, tab);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        // Patients entered by hand have no key: an empty key would join one of them.
        if (c.vue(5).trimmed().isEmpty()) {
            ++fichier.sansIdentifiant;
            return;
        }

        LigneLue l;
        l.numero = numero;
        fichier.etablissement = EtablissementLu{partage(c.vue(2)), mdrwin ? QStringLiteral("") : partage(c.vue(1))};

        PatientLu &p = l.patient;
        p.identifiant = partage(c.vue(5));
        if (mdrwin) {
            p.nom = partage(c.vue(6).left(50));
            p.prenom = QStringLiteral("");
            p.jeuneFille = QStringLiteral("");
            p.numeroChambre = partage(c.vue(3).left(10));
            p.service = partage(c.vue(4).left(20));
        } else {
            p.nom = partage(c.vue(6));
            p.prenom = partage(c.vue(59));
            p.jeuneFille = partage(c.vue(60));
            p.numeroChambre = partage(c.vue(58));
        }

        l.ordonnance.medecin = partage(mdrwin ? c.vue(8).left(150) : c.vue(8));
        l.ordonnance.date = date(c[9], kErreurDateCreation, fichier);

        PrescriptionLue &m = l.prescription;
        m.nomMed = partage(mdrwin ? c.vue(12).left(150) : c.vue(12));
        m.codeCip = partage(mdrwin ? c.vue(11).left(20) : c.vue(11));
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
    });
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
