#pragma once
// What a reader of a print run's sheets would find wrong, for the fullest
// weeks of each model: each sheet's page faults (ink out of its box, off the
// paper, over other ink), and the spots where the resident's surname, or his
// service where the sheet prints it, does not read back from the sheet's
// PDF whole or cut after a word with "…".
//
//   const QStringList d = DefautsFeuilles(backend, app->dossier(), nom, service);
//   QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));

#include "fixtures/controlepages.h"
#include "fixtures/relecture.h"

#include "platform/report/printbackend.h"

#include <QDir>
#include <QString>
#include <QStringList>

/// One line per fault, prefixed with the sheet's number in the run; the
/// PDFs are written in `dossier`.
inline QStringList DefautsFeuilles(const report::RecordingPrintBackend &backend, const QString &dossier,
                                   const QString &nom, const QString &service)
{
    QStringList out;
    for (size_t i = 0; i < backend.jobs.size(); ++i) {
        const report::Document &doc = backend.jobs[i].document;
        const QString pdf = QDir(dossier).filePath(QStringLiteral("feuille-%1.pdf").arg(i + 1));
        for (const QString &d : fixtures::DefautsPages(doc) + fixtures::RelecturesIllisibles(doc, pdf, {nom}, {service}))
            out << QStringLiteral("feuille %1, %2").arg(i + 1).arg(d);
    }
    return out;
}
