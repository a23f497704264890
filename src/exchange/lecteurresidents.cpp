// Asclepios and Berger-Levrault files: residents with their identity, their
// treatments (dates, prescriber, comment, day code) and each treatment's drugs
// with their quantities by moment of the day.

#include "exchange/lecteursxml.h"
#include "exchange/lignesxml.h"

#include "platform/rtl/format.h"

namespace {

/// The moment of a MOMENTPRISE: a numbered moment of the day ("1 - Matin"
/// ...), else a time "hhnn" placed in its window, else the time itself.
QString Moment(const QString &v, const FenetresPrise &fenetres)
{
    // Checked in this order with contains, so the first numbered prefix found in the text decides.
    static const char *const numerotes[][2] = {
        {"1 -", "MATIN"}, {"2 -", "MIDI"}, {"3 -", "APMIDI"}, {"4 -", "SOIR"}, {"5 -", "NUIT"}};
    for (const auto &n : numerotes)
        if (v.contains(QLatin1String(n[0])))
            return QLatin1String(n[1]);
    static const char *const fenetre[] = {"MATIN", "MIDI", "SOIR", "NUIT"};
    // A time in another spelling ("10:00", "10h00") is written "hhnn", so
    // that one time is one moment, in its window as among the other times.
    const std::optional<rtl::TDateTime> heure = LitHeure(v);
    // Example: "10:00" or "10h00" both become "1000"; a text LitHeure cannot read is passed on
    // unchanged.
    const QString hhnn = heure ? rtl::FormatDateTime(QStringLiteral("hhnn"), *heure) : v;
    const int creneau = CreneauXml(hhnn, fenetres, false);
    // Slots 1 to 4 name a window; a time in none of them stays as its "hhnn" text, one moment of
    // its own.
    return creneau <= 4 ? QLatin1String(fenetre[creneau - 1]) : hhnn;
}

} // namespace

// The afternoon dose and every unnamed moment are placed together in a CreneauxDivers; the result
// is false as soon as one cannot be placed, though the others are still placed.
bool MedocAsclepios::DosesDiverses(std::array<std::optional<double>, 4> &qte,
                                   std::array<std::optional<rtl::TDateTime>, 4> &heures) const
{
    CreneauxDivers divers;
    bool places = true;
    auto place = [&](const std::optional<rtl::TDateTime> &heure, const QString &texte, double q) {
        const int n = divers.Place(heure, texte);
        if (n < 0) {
            places = false;
            return;
        }
        heures[size_t(n)] = heure;
        qte[size_t(n)] = q;
    };
    // An afternoon quantity of 0 stands for no afternoon take and takes no slot; it is placed at
    // 16:00.
    if (apMidi != 0)
        place(rtl::encodeTime(16, 0), QString(), apMidi);
    // HeureXml turns each moment's text into the time given to Place alongside it.
    for (const Autre &a : autres)
        place(HeureXml(a.moment), a.moment, a.qte);
    return places;
}

namespace {

void Quantite(MedocAsclepios &m, const QString &moment, double q)
{
    // Quantities read before any MOMENTPRISE are dropped.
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
        // An unnamed moment has one entry: a second quantity for the same moment replaces the
        // first.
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
        // LignesSansAttributs throws ErreurXml on malformed XML; its message goes into f.erreur
        // with the empty table.
        lignes = LignesSansAttributs(octets);
    } catch (const ErreurXml &e) {
        f.erreur = QStringLiteral("Erreur de format XML : %1").arg(e.message());
        return t;
    }
    QString b, v, moment;
    ResidentAsclepios *r = nullptr;
    TraitementAsclepios *tr = nullptr;
    MedocAsclepios *m = nullptr;
    // The tag that opens a treatment differs: TRAITEMENT for Berger-Levrault, TRAITEMENTS for
    // Asclepios.
    const char16_t *debutTraitement = bergerLevrault ? u"TRAITEMENT" : u"TRAITEMENTS";
    for (const QString &texte : lignes) {
        DecoupeLigneXML(texte, b, v);
        if (b == u"RESIDENT") {
            t.residents.emplace_back();
            r = &t.residents.back();
            // A new resident closes the previous one's treatment and drug, so their tags cannot
            // reach it.
            tr = nullptr;
            m = nullptr;
            continue;
        }
        // Tags before the first RESIDENT belong to no one and are skipped.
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
            // From here on, treatment tags go to this treatment and drug tags wait for its first
            // MEDICAMENT(S).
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
            // A non-empty FREQUENCEPRISE always wins: JOURPRISE only fills an empty frequency, and
            // FREQUENCEPRISE overwrites it whatever the order.
            if (tr->frequenceTraitement.isEmpty())
                tr->frequenceTraitement = v;
        } else if (bergerLevrault && b == u"FREQUENCEPRISE") {
            if (!v.isEmpty())
                tr->frequenceTraitement = v;
        } else if (b == u"MEDICAMENTS" || b == u"MEDICAMENT") {
            tr->medocs.emplace_back();
            // Each MEDICAMENTS or MEDICAMENT tag opens a new drug in the current treatment.
            m = &tr->medocs.back();
        } else if (b == u"MOMENTPRISE")
            moment = Moment(v, options.fenetres);   // kept from one drug to the next
        else if (!m)
            continue;
        else if (b == u"CODECIP7MEDICAMENT")
            m->codeCip7 = v;
        else if (b == u"CODECIP13MEDICAMENT") {
            // A CIP13 code fills codeCip7 only when it is empty; a CIP7 read after it replaces it.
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
    // A resident without COMPTERESIDENT is counted and none of his treatments are checked.
    for (const ResidentAsclepios &x : t.residents) {
        if (x.numcli.isEmpty()) {
            ++sansCle;
            continue;
        }
        for (const TraitementAsclepios &y : x.presc) {
            bool medicaments = false;
            for (const MedocAsclepios &z : y.medocs) {
                // A treatment counts as having drugs when one of them has a code; uncoded drugs
                // are neither checked nor counted.
                medicaments = medicaments || !z.codeCip7.isEmpty();
                std::array<std::optional<double>, 4> qte{};
                std::array<std::optional<rtl::TDateTime>, 4> heures{};
                // Checks only that the afternoon and unnamed moments fit the slots; qte and heures
                // are thrown away.
                if (!z.codeCip7.isEmpty() && !z.DosesDiverses(qte, heures))
                    f.avertissements << QStringLiteral("Débordement des posologies par jour pour %1 - %2")
                                            .arg(x.nom, z.libelleMedoc);
            }
            // A start date of 0 is one never read; only a treatment with a coded drug gets the
            // warning.
            if (y.dateDebut == 0 && medicaments)
                f.avertissements << QStringLiteral("Un traitement sans date de début de %1 n'a pas été importé.")
                                        .arg(x.nom);
        }
    }
    // No warning for none, the singular for one, the plural with the count above one.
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
    // An empty reading leaves f.table unset, with only f.erreur or the warnings.
    if (!lue->vide())
        f.table = lue;
    return f;
}
