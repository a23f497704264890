/*
 * Turns an XML file's bytes into text and shows it coloured in a read-only window.
 * DetecteCodageXml picks the encoding in this order: a byte-order mark, then the encoding named in
 * the XML declaration, then a UTF-8 validity check, and finally the Windows code page. TexteXml
 * decodes with that choice and skips the mark's bytes. CouleursXml colours tags, attributes,
 * values, declarations and comments block by block, carrying an open comment to the next line
 * through the block state. TFvoirXML::Charge reads the file and sets the text, and the highlighter
 * attached in the constructor recolours it.
 */
#include "exchange/fvoirxml.h"

#include "exchange/lignesxml.h"
#include "platform/rtl/cp1252.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextEdit>
#include <QVBoxLayout>

CodageXml DetecteCodageXml(const QByteArray &octets)
{
    // The three-byte UTF-8 mark is recorded so that TexteXml skips it.
    if (octets.startsWith("\xEF\xBB\xBF"))
        return {CodageXml::Utf8, 3, QString()};
    // UTF-16 marks are two bytes; the name is passed to Qt's decoder.
    if (octets.startsWith("\xFF\xFE"))
        return {CodageXml::Autre, 2, QStringLiteral("UTF-16LE")};
    if (octets.startsWith("\xFE\xFF"))
        return {CodageXml::Autre, 2, QStringLiteral("UTF-16BE")};
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Only the first 256 bytes are read as Latin-1, one character per byte, which keeps an ASCII
    // declaration matchable; the declaration must open the file, with only whitespace before it.
    const QRegularExpressionMatch m = declaration.match(QString::fromLatin1(octets.left(256)));
    // Lower-casing lets "UTF-8" and "utf-8" match the same names below.
    const QString nom = m.hasMatch() ? m.captured(1).toLower() : QString();
    // The Western code pages of the pharmacy systems; Windows-1252 holds the
    // letters of Latin-1. ISO-8859-15 is not one of them (€, Œ, œ, Š, š, Ž, ž
    // and Ÿ sit elsewhere): Qt's decoder reads it as itself.
    static const QStringList occidentaux = {QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                            QStringLiteral("iso-8859-1"),   QStringLiteral("iso8859-1"),
                                            QStringLiteral("latin1"),       QStringLiteral("latin-1")};
    if (occidentaux.contains(nom))
        return {CodageXml::Cp1252, 0, QString()};
    if (nom == QLatin1String("utf-8") || nom == QLatin1String("utf8"))
        return {CodageXml::Utf8, 0, QString()};
    // Another declared name is kept only if Qt's decoder knows it, such as "iso-8859-15"; an
    // unknown name falls through to the guess below.
    if (!nom.isEmpty() && QStringDecoder(nom.toLatin1().constData()).isValid())
        return {CodageXml::Autre, 0, nom};
    // Nothing declared: UTF-8 when the bytes are UTF-8, else the Windows code page.
    if (EstUtf8Valide(octets.constData(), octets.size()))
        return {CodageXml::Utf8, 0, QString()};
    // Bytes that are not valid UTF-8 and declare nothing usable are read as Windows-1252.
    return {CodageXml::Cp1252, 0, QString()};
}

QString TexteXml(const QByteArray &octets)
{
    const CodageXml c = DetecteCodageXml(octets);
    switch (c.type) {
    case CodageXml::Utf8:
        // c.bom is 3 only when a UTF-8 mark was found; a declared UTF-8 file has 0.
        return QString::fromUtf8(octets.constData() + c.bom, octets.size() - c.bom);
    case CodageXml::Cp1252:
        return rtl::fromCp1252(octets);
    case CodageXml::Autre:
        break;
    }
    // Either a UTF-16 name with a two-byte mark or a declared name with no mark; sliced drops just
    // the mark.
    QStringDecoder d(c.nom.toLatin1().constData());
    return d.decode(QByteArrayView(octets).sliced(c.bom));
}

CouleursXml::CouleursXml(QTextDocument *document) : QSyntaxHighlighter(document)
{
    m_balise.setForeground(QColor(0x00, 0x00, 0xA0));
    m_balise.setFontWeight(QFont::Bold);
    m_attribut.setForeground(QColor(0xA0, 0x00, 0x00));
    m_valeur.setForeground(QColor(0x00, 0x80, 0x00));
    m_commentaire.setForeground(Qt::gray);
    m_commentaire.setFontItalic(true);
    m_declaration.setForeground(QColor(0x80, 0x00, 0x80));
}

void CouleursXml::highlightBlock(const QString &texte)
{
    // Called once per text block (line); each tag must open and close on the same line to be
    // matched.
    static const QRegularExpression balise(QStringLiteral("<[^<>]*>"));
    static const QRegularExpression nom(QStringLiteral("^</?[^\\s/>]+"));
    static const QRegularExpression attribut(QStringLiteral("([^\\s=<>/\"']+)\\s*=\\s*(\"[^\"]*\"|'[^']*')"));

    for (auto it = balise.globalMatch(texte); it.hasNext();) {
        const QRegularExpressionMatch b = it.next();
        const QString tag = b.captured();
        // Declarations and processing instructions are coloured whole, with no split into name and
        // attributes.
        if (tag.startsWith(QStringLiteral("<?"))) {
            setFormat(int(b.capturedStart()), int(b.capturedLength()), m_declaration);
            continue;
        }
        const QRegularExpressionMatch n = nom.match(tag);
        // The name runs from "<" up to the first space, "/" or ">": in "<patient id='3'>" that is
        // "<patient".
        if (n.hasMatch())
            setFormat(int(b.capturedStart()), int(n.capturedLength()), m_balise);
        setFormat(int(b.capturedEnd()) - 1, 1, m_balise);
        for (auto a = attribut.globalMatch(tag); a.hasNext();) {
            const QRegularExpressionMatch m = a.next();
            // Attribute offsets are within the tag, so the tag's start is added: a tag at column
            // 10 with an attribute at 9 colours from column 19.
            setFormat(int(b.capturedStart() + m.capturedStart(1)), int(m.capturedLength(1)), m_attribut);
            setFormat(int(b.capturedStart() + m.capturedStart(2)), int(m.capturedLength(2)), m_valeur);
        }
    }

    // Comments may run over several lines.
    setCurrentBlockState(0);
    // State 1 means the previous line ended inside a comment, so colouring starts at column 0.
    int debut = previousBlockState() == 1 ? 0 : int(texte.indexOf(QStringLiteral("<!--")));
    while (debut >= 0) {
        const int fin = int(texte.indexOf(QStringLiteral("-->"), debut));
        int longueur;
        if (fin < 0) {
            // State 1 makes QSyntaxHighlighter carry the open comment into the next block.
            setCurrentBlockState(1);
            longueur = int(texte.size()) - debut;
        } else {
            // The 3 counts "-->" itself: "<!-- a -->" gives debut 0, fin 7, length 10.
            longueur = fin - debut + 3;
        }
        // Applied after the tag colours, so tags inside a comment end up in the comment's colour.
        setFormat(debut, longueur, m_commentaire);
        // The next comment is searched for after the end of this one.
        debut = fin < 0 ? -1 : int(texte.indexOf(QStringLiteral("<!--"), debut + longueur));
    }
}

TFvoirXML::TFvoirXML(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FvoirXML"));
    setWindowTitle(QStringLiteral("Voir XML"));
    resize(900, 650);
    auto *principal = new QVBoxLayout(this);
    AdvMemo1 = new QTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setAcceptRichText(false);
    AdvMemo1->setLineWrapMode(QTextEdit::FixedColumnWidth);
    AdvMemo1->setLineWrapColumnOrWidth(100);
    QFont police(QStringLiteral("Liberation Mono"));
    police.setStyleHint(QFont::Monospace);
    police.setPointSize(10);
    AdvMemo1->setFont(police);
    // The highlighter's parent is the document, which owns it.
    new CouleursXml(AdvMemo1->document());
    principal->addWidget(AdvMemo1, 1);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    BtnFermer->setObjectName(QStringLiteral("BtnFermer"));
    bas->addWidget(BtnFermer);
    principal->addLayout(bas);
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::accept);
}

bool TFvoirXML::Charge(const QString &chemin)
{
    QFile f(chemin);
    // A file that cannot be opened, or an error during the read, makes Charge return false and
    // leaves the text empty; the caller shows the warning.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    AdvMemo1->setPlainText(TexteXml(octets));
    return true;
}
