/*
 * Checks the records a reader produced and turns them into a text fingerprint, so that two
 * readings of the same bytes can be compared. VerifieFichier walks each line of a FichierLu, and
 * the VerifieTable overloads walk the three kinds of XML table; dates go through DateValide,
 * quantities must be finite, and any failed check aborts through Breche. The Empreinte overloads
 * write every field through the Ajoute helpers, which end each value with '|', prefix texts with
 * their length and mark absent optionals with "-". LitDeuxFois ties them together: it reads the
 * bytes, checks the first reading and its table, reads them again and compares the two
 * fingerprints.
 */
#include "harnais.h"

#include <cmath>

namespace harnais {

namespace {

// An absent date passes; a present one must satisfy DateValide, and the detail prints it with 17
// significant digits so that the exact double that failed shows.
void VerifieDate(const std::optional<double> &d, const char *quoi)
{
    if (d)
        VERIFIE_DIT(DateValide(*d), QString::fromLatin1(quoi) + QStringLiteral(" = ") + QString::number(*d, 'g', 17));
}

// Plain dates go through the optional overload so that both kinds share one message; 0 means unset
// and passes.
void VerifieDate(double d, const char *quoi) { VerifieDate(std::optional<double>(d), quoi); }

// Only finiteness is required: zero and negative quantities pass, while NaN or infinity abort with
// the field's name and value.
void VerifieQuantite(double q, const char *quoi)
{
    VERIFIE_DIT(std::isfinite(q), QString::fromLatin1(quoi) + QStringLiteral(" = ") + QString::number(q));
}

// Only the take's date and its quantities are checked; its hours and notes are not.
void VerifiePrise(const PriseOrdo &p)
{
    VerifieDate(p.datePrise, "datePrise");
    for (double q : p.quantite)
        VerifieQuantite(q, "quantite");
}

// Text with its length, so that two fields never run into each other.
void Ajoute(QString &e, const QString &t) { e += QString::number(t.size()) + QLatin1Char(':') + t + QLatin1Char('|'); }
// With 17 significant digits the text gives back the same double, so readings that differ only in
// the last bit still differ here; 0.1 is written "0.10000000000000001|".
void Ajoute(QString &e, double d) { e += QString::number(d, 'g', 17) + QLatin1Char('|'); }
// An absent value writes "-|". A present text always starts with its length and a colon, so "-" as
// a text gives "1:-|" and the two cannot be confused.
void Ajoute(QString &e, const std::optional<QString> &t)
{
    if (t)
        Ajoute(e, *t);
    else
        e += QStringLiteral("-|");
}
void Ajoute(QString &e, const std::optional<double> &d)
{
    if (d)
        Ajoute(e, *d);
    else
        e += QStringLiteral("-|");
}
void Ajoute(QString &e, const std::optional<int> &d)
{
    if (d)
        Ajoute(e, double(*d));
    else
        e += QStringLiteral("-|");
}

// Fields are written in a fixed order: date, notes, as-needed flag, then each hour and each
// quantity.
void Ajoute(QString &e, const PriseOrdo &p)
{
    Ajoute(e, p.datePrise);
    Ajoute(e, p.notes);
    Ajoute(e, p.sibesoin);
    for (const QString &h : p.heure)
        Ajoute(e, h);
    for (double q : p.quantite)
        Ajoute(e, q);
}

} // namespace

void VerifieFichier(const FichierLu &f)
{
    for (const LigneLue &l : f.lignes) {
        // The line of the file, from 1; 0 for the formats that gather several lines into one.
        VERIFIE_DIT(l.numero >= 0, QString::number(l.numero));
        VerifieDate(l.patient.dateNaissance, "dateNaissance");
        VerifieDate(l.ordonnance.date, "date de l'ordonnance");
        VerifieDate(l.ordonnance.dateModification, "dateModification");
        const PrescriptionLue &p = l.prescription;
        VerifieDate(p.dateDebut, "dateDebut");
        VerifieDate(p.dateFin, "dateFin");
        VerifieDate(p.dlu1, "dlu1");
        VerifieDate(p.chevauchement, "chevauchement");
        for (const auto &q : p.qte)
            if (q)
                VerifieQuantite(*q, "qte");
        // An hour is a fraction of a day, so it must lie in [0, 1): 0.5 is noon, and 1 would
        // already be the next day.
        for (const auto &h : p.heureDiv)
            if (h)
                VERIFIE_DIT(std::isfinite(*h) && *h >= 0 && *h < 1, QString::number(*h));
        // A daily frequency may be 0 but never negative.
        if (p.frequenceJour)
            VERIFIE_DIT(*p.frequenceJour >= 0, QString::number(*p.frequenceJour));
    }
    // The counts of lines without an identifier, out of format or with an invalid identifier must
    // not be negative.
    VERIFIE(f.sansIdentifiant >= 0 && f.horsFormat >= 0 && f.identifiantInvalide >= 0);
}

void VerifieTable(const TableOrdonnances &t)
{
    // Any order table that is returned must hold at least one order, so an empty table aborts.
    VERIFIE(!t.ordres.empty());
    for (const LigneOrdo &o : t.ordres) {
        VerifieDate(o.ordoDate, "ordoDate");
        VerifieDate(o.ordoDebut, "ordoDebut");
        VerifieDate(o.ordoFin, "ordoFin");
        VerifieDate(o.dateNaissance, "dateNaissance");
        for (const PrescOrdo &p : o.presc) {
            VerifieDate(p.debutPresc, "debutPresc");
            VerifieDate(p.finPresc, "finPresc");
            // Day k of the order (1 to 31), entry 32 for the takes dated
            // outside them; OSIRIS counts the days of the line.
            if (t.variante != VarianteOrdo::Osiris)
                VERIFIE_DIT(p.distrib.size() <= 33, QString::number(p.distrib.size()));
            else
                VERIFIE_DIT(p.sansPrise.size() <= 32, QString::number(p.sansPrise.size()));
            // Every take entry, the overflow entry among them, is checked, and so is the every-day
            // take.
            for (const PriseOrdo &prise : p.distrib)
                VerifiePrise(prise);
            VerifiePrise(p.chaqueJour);
        }
    }
}

void VerifieTable(const TableResidents &t)
{
    for (const ResidentAsclepios &r : t.residents) {
        VerifieDate(r.dateNaissance, "dateNaissance");
        for (const TraitementAsclepios &tr : r.presc) {
            VerifieDate(tr.dateDebut, "dateDebut");
            VerifieDate(tr.dateFin, "dateFin");
            for (const MedocAsclepios &m : tr.medocs) {
                // The quantities of the five fixed moments and of each extra moment must be
                // finite.
                for (double q : {m.matin, m.midi, m.apMidi, m.soir, m.coucher})
                    VerifieQuantite(q, "quantite");
                for (const auto &a : m.autres)
                    VerifieQuantite(a.qte, "autre");
            }
        }
    }
}

// Only the two dates are checked, because the drug lines hold nothing but texts.
void VerifieTable(const TableBeneficiaires &t)
{
    for (const BeneficiaireAlliadis &b : t.beneficiaires) {
        VerifieDate(b.dateNaissance, "dateNaissance");
        VerifieDate(b.datePresc, "datePresc");
    }
}

// The variant and the two flags come first. Each order then opens with "\nO|" and each
// prescription with "\nP|", so a field that moves from one order to the next changes the text.
QString Empreinte(const TableOrdonnances &t)
{
    QString e;
    Ajoute(e, double(int(t.variante)));
    Ajoute(e, double(t.automatiserHP));
    Ajoute(e, double(t.tousLesJours));
    for (const LigneOrdo &o : t.ordres) {
        e += QStringLiteral("\nO|");
        for (double d : {o.ordoDate, o.ordoDebut, o.ordoFin, o.dateNaissance})
            Ajoute(e, d);
        for (const QString *s : {&o.ordoNote, &o.etbNum, &o.etbNom, &o.etbAdr, &o.etbCp, &o.etbVille, &o.docteurId,
                                 &o.docteurNom, &o.docteurAdr, &o.docteurCp, &o.docteurVille, &o.numcli, &o.nosecu,
                                 &o.nom, &o.prenom, &o.sexe, &o.chambre, &o.lit, &o.service})
            Ajoute(e, *s);
        for (const PrescOrdo &p : o.presc) {
            e += QStringLiteral("\nP|");
            for (const QString *s : {&p.nomMedicament, &p.codeCip, &p.labo, &p.dosage, &p.galenique, &p.noLot,
                                     &p.forme, &p.couleur, &p.noteMedic})
                Ajoute(e, *s);
            for (double d : {p.debutPresc, p.finPresc, double(p.referenceOsiris), double(p.hp), double(p.sibesoin),
                             double(p.arret)})
                Ajoute(e, d);
            for (const PriseOrdo &prise : p.distrib)
                Ajoute(e, prise);
            Ajoute(e, p.chaqueJour);
            // The days without a take are written as a run of 1 and 0 with no separator.
            for (bool b : p.sansPrise)
                e += b ? QLatin1Char('1') : QLatin1Char('0');
        }
    }
    return e;
}

QString Empreinte(const TableResidents &t)
{
    QString e;
    Ajoute(e, double(t.bergerLevrault));
    for (const ResidentAsclepios &r : t.residents) {
        e += QStringLiteral("\nR|");
        for (const QString *s : {&r.numcli, &r.nom, &r.nosecu, &r.docteurNom, &r.noChambre, &r.service, &r.sexe})
            Ajoute(e, *s);
        Ajoute(e, r.dateNaissance);
        for (const TraitementAsclepios &tr : r.presc) {
            e += QStringLiteral("\nT|");
            for (const QString *s : {&tr.medecin, &tr.commentaire, &tr.frequenceTraitement})
                Ajoute(e, *s);
            Ajoute(e, tr.dateDebut);
            Ajoute(e, tr.dateFin);
            for (const MedocAsclepios &m : tr.medocs) {
                e += QStringLiteral("\nM|");
                for (const QString *s : {&m.codeCip7, &m.libelleMedoc, &m.frequence})
                    Ajoute(e, *s);
                for (double q : {m.matin, m.midi, m.apMidi, m.soir, m.coucher})
                    Ajoute(e, q);
                for (const auto &a : m.autres) {
                    Ajoute(e, a.moment);
                    Ajoute(e, a.qte);
                }
            }
        }
    }
    return e;
}

QString Empreinte(const TableBeneficiaires &t)
{
    QString e;
    for (const BeneficiaireAlliadis &b : t.beneficiaires) {
        e += QStringLiteral("\nB|");
        for (const QString *s : {&b.numcli, &b.nom, &b.prenom, &b.nosecu, &b.docteurNom})
            Ajoute(e, *s);
        Ajoute(e, b.dateNaissance);
        Ajoute(e, b.datePresc);
        for (const LigneAlliadis &l : b.presc) {
            Ajoute(e, l.cip);
            Ajoute(e, l.libelle);
        }
    }
    return e;
}

// Each line opens with "\nL|" and its number, followed by the patient, the order and the
// prescription fields in a fixed order.
QString Empreinte(const FichierLu &f)
{
    QString e;
    for (const LigneLue &l : f.lignes) {
        e += QStringLiteral("\nL|");
        Ajoute(e, double(l.numero));
        const PatientLu &p = l.patient;
        Ajoute(e, p.identifiant);
        for (const auto *s : {&p.nom, &p.prenom, &p.jeuneFille, &p.numeroChambre, &p.service, &p.noSecu, &p.sexe,
                              &p.allergies, &p.medecin, &p.miseAJour.nom, &p.miseAJour.numeroChambre,
                              &p.miseAJour.service, &p.miseAJour.noSecu, &p.miseAJour.sexe, &p.miseAJour.allergies,
                              &p.miseAJour.medecinSiVide})
            Ajoute(e, *s);
        Ajoute(e, p.dateNaissance);
        for (const QString &a : p.avertissementsCreation)
            Ajoute(e, a);
        const OrdonnanceLue &o = l.ordonnance;
        Ajoute(e, o.medecin);
        Ajoute(e, o.date);
        Ajoute(e, o.numeroOrdo);
        Ajoute(e, double(o.modificationPropre));
        Ajoute(e, o.dateModification);
        Ajoute(e, o.erreurModification);
        Ajoute(e, double(int(o.reprise)));
        const PrescriptionLue &r = l.prescription;
        Ajoute(e, r.nomMed);
        Ajoute(e, r.codeCip);
        Ajoute(e, double(r.codage));
        Ajoute(e, r.frequenceJour);
        Ajoute(e, r.dateDebut);
        Ajoute(e, r.dateFin);
        // Enums and flags are written as numbers through the double overload.
        Ajoute(e, double(int(r.horsPilulier.source)));
        Ajoute(e, double(r.horsPilulier.valeur));
        Ajoute(e, double(r.auBesoin));
        for (const auto &q : r.qte)
            Ajoute(e, q);
        for (const auto &h : r.heureDiv)
            Ajoute(e, h);
        // Each day is written as O or a dot, so seven days with only Monday set give "O......".
        for (bool j : r.jours)
            e += j ? QLatin1Char('O') : QLatin1Char('.');
        Ajoute(e, r.remarque);
        Ajoute(e, r.commentaireAuBesoin);
        Ajoute(e, r.noLot1);
        Ajoute(e, r.dlu1);
        Ajoute(e, double(int(r.colonneCode)));
        Ajoute(e, double(r.correspondance));
        Ajoute(e, double(r.libelleDeLaBase));
        Ajoute(e, double(r.sansDoublon));
        Ajoute(e, r.chevauchement);
        if (r.ajoutBase) {
            Ajoute(e, r.ajoutBase->codeCip);
            Ajoute(e, r.ajoutBase->codeCip13);
            Ajoute(e, r.ajoutBase->libelle);
            Ajoute(e, r.ajoutBase->galenique);
        }
    }
    // "\nF|" closes the lines, so the file-level fields cannot be taken for another line's.
    e += QStringLiteral("\nF|");
    if (f.etablissement) {
        Ajoute(e, f.etablissement->resNom);
        Ajoute(e, f.etablissement->resFiness);
    }
    for (double d : {double(f.longueurNomPatient), double(f.nomPatientSansPrenom), double(f.posologieDouteuse),
                     double(f.sansIdentifiant), double(f.horsFormat), double(f.identifiantInvalide)})
        Ajoute(e, d);
    for (const QString &a : f.avertissements)
        Ajoute(e, a);
    Ajoute(e, f.erreur);
    Ajoute(e, f.messageFin);
    Ajoute(e, f.messageRien);
    // The table's fingerprint is added by its dynamic type; a table of any other type adds
    // nothing.
    if (f.table) {
        if (auto *o = dynamic_cast<const OrdonnancesLues *>(f.table.get()))
            e += Empreinte(o->t);
        else if (auto *r = dynamic_cast<const ResidentsLus *>(f.table.get()))
            e += Empreinte(r->t);
        else if (auto *b = dynamic_cast<const BeneficiairesLus *>(f.table.get()))
            e += Empreinte(b->t);
    }
    return e;
}

// The options are built once and used for both readings, so any difference between them comes from
// the reader alone.
FichierLu LitDeuxFois(const LecteurImport &lecteur, const QByteArray &octets)
{
    const OptionsLecture options = Options();
    FichierLu premier = lecteur.Lit(octets, options);
    VerifieFichier(premier);
    // Only the first reading is checked field by field; the second only has to match it.
    if (premier.table) {
        if (auto *o = dynamic_cast<const OrdonnancesLues *>(premier.table.get()))
            VerifieTable(o->t);
        else if (auto *r = dynamic_cast<const ResidentsLus *>(premier.table.get()))
            VerifieTable(r->t);
        else if (auto *b = dynamic_cast<const BeneficiairesLus *>(premier.table.get()))
            VerifieTable(b->t);
    }
    const FichierLu second = lecteur.Lit(octets, options);
    // Any field that differs between the two readings aborts here, without saying which field it
    // was.
    VERIFIE(Empreinte(premier) == Empreinte(second));
    return premier;
}

} // namespace harnais
