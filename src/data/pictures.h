#pragma once
// Pictures of the pharmacy's data: patient photos, drug photos and the
// dossier logo. They are stored as JPEG bytes in blob columns; these routines
// read them, shrink them, turn them and turn a picture file into such bytes.
//
// A photo the user imports is only read, never written: the shrunk JPEG is
// handed back as bytes, for the caller to store in the database or in a work
// file of our own.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

/// Longer side, in pixels, of an imported photo.
inline constexpr int TaillePhotoImportee = 320;

/// `picture` receives the JPEG held in a blob column; it becomes a null
/// picture when the blob is empty or does not hold a readable JPEG.
void ChargeJpegChamp(const QByteArray &blob, QImage &picture);

/// Size that RedimensionneJpeg gives a picture of `source` size for a longer
/// side of `size` pixels: width `size` when the picture is not higher than
/// wide, else height `size`; the other side keeps the proportions, rounded
/// halves to even, and is at least 1 pixel. An empty size when `source` is
/// empty or `size` is below 1.
QSize TailleRedimensionnee(QSize source, int size);

/// `destination` receives `source` shrunk or enlarged so that its longer
/// side is `size` pixels. Nothing happens when the source is null or the
/// size is below 1.
void RedimensionneJpeg(const QImage &source, QImage &destination, int size);

/// JPEG bytes of a picture, as stored in the blob columns (transparent parts
/// on white). Empty for a null picture.
QByteArray EncodeJpeg(const QImage &picture, int quality = 90);

/// Reads a picture file (JPEG, PNG, BMP, GIF or any other kind the program
/// can read, recognised by its content) and returns it as JPEG bytes whose
/// longer side is TaillePhotoImportee pixels; `PhotoImportee` receives the
/// shrunk picture. The file is never modified. On failure returns nothing,
/// leaves `PhotoImportee` null and, when `erreur` is given, puts a French
/// message there.
std::optional<QByteArray> ImportePhoto(const QString &chemin, QString *erreur = nullptr);

/// Reads a picture file (any kind the program can read, recognised by its
/// content), for showing it: the dossier logo, for example. A null picture
/// when the file is missing or cannot be read. The file is never modified.
QImage ChargeImageFichier(const QString &chemin);

/// `destination` receives `source` turned by `angle`: 90 a quarter turn
/// clockwise, -90 anticlockwise, 180 or -180 a half turn; any other angle,
/// or a null source, gives a null picture. The result has no transparency.
void TourneImage(int angle, const QImage &source, QImage &destination);

/// Writes bytes to a work file of our own (the logo copy of the sheets, for
/// example) through a temporary file and a rename, so that a failure leaves
/// the previous file whole. False on failure.
bool EcritFichierTravail(const QString &chemin, const QByteArray &octets);

/// Lets the user choose a picture file in `dossier` through the program's
/// file dialogs; nothing when cancelled.
std::optional<QString> ChoisitPhoto(const QString &dossier);
