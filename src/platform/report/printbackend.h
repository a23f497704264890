#pragma once
// Every print job of the program goes through a print backend: the real one
// drives the system's printers, the recording one keeps each job for tests.

#include "platform/report/pagemodel.h"
#include "platform/report/printsettings.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace report {

class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    /// Installed printers, in the system's order.
    virtual QStringList printers() const = 0;
    /// The system's default printer (empty when none).
    virtual QString defaultPrinter() const = 0;
    /// Prints the pages; false with a French message when the job is refused.
    virtual bool print(const Document &doc, const PrintSettings &settings, QString &error) = 0;
};

/// The system's printers through QPrinter (CUPS on this platform).
class QtPrintBackend : public PrintBackend {
public:
    QStringList printers() const override;
    QString defaultPrinter() const override;
    bool print(const Document &doc, const PrintSettings &settings, QString &error) override;
};

/// Test double: a list of printers of our choosing, and every job kept.
class RecordingPrintBackend : public PrintBackend {
public:
    struct Job {
        PrintSettings settings;
        Document document;
    };
    QStringList printerNames{QStringLiteral("Imprimante A"), QStringLiteral("Imprimante B")};
    QString defaultName = QStringLiteral("Imprimante A");
    QString refusal;            // when set, every job is refused with this message
    std::vector<Job> jobs;

    QStringList printers() const override { return printerNames; }
    QString defaultPrinter() const override { return defaultName; }
    bool print(const Document &doc, const PrintSettings &settings, QString &error) override;
};

/// The backend the program prints with; tests install a RecordingPrintBackend.
PrintBackend &printBackend();
void setPrintBackend(PrintBackend *backend);   // nullptr restores the system's printers

/// The printer the application currently designates: the system's default
/// at first, then the printer of the last job.
QString applicationPrinter();
void setApplicationPrinter(const QString &name);

} // namespace report
