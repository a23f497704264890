// OSIRIS messages: each message a patient, its prescribed lines (the sender's
// line key, dates, as-needed and outside-organizer marks, one dose time and
// quantity, a day sequence in which N is a day without takes) and its stop
// items, which end a line sent earlier by its key.

#include "exchange/lecteursxml.h"
#include "exchange/lignesxml.h"

namespace {

// Fed one XML line at a time through ligne(), in file order; the current message and item are kept
// as indices so later tags know where they go.
class LectureOsiris {
public:
    explicit LectureOsiris(const OptionsLecture &o) : m_fenetres(o.fenetres)
    {
        t.variante = VarianteOrdo::Osiris;
        t.automatiserHP = o.automatiserHP;
    }
    void ligne(const QString &texte);

    TableOrdonnances t;
    QString erreur;
    QStringList avertissements;

private:
    // Orders and items are counted from 1, as in the loops of LitOsiris: m_i and m_j at 0 mean no
    // MESSAGE or no item met yet.
    LigneOrdo &ordre() { return t.ordres[size_t(m_i)]; }
    // Null until the first PRESCRIPTION or ARRETPRESCRIPTION of the current message, so item tags
    // before it are dropped.
    PrescOrdo *item() { return m_j > 0 ? &ordre().medicament(m_j) : nullptr; }
    void sequence(PrescOrdo &m, const QString &s);

    FenetresPrise m_fenetres;
    // m_s is the 1-based slot of the last HEURE, used by the QTE that follows; it is not reset
    // from one item to the next.
    int m_i = 0, m_j = 0, m_s = 0;
    // True inside a stop item, where DATEFIN is the stop date and not an end.
    bool m_arret = false;
    QString m_balise, m_valeur;
};

// Example: s = "ON" over four days from the start: k = 1 'O', k = 2 'N', p wraps to 1, k = 3 'O',
// k = 4 'N'; sansPrise[2] and sansPrise[4] are set, and d passes the end after the fourth day.
void LectureOsiris::sequence(PrescOrdo &m, const QString &s)
{
    // The sequence is repeated over the days of the line, from its first day;
    // no more than the 31 days a prescribed line holds (a start date read
    // again after the end could otherwise stretch it over centuries).
    qsizetype p = 0;
    int k = 0;
    rtl::TDateTime d = m.debutPresc;
    // A do-while: when finPresc is before the start (0 for no end), only the first day is looked
    // at.
    do {
        // p walks the sequence 1..size and wraps back to 1, repeating it.
        if (++p > s.size())
            p = 1;
        ++k;
        if (s[p - 1] == QLatin1Char('N')) {
            if (m.sansPrise.size() <= size_t(k))
                m.sansPrise.resize(size_t(k) + 1);
            m.sansPrise[size_t(k)] = true;
        }
        d += 1;
    } while (d <= m.finPresc && k < 31);
}

void LectureOsiris::ligne(const QString &texte)
{
    // After the first error every later line is ignored; LitOsiris then throws the whole table
    // away.
    if (!erreur.isEmpty())
        return;
    DecoupeLigneXML(texte, m_balise, m_valeur);
    const QString &b = m_balise;
    const QString &v = m_valeur;
    // o is taken before MESSAGE adds an order; that branch does not use it.
    LigneOrdo &o = ordre();
    if (b == u"MESSAGE") {
        t.ordres.emplace_back();
        m_i = int(t.ordres.size()) - 1;
        m_j = 0;
    } else if (b == u"ARRETPRESCRIPTION") {
        m_arret = true;
        ++m_j;
        o.medicament(m_j).arret = true;
    } else if (b == u"PRESCRIPTION") {
        ++m_j;
        o.medicament(m_j);
        // Clearing m_arret makes this item's DATEFIN an end date again.
        m_arret = false;
    } else if (b == u"IPP") {
        o.numcli = v;
    } else if (b == u"NOM") {
        o.nom = v;
    } else if (b == u"PRENOM") {
        o.prenom = v;
    } else if (b == u"SEXE") {
        o.sexe = v;
    } else if (b == u"DATENAISSANCE") {
        LitDateTelle(v, o.dateNaissance);
    } else if (b == u"CHAMBRE") {
        o.chambre = v;
    } else if (b == u"UFGEOGRAPHIQUELIB") {
        o.service = v;
    } else if (b == u"MEDECINRESPONSABLE" || b == u"NOMPRESCRIPTEUR") {
        o.docteurNom = v;
    } else if (b == u"LONGUEURSEQUENCE") {
        bool ok = true;
        const uint n = v.toUInt(&ok);
        // The length is only checked, never kept: empty passes, a non-number or anything above
        // 65535 stops the reading.
        if (!v.isEmpty() && (!ok || n > 65535))
            erreur = QStringLiteral("Erreur de format XML : la longueur de séquence « %1 » n'est pas un nombre.").arg(v);
    } else if (b == u"DATEDEBUT") {
        // The order's date and start take every DATEDEBUT; the item's start only when one is open.
        LitDateTelle(v, o.ordoDate);
        LitDateTelle(v, o.ordoDebut);
        if (PrescOrdo *m = item())
            LitDateTelle(v, m->debutPresc);
    } else if (PrescOrdo *m = item()) {
        if (b == u"CLEUNIQUELIGNEOSIRIS") {
            bool ok = false;
            // On a failed conversion the error is set and 0 is stored, but the error discards the
            // table anyway.
            const int cle = v.trimmed().toInt(&ok);
            if (!ok)
                erreur = QStringLiteral("Erreur de format XML : la clé de ligne « %1 » n'est pas un nombre.").arg(v);
            m->referenceOsiris = cle;
        } else if (b == u"CODECIP") {
            m->codeCip = v;
        } else if (b == u"DATEFIN") {
            if (m_arret) {
                // Kept as text, unparsed; LitOsiris reads it afterwards to warn of a stop date it
                // cannot read.
                m->labo = v;   // the stop date
                return;
            }
            rtl::TDateTime fin = 0;
            if (!v.isEmpty()) {
                if (!LitDateTelle(v, fin)) {
                    erreur = QStringLiteral("Erreur de format XML : la date de fin « %1 » ne peut être lue.").arg(v);
                    return;
                }
                // Example with a start day D: an end at D + 150 becomes 0 (no end), one at D - 5
                // becomes D + 28; an empty DATEFIN gives 0. The order's end is overwritten by each
                // item's DATEFIN, so the last one wins.
                if (fin > o.ordoDebut + 100)
                    fin = 0;   // too far away: the line has no end
                else if (fin < o.ordoDebut)
                    fin = o.ordoDebut + 28;
            }
            o.ordoFin = fin;
            m->finPresc = fin;
        } else if (b == u"SIBESOIN") {
            m->chaqueJour.sibesoin = v;
        } else if (b == u"HORSPILULIER") {
            m->hp = v == u"O";
        } else if (b == u"HEURE") {
            // CreneauXml gives a 1-based slot whose time text is kept; QTE is ignored while m_s is
            // still 0.
            m_s = CreneauXml(v, m_fenetres, true);
            m->chaqueJour.heure[size_t(m_s - 1)] = v;
        } else if (b == u"QTE") {
            if (m_s > 0)
                m->chaqueJour.quantite[size_t(m_s - 1)] = QuantiteXml(v);
        } else if (b == u"SEQUENCE") {
            if (!v.isEmpty())
                sequence(*m, v);
        }
    }
}

} // namespace

TableOrdonnances LitOsiris(const QByteArray &octets, const OptionsLecture &options, FichierLu &f)
{
    LectureOsiris l(options);
    try {
        // LignesAvecAttributs throws ErreurXml on malformed XML, caught below.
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
    int sansCle = 0;
    // Index 0 is skipped, as the reader counts orders from 1; messages without IPP are only
    // counted here for a warning.
    for (size_t i = 1; i < l.t.ordres.size(); ++i) {
        const LigneOrdo &o = l.t.ordres[i];
        if (o.numcli.isEmpty()) {
            ++sansCle;
            continue;
        }
        for (size_t j = 1; j < o.presc.size(); ++j) {
            const PrescOrdo &m = o.presc[j];
            rtl::TDateTime d = 0;
            // Only stop items with a drug code are checked; their stop date text sits in labo.
            if (m.arret && !m.codeCip.isEmpty() && !LitDateTelle(m.labo, d))
                f.avertissements << QStringLiteral("La date d'arrêt « %1 » de la ligne %2 ne peut être lue : "
                                                   "la ligne n'est pas arrêtée.")
                                        .arg(m.labo)
                                        .arg(m.referenceOsiris);
        }
    }
    // No warning for none, the singular for one, the plural with the count above one.
    if (sansCle == 1)
        f.avertissements << QStringLiteral("1 message sans identifiant de patient n'a pas été importé.");
    else if (sansCle > 1)
        f.avertissements << QStringLiteral("%1 messages sans identifiant de patient n'ont pas été importés.").arg(sansCle);
    return std::move(l.t);
}

FichierLu LecteurOsiris::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    // The error and warnings are gathered apart and copied into the result after the table.
    FichierLu brouillon;
    TableOrdonnances t = LitOsiris(octets, options, brouillon);
    FichierLu f;
    auto lue = std::make_shared<OrdonnancesLues>();
    lue->t = std::move(t);
    // An empty table leaves f.table unset.
    if (!lue->vide())
        f.table = lue;
    f.erreur = brouillon.erreur;
    f.avertissements = brouillon.avertissements;
    return f;
}
