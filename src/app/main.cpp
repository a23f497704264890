#include "shell/fmain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbelsoft"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbelsoft"));

    TFmain mainWindow;
    mainWindow.show();
    return app.exec();
}
