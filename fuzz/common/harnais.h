#pragma once
// What the harnesses share: the breach check (which aborts, so that the
// fuzzer keeps the input and the replay test fails), the checks of a file's
// records and of the XML tables, and a fingerprint of the records to compare
// two readings of the same bytes.

#include "exchange/lecteurs.h"
#include "exchange/tablesxml.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace harnais {

[[noreturn]] void Breche(const char *condition, const char *fichier, int ligne, const QString &detail = QString());

/// Aborts with the condition's text when it does not hold.
#define VERIFIE(c)                                                                                                     \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            ::harnais::Breche(#c, __FILE__, __LINE__);                                                                 \
    } while (0)
#define VERIFIE_DIT(c, detail)                                                                                         \
    do {                                                                                                               \
        if (!(c))                                                                                                      \
            ::harnais::Breche(#c, __FILE__, __LINE__, (detail));                                                       \
    } while (0)

/// The bytes of the input.
inline QByteArray Octets(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

/// A Qt application object, made once (the SQL drivers and the settings need one).
void Application();

/// The take windows of a workstation: morning 06:00-10:00, noon 11:00-14:00,
/// evening 17:00-20:00, night 20:30-23:00.
FenetresPrise Fenetres();
OptionsLecture Options();

/// A date is 0 (not set) or a day of the years 1 to 9999 (or a year after).
bool DateValide(double d);

/// The records of a file: finite quantities, valid dates, line numbers from 1.
void VerifieFichier(const FichierLu &f);
/// The XML tables: take entries within the order's days (and the overflow
/// entry), valid dates, finite quantities.
void VerifieTable(const TableOrdonnances &t);
void VerifieTable(const TableResidents &t);
void VerifieTable(const TableBeneficiaires &t);

/// Everything a file's records hold, as text, to compare two readings.
QString Empreinte(const FichierLu &f);
QString Empreinte(const TableOrdonnances &t);
QString Empreinte(const TableResidents &t);
QString Empreinte(const TableBeneficiaires &t);

/// Reads the bytes twice with the reader: checks the records and that both
/// readings give the same ones. The first reading.
FichierLu LitDeuxFois(const LecteurImport &lecteur, const QByteArray &octets);

} // namespace harnais
