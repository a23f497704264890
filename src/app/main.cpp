#include "data/datamodule1.h"
#include "data/datamoduledib.h"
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
    // The shared print dialog is created here, between the two data modules,
    // once the weekly printing folder provides it (FprintDialog).
    TDataModuleDib baseMedicaments;
    DataModuleDib = &baseMedicaments;

    Fmain.show();
    const int code = app.exec();

    DataModuleDib = nullptr;
    Datamodule1 = nullptr;
    return code;
}
