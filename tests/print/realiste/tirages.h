#pragma once
// Whole print runs of every ticked resident of a dossier, to the recording
// backend: the weekly sheets of a model, the monthly cards, the sequential
// cards. What was printed and what was left out, and the printed pages read
// back as text.

#include "fixtures/residents.h"

#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/report/pagemodel.h"
#include "platform/report/printbackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CommandeSemainier;

namespace realiste {

struct Tirage {
    std::vector<report::Document> documents;   // every job sent, in run order
    QStringList refusees;                      // residents left out
    QStringList fichiersPdf;                   // the copies written
    QStringList coupes;                        // texts printed cut to fit
    int pages() const;
};

/// The workstation of every run: the recording backend, no printer pause,
/// the page margins and label height of the sheets, the end-of-prescription
/// check off, and every line of the headers shown (room and service,
/// preparation, birth, pharmacy).
void PrepareTirages(TDatamodule1 &dm, report::RecordingPrintBackend &backend);

/// The week of 18/03/2024 on a weekly model (0..5), with the supplement sheets when asked;
/// `prepare` may change the command before it prints (a partial print).
Tirage Hebdomadaire(TDatamodule1 &dm, report::RecordingPrintBackend &backend, int modele, bool supplement,
                    const std::function<void(CommandeSemainier &)> &prepare = {});
/// The monthly cards of 1 to 28 March 2021, every dose time ticked.
Tirage Mensuel(TDatamodule1 &dm, report::RecordingPrintBackend &backend);
/// The sequential cards of the week of 18/03/2024.
Tirage Chronologique(TDatamodule1 &dm, report::RecordingPrintBackend &backend);

/// The outside-organizer labels of the week of 18/03/2024 for every
/// resident, in a label mode (0 blank, 1 drugs, 2 drugs with their dose).
Tirage EtiquettesHP(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, int mode);
/// The anticoagulant (0) or contraceptive (1) labels of that week, every line ticked.
Tirage TirageAvk(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, int type);
/// The list "Hors pilulier et Au besoin" of that week through its window's work.
Tirage ListeHP(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend);
/// The lists and labels printed for a selection of residents (every one):
/// "treatments", "distributed" drugs, "identification" labels.
Tirage Liste(TDatamodule1 &dm, TDataModuleDib *dib, report::RecordingPrintBackend &backend, const QString &quoi);

/// The texts of the documents' pages as a PDF reader finds them (written to
/// PDF in the folder, read back in drawing order), every blank removed.
QString TexteSansBlancs(const std::vector<report::Document> &documents, const QString &dossier);

/// One line per text of the documents that does not fit its box, prefixed
/// with the job's number.
QStringList Debordements(const std::vector<report::Document> &documents);

/// What a reader of the printed sheets would find wrong: the page faults of
/// the documents (fixtures::DefautsPages: ink out of its box, off the paper,
/// over other ink), a picture over a bar code or another picture, and, each
/// document read back from one PDF of them all
/// written in the folder, every spot where a resident's surname or service
/// prints and reads neither whole nor cut after a word with "…"
/// (fixtures::RelecturesPage). A document belongs to the resident whose
/// whole surname it prints (the longest, when one surname begins another);
/// one that names none is a fault too. One line per fault, prefixed with the
/// job's number.
QStringList DefautsEtRelectures(const std::vector<report::Document> &documents,
                                const std::vector<essai::Resident> &residents, const QString &dossier);

} // namespace realiste
