// One real print through CUPS: a private scheduler with a cups-pdf queue is
// started for the test; the pages come back as a PDF file (its text is
// redrawn as glyph pictures on the way, so it is checked as a picture) and
// the job keeps the options asked. Skipped where CUPS or cups-pdf is not installed.
#include "platform/report/printbackend.h"
#include "sampleform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

using namespace report;

// See test_output.cpp: the leak checker and PDF read-back.
extern "C" const char *__asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {
// Fixed install paths; initTestCase skips the whole test when any of them is missing.
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
// The queue lpadmin creates and the job is sent to; printsThroughCupsPdf checks that the print
// backend lists it.
const QString kQueue = QStringLiteral("VelmaPDF");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");

// Truncates any existing file; returns false when it cannot be opened, true otherwise.
bool writeFile(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// The home folder from the password database, or Qt's home path when the uid has no entry; the
// test looks for the printed PDF in its PDF subfolder.
QString homeOf(uid_t uid)
{
    const passwd *pw = getpwuid(uid);
    return pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
}
} // namespace

// Starts a private scheduler in a temporary root, prints a sample form to its queue and checks the
// file and job it produces; m_made lists the files to remove at the end.
class TestCups : public QObject {
    Q_OBJECT
    QTemporaryDir m_root{QStringLiteral("/tmp/velma-cups-XXXXXX")};
    QProcess m_cupsd;
    QString m_socket;
    QString m_outDir;
    QStringList m_made;

    // Waits up to 20 s; a timeout returns false with out left unset. Otherwise out gets stdout
    // then stderr, and success needs a normal exit with code 0.
    bool run(const QString &program, const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(20000))
            return false;
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        // Runs only as root, with the scheduler, the backend, the PPD and lpadmin all present.
        if (geteuid() != 0 || !QFile::exists(kCupsd) || !QFile::exists(kBackend)
            || !QFile::exists(kPpd) || QStandardPaths::findExecutable("lpadmin").isEmpty())
            QSKIP("CUPS with the cups-pdf backend is not installed here (or the tests do not run as root).");
        QVERIFY(m_root.isValid());
        const QString r = m_root.path();
        // rwxr-xr-x, so other users can enter the root and read it.
        QFile::setPermissions(r, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                     | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                     | QFileDevice::ExeOther);
        // The folders cups-files.conf names below the root.
        for (const char *d : {"spool", "cache", "state", "log", "run"})
            QVERIFY(QDir(r).mkpath(QString::fromLatin1(d)));
        m_socket = r + QStringLiteral("/run/cups.sock");
        // The scheduler listens only on a local socket inside the root, and every location is open
        // to every client.
        QVERIFY(writeFile(r + "/cupsd.conf", QStringLiteral(
            "Listen %1\nLogLevel warn\nDirtyCleanInterval 0\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
            "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n").arg(m_socket)));
        // Every folder the scheduler writes lies in the temporary root; its programs and data come
        // from the system install.
        QVERIFY(writeFile(r + "/cups-files.conf", QStringLiteral(
            "ServerRoot %1\nRequestRoot %1/spool\nCacheDir %1/cache\nStateDir %1/state\nTempDir %1/spool\n"
            "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
            "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\n").arg(r)));
        // -f keeps the scheduler in the foreground as a child of m_cupsd, so cleanupTestCase can
        // stop it.
        m_cupsd.start(kCupsd, {"-f", "-c", r + "/cupsd.conf", "-s", r + "/cups-files.conf"});
        QVERIFY(m_cupsd.waitForStarted(5000));
        QElapsedTimer t;
        t.start();
        // The socket appears once the scheduler is ready; it is polled every 100 ms for up to 10
        // s.
        while (!QFileInfo::exists(m_socket) && t.elapsed() < 10000)
            QTest::qWait(100);
        QVERIFY2(QFileInfo::exists(m_socket), "the scheduler did not start");
        // Before anything of the print support asks for the printers.
        qputenv("CUPS_SERVER", m_socket.toLocal8Bit());
        // The queue's description, with a duplex unit and trays like an office printer's.
        QFile ppd(kPpd);
        QVERIFY(ppd.open(QIODevice::ReadOnly));
        QByteArray description = ppd.readAll();
        // PPD option blocks for a duplex unit and three trays, including Tractor, the tray the job
        // asks for.
        const QByteArray trays =
            "*OpenUI *Duplex/Duplex: PickOne\n*OrderDependency: 50 AnySetup *Duplex\n*DefaultDuplex: None\n"
            "*Duplex None/Off: \"\"\n*Duplex DuplexNoTumble/Long Edge: \"\"\n*Duplex DuplexTumble/Short Edge: \"\"\n"
            "*CloseUI: *Duplex\n"
            "*OpenUI *InputSlot/Tray: PickOne\n*OrderDependency: 20 AnySetup *InputSlot\n*DefaultInputSlot: Auto\n"
            "*InputSlot Auto/Auto: \"\"\n*InputSlot Lower/Lower: \"\"\n*InputSlot Tractor/Tractor: \"\"\n"
            "*CloseUI: *InputSlot\n";
        // The options are inserted just before the General group closes, so they belong to that
        // group; at must be above 0, meaning the marker was found.
        const qsizetype at = description.indexOf("*CloseGroup: General");
        QVERIFY(at > 0);
        description.insert(at, trays);
        const QString ppdPath = r + QStringLiteral("/velma.ppd");
        QFile out1(ppdPath);
        QVERIFY(out1.open(QIODevice::WriteOnly));
        out1.write(description);
        out1.close();
        QString out;
        // -E enables the queue and lets it accept jobs, -v sends it to the cups-pdf backend, and
        // -P gives it the edited PPD.
        QVERIFY2(run("lpadmin", {"-h", m_socket, "-p", kQueue, "-v", "cups-pdf:/", "-E", "-P", ppdPath}, &out),
                 qPrintable(out));
        m_outDir = homeOf(geteuid()) + QStringLiteral("/PDF");
    }

    // Removes the PDFs the test made, then stops the scheduler, killing it if it is still running
    // after 5 s.
    void cleanupTestCase()
    {
        for (const QString &f : m_made)
            QFile::remove(f);
        if (m_cupsd.state() != QProcess::NotRunning) {
            m_cupsd.terminate();
            if (!m_cupsd.waitForFinished(5000))
                m_cupsd.kill();
        }
    }

    void printsThroughCupsPdf()
    {
        QtPrintBackend backend;
        // The queue is visible here because CUPS_SERVER already points at the private socket.
        QVERIFY(backend.printers().contains(kQueue));
        // The job's name carries the process number: two test runs at once
        // (another build folder) never take each other's file.
        const QString nom = QStringLiteral("velma-essai-cups-%1").arg(QCoreApplication::applicationPid());
        // Files already present under this name are listed first, so only the new one is taken.
        const QStringList before = QDir(m_outDir).entryList({nom + "*.pdf"}, QDir::Files);

        // Two services of four patients each; the checks below expect two pages.
        SampleForm f({"Soins A", "Soins B"}, 4);
        PrintSettings s;
        s.printerName = kQueue;
        s.documentName = nom;
        s.copies = 2;
        s.duplex = true;
        s.greyscale = true;
        s.bin = QStringLiteral("Tractor");
        QString error;
        QVERIFY2(backend.print(f.run(), s, error), qPrintable(error));

        QString made;
        QElapsedTimer t;
        t.start();
        // The new file is polled for every 200 ms, for up to 60 s.
        while (made.isEmpty() && t.elapsed() < 60000) {
            QTest::qWait(200);
            for (const QString &n : QDir(m_outDir).entryList({nom + "*.pdf"}, QDir::Files))
                if (!before.contains(n))
                    made = QDir(m_outDir).filePath(n);
        }
        QVERIFY2(!made.isEmpty(), "cups-pdf wrote no file");
        m_made << made;
        QTest::qWait(500);   // let the backend finish the file

        // Two copies of the two pages, in grey: the red disc of the title is grey.
        QProcess info;
        info.start("pdfinfo", {made});
        QVERIFY(info.waitForFinished(30000));
        // Two copies of two pages make 4 pages.
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+4\\n")),
                 "expected 2 copies of 2 pages");
        QProcess raster;
        const QString prefix = m_root.filePath("page");
        // Only page 1 is rendered, at 40 dpi, to a single file named prefix.png.
        raster.start("pdftoppm", {"-r", "40", "-png", "-singlefile", "-f", "1", "-l", "1", made, prefix});
        QVERIFY(raster.waitForFinished(30000));
        const QImage page(prefix + ".png");
        QVERIFY(!page.isNull());
        int dark = 0, coloured = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Counts dark pixels (ink present) and saturated, non-black pixels (colour left);
                // more than 200 dark pixels and no coloured one are required.
                dark += c.lightness() < 128;
                coloured += c.hsvSaturation() > 60 && c.value() > 40;
            }
        QVERIFY(dark > 200);
        QCOMPARE(coloured, 0);

        // The job's options as the scheduler recorded them.
        QDir spool(m_root.path() + "/spool");
        // The scheduler's job control files start with c; sorted by time, newest first, so the
        // first one is this job's.
        const QStringList control = spool.entryList({"c*"}, QDir::Files, QDir::Time);
        QVERIFY(!control.isEmpty());
        QFile c(spool.filePath(control.first()));
        QVERIFY(c.open(QIODevice::ReadOnly));
        const QByteArray attrs = c.readAll();
        // On failure the first bytes are shown in hex, since the file is binary.
        QVERIFY2(attrs.contains("InputSlot") && attrs.contains("Tractor"), attrs.toHex().left(200).constData());
        // A duplex request on a portrait page is recorded as long-edge two-sided printing.
        QVERIFY(attrs.contains("two-sided-long-edge"));
    }
};

QTEST_MAIN(TestCups)
#include "test_cups.moc"
