/*
 * Runs a weekly print outside the window. ChargerPatient fills the tick list from the caller's
 * query, filter and sort order, and ticks the planned patients when called from the planning.
 * Imprime clears the last run's results, runs the end-of-prescription check up to the last day
 * printed, and has a CommandeSemainier lay out the chosen model for each ticked patient, week by
 * week. It then copies back the sheet count, the PDF files and the refused residents, and starts
 * the chained reports set in T_MISC. ADOpatient is shared: its current row must be the patient
 * being prepared.
 */
#include "print/weekly/impressionsemainier.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"

#include <algorithm>

const std::array<QString, 6> CaptionsModeles = {
    QStringLiteral("Semainier par numéro"),      QStringLiteral("Semainier en liste"),
    QStringLiteral("Semainier par numéro + HP"), QStringLiteral("Semainier Tableau"),
    QStringLiteral("Semainier personnalisable"), QStringLiteral("Modèle Biogaran"),
};
ImpressionSemainier::ImpressionSemainier(TDatamodule1 &dm, TDataModuleDib *dib)
    : liste(dm.ADOConnection1, CaptionsTriHebdo), m_dm(dm), m_dib(dib)
{
}

void ImpressionSemainier::ChargerPatient()
{
    // The list reads these fields in Charger, so they must be copied before it.
    liste.RequeteDeBase = RequeteDeBase;
    liste.ParametresRequete = ParametresRequete;
    liste.FiltrePatient = FiltrePatient;
    liste.Tri = Tri;
    liste.Charger();
    // Ticks are set by index after loading, so each one follows the row order the sort produced.
    if (AppelDepuisPlanification)
        for (int i = 0; i < liste.count(); ++i)
            liste.Coches[size_t(i)] = PatientPlanifie(i);
}

void ImpressionSemainier::toutCocher(bool coche)
{
    liste.toutCocher(coche);
}

bool ImpressionSemainier::PatientPlanifie(int index) const
{
    if (index < 0 || index >= liste.count())
        return false;
    for (int no : TableauPlanif) {
        // A zero ends the planned list, so later entries are ignored: with {12, 7, 0, 30}, patient
        // 30 is never ticked.
        if (no == 0)
            break;
        if (no == liste.Numeros[size_t(index)])
            return true;
    }
    return false;
}

bool ImpressionSemainier::TousHorairesMensuels() const
{
    db::Dataset &p = m_dm.ADOpatient;
    // Reads HOR1 to HOR8 of the current ADOpatient row; a single value other than 2 returns false.
    for (int i = 1; i <= 8; ++i)
        if (p.FieldByName(QStringLiteral("HOR%1").arg(i)).asInteger() != 2)
            return false;
    return true;
}

std::vector<int> ImpressionSemainier::patientsCoches() const
{
    std::vector<int> v;
    for (const PatientCoche &p : liste.patientsCoches())
        v.push_back(p.first);
    return v;
}

bool ImpressionSemainier::Imprime(int modele)
{
    FeuillesImprimees = 0;
    FichiersPdf.clear();
    Refusees.clear();
    // The results were cleared first, so a rejected model leaves an empty result.
    if (modele < 0 || modele > 5)
        return false;

    // End-of-prescription check up to the last day printed.
    TestFinOrdonnances(m_dm, liste.patientsCoches(), JvDate + 7 * NombreSemaines - 1);

    // The index 0..5 is turned straight into the enum value.
    imprimeModele(ModeleSemainier(modele));

    db::Dataset &misc = m_dm.ADOmisc;
    // With ADOmisc closed or empty, the value is 0 and no chained report runs.
    const int enchainement = misc.Active() && !misc.IsEmpty()
        ? misc.FieldByName(QStringLiteral("ENCHAINEMENT")).asInteger()
        : 0;
    // The window's own callback comes first; the program-wide one is used only when the window
    // sets none.
    if (enchainement > 0 && rapportsEnchaines)
        rapportsEnchaines(enchainement, patientsCoches(), JvDate);
    else if (enchainement > 0 && RapportsEnchainesProgramme)
        RapportsEnchainesProgramme(m_dm, m_dib, enchainement, patientsCoches(), JvDate);
    return true;
}

bool ImpressionSemainier::ModeleDisponible(int modele)
{
    return modele >= int(ModeleSemainier::Numero) && modele <= int(ModeleSemainier::Biogaran);
}

bool ImpressionSemainier::imprimeModele(ModeleSemainier modele)
{
    // A refused print dialog stops here, before any sheet is laid out.
    if (!DemandeImpression(ImprimanteEtiquette))
        return false;
    // The list and lab models keep the printer the dialog settled on for the next prints.
    if ((modele == ModeleSemainier::Liste || modele == ModeleSemainier::Biogaran) && FprintDialog)
        ImprimanteEtiquette = FprintDialog->ImprimanteCible;

    CommandeSemainier cmd(m_dm, m_dib, modele);
    cmd.Apercu = FprintDialog && FprintDialog->apercu();
    cmd.FiltrePatient = FiltrePatient;
    // The line selection applies only when the window was opened on one patient.
    cmd.Selection = FiltrePatient != 0 ? Selection : SelectionLignes{};
    cmd.CopiesEnFond = true;   // the next sheet is laid out while a copy is written
    if (prepareCommande)
        prepareCommande(cmd);

    db::Dataset &patient = m_dm.ADOpatient;
    for (const auto &[no, nom] : liste.patientsCoches()) {
        // A patient no longer in the table is skipped.
        if (!patient.Locate(QStringLiteral("NOPATIENT"), no) || TousHorairesMensuels())
            continue;
        // PrepareSemaine returning false stops this patient's remaining weeks and every later
        // patient: with three weeks, false on the first leaves the other two unprinted.
        bool arret = false;
        for (int semaine = 0; semaine < NombreSemaines && !arret; ++semaine) {
            // The patient is located again before each week, so PrepareSemaine always starts on
            // this patient's row.
            patient.Locate(QStringLiteral("NOPATIENT"), no);
            arret = !cmd.PrepareSemaine(nom, JvDate + 7 * semaine);
        }
        if (arret)
            break;
    }
    // The command is finished before its counts and lists are copied, and the refusals are
    // reported last.
    cmd.termine();
    m_dm.ADOprint.Close();
    FeuillesImprimees = cmd.FeuillesImprimees;
    FichiersPdf = cmd.FichiersPdf;
    Refusees = cmd.Refusees;
    cmd.signaleRefus();
    return true;
}
