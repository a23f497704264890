#pragma once
// The identification label of a patient: one framed band per patient with
// the photo, the name, service, room, doctor, social security number, date
// of birth, the patient's colour as a bar and a scissors mark to cut along.
// The main window prints the labels of every patient of its list; the patient
// record prints the one of its patient.

#include "platform/db/dataset.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "print/common/impression.h"

#include <QStringList>
#include <QVariantMap>

class TQREtiqBac : public report::Report {
public:
    explicit TQREtiqBac(db::Connection &c);

    /// Selects the patients of a query, given as its lines and the values
    /// bound to its parameters, and opens it: one label per row, in its order.
    void Ouvre(const QStringList &lignes, const QVariantMap &valeurs);
    /// The query of one patient's label, by number (parameter "nopatient").
    static QStringList LignesPatient();
    /// Selects one patient (by number, bound) and opens the query.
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

/// The labels of the patients a query selects (its lines, order included,
/// and the values bound to them), through the print dialog: previewed or
/// printed, one label per patient.
SortieImpression ImprimeEtiquettes(db::Connection &c, const QStringList &lignes, const QVariantMap &valeurs,
                                   QWidget *parent = nullptr);
