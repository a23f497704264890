#include "data/pictures.h"

#include "data/globals.h"
#include "platform/rtl/math.h"
#include "platform/ui/filedialogs.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

namespace {

// A picture without transparency: what has none is kept, what has some is
// laid on white (JPEG knows no transparency).
QImage opaque(const QImage &picture)
{
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    p.end();
    return out;
}

} // namespace

void ChargeJpegChamp(const QByteArray &blob, QImage &picture)
{
    picture = QImage();
    if (blob.isEmpty())
        return;
    QImage loaded;
    if (loaded.loadFromData(blob, "JPEG"))
        picture = loaded;
}

QSize TailleRedimensionnee(QSize source, int size)
{
    if (source.isEmpty() || size < 1)
        return QSize();
    const double ratio = double(source.height()) / double(source.width());
    const int width = ratio <= 1 ? size : int(rtl::Round(size / ratio));
    if (width < 1)   // a sliver: one pixel wide, the size high
        return QSize(1, size);
    const int height = int(rtl::Round(width * ratio));
    return QSize(width, qMax(1, height));
}

void RedimensionneJpeg(const QImage &source, QImage &destination, int size)
{
    const QSize target = TailleRedimensionnee(source.size(), size);
    if (source.isNull() || target.isEmpty())
        return;
    destination = opaque(source).scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray EncodeJpeg(const QImage &picture, int quality)
{
    if (picture.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    if (!writer.write(opaque(picture)))
        return QByteArray();
    return bytes;
}

std::optional<QByteArray> ImportePhoto(const QString &chemin, QString *erreur)
{
    PhotoImportee = QImage();
    auto fail = [&](const QString &message) -> std::optional<QByteArray> {
        if (erreur)
            *erreur = message;
        return std::nullopt;
    };
    const QFileInfo info(chemin);
    if (!info.isFile())
        return fail(QStringLiteral("La photo « %1 » est introuvable.").arg(chemin));

    // Read only: the user's file stays exactly as it is.
    QImageReader reader(chemin);
    reader.setDecideFormatFromContent(true);
    // A JPEG is decoded straight at the small size: a phone photo of many
    // millions of pixels then needs neither the time nor the memory of a
    // full decode.
    const QSize target = TailleRedimensionnee(reader.size(), TaillePhotoImportee);
    if (target.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(target);
    const QImage loaded = reader.read();
    if (loaded.isNull())
        return fail(QStringLiteral("Impossible de lire la photo « %1 » : son format est incorrect.")
                        .arg(chemin));

    QImage shrunk;
    RedimensionneJpeg(loaded, shrunk, TaillePhotoImportee);
    const QByteArray jpeg = EncodeJpeg(shrunk);
    if (jpeg.isEmpty())
        return fail(QStringLiteral("Impossible de convertir la photo « %1 » en JPEG.").arg(chemin));
    // What is stored is what is shown: the picture of the JPEG bytes.
    ChargeJpegChamp(jpeg, PhotoImportee);
    if (erreur)
        erreur->clear();
    return jpeg;
}

QImage ChargeImageFichier(const QString &chemin)
{
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return QImage();
    QImageReader reader(chemin);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

void TourneImage(int angle, const QImage &source, QImage &destination)
{
    destination = QImage();
    if (source.isNull())
        return;
    const QImage b = opaque(source);
    const int w = b.width(), h = b.height();
    QImage r;
    switch (angle) {
    case 90:
    case -90:
        r = QImage(h, w, QImage::Format_RGB32);
        break;
    case 180:
    case -180:
        r = QImage(w, h, QImage::Format_RGB32);
        break;
    default:
        return;
    }
    if (r.isNull())   // too large to allocate
        return;
    uchar *bits = r.bits();
    const qsizetype stride = r.bytesPerLine();
    auto at = [&](int row, int column) -> QRgb & {
        return reinterpret_cast<QRgb *>(bits + row * stride)[column];
    };
    for (int y = 0; y < h; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (angle == 90)          // row y, column x -> row x, column h-1-y
                at(x, h - 1 - y) = row[x];
            else if (angle == -90)    // row y, column x -> row w-1-x, column y
                at(w - 1 - x, y) = row[x];
            else                      // row y, column x -> row h-1-y, column w-1-x
                at(h - 1 - y, w - 1 - x) = row[x];
        }
    }
    destination = r;
}

bool EcritFichierTravail(const QString &chemin, const QByteArray &octets)
{
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(octets) != octets.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

std::optional<QString> ChoisitPhoto(const QString &dossier)
{
    return ui::fileDialogs().openFile(
        QStringLiteral("Choisir une photo"), dossier,
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif);;Tous les fichiers (*)"));
}
