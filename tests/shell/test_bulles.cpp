// Sticky notes over the main window: created, rebuilt where they were,
// dragged and resized (stored at once), edited, deleted, and each dossier
// with its own notes across a restart and a change of dossier.
#include "principale.h"

#include "data/globals.h"
#include "patients/choixcouleur.h"
#include "platform/db/connection.h"
#include "shell/bulles.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

namespace {

// The notes of a dossier file: "TITRE|TEXTEBULLE|COULEUR|X,Y,WIDTH,HEIGHT|NOMCREATEUR", in table order.
QStringList Lignes(const QString &chemin)
{
    db::Connection c;
    c.open(chemin, db::Connection::Mode::ReadOnly);
    QSqlQuery q = c.run(db::parseSql("select TITRE, TEXTEBULLE, COULEUR, X, Y, WIDTH, HEIGHT, NOMCREATEUR "
                                     "from T_bulle order by NOBULLE"),
                        {});
    QStringList l;
    while (q.next())
        l << QString("%1|%2|%3|%4,%5,%6,%7|%8")
                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString());
    return l;
}

// The edit dialog answered: a title, a text, a colour; OK or cancel.
ui::ScriptedFenetres::Script Remplit(const QString &titre, const QString &texte, qint64 couleur, bool ok = true,
                                     qint64 *proposee = nullptr)
{
    return [=](QDialog &d) {
        auto &f = static_cast<TFBulle &>(d);
        if (proposee)
            *proposee = f.CBCouleur->valeur();
        f.Etitre->setText(titre);
        f.Mtexte->setPlainText(texte);
        f.CBCouleur->setValeur(couleur);
        (ok ? f.BtnOk : f.BtnAnnuler)->click();
        return f.result();
    };
}

// A gesture of the mouse on a note, from a point of one of its parts, by an
// offset on the screen (the note moves under the mouse meanwhile).
void Glisse(QWidget *partie, QPoint depart, QPoint ecart)
{
    const QPoint ecran = partie->mapToGlobal(depart);
    QTest::mousePress(partie, Qt::LeftButton, {}, depart);
    QTest::mouseMove(partie, partie->mapFromGlobal(ecran + ecart / 2));
    QTest::mouseMove(partie, partie->mapFromGlobal(ecran + ecart));
    QTest::mouseRelease(partie, Qt::LeftButton, {}, partie->mapFromGlobal(ecran + ecart));
    QCoreApplication::processEvents();
}

// A note "Note" / "Texte" of that colour at 100, 120, 150 x 150 in the chosen dossier.
void UneBulle(Principale &p, qint64 couleur)
{
    p.Ecrit("insert into T_bulle (TITRE, TEXTEBULLE, COULEUR, X, Y, WIDTH, HEIGHT, NOMCREATEUR, DATEBULLE) "
            "values ('Note', 'Texte', :c, 100, 120, 150, 150, 'ADMIN', 45000.5)",
            {couleur});
}

} // namespace

class TestBulles : public QObject {
    Q_OBJECT
private slots:
    void creeEtReconstruit();
    void glisseEtRedimensionne();
    void edite();
    void reconstruitPendantLEdition();
    void supprime();
    void autrePoste();
    void chaqueDossierSesBulles();
};

void TestBulles::creeEtReconstruit()
{
    Principale p;
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    QVERIFY(w.Bulles->Panneaux().empty());

    // "Bulles": the dialog proposes red; the note appears at 500, 200, 150 x 150.
    qint64 proposee = -1;
    p.app.fenetres.script("FBulle", Remplit("Livraison", "Appeler le Dr Martin avant midi", 16711680, true, &proposee));
    w.Bouton("AdvBulles")->click();
    QCOMPARE(proposee, 255);
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    TBulle *b = w.Bulles->Panneaux().front();
    QCOMPARE(b->parentWidget(), &w);   // over the main window, not a window of its own
    QVERIFY(!b->isWindow());
    QVERIFY(b->isVisible());
    QCOMPARE(b->geometry(), QRect(500, 200, 150, 150));
    QCOMPARE(b->Titre->text(), "Livraison");
    QCOMPARE(b->Texte->text(), "Appeler le Dr Martin avant midi");
    QCOMPARE(b->Statut->text(), "15/03/2024 10:30:00-ADMIN");
    QCOMPARE(b->Entete->palette().color(QPalette::Window), QColor(0, 0, 255));
    QVERIFY(!b->Fermer);   // a new note has no close button
    QCOMPARE(Lignes(CheminBase),
             QStringList{"Livraison|Appeler le Dr Martin avant midi|16711680|500,200,150,150|ADMIN"});

    // Cancelled: nothing.
    p.app.fenetres.script("FBulle", Remplit("Autre", "x", 255, false));
    w.Commande("AdvBulles");
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    QCOMPARE(Lignes(CheminBase).size(), 1);

    // Rebuilt from the table: same place and size, with a close button,
    // which hides the note until the next rebuild.
    w.Affiche_bulle();
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    b = w.Bulles->Panneaux().front();
    QCOMPARE(b->geometry(), QRect(500, 200, 150, 150));
    QCOMPARE(b->Statut->text(), "15/03/2024 10:30:00-ADMIN");
    QVERIFY(b->Fermer);
    b->Fermer->click();
    QVERIFY(!b->isVisible());
    w.Affiche_bulle();
    QVERIFY(w.Bulles->Panneaux().front()->isVisible());
    p.Ferme();
}

void TestBulles::glisseEtRedimensionne()
{
    Principale p;
    UneBulle(p, 255);
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    TBulle *b = w.Bulles->Panneaux().front();
    QCOMPARE(b->geometry(), QRect(100, 120, 150, 150));

    // Dragged by its text: the new place is stored at once.
    Glisse(b->Texte, QPoint(30, 30), QPoint(40, 30));
    QCOMPARE(b->geometry(), QRect(140, 150, 150, 150));
    QCOMPARE(Lignes(CheminBase), QStringList{"Note|Texte|255|140,150,150,150|ADMIN"});

    // Resized by its lower right corner.
    const QPoint coin = b->Statut->mapFrom(b, QPoint(b->width() - 4, b->height() - 4));
    Glisse(b->Statut, coin, QPoint(50, 20));
    QCOMPARE(b->geometry(), QRect(140, 150, 200, 170));
    QCOMPARE(Lignes(CheminBase), QStringList{"Note|Texte|255|140,150,200,170|ADMIN"});
    // Never smaller than 80 x 40.
    const QPoint coin2 = b->Statut->mapFrom(b, QPoint(b->width() - 4, b->height() - 4));
    Glisse(b->Statut, coin2, QPoint(-500, -500));
    QCOMPARE(b->size(), QSize(80, 40));
    QCOMPARE(Lignes(CheminBase), QStringList{"Note|Texte|255|140,150,80,40|ADMIN"});

    // Deleted on another workstation: a move changes nothing in the table.
    p.Ecrit("delete from T_bulle");
    Glisse(b->Texte, QPoint(10, 10), QPoint(5, 5));
    QCOMPARE(p.app.prompts.shown.size(), size_t(0));
    QVERIFY(Lignes(CheminBase).isEmpty());
    p.Ferme();
}

void TestBulles::edite()
{
    Principale p;
    UneBulle(p, 65535);
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    TBulle *b = w.Bulles->Panneaux().front();

    // A double click opens the dialog on the note; Cancel leaves everything.
    QString titreVu;
    qint64 couleurVue = 0;
    p.app.fenetres.script("FBulle", [&](QDialog &d) {
        auto &f = static_cast<TFBulle &>(d);
        titreVu = f.Etitre->text();
        couleurVue = f.CBCouleur->valeur();
        f.Etitre->setText("Changé");
        f.BtnAnnuler->click();
        return f.result();
    });
    QTest::mouseDClick(b->Texte, Qt::LeftButton, {}, QPoint(20, 20));
    QCoreApplication::processEvents();
    QCOMPARE(p.app.fenetres.count("FBulle"), 1);
    QCOMPARE(titreVu, "Note");
    QCOMPARE(couleurVue, 65535);
    QCOMPARE(b->Titre->text(), "Note");
    QCOMPARE(Lignes(CheminBase), QStringList{"Note|Texte|65535|100,120,150,150|ADMIN"});

    // OK: the panel and the row take the title, the text and the colour.
    p.app.fenetres.script("FBulle", Remplit("Rappel", "Renouveler DUPONT", 32768));
    QTest::mouseDClick(b->Titre, Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::processEvents();
    QCOMPARE(b->Titre->text(), "Rappel");
    QCOMPARE(b->Texte->text(), "Renouveler DUPONT");
    QCOMPARE(b->Entete->palette().color(QPalette::Window), QColor(0, 128, 0));
    QCOMPARE(Lignes(CheminBase), QStringList{"Rappel|Renouveler DUPONT|32768|100,120,150,150|ADMIN"});
    p.Ferme();
}

void TestBulles::reconstruitPendantLEdition()
{
    // The main window is activated again when the dialog closes, and rebuilds
    // the notes while the edit is still running: the panel that was double
    // clicked goes, later, and the new one shows the edit.
    Principale p;
    UneBulle(p, 255);
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    QPointer<TBulle> ancien = w.Bulles->Panneaux().front();
    p.app.fenetres.script("FBulle", [&](QDialog &d) {
        w.FormActivate();   // the activation as the dialog closes
        return Remplit("Après", "Texte modifié", 255)(d);
    });
    QTest::mouseDClick(ancien->Texte, Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_VERIFY(ancien.isNull());
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    TBulle *b = w.Bulles->Panneaux().front();
    QCOMPARE(b->Titre->text(), "Après");
    QCOMPARE(b->Texte->text(), "Texte modifié");
    QCOMPARE(Lignes(CheminBase), QStringList{"Après|Texte modifié|255|100,120,150,150|ADMIN"});
    p.Ferme();
}

void TestBulles::supprime()
{
    Principale p;
    UneBulle(p, 255);
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    QPointer<TBulle> b = w.Bulles->Panneaux().front();
    QCOMPARE(EntreesMenu(b->Menu), QStringList{"Supprimer"});

    // "Non": the note stays.
    b->Menu->actions().front()->trigger();
    QCoreApplication::processEvents();
    QCOMPARE(p.app.prompts.last(), "Confirmez vous la suppression de cette bulle ?");
    QCOMPARE(p.app.prompts.count("yesNo"), 1);
    QCOMPARE(Lignes(CheminBase).size(), 1);
    QVERIFY(!b.isNull());

    // "Oui": the row goes, the notes are rebuilt: none left.
    p.app.prompts.answers.push_back(ui::Answer::Yes);
    b->Menu->actions().front()->trigger();
    QCoreApplication::processEvents();
    QVERIFY(Lignes(CheminBase).isEmpty());
    QVERIFY(w.Bulles->Panneaux().empty());
    QTRY_VERIFY(b.isNull());
    p.Ferme();
}

void TestBulles::autrePoste()
{
    // Another workstation holds the dossier: a new note or an edit is told
    // once and nothing shows what the dossier did not keep.
    db::Connection::setBusyTimeoutMs(50);
    Principale p;
    UneBulle(p, 255);
    QVERIFY(p.Demarre());
    TFmain &w = *p.fenetre;
    TBulle *b = w.Bulles->Panneaux().front();
    p.app.fenetres.script("FBulle", Remplit("Nouvelle", "Texte", 255));
    {
        AutrePoste autre(CheminBase);
        w.Commande("AdvBulles");
        QTest::mouseDClick(b->Texte, Qt::LeftButton, {}, QPoint(20, 20));
        QCoreApplication::processEvents();
    }
    db::Connection::setBusyTimeoutMs(5000);
    QCOMPARE(p.app.prompts.count("error"), 2);
    QVERIFY2(p.app.prompts.last().contains("un autre poste"), qPrintable(p.app.prompts.last()));
    QCOMPARE(w.Bulles->Panneaux().size(), size_t(1));
    QCOMPARE(b->Titre->text(), "Note");
    QCOMPARE(Lignes(CheminBase), QStringList{"Note|Texte|255|100,120,150,150|ADMIN"});
    p.Ferme();
}

void TestBulles::chaqueDossierSesBulles()
{
    Principale p;
    p.Dossier("Second.vlq");
    p.Ecrit("insert into T_bulle (TITRE, TEXTEBULLE, COULEUR, X, Y, WIDTH, HEIGHT, NOMCREATEUR, DATEBULLE) "
            "values ('Tilleuls 1', 'a', 255, 20, 30, 150, 150, 'ADMIN', 45000.5), "
            "('Tilleuls 2', 'b', 65535, 300, 40, 180, 120, 'ADMIN', 45000.5)");
    p.Ecrit("insert into T_bulle (TITRE, TEXTEBULLE, COULEUR, X, Y, WIDTH, HEIGHT, NOMCREATEUR, DATEBULLE) "
            "values ('Lilas', 'c', 32768, 60, 70, 150, 150, 'ADMIN', 45000.5)",
            {}, "Second.vlq");
    QVERIFY(p.Demarre());
    auto titres = [&] {
        QStringList l;
        for (TBulle *b : p.fenetre->Bulles->Panneaux())
            l << b->Titre->text() + "@" + QString("%1,%2").arg(b->x()).arg(b->y());
        return l;
    };
    QCOMPARE(titres(), (QStringList{"Tilleuls 1@20,30", "Tilleuls 2@300,40"}));
    QCoreApplication::processEvents();
    p.fenetre->grab().save(QDir::temp().filePath("velma-bulles.png"));
    Glisse(p.fenetre->Bulles->Panneaux().front()->Texte, QPoint(20, 20), QPoint(100, 50));

    // Another dossier: its own notes only.
    p.choix = "Second.vlq";
    p.fenetre->Commande("AdvOUVRIR");
    QCOMPARE(titres(), QStringList{"Lilas@60,70"});

    // Back to the first after a restart: its notes where they were left.
    p.Ferme();
    p.choix = "Essai.vlq";
    QVERIFY(p.Demarre());
    QCOMPARE(titres(), (QStringList{"Tilleuls 1@120,80", "Tilleuls 2@300,40"}));
    p.Ferme();
}

QTEST_MAIN(TestBulles)
#include "test_bulles.moc"
