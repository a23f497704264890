#pragma once
// What a print job asks of the printer.

#include <QString>

namespace report {

struct PrintSettings {
    QString printerName;          // empty: the application's current printer
    int copies = 1;
    bool duplex = false;          // two-sided, bound on the long edge
    bool greyscale = false;
    QString bin;                  // output bin by name ("Auto", "Tractor", ...); empty: the printer's own
    int customBin = -1;           // a driver's numeric bin code, when >= 0 (takes the place of bin)
    QString documentName;

    bool operator==(const PrintSettings &) const = default;
};

} // namespace report
