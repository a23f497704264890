/*
 * Checks that DatasetModel shows an open Dataset as a Qt item model. Until columns are chosen it
 * shows every field, formatted by its type. After setColumns or addColumn it shows only those
 * columns, with their captions. It also follows the dataset's appends, edits, deletes, filters and
 * closes through the model's row and data signals. Each test builds its own Dataset on the
 * connection that init opens in a fresh temporary directory, which holds a two-row T_PATIENT
 * table. display is checked alone for each kind, and gridPicture draws the model in a real
 * QTableView.
 */
#include "platform/db/connection.h"
#include "platform/db/datasetmodel.h"
#include "platform/db/schema.h"

#include <QtTest>
#include <QHeaderView>
#include <QTableView>

using namespace db;

class TestDatasetModel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsChosenColumns();
    void followsTheDataset();
    void displayTexts_data();
    void displayTexts();
    void gridPicture();
private:
    // Held by pointer so that init and cleanup can create and destroy them around every test
    // function; cleanup releases the connection before the directory that holds its file.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Connection> m_c;
};

void TestDatasetModel::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_c = std::make_unique<Connection>();
    m_c->open(m_dir->filePath("m.vlq"), Connection::Mode::Create);
    Schema s;
    // Five fields in this order: the counter NOPATIENT, then Nom, Datenaissance, Actif and QTE.
    // That order is why the default model has 5 columns and column 1 is Nom.
    s.table("T_PATIENT").counter("NOPATIENT").text(50, {"Nom"}).datetime({"Datenaissance"}).yesno({"Actif"})
        .floating({"QTE"});
    createSchema(*m_c, s);
    // Martin gets a real birth date, Yes/No true as -1 and 0.25; Dupont gets date 0 (shown as
    // empty), Actif 0 and 2.
    m_c->exec("insert into T_PATIENT (Nom, Datenaissance, Actif, QTE) values "
              "('Martin', :d1, -1, 0.25), ('Dupont', 0, 0, 2)",
              {rtl::encodeDate(1931, 5, 14)});
}

void TestDatasetModel::cleanup()
{
    m_c.reset();
    m_dir.reset();
}

void TestDatasetModel::showsChosenColumns()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    DatasetModel m(&d);
    // The model exists before Open and has no rows while the dataset is closed.
    QCOMPARE(m.rowCount(), 0);
    d.Open();
    QCOMPARE(m.columnCount(), 5);   // every field until columns are chosen
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nom"));
    // Every field by its type: dates as dates, Yes/No as check boxes, reals with a comma.
    QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("14/05/1931"));
    QCOMPARE(m.data(m.index(1, 2)).toString(), QString());
    QCOMPARE(m.data(m.index(0, 3), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.data(m.index(0, 4)).toString(), QStringLiteral("0,25"));
    // The names are matched to fields without regard to case: "DATENAISSANCE" finds the
    // Datenaissance field declared in init.
    m.setColumns({{"Nom", "Nom", DatasetModel::Kind::Text},
                  {"DATENAISSANCE", "Né(e) le", DatasetModel::Kind::Date},
                  {"Actif", "Actif", DatasetModel::Kind::Check}});
    QCOMPARE(m.columnCount(), 3);
    QCOMPARE(m.rowCount(), 2);
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Né(e) le"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("14/05/1931"));
    QCOMPARE(m.data(m.index(1, 1)).toString(), QString());   // 0 = not set
    QCOMPARE(m.data(m.index(0, 2), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(m.data(m.index(1, 2), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // moveTo moves the dataset's current record, so FieldByName now reads row 1, which is Dupont
    // because rows are ordered by NOPATIENT.
    m.moveTo(1);
    QCOMPARE(d.FieldByName("Nom").asString(), QStringLiteral("Dupont"));
}

void TestDatasetModel::followsTheDataset()
{
    Dataset d(m_c.get());
    d.setSql("select * from T_PATIENT order by NOPATIENT");
    DatasetModel m(&d);
    // A column chosen before Open applies once the dataset opens.
    m.addColumn("Nom", "Nom");
    d.Open();
    // The tester checks the model's consistency at every signal for the rest of the test.
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    // Append then Post adds one record at the end, so it appears as row 2 with a single
    // rowsInserted.
    d.Append();
    d.FieldByName("Nom").setValue("Bernard");
    d.Post();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(m.rowCount(), 3);
    QCOMPARE(m.data(m.index(2, 0)).toString(), QStringLiteral("Bernard"));
    d.First();
    d.Edit();
    d.FieldByName("Nom").setValue("Martine");
    d.Post();
    // At least one dataChanged, as the model may signal more than once for an edit.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("Martine"));
    // Delete removes the current record, which is Martine after First, leaving Dupont and Bernard.
    d.Delete();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(m.rowCount(), 2);
    // Only Bernard starts with B, so the filtered model has one row.
    d.setFilter([](Dataset &r) { return r.FieldByName("Nom").asString().startsWith('B'); });
    d.setFiltered(true);
    QCOMPARE(m.rowCount(), 1);
    // A closed dataset empties the model.
    d.Close();
    QCOMPARE(m.rowCount(), 0);
}

void TestDatasetModel::displayTexts_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("null") << QVariant() << int(DatasetModel::Kind::Date) << "";
    // Numbers use a decimal comma and drop a zero fraction: 2.0 gives "2".
    QTest::newRow("number quarter") << QVariant(0.25) << int(DatasetModel::Kind::Number) << "0,25";
    QTest::newRow("number whole") << QVariant(2.0) << int(DatasetModel::Kind::Number) << "2";
    // Dates come out as dd/MM/yyyy; the leap day checks the date serial is converted correctly.
    QTest::newRow("date") << QVariant(rtl::encodeDate(2024, 2, 29)) << int(DatasetModel::Kind::Date) << "29/02/2024";
    QTest::newRow("date-time") << QVariant(rtl::encodeDate(2024, 2, 29) + rtl::encodeTime(8, 5))
                               << int(DatasetModel::Kind::DateTime) << "29/02/2024 08:05";
    QTest::newRow("time") << QVariant(rtl::encodeTime(20, 30)) << int(DatasetModel::Kind::Time) << "20:30";
    QTest::newRow("text") << QVariant("abc") << int(DatasetModel::Kind::Text) << "abc";
}

void TestDatasetModel::displayTexts()
{
    QFETCH(QVariant, value);
    QFETCH(int, kind);
    QFETCH(QString, text);
    // display is static and needs no dataset, so each kind can be tested on a bare value.
    QCOMPARE(DatasetModel::display(value, DatasetModel::Kind(kind)), text);
}

void TestDatasetModel::gridPicture()
{
    Dataset d(m_c.get());
    // Ordered by name, so Dupont is drawn above Martin.
    d.setSql("select * from T_PATIENT order by Nom");
    DatasetModel m(&d);
    m.setColumns({{"Nom", "Nom", DatasetModel::Kind::Text},
                  {"Datenaissance", "Né(e) le", DatasetModel::Kind::Date},
                  {"QTE", "Quantité", DatasetModel::Kind::Number},
                  {"Actif", "Actif", DatasetModel::Kind::Check}});
    d.Open();
    QTableView view;
    view.setModel(&m);
    view.resize(480, 140);
    view.show();
    // The grab is taken only after the window is exposed, so the picture holds the drawn grid.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage img = view.grab().toImage();
    QVERIFY(!img.isNull());
    // The picture goes to the system temporary folder; the test asserts only that it can be
    // rendered and saved.
    const QString out = QDir(QDir::tempPath()).filePath("velma_datasetmodel_grid.png");
    QVERIFY(img.save(out));
}

QTEST_MAIN(TestDatasetModel)
#include "test_datasetmodel.moc"
