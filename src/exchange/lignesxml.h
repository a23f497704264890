#pragma once
// XML prescription files turned into tag lines before any reader looks at
// them: one line per element in document order, its name and, for an element
// holding text only, " = " and that text. The readers then walk the lines
// from first to last (regles.h does the same for the text formats).
//
// Three ways to make the lines, as the pharmacy systems' files need them:
// - the tree walk of the small TITAN, Euraf, OSIRIS and ALLIADIS files, in
//   which each attribute follows its element as a line "[name = "value"]";
// - the walk of the Asclepios and Berger-Levrault files, without attributes,
//   after a first line naming the file;
// - the raw cut of large TITAN files, one element a line, read line by line
//   without building a tree (the element must start the line).
// The parser fetches no DTD and no outside entity.

#include "exchange/regles.h"
#include "platform/rtl/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

/// The file is not well-formed XML; `what()` holds the parser's message and place.
class ErreurXml : public std::runtime_error {
public:
    explicit ErreurXml(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

/// True when the bytes are UTF-8 without a single faulty sequence.
bool EstUtf8Valide(const char *octets, qsizetype taille);

/// A tag line cut into its tag and its value: the tag is what comes before
/// the first "=" (the blank before it dropped), in ASCII upper case; the value
/// the at most 100 characters after the blank that follows the "=". A line
/// without "=" is a tag alone.
void DecoupeLigneXML(const QString &ligne, QString &balise, QString &valeur);

/// The lines of the tree walk with attribute lines. Throws ErreurXml.
QStringList LignesAvecAttributs(const QByteArray &octets);
/// The lines of the walk without attributes; the first one is `nomFichier`
/// when it is not empty. Throws ErreurXml.
QStringList LignesSansAttributs(const QByteArray &octets, const QString &nomFichier = QString());
/// The raw cut of a large file, one line at a time to `f` (never the whole
/// file in memory twice).
void PourChaqueLigneBrute(const QByteArray &octets, const std::function<void(const QString &ligne)> &f);
QStringList LignesBrutes(const QByteArray &octets);
/// The raw cut of one line of the file.
QString DecoupeLigneBrute(const QString &ligne);

/// A date written "YYYYMMDD", read as "DD/MM/YYYY"; false (and `date`
/// unchanged) when it is not a date.
bool LitDateXml(const QString &texte, rtl::TDateTime &date);
/// A date written as the program writes them ("DD/MM/YYYY"); false (and
/// `date` unchanged) when it is not a date.
bool LitDateTelle(const QString &texte, rtl::TDateTime &date);

/// The dose slot of a take time written "hhnn", compared as text with the
/// windows: 1 morning, 2 noon, 3 evening, 4 night, a later window winning;
/// 5 for a time in none. The morning, noon and evening windows leave out
/// their start unless `debutsInclus`; the night window holds both bounds.
int CreneauXml(const QString &heure, const FenetresPrise &fenetres, bool debutsInclus);

/// A quantity with a comma or a point; 0 for an empty or unreadable text.
double QuantiteXml(const QString &texte);

/// The time of a take at another time as the XML writers store it: the first
/// two characters are the hour, the last two the minutes ("hhnn", "hh:nn");
/// unset when that is not a time.
std::optional<rtl::TDateTime> HeureXml(const QString &hhnn);
