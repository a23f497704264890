#pragma once
// Whole print runs of every ticked resident of a dossier, to the recording
// backend: the weekly sheets of a model, the monthly cards, the sequential
// cards. What was printed and what was left out, and the printed pages read
// back as text.

#include "data/datamodule1.h"
#include "platform/report/pagemodel.h"
#include "platform/report/printbackend.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace realiste {

struct Tirage {
    std::vector<report::Document> documents;   // every job sent, in run order
    QStringList refusees;                      // residents left out
    QStringList fichiersPdf;                   // the copies written
    int pages() const;
};

/// The workstation of every run: the recording backend, no printer pause,
/// the page margins and label height of the sheets, the end-of-prescription
/// check off, and every line of the headers shown (room and service,
/// preparation, birth, pharmacy).
void PrepareTirages(TDatamodule1 &dm, report::RecordingPrintBackend &backend);

/// The week of 18/03/2024 on a weekly model (0..5), with the supplement sheets when asked.
Tirage Hebdomadaire(TDatamodule1 &dm, report::RecordingPrintBackend &backend, int modele, bool supplement);
/// The monthly cards of 1 to 28 March 2021, every dose time ticked.
Tirage Mensuel(TDatamodule1 &dm, report::RecordingPrintBackend &backend);
/// The sequential cards of the week of 18/03/2024.
Tirage Chronologique(TDatamodule1 &dm, report::RecordingPrintBackend &backend);

/// The texts of the documents' pages as a PDF reader finds them (written to
/// PDF in the folder, read back in drawing order), every blank removed.
QString TexteSansBlancs(const std::vector<report::Document> &documents, const QString &dossier);

/// One line per text of the documents that does not fit its box, prefixed
/// with the job's number.
QStringList Debordements(const std::vector<report::Document> &documents);

} // namespace realiste
