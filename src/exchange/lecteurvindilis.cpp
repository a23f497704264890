// The Vindilis file: one take per line in ';'-separated columns,
// Windows-1252. The takes are gathered by patient and outside line number,
// then each gathering gives one prescribed line.
//
//   column  use
//   1, 2    take date DD/MM/YYYY, take time
//   3, 4    drug code, quantity (fraction codes allowed)
//   6       label
//   7       the outside line number -> the order's NUMEROORDO
//   8, 9    patient number (a whole number of 1 or more), name
//   17      establishment (the filter)
//   19, 20  service, room
//   22      doctor
//   25      posology text -> remark

#include "exchange/lecteurs.h"
#include "exchange/lecturetexte.h"

#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Prise {
    rtl::TDateTime date = 0;
    QString heure;
    double qte = 0;
};

struct LigneVindilis {
    QString numero, cip13, medicament, poso;
    std::vector<Prise> prises;
};

struct PatientVindilis {
    qint64 numero = 0;
    QString chambre, nom, medecin, service;
    std::vector<LigneVindilis> lignes;   // in the order the file first names them
    QHash<QString, size_t> index;
};

// Takes past this many days after a line's first take are left out.
constexpr int kJoursRetenus = 30;

} // namespace

bool LecteurVindilis::Questions()
{
    switch (ui::prompts().yesNoCancel(QStringLiteral("Voulez vous ne prendre que les patients de ") + etablissement)) {
    case ui::Answer::Cancel:
        return false;
    case ui::Answer::Yes:
        m_filtre = true;
        m_etablissementFiltre = etablissement;
        return true;
    case ui::Answer::No:
        m_filtre = false;
        return true;
    }
    return false;
}

FichierLu LecteurVindilis::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    const QChar pv(QLatin1Char(';'));
    FichierLu fichier;

    // Gathering: every take of the file, by patient and line, in tables that
    // grow with the file.
    std::vector<PatientVindilis> patients;
    QHash<qint64, size_t> indexPatients;
    PourChaqueLigne(octets, [&](int, const QString &texte) {
        if (lecture::LigneBlanche(texte))
            return;
        const ChampsLigne c(texte, pv);
        if (c.nombre() < 2) {
            ++fichier.horsFormat;
            return;
        }
        if (m_filtre && c.vue(17).compare(m_etablissementFiltre, Qt::CaseInsensitive) != 0)
            return;
        bool entier = false;
        const qint64 noPatient = c.vue(8).trimmed().toLongLong(&entier);
        if (!entier || noPatient < 1) {
            ++fichier.identifiantInvalide;
            return;
        }
        const std::optional<rtl::TDateTime> date = lecture::DateJJMMAAAA(
            c[1], QStringLiteral("Erreur de format de date de prise [%1] pour %2 - %3 : la prise n'est pas importée")
                      .arg(c[1], c[9], c[6]),
            fichier);
        if (!date) {
            if (c.vue(1).trimmed().isEmpty())
                fichier.avertissements << QStringLiteral("Prise sans date pour %1 - %2 : elle n'est pas importée")
                                              .arg(c[9], c[6]);
            return;
        }

        auto ip = indexPatients.constFind(noPatient);
        if (ip == indexPatients.constEnd()) {
            ip = indexPatients.insert(noPatient, patients.size());
            patients.emplace_back();
            patients.back().numero = noPatient;
        }
        PatientVindilis &p = patients[*ip];
        p.chambre = c[20];
        p.nom = c[9];
        p.medecin = c[22];
        p.service = c[19];

        const QString numeroLigne = c[7];
        auto il = p.index.constFind(numeroLigne);
        if (il == p.index.constEnd()) {
            il = p.index.insert(numeroLigne, p.lignes.size());
            p.lignes.emplace_back();
            p.lignes.back().numero = numeroLigne;
        }
        LigneVindilis &l = p.lignes[*il];
        l.cip13 = c[3];
        l.medicament = c[6];
        l.poso = c[25];
        l.prises.push_back({*date, c[2], CodeFraction(c[4])});
    });

    // Writing: one prescribed line per gathering, from its earliest take, the
    // takes of the thirty days that follow in date order.
    for (PatientVindilis &p : patients) {
        for (LigneVindilis &g : p.lignes) {
            std::stable_sort(g.prises.begin(), g.prises.end(),
                             [](const Prise &a, const Prise &b) { return a.date < b.date; });
            const rtl::TDateTime debut = g.prises.front().date;

            LigneLue l;
            l.patient.identifiant = QString::number(p.numero);
            l.patient.nom = p.nom;
            l.patient.service = p.service;
            l.patient.numeroChambre = p.chambre;
            l.patient.miseAJour.medecinSiVide = p.medecin;

            OrdonnanceLue &o = l.ordonnance;
            o.reprise = OrdonnanceLue::Reprise::NumeroOrdo;
            o.numeroOrdo = g.numero;
            o.medecin = p.medecin;
            o.date = debut;
            o.modificationPropre = true;   // DATEMODIFICATION is not written

            PrescriptionLue &m = l.prescription;
            m.codeCip = g.cip13;
            m.nomMed = g.medicament;
            m.remarque = g.poso;
            m.codage = 0;
            m.horsPilulier = RegleHorsPilulier::SelonBase(false);
            m.dateDebut = debut;
            CreneauxDivers divers;
            for (const Prise &t : g.prises) {
                if (t.date - debut >= kJoursRetenus)
                    continue;
                if (!m.dateFin || t.date > *m.dateFin)
                    m.dateFin = t.date;
                const std::int64_t jour = std::int64_t(std::floor(t.date - debut)) + 1;
                if (jour >= 1 && jour <= 31)
                    m.jours[size_t(jour - 1)] = true;
                // One time written "10:00" on a day and "10:00:00" on another
                // is one dose: the time goes by its value, to its window as to
                // its extra slot.
                const std::optional<rtl::TDateTime> heure = LitHeure(t.heure);
                const QString texte = heure ? rtl::FormatDateTime(QStringLiteral("hh:nn:ss"), *heure) : t.heure;
                const int creneau = CreneauPrise(texte, QStringLiteral("hh:nn:ss"), options.fenetres);
                if (creneau < 0)
                    continue;   // no time
                if (creneau > 0) {
                    m.qte[size_t(creneau - 1)] = t.qte;
                    continue;
                }
                // An extra time: the slot of that time, or the first free one;
                // past four other times the take is dropped.
                const int n = divers.Place(heure, t.heure);
                if (n < 0)
                    continue;
                if (heure)
                    m.heureDiv[size_t(n)] = *heure;
                m.qte[size_t(4 + n)] = t.qte;
            }
            fichier.lignes.push_back(std::move(l));
        }
    }
    return fichier;
}
