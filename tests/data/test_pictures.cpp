/*
 * Checks the picture helpers. TailleRedimensionnee and RedimensionneJpeg handle sizing,
 * ChargeJpegChamp loads JPEG blobs, and ImportePhoto turns a file into JPEG bytes while setting
 * the PhotoImportee global. TourneImage handles turns, EcritFichierTravail writes work files, and
 * ChoisitPhoto goes through scripted file dialogs. Fixtures are built in memory or written into a
 * QTemporaryDir, so the tests can also check that source files are unchanged and no extra file
 * appears. Colours are compared with a tolerance because JPEG encoding and scaling shift pixel
 * values.
 */
#include "data/globals.h"
#include "data/pictures.h"
#include "platform/ui/filedialogs.h"

#include <QtTest>

namespace {

// A picture whose pixels all differ, so that any misplaced pixel shows.
QImage numbered(int w, int h)
{
    // Red grows by 40 per column and green by 60 per row, so in the 3 x 2 picture used below every
    // pixel differs. For example, (1, 0) is (50, 10, 200).
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(10 + 40 * x, 10 + 60 * y, 200));
    return img;
}

// The default colour is the one checked after loading and importing.
QImage plain(int w, int h, QColor c = QColor(200, 30, 30))
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// The default tolerance of 12 per channel absorbs JPEG loss on a flat colour.
bool near(QRgb a, QColor b, int tolerance = 12)
{
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
        && qAbs(qBlue(a) - b.blue()) <= tolerance;
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void sizeRule_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("size");
        QTest::addColumn<QSize>("result");
        // The longer side becomes the requested size and the other side keeps the ratio: 1000 x
        // 500 at 320 gives 320 x 160.
        QTest::newRow("wide") << QSize(1000, 500) << 320 << QSize(320, 160);
        QTest::newRow("high") << QSize(500, 1000) << 320 << QSize(160, 320);
        // Sources smaller than the size are enlarged too, not left as they are.
        QTest::newRow("square enlarged") << QSize(300, 300) << 320 << QSize(320, 320);
        QTest::newRow("small wide enlarged") << QSize(200, 100) << 320 << QSize(320, 160);
        QTest::newRow("photo window 600") << QSize(4000, 3000) << 600 << QSize(600, 450);
        // 320 * 300 / 700 = 137.14, expected as 137.
        QTest::newRow("rounding of the width") << QSize(300, 700) << 320 << QSize(137, 320);
        // 320 / 1000 of a pixel would be 0.32, but at least one pixel is kept.
        QTest::newRow("very thin keeps a pixel") << QSize(1, 1000) << 320 << QSize(1, 320);
        QTest::newRow("very flat keeps a pixel") << QSize(1000, 1) << 320 << QSize(320, 1);
        // An empty source or a size below 1 gives a null QSize.
        QTest::newRow("empty source") << QSize(0, 0) << 320 << QSize();
        QTest::newRow("size below 1") << QSize(100, 50) << 0 << QSize();
    }
    void sizeRule()
    {
        QFETCH(QSize, source);
        QFETCH(int, size);
        QFETCH(QSize, result);
        QCOMPARE(TailleRedimensionnee(source, size), result);
    }

    void resizeDrawsTheWholePicture()
    {
        QImage dest;
        RedimensionneJpeg(plain(1000, 500, QColor(20, 160, 40)), dest, 320);
        QCOMPARE(dest.size(), QSize(320, 160));
        // Both opposite corners are checked, so the picture fills the whole 320 x 160 target.
        QVERIFY(near(dest.pixel(0, 0), QColor(20, 160, 40)));
        QVERIFY(near(dest.pixel(319, 159), QColor(20, 160, 40)));

        // Nothing happens for a null source or a size below 1.
        QImage kept = plain(5, 5);
        // A null source or a size of 0 leaves the destination image as it was.
        RedimensionneJpeg(QImage(), kept, 320);
        QCOMPARE(kept.size(), QSize(5, 5));
        RedimensionneJpeg(plain(100, 100), kept, 0);
        QCOMPARE(kept.size(), QSize(5, 5));
    }

    void loadFromBlob_data()
    {
        QTest::addColumn<QByteArray>("blob");
        QTest::addColumn<QSize>("size");
        QTest::newRow("empty") << QByteArray() << QSize();
        QTest::newRow("jpeg") << EncodeJpeg(plain(64, 48)) << QSize(64, 48);
        QTest::newRow("garbage") << QByteArray("not a picture at all") << QSize();
        // A JPEG cut after 20 bytes must fail to load.
        QTest::newRow("cut jpeg") << EncodeJpeg(plain(64, 48)).left(20) << QSize();
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        plain(10, 10).save(&buf, "PNG");
        // A valid PNG still fails, because the blob loader is expected to accept only JPEG.
        QTest::newRow("png is not a jpeg") << png << QSize();
    }
    void loadFromBlob()
    {
        QFETCH(QByteArray, blob);
        QFETCH(QSize, size);
        QImage picture = plain(7, 7);   // whatever was shown before goes
        ChargeJpegChamp(blob, picture);
        if (size.isEmpty()) {
            QVERIFY(picture.isNull());
        } else {
            QCOMPARE(picture.size(), size);
            // (30, 20) lies inside the 64 x 48 picture.
            QVERIFY(near(picture.pixel(30, 20), QColor(200, 30, 30)));
        }
    }

    void import_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QSize>("sourceSize");
        QTest::addColumn<QSize>("result");
        // The file extension and its case do not decide the format: a PNG named ".jpg" and a file
        // with no extension both import. Every result is scaled so its longer side is 320.
        QTest::newRow("jpeg wide") << "photo.jpg" << QByteArray("JPEG") << QSize(1000, 500) << QSize(320, 160);
        QTest::newRow("small jpeg enlarged") << "petite.JPEG" << QByteArray("JPEG") << QSize(200, 100) << QSize(320, 160);
        QTest::newRow("png") << "logo.png" << QByteArray("PNG") << QSize(500, 1000) << QSize(160, 320);
        QTest::newRow("bmp") << "scan.BMP" << QByteArray("BMP") << QSize(300, 300) << QSize(320, 320);
        QTest::newRow("png named .jpg") << "faux.jpg" << QByteArray("PNG") << QSize(400, 200) << QSize(320, 160);
        // 4000 x 3000 gives 320 x 240.
        QTest::newRow("large phone photo") << "IMG_0001.JPG" << QByteArray("JPEG") << QSize(4000, 3000) << QSize(320, 240);
        // 100 x 400 gives 80 x 320.
        QTest::newRow("no extension") << "sans_extension" << QByteArray("JPEG") << QSize(100, 400) << QSize(80, 320);
    }
    void import()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        QFETCH(QSize, sourceSize);
        QFETCH(QSize, result);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(name);
        QVERIFY(plain(sourceSize.width(), sourceSize.height()).save(path, format.constData()));
        const QByteArray before = fileBytes(path);
        const QDateTime mtime = QFileInfo(path).lastModified();

        // Set to "old" beforehand to check that a successful import clears the error.
        QString error = QStringLiteral("old");
        const std::optional<QByteArray> jpeg = ImportePhoto(path, &error);
        QVERIFY2(jpeg.has_value(), qPrintable(error));
        QVERIFY(error.isEmpty());

        // The bytes are a JPEG of the shrunk size, and the global shows them.
        QVERIFY(jpeg->startsWith("\xFF\xD8"));
        QImage back;
        ChargeJpegChamp(*jpeg, back);
        QCOMPARE(back.size(), result);
        QVERIFY(near(back.pixel(result.width() / 2, result.height() / 2), QColor(200, 30, 30)));
        // The PhotoImportee global holds the decoded picture at the same shrunk size.
        QCOMPARE(PhotoImportee.size(), result);

        // The user's file is untouched and nothing was written beside it.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), mtime);
        // Only the source file is in the folder, so no temporary file was left behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }

    void importGif()
    {
        // A 2 x 1 GIF written by hand (Qt has no GIF writer): red, then blue.
        static const unsigned char gif[] = {
            'G', 'I', 'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0,
            0xFF, 0, 0, 0, 0, 0xFF,                    // palette: red, blue
            0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0,           // image descriptor
            2, 2, 0x44, 0x0A, 0, 0x3B};                // LZW data, trailer
        // The fixture is first checked as a readable image, so a failure here points at the
        // fixture rather than at ImportePhoto.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pastille.gif"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(gif), sizeof gif);
        f.close();
        QVERIFY2(!QImage(path).isNull(), "the GIF fixture must be readable");
        const std::optional<QByteArray> jpeg = ImportePhoto(path);
        QVERIFY(jpeg.has_value());
        // The 2 x 1 source scales to 320 x 160.
        QCOMPARE(PhotoImportee.size(), QSize(320, 160));
        // x = 40 lies in the left half and x = 280 in the right; the wider tolerance of 40 allows
        // for blending during scaling and JPEG loss.
        QVERIFY(near(PhotoImportee.pixel(40, 80), QColor(255, 0, 0), 40));
        QVERIFY(near(PhotoImportee.pixel(280, 80), QColor(0, 0, 255), 40));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pastille.gif")});
    }

    void importTransparentPngOnWhite()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("detoure.png"));
        // The left half is opaque blue and the right half fully transparent.
        QImage img(320, 160, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x)
                img.setPixel(x, y, qRgba(0, 0, 200, 255));
        QVERIFY(img.save(path, "PNG"));
        QVERIFY(ImportePhoto(path).has_value());
        QVERIFY(near(PhotoImportee.pixel(60, 80), QColor(0, 0, 200)));
        // Transparent pixels are expected to come out white in the imported picture.
        QVERIFY(near(PhotoImportee.pixel(260, 80), QColor(Qt::white)));
    }

    void importFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // A missing file is reported as "introuvable", and unreadable content as "format est
        // incorrect".
        QTest::newRow("missing") << "absente.jpg" << QByteArray() << "introuvable";
        QTest::newRow("text file") << "notes.txt" << QByteArray("Ordonnance du 3 mars") << "format est incorrect";
        QTest::newRow("broken jpeg") << "cassee.jpg" << QByteArray("\xFF\xD8\xFF\xE0 broken", 12) << "format est incorrect";
        QTest::newRow("empty file") << "vide.png" << QByteArray("") << "format est incorrect";
    }
    void importFailures()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // Only the missing-file case skips writing the fixture.
        if (name != QLatin1String("absente.jpg")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // Set to a non-null picture first, to check that a failed import resets the global to
        // null.
        PhotoImportee = plain(3, 3);
        QString error;
        QVERIFY(!ImportePhoto(path, &error).has_value());
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(PhotoImportee.isNull());
        // When the file exists, its content must be unchanged.
        if (QFileInfo::exists(path))
            QCOMPARE(fileBytes(path), content);
    }

    void turn_data()
    {
        QTest::addColumn<int>("angle");
        QTest::addColumn<QSize>("size");
        // Turning the 3 x 2 picture a quarter either way gives 2 x 3; a half turn in either
        // direction keeps 3 x 2.
        QTest::newRow("quarter clockwise") << 90 << QSize(2, 3);
        QTest::newRow("quarter anticlockwise") << -90 << QSize(2, 3);
        QTest::newRow("half") << 180 << QSize(3, 2);
        QTest::newRow("half other way") << -180 << QSize(3, 2);
    }
    void turn()
    {
        QFETCH(int, angle);
        QFETCH(QSize, size);
        const QImage b = numbered(3, 2);
        const int w = 3, h = 2;
        QImage r;
        TourneImage(angle, b, r);
        QCOMPARE(r.size(), size);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                QRgb got;
                // With h = 2, source (0, 0) lands at column 1, row 0 after a quarter turn
                // clockwise.
                if (angle == 90)
                    got = r.pixel(h - 1 - y, x);          // row x, column h-1-y
                else if (angle == -90)
                    got = r.pixel(y, w - 1 - x);          // row w-1-x, column y
                else
                    got = r.pixel(w - 1 - x, h - 1 - y);  // row h-1-y, column w-1-x
                QCOMPARE(got, b.pixel(x, y));
            }
    }

    void turnEdges()
    {
        const QImage b = numbered(3, 2);
        QImage r;
        TourneImage(90, b, r);
        QCOMPARE(r.pixel(1, 0), b.pixel(0, 0));   // top-right of the result = top-left of the source
        QImage back;
        TourneImage(-90, r, back);
        // Turning back by -90 restores the picture exactly. The source is converted to RGB32 for
        // the comparison because the result is expected in that format.
        QCOMPARE(back, b.convertToFormat(QImage::Format_RGB32));

        r = plain(4, 4);
        // Only ±90 and ±180 are accepted: 45 and 270 make the result null even though it held a
        // picture before, and a null source does the same.
        TourneImage(45, b, r);
        QVERIFY(r.isNull());
        r = plain(4, 4);
        TourneImage(270, b, r);
        QVERIFY(r.isNull());
        TourneImage(90, QImage(), r);
        QVERIFY(r.isNull());

        // A picture with transparency turns onto white, without alpha.
        QImage a(2, 1, QImage::Format_ARGB32);
        a.setPixel(0, 0, qRgba(0, 0, 0, 0));
        a.setPixel(1, 0, qRgba(0, 255, 0, 255));
        TourneImage(180, a, r);
        QVERIFY(!r.hasAlphaChannel());
        // The transparent pixel at source (0, 0) ends at (1, 0) after the half turn and comes out
        // white; the green pixel moves to (0, 0).
        QCOMPARE(r.pixel(1, 0), qRgb(255, 255, 255));
        QCOMPARE(r.pixel(0, 0), qRgb(0, 255, 0));
    }

    void workFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tempo"));
        QVERIFY(EcritFichierTravail(path, QByteArray("first")));
        // The second write replaces the first, and no other file is left in the folder.
        QVERIFY(EcritFichierTravail(path, QByteArray("second")));
        QCOMPARE(fileBytes(path), QByteArray("second"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tempo")});
        // Writing into a folder that does not exist fails, and the folder is not created.
        QVERIFY(!EcritFichierTravail(dir.filePath(QStringLiteral("absent/tempo")), QByteArray("x")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("absent"))));
    }

    void chooseThroughTheFileDialogs()
    {
        // answers is a queue of paths to return. When it is empty, the dialog acts as cancelled,
        // and every dialog shown is recorded with its kind, folder and filter.
        ui::ScriptedFileDialogs dialogs;
        ui::setFileDialogs(&dialogs);
        dialogs.answers.push_back(QStringLiteral("/photos/dupont.jpg"));
        QCOMPARE(ChoisitPhoto(QStringLiteral("/photos")), std::optional<QString>(QStringLiteral("/photos/dupont.jpg")));
        QCOMPARE(ChoisitPhoto(QStringLiteral("/photos")), std::optional<QString>());   // cancelled
        // The global dialog pointer is cleared before the checks, since dialogs is a local object.
        ui::setFileDialogs(nullptr);
        QCOMPARE(dialogs.shown.size(), size_t(2));
        QCOMPARE(dialogs.shown[0].kind, QStringLiteral("open"));
        QCOMPARE(dialogs.shown[0].folder, QStringLiteral("/photos"));
        QVERIFY(dialogs.shown[0].filter.contains(QLatin1String("*.jpg")));
    }
};

QTEST_MAIN(TestPictures)
#include "test_pictures.moc"
