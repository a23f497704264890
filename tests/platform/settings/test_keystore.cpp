/*
 * Tests settings::KeyStore on an INI file: names ignore case, values survive a new KeyStore on the
 * same file and a separate process, duplicate "[%General]" sections and values in an old "general"
 * group end up in one section, and typed reads fall back on their defaults. main doubles as that
 * separate process: given "--reglages" it runs Reglages instead of the test suite, and
 * AutreDemarrage launches it through QProcess and returns what it printed.
 */
#include "platform/settings/keystore.h"
#include "fixtures/relance.h"

#include <QProcess>
#include <QtTest>

using settings::KeyStore;

namespace {

// The test executable started again as another start of the program on the
// settings file: "--reglages <file> lit <name>" prints the value (or
// "<absent>"), "--reglages <file> ecrit <name> <value>" writes it.
int Reglages(int argc, char **argv)
{
    // Reads the file at argument 2, the verb at 3, the name at 4 and the value at 5; a.value gives
    // an empty string for any missing one.
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    KeyStore s(a.value(2));
    if (a.value(3) == QLatin1String("ecrit")) {
        s.write(a.value(4), a.value(5));
        // Exit status 1 when sync fails, which AutreDemarrage turns into "<échec>".
        return s.sync() ? 0 : 1;
    }
    // Any verb other than "ecrit" reads the name.
    QTextStream(stdout) << s.read(a.value(4)).value_or(QStringLiteral("<absent>"));
    return 0;
}

QString AutreDemarrage(const QStringList &arguments)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), fixtures::ArgumentsRelance() << QStringLiteral("--reglages") << arguments);
    // Waits at most 30 seconds; a timeout or non-zero exit gives "<échec>", which no expected
    // value matches, so the calling comparison fails.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<échec>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// How many times the file holds the values' section.
int Sections(const QString &fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Counts the raw header text, so any duplicate section left in the file shows as more than 1;
    // -1 when the file cannot be opened.
    return int(f.readAll().count("[%General]"));
}

void Ecrit(const QString &fichier, const QByteArray &texte)
{
    QFile f(fichier);
    // A failing QVERIFY or QCOMPARE here returns only from this helper, not from the calling slot.
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(texte), texte.size());
}

} // namespace

class TestKeyStore : public QObject {
    Q_OBJECT
private slots:
    void namesIgnoreCase()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmaquorin.ini"));
        {
            KeyStore s(file);
            // read gives an empty optional for a name never written.
            QVERIFY(!s.read(QStringLiteral("MargeHaut")));
            s.write(QStringLiteral("MargeHaut"), QStringLiteral("8,5"));
            QCOMPARE(s.readString(QStringLiteral("margehaut")), QStringLiteral("8,5"));
            // Writing under another capitalisation replaces the value, never duplicates it.
            s.write(QStringLiteral("Margehaut"), QStringLiteral("9"));
            QCOMPARE(s.names(), QStringList({QStringLiteral("Margehaut")}));
            // sync reports whether the file was written; the scope then ends before a new KeyStore
            // reads the file.
            QVERIFY(s.sync());
        }
        KeyStore again(file);
        QCOMPARE(again.readString(QStringLiteral("MARGEHAUT")), QStringLiteral("9"));
        // Stored in the one section of the values, as another start reads it.
        QCOMPARE(Sections(file), 1);
        // The other process looks the name up with yet another capitalisation.
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), QStringLiteral("margeHAUT")}), QStringLiteral("9"));
    }

    // What a workstation chose comes back at the next start, and what that
    // start writes joins it in the same section.
    void redemarrage()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmaquorin.ini"));
        {
            // Nothing here calls sync, yet the next block reads these values, so the KeyStore
            // going out of scope must write them.
            KeyStore s(file);
            s.write(QStringLiteral("NomImprimanteSemainier"), QStringLiteral("HP LaserJet"));
            s.writeBool(QStringLiteral("OuvreDernier"), true);
            // A value holding a comma and quotes must come back unchanged, in this process and in
            // the other one.
            s.write(QStringLiteral("DossierImport"), QStringLiteral("/srv/import, \"ordonnances\""));
        }
        {
            KeyStore s(file);
            QCOMPARE(s.readString(QStringLiteral("nomimprimantesemainier")), QStringLiteral("HP LaserJet"));
            QVERIFY(s.readBool(QStringLiteral("OuvreDernier"), false));
        }
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), QStringLiteral("NomImprimanteSemainier")}),
                 QStringLiteral("HP LaserJet"));
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), QStringLiteral("ouvredernier")}), QStringLiteral("1"));
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), QStringLiteral("DossierImport")}),
                 QStringLiteral("/srv/import, \"ordonnances\""));
        // A successful write prints nothing, hence the empty expected output.
        QCOMPARE(AutreDemarrage({file, QStringLiteral("ecrit"), QStringLiteral("Export"), QStringLiteral("1")}),
                 QString());
        // Rewriting an existing name in capitals replaces it, so four names remain below: three
        // from the first start plus Export.
        QCOMPARE(AutreDemarrage({file, QStringLiteral("ecrit"), QStringLiteral("OUVREDERNIER"), QStringLiteral("0")}),
                 QString());
        KeyStore s(file);
        QCOMPARE(s.readString(QStringLiteral("NomImprimanteSemainier")), QStringLiteral("HP LaserJet"));
        QCOMPARE(s.readString(QStringLiteral("export")), QStringLiteral("1"));
        QVERIFY(!s.readBool(QStringLiteral("OuvreDernier"), true));
        QCOMPARE(s.names().size(), 4);
        QCOMPARE(Sections(file), 1);
    }

    // A file an earlier version left: the section of what the user chose,
    // then one of defaults written by a later start. The user's values come
    // back, the file is left with one section, and another start reads them.
    void deuxSections_data()
    {
        QTest::addColumn<QByteArray>("fichier");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("attendu");
        // The user's section comes first and the defaults second: for a name in both, the first
        // section's value wins, and a name only in the second is kept.
        const QByteArray deux = "[%General]\nNomImprimanteSemainier=HP LaserJet\nOuvreDernier=1\n"
                                "TypeImport=3\n\n"
                                "[%General]\nNomImprimanteSemainier=\nOuvreDernier=0\nTypeImport=0\n"
                                "MargeHaut=8\n";
        QTest::newRow("printer") << deux << "nomImprimanteSemainier" << "HP LaserJet";
        QTest::newRow("last dossier") << deux << "OuvreDernier" << "1";
        QTest::newRow("import format") << deux << "TYPEIMPORT" << "3";
        QTest::newRow("only in the second") << deux << "MargeHaut" << "8";
        QTest::newRow("other capitalisation") << QByteArray("[%General]\nExport=1\n\n[%General]\nEXPORT=0\n")
                                              << "export" << "1";
        // A section with another name between the two keeps its own values and does not stop the
        // merge.
        QTest::newRow("other section between")
            << QByteArray("[%General]\nExport=1\n\n[Autre]\nExport=5\n\n[%General]\nExport=0\nX=2\n") << "Export"
            << "1";
        QTest::newRow("one section") << QByteArray("[%General]\nExport=1\n") << "Export" << "1";
    }
    void deuxSections()
    {
        QFETCH(QByteArray, fichier);
        QFETCH(QString, nom);
        QFETCH(QString, attendu);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmaquorin.ini"));
        Ecrit(file, fichier);
        {
            KeyStore s(file);
            QCOMPARE(s.readString(nom), attendu);
        }
        // Opening the file and reading one value is enough to leave one section in it.
        QCOMPARE(Sections(file), 1);
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), nom}), attendu);
    }

    // Values an earlier version wrote under "general" in this process (or a
    // registry key of that spelling) are read, and replaced by a write.
    void ancienGroupe()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Velmaquorin.ini"));
        {
            // Plain QSettings writes the value under the "general" group of the same file.
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("general/TypeExport"), QStringLiteral("2"));
        }
        KeyStore s(file);
        QCOMPARE(s.readString(QStringLiteral("typeexport")), QStringLiteral("2"));
        s.write(QStringLiteral("TypeExport"), QStringLiteral("1"));
        // The write replaces the value read from the old group, so only one name is listed.
        QCOMPARE(s.names(), QStringList({QStringLiteral("TypeExport")}));
        QCOMPARE(s.readString(QStringLiteral("TYPEEXPORT")), QStringLiteral("1"));
        QVERIFY(s.sync());
        QCOMPARE(Sections(file), 1);
        QCOMPARE(AutreDemarrage({file, QStringLiteral("lit"), QStringLiteral("TypeExport")}), QStringLiteral("1"));
    }

    void typedReads_data()
    {
        QTest::addColumn<QString>("stored");   // empty: absent
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<bool>("boolean");
        // An absent or unreadable value gives the defaults -7 and true; any nonzero integer, -1
        // included, reads as true; surrounding spaces are ignored.
        QTest::newRow("absent") << QString() << qint64(-7) << true;
        QTest::newRow("zero") << "0" << qint64(0) << false;
        QTest::newRow("one") << "1" << qint64(1) << true;
        QTest::newRow("minus one is true") << "-1" << qint64(-1) << true;
        QTest::newRow("spaces") << " 42 " << qint64(42) << true;
        QTest::newRow("unreadable") << "abc" << qint64(-7) << true;
    }
    void typedReads()
    {
        QFETCH(QString, stored);
        QFETCH(qint64, integer);
        QFETCH(bool, boolean);
        QTemporaryDir dir;
        KeyStore s(dir.filePath(QStringLiteral("k.ini")));
        // A null string leaves the name unset, for the absent row.
        if (!stored.isNull())
            s.write(QStringLiteral("Valeur"), stored);
        QCOMPARE(s.readInteger(QStringLiteral("valeur"), -7), integer);
        QCOMPARE(s.readBool(QStringLiteral("VALEUR"), true), boolean);
        // remove ignores case like read and write.
        s.remove(QStringLiteral("vAleur"));
        QVERIFY(!s.read(QStringLiteral("Valeur")));
    }
};

int main(int argc, char **argv)
{
    // Checked before any QCoreApplication exists, since Reglages builds its own; main is written
    // by hand rather than with QTEST_MAIN so it can take this branch.
    if (argc > 2 && qstrcmp(argv[1], "--reglages") == 0)
        return Reglages(argc, argv);
    QCoreApplication app(argc, argv);
    TestKeyStore tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_keystore.moc"
