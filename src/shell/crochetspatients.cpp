/*
 * Sets the patient-folder windows into the program's global hooks, once, on the main window. Each
 * hook builds its window on the stack from what it is handed, shows it through ui::ouvre and frees
 * it when the hook returns. The service rename and colour windows get the main window's service
 * filter entries as they stand when the hook runs. RattrapeCode and the drug-base update quietly
 * do nothing while DataModuleDib is null.
 */
#include "shell/crochetspatients.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wmajmedoc.h"
#include "drugs/wprisephoto.h"
#include "drugs/wrattrapecode.h"
#include "patients/wchangeservice.h"
#include "patients/wcolorierservice.h"
#include "patients/wconsultationarchive.h"
#include "patients/wdetpatient.h"
#include "patients/wfechangepatient.h"
#include "platform/ui/fenetres.h"
#include "shell/commandes.h"
#include "shell/fmain.h"
#include "shell/panneaupatients.h"

#include <QComboBox>

QStringList ServicesDeLaListe(const TFmain &fmain)
{
    QStringList l;
    // Every entry is taken in combo order, the first one included, so the windows see exactly the
    // names the filter list shows.
    const QComboBox *c = fmain.Patients->ComboService;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

void BrancheFenetresPatients(TFmain &fmain)
{
    FenetreArchivesPatient = &TFconsultationArchive::Ouvre;
    // fmain is captured by reference, so the main window must outlive these hooks.
    FenetresPrincipales.ChangeService = [&fmain](const ContexteCommande &c) {
        TFchangeService w(c.dm, ServicesDeLaListe(fmain), c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.ColorierService = [&fmain](const ContexteCommande &c) {
        TFcolorierservice w(c.dm, ServicesDeLaListe(fmain), c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.EchangePatient = [](const ContexteCommande &c) {
        TFechangePatient w(c.dm, c.parent);
        ui::ouvre(w);
    };
    FenetresPrincipales.RattrapeCode = [](const ContexteCommande &c) {
        if (!DataModuleDib)
            return;
        TFrattrapeCode w(c.dm, *DataModuleDib, c.RequeteDeBase, c.ParametresRequete, c.parent);
        ui::ouvre(w);
    };
    // The drug chooser's photo of its current drug, and the update of the
    // base from its out-of-date banner.
    TFchoixBCB::OuvrePrisePhoto = [](TFchoixBCB &choix) {
        TFprisePhoto w(choix.dib(), choix.Qmed, &choix);
        ui::ouvre(w);
        // Run after the photo window closes, so the chooser shows the current drug again with
        // whatever the photo window changed.
        choix.AfficheCourant();
    };
    // This hook receives no context, so it works on the global data modules instead.
    TFchoixBCB::OuvreMiseAJour = [] {
        if (!Datamodule1 || !DataModuleDib)
            return;
        TFmajMedoc w(*Datamodule1, *DataModuleDib);
        ui::ouvre(w);
    };
}
