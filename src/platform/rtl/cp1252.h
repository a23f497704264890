#pragma once
// Windows-1252, the code page of every text file exchanged with other
// pharmacy systems. All 256 byte values map both ways.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rtl {

QString fromCp1252(const QByteArray &bytes);
/// Characters outside the code page become '?'.
QByteArray toCp1252(const QString &text);
/// Lines joined with CR LF, each line ending with CR LF.
QByteArray toCp1252Lines(const QStringList &lines);
/// Splits on CR LF, LF or CR.
QStringList fromCp1252Lines(const QByteArray &bytes);

} // namespace rtl
