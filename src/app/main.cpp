#include "app/crochetsprogramme.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/ui/application.h"
#include "print/common/printdialog.h"
#include "shell/fmain.h"
#include "shell/traductions.h"

int main(int argc, char **argv)
{
    // Its event dispatch is the last net under every handler.
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbelsoft"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbelsoft"));
    // The texts Qt draws itself (file dialogs, text boxes' menus) in French.
    InstalleTraductionsQt(app);

    // The main window first: its creation touches no database. The start-up
    // itself runs on its first activation.
    TFmain Fmain;
    // The windows other folders provide, the restore a damaged dossier is
    // offered among them: set before the data modules are created.
    InstalleCrochetsProgramme(Fmain);
    TDatamodule1 dossier;
    Datamodule1 = &dossier;
    // The one print dialog every report goes through.
    TFprintDialog printDialog(&Fmain);
    FprintDialog = &printDialog;
    TDataModuleDib baseMedicaments;
    DataModuleDib = &baseMedicaments;

    Fmain.show();
    const int code = app.exec();

    RetireCrochetsProgramme();
    DataModuleDib = nullptr;
    FprintDialog = nullptr;
    Datamodule1 = nullptr;
    return code;
}
