// The TITAN XML files (small and large), Eureka's and Euraf's: orders, their
// patient, drugs and takes, read tag line by tag line into the order table.

#include "exchange/lecteursxml.h"
#include "exchange/lignesxml.h"
#include "platform/rtl/format.h"

#include <cmath>

namespace {

const QString kCoherence = QStringLiteral(
    "Erreur dans le fichier XML de cohérence de date début de traitement et de date de prise");

/// The walk of one file's tag lines into the order table.
class LectureOrdo {
public:
    // The workstation's take-time windows are copied for the slot lookups, and the
    // outside-organizer option goes into the table itself, so the table carries it to its writer.
    LectureOrdo(VarianteOrdo v, const OptionsLecture &o) : m_v(v), m_fenetres(o.fenetres)
    {
        t.variante = v;
        t.automatiserHP = o.automatiserHP;
    }

    void ligne(const QString &texte);

    TableOrdonnances t;
    QString erreur;          // a take date that cannot be read stops the reading
    // Set when a take date falls outside the order's 31 days; Bilan turns it into one warning,
    // whatever the number of such takes.
    bool incoherence = false;

private:
    // Before the first order start m_i is 0; Bilan and Resume begin at entry 1, so entry 0 is
    // never reported.
    LigneOrdo &ordre() { return t.ordres[size_t(m_i)]; }
    /// The current drug; none before the order's first drug.
    PrescOrdo *medicament() { return m_j > 0 ? &ordre().medicament(m_j) : nullptr; }
    // A take exists only once a drug is current and m_k is at least 1: for example, a TAKEQTY met
    // before any drug is dropped.
    PriseOrdo *prise()
    {
        PrescOrdo *m = medicament();
        return m && m_k > 0 ? &m->prise(m_k) : nullptr;
    }
    // The drug index goes back to 0 (no drug) and the take to day 1, so takes met before the first
    // TAKEDT of a drug land on day 1.
    void debutOrdre()
    {
        t.ordres.emplace_back();
        m_i = int(t.ordres.size()) - 1;
        m_j = 0;
        m_k = 1;
    }
    // Drugs are numbered from 1: the first drug start of an order gives 1, so medicament() then
    // returns it.
    void debutMedicament()
    {
        ++m_j;
        ordre().medicament(m_j);
    }
    bool champOrdre(const QString &b, const QString &v);
    bool champMedicament(const QString &b, const QString &v);
    bool champPrise(const QString &b, const QString &v);

    VarianteOrdo m_v;
    FenetresPrise m_fenetres;
    // m_i is the order, m_j the drug, m_k the day of the take (1 to 31, 32 out of range) and m_s
    // the slot of the last TAKETIME; m_s is reset by no order or drug start.
    int m_i = 0, m_j = 0, m_k = 0, m_s = 0;
    // Filled by DecoupeLigneXML on every tag line and read through the references in ligne.
    QString m_balise, m_valeur;
};

// The result of LitDateXml is dropped: a date that cannot be read leaves the field as it was.
void date(const QString &v, rtl::TDateTime &champ) { LitDateXml(v, champ); }

// Returns false for a tag that is no order field, so that ligne tries the drug fields and then the
// take fields.
bool LectureOrdo::champOrdre(const QString &b, const QString &v)
{
    LigneOrdo &o = ordre();
    QString *texte = nullptr;
    if (b == u"ORDERNOTE")
        texte = &o.ordoNote;
    else if (b == u"ETBNOM")
        texte = &o.etbNom;
    else if (b == u"ETBADDR")
        texte = &o.etbAdr;
    else if (b == u"ETBCP")
        texte = &o.etbCp;
    else if (b == u"ETBVILLE")
        texte = &o.etbVille;
    else if (b == u"DOCTORNOM")
        texte = &o.docteurNom;
    else if (b == u"DOCTORADDR")
        texte = &o.docteurAdr;
    else if (b == u"DOCTORCP")
        texte = &o.docteurCp;
    else if (b == u"DOCTORVILLE")
        texte = &o.docteurVille;
    else if (b == u"PTNTID")
        texte = &o.numcli;
    else if (b == u"PTNTNUM")
        texte = &o.nosecu;
    else if (b == u"PTNTNOM")
        texte = &o.nom;
    else if (b == u"PTNTPRENOM")
        texte = &o.prenom;
    else if (b == u"PTNTROOM")
        texte = &o.chambre;
    else if (b == u"PTNTBED")
        texte = &o.lit;
    else if (b == u"PTNTSERVICE")
        texte = &o.service;
    else if (b == u"PTNTBIRTHDAY") {
        date(v, o.dateNaissance);
        return true;
    } else
        return false;
    *texte = v;
    return true;
}

// A member pointer chooses the text field, and one assignment serves every drug that is current.
// MEDNOTE2, MEDSIB and MEDOUTSIDEPILLBOX have rules of their own.
bool LectureOrdo::champMedicament(const QString &b, const QString &v)
{
    QString PrescOrdo::*texte = nullptr;
    if (b == u"MEDNOM")
        texte = &PrescOrdo::nomMedicament;
    else if (b == u"MEDLABO")
        texte = &PrescOrdo::labo;
    else if (b == u"MEDDOSAGE")
        texte = &PrescOrdo::dosage;
    else if (b == u"MEDGALENIQ")
        texte = &PrescOrdo::galenique;
    else if (b == u"MEDLOT")
        texte = &PrescOrdo::noLot;
    else if (b == u"MEDFORM")
        texte = &PrescOrdo::forme;
    else if (b == u"MEDCOULEUR")
        texte = &PrescOrdo::couleur;
    else if (b == u"MEDNOTE")
        texte = &PrescOrdo::noteMedic;
    else if (b != u"MEDNOTE2" && b != u"MEDSIB" && b != u"MEDOUTSIDEPILLBOX")
        return false;
    PrescOrdo *m = medicament();
    if (!m)
        return true;   // a drug's field before the order's first drug has no place
    if (texte)
        m->*texte = v;
    else if (b == u"MEDNOTE2") {
        if (v == u"SI BESOIN")
            m->sibesoin = true;
    } else if (b == u"MEDSIB") {
        // MEDSIB "1" marks the drug outside the organizer only if "SI BESOIN" came before it. A
        // later MEDOUTSIDEPILLBOX sets the flag again from its own value.
        if (v == u"1" && !m->sibesoin)
            m->hp = true;
    } else {
        m->hp = v != u"0";
    }
    return true;
}

bool LectureOrdo::champPrise(const QString &b, const QString &v)
{
    // The take's day in the order counts from its start. Start 10.0 and take 12.4 give trunc(2.4)
    // + 1 = 3; a take before the start or past day 31 goes to day 32.
    if (b == u"TAKEDT") {
        rtl::TDateTime d = 0;
        if (!LitDateXml(v, d)) {
            // Returning true keeps the tag from the other fields; ligne then ignores every later
            // line, and the readers give no table.
            erreur = QStringLiteral("La date de prise « %1 » ne peut être lue : rien de ce fichier n'a été importé.")
                         .arg(v);
            return true;
        }
        const double ecart = std::trunc(d - ordre().ordoDebut) + 1;
        m_k = ecart >= 1 && ecart <= 31 ? int(ecart) : 32;
        if (m_k == 32)
            incoherence = true;
        if (PriseOrdo *p = prise())
            p->datePrise = d;
    } else if (b == u"TAKETIME") {
        // The time "0830" is kept as "08:30" in the slot chosen from the workstation's windows.
        m_s = CreneauXml(v, m_fenetres, false);
        if (PriseOrdo *p = prise())
            p->heure[size_t(m_s - 1)] = v.left(2) + QLatin1Char(':') + v.mid(2, 2);
    } else if (b == u"TAKEQTY") {
        if (PriseOrdo *p = prise()) {
            // The quantity goes to the slot of the last TAKETIME met, even one of an earlier take
            // or drug.
            if (m_s > 0)
                p->quantite[size_t(m_s - 1)] = QuantiteXml(v);
            else
                p->notes += QStringLiteral(" Qté ") + v;   // no take time met yet in the file
        }
    } else if (b == u"TAKENOTE") {
        // A non-empty note replaces the notes, and with them any " Qté" text added before it.
        if (PriseOrdo *p = prise(); p && !v.isEmpty())
            p->notes = v;
    } else if (b == u"TAKESIB") {
        if (PriseOrdo *p = prise())
            p->sibesoin = v;
    } else {
        return false;
    }
    return true;
}

void LectureOrdo::ligne(const QString &texte)
{
    // After a take date that cannot be read, the rest of the file is skipped.
    if (!erreur.isEmpty())
        return;
    DecoupeLigneXML(texte, m_balise, m_valeur);
    const QString &b = m_balise;
    const QString &v = m_valeur;
    // Empty tags and tags starting with '[' carry no field.
    if (b.isEmpty() || b.startsWith(QLatin1Char('[')))
        return;
    // The variant's own tags come first; a break falls through to the common order, drug and take
    // fields, tried in that order.
    switch (m_v) {
    case VarianteOrdo::TitanPetit:
        if (b == u"ORDERINFO")
            return debutOrdre();
        // In the small files, both tags set the order's date and its start.
        if (b == u"ORDERDT" || b == u"ORDERSTARTDT") {
            date(v, ordre().ordoDate);
            date(v, ordre().ordoDebut);
            return;
        }
        if (b == u"MEDITEM")
            return debutMedicament();
        if (b == u"MEDID") {
            if (PrescOrdo *m = medicament())
                m->codeCip = v;
            return;
        }
        break;
    case VarianteOrdo::TitanGros:
        if (b == u"ORDERDT") {
            debutOrdre();
            date(v, ordre().ordoDate);
            return;
        }
        if (b == u"ORDERSTARTDT")
            return date(v, ordre().ordoDebut);
        if (b == u"MEDID") {
            debutMedicament();
            // debutMedicament has just made m_j at least 1, so a current drug exists.
            medicament()->codeCip = v;
            return;
        }
        break;
    case VarianteOrdo::Euraf: {
        // Euraf returns before the common fields: each tag not listed here is tried only as a take
        // field.
        LigneOrdo &o = ordre();
        if (b == u"ORDONNANCE")
            return debutOrdre();
        if (b == u"DATEPRESC" || b == u"DATEDELIV") {
            date(v, o.ordoDate);
            date(v, o.ordoDebut);
        } else if (b == u"NOMORG") {
            o.etbNom = v;
        } else if (b == u"PTNTPRENOM") {
            o.prenom = v;
        } else if (b == u"DATENAIS") {
            date(v, o.dateNaissance);
        } else if (b == u"NOMPRESC") {
            o.docteurNom = v;
        } else if (b == u"PTNTID") {
            o.numcli = v;
        } else if (b == u"NOINSEE") {
            o.nosecu = v;
        } else if (b == u"NOMBEN") {
            o.nom = v;
        } else if (b == u"PTNTROOM") {
            o.chambre = v;
        } else if (b == u"PTNTBED") {
            o.lit = v;
        } else if (b == u"PTNTSERVICE") {
            o.service = v;
        } else if (b == u"ORDERNOTE") {
            o.ordoNote = v;
        } else if (b == u"LIGNEPRESC") {
            debutMedicament();
        } else if (b == u"CIP") {
            if (PrescOrdo *m = medicament())
                m->codeCip = v;
        } else if (b == u"LIBELLE") {
            if (PrescOrdo *m = medicament())
                m->nomMedicament = v;
        } else if (b == u"MEDDOSAGE" || b == u"MEDGALENIQ" || b == u"MEDLOT" || b == u"MEDFORM"
                   || b == u"MEDCOULEUR" || b == u"MEDNOTE") {
            champMedicament(b, v);
        } else {
            champPrise(b, v);
        }
        return;
    }
    case VarianteOrdo::Osiris:
        // OSIRIS lines are not walked here.
        return;
    }
    if (champOrdre(b, v) || champMedicament(b, v))
        return;
    champPrise(b, v);
}

/// What every order file says after its reading: the coherence error, the
/// unreadable times of other takes, the orders without patient key.
void Bilan(const LectureOrdo &l, const TableOrdonnances &t, FichierLu &f)
{
    if (l.incoherence)
        f.avertissements << kCoherence;
    int sansCle = 0;
    // Entries start at 1; an order without patient key is only counted.
    for (size_t i = 1; i < t.ordres.size(); ++i) {
        const LigneOrdo &o = t.ordres[i];
        if (o.numcli.isEmpty()) {
            ++sansCle;
            continue;
        }
        if (t.variante == VarianteOrdo::Euraf)
            continue;   // its lines take no other time
        for (size_t j = 1; j < o.presc.size(); ++j)
            for (size_t k = 1; k < o.presc[j].distrib.size() && k <= 31; ++k) {
                const PriseOrdo &p = o.presc[j].distrib[k];
                rtl::TDateTime h = 0;
                // Only the first 31 days are checked: a take with a date and a fifth-slot quantity
                // whose time text cannot be read as a time.
                if (p.datePrise != 0 && p.quantite[4] != 0 && !rtl::TryStrToTime(p.heure[4], h))
                    f.avertissements << QStringLiteral("L'heure de prise « %1 » de %2 pour %3 %4 ne peut être "
                                                       "lue : elle n'est pas reprise.")
                                            .arg(p.heure[4], o.presc[j].nomMedicament, o.nom, o.prenom);
            }
    }
    // One message for all the orders without key, singular for one.
    if (sansCle == 1)
        f.avertissements << QStringLiteral("1 ordonnance sans identifiant de patient n'a pas été importée.");
    else if (sansCle > 1)
        f.avertissements
            << QStringLiteral("%1 ordonnances sans identifiant de patient n'ont pas été importées.").arg(sansCle);
}

/// The end message of the TITAN formats: the orders of the last three days.
QString Resume(const TableOrdonnances &t)
{
    QString s = QStringLiteral("Fichier importé correctement");
    // Today's date less 3: the orders dated from that day, today included, are listed with their
    // patient and doctor.
    const rtl::TDateTime depuis = rtl::Date() - 3;
    for (size_t i = 1; i < t.ordres.size(); ++i) {
        const LigneOrdo &o = t.ordres[i];
        if (!o.numcli.isEmpty() && o.ordoDate >= depuis)
            s += QStringLiteral("\n%1 %2 Médecin : %3").arg(o.nom, o.prenom, o.docteurNom);
    }
    return s;
}

FichierLu Fichier(TableOrdonnances &&t)
{
    FichierLu f;
    auto lue = std::make_shared<OrdonnancesLues>();
    lue->t = std::move(t);
    // An empty reading leaves the file without table.
    if (!lue->vide())
        f.table = lue;
    return f;
}

} // namespace

bool &TousLesJoursNetSoins()
{
    // Static: the answer lasts for the program's run, and callers set it through the reference.
    static bool tousLesJours = false;
    return tousLesJours;
}

TableOrdonnances LitTitanXml(const QByteArray &octets, bool gros, const OptionsLecture &options, FichierLu &f)
{
    LectureOrdo l(gros ? VarianteOrdo::TitanGros : VarianteOrdo::TitanPetit, options);
    // Only the large files take the every-day answer.
    l.t.tousLesJours = gros && TousLesJoursNetSoins();
    try {
        // Large files are cut line by line as they stand; small ones through LignesAvecAttributs.
        if (gros)
            PourChaqueLigneBrute(octets, [&](const QString &ligne) { l.ligne(ligne); });
        else
            for (const QString &ligne : LignesAvecAttributs(octets))
                l.ligne(ligne);
    } catch (const ErreurXml &e) {
        // A file that is not well-formed XML gives an empty table and no warnings.
        f.erreur = QStringLiteral("Erreur de format XML : %1").arg(e.message());
        return {};
    }
    // A take date that cannot be read: nothing of the file is imported.
    if (!l.erreur.isEmpty()) {
        f.erreur = l.erreur;
        return {};
    }
    Bilan(l, l.t, f);
    return std::move(l.t);
}

TableOrdonnances LitEuraf(const QByteArray &octets, const OptionsLecture &options, FichierLu &f)
{
    LectureOrdo l(VarianteOrdo::Euraf, options);
    try {
        for (const QString &ligne : LignesAvecAttributs(octets))
            l.ligne(ligne);
    } catch (const ErreurXml &e) {
        f.erreur = QStringLiteral("Erreur de format XML : %1").arg(e.message());
        return {};
    }
    if (!l.erreur.isEmpty()) {
        f.erreur = l.erreur;
        return {};
    }
    Bilan(l, l.t, f);
    return std::move(l.t);
}

FichierLu LecteurTitanXml::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    // The draft gathers the error and the warnings; the summary is made before the table is moved
    // into the result.
    FichierLu brouillon;
    TableOrdonnances t = LitTitanXml(octets, m_gros, options, brouillon);
    const QString resume = Resume(t);
    FichierLu f = Fichier(std::move(t));
    f.erreur = brouillon.erreur;
    f.avertissements = brouillon.avertissements;
    f.messageFin = resume;
    return f;
}

FichierLu LecteurEuraf::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    FichierLu brouillon;
    // Euraf's end message is fixed, with a message for a file that gives no order.
    FichierLu f = Fichier(LitEuraf(octets, options, brouillon));
    f.erreur = brouillon.erreur;
    f.avertissements = brouillon.avertissements;
    f.messageFin = QStringLiteral("Fichier Euraf importé correctement");
    f.messageRien = QStringLiteral("Aucune ordonnance n'a été importée du fichier ");
    return f;
}
