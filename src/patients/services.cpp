/*
 * Sets one T_PATIENT column for every patient whose SERVICE matches a chosen service regardless of
 * case. Change collects the keys with PatientsDuService, updates each row by key in one
 * transaction, then unfilters and refreshes the shared patient cursor so that it shows the stored
 * rows.
 */
#include "patients/services.h"

#include "data/datamodule1.h"

#include <QList>

namespace {

// The keys of the patients of the service.
QList<qint64> PatientsDuService(db::Connection &c, const QString &choisi)
{
    QList<qint64> nos;
    db::Dataset q(&c);
    // Every patient is read, and the match is done in code by MemeService rather than in SQL.
    q.setSql(QStringLiteral("select NOPATIENT, SERVICE from T_PATIENT order by NOPATIENT"));
    q.Open();
    for (q.First(); !q.Eof(); q.Next())
        if (MemeService(q.FieldByName(QStringLiteral("SERVICE")).asString(), choisi))
            nos << q.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt();
    return nos;
}

// Sets one column of every patient of the service.
int Change(TDatamodule1 &dm, const QString &choisi, const QString &colonne, const QVariant &valeur)
{
    db::Connection &c = dm.ADOConnection1;
    int changes = 0;
    {
        db::Transaction tr(c);
        const QList<qint64> nos = PatientsDuService(c, choisi);
        // The column name goes into the SQL text itself; only the value and the key are bound.
        const QString sql = QStringLiteral("update T_PATIENT set %1 = :valeur where NOPATIENT = :no").arg(colonne);
        for (qint64 no : nos)
            changes += c.exec(sql, {valeur, no});
        tr.commit();
    }
    // The shared cursor shows the stored rows again, every patient of them.
    if (dm.ADOpatient.Active()) {
        dm.ADOpatient.setFiltered(false);
        dm.ADOpatient.Refresh();
    }
    return changes;
}

} // namespace

bool MemeService(const QString &service, const QString &choisi)
{
    // Compares the upper-case forms: "Est" and "EST" match, and two empty texts match too.
    return service.toUpper() == choisi.toUpper();
}

int RenommeService(TDatamodule1 &dm, const QString &choisi, const QString &nouveau)
{
    return Change(dm, choisi, QStringLiteral("SERVICE"), nouveau);
}

int ColorieService(TDatamodule1 &dm, const QString &choisi, qint64 couleur)
{
    return Change(dm, choisi, QStringLiteral("COULEUR"), couleur);
}
