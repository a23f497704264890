/*
 * Runs the reports of a DemandeRapports through one print step. For each patient, in the order
 * given, it reads the name and the prescribed lines once, then builds one report per week and
 * counts it as printed or previewed. ImprimeRapportsEnchaines fills such a request from the
 * workstation setting and the dossier's option for the weekly window's chained report. Reports
 * left out for an overflowing text are named once by signaleRefus, when the run ends or when a
 * refused job stops it.
 */
#include "reports/imprimerapports.h"

#include "data/datamodule1.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompts.h"
#include "print/common/formulaire.h"
#include "print/common/etapeimpression.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"
#include "reports/qrrapports.h"

#include <QStringList>

BilanRapports ImprimeRapports(TDatamodule1 &dm, TDataModuleDib *dib, const DemandeRapports &demande)
{
    BilanRapports bilan;
    bool averti = false;
    // The organizers' print step, without history row or copy: a report is not a filling plan.
    EtapeImpression etape(dm, QString());
    etape.Apercu = demande.apercu;
    etape.AttenteMs = demande.attenteMs;
    etape.attente = demande.attente;
    // A single parameterized query is reused, closed, rebound and reopened for each patient.
    db::Dataset patient(&dm.ADOConnection1);
    patient.setSql(QStringLiteral("select NOM, PRENOM from T_PATIENT where NOPATIENT = :nopatient"));
    for (const int no : demande.patients) {
        patient.Close();
        patient.setParam(QStringLiteral("nopatient"), no);
        patient.Open();
        // A number that has no T_PATIENT row is skipped with no message and is not counted.
        if (patient.IsEmpty())
            continue;
        const QString nom = formulaire::texte(patient, QStringLiteral("NOM")) + QLatin1Char(' ')
            + formulaire::texte(patient, QStringLiteral("PRENOM"));
        // The patient's lines are read once for all his weeks.
        auto lues = std::make_shared<EtatRapportSemaine::LignesPatient>();
        lues->lignes = LitLignesRapport(dm, no, &lues->archivesIllisibles);
        for (int w = 0; w < demande.semaines; ++w) {
            std::unique_ptr<EtatRapportSemaine> etat = CreeRapport(demande.type, dm, dib, no);
            etat->lignesLues = lues;
            // Week w starts 7*w days after the first day, so three weeks from D are dated D, D+7
            // and D+14.
            etat->DateRapport = demande.debut + 7 * w;
            etat->options = demande.options;
            etape.formulaire = etat->title;   // the messages name the report
            const bool suite = etape.imprime(*etat, nom, no, nullptr);
            // The warning is shown at most once per run, whatever the number of patients or weeks
            // whose lines carry an unreadable archive date.
            if (etat->ArchivesIllisibles() > 0 && !averti) {
                averti = true;
                ui::prompts().warning(QStringLiteral(
                    "Attention, des lignes archivées portent une date d'archivage illisible (colonne du numéro "
                    "d'ordonnance) : elles ne figurent pas dans les rapports. Vérifiez les traitements archivés."));
            }
            if (!suite) {
                // Refused by the printer (the user has been told): nothing carries on behind his back.
                bilan.arrete = true;
                etape.signaleRefus();
                return bilan;
            }
            // A report with an overflowing text is counted neither as printed nor as previewed.
            if (!etape.derniere.debordement.isEmpty())
                continue;   // left out, listed at the end
            if (etape.derniere.imprime())
                ++bilan.imprimes;
            else
                ++bilan.apercus;
        }
    }
    // Called on both exits, so every report left out is named exactly once.
    etape.signaleRefus();
    return bilan;
}

BilanRapports ImprimeRapportsEnchaines(TDatamodule1 &dm, TDataModuleDib *dib, int enchainement,
                                       const std::vector<int> &patients, rtl::TDateTime date,
                                       const std::function<void(int ms)> &attente)
{
    // Any other ENCHAINEMENT value, 0 for example, prints nothing and never opens the print
    // dialog.
    if (enchainement != 1 && enchainement != 2)
        return {};
    if (!DemandeImpression(Imprimantepardefaut))
        return {};
    DemandeRapports d;
    d.type = enchainement == 1 ? TypeRapportSemaine::Hebdo : TypeRapportSemaine::Observance;
    d.patients = patients;
    d.debut = date;
    d.semaines = 1;
    // The report dialog is not open: its boxes are the workstation setting and the dossier's option.
    d.options.directives = ImpressionDirective;
    d.options.sansLot = formulaire::option(dm.ADOmisc, QStringLiteral("RAPPORTSANSLOT"));
    d.apercu = FprintDialog && FprintDialog->apercu();
    // Unlike the dialog's run, which waits 0 ms, each direct print here waits the printer delay.
    d.attenteMs = TemporisationImprimante;
    d.attente = attente;
    return ImprimeRapports(dm, dib, d);
}
