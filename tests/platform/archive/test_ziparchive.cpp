#include "platform/archive/ziparchive.h"

#include <QtTest>

using namespace archive;

namespace {
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
int run(const QString &program, const QStringList &args, const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(30000);
    return p.exitCode();
}
} // namespace

class TestZipArchive : public QObject {
    Q_OBJECT
private slots:
    void writeListExtract()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.vlq"), QByteArray(100000, 'x'));
        writeFile(dir.filePath("Myvelmaquorin.dib"), "drugs");
        const QString zip = dir.filePath("Velmaquorin.zip");
        QString error;
        QVERIFY2(writeZip(zip, {{"a.vlq", dir.filePath("a.vlq")}, {"Myvelmaquorin.dib", dir.filePath("Myvelmaquorin.dib")}}, &error),
                 qPrintable(error));
        QCOMPARE(listZip(zip), QStringList({"a.vlq", "Myvelmaquorin.dib"}));
        // The standard tool reads it back.
        QCOMPARE(run("unzip", {"-tq", zip}, dir.path()), 0);
        QDir(dir.path()).mkdir("out");
        const ExtractResult r = extractZip(zip, dir.filePath("out"));
        QVERIFY(r.opened);
        QCOMPARE(r.extracted.size(), 2);
        QCOMPARE(readFile(dir.filePath("out/a.vlq")), QByteArray(100000, 'x'));
        QCOMPARE(readFile(dir.filePath("out/Myvelmaquorin.dib")), QByteArray("drugs"));
    }

    void failedWriteKeepsThePreviousArchive()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.vlq"), "A");
        const QString zip = dir.filePath("Velmaquorin.zip");
        QVERIFY(writeZip(zip, {{"a.vlq", dir.filePath("a.vlq")}}));
        const QByteArray before = readFile(zip);
        QString error;
        QVERIFY(!writeZip(zip, {{"b.vlq", dir.filePath("missing.vlq")}}, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readFile(zip), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.vlq", "Velmaquorin.zip"}));
        QVERIFY(!writeZip(dir.filePath("nowhere/x.zip"), {}, &error));
    }

    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("file") << "ordo.xml" << true;
        QTest::newRow("accents and spaces") << "Résidence Les Pins.txt" << true;
        QTest::newRow("parent") << "../evil.txt" << false;
        QTest::newRow("dots") << ".." << false;
        QTest::newRow("folder") << "sub/a.txt" << false;
        QTest::newRow("backslash") << "sub\\a.txt" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("drive") << "C:evil.txt" << false;
        QTest::newRow("empty") << "" << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(isPlainFileName(name), plain);
    }

    void unsafeEntriesAreRefused()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("src/sub");
        QDir(dir.path()).mkpath("dest");
        writeFile(dir.filePath("src/ok.txt"), "ok");
        writeFile(dir.filePath("src/sub/deep.txt"), "deep");
        // A crafted archive with a path that climbs out of the folder.
        QCOMPARE(run("python3", {"-c",
            "import zipfile;z=zipfile.ZipFile('evil.zip','w');"
            "z.write('src/ok.txt','ok.txt');z.write('src/sub/deep.txt','sub/deep.txt');"
            "z.writestr('../escape.txt','x');z.close()"}, dir.path()), 0);
        const ExtractResult r = extractZip(dir.filePath("evil.zip"), dir.filePath("dest"));
        QCOMPARE(r.extracted, QStringList({"ok.txt"}));
        QCOMPARE(r.refused, QStringList({"sub/deep.txt", "../escape.txt"}));
        QVERIFY(!QFile::exists(dir.filePath("escape.txt")));
        QVERIFY(!QFile::exists(dir.filePath("dest/sub")));
    }

    void passwordProtected()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("ordo.txt"), "Dupont;DOLIPRANE");
        QCOMPARE(run("zip", {"-q", "-P", "629", "locked.zip", "ordo.txt"}, dir.path()), 0);
        QDir(dir.path()).mkdir("good");
        QDir(dir.path()).mkdir("bad");
        const ExtractResult ok = extractZip(dir.filePath("locked.zip"), dir.filePath("good"), "629");
        QCOMPARE(ok.extracted, QStringList({"ordo.txt"}));
        QCOMPARE(readFile(dir.filePath("good/ordo.txt")), QByteArray("Dupont;DOLIPRANE"));
        const ExtractResult wrong = extractZip(dir.filePath("locked.zip"), dir.filePath("bad"), "000");
        QVERIFY(wrong.extracted.isEmpty());
        QCOMPARE(wrong.failed, QStringList({"ordo.txt"}));
        QVERIFY(QDir(dir.filePath("bad")).isEmpty());
        QVERIFY(!extractZip(dir.filePath("ordo.txt"), dir.filePath("bad")).opened);
    }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_ziparchive.moc"
