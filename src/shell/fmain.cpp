#include "shell/fmain.h"

TFmain::TFmain(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Velmaquorin"));
    resize(1024, 700);
}
