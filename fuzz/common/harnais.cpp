#include "harnais.h"

#include "platform/rtl/datetime.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace harnais {

void Breche(const char *condition, const char *fichier, int ligne, const QString &detail)
{
    std::fprintf(stderr, "BRECHE %s:%d : %s %s\n", fichier, ligne, condition, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

void Application()
{
    static int argc = 1;
    static char nom[] = "velma_fuzz";
    static char *argv[] = {nom, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

FenetresPrise Fenetres()
{
    FenetresPrise f;
    f.debut = {rtl::encodeTime(6, 0), rtl::encodeTime(11, 0), rtl::encodeTime(17, 0), rtl::encodeTime(20, 30)};
    f.fin = {rtl::encodeTime(10, 0), rtl::encodeTime(14, 0), rtl::encodeTime(20, 0), rtl::encodeTime(23, 0)};
    return f;
}

OptionsLecture Options()
{
    OptionsLecture o;
    o.fenetres = Fenetres();
    return o;
}

bool DateValide(double d)
{
    if (d == 0)
        return true;
    // 01/01/0001 .. 31/12/9999, time of day included, and the days a
    // reader adds to a start date (an end 27 days later, a year at most).
    return std::isfinite(d) && d >= -693593.0 && d < 2958466.0 + 366.0;
}

} // namespace harnais
