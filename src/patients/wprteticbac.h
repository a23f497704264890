#pragma once
// The identification label of a patient: one framed band per patient with
// the photo, the name, service, room, doctor, social security number, date
// of birth, the patient's colour as a bar and a scissors mark to cut along.

#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"

class TQREtiqBac : public report::Report {
public:
    explicit TQREtiqBac(db::Connection &c);

    /// Selects the patient (by number, bound) and opens the query.
    void OuvrePatient(qint64 noPatient);

    db::Dataset Qetiq;
    report::Picture *QRPhoto = nullptr;
    report::Label *QRNom = nullptr;
    report::Shape *QRCouleur = nullptr;

    /// "NOM Prénom", then " (maiden name)" when there is one.
    static QString LigneNom(const QString &nom, const QString &prenom, const QString &jeuneFille);

private:
    report::DatasetRows m_rows;
};
