/*
 * Implements one patient's treatment list: the list query, the rules for each grid cell, and the
 * commands of TraitementPatient. Qpresc holds the listed lines and is reopened by Rafraichir,
 * which numbers any unnumbered lines and then returns to Positiondepart; rafraichirSur sets that
 * position for a single refresh. Qligne is reopened for each add, edit or delete, so the editor
 * works on the row as the file holds it. Qmed looks up a scanned box's drug on the second
 * connection. Every write goes through enTransaction, and most commands end with a refresh that
 * lands on the line they changed.
 */
#include "patients/traitement.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/db/dberror.h"
#include "platform/rtl/format.h"
#include "platform/ui/boitesdates.h"
#include "platform/ui/prompts.h"

#include <algorithm>

using rtl::TDateTime;

// The captions and the columns below are paired by index. Entry 0 ("ORDRE") is the plain order,
// which the constructor restores and FlechesActives checks for.
const std::array<QString, 4> CaptionsTriPrescriptions = {
    QStringLiteral("Trier par ordre"), QStringLiteral("Trier par nom du médicament"),
    QStringLiteral("Trier par date"), QStringLiteral("Trier par date d'arrêt")};
// "NUMEROORDO" is replaced by OrdreDateArret in TexteQpresc; the other three are used as order-by
// columns as they stand.
const std::array<QString, 4> ColonnesTriPrescriptions = {
    QStringLiteral("ORDRE"), QStringLiteral("NOMMED"), QStringLiteral("DATEDEBUT"), QStringLiteral("NUMEROORDO")};

// Indexed by ColonneOrdonnance. The untitled columns are the check colour, HP, rhythm, stop and
// the two unnamed slots.
const std::array<QString, NbColonnesOrdonnance> TitresOrdonnance = {
    QString(), QStringLiteral("Médicament"), QStringLiteral("Début"), QStringLiteral("Fin"),
    QStringLiteral("Mat"), QStringLiteral("Midi"), QStringLiteral("Soir"), QStringLiteral("Couch."),
    QStringLiteral("Autre"), QString(), QStringLiteral("Vérifié le"), QString(), QString(),
    QStringLiteral("Médecin"), QStringLiteral("Fin ordo.")};

namespace {

// The key column of T_PRESCRIPTION, used both to read a line's key and to Locate a line.
const QString NomNoPrescrip = QStringLiteral("NOPRESCRIP");

// The stop date is kept as the text "dd/MM/yyyy": sorted on year, month and
// day. Any other text sorts with the current lines, before the dates.
const QString OrdreDateArret = QStringLiteral(
    "case when coalesce(NUMEROORDO, '') like '__/__/____' "
    "then substr(NUMEROORDO, 7, 4) || substr(NUMEROORDO, 4, 2) || substr(NUMEROORDO, 1, 2) else '' end, ORDRE");

// Runs one command's writes in a transaction. A database failure undoes all
// of them, leaves the cursors out of edit and goes on to the command's
// runner, which tells the user.
template <class F>
void enTransaction(TDatamodule1 &dm, std::initializer_list<db::Dataset *> curseurs, F &&travail)
{
    try {
        db::Transaction t(dm.ADOConnection1);
        travail();
        t.commit();
    } catch (...) {
        // Only cursors that are open and still in Edit or Insert are cancelled, so a cursor whose
        // row was already posted is left alone.
        for (db::Dataset *c : curseurs)
            if (c->Active() && c->state() != db::Dataset::State::Browse)
                c->Cancel();
        throw;
    }
}

// One column of the cursor's current row, written at once.
void ecritColonne(db::Dataset &q, const QString &colonne, const QVariant &valeur)
{
    // Each row is posted at once, so a loop can call Next straight after. Inside enTransaction, a
    // later failure still undoes every post together.
    q.Edit();
    q.FieldByName(colonne).setValue(valeur);
    q.Post();
}

} // namespace

// Example: ordre "NOMMED" with archives hidden gives the patient filter, then "and
// (coalesce(Numeroordo, '') = '')", then "order by NOMMED". A current line is therefore one whose
// NUMEROORDO is null or empty.
QString TexteQpresc(const QString &ordre, bool avecArchives)
{
    QString sql = QStringLiteral("Select * From T_prescription\nwhere NoPatient = :noPat\n");
    if (!avecArchives)
        sql += QStringLiteral("and (coalesce(Numeroordo, '') = '')\n");
    // The test ignores case, so "numeroordo" also gets the date ordering; any other text is pasted
    // into the order clause unchanged.
    const QString colonne = ordre.compare(QStringLiteral("NUMEROORDO"), Qt::CaseInsensitive) == 0 ? OrdreDateArret
                                                                                                  : ordre;
    return sql + QStringLiteral("order by ") + colonne;
}

CelluleOrdonnance RegleCelluleOrdonnance(int colonne, const LignePrescription &l, TDateTime aujourdhui)
{
    // Columns left unhandled keep the defaults: empty text, black ink and an invalid fill, which
    // means the grid's own fill.
    CelluleOrdonnance c;
    switch (colonne) {
    case OrdVerif: {
        c.fond = Qt::white;
        // The time of the start is dropped before comparing, so aujourdhui must be a plain date.
        // An unchecked line that started today is red, one that started yesterday orange, two days
        // ago yellow; older or checked lines stay white.
        if (l.DateVerification == 0) {
            const TDateTime debut = rtl::dateOf(l.DateDebut);
            if (debut == aujourdhui)
                c.fond = QColor(255, 0, 0);
            else if (debut == aujourdhui - 1)
                c.fond = QColor(255, 128, 0);     // 33023
            else if (debut == aujourdhui - 2)
                c.fond = QColor(255, 255, 0);     // 65535
        }
        break;
    }
    case OrdMedicament:
        c.texte = l.NomMed;
        // The tests run in order and the last true one wins. An archived line is grey whatever
        // else it is; otherwise manual (green) beats as-needed (blue), which beats out-of-pillbox
        // (red).
        if (l.HorsPilulier)
            c.encre = QColor(255, 0, 0);
        if (l.AuBesoin)
            c.encre = QColor(0, 0, 255);
        if (l.Manuel)
            c.encre = QColor(0, 128, 0);
        if (l.archivee())
            c.encre = QColor(192, 192, 192);
        break;
    case OrdDebut:
        c.texte = TexteDateBoite(l.DateDebut);
        break;
    case OrdFin:
        c.texte = TexteDateBoite(l.DateFin);
        break;
    case OrdMatin: case OrdMidi: case OrdSoir: case OrdCoucher:
        // The quantity index follows the column: OrdMatin gives Qte[0] and OrdSoir gives Qte[2].
        c.texte = rtl::FormatFloat(QStringLiteral("##0.##"), l.Qte[size_t(colonne - OrdMatin)]);
        break;
    case OrdAutre:
        // The fifth quantity is not shown as a number. An as-needed line says so; otherwise any
        // nonzero value shows only the marker.
        if (l.AuBesoin)
            c.texte = QStringLiteral("Si besoin");
        else if (l.Qte[4] != 0)
            c.texte = QStringLiteral(">>>");
        break;
    case OrdHP:
        if (l.HorsPilulier)
            c.texte = QStringLiteral("HP");
        break;
    case OrdVerifieLe:
        c.texte = TexteDateBoite(l.DateVerification);
        break;
    case OrdRythme:
        // The default Codage of 1, set by ligneParDefaut, shows nothing.
        if (l.Codage >= 2)
            c.texte = QStringLiteral("*");
        break;
    case OrdStop:
        c.stop = l.NonRenouvelable;
        break;
    case OrdMedecin:
        c.texte = l.Medecin;
        break;
    case OrdFinOrdo:
        c.texte = TexteDateBoite(l.DateRenouvelle);
        break;
    default:
        break;
    }
    return c;
}

TraitementPatient::TraitementPatient(TDatamodule1 &dm, TDataModuleDib *dib, PatientTraitement patient)
    : Patient(std::move(patient)), Qpresc(&dm.ADOConnection1), Qligne(&dm.ADOConnection1), m_dm(dm), m_dib(dib)
{
    // OrdreTriPrescriptions is shared by every instance, so setting it here starts each new list
    // in the plain order.
    OrdreTriPrescriptions = ColonnesTriPrescriptions[0];
    Qpresc.setUpdateTable(QStringLiteral("T_PRESCRIPTION"));
    // Without dib, Qmed has no connection; ScanDatamatrix checks m_dib before it uses Qmed.
    if (m_dib)
        Qmed.setConnection(&m_dib->ADOMyConnection);
}

bool TraitementPatient::FlechesActives() const
{
    // The arrows swap ORDRE between neighbouring rows. Only in ORDRE order with no archived lines
    // in between are the rows on screen neighbours in ORDRE too.
    return !AvecArchives && OrdreTriPrescriptions.compare(ColonnesTriPrescriptions[0], Qt::CaseInsensitive) == 0;
}

void TraitementPatient::ChoisitTri(int index)
{
    // An index outside 0 to 3 changes nothing and does not refresh.
    if (index < 0 || index >= int(ColonnesTriPrescriptions.size()))
        return;
    OrdreTriPrescriptions = ColonnesTriPrescriptions[size_t(index)];
    Rafraichir();
}

void TraitementPatient::ChoisitArchives(bool avec)
{
    AvecArchives = avec;
    Rafraichir();
}

void TraitementPatient::Rafraichir()
{
    Qpresc.Close();
    Qpresc.setSql(TexteQpresc(OrdreTriPrescriptions, AvecArchives));
    Qpresc.setUpdateTable(QStringLiteral("T_PRESCRIPTION"));
    // The patient number is bound after each setSql, so every reopen uses the current Patient.
    Qpresc.setParam(QStringLiteral("noPat"), Patient.NoPatient);
    Qpresc.Open();
    // numerote leaves the cursor on the first row, so positioning has to come after it.
    numerote();
    if (Positiondepart != 0)
        VaSurLigne(Positiondepart);
    else
        Qpresc.First();
}

void TraitementPatient::numerote()
{
    // Lines without a number (imported ones) take numbers after the highest
    // of the list, in the listed order, so that no two lines share one.
    m_maxOrdre = 0;
    bool sansNumero = false;
    // This first pass only reads: it finds the highest ORDRE and whether any line has 0, so a
    // refresh writes nothing unless some line has no number. Example: listed orders 3, 0, 5, 0
    // give a maximum of 5, and the two zeros become 6 and 7.
    for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
        const int ordre = Qpresc.FieldByName(QStringLiteral("ORDRE")).asInteger();
        m_maxOrdre = std::max(m_maxOrdre, ordre);
        sansNumero = sansNumero || ordre == 0;
    }
    if (sansNumero) {
        enTransaction(m_dm, {&Qpresc}, [&] {
            for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
                if (Qpresc.FieldByName(QStringLiteral("ORDRE")).asInteger() != 0)
                    continue;
                // Pre-increment keeps m_maxOrdre equal to the highest number given out, which
                // ligneParDefaut then takes plus one.
                ecritColonne(Qpresc, QStringLiteral("ORDRE"), ++m_maxOrdre);
            }
        });
    }
    Qpresc.First();
}

bool TraitementPatient::VaSurLigne(qint64 noPrescrip)
{
    // Also false when the list is closed.
    return Qpresc.Active() && Qpresc.Locate(NomNoPrescrip, noPrescrip);
}

qint64 TraitementPatient::LigneCourante()
{
    // 0 stands for no line (list closed or empty); every command treats it as nothing to act on.
    if (!Qpresc.Active() || Qpresc.IsEmpty())
        return 0;
    return Qpresc.FieldByName(NomNoPrescrip).asLargeInt();
}

LignePrescription TraitementPatient::ligneParDefaut() const
{
    LignePrescription l;
    l.NoPatient = Patient.NoPatient;
    // Both the start and the check date are today, so a new line counts as already checked. Every
    // D flag is set to true.
    l.DateDebut = rtl::Date();
    l.DateVerification = rtl::Date();
    l.Medecin = Patient.Medecin;
    l.Ordre = m_maxOrdre + 1;
    l.Codage = 1;
    l.D.fill(true);
    return l;
}

qint64 TraitementPatient::ajouteLigne(const std::function<void(LignePrescription &)> &complete, bool editeur)
{
    db::Dataset &p = Qligne;
    // Opening with key 0 gives an empty Qligne, ready for Append.
    ouvreLigne(0);
    if (!Patient.MessageAlerte.isEmpty())
        ui::prompts().information(Patient.MessageAlerte);
    LignePrescription l = ligneParDefaut();
    // complete may overwrite any default. m_maxOrdre then takes the line's Ordre, so the next
    // default continues from this line.
    complete(l);
    m_maxOrdre = l.Ordre;
    p.Append();
    l.Ecrit(p);
    if (editeur) {
        // With no editor set, the add counts as cancelled: the appended row is dropped and nothing
        // is written.
        const bool ok = ExecEditeur && ExecEditeur(p);
        if (!ok) {
            p.Cancel();
            Rafraichir();
            return 0;
        }
    }
    enTransaction(m_dm, {&p}, [&] { p.Post(); });
    // If LastKey gives 0, the new key is unknown, so the list is refreshed without moving to it
    // and 0 is returned.
    const qint64 nouvelle = p.LastKey();
    // A line added from the editor leaves the list where it was; a scanned one is shown.
    if (editeur || nouvelle == 0)
        Rafraichir();
    else
        rafraichirSur(nouvelle);
    return nouvelle;
}

void TraitementPatient::Ajouter()
{
    ajouteLigne([this](LignePrescription &l) {
        // The patient's hours replace the line's only when their first entry is nonzero.
        if (Patient.HDiv[0] != 0)
            l.HeureDiv = Patient.HDiv;
    }, true);
}

void TraitementPatient::ouvreLigne(qint64 noPrescrip)
{
    // The line as the file holds it now (no row for 0: a line to append).
    Qligne.Close();
    Qligne.setSql(QStringLiteral("select * from T_PRESCRIPTION where NOPRESCRIP = :no"));
    Qligne.setParam(QStringLiteral("no"), noPrescrip);
    Qligne.Open();
    // A line deleted since it was listed stops the command with a RowGone error before the editor
    // opens.
    if (noPrescrip != 0 && Qligne.IsEmpty())
        throw db::DbError(db::DbError::Kind::RowGone, QStringLiteral("Cette prescription n'existe plus."));
}

void TraitementPatient::modifieLigne(qint64 no)
{
    db::Dataset &p = Qligne;
    ouvreLigne(no);
    p.Edit();
    // avant is read before the editor and apres after it but before Post. The four date
    // comparisons therefore see exactly what the editor changed, and each changed date adds one
    // trace line.
    const LignePrescription avant = LignePrescription::Lit(p);
    const bool ok = ExecEditeur && ExecEditeur(p);
    if (!ok) {
        // On cancel nothing is written, but the list is still refreshed onto the line.
        p.Cancel();
    } else {
        enTransaction(m_dm, {&p}, [&] {
            const LignePrescription apres = LignePrescription::Lit(p);
            p.Post();
            const QString suite = Patient.Nom + QStringLiteral("-") + apres.NomMed;
            if (apres.DateVerification != avant.DateVerification)
                m_dm.AjoutTrace(QStringLiteral("Modification date Verif. Medicament ") + suite);
            if (apres.DateDebut != avant.DateDebut)
                m_dm.AjoutTrace(QStringLiteral("Modification date debut Medicament ") + suite);
            if (apres.DateFin != avant.DateFin)
                m_dm.AjoutTrace(QStringLiteral("Modification date fin Medicament ") + suite);
            if (apres.DateRenouvelle != avant.DateRenouvelle)
                m_dm.AjoutTrace(QStringLiteral("Modification date fin ordo. Medicament ") + suite);
        });
    }
    rafraichirSur(no);
}

void TraitementPatient::Modifier()
{
    const qint64 no = LigneCourante();
    if (no == 0)
        return;
    modifieLigne(no);
}

void TraitementPatient::Supprimer()
{
    const qint64 no = LigneCourante();
    if (no == 0)
        return;
    if (!ui::prompts().yesNo(QStringLiteral("Suppression de cette prescription ?")))
        return;
    db::Dataset &p = Qligne;
    enTransaction(m_dm, {&p}, [&] {
        // The line is reopened inside the transaction, so the trace carries the drug name as
        // stored now. A RowGone error or a failed Delete undoes the trace too.
        ouvreLigne(no);
        m_dm.AjoutTrace(QStringLiteral("Suppression Medicament ") + Patient.Nom + QStringLiteral("-")
                        + p.FieldByName(QStringLiteral("NOMMED")).asString());
        p.Delete();
    });
    // The deleted line can no longer be the target, so this plain refresh goes to Positiondepart
    // or to the first row.
    Rafraichir();
}

void TraitementPatient::Archiver()
{
    const qint64 no = LigneCourante();
    if (no == 0)
        return;
    // Read from Qpresc's current row, which LigneCourante has just shown to exist.
    const LignePrescription l = LignePrescription::Lit(Qpresc);
    if (l.archivee()) {
        if (!ui::prompts().yesNo(QStringLiteral("Dé-Archiver ce médicament ?")))
            return;
        enTransaction(m_dm, {&Qpresc}, [&] {
            Qpresc.Edit();
            Qpresc.FieldByName(QStringLiteral("NUMEROORDO")).setValue(QStringLiteral(""));
            Qpresc.FieldByName(QStringLiteral("DATEFIN")).setValue(0.0);
            Qpresc.Post();
        });
    } else {
        // A line with no end date asks two questions; a No to either one leaves the line
        // untouched.
        if (l.DateFin == 0
            && !ui::prompts().yesNo(QStringLiteral(
                "Ce médicament n'a pas de date de fin, voulez vous quand même l'archiver ?")))
            return;
        if (!ui::prompts().yesNo(QStringLiteral("Archiver ce médicament ? (") + l.NomMed + QStringLiteral(")")))
            return;
        // The stop date is the line's start; a line without one still needs a
        // date there to count as archived: today, its last day.
        const TDateTime aujourdhui = rtl::Date();
        const QString date = rtl::DateToStr(l.DateDebut != 0 ? l.DateDebut : aujourdhui);
        enTransaction(m_dm, {&Qpresc}, [&] {
            m_dm.AjoutTrace(QStringLiteral("Archivage médicament ") + Patient.Nom + QStringLiteral("-") + l.NomMed);
            Qpresc.Edit();
            Qpresc.FieldByName(QStringLiteral("NUMEROORDO")).setValue(date);
            Qpresc.FieldByName(QStringLiteral("DATEFIN")).setValue(aujourdhui);
            Qpresc.Post();
        });
    }
    // Archiving fills NUMEROORDO, so while archives are hidden the line is no longer listed after
    // this refresh.
    rafraichirSur(no);
}

void TraitementPatient::deplace(bool versLeHaut)
{
    if (!FlechesActives())
        return;
    const qint64 no = LigneCourante();
    if (no == 0)
        return;
    const int ordre = Qpresc.FieldByName(QStringLiteral("ORDRE")).asInteger();
    // RecNo counts from 1: the first row cannot go up and the last cannot go down. Example: row 3
    // with ORDRE 7 moving up past row 2 with ORDRE 4 ends with row 2 at 7 and row 3 at 4.
    const int pos = Qpresc.RecNo();
    const int voisin = versLeHaut ? pos - 1 : pos + 1;
    if (voisin < 1 || voisin > Qpresc.RecordCount())
        return;
    enTransaction(m_dm, {&Qpresc}, [&] {
        Qpresc.setRecNo(voisin);
        const int ordreVoisin = Qpresc.FieldByName(QStringLiteral("ORDRE")).asInteger();
        ecritColonne(Qpresc, QStringLiteral("ORDRE"), ordre);
        // After writing the neighbour, the moved line is found again by its key rather than by its
        // position.
        Qpresc.Locate(NomNoPrescrip, no);
        ecritColonne(Qpresc, QStringLiteral("ORDRE"), ordreVoisin);
    });
    rafraichirSur(no);
}

void TraitementPatient::rafraichirSur(qint64 noPrescrip)
{
    const qint64 depart = Positiondepart;
    Positiondepart = noPrescrip;
    Rafraichir();
    Positiondepart = depart;
}

void TraitementPatient::Monter() { deplace(true); }
void TraitementPatient::Descendre() { deplace(false); }

void TraitementPatient::renumerote()
{
    // The key is taken before the loop moves the cursor, so the refresh can come back to the same
    // line.
    const qint64 no = LigneCourante();
    enTransaction(m_dm, {&Qpresc}, [&] {
        int n = 0;
        // Numbers follow the current sort: sorted by name, 1, 2, 3 go in name order. With archives
        // shown, archived rows are renumbered too.
        for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
            ecritColonne(Qpresc, QStringLiteral("ORDRE"), ++n);
        }
    });
    rafraichirSur(no);
}

void TraitementPatient::Renumeroter() { renumerote(); }

void TraitementPatient::RenumeroterSansArchives()
{
    if (!AvecArchives)
        renumerote();
}

void TraitementPatient::AffecterMedecin()
{
    if (AvecArchives)
        return;
    if (!ui::prompts().yesNo(
            QStringLiteral("Voulez vous affecter le médecin traitant du patient à toute cette ordonnance ?")))
        return;
    enTransaction(m_dm, {&Qpresc}, [&] {
        // Only the listed current lines are changed, since the method returns earlier when
        // archives are shown.
        for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
            ecritColonne(Qpresc, QStringLiteral("MEDECIN"), Patient.Medecin);
        }
    });
    Rafraichir();
}

void TraitementPatient::Valider()
{
    // Rewrites every listed row's NOPATIENT with Patient's number; the list is not refreshed
    // afterwards.
    enTransaction(m_dm, {&Qpresc}, [&] {
        for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
            ecritColonne(Qpresc, QStringLiteral("NOPATIENT"), Patient.NoPatient);
        }
    });
}

bool TraitementPatient::ModifierDates(const std::function<std::function<void(db::Dataset &)>()> &demande)
{
    if (AvecArchives) {
        ui::prompts().warning(QStringLiteral("Tout l'historique est affiché, Modification impossible"));
        return false;
    }
    // An empty demande, or a dialog that returns no routine, returns false before anything is
    // changed.
    const std::function<void(db::Dataset &)> applique = demande ? demande() : nullptr;
    if (!applique)
        return false;
    // The organizer selection is cleared first, so a later weekly print does not filter on stale
    // keys.
    tabcoche.fill(0);
    FiltrageMedocActif = false;
    // Several selected lines: those; otherwise every listed line.
    std::vector<qint64> lignes;
    // A single selected line counts as no selection, and the whole list is used.
    if (Selection.size() > 1) {
        lignes = Selection;
    } else {
        for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next())
            lignes.push_back(Qpresc.FieldByName(NomNoPrescrip).asLargeInt());
    }
    // Keys are gathered before the transaction. A key that is not found is skipped, and the
    // routine receives Qpresc positioned on that line.
    enTransaction(m_dm, {&Qpresc}, [&] {
        for (qint64 no : lignes)
            if (Qpresc.Locate(NomNoPrescrip, no))
                applique(Qpresc);
    });
    rafraichirSur(0);
    Qpresc.First();
    return true;
}

SelectionLignes TraitementPatient::SelectionSemainier(bool toutLeTraitement)
{
    // With the whole treatment, the slots stay at 0, filtering stays off, and nullopt tells the
    // print there is no filter.
    tabcoche.fill(0);
    FiltrageMedocActif = false;
    if (toutLeTraitement)
        return std::nullopt;
    std::vector<qint64> lignes = Selection;
    if (lignes.empty() && LigneCourante() != 0)
        lignes.push_back(LigneCourante());
    std::vector<int> choisies;
    for (qint64 no : lignes) {
        if (int(choisies.size()) >= CapaciteCoche)
            break;
        tabcoche[choisies.size()] = int(no);
        choisies.push_back(int(no));
    }
    // Filtering is switched on even when no key was found, as with an empty list.
    FiltrageMedocActif = true;
    return choisies;
}

void TraitementPatient::ScanDatamatrix()
{
    // The path runs: read the scan, parse it, find the drug, perhaps add an unknown product,
    // update or append the matching line, and finally open the editor on it.
    const std::optional<QString> saisie = DemandeScan(QStringLiteral("Scan"));
    if (!saisie)
        return;
    const std::optional<BoiteScannee> boite = LitScan(*saisie);
    if (!boite)
        return;
    if (!m_dib || !m_dib->Ouverte()) {
        ui::prompts().beep();
        ui::prompts().error(QStringLiteral("Ce produit n'est pas reconnu"));
        return;
    }
    // T_Bcb is searched and written with values passed through EncodeBcb, and read back through
    // DecodeBcb.
    const QString codeBrouille = EncodeBcb(boite->code);
    auto cherche = [&] {
        Qmed.Close();
        Qmed.setSql(QStringLiteral("select * from T_Bcb\nwhere codecip13 = :codecip\norder by libellemedoc"));
        Qmed.setParam(QStringLiteral("codecip"), codeBrouille);
        Qmed.Open();
    };
    try {
        cherche();
        if (Qmed.IsEmpty()) {
            ui::prompts().beep();
            ui::prompts().beep();
            if (ui::prompts().okCancel(QStringLiteral(
                    "Ce produit n'est pas connu dans la base. Voulez vous saisir son nom et le rajouter à la base ?"))) {
                const std::optional<QString> nom = ui::prompts().inputBox(
                    QStringLiteral("Saisissez le nom du produit"), QStringLiteral("Tapez le nom et la galénique"));
                if (nom && !nom->isEmpty()) {
                    // The product keeps a code the lines can carry: the
                    // 7-digit CIP inside a French 13-digit code, else the code
                    // scanned. Without one the new line would have no code and
                    // the editor would open the drug chooser over it.
                    const QString court = boite->code.startsWith(QStringLiteral("34009")) && boite->code.size() == 13
                                              ? boite->code.mid(5, 7)
                                              : boite->code;
                    // This insert commits on the drug connection alone, separately from the
                    // prescription transactions. The search then runs again, so the new product is
                    // found.
                    db::Transaction t(m_dib->ADOMyConnection);
                    m_dib->ADOMyConnection.exec(
                        QStringLiteral("insert into T_BCB (CODECIP, CODECIP13, LIBELLEMEDOC, ARCHIVE, HORSPILULIER) "
                                       "values (:cip, :c, :l, 0, 0)"),
                        {EncodeBcb(court), codeBrouille, EncodeBcb(*nom)});
                    t.commit();
                    cherche();
                }
            }
        }
    } catch (...) {
        // Any failure in the lookup or the insert closes Qmed before it is passed on.
        Qmed.Close();
        throw;
    }
    // No product, or several products with the same code, ends the scan silently.
    if (Qmed.RecordCount() != 1) {
        Qmed.Close();
        return;
    }
    const QString cip = DecodeBcb(Qmed.FieldByName(QStringLiteral("CODECIP")).asString());
    const QString libelle = DecodeBcb(Qmed.FieldByName(QStringLiteral("LIBELLEMEDOC")).asString());
    const bool horsPilulier = Qmed.FieldByName(QStringLiteral("HORSPILULIER")).asBoolean();
    Qmed.Close();

    // A drug without its 7-digit code matches no line.
    qint64 trouvee = 0;
    if (!cip.isEmpty())
        for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next())
            if (Qpresc.FieldByName(QStringLiteral("CODECIP")).asString() == cip) {
                trouvee = Qpresc.FieldByName(NomNoPrescrip).asLargeInt();
                break;
            }

    qint64 aEditer = 0;
    if (trouvee != 0) {
        Qpresc.Locate(NomNoPrescrip, trouvee);
        LignePrescription l = LignePrescription::Lit(Qpresc);
        // The box's data go into the existing line, which is written before the editor opens on
        // it.
        AppliqueBoite(l, *boite);
        enTransaction(m_dm, {&Qpresc}, [&] {
            Qpresc.Edit();
            l.Ecrit(Qpresc);
            Qpresc.Post();
        });
        aEditer = trouvee;
    } else {
        // A new line gets the drug's name, code and flag, with the box's expiry and lot in the
        // first slots. It is posted without the editor and the list moves to it.
        aEditer = ajouteLigne([&](LignePrescription &l) {
            l.NomMed = libelle;
            l.CodeCIP = cip;
            l.HorsPilulier = horsPilulier;
            l.Dlu[0] = boite->peremption;
            l.NoLot[0] = boite->lot;
        }, false);
        if (aEditer == 0)
            return;   // not written: the user has been told
    }
    // In both cases the editor opens on the line, as modifieLigne does for Modifier.
    modifieLigne(aEditer);
}
