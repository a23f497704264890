/*
 * Holds the report dialog's choices apart from its widgets: Initialise reads them as the window
 * opens, Imprime stores the batch box, asks the print dialog and hands a DemandeRapports built
 * from the ticked patients to ImprimeRapports, and Ferme writes the choices back for the next
 * windows.
 */
#include "reports/impressionrapports.h"

#include "data/datamodule1.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "platform/db/dataset.h"
#include "print/common/formulaire.h"
#include "print/common/impression.h"
#include "print/common/printdialog.h"

const std::array<QString, 3> CaptionsRapports = {
    QStringLiteral("Rapport hebdomadaire"),
    QStringLiteral("Rapport d'observance"),
    QStringLiteral("Rapport observance avec aspect"),
};
const QString CaptionSansLot = QStringLiteral("Ne pas imprimer le numéro de lot et la date de péremption");

ImpressionRapports::ImpressionRapports(TDatamodule1 &dm, TDataModuleDib *dib)
    : liste(dm.ADOConnection1, CaptionsTriHebdo), m_dm(dm), m_dib(dib)
{
    // Zero so that the list keeps every patient its query returns rather than a single one.
    liste.FiltrePatient = 0;
}

void ImpressionRapports::Initialise()
{
    JvDate = DateDebutImpression;
    directives = ImpressionDirective;
    sansLot = formulaire::option(m_dm.ADOmisc, QStringLiteral("RAPPORTSANSLOT"));
}

void ImpressionRapports::EnregistreSansLot()
{
    db::Dataset &misc = m_dm.ADOmisc;
    // A closed or empty T_MISC leaves the option unstored; only its first row is ever written.
    if (!misc.Active() || misc.IsEmpty())
        return;
    misc.First();
    misc.Edit();
    // A ticked box is stored as -1 and an unticked one as 0.
    misc.FieldByName(QStringLiteral("RAPPORTSANSLOT")).setValue(sansLot ? -1 : 0);
    misc.Post();
}

BilanRapports ImpressionRapports::Imprime(int type)
{
    // Clamped to a byte so that even an unknown kind is kept as the next kind before the check
    // below returns nothing; for example, 300 is kept as 255.
    TypeRapport = quint8(std::clamp(type, 0, 255));
    // Stored before the dialog, whatever it answers.
    EnregistreSansLot();
    if (type < 0 || type > 2)
        return {};
    if (!DemandeImpression(Imprimantepardefaut))
        return {};
    DemandeRapports d;
    d.type = TypeRapportSemaine(type);
    for (const PatientCoche &p : liste.patientsCoches())
        d.patients.push_back(p.first);
    d.debut = JvDate;
    // A count outside 1 to 4 is pulled into range: 0 gives one week and 6 gives four.
    d.semaines = std::clamp(NombreSemaines, 1, 4);
    d.options.directives = directives;
    d.options.sansLot = sansLot;
    d.apercu = FprintDialog && FprintDialog->apercu();
    d.attenteMs = 0;   // no wait between the reports of the dialog
    return ImprimeRapports(m_dm, m_dib, d);
}

void ImpressionRapports::Ferme()
{
    ImpressionDirective = directives;
    EcritPreferences();
    EnregistreSansLot();
    DateDebutImpression = JvDate;
}
