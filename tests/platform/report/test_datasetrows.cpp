// A detail band over a dataset of a real SQLite file.
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/db/schema.h"
#include "platform/report/datasetrows.h"
#include "platform/report/report.h"
#include "platform/rtl/datetime.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace report;

class TestDatasetRows : public QObject {
    Q_OBJECT
private slots:
    void detailWalksTheDataset()
    {
        QTemporaryDir dir;
        db::Connection c;
        c.open(dir.filePath("d.vlq"), db::Connection::Mode::Create);
        db::Schema s;
        s.table("T_PRINT").counter("NOPRINT").integer({"NUMERO"}).datetime({"DATEETIQ"}).floating({"NBCACHET1"})
            .text(255, {"DETAIL1"});
        db::createSchema(c, s);
        c.exec("insert into T_PRINT (NUMERO, DATEETIQ, NBCACHET1, DETAIL1) values (?, ?, ?, ?), (?, ?, ?, ?)",
               {2, rtl::encodeDate(2026, 3, 3), 1.5, "1 2", 1, rtl::encodeDate(2026, 3, 2), 2.0, QVariant()});
        db::Dataset ds(&c);
        ds.setSql("select * from T_PRINT order by NUMERO");
        DatasetRows rows(ds);
        QVERIFY(rows.eof());   // closed

        Report r;
        r.setRows(&rows);
        r.detail().height = 20;
        r.detail().addDataText("date", 0, 0, "DATEETIQ").setDateMask("dd/mm/yyyy");
        r.detail().addDataText("cpt", 50, 0, "nbcachet1").setNumberMask("#.##");
        r.detail().addDataText("detail", 80, 0, "DETAIL1");
        r.detail().addDataText("absent", 120, 0, "PAS_DE_CHAMP");
        QCOMPARE(r.run().pages[0].texts(), QStringList());
        ds.Open();
        QCOMPARE(r.run().pages[0].texts(),
                 QStringList({"02/03/2026", "2", "", "", "03/03/2026", "1,5", "1 2", ""}));
    }
};

QTEST_MAIN(TestDatasetRows)
#include "test_datasetrows.moc"
