/*
 * Lists the prescribed drug codes that the drug base lacks, and points prescribed lines from one
 * code to another. Recherche runs a caller-given patient query, then reads each patient's lines
 * and checks each code against T_BCB through a cache kept for one search. ReaffecteCode rewrites
 * T_PRESCRIPTION and refreshes the open prescription dataset.
 */
#include "drugs/rattrapagecodes.h"

#include "data/bcb.h"
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "platform/db/dataset.h"

#include <QHash>

void RattrapageCodes::Recherche(TDatamodule1 &dm, TDataModuleDib &dib, const QStringList &requete,
                                const QVariantMap &parametres)
{
    // Entries of an earlier search are dropped, so each call lists only what this search finds.
    Entrees.clear();
    db::Dataset patients(&dm.ADOConnection1);
    patients.setSql(requete.join(QLatin1Char('\n')));
    for (auto it = parametres.begin(); it != parametres.end(); ++it)
        patients.setParam(it.key(), it.value());
    patients.Open();

    // One dataset serves every patient: its SQL is set once and only :nopat changes.
    db::Dataset qMED(&dm.ADOConnection1);
    qMED.setSql(QStringLiteral("Select * from T_prescription\nwhere nopatient = :nopat\n"
                               "order By  Aubesoin Desc , HorsPilulier desc, Nommed"));
    // Each code is looked up in the drug base once.
    QHash<QString, bool> connus;
    auto connu = [&](const QString &code) {
        const auto trouve = connus.constFind(code);
        if (trouve != connus.constEnd())
            return *trouve;
        // T_BCB keeps its codes scrambled, so the plain code goes through EncodeBcb before the
        // count. Any count above zero makes the code known.
        const bool oui = dib.ADOMyConnection
                             .scalar(QStringLiteral("select count(*) from T_BCB where CODECIP = :code"),
                                     {EncodeBcb(code)})
                             .toInt() > 0;
        connus.insert(code, oui);
        return oui;
    };
    for (patients.First(); !patients.Eof(); patients.Next()) {
        // Closed before rebinding, so that Open runs with this patient's number.
        qMED.Close();
        qMED.setParam(QStringLiteral("nopat"), patients.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
        qMED.Open();
        for (qMED.First(); !qMED.Eof(); qMED.Next()) {
            const QString code = qMED.FieldByName(QStringLiteral("CODECIP")).asString();
            // After a code is listed the cache answers true for it. A code missing from the base
            // but found on three patients' lines therefore gives one entry.
            if (code.isEmpty() || connu(code))
                continue;
            connus.insert(code, true);   // listed once, with this first label
            Entrees.push_back({code, qMED.FieldByName(QStringLiteral("NOMMED")).asString(), QString()});
        }
    }
}

void RattrapageCodes::Retire(int index)
{
    // A negative index, or one past the end, leaves the list as it is.
    if (index >= 0 && index < int(Entrees.size()))
        Entrees.erase(Entrees.begin() + index);
}

int ReaffecteCode(TDatamodule1 &dm, const QString &ancien, const QString &nouveau)
{
    if (ancien.isEmpty())
        return 0;
    db::Connection &c = dm.ADOConnection1;
    db::Transaction tr(c);
    // The number of rows the update touched becomes the result.
    const int n = c.exec(QStringLiteral("update T_PRESCRIPTION set CODECIP = :nouveau where CODECIP = :ancien"),
                         {nouveau, ancien});
    tr.commit();
    // Only an open prescription dataset is refreshed, so that it shows the new codes.
    if (dm.ADOprescription.Active())
        dm.ADOprescription.Refresh();
    return n;
}
