// The drug chooser as the user drives it: the search box, the grid, choosing,
// closing, the out-of-date banner, and adding, modifying and deleting drugs
// through the detail dialog.
#include "data/bcb.h"
#include "data/datamoduledib.h"
#include "data/globals.h"
#include "data/pictures.h"
#include "drugs/modelebcb.h"
#include "drugs/wchoixbcb.h"
#include "drugs/wdetbcb.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {
// Model column indexes used by the checks. Column 6 is hidden in the grid, as ouverture checks.
enum { ColCip7 = 1, ColDenomination = 2, ColCip13 = 3, ColHP = 4, ColPhoto = 5, ColFavoris = 7 };

// Screenshot path: the directory named by the environment variable read here, else the temporary
// directory, with the prefix added to the file name.
QString png(const QString &nom)
{
    return qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()) + "/velma-" + nom;
}
} // namespace

// init gives each test a new application and drug module. It clears the two static hooks
// OuvreMiseAJour and OuvrePrisePhoto, which every chooser window shares, so a hook set in one test
// cannot run in the next; cleanup clears them again.
class TestChoixBcb : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDataModuleDib> dib;

    QString cellule(TFchoixBCB &f, int ligne, int colonne)
    {
        return f.Modele->data(f.Modele->index(ligne, colonne)).toString();
    }
    // Fills the box and clicks the button, as the user would.
    void cherche(TFchoixBCB &f, const QString &texte)
    {
        f.Erecherche->setText(texte);
        f.BtnCherche->click();
    }
    // Finds a menu entry by its exact text, or returns nullptr when no entry has it.
    QAction *action(TFchoixBCB &f, const QString &texte)
    {
        for (QAction *a : f.MenuModifier->actions())
            if (a->text() == texte)
                return a;
        return nullptr;
    }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dib = app->ouvreBaseDib();
        QVERIFY(dib);
        app->prompts.clear();
        TFchoixBCB::OuvreMiseAJour = nullptr;
        TFchoixBCB::OuvrePrisePhoto = nullptr;
    }
    void cleanup()
    {
        TFchoixBCB::OuvreMiseAJour = nullptr;
        TFchoixBCB::OuvrePrisePhoto = nullptr;
        dib.reset();
        app.reset();
    }

    // Opening runs no query: Qmed stays closed, the grid is empty, the banner is hidden and the
    // focus is in the search box.
    void ouverture()
    {
        TFchoixBCB f(nullptr, dib.get());
        QCOMPARE(f.windowTitle(), QString("Choix d'un médicament"));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QVERIFY(!f.Qmed.Active());
        QCOMPARE(f.Modele->rowCount(), 0);
        QVERIFY(f.Bandeau->isHidden());
        QCOMPARE(QApplication::focusWidget(), f.Erecherche);
        QCOMPARE(f.Modele->headerData(ColCip7, Qt::Horizontal).toString(), QString("CIP 7"));
        QCOMPARE(f.Modele->headerData(ColDenomination, Qt::Horizontal).toString(), QString("Dénomination"));
        QVERIFY(f.Grille->isColumnHidden(6));
    }

    // The box uppercases as the user types. Enter runs the search without closing the window and
    // moves the focus to the grid. The first row becomes current, so Laspect shows its aspect and
    // the outside-organizer column reads as checked.
    void rechercheTapee()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::keyClicks(f.Erecherche, "kard");
        QCOMPARE(f.Erecherche->text(), QString("KARD"));
        QTest::keyClick(f.Erecherche, Qt::Key_Return);
        QVERIFY(f.isVisible());
        QCOMPARE(f.Lnombre->text(), QString("1 réponse(s)"));
        QCOMPARE(QApplication::focusWidget(), f.Grille);
        QCOMPARE(cellule(f, 0, ColCip7), fixtures::kKardegic.cip);
        QCOMPARE(cellule(f, 0, ColDenomination), fixtures::kKardegic.libelle);
        QCOMPARE(cellule(f, 0, ColCip13), fixtures::kKardegic.cip13);
        QCOMPARE(f.Modele->data(f.Modele->index(0, ColHP), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(f.Laspect->text(), fixtures::kKardegic.aspect);

        // A scanned GS1 text is cut in the box.
        cherche(f, "010" + fixtures::kDoliprane.cip13 + "17281231");
        // A scanned GS1 text is replaced in the box by its 13-digit code before the search.
        QCOMPARE(f.Erecherche->text(), fixtures::kDoliprane.cip13);
        QCOMPARE(f.Lnombre->text(), QString("1 réponse(s)"));
        QCOMPARE(f.Laspect->text(), fixtures::kDoliprane.aspect);
    }

    void libelleEtFavoris()
    {
        db::Connection &c = dib->ADOMyConnection;
        c.exec("update T_BCB set COMMENTAIRE = 'PREVISCAN (MAISON)', FAVORIS = -1 where CODECIP = ?",
               {EncodeBcb(fixtures::kPreviscan.cip)});
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, "P");
        QCOMPARE(f.Lnombre->text(), QString("2 réponse(s)"));
        // The favourite comes first, under the pharmacy's label, with a star.
        QCOMPARE(cellule(f, 0, ColDenomination), QString("PREVISCAN (MAISON)"));
        // The pharmacy's COMMENTAIRE replaces the label in the name column. The FAVORIS = -1 row
        // comes first and is the only one with a decoration in the favourites column.
        QCOMPARE(cellule(f, 1, ColDenomination), fixtures::kSansClasse.libelle);
        QVERIFY(!f.Modele->data(f.Modele->index(0, ColFavoris), Qt::DecorationRole).isNull());
        QVERIFY(f.Modele->data(f.Modele->index(1, ColFavoris), Qt::DecorationRole).isNull());
    }

    // Enter in a grid with rows closes the chooser with result 1, and Qmed stays on the chosen
    // row, so callers read the drug from it.
    void choisir()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, "D");
        QTest::keyClick(f.Grille, Qt::Key_Return);
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), 1);
        QCOMPARE(DecodeBcb(f.Qmed.FieldByName("CODECIP").asString()), fixtures::kDoliprane.cip);

        // Nothing found: Enter and a double click do nothing; "Choisir" still closes with 1.
        f.show();
        // The result is reset to 0 so that the final 1 can only come from the button, since Enter
        // and ChoisirSiLignes must do nothing when there are no rows.
        f.setResult(0);
        cherche(f, "ZZZ");
        QCOMPARE(f.Lnombre->text(), QString("0 réponse(s)"));
        QTest::keyClick(f.Grille, Qt::Key_Return);
        f.ChoisirSiLignes();
        QVERIFY(f.isVisible());
        f.BtnChoisir->click();
        QCOMPARE(f.result(), 1);
    }

    // Escape and the close button both end with result 2.
    void fermer()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        QTest::keyClick(&f, Qt::Key_Escape);
        QCOMPARE(f.result(), 2);
        f.show();
        f.BtnFermer->click();
        QCOMPARE(f.result(), 2);
    }

    void bandeau_data()
    {
        QTest::addColumn<int>("jours");
        QTest::addColumn<bool>("visible");
        QTest::newRow("60 days old") << 60 << false;
        QTest::newRow("61 days old") << 61 << true;
    }
    void bandeau()
    {
        QFETCH(int, jours);
        QFETCH(bool, visible);
        // The clock is set whole days after the base date plus 0.4 of a day. 60.4 days shows no
        // banner, so the time of day is not counted.
        app->horloge.set(rtl::fromDate(QDate(2026, 12, 1)) + jours + 0.4);
        int miseAJour = 0;
        TFchoixBCB::OuvreMiseAJour = [&] { ++miseAJour; };
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.Bandeau->isVisible(), visible);
        if (!visible)
            return;
        QCOMPARE(f.Bandeau->text(),
                 QString("Votre base de données est du 01/12/2026. Pour la mettre à jour, cliquez ici"));
        QVERIFY(f.grab().save(png("choix-bandeau.png")));
        // Clicking the banner closes the chooser with 2 and calls OuvreMiseAJour exactly once.
        QTest::mouseClick(f.Bandeau, Qt::LeftButton);
        QCOMPARE(f.result(), 2);
        QCOMPARE(miseAJour, 1);
    }

    void ajouter()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        bool vu = false;
        app->fenetres.script("TFdetBCB", [&](QDialog &fenetre) {
            auto &d = static_cast<TFdetBCB &>(fenetre);
            vu = true;
            d.show();
            // QVERIFY returns from the function it is in, so the checks run inside a void lambda,
            // and the script callback can still return the dialog result.
            [&] {
                QVERIFY(d.GBfixe->isEnabled());
                QVERIFY(d.Ecip7->text().isEmpty());
                QVERIFY(!d.CBHP->isChecked());
                QVERIFY(!d.CBavk->isChecked());
            }();
            // The letter is refused and at most 7 digits are kept. The search box below shows that
            // the field ended as "9000017".
            QTest::keyClicks(d.Ecip7, "90a00017");   // letters are refused, 7 digits at most
            QTest::keyClicks(d.Ecip13, "3400990000177");
            QTest::keyClicks(d.ELibelle, "gelule maison");
            QTest::keyClicks(d.Econdition, "30");
            d.CBfavoris->setChecked(true);
            d.EobsPerso->setPlainText("Préparée à l'officine");
            d.grab().save(png("detail-ajout.png"));
            d.BtnOk->click();
            return d.result();
        });
        // "Non" to the confirmation: no dialog.
        app->prompts.answers = {ui::Answer::No};
        // Answering "No" to the confirmation opens no dialog.
        action(f, "Ajouter un médicament")->trigger();
        QVERIFY(!vu);
        app->prompts.clear();
        app->prompts.answers = {ui::Answer::Yes};
        action(f, "Ajouter un médicament")->trigger();
        QVERIFY(vu);
        QCOMPARE(app->prompts.texts(), QStringList{"Confirmez vous la création d'un nouveau produit ?"});
        // After the add the chooser searches the new code and shows it. The label was uppercased.
        // Laspect starts with a space because the aspect is empty and the observation follows it.
        QCOMPARE(f.Erecherche->text(), QString("9000017"));
        QCOMPARE(f.Lnombre->text(), QString("1 réponse(s)"));
        QCOMPARE(cellule(f, 0, ColDenomination), QString("GELULE MAISON"));
        QCOMPARE(f.Laspect->text(), QString(" Préparée à l'officine"));

        // The same code again is refused.
        app->prompts.clear();
        app->prompts.answers = {ui::Answer::Yes};
        action(f, "Ajouter un médicament")->trigger();
        // Adding the same code a second time is refused with the existing-code message.
        QCOMPARE(app->prompts.last(), QString("Création impossible le code CIP existe déjà"));
    }

    void modifier()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, fixtures::kKardegic.cip);
        app->fenetres.script("TFdetBCB", [&](QDialog &fenetre) {
            auto &d = static_cast<TFdetBCB &>(fenetre);
            d.show();
            [&] {
                // In modification the code group is disabled, and every field is filled from the
                // reference row.
                QVERIFY(!d.GBfixe->isEnabled());
                QCOMPARE(d.Ecip7->text(), fixtures::kKardegic.cip);
                QCOMPARE(d.Ecip13->text(), fixtures::kKardegic.cip13);
                QCOMPARE(d.ELibelle->text(), fixtures::kKardegic.libelle);
                QCOMPARE(d.Laspect->text(), fixtures::kKardegic.aspect);
                QCOMPARE(d.Econdition->text(), QString("30"));
                QVERIFY(d.CBHP->isChecked());   // from the reference row
                QVERIFY(!d.CBfavoris->isChecked());
            }();
            d.Elibelleperso->setText("KARDEGIC SACHET (MAISON)");
            d.EobsPerso->setPlainText("Dans un verre d'eau");
            d.grab().save(png("detail-modification.png"));
            d.BtnOk->click();
            return d.result();
        });
        action(f, "Modifier un médicament")->trigger();
        // After OK the grid row shows the personal label, Laspect shows the aspect followed by the
        // observation, and the outside-organizer flag stays checked.
        QCOMPARE(cellule(f, 0, ColDenomination), QString("KARDEGIC SACHET (MAISON)"));
        QCOMPARE(f.Laspect->text(), fixtures::kKardegic.aspect + " Dans un verre d'eau");
        QCOMPARE(dib->DonneLibelle(fixtures::kKardegic.cip), QString("KARDEGIC SACHET (MAISON)"));
        QCOMPARE(f.Modele->data(f.Modele->index(0, ColHP), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    }

    void modificationRefusee()
    {
        // A stored 13-digit code of another length cannot be confirmed.
        dib->ADOMyConnection.exec("update T_BCB set CODECIP13 = ? where CODECIP = ?",
                                  {EncodeBcb("340093148716"), EncodeBcb(fixtures::kDoliprane.cip)});
        // The 13-digit code stored with 12 digits makes OK show the validation message and keep
        // the dialog open. Cancel then gives Rejected, and nothing reaches T_BCBSUPP.
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, fixtures::kDoliprane.cip);
        int resultat = -1;
        app->fenetres.script("TFdetBCB", [&](QDialog &fenetre) {
            auto &d = static_cast<TFdetBCB &>(fenetre);
            d.show();
            d.Elibelleperso->setText("NE PAS ECRIRE");
            d.BtnOk->click();
            [&] { QVERIFY(d.isVisible()); }();
            d.BtnAnnuler->click();
            resultat = d.result();
            return resultat;
        });
        action(f, "Modifier un médicament")->trigger();
        QCOMPARE(resultat, int(QDialog::Rejected));
        QCOMPARE(app->prompts.texts(), QStringList{"Le code CIP 13 doit être renseigné à 13 chiffres"});
        QCOMPARE(cellule(f, 0, ColDenomination), fixtures::kDoliprane.libelle);
        QCOMPARE(dib->ADOMyConnection.scalar("select count(*) from T_BCBSUPP").toInt(), 0);
    }

    void supprimer()
    {
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, fixtures::kDoliprane.cip);
        // "No" keeps the row, and "Yes" deletes it; the question is asked on both attempts.
        app->prompts.answers = {ui::Answer::No};
        action(f, "Supprimer")->trigger();
        QCOMPARE(f.Lnombre->text(), QString("1 réponse(s)"));
        app->prompts.answers = {ui::Answer::Yes};
        action(f, "Supprimer")->trigger();
        QCOMPARE(app->prompts.texts(), (QStringList{"Confirmez vous la suppression de ce médicament ?",
                                                    "Confirmez vous la suppression de ce médicament ?"}));
        QCOMPARE(f.Lnombre->text(), QString("0 réponse(s)"));
        // Nothing current: nothing asked.
        app->prompts.clear();
        // With no current row, delete, modify and take a photo each return without asking
        // anything.
        action(f, "Supprimer")->trigger();
        action(f, "Modifier un médicament")->trigger();
        action(f, "Prendre une photo")->trigger();
        QVERIFY(app->prompts.shown.empty());
    }

    void photo()
    {
        // A small picture stored as JPEG in SURPRISE180 makes the row show a photo in the Image
        // label and a decoration in the photo column.
        QImage image(90, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter(&image).fillRect(20, 15, 50, 30, QColor(200, 60, 60));
        dib->ADOMyConnection.exec("update T_BCB set SURPRISE180 = ? where CODECIP = ?",
                                  {EncodeJpeg(image), EncodeBcb(fixtures::kPreviscan.cip)});
        int prises = 0;
        TFchoixBCB::OuvrePrisePhoto = [&](TFchoixBCB &) { ++prises; };
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        cherche(f, fixtures::kPreviscan.cip);
        QVERIFY(!f.Photo.isNull());
        QVERIFY(f.Image->pixmap().width() > 0);
        QVERIFY(!f.Modele->data(f.Modele->index(0, ColPhoto), Qt::DecorationRole).isNull());

        // With a photo already present, the replace question comes first, and "No" means the hook
        // is not called.
        app->prompts.answers = {ui::Answer::No};
        action(f, "Prendre une photo")->trigger();
        QCOMPARE(prises, 0);
        QCOMPARE(app->prompts.last(), QString("Une photo est déja affectée, voulez vous la remplacer ?"));
        app->prompts.answers = {ui::Answer::Yes};
        action(f, "Prendre une photo")->trigger();
        QCOMPARE(prises, 1);

        // Without a photo: no question.
        app->prompts.clear();
        // A drug without a photo calls the hook directly, with no question.
        cherche(f, fixtures::kKardegic.cip);
        QVERIFY(f.Photo.isNull());
        action(f, "Prendre une photo")->trigger();
        QCOMPARE(prises, 2);
        QVERIFY(app->prompts.shown.empty());

        // The enlarged picture.
        cherche(f, fixtures::kPreviscan.cip);
        int agrandie = 0;
        // Clicking the picture opens one TFimage dialog titled "Photo".
        app->fenetres.script("TFimage", [&](QDialog &d) {
            ++agrandie;
            [&] { QCOMPARE(d.windowTitle(), QString("Photo")); }();
            return 0;
        });
        QTest::mouseClick(f.Image, Qt::LeftButton);
        QCOMPARE(agrandie, 1);
    }

    void captureBaseLivree()
    {
        // The window on the sample base, as a person sees it.
        dib.reset();
        // The module is released before its file is removed, and the shipped sample base is
        // installed in its place.
        QFile::remove(app->fichier("Myvelmaquorin.dib"));
        app->installeBaseLivree();
        dib = app->moduleDib();
        QVERIFY(dib->Ouvre_Mybase());
        // Once marked as a favourite, 3156123 comes first. Moving the current index to row 1 moves
        // Qmed to 3202543, the drug given a photo, so the capture shows both.
        dib->MedicamentFavoris("3156123");
        QImage image(90, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setBrush(QColor(240, 240, 240));
        p.drawEllipse(20, 12, 50, 36);
        p.end();
        dib->ADOMyConnection.exec("update T_BCB set SURPRISE180 = ? where CODECIP = ?",
                                  {EncodeJpeg(image), EncodeBcb("3202543")});
        TFchoixBCB f(nullptr, dib.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        cherche(f, "PARACETAMOL");
        QVERIFY(f.Qmed.RecordCount() >= 3);
        QCOMPARE(cellule(f, 0, ColCip7), QString("3156123"));
        f.Grille->setCurrentIndex(f.Modele->index(1, ColCip7));
        QCOMPARE(DecodeBcb(f.Qmed.FieldByName("CODECIP").asString()), QString("3202543"));
        QVERIFY(!f.Photo.isNull());
        QVERIFY(f.grab().save(png("choix.png")));
    }

    void modeBelge()
    {
        // BaseBelgique is read when each window is built: it is reset right after both are
        // constructed, and the checks still see the labels it selected. Resetting it at once keeps
        // it from reaching other tests.
        BaseBelgique = true;
        TFchoixBCB f(nullptr, dib.get());
        TFdetBCB d(false);
        BaseBelgique = false;
        QCOMPARE(f.Modele->headerData(ColCip7, Qt::Horizontal).toString(), QString("CNK"));
        QCOMPARE(d.windowTitle(), QString("Médicament"));
        QCOMPARE(d.Lcip7->text(), QString("Code CNK 7"));
    }
};

QTEST_MAIN(TestChoixBcb)
#include "test_wchoixbcb.moc"
