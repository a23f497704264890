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

/// The text of an XML file in the encoding it declares (a byte-order mark,
/// else the declaration's encoding, else UTF-8).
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
