// XML files cut into tag lines: the splitter, the two tree walks, the raw cut
// of large files, the encodings the pharmacy systems write, dates and times.

#include "exchange/lignesxml.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"

#include <QStringEncoder>
#include <QtTest>

class TestLignesXml : public QObject {
    Q_OBJECT
private slots:
    void decoupe_data();
    void decoupe();
    void avecAttributs();
    void sansAttributs();
    void xmlMalForme();
    void entiteExterieure();
    void attributsSansNombre_data();
    void attributsSansNombre();
    void brute_data();
    void brute();
    void codages_data();
    void codages();
    void creneau_data();
    void creneau();
    void dates_data();
    void dates();
};

void TestLignesXml::decoupe_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("balise");
    QTest::addColumn<QString>("valeur");
    const QString long150 = QString(100, QLatin1Char('x')) + QString(50, QLatin1Char('y'));
    // The line is split at the first " = ", so any later " = " stays inside the value.
    QTest::newRow("a = b") << "MEDNOTE = a = b" << "MEDNOTE" << "a = b";
    // The tag is upper-cased while the value keeps its case.
    QTest::newRow("minuscules") << "ptntnom = Dupont" << "PTNTNOM" << "Dupont";
    // A line with no separator is all tag, with an empty value.
    QTest::newRow("sans valeur") << "PTNTITEM" << "PTNTITEM" << "";
    // The value is cut to its first 100 characters, so the 50 'y' are dropped.
    QTest::newRow("150 caractères") << "MEDNOM = " + long150 << "MEDNOM" << QString(100, QLatin1Char('x'));
    // Square brackets are not treated specially: the split gives "[ID" and "\"1\"]".
    QTest::newRow("attribut") << "[id = \"1\"]" << "[ID" << "\"1\"]";
    // Only ASCII letters are upper-cased, so "é" stays lower-case in the tag.
    QTest::newRow("lettre accentuée") << "médnom = x" << "MéDNOM" << "x";
    // A line starting with "=" gives an empty tag and an empty value.
    QTest::newRow("égal en tête") << "=x" << "" << "";
    QTest::newRow("valeur vide") << "TAKENOTE = " << "TAKENOTE" << "";
}

void TestLignesXml::decoupe()
{
    QFETCH(QString, ligne);
    QString b, v;
    // Both outputs are filled through the reference parameters.
    DecoupeLigneXML(ligne, b, v);
    QFETCH(QString, balise);
    QFETCH(QString, valeur);
    QCOMPARE(b, balise);
    QCOMPARE(v, valeur);
}

void TestLignesXml::avecAttributs()
{
    const QByteArray xml = "<?xml version=\"1.0\"?>\r\n<!-- export -->\r\n"
                           "<ORDERS v=\"2\" o='T'>\r\n  <ORDERINFO>\r\n    <ptntnom>DUPONT</ptntnom>\r\n"
                           "    <MEDNOTE>ligne 1\r\nligne 2</MEDNOTE>\r\n    <VIDE/>\r\n    <BLANCS>   </BLANCS>\r\n"
                           "    <CDATA><![CDATA[a < b]]></CDATA>\r\n  </ORDERINFO>\r\n</ORDERS>\r\n";
    // The expected lines show the declaration and comment dropped, and each attribute on its own
    // "[name = \"value\"]" line after its element. A single-quoted value is written with double
    // quotes, and the CR LF inside the text becomes one space. An empty or blank-only element
    // gives its bare tag, CDATA text is kept as written, and the tag keeps its case ("ptntnom").
    const QStringList attendu = {QStringLiteral("ORDERS"),
                                 QStringLiteral("[v = \"2\"]"),
                                 QStringLiteral("[o = \"T\"]"),
                                 QStringLiteral("ORDERINFO"),
                                 QStringLiteral("ptntnom = DUPONT"),
                                 QStringLiteral("MEDNOTE = ligne 1 ligne 2"),
                                 QStringLiteral("VIDE"),
                                 QStringLiteral("BLANCS"),
                                 QStringLiteral("CDATA = a < b")};
    QCOMPARE(LignesAvecAttributs(xml), attendu);
}

void TestLignesXml::sansAttributs()
{
    const QByteArray xml = "<RESIDENTS n=\"1\"><RESIDENT a=\"x\"><NOMRESIDENT>MARTIN</NOMRESIDENT></RESIDENT></RESIDENTS>";
    // The file name given is the first line, attributes are dropped, and the rest matches the walk
    // with attributes.
    QCOMPARE(LignesSansAttributs(xml, QStringLiteral("export.xml")),
             (QStringList{QStringLiteral("export.xml"), QStringLiteral("RESIDENTS"), QStringLiteral("RESIDENT"),
                          QStringLiteral("NOMRESIDENT = MARTIN")}));
}

void TestLignesXml::xmlMalForme()
{
    // A mismatched closing tag, an undeclared entity, plain text and empty input must each throw
    // ErreurXml with a non-empty message.
    for (const QByteArray &xml : {QByteArray("<A><B></A>"), QByteArray("<A>&inconnue;</A>"), QByteArray("pas du XML"),
                                  QByteArray("")}) {
        bool leve = false;
        try {
            LignesAvecAttributs(xml);
        } catch (const ErreurXml &e) {
            leve = !e.message().isEmpty();
        }
        QVERIFY2(leve, xml.constData());
    }
}

void TestLignesXml::attributsSansNombre_data()
{
    // Builds an empty element A carrying n attributes named a0 to a(n-1), each set to "1".
    auto element = [](int n) {
        QByteArray e = "<A";
        for (int i = 0; i < n; ++i)
            e += " a" + QByteArray::number(i) + "=\"1\"";
        return e + "/>";
    };
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<int>("lignes");   // -1: refused
    // One thousand attributes give 1001 lines: the element, then one line per attribute.
    QTest::newRow("mille attributs") << element(1000) << 1001;
    // Qt's parser once held the reader for minutes on such an element.
    QTest::newRow("cent mille attributs") << element(100000) << -1;
    // Signs "=" inside a value, a comment or text are not attributes. The value case gives A plus
    // one attribute line, and the other two give A alone.
    QTest::newRow("des = dans une valeur") << "<A a=\"" + QByteArray(5000, '=') + "\"/>" << 2;
    QTest::newRow("des = dans un commentaire") << "<A><!-- " + QByteArray(5000, '=') + " --></A>" << 1;
    QTest::newRow("des = dans le texte") << "<A>" + QByteArray(5000, '=') + "</A>" << 1;
}

void TestLignesXml::attributsSansNombre()
{
    QFETCH(QByteArray, xml);
    QFETCH(int, lignes);
    try {
        QCOMPARE(int(LignesAvecAttributs(xml).size()), lignes);
    } catch (const ErreurXml &e) {
        QCOMPARE(lignes, -1);
        // The refusal message names the element's line, 1, and the limit of 1000 attributes.
        QCOMPARE(e.message(), QStringLiteral("l'élément de la ligne 1 porte plus de 1000 attributs"));
    }
}

void TestLignesXml::entiteExterieure()
{
    // An entity naming a file of the machine is never read into the lines.
    QTemporaryFile secret;
    QVERIFY(secret.open());
    secret.write("SECRET-DU-POSTE");
    secret.close();
    const QByteArray xml = "<!DOCTYPE A [<!ENTITY e SYSTEM \"file://" + secret.fileName().toUtf8()
                           + "\">]><A><B>&e;</B></A>";
    QStringList lignes;
    try {
        lignes = LignesAvecAttributs(xml);
    } catch (const ErreurXml &) {
    }
    QVERIFY(!lignes.join(QLatin1Char('\n')).contains(QLatin1String("SECRET")));
}

void TestLignesXml::brute_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("attendu");
    // DecoupeLigneBrute turns one raw line into "TAG = text" with the tag upper-cased. An opening
    // tag alone gives the tag.
    QTest::newRow("élément") << "<PTNTNOM>DUPONT</PTNTNOM>" << "PTNTNOM = DUPONT";
    QTest::newRow("minuscules") << "<ptntnom>Dupont</ptntnom>" << "PTNTNOM = Dupont";
    QTest::newRow("ouverture seule") << "<ORDERINFO>" << "ORDERINFO";
    // A leading MEDITEM, MEDITEMDOSE or PTNTITEM opening tag, with or without attributes, is
    // dropped in favour of the element after it, and their closing tags give an empty line.
    QTest::newRow("MEDITEM devant MEDID") << "<MEDITEM><MEDID>123</MEDID>" << "MEDID = 123";
    QTest::newRow("MEDITEM avec attributs") << "<MEDITEM ligne=\"1\"><MEDID>123</MEDID>" << "MEDID = 123";
    QTest::newRow("MEDITEMDOSE devant TAKEDT") << "<MEDITEMDOSE><TAKEDT>20240301</TAKEDT>" << "TAKEDT = 20240301";
    QTest::newRow("PTNTITEM devant PTNTID") << "<PTNTITEM><PTNTID>P1</PTNTID>" << "PTNTID = P1";
    QTest::newRow("fermeture de MEDITEM") << "</MEDITEM>" << "";
    QTest::newRow("fermeture de MEDITEMDOSE") << "</MEDITEMDOSE>" << "";
    QTest::newRow("indentée") << "  <PTNTNOM>DUPONT</PTNTNOM>" << " <PTNTNOM = DUPONT";
    QTest::newRow("a = b") << "<MEDNOTE>a = b</MEDNOTE>" << "MEDNOTE = a = b";
    // Named entities and decimal or hexadecimal character references are decoded in the value.
    QTest::newRow("entités") << "<MEDNOM>D&amp;C &lt;1&gt; &#233;&#x20AC;</MEDNOM>" << "MEDNOM = D&C <1> é€";
    QTest::newRow("vide") << "" << "";
    // Each "&" once looked for its ";" to the end of the text: a million of
    // them held the reader for hours.
    const QString etperluettes(1 << 20, QLatin1Char('&'));
    QTest::newRow("un million de &") << "<MEDNOM>" + etperluettes + "&amp;</MEDNOM>" << "MEDNOM = " + etperluettes + "&";
}

void TestLignesXml::brute()
{
    QFETCH(QString, ligne);
    QFETCH(QString, attendu);
    QCOMPARE(DecoupeLigneBrute(ligne), attendu);
}

void TestLignesXml::codages_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");
    // The euro sign and "œ" are absent from Latin-1, which is why the ISO-8859-1 row uses "é"
    // alone.
    const QString tout = QStringLiteral("é € œ");
    auto doc = [](const QString &declaration, const QString &t) {
        return declaration + QStringLiteral("<A>\n<B>") + t + QStringLiteral("</B>\n</A>\n");
    };
    QTest::newRow("UTF-8 avec BOM") << QByteArray("\xEF\xBB\xBF") + doc(QStringLiteral("<?xml version=\"1.0\"?>\n"), tout).toUtf8()
                                    << tout;
    QTest::newRow("UTF-8 sans BOM ni déclaration") << doc(QString(), tout).toUtf8() << tout;
    QTest::newRow("UTF-8 déclaré") << doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"), tout).toUtf8()
                                   << tout;
    // The encoder writes a byte-order mark before the UTF-16LE text.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16LE") << QByteArray(utf16.encode(doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"), tout)))
                              << tout;
    QTest::newRow("windows-1252 déclaré")
        << rtl::toCp1252(doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"), tout)) << tout;
    QTest::newRow("ISO-8859-1 déclaré")
        << rtl::toCp1252(doc(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"), QStringLiteral("é")))
        << QStringLiteral("é");
    // The eight letters where ISO-8859-15 differs from Windows-1252 and Latin-1.
    QTest::newRow("ISO-8859-15 déclaré")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<A>\n<B>c\xBDur \xA4 \xA6\xA8\xB4\xB8\xBC\xBE "
                      "\xE9</B>\n</A>\n")
        << QStringLiteral("cœur € ŠšŽžŒŸ é");
    // Windows-1252 bytes with no declaration must still decode to the euro sign and "œ".
    QTest::newRow("Windows-1252 sans déclaration") << rtl::toCp1252(doc(QString(), tout)) << tout;
}

void TestLignesXml::codages()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    // The tree walk must match exactly, while the raw cut need only contain the "B" line, since it
    // also keeps other lines.
    QCOMPARE(LignesAvecAttributs(octets), (QStringList{QStringLiteral("A"), QStringLiteral("B = ") + texte}));
    QVERIFY(LignesBrutes(octets).contains(QStringLiteral("B = ") + texte));
}

void TestLignesXml::creneau_data()
{
    QTest::addColumn<QString>("heure");
    QTest::addColumn<bool>("debutsInclus");
    QTest::addColumn<int>("creneau");
    // Windows are numbered from 1 in the order of f.debut, and 5 means no window, as the rows show
    // for 1, 3, 4 and 5. Window ends are always included. Window starts are included only with
    // debutsInclus, except 20:00, which falls in window 4 either way.
    QTest::newRow("06:00 TITAN") << "0600" << false << 5;
    QTest::newRow("06:00 OSIRIS") << "0600" << true << 1;
    QTest::newRow("09:00 TITAN") << "0900" << false << 1;
    QTest::newRow("09:00 OSIRIS") << "0900" << true << 1;
    // 10:00 falls between the morning end at 09:00 and the next start at 11:00, so no window holds
    // it.
    QTest::newRow("10:00") << "1000" << false << 5;
    QTest::newRow("18:00 TITAN") << "1800" << false << 5;
    QTest::newRow("18:00 OSIRIS") << "1800" << true << 3;
    QTest::newRow("20:00 nuit, début compris") << "2000" << false << 4;
    QTest::newRow("23:00") << "2300" << false << 4;
    // 23:30 is past the night end at 23:00, so no window holds it.
    QTest::newRow("23:30") << "2330" << false << 5;
}

void TestLignesXml::creneau()
{
    QFETCH(QString, heure);
    QFETCH(bool, debutsInclus);
    QFETCH(int, creneau);
    FenetresPrise f;   // the defaults of the settings
    f.debut = {rtl::encodeTime(6, 0), rtl::encodeTime(11, 0), rtl::encodeTime(18, 0), rtl::encodeTime(20, 0)};
    f.fin = {rtl::encodeTime(9, 0), rtl::encodeTime(13, 59), rtl::encodeTime(19, 59), rtl::encodeTime(23, 0)};
    QCOMPARE(CreneauXml(heure, f, debutsInclus), creneau);
}

void TestLignesXml::dates_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("lue");
    QTest::addColumn<QDate>("date");
    QTest::newRow("29 février") << "20240229" << true << QDate(2024, 2, 29);
    QTest::newRow("30 février") << "20240230" << false << QDate();
    QTest::newRow("vide") << "" << false << QDate();
    QTest::newRow("texte") << "abc" << false << QDate();
}

void TestLignesXml::dates()
{
    QFETCH(QString, texte);
    QFETCH(bool, lue);
    QFETCH(QDate, date);
    // d is preset to 123 so that a failed read can be shown to leave it unchanged.
    rtl::TDateTime d = 123;
    QCOMPARE(LitDateXml(texte, d), lue);
    // A successful read stores the date converted by rtl::fromDate.
    QCOMPARE(d, lue ? rtl::fromDate(date) : 123.0);
}

QTEST_GUILESS_MAIN(TestLignesXml)
#include "test_lignesxml.moc"
