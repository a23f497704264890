#pragma once
// "Voir XML": an XML file shown read-only, coloured, lines wrapped at 100
// characters. Nothing is imported.

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class QPushButton;
class QTextEdit;

/// How an XML file's bytes are written: a byte-order mark, else the encoding
/// its declaration names, else UTF-8 when the bytes are valid UTF-8, else
/// Windows-1252 (the pharmacy systems' code page).
struct CodageXml {
    enum Type {
        Utf8,
        Cp1252,   // Windows-1252, which holds the letters of ISO-8859-1
        Autre,    // UTF-16 or another declared encoding: `nom`
    };
    Type type = Utf8;
    int bom = 0;     // bytes of the byte-order mark
    QString nom;     // Autre: the encoding's name for QStringDecoder
};
CodageXml DetecteCodageXml(const QByteArray &octets);

/// The text of an XML file in its encoding (DetecteCodageXml).
QString TexteXml(const QByteArray &octets);

/// Colours the declaration, tags, attribute names, values and comments.
class CouleursXml : public QSyntaxHighlighter {
public:
    explicit CouleursXml(QTextDocument *document);

protected:
    void highlightBlock(const QString &texte) override;

private:
    QTextCharFormat m_balise, m_attribut, m_valeur, m_commentaire, m_declaration;
};

class TFvoirXML : public QDialog {
    Q_OBJECT
public:
    explicit TFvoirXML(QWidget *parent = nullptr);
    /// Loads the file; false when it cannot be read.
    bool Charge(const QString &chemin);

    QTextEdit *AdvMemo1;
    QPushButton *BtnFermer;
};
