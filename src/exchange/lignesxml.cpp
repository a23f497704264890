/*
 * Turns XML prescription files into tag lines in one of two ways. The first walks the parsed tree
 * with QXmlStreamReader, after a pre-scan that refuses any element with too many attributes. The
 * second cuts the raw file into lines and reduces each line to its element name and text. The raw
 * cut decodes UTF-8 and Windows-1252 one line of bytes at a time, and other encodings as one whole
 * text. Small helpers check UTF-8, split tag lines, and read dates, times, quantities and dose
 * slots for the readers that walk those lines.
 */
#include "exchange/lignesxml.h"

#include "data/routines.h"
#include "exchange/fvoirxml.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/format.h"

#include <QXmlStreamReader>

#include <vector>

// Each multi-byte sequence is decoded from its lead byte, which gives the count of continuation
// bytes and the smallest code point that count may carry. This refuses overlong forms, surrogates,
// points past U+10FFFF, stray continuation bytes and lead bytes 0xF8 and above.
bool EstUtf8Valide(const char *octets, qsizetype taille)
{
    const auto *p = reinterpret_cast<const unsigned char *>(octets);
    const auto *fin = p + taille;
    while (p < fin) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int suite;
        unsigned int min;
        unsigned int point;
        if ((c & 0xE0) == 0xC0) {
            suite = 1, min = 0x80, point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            suite = 2, min = 0x800, point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            suite = 3, min = 0x10000, point = c & 0x07;
        } else {
            return false;
        }
        // With p on the lead byte, fin - p counts the lead and what follows, so at least suite + 1
        // bytes must remain. A lead 0xE2 with only one byte after it fails here.
        if (fin - p <= suite)
            return false;
        for (int i = 1; i <= suite; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (p[i] & 0x3F);
        }
        // For example, C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused; ED
        // A0 80 decodes to 0xD800, a surrogate.
        if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        p += suite + 1;
    }
    return true;
}

// Expects a line shaped "TAG = value". The tag drops the one character before the "=", and the
// value starts two characters after it. For "DOSE = 2,5" the "=" is at index 5, giving the tag
// "DOSE" and the value "2,5". A line starting with "=" gives an empty tag.
void DecoupeLigneXML(const QString &ligne, QString &balise, QString &valeur)
{
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    if (egal < 0) {
        balise = ligne;
        valeur.clear();
    } else {
        balise = ligne.left(qMax<qsizetype>(0, egal - 1));
        valeur = ligne.mid(egal + 2, 100);
    }
    // Upper case of the ASCII letters only, as the outside systems name their elements.
    for (QChar &c : balise)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
}

namespace {

/// Qt's parser compares each attribute of an element with every one before
/// it: an element of a hundred thousand attributes held it for minutes. No
/// pharmacy system writes more than a few, and a file with an element of more
/// than this many is refused before it is parsed.
constexpr int kMaxAttributs = 1000;

// A small state machine scans the text before any parsing. Inside a tag, each "=" outside quotes
// counts as one attribute, and the count restarts at each "<". Quoted values may hold ">" or "="
// without ending the tag or counting. Declarations, comments and instructions end at their first
// ">" and count nothing. The line counter only feeds the error message.
void VerifieAttributs(const QString &texte)
{
    enum { Contenu, Balise, Guillemets, Autre } etat = Contenu;   // Autre: <!...> and <?...?>
    QChar guillemet;
    int egal = 0;
    qsizetype ligne = 1;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c == QLatin1Char('\n'))
            ++ligne;
        switch (etat) {
        case Contenu:
            if (c == QLatin1Char('<')) {
                const QChar suivant = i + 1 < texte.size() ? texte[i + 1] : QChar();
                // The character after "<" decides the state: "!" or "?" opens a declaration,
                // comment or instruction, and anything else an element tag, closing tags included.
                etat = suivant == QLatin1Char('!') || suivant == QLatin1Char('?') ? Autre : Balise;
                egal = 0;
            }
            break;
        case Autre:
            if (c == QLatin1Char('>'))
                etat = Contenu;
            break;
        case Guillemets:
            if (c == guillemet)
                etat = Balise;
            break;
        case Balise:
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                guillemet = c;
                etat = Guillemets;
            } else if (c == QLatin1Char('>')) {
                etat = Contenu;
            } else if (c == QLatin1Char('=') && ++egal > kMaxAttributs) {
                throw ErreurXml(QStringLiteral("l'élément de la ligne %1 porte plus de %2 attributs")
                                    .arg(ligne)
                                    .arg(kMaxAttributs));
            }
            break;
        }
    }
}

/// The tree walk: each element's line, then (when asked) its attribute
/// lines, then its children.
QStringList Parcours(const QByteArray &octets, bool attributs, const QString &premiere)
{
    // The text is decoded and checked for oversized elements first, so a refused file never
    // reaches the parser.
    const QString texte = TexteXml(octets);
    VerifieAttributs(texte);
    QXmlStreamReader xml(texte);
    QStringList lignes;
    if (!premiere.isEmpty())
        lignes << premiere;
    // Each open element keeps the index of its own line, so its text can be appended once its end
    // tag shows whether it had children.
    struct Element {
        qsizetype ligne;
        QString texte;
        bool enfants = false;
    };
    std::vector<Element> pile;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!pile.empty())
                pile.back().enfants = true;
            // The index is taken before the name is appended, so it points at the element's line
            // and not at the attribute lines that follow it.
            pile.push_back({lignes.size(), QString()});
            lignes << xml.qualifiedName().toString();
            if (attributs) {
                // Walked as a const list: a walk that may change it copied the
                // parser's list at every element.
                const QXmlStreamAttributes liste = xml.attributes();
                for (const QXmlStreamAttribute &a : liste)
                    lignes << QStringLiteral("[%1 = \"%2\"]").arg(a.qualifiedName(), a.value());
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // Text before the root element is dropped; text the reader reports in several pieces
            // is joined.
            if (!pile.empty())
                pile.back().texte += xml.text();
            break;
        case QXmlStreamReader::EndElement: {
            const Element e = pile.back();
            pile.pop_back();
            // An element holding text only shows its text, line breaks blanked.
            const QString texte = e.texte.trimmed();
            // A parent with text between its children keeps only its name, so mixed text is
            // dropped.
            if (!e.enfants && !texte.isEmpty())
                lignes[e.ligne] += QStringLiteral(" = ") + RemplaceRetoursLigne(texte);
            break;
        }
        default:
            break;
        }
    }
    // A parse error, a truncated file included, throws with the reader's line and column, and the
    // lines gathered so far are discarded.
    if (xml.hasError())
        throw ErreurXml(QStringLiteral("%1 (ligne %2, colonne %3)")
                            .arg(xml.errorString())
                            .arg(xml.lineNumber())
                            .arg(xml.columnNumber()));
    return lignes;
}

/// The five entities every XML file may use, and character references.
QString SansEntites(const QString &texte)
{
    // A reference is replaced only when its name between "&" and ";" is one of the five, or a
    // valid character number. Anything else, such as "&copy;" or "&#0;", is copied as it stands,
    // one character at a time.
    if (!texte.contains(QLatin1Char('&')))
        return texte;
    QString r;
    r.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte[i] == QLatin1Char('&')) {
            // The ";" is looked for among the next ten characters only: a
            // text of many "&" without one is read in one pass.
            const qsizetype dans = QStringView(texte).mid(i, 11).indexOf(QLatin1Char(';'));
            const qsizetype fin = dans < 0 ? -1 : i + dans;
            // The window of eleven characters holds the "&" and ten more, and the ";" can never be
            // at the "&" itself. So fin - i lies between 1 and 10 whenever a ";" is found, and the
            // name is at most nine characters.
            if (fin > i && fin - i <= 10) {
                const QStringView nom = QStringView(texte).mid(i + 1, fin - i - 1);
                QString remplace;
                if (nom == u"amp")
                    remplace = QStringLiteral("&");
                else if (nom == u"lt")
                    remplace = QStringLiteral("<");
                else if (nom == u"gt")
                    remplace = QStringLiteral(">");
                else if (nom == u"quot")
                    remplace = QStringLiteral("\"");
                else if (nom == u"apos")
                    remplace = QStringLiteral("'");
                else if (nom.startsWith(u'#')) {
                    bool ok = false;
                    // For example, "&#x41;" reads 41 in base 16 and "&#65;" reads 65 in base 10,
                    // and both give "A".
                    const uint code = nom.startsWith(u"#x") || nom.startsWith(u"#X")
                                          ? nom.mid(2).toUInt(&ok, 16)
                                          : nom.mid(1).toUInt(&ok, 10);
                    // Zero, surrogates and values past U+10FFFF are left as written.
                    if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                        const char32_t c = code;
                        remplace = QString::fromUcs4(&c, 1);
                    }
                }
                if (!remplace.isEmpty()) {
                    r += remplace;
                    // i jumps to the ";", and the loop's increment then moves past it.
                    i = fin;
                    continue;
                }
            }
        }
        r += texte[i];
    }
    return r;
}

} // namespace

QStringList LignesAvecAttributs(const QByteArray &octets) { return Parcours(octets, true, QString()); }

QStringList LignesSansAttributs(const QByteArray &octets, const QString &nomFichier)
{
    return Parcours(octets, false, nomFichier);
}

// Positions are found in an upper-cased copy, while the original is cut, so the value keeps its
// case. A line holding a container's closing tag is emptied. An opening container tag drops
// everything up to its ">", so "<MEDITEM><CIP>123</CIP>" becomes "<CIP>123</CIP>".
QString DecoupeLigneBrute(const QString &ligneLue)
{
    QString l = ligneLue;
    const QString u = l.toUpper();
    // The three containers: alone on their line, or in front of their first child.
    // (An opening container may carry attributes: its child still follows its ">".)
    static const char *const conteneurs[][2] = {{"</MEDITEMDOSE>", "<MEDITEMDOSE"},
                                                {"</MEDITEM>", "<MEDITEM"},
                                                {"</PTNTITEM>", "<PTNTITEM"}};
    for (const auto &c : conteneurs) {
        if (u.contains(QLatin1String(c[0])))
            l.clear();
        const QLatin1String ouvre(c[1]);
        for (qsizetype p = u.indexOf(ouvre); p >= 0; p = u.indexOf(ouvre, p + 1)) {
            const qsizetype apres = p + ouvre.size();
            // The character after the name must be ">" or a blank, so "<MEDITEMDOSE" is not taken
            // for "<MEDITEM".
            if (apres < u.size() && (u[apres] == QLatin1Char('>') || u[apres] == QLatin1Char(' '))) {
                const qsizetype fin = u.indexOf(QLatin1Char('>'), apres);
                if (fin >= 0)
                    l = l.mid(fin + 1, 255);
                break;
            }
        }
    }
    // q is the first ">" and r the first "</". "<CIP>123</CIP>" gives "CIP = 123". A line without
    // "</" gives its name alone. "</CIP>" alone gives "/CIP = ".
    const qsizetype q = l.indexOf(QLatin1Char('>'));
    const QString nom = q > 0 ? l.mid(1, q - 1).toUpper() : QString();
    const qsizetype r = l.indexOf(QLatin1String("</"));
    if (r < 0)
        return nom;
    if (r <= q)
        return nom + QStringLiteral(" = ");   // a closing tag alone
    return nom + QStringLiteral(" = ") + SansEntites(l.mid(q + 1, r - q - 1));
}

// Lines end at "\n", "\r" or "\r\n". Empty lines between breaks are passed on, but the empty piece
// after a final break is not: "A\r\nB\n" gives two lines.
void PourChaqueLigneBrute(const QByteArray &octets, const std::function<void(const QString &)> &f)
{
    const CodageXml codage = DetecteCodageXml(octets);
    if (codage.type == CodageXml::Autre) {
        // UTF-16 and the rarer code pages: the text whole, then its lines.
        const QString texte = TexteXml(octets);
        qsizetype debut = 0;
        while (debut <= texte.size()) {
            qsizetype fin = debut;
            while (fin < texte.size() && texte[fin] != QLatin1Char('\n') && texte[fin] != QLatin1Char('\r'))
                ++fin;
            if (fin < texte.size() || fin > debut)
                f(DecoupeLigneBrute(texte.mid(debut, fin - debut)));
            // "\r\n" counts as one break: fin moves onto the "\n", so the next line starts after
            // it.
            if (fin < texte.size() && texte[fin] == QLatin1Char('\r') && fin + 1 < texte.size()
                && texte[fin + 1] == QLatin1Char('\n'))
                ++fin;
            debut = fin + 1;
        }
        return;
    }
    // UTF-8 and Windows-1252 are cut into lines on their bytes, each decoded alone.
    const char *p = octets.constData() + codage.bom;
    const char *const fin = octets.constData() + octets.size();
    while (p <= fin) {
        const char *e = p;
        while (e < fin && *e != '\n' && *e != '\r')
            ++e;
        if (e < fin || e > p) {
            // The view borrows the bytes of octets without copying them, and octets stays alive
            // for the whole loop.
            const QByteArray brut = QByteArray::fromRawData(p, e - p);
            const QString ligne =
                codage.type == CodageXml::Utf8 ? QString::fromUtf8(brut) : rtl::fromCp1252(QByteArray(brut));
            f(DecoupeLigneBrute(ligne));
        }
        if (e < fin && *e == '\r' && e + 1 < fin && e[1] == '\n')
            ++e;
        p = e + 1;
    }
}

QStringList LignesBrutes(const QByteArray &octets)
{
    QStringList l;
    PourChaqueLigneBrute(octets, [&](const QString &ligne) { l << ligne; });
    return l;
}

bool LitDateXml(const QString &texte, rtl::TDateTime &date)
{
    // Characters 7–8, 5–6 and 1–4 are joined with "/". A text of another length is cut at the same
    // positions, and whatever TryStrToDate refuses gives false.
    const QString t = texte.mid(6, 2) + QLatin1Char('/') + texte.mid(4, 2) + QLatin1Char('/') + texte.left(4);
    return LitDateTelle(t, date);
}

bool LitDateTelle(const QString &texte, rtl::TDateTime &date)
{
    rtl::TDateTime d = 0;
    if (!rtl::TryStrToDate(texte, d))
        return false;
    // date is written only on success, so a caller's default survives a failed read.
    date = d;
    return true;
}

int CreneauXml(const QString &heure, const FenetresPrise &fenetres, bool debutsInclus)
{
    int creneau = 5;
    for (int i = 0; i < 4; ++i) {
        // Each bound is formatted as "hhnn" and compared as a string, which orders like a time
        // only when heure has four digits. For example, with a noon window of 1130–1400 and
        // debutsInclus false, "1130" is not noon but "1131" is.
        const QString debut = rtl::FormatDateTime(QStringLiteral("hhnn"), fenetres.debut[size_t(i)]);
        const QString fin = rtl::FormatDateTime(QStringLiteral("hhnn"), fenetres.fin[size_t(i)]);
        const bool apresDebut = (debutsInclus || i == 3) ? heure >= debut : heure > debut;
        if (apresDebut && heure <= fin)
            creneau = i + 1;
    }
    return creneau;
}

double QuantiteXml(const QString &texte) { return ChaineVersReel(texte); }

std::optional<rtl::TDateTime> HeureXml(const QString &hhnn)
{
    rtl::TDateTime h = 0;
    // Any middle characters are ignored, so "08h30" reads like "0830" and "08:30".
    if (hhnn.size() >= 4 && rtl::TryStrToTime(hhnn.left(2) + QLatin1Char(':') + hhnn.right(2), h))
        return h;
    return std::nullopt;
}
