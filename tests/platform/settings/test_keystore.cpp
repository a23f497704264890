#include "platform/settings/keystore.h"

#include <QtTest>

using settings::KeyStore;

class TestKeyStore : public QObject {
    Q_OBJECT
private slots:
    void namesIgnoreCase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmaquorin.ini"));
        {
            KeyStore s(file);
            QVERIFY(!s.read(QStringLiteral("MargeHaut")));
            s.write(QStringLiteral("MargeHaut"), QStringLiteral("8,5"));
            QCOMPARE(s.readString(QStringLiteral("margehaut")), QStringLiteral("8,5"));
            // Writing under another capitalisation replaces the value, never duplicates it.
            s.write(QStringLiteral("Margehaut"), QStringLiteral("9"));
            QCOMPARE(s.names(), QStringList({QStringLiteral("Margehaut")}));
            QVERIFY(s.sync());
        }
        KeyStore again(file);
        QCOMPARE(again.readString(QStringLiteral("MARGEHAUT")), QStringLiteral("9"));
        // Stored under the group "general".
        QSettings raw(file, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("general/Margehaut")).toString(), QStringLiteral("9"));
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("stored");   // empty: absent
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("boolean");
        QTest::newRow("absent") << QString() << qint64(-7) << true;
        QTest::newRow("zero") << "0" << qint64(0) << false;
        QTest::newRow("one") << "1" << qint64(1) << true;
        QTest::newRow("minus one is true") << "-1" << qint64(-1) << true;
        QTest::newRow("spaces") << " 42 " << qint64(42) << true;
        QTest::newRow("unreadable") << "abc" << qint64(-7) << true;
    }
    void typedReads()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, integer);
        QFETCH(bool, boolean);
        QTemporaryDir dir;
        KeyStore s(dir.filePath(QStringLiteral("k.ini")));
        if (!stored.isNull())
            s.write(QStringLiteral("Valeur"), stored);
        QCOMPARE(s.readInteger(QStringLiteral("valeur"), -7), integer);
        QCOMPARE(s.readBool(QStringLiteral("VALEUR"), true), boolean);
        s.remove(QStringLiteral("vAleur"));
        QVERIFY(!s.read(QStringLiteral("Valeur")));
    }
};

QTEST_GUILESS_MAIN(TestKeyStore)
#include "test_keystore.moc"
