/*
 * Holds the program's print backend and its current printer, and implements the system and
 * recording backends. printBackend returns the installed backend or a static QtPrintBackend;
 * applicationPrinter takes the backend's default printer on first use and again after each
 * setPrintBackend, and each successful job then stores its printer there. QtPrintBackend::print
 * checks the document and printer, sets a QPrinter up from PrintSettings and paints every page
 * with paintPage at the printer's resolution.
 */
#include "platform/report/printbackend.h"

#include "platform/report/painter.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

namespace report {

namespace {
// Null means the static system backend is in use.
PrintBackend *g_backend = nullptr;
QString g_applicationPrinter;
// A separate flag lets an empty default printer name still count as already looked up.
bool g_applicationPrinterSet = false;

// The print engine's key for CUPS job options: a list of name, value pairs.
const auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
} // namespace

QStringList QtPrintBackend::printers() const { return QPrinterInfo::availablePrinterNames(); }

QString QtPrintBackend::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }

bool QtPrintBackend::print(const Document &doc, const PrintSettings &settings, QString &error)
{
    if (doc.pages.empty()) {
        error = QStringLiteral("Le document à imprimer n'a aucune page.");
        return false;
    }
    // An empty printer name in the settings falls back to the application's current printer.
    const QString name = settings.printerName.isEmpty() ? applicationPrinter() : settings.printerName;
    if (name.isEmpty() || !printers().contains(name)) {
        error = name.isEmpty() ? QStringLiteral("Aucune imprimante n'est installée.")
                               : QStringLiteral("L'imprimante « %1 » n'est pas installée.").arg(name);
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    if (!printer.isValid()) {
        error = QStringLiteral("L'imprimante « %1 » n'est pas disponible.").arg(name);
        return false;
    }
    printer.setDocName(settings.documentName.isEmpty() ? doc.title : settings.documentName);
    // Full-page mode puts the painter's origin at the paper corner rather than at the printable
    // area.
    printer.setFullPage(true);
    // The first page's size is set before painting begins; each later page sets its own before
    // newPage.
    printer.setPageLayout(pageLayoutFor(doc.pages.front().sizeMm));
    // Copy counts below 1 print one copy.
    printer.setCopyCount(std::max(1, settings.copies));
    printer.setDuplex(settings.duplex ? QPrinter::DuplexLongSide : QPrinter::DuplexNone);
    printer.setColorMode(settings.greyscale ? QPrinter::GrayScale : QPrinter::Color);
    QStringList cups;
    // A numeric bin code wins over a bin name; an empty name or "Auto" sends no InputSlot option,
    // leaving the choice to the printer.
    if (settings.customBin >= 0)
        cups << QStringLiteral("InputSlot") << QString::number(settings.customBin);
    else if (!settings.bin.isEmpty() && settings.bin != QLatin1String("Auto"))
        cups << QStringLiteral("InputSlot") << settings.bin;
    if (!cups.isEmpty())
        printer.printEngine()->setProperty(kCupsOptions, cups);

    QPainter p;
    if (!p.begin(&printer)) {
        error = QStringLiteral("L'impression sur « %1 » n'a pas pu commencer.").arg(name);
        return false;
    }
    // Dots per millimetre: a 1200 dpi printer gives about 47.24.
    const double k = printer.resolution() / 25.4;
    for (size_t i = 0; i < doc.pages.size(); ++i) {
        if (i > 0) {
            printer.setPageLayout(pageLayoutFor(doc.pages[i].sizeMm));
            if (!printer.newPage()) {
                // The painter is ended before returning so the partial job is closed.
                p.end();
                error = QStringLiteral("L'impression sur « %1 » a été interrompue.").arg(name);
                return false;
            }
        }
        paintPage(p, doc.pages[i], k);
    }
    // Both a failed end and an error state of the printer count as failure.
    if (!p.end() || printer.printerState() == QPrinter::Error) {
        error = QStringLiteral("L'impression sur « %1 » a échoué.").arg(name);
        return false;
    }
    // Only a finished job makes its printer the application's current one.
    setApplicationPrinter(name);
    return true;
}

bool RecordingPrintBackend::print(const Document &doc, const PrintSettings &settings, QString &error)
{
    // A set refusal stops every job before any other check.
    if (!refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    const QString name = settings.printerName.isEmpty() ? applicationPrinter() : settings.printerName;
    // An empty name that is not listed in printerNames is refused with the not-installed message.
    if (!printerNames.contains(name)) {
        error = QStringLiteral("L'imprimante « %1 » n'est pas installée.").arg(name);
        return false;
    }
    // The stored job keeps the printer name as resolved, not as given.
    PrintSettings kept = settings;
    kept.printerName = name;
    jobs.push_back(Job{kept, doc});
    setApplicationPrinter(name);
    return true;
}

PrintBackend &printBackend()
{
    // Built on first use and kept for the life of the program.
    static QtPrintBackend system;
    return g_backend ? *g_backend : system;
}

void setPrintBackend(PrintBackend *backend)
{
    g_backend = backend;
    // Clearing the flag makes the next applicationPrinter call ask the new backend for its
    // default.
    g_applicationPrinterSet = false;
}

QString applicationPrinter()
{
    if (!g_applicationPrinterSet) {
        g_applicationPrinter = printBackend().defaultPrinter();
        g_applicationPrinterSet = true;
    }
    return g_applicationPrinter;
}

void setApplicationPrinter(const QString &name)
{
    g_applicationPrinter = name;
    g_applicationPrinterSet = true;
}

} // namespace report
