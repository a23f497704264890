#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "patients/wdetordo.h"
#include "patients/wdetpatient.h"
#include "patients/wprteticbac.h"
#include "platform/ui/prompts.h"
#include "print/weekly/pagesetup.h"
#include "print/weekly/printdialog.h"
#include "shell/panneaupatients.h"
#include "shell/fmain.h"

#include <QApplication>

namespace {

// The identification label: the print dialog, then the label previewed or printed.
void EtiquetteIdentification(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
{
    if (!FprintDialog || FprintDialog->exec() != QDialog::Accepted)
        return;
    TQREtiqBac etat(dm.ADOConnection1);
    MiseEnPage(etat, GroupeEtat::Rapports);
    etat.OuvrePatient(noPatient);
    if (FprintDialog->apercu()) {
        etat.preview(parent);
    } else {
        QString erreur;
        if (!etat.print(&erreur))
            ui::prompts().error(erreur);
    }
}

// The treatment window of the main list's patient, on the line chosen there.
void Traitement(TDatamodule1 &dm, const PatientTraitement &patient, qint64 depart, QWidget *parent)
{
    TFdetordo w(dm, DataModuleDib, patient, parent);
    w.Positiondepart = depart;
    w.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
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
