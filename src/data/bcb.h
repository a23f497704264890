#pragma once
// Drug codes and labels of the reference drug table, and the GS1 DataMatrix
// printed on drug boxes.
//
// The reference table of the drug base stores its codes, labels and pill
// descriptions scrambled (and so do the class labels): EncodeBcb before a
// text is written there or used as a search key, DecodeBcb on every text read
// from there. The pharmacy's own additions and every dossier table hold plain
// text.

#include <QString>

/// Scrambles a text: each UTF-16 unit at position i (counted from 1) is
/// lowered by 2 when i is odd and by 4 when i is even, modulo 65536.
QString EncodeBcb(const QString &text);

/// Restores a text scrambled by EncodeBcb.
QString DecodeBcb(const QString &text);

/// Splits the text read from the GS1 DataMatrix of a drug box.
/// On input `code` holds the scanned text; on output it holds the 13-digit
/// drug code (the CIP inside the 14-digit GTIN after the identifier 01).
/// `expiry` receives the expiry date as "yymmdd" (a day "00" becomes "01"),
/// `batch` the batch number and `serial` the serial number. Each stays empty
/// when the text does not carry it. A variable-length field (batch, serial)
/// ends at the group separator (character 29); the identifiers after it are
/// read in turn.
void DecodeDataMatrix(QString &code, QString &expiry, QString &batch, QString &serial);
