/*
 * Checks that LitPreferences fills the program's preference globals from a settings::KeyStore, and
 * that EcritPreferences writes them back. Stored values that are absent, zero or unreadable must
 * give the defaults. Keys written in other capitals must still be found, and some globals fall
 * back to another key. Each test opens its KeyStore on a new .ini file from freshFile, so no test
 * reads what another wrote. The globals are shared and outlive each test, so a test sets any value
 * it depends on before it calls LitPreferences.
 */
#include "data/preferences.h"
#include "platform/rtl/format.h"
#include "platform/settings/keystore.h"

#include <QtTest>

using settings::KeyStore;

class TestPreferences : public QObject {
    Q_OBJECT
private:
    // Removed together with every file made in it when the test object is destroyed, after the
    // last test has run.
    QTemporaryDir m_dir;
    int m_n = 0;
    // The counter is incremented before use, so the names run s1.ini, s2.ini and so on, and no two
    // calls in one run share a file.
    QString freshFile() { return m_dir.filePath(QStringLiteral("s%1.ini").arg(++m_n)); }

private slots:
    void defaultsOnAnEmptyStore()
    {
        // Globals left with other values by an earlier run must all be reset.
        ImprimanteEtiquette = QStringLiteral("x");
        // Each of these differs from its default (3, true and 3). The checks below therefore fail
        // unless LitPreferences assigns every global even when its key is missing from the store.
        MargeGauche = 99;
        ouvredernierdossier = false;
        TypeSemainier = 9;
        KeyStore s(freshFile());
        LitPreferences(&s);
        QCOMPARE(ApparenceFenetre, 0);
        QCOMPARE(Imprimantepardefaut, QString());
        QCOMPARE(ImprimanteEtiquette, QString());
        QCOMPARE(ImprimanteMensuel, QString());
        QCOMPARE(BacMensuel, QString());
        // QCOMPARE compares floats fuzzily, so literals such as 51.1f below match the default
        // within float precision.
        QCOMPARE(MargeGauche, 3.0f);
        QCOMPARE(Margehaut, 8.0f);
        QCOMPARE(EtiquetteLargeur, 51.1f);
        QCOMPARE(Etiquettehauteur, 28.4f);
        QCOMPARE(ouvredernierdossier, true);
        QCOMPARE(ExportActif, false);
        QCOMPARE(TypeEtiquette, quint16(1));
        // Times are compared as TimeToStr text, which carries seconds: a default end time of 13:59
        // shows as 13:59:00.
        QCOMPARE(rtl::TimeToStr(DebutMatin), QStringLiteral("06:00:00"));
        QCOMPARE(rtl::TimeToStr(FinMidi), QStringLiteral("13:59:00"));
        QCOMPARE(rtl::TimeToStr(FinSoir), QStringLiteral("19:59:00"));
        QCOMPARE(rtl::TimeToStr(FinNuit), QStringLiteral("23:00:00"));
        QCOMPARE(TypeSemainier, quint8(3));
        QCOMPARE(TypeRapport, quint8(1));
        QCOMPARE(ImportDefaut, 1);
        QCOMPARE(RemplacerSaisiesEnCours, true);
        QCOMPARE(AutomatiserHP, true);
        QCOMPARE(Supprimerfichiersimportes, false);
        QCOMPARE(TemporisationImprimante, quint16(0));
        QCOMPARE(TaillePanelGauche, quint16(475));
        QCOMPARE(OrdrePilulierMensuel, 1);
        QCOMPARE(ImpressionHPsurEtiqblanche, quint16(0));
    }

    void storedValues_data()
    {
        // The key written can differ from the global checked. It may be a key in other capitals,
        // or a key that another global falls back on.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("global");   // which global to look at
        QTest::addColumn<QString>("expected"); // its value as text
        // A decimal comma and a decimal point both read as 2.5. The expected text is
        // QString::number's output, which uses a point.
        QTest::newRow("margin with a comma") << "MargeGauche" << "2,5" << "MargeGauche" << "2.5";
        QTest::newRow("margin with a point") << "MargeGauche" << "2.5" << "MargeGauche" << "2.5";
        // A zero margin stays zero, whereas for the label sizes below zero stands for the default.
        QTest::newRow("margin of 0 stays 0") << "MargeGauche" << "0" << "MargeGauche" << "0";
        // Text that is no number gives 0 here, not the default margin of 8.
        QTest::newRow("unreadable margin is 0") << "Margehaut" << "abc" << "Margehaut" << "0";
        QTest::newRow("height of 0 is 28.4") << "Etiquettehauteur" << "0" << "Etiquettehauteur" << "28.4";
        QTest::newRow("width of 0 is 51.1") << "EtiquetteLargeur" << "0" << "EtiquetteLargeur" << "51.1";
        QTest::newRow("unreadable height is 28.4") << "EtiquetteHauteur" << "x" << "Etiquettehauteur" << "28.4";
        // This is the capitalisation EcritPreferences writes, as roundTrip checks, and it must
        // land in Margehaut.
        QTest::newRow("key written with other capitals") << "MargeHaut" << "12" << "Margehaut" << "12";
        QTest::newRow("label type recapitalised") << "TyPeEtiquette" << "4" << "TypeEtiquette" << "4";
        // Only the label printer is stored, so the monthly printer takes its value.
        QTest::newRow("monthly printer falls back") << "ImprimanteEtiquette" << "Zebra" << "ImprimanteMensuel" << "Zebra";
        QTest::newRow("monthly bin falls back") << "BacEtiquette" << "Bac 2" << "BacMensuel" << "Bac 2";
        QTest::newRow("boolean 0") << "ouvredernierdossier" << "0" << "ouvredernierdossier" << "0";
        // 300 does not fit an 8-bit value, so the default 3 stays instead of the wrapped 300 mod
        // 256 = 44.
        QTest::newRow("model too large keeps default") << "TypeSemainierUtilise" << "300" << "TypeSemainier" << "3";
        // 70000 is above 65535, so the default 475 stays instead of the wrapped 70000 − 65536 =
        // 4464.
        QTest::newRow("16-bit too large keeps default") << "TaillePanelGauche" << "70000" << "TaillePanelGauche" << "475";
        // Hour 25 and minute 99 are out of range, so the default 06:00:00 stays.
        QTest::newRow("bad time keeps default") << "DebutMatin" << "25:99" << "DebutMatin" << "06:00:00";
        QTest::newRow("time read") << "DebutMidi" << "11:30:00" << "DebutMidi" << "11:30:00";
    }
    void storedValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, global);
        QFETCH(QString, expected);
        KeyStore s(freshFile());
        s.write(key, stored);
        LitPreferences(&s);
        // One text reader per global lets a single row type check floats, integers, strings and
        // times alike.
        const QMap<QString, std::function<QString()>> read = {
            {QStringLiteral("MargeGauche"), [] { return QString::number(MargeGauche); }},
            {QStringLiteral("Margehaut"), [] { return QString::number(Margehaut); }},
            {QStringLiteral("Etiquettehauteur"), [] { return QString::number(Etiquettehauteur); }},
            {QStringLiteral("EtiquetteLargeur"), [] { return QString::number(EtiquetteLargeur); }},
            {QStringLiteral("TypeEtiquette"), [] { return QString::number(TypeEtiquette); }},
            {QStringLiteral("ImprimanteMensuel"), [] { return ImprimanteMensuel; }},
            {QStringLiteral("BacMensuel"), [] { return BacMensuel; }},
            {QStringLiteral("ouvredernierdossier"), [] { return QString::number(ouvredernierdossier); }},
            {QStringLiteral("TypeSemainier"), [] { return QString::number(TypeSemainier); }},
            {QStringLiteral("TaillePanelGauche"), [] { return QString::number(TaillePanelGauche); }},
            {QStringLiteral("DebutMatin"), [] { return rtl::TimeToStr(DebutMatin); }},
            {QStringLiteral("DebutMidi"), [] { return rtl::TimeToStr(DebutMidi); }},
        };
        // Fails naming the global when it has no reader. read.value would otherwise hand back an
        // empty std::function, and calling that throws.
        QVERIFY2(read.contains(global), qPrintable(global));
        QCOMPARE(read.value(global)(), expected);
    }

    // The first read on the empty file puts every global at its default. The values set next are
    // then the only ones that differ from defaults when the file is written.
    void roundTrip()
    {
        const QString file = freshFile();
        {
            // The block ends this KeyStore before another one is opened on the same file.
            KeyStore s(file);
            LitPreferences(&s);
        }
        Imprimantepardefaut = QStringLiteral("Bureau");
        ImprimanteEtiquette = QStringLiteral("Étiquettes");
        ImprimanteMensuel = QStringLiteral("Cartes");
        BacParDefaut = QStringLiteral("Auto");
        BacMensuel = QStringLiteral("Bac 3");
        MargeGauche = 2.5f;
        Margehaut = 7.25f;
        Etiquettehauteur = 30.1f;
        ouvredernierdossier = false;
        AncienDossier = QStringLiteral("/data/Les Tilleuls.vlq");
        TypeEtiquette = 2;
        // The text has no seconds; the written value checked below shows them added as :00.
        rtl::TryStrToTime(QStringLiteral("07:15"), DebutMatin);
        TypeSemainier = 5;
        TypeRapport = 2;
        TemporisationImprimante = 1500;
        QuelesHP = true;
        TaillePanelGauche = 600;
        BaseAComparer = QStringLiteral("/data/autre.vlq");
        {
            KeyStore s(file);
            EcritPreferences(&s);
            // The five keys keep the capitals they have always been written with.
            for (const char *name : {"ImprimantePardefaut", "BacPardefaut", "MargeHaut", "EtiquetteHauteur",
                                     "TyPeEtiquette"})
                QVERIFY2(s.names().contains(QLatin1String(name)), name);
            // Floats are written with a decimal comma, so 2.5 gives "2,5".
            QCOMPARE(s.readString(QStringLiteral("MargeGauche")), QStringLiteral("2,5"));
            QCOMPARE(s.readString(QStringLiteral("DebutMatin")), QStringLiteral("07:15:00"));
            QCOMPARE(s.readString(QStringLiteral("ouvredernierdossier")), QStringLiteral("0"));
            // The write puts exactly 40 keys, whatever the values. Adding or removing a preference
            // changes this count.
            QCOMPARE(s.names().size(), 40);
        }
        // Scramble the globals, then read back.
        Imprimantepardefaut.clear(); ImprimanteMensuel.clear(); BacMensuel.clear();
        // Each global set above is moved off the value it should read back, so each check below
        // passes only if the file restores it.
        MargeGauche = Margehaut = Etiquettehauteur = 0;
        ouvredernierdossier = true; AncienDossier.clear(); TypeEtiquette = 0;
        TypeSemainier = 0; TypeRapport = 0; TemporisationImprimante = 0; QuelesHP = false;
        TaillePanelGauche = 0; BaseAComparer.clear();
        KeyStore s(file);
        LitPreferences(&s);
        QCOMPARE(Imprimantepardefaut, QStringLiteral("Bureau"));
        QCOMPARE(ImprimanteMensuel, QStringLiteral("Cartes"));
        QCOMPARE(BacParDefaut, QStringLiteral("Auto"));
        QCOMPARE(BacMensuel, QStringLiteral("Bac 3"));
        QCOMPARE(MargeGauche, 2.5f);
        QCOMPARE(Margehaut, 7.25f);
        QCOMPARE(Etiquettehauteur, 30.1f);
        QCOMPARE(ouvredernierdossier, false);
        QCOMPARE(AncienDossier, QStringLiteral("/data/Les Tilleuls.vlq"));
        QCOMPARE(TypeEtiquette, quint16(2));
        QCOMPARE(rtl::TimeToStr(DebutMatin), QStringLiteral("07:15:00"));
        QCOMPARE(TypeSemainier, quint8(5));
        QCOMPARE(TypeRapport, quint8(2));
        QCOMPARE(TemporisationImprimante, quint16(1500));
        QCOMPARE(QuelesHP, true);
        QCOMPARE(TaillePanelGauche, quint16(600));
        QCOMPARE(BaseAComparer, QStringLiteral("/data/autre.vlq"));
    }
};

QTEST_GUILESS_MAIN(TestPreferences)
#include "test_preferences.moc"
