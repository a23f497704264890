/*
 * Turns each of the three XML tables into text: a bracketed header line per record, then one "path
 * = value" line per field that holds something, all joined by line breaks with one at the end. The
 * local Texte gathers the lines. Its date, nombre and oui helpers drop zero dates, zero numbers
 * and false flags before calling ajoute, which in turn drops empty strings, so an unset field and
 * an empty one read the same. Paths name each nested level by its position, so two readings give
 * identical text only when they hold the same values in the same order.
 */
#include "tablesessai.h"

#include "platform/rtl/format.h"

#include <QStringList>

namespace banc {

namespace {

struct Texte {
    QStringList lignes;
    // Every other helper ends here. An empty value leaves no line at all, so a field set to ""
    // cannot be told from one never filled.
    void ajoute(const QString &chemin, const QString &valeur)
    {
        if (!valeur.isEmpty())
            lignes << chemin + QStringLiteral(" = ") + valeur;
    }
    void date(const QString &chemin, rtl::TDateTime d)
    {
        // A date of 0 counts as unset and is skipped; any other value is written through
        // DateToStr.
        if (d != 0)
            ajoute(chemin, rtl::DateToStr(d));
    }
    void nombre(const QString &chemin, double v)
    {
        // Zero is left out, so a dose slot of 0 never shows, while negative values and 999 still
        // appear as numbers.
        if (v != 0)
            ajoute(chemin, QString::number(v));
    }
    void oui(const QString &chemin, bool v)
    {
        // False writes nothing; only a set flag shows, as "oui".
        if (v)
            ajoute(chemin, QStringLiteral("oui"));
    }
};

} // namespace

QString DecritTable(const TableOrdonnances &t)
{
    Texte x;
    // Orders are numbered from 0, unlike residents and beneficiaries, which start at 1. The
    // "[ordre N]" header is written even when every field of the order is empty.
    for (size_t i = 0; i < t.ordres.size(); ++i) {
        const LigneOrdo &o = t.ordres[i];
        const QString a = QStringLiteral("ordre %1").arg(i);
        x.lignes << QStringLiteral("[%1]").arg(a);
        x.date(a + QStringLiteral(" date"), o.ordoDate);
        x.date(a + QStringLiteral(" début"), o.ordoDebut);
        x.date(a + QStringLiteral(" fin"), o.ordoFin);
        x.ajoute(a + QStringLiteral(" note"), o.ordoNote);
        x.ajoute(a + QStringLiteral(" établissement"), o.etbNom);
        x.ajoute(a + QStringLiteral(" médecin"), o.docteurNom);
        x.ajoute(a + QStringLiteral(" patient"), o.numcli);
        x.ajoute(a + QStringLiteral(" sécu"), o.nosecu);
        x.ajoute(a + QStringLiteral(" nom"), o.nom);
        x.ajoute(a + QStringLiteral(" prénom"), o.prenom);
        x.ajoute(a + QStringLiteral(" sexe"), o.sexe);
        x.date(a + QStringLiteral(" naissance"), o.dateNaissance);
        x.ajoute(a + QStringLiteral(" chambre"), o.chambre);
        x.ajoute(a + QStringLiteral(" lit"), o.lit);
        x.ajoute(a + QStringLiteral(" service"), o.service);
        // Prescriptions start at index 1, so presc[0] never appears. The distrib and sansPrise
        // loops below skip their index 0 the same way, and the numbers in the paths are the vector
        // indices themselves.
        for (size_t j = 1; j < o.presc.size(); ++j) {
            const PrescOrdo &m = o.presc[j];
            const QString b = a + QStringLiteral(" méd %1").arg(j);
            x.ajoute(b + QStringLiteral(" nom"), m.nomMedicament);
            x.ajoute(b + QStringLiteral(" code"), m.codeCip);
            x.date(b + QStringLiteral(" début"), m.debutPresc);
            x.date(b + QStringLiteral(" fin"), m.finPresc);
            x.nombre(b + QStringLiteral(" clé"), m.referenceOsiris);
            x.ajoute(b + QStringLiteral(" labo"), m.labo);
            x.ajoute(b + QStringLiteral(" lot"), m.noLot);
            x.ajoute(b + QStringLiteral(" forme"), m.forme);
            x.ajoute(b + QStringLiteral(" couleur"), m.couleur);
            x.ajoute(b + QStringLiteral(" note"), m.noteMedic);
            x.oui(b + QStringLiteral(" hors pilulier"), m.hp);
            x.oui(b + QStringLiteral(" si besoin"), m.sibesoin);
            x.oui(b + QStringLiteral(" arrêt"), m.arret);
            // Writes one take under path c: its date, notes and as-needed text, then the five time
            // and quantity slots numbered 1 to 5. A slot with an empty time and a quantity of 0
            // writes nothing.
            auto prise = [&](const QString &c, const PriseOrdo &p) {
                x.date(c + QStringLiteral(" date"), p.datePrise);
                x.ajoute(c + QStringLiteral(" notes"), p.notes);
                x.ajoute(c + QStringLiteral(" si besoin"), p.sibesoin);
                for (size_t s = 0; s < 5; ++s) {
                    x.ajoute(c + QStringLiteral(" heure %1").arg(s + 1), p.heure[s]);
                    x.nombre(c + QStringLiteral(" qté %1").arg(s + 1), p.quantite[s]);
                }
            };
            for (size_t k = 1; k < m.distrib.size(); ++k)
                prise(b + QStringLiteral(" prise %1").arg(k), m.distrib[k]);
            // The every-day take always passes through the lambda after the dated takes, so its
            // fields show whenever any of them is set.
            prise(b + QStringLiteral(" chaque jour"), m.chaqueJour);
            QString sans;
            // The days without a take become a single field listing their indices. For example,
            // flags set at 2 and 5 give "jours sans prise = 2 5", while no flag set gives an empty
            // string and so no line.
            for (size_t k = 1; k < m.sansPrise.size(); ++k)
                if (m.sansPrise[k])
                    sans += QStringLiteral(" %1").arg(k);
            x.ajoute(b + QStringLiteral(" jours sans prise"), sans.trimmed());
        }
    }
    // Every line, the last one included, ends with a line break, so a table with no order gives
    // just "\n".
    return x.lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DecritTable(const TableResidents &t)
{
    Texte x;
    for (size_t i = 0; i < t.residents.size(); ++i) {
        const ResidentAsclepios &r = t.residents[i];
        // Residents, their treatments and their drugs are numbered from 1.
        const QString a = QStringLiteral("résident %1").arg(i + 1);
        x.lignes << QStringLiteral("[%1]").arg(a);
        x.ajoute(a + QStringLiteral(" compte"), r.numcli);
        x.ajoute(a + QStringLiteral(" nom"), r.nom);
        x.date(a + QStringLiteral(" naissance"), r.dateNaissance);
        x.ajoute(a + QStringLiteral(" sécu"), r.nosecu);
        x.ajoute(a + QStringLiteral(" médecin"), r.docteurNom);
        x.ajoute(a + QStringLiteral(" chambre"), r.noChambre);
        x.ajoute(a + QStringLiteral(" secteur"), r.service);
        x.ajoute(a + QStringLiteral(" sexe"), r.sexe);
        for (size_t j = 0; j < r.presc.size(); ++j) {
            const TraitementAsclepios &tr = r.presc[j];
            const QString b = a + QStringLiteral(" traitement %1").arg(j + 1);
            x.date(b + QStringLiteral(" début"), tr.dateDebut);
            x.date(b + QStringLiteral(" fin"), tr.dateFin);
            x.ajoute(b + QStringLiteral(" médecin"), tr.medecin);
            x.ajoute(b + QStringLiteral(" commentaire"), tr.commentaire);
            x.ajoute(b + QStringLiteral(" jours"), tr.frequenceTraitement);
            for (size_t k = 0; k < tr.medocs.size(); ++k) {
                const MedocAsclepios &m = tr.medocs[k];
                const QString c = b + QStringLiteral(" méd %1").arg(k + 1);
                x.ajoute(c + QStringLiteral(" code"), m.codeCip7);
                x.ajoute(c + QStringLiteral(" libellé"), m.libelleMedoc);
                x.ajoute(c + QStringLiteral(" fréquence"), m.frequence);
                x.nombre(c + QStringLiteral(" matin"), m.matin);
                x.nombre(c + QStringLiteral(" midi"), m.midi);
                x.nombre(c + QStringLiteral(" après-midi"), m.apMidi);
                x.nombre(c + QStringLiteral(" soir"), m.soir);
                x.nombre(c + QStringLiteral(" coucher"), m.coucher);
                // Each other moment is written as "moment : qty". Because this text is never
                // empty, a quantity of 0 still writes a line here, unlike the five fixed times
                // above.
                for (size_t n = 0; n < m.autres.size(); ++n)
                    x.ajoute(c + QStringLiteral(" autre %1").arg(n + 1),
                             m.autres[n].moment + QStringLiteral(" : ") + QString::number(m.autres[n].qte));
            }
        }
    }
    return x.lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString DecritTable(const TableBeneficiaires &t)
{
    Texte x;
    for (size_t i = 0; i < t.beneficiaires.size(); ++i) {
        const BeneficiaireAlliadis &b = t.beneficiaires[i];
        const QString a = QStringLiteral("bénéficiaire %1").arg(i + 1);
        x.lignes << QStringLiteral("[%1]").arg(a);
        x.ajoute(a + QStringLiteral(" identifiant"), b.numcli);
        x.ajoute(a + QStringLiteral(" nom"), b.nom);
        x.ajoute(a + QStringLiteral(" prénom"), b.prenom);
        x.date(a + QStringLiteral(" naissance"), b.dateNaissance);
        x.ajoute(a + QStringLiteral(" médecin"), b.docteurNom);
        x.date(a + QStringLiteral(" prescription"), b.datePresc);
        // Each line becomes "cip libelle" joined by one blank. A line with both parts empty still
        // gives " ", so it is written.
        for (size_t j = 0; j < b.presc.size(); ++j)
            x.ajoute(a + QStringLiteral(" ligne %1").arg(j + 1),
                     b.presc[j].cip + QStringLiteral(" ") + b.presc[j].libelle);
    }
    return x.lignes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace banc
