/*
 * Exercises the zip helpers end to end: writeZip builds an archive from name and source-file
 * pairs, listZip reads the entry names back, and extractZip unpacks into an existing folder and
 * returns an ExtractResult whose opened, extracted, refused, failed and error fields the tests
 * inspect. Outside programs (unzip, zip, python3, launched through run) also check or produce
 * archives, so the helpers meet files they did not write themselves, hostile ones included. Each
 * test works in its own QTemporaryDir and often checks that nothing stray was left in the
 * destination folder.
 */
#include "platform/archive/ziparchive.h"

#include <QtTest>

using namespace archive;

namespace {
// Creates or truncates the file and writes the bytes; used both to prepare sources and to plant a
// file that an extraction must not overwrite.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}
QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file reads as an empty array, so comparisons against expected
    // content fail instead of throwing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Runs the program in the given folder and returns its exit code, waiting at most 30000 ms (30 s);
// callers compare the result with 0 to require success.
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
        // 100000 identical bytes give an entry that compresses well, next to a tiny one.
        writeFile(dir.filePath("a.vlq"), QByteArray(100000, 'x'));
        writeFile(dir.filePath("Myvelmaquorin.dib"), "drugs");
        const QString zip = dir.filePath("Velmaquorin.zip");
        QString error;
        QVERIFY2(writeZip(zip, {{"a.vlq", dir.filePath("a.vlq")}, {"Myvelmaquorin.dib", dir.filePath("Myvelmaquorin.dib")}}, &error),
                 qPrintable(error));
        // Names come back in the order they were given to writeZip.
        QCOMPARE(listZip(zip), QStringList({"a.vlq", "Myvelmaquorin.dib"}));
        // The standard tool reads it back.
        QCOMPARE(run("unzip", {"-tq", zip}, dir.path()), 0);
        QDir(dir.path()).mkdir("out");
        // The out folder is made first, so extraction writes into an existing destination.
        const ExtractResult r = extractZip(zip, dir.filePath("out"));
        QVERIFY(r.opened);
        // Both names are plain, so neither lands in refused or failed.
        QCOMPARE(r.extracted.size(), 2);
        QCOMPARE(readFile(dir.filePath("out/a.vlq")), QByteArray(100000, 'x'));
        QCOMPARE(readFile(dir.filePath("out/Myvelmaquorin.dib")), QByteArray("drugs"));
    }

    void failedWriteKeepsThePreviousArchive()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("a.vlq"), "A");
        const QString zip = dir.filePath("Velmaquorin.zip");
        // This first successful write gives the archive whose bytes must survive the failed write
        // below.
        QVERIFY(writeZip(zip, {{"a.vlq", dir.filePath("a.vlq")}}));
        const QByteArray before = readFile(zip);
        QString error;
        // The source of b.vlq does not exist, so the write must fail and explain why through
        // error.
        QVERIFY(!writeZip(zip, {{"b.vlq", dir.filePath("missing.vlq")}}, &error));
        QVERIFY(!error.isEmpty());
        // Byte for byte equal: the failed write neither replaced nor truncated the previous
        // archive.
        QCOMPARE(readFile(zip), before);
        // Hidden files are listed too, so a leftover work file from the failed write would show up
        // even with a leading dot.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"a.vlq", "Velmaquorin.zip"}));
        // A target inside a folder that does not exist fails even with no entries to write.
        QVERIFY(!writeZip(dir.filePath("nowhere/x.zip"), {}, &error));
    }

    // Each row pairs a candidate entry name with whether isPlainFileName accepts it: a bare file
    // name passes, accents, inner spaces and a leading dot included, while names with a folder, a
    // parent, a root or a drive, empty or all-blank names, and names holding control characters or
    // invisible Unicode direction marks are refused.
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
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("control character") << QString("ordo\x01.xml") << false;
        QTest::newRow("line feed") << QString("ordo\n.xml") << false;
        QTest::newRow("delete character") << QString("ordo\x7f.xml") << false;
        // U+0085 is a control character above the ASCII range, so a check limited to bytes below
        // 0x20 and 0x7F would miss it.
        QTest::newRow("C1 control") << QString("ordo") + QChar(0x85) + ".xml" << false;
        // U+202E reverses the text after it, so this name can display as ending in .xml while it
        // really ends in .exe.
        QTest::newRow("right-to-left override") << QString("ordo") + QChar(0x202E) + "lmx.exe" << false;
        QTest::newRow("left-to-right mark") << QChar(0x200E) + QString("ordo.xml") << false;
        QTest::newRow("isolate") << QString("ordo") + QChar(0x2067) + ".xml" << false;
        QTest::newRow("arabic letter mark") << QString("ordo") + QChar(0x061C) + ".xml" << false;
        QTest::newRow("dot start") << ".ordo.xml" << true;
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
        // src/sub gives a source file that the archive stores under a folder path.
        QDir(dir.path()).mkpath("src/sub");
        QDir(dir.path()).mkpath("dest");
        writeFile(dir.filePath("src/ok.txt"), "ok");
        writeFile(dir.filePath("src/sub/deep.txt"), "deep");
        // A crafted archive with a path that climbs out of the folder.
        QCOMPARE(run("python3", {"-c",
            "import zipfile;z=zipfile.ZipFile('evil.zip','w');"
            "z.write('src/ok.txt','ok.txt');z.write('src/sub/deep.txt','sub/deep.txt');"
            "z.writestr('../escape.txt','x');z.close()"}, dir.path()), 0);
        // The python3 script wrote three entries in this order: ok.txt, sub/deep.txt and
        // ../escape.txt.
        const ExtractResult r = extractZip(dir.filePath("evil.zip"), dir.filePath("dest"));
        QCOMPARE(r.extracted, QStringList({"ok.txt"}));
        // Refused names keep archive order; sub/deep.txt is refused as well, so any folder part is
        // enough, not only one that climbs out.
        QCOMPARE(r.refused, QStringList({"sub/deep.txt", "../escape.txt"}));
        // escape.txt would sit beside dest if ../escape.txt had been written.
        QVERIFY(!QFile::exists(dir.filePath("escape.txt")));
        // No folder is made for a refused entry either.
        QVERIFY(!QFile::exists(dir.filePath("dest/sub")));
    }

    void unsafeNamesAreNotWritten()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("dest");
        QCOMPARE(run("/usr/bin/python3", {"-c",
            "import zipfile;z=zipfile.ZipFile('noms.zip','w');"
            "z.writestr('ok.txt','ok');z.writestr('ordo\\x01.txt','x');z.writestr('ordo\\u202etxt.exe','x');"
            "z.writestr('   ','x');z.close()"}, dir.path()), 0);
        const ExtractResult r = extractZip(dir.filePath("noms.zip"), dir.filePath("dest"));
        QCOMPARE(r.extracted, QStringList({"ok.txt"}));
        QCOMPARE(r.refused.size(), 3);
        // Hidden entries are listed too, so no partly named file may remain in dest.
        QCOMPARE(QDir(dir.filePath("dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"ok.txt"}));
    }

    // Each row is a python3 script that writes bombe.zip with entries inflating far beyond their
    // stored size, plus whether the default ExtractLimits apply. With 10 MiB per entry and 20 MiB
    // in all, one 64 MiB entry breaks the first limit and five 8 MiB entries (40 MiB) break only
    // the second. Under the defaults, 1500 tiny entries and one 1024 MiB entry are both expected
    // to be refused.
    void bombsAreRefusedWhole_data()
    {
        QTest::addColumn<QString>("script");      // writes bombe.zip
        QTest::addColumn<bool>("defaults");       // with the default limits, else 10 MiB per file, 20 MiB in all
        // Writes mo mebibytes of zero bytes into one entry, one 1 MiB block at a time, so the
        // script never holds the whole entry; zeros deflate to very little.
        const QString zeros = "def zeros(z,nom,mo):\n"
                              "  with z.open(nom,'w') as f:\n"
                              "    b=bytes(1<<20)\n"
                              "    for i in range(mo): f.write(b)\n";
        // ZIP_DEFLATED compresses; stored entries would be as large on disk as their content.
        const QString ouvre = "z=zipfile.ZipFile('bombe.zip','w',zipfile.ZIP_DEFLATED)\n";
        QTest::newRow("one file too big") << zeros + ouvre + "z.writestr('a.txt','a')\nzeros(z,'base.dib',64)\nz.close()\n"
                                          << false;
        QTest::newRow("too big in all") << zeros + ouvre + "z.writestr('a.txt','a')\n"
                                           "for i in range(5): zeros(z,'f%d.xml'%i,8)\nz.close()\n"
                                        << false;
        QTest::newRow("too many files") << ouvre + "for i in range(1500): z.writestr('f%d.txt'%i,'x')\nz.close()\n"
                                        << true;
        // The next row builds the same 64 MiB entry as the first, finds the second local header by
        // searching from offset 1 (a.txt's header sits at offset 0) and the second central
        // directory record, and writes 1000 into the uncompressed-size field of each (offsets 22
        // and 24 in the ZIP format), so only counting inflated bytes can catch it.
        QTest::newRow("1 GB from 1 MB") << zeros + ouvre + "z.writestr('a.txt','a')\nzeros(z,'base.dib',1024)\nz.close()\n"
                                        << true;
        // The sizes it declares are small; what it holds is not.
        QTest::newRow("lying sizes") << zeros + ouvre + "z.writestr('a.txt','a')\nzeros(z,'base.dib',64)\nz.close()\n"
                                        "d=bytearray(open('bombe.zip','rb').read())\n"
                                        "import struct\n"
                                        "i=d.find(b'PK\\x03\\x04', 1)\n"
                                        "struct.pack_into('<I',d,i+22,1000)\n"
                                        "j=d.find(b'PK\\x01\\x02')\n"
                                        "j=d.find(b'PK\\x01\\x02', j+4)\n"
                                        "struct.pack_into('<I',d,j+24,1000)\n"
                                        "open('bombe.zip','wb').write(bytes(d))\n"
                                     << false;
    }
    // Runs the row's script, then extracts with the chosen limits into a dest that already holds
    // an a.txt with other content.
    void bombsAreRefusedWhole()
    {
        QFETCH(QString, script);
        QFETCH(bool, defaults);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath("dest");
        // Most scripts also put an a.txt in the archive, so this file shows whether any entry was
        // written.
        writeFile(dir.filePath("dest/a.txt"), "le fichier d'avant");
        QCOMPARE(run("/usr/bin/python3", {"-c", "import zipfile\n" + script}, dir.path()), 0);
        // << binds tighter than <, so this reads size < 2 MiB (2 << 20 = 2097152 bytes): every
        // bomb is small on disk.
        QVERIFY(QFileInfo(dir.filePath("bombe.zip")).size() < 2 << 20);
        ExtractLimits limites;
        if (!defaults) {
            // 10 << 20 is 10 MiB and 20 << 20 is 20 MiB; the qint64 cast keeps the shift in 64
            // bits.
            limites.maxEntrySize = qint64(10) << 20;
            limites.maxTotalSize = qint64(20) << 20;
        }
        // An empty password is passed only so the limits can follow.
        const ExtractResult r = extractZip(dir.filePath("bombe.zip"), dir.filePath("dest"), QString(), limites);
        QVERIFY(r.opened);
        // A refusal shows either as an archive-level error or as entries in failed.
        QVERIFY2(!r.error.isEmpty() || !r.failed.isEmpty(), "the archive was not refused");
        // A whole-archive error must begin with this French prefix naming the archive.
        QVERIFY2(r.error.isEmpty() || r.error.startsWith("L'archive « bombe.zip » est refusée : "), qPrintable(r.error));
        // When the archive as a whole is refused, nothing may be listed as extracted.
        QVERIFY(r.extracted.isEmpty() || r.error.isEmpty());
        QVERIFY(!r.extracted.contains("base.dib"));
        // Nothing written: the file of the same name is as it was, and no work file stays.
        QCOMPARE(readFile(dir.filePath("dest/a.txt")), QByteArray("le fichier d'avant"));
        // Hidden entries count too, so no work file may be left in dest.
        QCOMPARE(QDir(dir.filePath("dest")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"a.txt"}));
    }

    void passwordProtected()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("ordo.txt"), "Dupont;DOLIPRANE");
        // zip -P encrypts the entry with the given password.
        QCOMPARE(run("zip", {"-q", "-P", "629", "locked.zip", "ordo.txt"}, dir.path()), 0);
        QDir(dir.path()).mkdir("good");
        QDir(dir.path()).mkdir("bad");
        const ExtractResult ok = extractZip(dir.filePath("locked.zip"), dir.filePath("good"), "629");
        QCOMPARE(ok.extracted, QStringList({"ordo.txt"}));
        QCOMPARE(readFile(dir.filePath("good/ordo.txt")), QByteArray("Dupont;DOLIPRANE"));
        // With the wrong password the archive still opens, but its entry fails and nothing is
        // written in bad.
        const ExtractResult wrong = extractZip(dir.filePath("locked.zip"), dir.filePath("bad"), "000");
        QVERIFY(wrong.extracted.isEmpty());
        QCOMPARE(wrong.failed, QStringList({"ordo.txt"}));
        QVERIFY(QDir(dir.filePath("bad")).isEmpty());
        // A file that is not a zip archive shows as opened being false.
        QVERIFY(!extractZip(dir.filePath("ordo.txt"), dir.filePath("bad")).opened);
    }
};

QTEST_GUILESS_MAIN(TestZipArchive)
#include "test_ziparchive.moc"
