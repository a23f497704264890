#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "print/weekly/printdialog.h"
#include "shell/fmain.h"

#include <QApplication>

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

    Fmain.show();
    const int code = app.exec();

    DataModuleDib = nullptr;
    FprintDialog = nullptr;
    Datamodule1 = nullptr;
    return code;
}
