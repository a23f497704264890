// The preferences dialog: each kind of value reaches its store on OK,
// "Annuler" leaves every store as it was, a bad printer delay is refused,
// the PDF copy folder, the folder buttons and the card's picture menus, the
// import's time slots typed key by key.
#include "data/fpref.h"
#include "data/globals.h"
#include "data/preferences.h"
#include "fixtures/dossiers.h"
#include "platform/report/printbackend.h"
#include "platform/ui/filedialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QtTest>

#include <memory>

// Drives the preferences dialog TFpref through Qt Test and checks where its edits land on OK: the
// fixture's key store and the globals ImprimanteEtiquette and TemporisationImprimante, the T_MISC
// row read through m_dm, and the T_PARAM row read through m_dib. init installs a recording print
// backend with three printers and scripted folder dialogs, opens both bases and saves a known
// workstation state (printer "Bureau", delay 40) that many checks compare against. The helpers
// find controls by object name or button text and end the whole run with qFatal when one is
// missing. etat snapshots every stored value so that a cancelled dialog can be compared with the
// state before it.
class TestFpref : public QObject {
    Q_OBJECT

    report::RecordingPrintBackend m_imprimantes;
    // Each test queues answers here; as folderButtons shows, one answer is used per folder button
    // in click order, std::nullopt acts as a cancelled dialog, and shown records every dialog
    // opened.
    ui::ScriptedFileDialogs m_dossiers;
    // Holds the temporary files, the key store reglages and the prompt recorder; cleanup resets it
    // only after m_dib and m_dm, which it returned.
    std::unique_ptr<fixtures::Application> m_app;
    std::unique_ptr<TDatamodule1> m_dm;
    std::unique_ptr<TDataModuleDib> m_dib;

    // Looks a child up by object name at any depth; a missing name ends the whole run rather than
    // failing one test, so a renamed control is seen at once.
    template <typename W>
    static W *controle(QWidget *d, const QString &nom)
    {
        W *w = d->findChild<W *>(nom);
        if (!w)
            qFatal("No control %s", qPrintable(nom));
        return w;
    }
    // Matches the exact button text, mnemonic included, so callers pass "&Ok" and "&Annuler"; the
    // first matching button wins.
    static QPushButton *bouton(QWidget *d, const QString &texte)
    {
        for (auto *b : d->findChildren<QPushButton *>())
            if (b->text() == texte)
                return b;
        // qFatal does not return, which is why no value follows.
        qFatal("No button %s", qPrintable(texte));
    }
    // Searches only inside the named group widget, so a radio button with the same label in
    // another group is never picked.
    static QRadioButton *radio(QWidget *d, const QString &nom, const QString &texte)
    {
        for (auto *b : controle<QWidget>(d, nom)->findChildren<QRadioButton *>())
            if (b->text() == texte)
                return b;
        qFatal("No choice %s", qPrintable(texte));
    }
    // Passing false gives the dialog a null second base (used by withoutDrugBase). Waiting for
    // exposure lets later focus, key and mouse events reach real, mapped widgets.
    std::unique_ptr<TFpref> ouvre(bool avecBaseDib = true)
    {
        auto f = std::make_unique<TFpref>(nullptr, m_dm.get(), avecBaseDib ? m_dib.get() : nullptr,
                                          m_app->reglages.get());
        f->show();
        if (!QTest::qWaitForWindowExposed(f.get()))
            qFatal("The dialog was not shown");
        return f;
    }
    // Reads one column of the single T_MISC row straight from the connection, so it sees what was
    // written and not what the dataset buffers; callers pass literal column names.
    QVariant misc(const QString &colonne)
    {
        return m_dm->ADOConnection1.scalar(QStringLiteral("SELECT %1 FROM T_MISC").arg(colonne));
    }
    QVariant param(const QString &colonne)
    {
        return m_dib->ADOMyConnection.scalar(QStringLiteral("SELECT %1 FROM T_PARAM").arg(colonne));
    }
    /// Everything the dialog could change, as stored.
    QStringList etat()
    {
        QStringList e;
        // Synced before the names are listed, so the snapshot covers what the store holds and not
        // only what it has cached.
        m_app->reglages->sync();
        for (const QString &n : m_app->reglages->names())
            e << n + QLatin1Char('=') + m_app->reglages->readString(n);
        // Each pair is a connection and its table name; the loop turns every row of both tables
        // into name=value strings.
        for (auto [c, table] : {std::pair{&m_dm->ADOConnection1, "T_MISC"}, {&m_dib->ADOMyConnection, "T_PARAM"}}) {
            QSqlQuery q(c->database());
            q.exec(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    e << q.record().fieldName(i) + QLatin1Char('=') + q.value(i).toString();
        }
        return e;
    }
    /// Every kind of control changed.
    void changeTout(TFpref &f)
    {
        controle<QComboBox>(&f, "ImprimanteEtiquette")->setCurrentText("Etiquettes");
        controle<QComboBox>(&f, "BacMensuel")->setCurrentText("Tractor");
        controle<QCheckBox>(&f, "ouvredernierdossier")->setChecked(false);
        controle<QCheckBox>(&f, "ExportActif")->setChecked(true);
        // The time box is reached as a plain QWidget through its "time" property, so its concrete
        // class does not matter here.
        controle<QWidget>(&f, "DebutMidi")->setProperty("time", QTime(11, 30));
        controle<QCheckBox>(&f, "QuelesHP")->setChecked(true);
        f.EditTemporisation->setText("250");
        controle<QCheckBox>(&f, "IMPRESSIONNB")->setChecked(true);
        controle<QComboBox>(&f, "LOGOENTETE")->setCurrentIndex(2);
        controle<QComboBox>(&f, "PPLIBZ5")->setCurrentIndex(7);
        controle<QLineEdit>(&f, "ROBOTFTP")->setText("ftp.robot.test");
        controle<QLineEdit>(&f, "TOBOTPSWFTP")->setText("Secret-Robot-1");
        controle<QLineEdit>(&f, "PSWSMTP")->setText("Secret-Smtp-2");
        controle<QPlainTextEdit>(&f, "CHAINENETSOINS")->setPlainText("https://netsoins.test/commandes");
        f.SpinDelaiAlerte->setValue(7);
        radio(&f, "METHODETRANSFERT", "FTP")->click();
        radio(&f, "SVGNOMMAGE", "Nom avec date et heure sans écrasement")->click();
        controle<QCheckBox>(&f, "SVGNEPASDEMANDER")->setChecked(true);
    }

private slots:
    void init()
    {
        // Assigning a fresh backend drops whatever the previous test recorded; the three names are
        // the choices the printer combo is expected to offer.
        m_imprimantes = report::RecordingPrintBackend{};
        m_imprimantes.printerNames = {"Bureau", "Etiquettes", "Mensuel"};
        report::setPrintBackend(&m_imprimantes);
        m_dossiers = ui::ScriptedFileDialogs{};
        ui::setFileDialogs(&m_dossiers);
        m_app = std::make_unique<fixtures::Application>();
        // The dossier file is named Residence, the same name pdfCopyCreatesTheDossierFolder
        // expects under piluliers.
        CheminBase = m_app->fichier("Residence.vlq");
        m_dm = m_app->ouvreDossier();
        m_dib = m_app->ouvreBaseDib();
        QVERIFY(m_dm && m_dib);
        // A workstation whose settings were saved once.
        LitPreferences(m_app->reglages.get());
        ImprimanteEtiquette = "Bureau";
        TemporisationImprimante = 40;
        EcritPreferences(m_app->reglages.get());
    }
    void cleanup()
    {
        // Released in the reverse order of creation, then both hooks are uninstalled so no later
        // test uses a freed object.
        m_dib.reset();
        m_dm.reset();
        m_app.reset();
        ui::setFileDialogs(nullptr);
        report::setPrintBackend(nullptr);
    }

    // The dialog shows stored values on opening and starts on the general tab; the combo holds
    // exactly the three printers from init.
    void showsTheStoredValues()
    {
        auto f = ouvre();
        auto *imprimante = controle<QComboBox>(f.get(), "ImprimanteEtiquette");
        QCOMPARE(imprimante->currentText(), QStringLiteral("Bureau"));
        QCOMPARE(imprimante->count(), 3);   // the printers the print dialog offers
        QCOMPARE(controle<QComboBox>(f.get(), "BacParDefaut")->count(), 15);   // the fourteen bins, and none chosen
        QCOMPARE(controle<QWidget>(f.get(), "FinMidi")->property("time").toTime(), QTime(13, 59));
        QCOMPARE(f->EditTemporisation->text(), QStringLiteral("40"));
        QCOMPARE(controle<QCheckBox>(f.get(), "ouvredernierdossier")->isChecked(), true);
        QCOMPARE(f->PageControl->currentWidget(), f->TabGeneral);
    }

    // Checked boxes reach the rows as -1 but reach the key store as "1", and times as "HH:mm:ss",
    // so each store keeps its own encoding. The dataset is back in Browse and its buffer already
    // holds the new value, with no refresh.
    void okStoresEachValueInItsPlace()
    {
        auto f = ouvre();
        changeTout(*f);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(m_app->prompts.shown.empty());

        // Workstation settings, in the globals and in the store.
        settings::KeyStore &s = *m_app->reglages;
        QCOMPARE(ImprimanteEtiquette, QStringLiteral("Etiquettes"));
        QCOMPARE(s.readString("ImprimanteEtiquette"), QStringLiteral("Etiquettes"));
        QCOMPARE(s.readString("BacMensuel"), QStringLiteral("Tractor"));
        QCOMPARE(s.readString("ouvredernierdossier"), QStringLiteral("0"));
        QCOMPARE(s.readString("ExportActif"), QStringLiteral("1"));
        QCOMPARE(s.readString("DebutMidi"), QStringLiteral("11:30:00"));
        QCOMPARE(s.readString("QuelesHP"), QStringLiteral("1"));
        QCOMPARE(s.readString("TemporisationImprimante"), QStringLiteral("250"));
        QCOMPARE(TemporisationImprimante, quint16(250));

        // The dossier's row.
        QCOMPARE(misc("IMPRESSIONNB").toInt(), -1);
        QCOMPARE(misc("LOGOENTETE").toInt(), 2);
        QCOMPARE(misc("PPLIBZ5").toInt(), 7);
        QCOMPARE(misc("ROBOTFTP").toString(), QStringLiteral("ftp.robot.test"));
        QCOMPARE(misc("TOBOTPSWFTP").toString(), QStringLiteral("Secret-Robot-1"));
        QCOMPARE(misc("PSWSMTP").toString(), QStringLiteral("Secret-Smtp-2"));
        QCOMPARE(misc("CHAINENETSOINS").toString(), QStringLiteral("https://netsoins.test/commandes"));
        QCOMPARE(misc("DELAIALERTEOUBLI").toInt(), 7);
        // The FTP radio button is stored as 2.
        QCOMPARE(misc("METHODETRANSFERT").toInt(), 2);
        QCOMPARE(m_dm->ADOmisc.state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->ADOmisc.FieldByName("LOGOENTETE").asInteger(), 2);

        // The pharmacy's row.
        QCOMPARE(param("SVGNOMMAGE").toInt(), 1);
        QCOMPARE(param("SVGNEPASDEMANDER").toInt(), -1);

        // No password reaches the audit trail.
        QSqlQuery q(m_dm->ADOConnection1.database());
        QVERIFY(q.exec("SELECT LIBELLE FROM T_trace"));
        while (q.next())
            QVERIFY(!q.value(0).toString().contains("Secret"));
    }

    // The eight time boxes of "Horaires", typed into as the pharmacist does:
    // clicked, the whole time selected, the new one typed, Tab. A time is
    // taken and reaches the store on OK; a text that is not a time is told,
    // and the box keeps its time.
    void timeSlotsTyped_data()
    {
        QTest::addColumn<QString>("boite");
        QTest::addColumn<QString>("tape");
        QTest::addColumn<QTime>("heure");   // invalid: told, the stored time kept
        for (const char *nom : {"DebutMatin", "FinMatin", "DebutMidi", "FinMidi", "DebutSoir", "FinSoir",
                                "DebutNuit", "FinNuit"}) {
            QTest::addRow("%s 10:45", nom) << QString::fromLatin1(nom) << QStringLiteral("10:45") << QTime(10, 45);
            QTest::addRow("%s 7:05", nom) << QString::fromLatin1(nom) << QStringLiteral("7:05") << QTime(7, 5);
            QTest::addRow("%s 24:10", nom) << QString::fromLatin1(nom) << QStringLiteral("24:10") << QTime();
            QTest::addRow("%s 1045", nom) << QString::fromLatin1(nom) << QStringLiteral("1045") << QTime();
        }
    }
    // The window is made active so that the keystrokes go to the focused box. Ctrl+A selects the
    // whole time before typing, and Tab leaves the box, which is when the text is read. Example:
    // "7:05" becomes 07:05 and OK stores "07:05:00". "1045" prompts with the typed text quoted,
    // and OK then stores the time the box had before.
    void timeSlotsTyped()
    {
        QFETCH(QString, boite);
        QFETCH(QString, tape);
        QFETCH(QTime, heure);
        auto f = ouvre();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QWidget *b = controle<QWidget>(f.get(), boite);
        const QTime avant = b->property("time").toTime();
        QVERIFY(avant.isValid());
        b->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, tape);
        QTest::keyClick(b, Qt::Key_Tab);
        // Leaving the box, even with a refused text, must not close the dialog.
        QVERIFY(f->isVisible());
        if (heure.isValid()) {
            QCOMPARE(b->property("time").toTime(), heure);
            QCOMPARE(m_app->prompts.texts(), QStringList());
        } else {
            QCOMPARE(b->property("time").toTime(), avant);
            QCOMPARE(m_app->prompts.texts(),
                     QStringList{QStringLiteral("L'horaire \"%1\" est incorrect (hh:mm).").arg(tape)});
        }
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(m_app->reglages->readString(boite),
                 (heure.isValid() ? heure : avant).toString(QStringLiteral("HH:mm:ss")));
    }

    // Enter in a time box reads the time; it does not reach "&Ok".
    void enterInATimeSlotReadsIt()
    {
        auto f = ouvre();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QWidget *b = controle<QWidget>(f.get(), "FinSoir");
        b->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b, QStringLiteral("20:15"));
        QTest::keyClick(b, Qt::Key_Return);
        QVERIFY(f->isVisible());
        QCOMPARE(f->result(), 0);
        QCOMPARE(b->property("time").toTime(), QTime(20, 15));
    }

    // Both password fields must be masked on screen.
    void passwordsAreMasked()
    {
        auto f = ouvre();
        for (const char *nom : {"PSWSMTP", "TOBOTPSWFTP"})
            QCOMPARE(controle<QLineEdit>(f.get(), nom)->echoMode(), QLineEdit::Password);
    }

    // The snapshot is taken after opening because opening may write the alert delay, as
    // alertDelayOnOpening shows. Every kind of edit is then made: both folder buttons, both
    // picture menus and changeTout, all of them thrown away by "&Annuler".
    void cancelChangesNothing()
    {
        // Opening the dialog may set the alert delay; what follows must not change anything.
        auto f = ouvre();
        const QStringList avant = etat();
        m_dossiers.answers = {m_app->fichier("photos"), m_app->fichier("svg")};
        changeTout(*f);
        controle<QPushButton>(f.get(), "DOSSIERPHOTO_choix")->click();
        controle<QPushButton>(f.get(), "DESTINATIONSVG_choix")->click();
        // Action 2 of MenuTete and action 4 of MenuAlveole are the same choices that
        // cardPictureMenus checks.
        f->MenuTete->actions().at(2)->trigger();
        f->MenuAlveole->actions().at(4)->trigger();
        bouton(f.get(), "&Annuler")->click();
        QCOMPARE(f->result(), int(QDialog::Rejected));
        QCOMPARE(etat(), avant);
        QCOMPARE(ImprimanteEtiquette, QStringLiteral("Bureau"));
        QCOMPARE(TemporisationImprimante, quint16(40));
        // Both datasets must be left in Browse with no pending edit, and the buffered IMPRESSIONNB
        // still false.
        QCOMPARE(m_dm->ADOmisc.state(), db::Dataset::State::Browse);
        QCOMPARE(m_dib->ADOparam.state(), db::Dataset::State::Browse);
        QCOMPARE(m_dm->ADOmisc.FieldByName("IMPRESSIONNB").asBoolean(), false);
    }

    // Only whole numbers from 0 to 65535 are taken, the range of the quint16 global; "12,5" with a
    // decimal comma, the empty text and 65536 are all refused.
    void printerDelay_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("attendu");   // -1: refused
        QTest::newRow("letters") << "abc" << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("negative") << "-5" << -1;
        QTest::newRow("decimal") << "12,5" << -1;
        QTest::newRow("above 65535") << "65536" << -1;
        QTest::newRow("largest") << "65535" << 65535;
        QTest::newRow("zero") << "0" << 0;
    }
    // IMPRESSIONNB is ticked so that a refused delay also shows the row write was held back. The
    // test starts on the general tab so the switch to TabSheetAutre after a refusal is visible.
    void printerDelay()
    {
        QFETCH(QString, texte);
        QFETCH(int, attendu);
        auto f = ouvre();
        controle<QCheckBox>(f.get(), "IMPRESSIONNB")->setChecked(true);
        f->montrePage(TFpref::Page::General);
        f->EditTemporisation->setText(texte);
        bouton(f.get(), "&Ok")->click();
        if (attendu < 0) {
            QVERIFY(f->isVisible());
            QCOMPARE(m_app->prompts.count("warning"), 1);
            QVERIFY(m_app->prompts.last().contains("millisecondes"));
            QCOMPARE(f->PageControl->currentWidget(), f->TabSheetAutre);
            // Nothing at all was written.
            QCOMPARE(m_app->reglages->readString("TemporisationImprimante"), QStringLiteral("40"));
            QCOMPARE(TemporisationImprimante, quint16(40));
            QCOMPARE(misc("IMPRESSIONNB").toInt(), 0);
        } else {
            QCOMPARE(f->result(), int(QDialog::Accepted));
            QCOMPARE(m_app->reglages->readString("TemporisationImprimante"), QString::number(attendu));
            QCOMPARE(misc("IMPRESSIONNB").toInt(), -1);
        }
    }

    // The row is deleted behind the dataset's back, so writing it fails on OK. One error is shown,
    // the dialog stays open, the key store keeps 40 although 250 was typed, the dataset returns to
    // Browse, and the edited copy still holds the ticked box for another try.
    void aRowThatCannotBeWrittenLeavesTheSettingsAlone()
    {
        auto f = ouvre();
        controle<QCheckBox>(f.get(), "IMPRESSIONNB")->setChecked(true);
        f->EditTemporisation->setText("250");
        // Another program removed the dossier's row meanwhile.
        m_dm->ADOConnection1.exec("DELETE FROM T_MISC");
        bouton(f.get(), "&Ok")->click();
        QVERIFY(f->isVisible());
        QCOMPARE(m_app->prompts.count("error"), 1);
        QVERIFY(m_app->prompts.last().startsWith("Les options du dossier n'ont pas pu être enregistrées"));
        QCOMPARE(m_app->reglages->readString("TemporisationImprimante"), QStringLiteral("40"));
        QCOMPARE(m_dm->ADOmisc.state(), db::Dataset::State::Browse);
        // The change is still there to try again.
        QVERIFY(f->edition().misc().oui("IMPRESSIONNB"));
    }

    // Ticking EXPORTPDFACTIF makes OK create piluliers/Residence, whose parent does not exist yet,
    // without any prompt.
    void pdfCopyCreatesTheDossierFolder()
    {
        const QString dossier = m_app->fichier("piluliers/Residence");
        QVERIFY(!QFileInfo::exists(dossier));
        auto f = ouvre();
        controle<QCheckBox>(f.get(), "EXPORTPDFACTIF")->setChecked(true);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QVERIFY(QFileInfo(dossier).isDir());
        QCOMPARE(misc("EXPORTPDFACTIF").toInt(), -1);
        QVERIFY(m_app->prompts.shown.empty());
    }

    // A plain file named piluliers stands in the way, so the folder cannot be created. One error
    // names the folder, yet the row is still written, so a folder failure does not undo the
    // options.
    void pdfFolderThatCannotBeMadeIsReported()
    {
        // A file stands where the folder should be.
        QFile bloque(m_app->fichier("piluliers"));
        QVERIFY(bloque.open(QIODevice::WriteOnly));
        bloque.close();
        auto f = ouvre();
        controle<QCheckBox>(f.get(), "EXPORTPDFACTIF")->setChecked(true);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(m_app->prompts.count("error"), 1);
        QCOMPARE(m_app->prompts.last(),
                 QStringLiteral("Impossible de créer le dossier piluliers pour y stocker des données PDF"));
        // The options themselves were stored.
        QCOMPARE(misc("EXPORTPDFACTIF").toInt(), -1);
    }

    // A value of 0 in oubli leaves the alert on and -1 turns it off. With the alert on, a delay of
    // 0 becomes 3 and is written to the row on opening, while 5 is kept. With the alert off, 0
    // stays and the spin box is disabled.
    void alertDelayOnOpening_data()
    {
        QTest::addColumn<int>("oubli");
        QTest::addColumn<int>("delai");
        QTest::addColumn<int>("attendu");
        QTest::addColumn<bool>("modifiable");
        QTest::newRow("alert on, no delay") << 0 << 0 << 3 << true;
        QTest::newRow("alert on, delay kept") << 0 << 5 << 5 << true;
        QTest::newRow("alert off") << -1 << 0 << 0 << false;
    }
    void alertDelayOnOpening()
    {
        QFETCH(int, oubli);
        QFETCH(int, delai);
        QFETCH(int, attendu);
        QFETCH(bool, modifiable);
        // The named placeholders are bound from the list in order; Refresh makes the dataset
        // reread the row before the dialog reads it.
        m_dm->ADOConnection1.exec("UPDATE T_MISC SET NEPASTESTEROUBLI = :o, DELAIALERTEOUBLI = :d", {oubli, delai});
        m_dm->ADOmisc.Refresh();
        auto f = ouvre();
        QCOMPARE(misc("DELAIALERTEOUBLI").toInt(), attendu);
        QCOMPARE(f->SpinDelaiAlerte->value(), attendu);
        QCOMPARE(f->SpinDelaiAlerte->isEnabled(), modifiable);
        // Ticking the alert off (or on again) follows at once.
        controle<QCheckBox>(f.get(), "NEPASTESTEROUBLI")->click();
        QCOMPARE(f->SpinDelaiAlerte->isEnabled(), !modifiable);
    }

    // Three buttons use the three answers in order. The cancelled middle one leaves DOSSIEREXPORT
    // empty, the photo folder goes to T_MISC and the backup folder to T_PARAM.
    void folderButtons()
    {
        auto f = ouvre();
        const QString photos = m_app->fichier("photos");
        const QString svg = m_app->fichier("sauvegardes");
        m_dossiers.answers = {photos, std::nullopt, svg};
        controle<QPushButton>(f.get(), "DOSSIERPHOTO_choix")->click();
        QCOMPARE(controle<QLineEdit>(f.get(), "DOSSIERPHOTO")->text(), photos);
        controle<QPushButton>(f.get(), "DOSSIEREXPORT_choix")->click();   // cancelled
        controle<QPushButton>(f.get(), "DESTINATIONSVG_choix")->click();
        QCOMPARE(m_dossiers.shown.size(), size_t(3));
        QCOMPARE(m_dossiers.shown[0].kind, QStringLiteral("folder"));
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(misc("DOSSIERPHOTO").toString(), photos);
        QCOMPARE(misc("DOSSIEREXPORT").toString(), QString());
        QCOMPARE(param("DESTINATIONSVG").toString(), svg);

        // The "-" button empties the photo folder.
        auto g = ouvre();
        QCOMPARE(controle<QLineEdit>(g.get(), "DOSSIERPHOTO")->text(), photos);
        controle<QPushButton>(g.get(), "DOSSIERPHOTO_efface")->click();
        bouton(g.get(), "&Ok")->click();
        QCOMPARE(misc("DOSSIERPHOTO").toString(), QString());
    }

    // A 40 by 20 red logo is saved and named in LOGODOSSIER. With no head picture chosen, the
    // header shows nothing until "Logo du dossier" is picked, and then its centre pixel is red.
    void cardPictureMenus()
    {
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::red);
        const QString chemin = m_app->fichier("logo.png");
        QVERIFY(logo.save(chemin));
        m_dm->ADOConnection1.exec("UPDATE T_MISC SET LOGODOSSIER = :l", {chemin});
        m_dm->ADOmisc.Refresh();

        auto f = ouvre();
        f->montrePage(TFpref::Page::PilulierPersonnalisable);
        QVERIFY(f->ImageTete->pixmap().isNull());
        QTest::mouseClick(f->ImageTete, Qt::LeftButton);
        QVERIFY(f->MenuTete->isVisible());
        f->MenuTete->actions().at(2)->trigger();   // "Logo du dossier"
        // Triggering an action does not close the popup, so it is hidden by hand before the next
        // click.
        f->MenuTete->hide();
        const QImage montre = f->ImageTete->pixmap().toImage();
        QVERIFY(!montre.isNull());
        QCOMPARE(QColor(montre.pixel(montre.width() / 2, montre.height() / 2)), QColor(Qt::red));

        // The click is on the third cell only, yet the check below expects every cell label to
        // show a picture after "Code Barre".
        QTest::mouseClick(f->ImagesAlveole[2], Qt::LeftButton);
        QVERIFY(f->MenuAlveole->isVisible());
        QCOMPARE(f->MenuAlveole->actions().at(4)->text(), QStringLiteral("Code Barre"));
        f->MenuAlveole->actions().at(4)->trigger();
        f->MenuAlveole->hide();
        for (QLabel *l : f->ImagesAlveole)
            QVERIFY(!l->pixmap().isNull());
        // Nothing is written before OK.
        QCOMPARE(misc("PPPHOTOTETE").toInt(), 0);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(misc("PPPHOTOTETE").toInt(), 2);
        QCOMPARE(misc("PPPHOTOALVEOLE").toInt(), 4);
    }

    // The file named by LOGODOSSIER holds plain text, and PPPHOTOTETE 2 asks for the logo; the
    // header stays empty and no prompt is shown.
    void unreadableLogoShowsNothing()
    {
        const QString chemin = m_app->fichier("logo.png");
        QFile faux(chemin);
        QVERIFY(faux.open(QIODevice::WriteOnly));
        faux.write("pas une image");
        faux.close();
        m_dm->ADOConnection1.exec("UPDATE T_MISC SET LOGODOSSIER = :l, PPPHOTOTETE = 2", {chemin});
        m_dm->ADOmisc.Refresh();
        auto f = ouvre();
        QVERIFY(f->ImageTete->pixmap().isNull());
        QVERIFY(m_app->prompts.shown.empty());
    }

    // With a null second base the backup check box is disabled, yet OK still accepts and writes
    // T_MISC.
    void withoutDrugBase()
    {
        auto f = ouvre(false);
        QVERIFY(!controle<QCheckBox>(f.get(), "SVGNEPASDEMANDER")->isEnabled());
        controle<QCheckBox>(f.get(), "IMPRESSIONNB")->setChecked(true);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(f->result(), int(QDialog::Accepted));
        QCOMPARE(misc("IMPRESSIONNB").toInt(), -1);
    }

    // The saved printer is missing from the installed list, yet the combo still shows it and OK
    // keeps it unchanged.
    void aPrinterNoLongerInstalledIsKept()
    {
        m_imprimantes.printerNames = {"Autre"};
        auto f = ouvre();
        auto *c = controle<QComboBox>(f.get(), "ImprimanteEtiquette");
        QCOMPARE(c->currentText(), QStringLiteral("Bureau"));
        controle<QCheckBox>(f.get(), "QuelesHP")->setChecked(true);
        bouton(f.get(), "&Ok")->click();
        QCOMPARE(m_app->reglages->readString("ImprimanteEtiquette"), QStringLiteral("Bureau"));
    }

    // The dialog is never shown; montrePage alone selects the tab, Sauvegardes giving
    // Tabsauvegarde and Autre giving TabSheetAutre.
    void opensOnTheCallersPage()
    {
        TFpref f(nullptr, m_dm.get(), m_dib.get(), m_app->reglages.get());
        f.montrePage(TFpref::Page::Sauvegardes);
        QCOMPARE(f.PageControl->currentWidget(), f.Tabsauvegarde);
        f.montrePage(TFpref::Page::Autre);
        QCOMPARE(f.PageControl->currentWidget(), f.TabSheetAutre);
    }

    // The pictures and a password are filled in so the pages look used. The five names follow the
    // tab order by index, and each image is written to a velma-fpref folder under the temporary
    // directory.
    void screenshots()
    {
        m_dm->ADOConnection1.exec("UPDATE T_MISC SET PPPHOTOTETE = 1, PPPHOTOALVEOLE = 4, TOBOTPSWFTP = :p", {QStringLiteral("secret")});
        m_dm->ADOmisc.Refresh();
        auto f = ouvre();
        const QDir sortie(QDir::temp().filePath("velma-fpref"));
        QVERIFY(sortie.mkpath("."));
        const char *noms[] = {"general", "transferts", "autres", "pilulier", "sauvegardes"};
        for (int i = 0; i < 5; ++i) {
            f->PageControl->setCurrentIndex(i);
            QVERIFY(f->grab().save(sortie.filePath(QStringLiteral("%1.png").arg(noms[i]))));
        }
        // The transfer pages that are not offered, as they would look.
        f->PageControl->setCurrentWidget(f->TabTransferts);
        // Every sub-tab of PageTransferts is forced visible so that the pages the dialog hides can
        // be captured too.
        for (int i = 0; i < f->PageTransferts->count(); ++i) {
            f->PageTransferts->setTabVisible(i, true);
            f->PageTransferts->setCurrentIndex(i);
            QVERIFY(f->grab().save(sortie.filePath(QStringLiteral("transferts-%1.png").arg(i))));
        }
    }
};

// Creates the application object and runs each private slot, with init and cleanup around every
// test; the moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFpref)
#include "test_fpref.moc"
