#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "patients/wdetordo.h"
#include "patients/wdetpatient.h"
#include "patients/wprteticbac.h"
#include "platform/ui/application.h"
#include "platform/ui/fenetres.h"
#include "print/weekly/impression.h"
#include "print/weekly/printdialog.h"
#include "shell/panneaupatients.h"
#include "shell/fmain.h"

namespace {

// The identification label: the print dialog, then the label previewed or printed.
void EtiquetteIdentification(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
{
    TQREtiqBac etat(dm.ADOConnection1);
    etat.OuvrePatient(noPatient);
    OptionsImpression o;
    o.parent = parent;
    ImprimeEtat(etat, o);
}

// The treatment window of the main list's patient, on the line chosen there.
void Traitement(TDatamodule1 &dm, const PatientTraitement &patient, qint64 depart, QWidget *parent)
{
    TFdetordo w(dm, DataModuleDib, patient, parent);
    w.Positiondepart = depart;
    ui::ouvre(w);
}

} // namespace

int main(int argc, char **argv)
{
    // Its event dispatch is the last net under every handler.
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbelsoft"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbelsoft"));

    // The main window first: its creation touches no database. The start-up
    // itself runs on its first activation.
    TFmain Fmain;
    TDatamodule1 dossier;
    Datamodule1 = &dossier;
    // The one print dialog every report goes through.
    TFprintDialog printDialog(&Fmain);
    FprintDialog = &printDialog;
    TDataModuleDib baseMedicaments;
    DataModuleDib = &baseMedicaments;

    // The windows of the patients, opened from the main window.
    FenetreFichePatient = &TFdetpatient::Execute;
    ImprimeEtiquetteIdentification = &EtiquetteIdentification;
    FenetreTraitement = &Traitement;

    Fmain.show();
    const int code = app.exec();

    DataModuleDib = nullptr;
    FprintDialog = nullptr;
    Datamodule1 = nullptr;
    return code;
}
