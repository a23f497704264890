#include "app/crochetsprogramme.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "data/echanges.h"
#include "drugs/correspondances.h"
#include "drugs/recherches.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wcommandes.h"
#include "exchange/fexportpresc.h"
#include "exchange/fimportpresc.h"
#include "patients/wcomparer.h"
#include "patients/wdetordo.h"
#include "patients/wdetpatient.h"
#include "patients/wrgpd.h"
#include "platform/ui/fenetres.h"
#include "print/common/printdialog.h"
#include "print/monthly/printmensuel.h"
#include "print/sequential/printchrono.h"
#include "print/weekly/impressionsemainier.h"
#include "print/weekly/printsemainier.h"
#include "reports/controleordonnances.h"
#include "reports/dernieres.h"
#include "reports/etiquettesavk.h"
#include "reports/etiquetteshp.h"
#include "reports/fstat.h"
#include "reports/fstatdistri.h"
#include "reports/histopatients.h"
#include "reports/imprimerapports.h"
#include "reports/listehp.h"
#include "reports/livraison.h"
#include "reports/medocdistri.h"
#include "reports/patientdistri.h"
#include "reports/printrapport.h"
#include "reports/renouvellement.h"
#include "shell/apropos.h"
#include "shell/calendrier.h"
#include "shell/commandes.h"
#include "shell/crochetspatients.h"
#include "shell/etablissement.h"
#include "shell/fmain.h"
#include "shell/panneaupatients.h"
#include "studies/analyseetude.h"
#include "studies/crochetsetude.h"
#include "studies/envoietude.h"
#include "studies/etude.h"
#include "studies/feuillesuivi.h"
#include "studies/listeetude.h"
#include "studies/saisiesuivi.h"

#include <QComboBox>

namespace {

// The treatment window of the main list's patient, on the line chosen there.
void Traitement(TDatamodule1 &dm, const PatientTraitement &patient, qint64 depart, QWidget *parent)
{
    TFdetordo w(dm, DataModuleDib, patient, parent);
    w.Positiondepart = depart;
    ui::ouvre(w);
}

} // namespace

void InstalleCrochetsProgramme(TFmain &Fmain)
{
    // A damaged dossier is offered the restore of a backup.
    RestitutionDossierEndommage = [] { return MoteurEchanges::RestitueDossierEndommage(); };
    // The windows of the patients, opened from the main window.
    FenetreFichePatient = &TFdetpatient::Execute;
    FenetreTraitement = &Traitement;
    // The weekly print of one patient's lines, from his treatment window.
    FenetreSemainierPatient = &OuvreSemainierPatient;
    // The archived plans, the services, the exchange of patients and the
    // missing-code repair.
    BrancheFenetresPatients(Fmain);
    // The planning on the main list's rows, and the missed-production alert
    // after the windows that change what is printed.
    FenetresPrincipales.Calendrier = [&Fmain](const ContexteCommande &c) {
        OuvreCalendrier(c, Fmain.Patients->Qpatient);
    };
    FenetresPrincipales.AfficheAlerteOubli = [&Fmain] { Fmain.AfficheAlerteOubli(); };
    // The windows of the main window's commands that other parts provide.
    FenetresPrincipales.ImportPresc = [](const ContexteCommande &c) {
        if (DataModuleDib)
            OuvreImportation(c.dm, *DataModuleDib, c.parent);
    };
    // The export walks the main list's patients in its order, order line included.
    FenetresPrincipales.ExportPresc = [](const ContexteCommande &c) {
        OuvreExportation(c.dm, DataModuleDib, c.RequeteDeBase, c.ParametresRequete, c.parent);
    };
    FenetresPrincipales.PrintMensuel = [](const ContexteCommande &c) {
        OuvrePilulierMensuel(c.dm, DataModuleDib, c.RequeteDeBase, c.ParametresRequete, c.parent);
    };

    FenetresPrincipales.PrintRapport = [](const ContexteCommande &c) {
        TFprintRapport w(c.dm, DataModuleDib, c.parent);
        // The main list's patients, its filters, in the dialog's own order.
        w.travail.liste.source = [lignes = c.RequeteDeBase, params = c.ParametresRequete] {
            return RequeteListe{lignes, params};
        };
        ui::ouvre(w);
    };
    // The outside-organizer list, its labels, the anticoagulant and contraceptive labels.
    FenetresPrincipales.PrintHP = [](const ContexteCommande &c) {
        TFPrintHP w(c.dm, DataModuleDib, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.EtiqHP = [&Fmain](const ContexteCommande &c) {
        TFetiqHP w(c.dm, DataModuleDib, c.parent);
        // The main list's query read again at each load.
        w.travail.liste.source = [&Fmain] {
            const RequetePatientsSql r = Fmain.RequeteListe();
            return RequeteListe{r.selection(), r.params};
        };
        ui::ouvre(w);
    };
    FenetresPrincipales.Avk = [](const ContexteCommande &c) {
        TFavk w(c.dm, DataModuleDib, c.parent);
        ui::ouvre(w);
    };
    // The lists of the main list's patients as it stands, and the renewal of
    // the lines that come to their end.
    FenetresPrincipales.MedocDistri = [](const ContexteCommande &c) {
        TFmedocDistri w(c.dm, DataModuleDib, c.RequeteDeBase, c.ParametresRequete, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.PatientDistri = [](const ContexteCommande &c) {
        TFpatientDistri w(c.dm, DataModuleDib, c.RequeteDeBase, c.ParametresRequete, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.Renouvelle = [](const ContexteCommande &c) {
        TFrenouvelle w(c.dm, c.noPatient, c.parent);
        ui::ouvre(w);
    };
    // The control reports; the alerts of the doctor the main list shows, when it shows one.
    FenetresPrincipales.PrintRenouvelle = [](const ContexteCommande &c) {
        TFprintRenouvelle w(c.dm, c.ParametresRequete.value(QStringLiteral("medecin")).toString(), c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.Histo = [](const ContexteCommande &c) {
        TFhisto w(c.dm, c.parent);
        ui::ouvre(w);
    };
    // The establishment, the correspondences, the searches, the comparison
    // of two dossiers and the GDPR tools.
    FenetresPrincipales.Etablissement = [](const ContexteCommande &c) { OuvreEtablissement(c.dm, c.parent); };
    FenetresPrincipales.Correspondance = [](const ContexteCommande &c) {
        OuvreCorrespondances(c.dm.ADOConnection1, DataModuleDib, c.parent);
    };
    FenetresPrincipales.ChercheMedoc = [](const ContexteCommande &c) {
        OuvreChercheMedoc(c.dm.ADOConnection1, DataModuleDib, c.parent);
    };
    FenetresPrincipales.ChercheLot = [](const ContexteCommande &c) { OuvreChercheLot(c.dm.ADOConnection1, c.parent); };
    // The supply orders, kept in the drug base.
    FenetresPrincipales.Commandes = [](const ContexteCommande &c) {
        if (!DataModuleDib)
            return;
        TFcommandes w(*DataModuleDib, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.Comparer = [](const ContexteCommande &c) { OuvreComparer(c.dm, DataModuleDib, c.parent); };
    FenetresPrincipales.Rgpd = [](const ContexteCommande &c) { OuvreRgpd(c.dm, c.noPatient, c.parent); };
    // The about box and its utilities.
    FenetresPrincipales.About = &OuvreAbout;
    // The dossier's chained report after the weekly sheets.
    RapportsEnchainesProgramme = [](TDatamodule1 &dm, TDataModuleDib *dib, int enchainement,
                                    const std::vector<int> &patients, rtl::TDateTime date) {
        ImprimeRapportsEnchaines(dm, dib, enchainement, patients, date);
    };
    // Statistics, distribution, delivery note, organizers to prepare, last
    // prescriptions and the patient list.
    FenetresPrincipales.Stat = [](const ContexteCommande &c) { OuvreStatistiques(c.dm, DataModuleDib, c.parent); };
    FenetresPrincipales.StatDistri = [](const ContexteCommande &c) {
        TFstatDistri w(c.dm, DataModuleDib, RequeteListe{c.RequeteDeBase, c.ParametresRequete}, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.PrintLivraison = [&Fmain](const ContexteCommande &c) {
        // The service box takes the main window's entries and its choice.
        QStringList services;
        const QComboBox *choix = Fmain.Patients->ComboService;
        for (int i = 0; i < choix->count(); ++i)
            services << choix->itemText(i);
        TFprintLivraison w(c.dm, services, choix->currentIndex(), c.RequeteDeBase, c.ParametresRequete, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.PrepSemainier = [](const ContexteCommande &c) {
        TFprepsemainier w(c.dm, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.Derniere = [](const ContexteCommande &c) {
        TFderniere w(c.dm, c.parent);
        w.BtnAfficheClick();
        ui::ouvre(w);
    };
    FenetresPrincipales.ListePatients = [](const ContexteCommande &c) {
        ImprimeListePatients(c.dm, c.RequeteDeBase, c.ParametresRequete, c.parent);
    };
    // The sequential window reads the main list's query again at each load.
    FenetresPrincipales.PrintChrono = [&Fmain](const ContexteCommande &c) {
        OuvrePilulierChrono(c.dm, DataModuleDib, [&Fmain] {
            const RequetePatientsSql r = Fmain.RequeteListe();
            return RequeteListe{r.selection(), r.params};
        }, c.parent);
    };

    // The adherence study: the study list, the weekly entry, the analysis;
    // the list's reminder opens the establishment's identity.
    FenetresPrincipales.EtudeARS = [](const ContexteCommande &c) {
        TFetudeARS w(c.dm, c.RequeteDeBase, c.ParametresRequete, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.SaisieSuivi = [](const ContexteCommande &c) {
        TFsaisieSuivi w(c.dm, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.AnalyseEtude = [](const ContexteCommande &c) {
        TFanalyseEtude w(c.dm, c.parent);
        ui::ouvre(w);
    };
    etude::Crochets.Identite = [](TDatamodule1 &dm, QWidget *parent) {
        OuvreEtablissement(dm, parent);
        return true;
    };
    // The follow-up sheets, the sending of the study file, and what the study
    // windows open of them (events, letters, the sending after a record).
    FenetresPrincipales.ImpressionSuivi = [](const ContexteCommande &c) {
        OuvreImpressionSuivi(c.dm, DataModuleDib, c.parent);
    };
    FenetresPrincipales.EtudeEnvoi = [](const ContexteCommande &c) { OuvreEtudeEnvoi(c.dm, c.parent); };
    InstalleCrochetsEtudes();
}

void RetireCrochetsProgramme()
{
    FenetresPrincipales = {};
    etude::Crochets = {};
    FenetreArchivesPatient = nullptr;
    FenetreFichePatient = nullptr;
    FenetreTraitement = nullptr;
    FenetreSemainierPatient = nullptr;
    RapportsEnchainesProgramme = nullptr;
    RestitutionDossierEndommage = nullptr;
    TFchoixBCB::OuvrePrisePhoto = nullptr;
    TFchoixBCB::OuvreMiseAJour = nullptr;
}
