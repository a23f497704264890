// Asclepios and Berger-Levrault files: residents with their identity, their
// treatments (dates, prescriber, comment, day code) and each treatment's drugs
// with their quantities by moment of the day.

#include "exchange/lecteursxml.h"
#include "exchange/lignesxml.h"

namespace {

/// The moment of a MOMENTPRISE: a numbered moment of the day ("1 - Matin"
/// ...), else a time "hhnn" placed in its window, else the time itself.
QString Moment(const QString &v, const FenetresPrise &fenetres)
{
    static const char *const numerotes[][2] = {
        {"1 -", "MATIN"}, {"2 -", "MIDI"}, {"3 -", "APMIDI"}, {"4 -", "SOIR"}, {"5 -", "NUIT"}};
    for (const auto &n : numerotes)
        if (v.contains(QLatin1String(n[0])))
            return QLatin1String(n[1]);
    static const char *const fenetre[] = {"MATIN", "MIDI", "SOIR", "NUIT"};
    const int creneau = CreneauXml(v, fenetres, false);
    return creneau <= 4 ? QLatin1String(fenetre[creneau - 1]) : v;
}

void Quantite(MedocAsclepios &m, const QString &moment, double q)
{
    if (moment.isEmpty())
        return;   // no moment met yet in the file
    if (moment == u"MATIN")
        m.matin = q;
    else if (moment == u"MIDI")
        m.midi = q;
    else if (moment == u"APMIDI")
        m.apMidi = q;
    else if (moment == u"SOIR")
        m.soir = q;
    else if (moment == u"NUIT")
        m.coucher = q;
    else {
        for (MedocAsclepios::Autre &a : m.autres)
            if (a.moment == moment) {
                a.qte = q;
                return;
            }
        m.autres.push_back({moment, q});
    }
}

} // namespace

TableResidents LitResidents(const QByteArray &octets, bool bergerLevrault, const OptionsLecture &options,
                            FichierLu &f)
{
    TableResidents t;
    t.bergerLevrault = bergerLevrault;
    QStringList lignes;
    try {
        lignes = LignesSansAttributs(octets);
    } catch (const ErreurXml &e) {
        f.erreur = QStringLiteral("Erreur de format XML : %1").arg(e.message());
        return t;
    }
    QString b, v, moment;
    ResidentAsclepios *r = nullptr;
    TraitementAsclepios *tr = nullptr;
    MedocAsclepios *m = nullptr;
    const char16_t *debutTraitement = bergerLevrault ? u"TRAITEMENT" : u"TRAITEMENTS";
    for (const QString &texte : lignes) {
        DecoupeLigneXML(texte, b, v);
        if (b == u"RESIDENT") {
            t.residents.emplace_back();
            r = &t.residents.back();
            tr = nullptr;
            m = nullptr;
            continue;
        }
        if (!r)
            continue;
        if (b == u"COMPTERESIDENT")
            r->numcli = v;
        else if (b == u"NOMRESIDENT")
            r->nom = v;
        else if (b == u"DATENAISSANCERESIDENT")
            LitDateXml(v, r->dateNaissance);
        else if (b == u"NUMCHAMBRERESIDENT")
            r->noChambre = v;
        else if (b == u"CODESECTEURRESIDENT")
            r->service = v;
        else if (b == u"NUMSECURESIDENT")
            r->nosecu = v;
        else if (b == u"NOMMEDECINRESIDENT")
            r->docteurNom = v;
        else if (b == u"SEXERESIDENT")
            r->sexe = v;
        else if (b == debutTraitement) {
            r->presc.emplace_back();
            tr = &r->presc.back();
            m = nullptr;
        } else if (!tr)
            continue;
        else if (b == u"DATEDEBUTTRAITEMENT")
            LitDateXml(v, tr->dateDebut);
        else if (b == u"DATEFINTRAITEMENT")
            LitDateXml(v, tr->dateFin);
        else if (b == u"COMMENTAIRETRAITEMENT")
            tr->commentaire = v;
        else if (b == u"NOMPRENOMPRESCRIPTEUR")
            tr->medecin = v;
        else if (bergerLevrault && b == u"JOURPRISE") {
            if (tr->frequenceTraitement.isEmpty())
                tr->frequenceTraitement = v;
        } else if (bergerLevrault && b == u"FREQUENCEPRISE") {
            if (!v.isEmpty())
                tr->frequenceTraitement = v;
        } else if (b == u"MEDICAMENTS" || b == u"MEDICAMENT") {
            tr->medocs.emplace_back();
            m = &tr->medocs.back();
        } else if (b == u"MOMENTPRISE")
            moment = Moment(v, options.fenetres);   // kept from one drug to the next
        else if (!m)
            continue;
        else if (b == u"CODECIP7MEDICAMENT")
            m->codeCip7 = v;
        else if (b == u"CODECIP13MEDICAMENT") {
            if (m->codeCip7.isEmpty())
                m->codeCip7 = v;
        } else if (b == u"LIBELLEMEDICAMENT")
            m->libelleMedoc = v;
        else if (!bergerLevrault && b == u"CODEFREQUENCEPRISE")
            m->frequence = v;
        else if (b == u"QUANTITEPRISE")
            Quantite(*m, moment, QuantiteXml(v));
    }

    // What the writer will leave out, told now.
    int sansCle = 0;
    for (const ResidentAsclepios &x : t.residents) {
        if (x.numcli.isEmpty()) {
            ++sansCle;
            continue;
        }
        for (const TraitementAsclepios &y : x.presc) {
            bool medicaments = false;
            for (const MedocAsclepios &z : y.medocs) {
                medicaments = medicaments || !z.codeCip7.isEmpty();
                const size_t autres = z.autres.size() + (z.apMidi != 0 ? 1 : 0);
                if (!z.codeCip7.isEmpty() && autres > 4)
                    f.avertissements << QStringLiteral("Débordement des posologies par jour pour %1 - %2")
                                            .arg(x.nom, z.libelleMedoc);
            }
            if (y.dateDebut == 0 && medicaments)
                f.avertissements << QStringLiteral("Un traitement sans date de début de %1 n'a pas été importé.")
                                        .arg(x.nom);
        }
    }
    if (sansCle == 1)
        f.avertissements << QStringLiteral("1 résident sans identifiant n'a pas été importé.");
    else if (sansCle > 1)
        f.avertissements << QStringLiteral("%1 résidents sans identifiant n'ont pas été importés.").arg(sansCle);
    return t;
}

FichierLu LecteurResidents::Lit(const QByteArray &octets, const OptionsLecture &options) const
{
    FichierLu f;
    auto lue = std::make_shared<ResidentsLus>();
    lue->t = LitResidents(octets, m_bergerLevrault, options, f);
    if (!lue->vide())
        f.table = lue;
    return f;
}
