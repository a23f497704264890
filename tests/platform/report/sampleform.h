#pragma once
// A small form that uses every band and element kind of the engine: the
// services of an establishment, their patients and each patient's lines.

#include "platform/report/report.h"
#include "platform/report/rows.h"

#include <QStringList>

class SampleForm : public report::Report {
public:
    /// patientsPerService patients in each of the services, two lines each.
    SampleForm(const QStringList &services, int patientsPerService);

    report::ListRows patients;
    report::ListRows lines;            // refilled for each patient
    std::vector<QVariantMap> allLines;
    int headerPrints = 0;              // reset at each start
    QStringList events;                // bands in printing order ("T", "PH2", "G:xxx", "D:xxx", ...)

    report::Label *titleLabel = nullptr;
    report::RichText *rich = nullptr;
    report::Picture *picture = nullptr;
    report::Shape *disc = nullptr;
};
