// The patient check list the print windows share: the query with its bound
// values or re-read from the main list, the sort orders of each window, the
// single-patient filter, the lone patient ticked, the capacity and its
// warning, the line text, and the widgets over a real dossier.
#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "print/common/listecoches.h"

#include "fixtures/dossiers.h"
#include "fixtures/residents.h"
#include "fixtures/semaineessai.h"

#include <QAbstractItemDelegate>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

class TestListeCoches : public QObject {
    Q_OBJECT
    std::unique_ptr<fixtures::Application> app;
    std::unique_ptr<TDatamodule1> dm;
    int durand = 0, martin = 0, petit = 0;

    QStringList lignes(const ListeCochePatients &l) { return l.Lignes; }

private slots:
    void init()
    {
        app = std::make_unique<fixtures::Application>();
        dm = app->ouvreDossier();
        QVERIFY(dm);
        durand = essai::Patient(*dm, QStringLiteral("DURAND"), QStringLiteral("Jean"), QStringLiteral("12"));
        martin = essai::Patient(*dm, QStringLiteral("MARTIN"), QStringLiteral("Paul"), QString());
        petit = essai::Patient(*dm, QStringLiteral("PETIT"), QStringLiteral("Anne"), QStringLiteral("1"));
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set SERVICE = 'B', MEDECIN = 'Z' where NOPATIENT = ?"),
                                {durand});
        dm->ADOConnection1.exec(QStringLiteral("update T_PATIENT set SERVICE = 'A', MEDECIN = 'Y' where NOPATIENT <> ?"),
                                {durand});
    }
    void cleanup()
    {
        dm.reset();
        app.reset();
    }

    void tris_data()
    {
        QTest::addColumn<int>("tri");
        QTest::addColumn<QStringList>("attendu");
        const QString d = QStringLiteral("DURAND Jean (12)"), m = QStringLiteral("MARTIN Paul ()"),
                      p = QStringLiteral("PETIT Anne (1)");
        QTest::newRow("alphabétique") << 0 << QStringList{d, m, p};
        // A patient without a room sorts first and reads "NOM PRENOM ()".
        QTest::newRow("chambre") << 1 << QStringList{m, p, d};
        QTest::newRow("service") << 2 << QStringList{m, p, d};
        QTest::newRow("médecin") << 3 << QStringList{m, p, d};
    }
    void tris()
    {
        QFETCH(int, tri);
        QFETCH(QStringList, attendu);
        ListeCochePatients l(dm->ADOConnection1, CaptionsTrier);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        l.Tri = tri;
        l.Charger();
        QCOMPARE(l.Lignes, attendu);
        QCOMPARE(int(l.Numeros.size()), 3);
        QCOMPARE(l.patientsCoches().size(), size_t(0));
        l.toutCocher(true);
        QCOMPARE(l.patientsCoches().size(), size_t(3));
        QCOMPARE(l.patientsCoches().front().second, attendu.front());
        // A new order drops the ticks.
        l.Tri = 0;
        l.Charger();
        QCOMPARE(l.patientsCoches().size(), size_t(0));
    }

    void captionsDesFenetres()
    {
        QCOMPARE(CaptionsTriHebdo[0], QStringLiteral("Tri par ordre alphabétique"));
        QCOMPARE(CaptionsTrier[3], QStringLiteral("Trier par médecin"));
        QCOMPARE(OrdresTri[1], QStringLiteral("Order by Numerochambre,nom COLLATE FRANCAIS,prenom COLLATE FRANCAIS"));
    }

    void requeteEtValeurs()
    {
        // The main list filtered on a service: its bound value goes with it.
        ListeCochePatients l(dm->ADOConnection1, CaptionsTrier);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient"), QStringLiteral("where SERVICE = :service")};
        l.ParametresRequete = {{QStringLiteral("service"), QStringLiteral("A")}};
        l.Tri = -1;
        l.Charger();
        QCOMPARE(l.count(), 2);
        QCOMPARE(l.Services, (QStringList{QStringLiteral("A"), QStringLiteral("A")}));
        QVERIFY(!l.Coches[0] && !l.Coches[1]);

        // Re-read from the main list at each load.
        QString service = QStringLiteral("B");
        l.source = [&] {
            return RequeteListe{{QStringLiteral("select * from T_patient"), QStringLiteral("where SERVICE = :s")},
                                {{QStringLiteral("s"), service}}};
        };
        l.Charger();
        QCOMPARE(l.Lignes, QStringList{QStringLiteral("DURAND Jean (12)")});
        QVERIFY(l.Coches[0]);   // alone: ticked
        service = QStringLiteral("A");
        l.Charger();
        QCOMPARE(l.count(), 2);
    }

    void unSeulPatient()
    {
        ListeCochePatients l(dm->ADOConnection1);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        l.FiltrePatient = martin;
        l.Charger();
        QCOMPARE(l.Numeros, std::vector<int>{martin});
        QVERIFY(l.Coches[0]);
        l.CocheSiSeul = false;
        l.Charger();
        QVERIFY(!l.Coches[0]);
        // An empty list: nothing, and nothing said.
        l.FiltrePatient = 99999;
        l.Charger();
        QCOMPARE(l.count(), 0);
        QVERIFY(l.patientsCoches().empty());
        QVERIFY(app->prompts.texts().isEmpty());
    }

    void capacite()
    {
        {
            db::Transaction t(dm->ADOConnection1);
            for (int i = 0; i < CapaciteListe; ++i)
                dm->ADOConnection1.exec(QStringLiteral("insert into T_PATIENT (NOM, PRENOM) values (?, 'X')"),
                                        {QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'))});
            t.commit();
        }
        ListeCochePatients l(dm->ADOConnection1);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        l.Charger();
        QCOMPARE(l.count(), CapaciteListe);
        QCOMPARE(app->prompts.count(QStringLiteral("warning")), 1);
        QVERIFY(app->prompts.last().contains(QStringLiteral("5001 patients")));
    }

    void colonnes()
    {
        QCOMPARE(ListeCochePatients::Colonnes(1200), 3);
        QCOMPARE(ListeCochePatients::Colonnes(1201), 4);
    }

    void widgets()
    {
        ListeCochePatients l(dm->ADOConnection1, CaptionsTrier);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        CadreListePatients c(l);
        c.resize(600, 300);
        c.show();
        QCOMPARE(c.ComboTri->itemText(0), QStringLiteral("Trier par ordre alphabétique"));
        c.ChargerPatient();
        QCOMPARE(c.CBListe->model()->rowCount(), 3);
        QCOMPARE(c.texte(2), QStringLiteral("PETIT Anne (1)"));
        // Space on the current line ticks it, as the pharmacist does.
        c.CBListe->setFocus();
        c.CBListe->setCurrentIndex(c.modele->index(1));
        QTest::keyClick(c.CBListe, Qt::Key_Space);
        QVERIFY(c.coche(1));
        QCOMPARE(l.patientsCoches().front().first, martin);
        c.Button4->click();
        QCOMPARE(l.patientsCoches().size(), size_t(3));
        c.Button5->click();
        QVERIFY(l.patientsCoches().empty());
        // The drop-down reloads the list in its order.
        c.ComboTri->setCurrentIndex(1);
        QCOMPARE(c.texte(0), QStringLiteral("MARTIN Paul ()"));
    }

    // A print window's list, as wide as the window: the columns share its
    // width once it is laid out, and a name too long for its column keeps
    // the room at its end visible.
    void nomLong()
    {
        essai::Patient(*dm, QStringLiteral("DE LA ROCHEFOUCAULD-MONTMORENCY DES ETANGS"),
                       QStringLiteral("Marie-Bernadette"), QStringLiteral("214B"));
        for (int i = 0; i < 40; ++i)
            essai::Patient(*dm, QStringLiteral("RESIDENT %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Anne"),
                           QString::number(100 + i));
        ListeCochePatients l(dm->ADOConnection1, CaptionsTrier);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        QWidget fenetre;
        auto *v = new QVBoxLayout(&fenetre);
        auto *c = new CadreListePatients(l, &fenetre);
        v->addWidget(c);
        c->placeColonnes(900);   // placed before the window is laid out, as the windows do
        fenetre.resize(900, 420);
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        c->ChargerPatient();
        QCoreApplication::processEvents();
        // Three columns over the whole list.
        const int largeur = c->CBListe->viewport()->width();
        QVERIFY2(c->CBListe->gridSize().width() >= (largeur - 8) / 3 - 1,
                 qPrintable(QStringLiteral("%1 / %2").arg(c->CBListe->gridSize().width()).arg(largeur)));
        int ligne = -1;
        for (int i = 0; i < c->CBListe->model()->rowCount(); ++i)
            if (c->texte(i).startsWith(QStringLiteral("DE LA")))
                ligne = i;
        QVERIFY(ligne >= 0);
        QCOMPARE(c->CBListe->textElideMode(), Qt::ElideMiddle);
        const QString affiche = c->CBListe->fontMetrics().elidedText(c->texte(ligne), Qt::ElideMiddle,
                                                                     c->CBListe->gridSize().width() - 24);
        QVERIFY2(affiche.endsWith(QStringLiteral("(214B)")), qPrintable(affiche));
        QCOMPARE(c->modele->index(ligne).data(Qt::ToolTipRole).toString(), c->texte(ligne));
        QVERIFY(fenetre.grab().save(QDir::tempPath() + QStringLiteral("/velma-liste-coches-nom-long.png")));
        // Wider, the columns follow.
        const int avant = c->CBListe->gridSize().width();
        fenetre.resize(1300, 420);
        QCoreApplication::processEvents();
        QVERIFY(c->CBListe->gridSize().width() > avant);
    }

    // What the style needs to show a line whole (check box, margins, text),
    // against the room the list gives it.
    static QSize Besoin(const CadreListePatients &c, int ligne)
    {
        QStyleOptionViewItem opt;
        opt.initFrom(c.CBListe);
        opt.widget = c.CBListe;
        opt.font = c.CBListe->font();
        opt.fontMetrics = c.CBListe->fontMetrics();
        return c.CBListe->itemDelegate()->sizeHint(opt, c.modele->index(ligne));
    }

    // Residents sorted as a French reader expects, whatever the order of the
    // list: accented capitals with their letter, never after Z.
    void ordreFrancais_data()
    {
        QTest::addColumn<int>("tri");
        QTest::newRow("alphabétique") << 0;
        QTest::newRow("service") << 2;
        QTest::newRow("médecin") << 3;
    }
    void ordreFrancais()
    {
        QFETCH(int, tri);
        db::Connection &c = dm->ADOConnection1;
        c.exec(QStringLiteral("delete from T_PATIENT"));
        const QStringList noms = {"CELIK", "ÇELIK", "éloi", "ÉLOI-DUCHÊNE", "EMERY", "ÉMERY", "ODIN", "ŒUVRE",
                                  "ZORN"};
        for (int i = noms.size() - 1; i >= 0; --i)
            essai::Patient(*dm, noms[(i * 4) % noms.size()], QStringLiteral("Anne"), QStringLiteral("3"));
        c.exec(QStringLiteral("update T_PATIENT set SERVICE = 'Étage 1', MEDECIN = 'Dr Émery'"));
        ListeCochePatients l(c, CaptionsTrier);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        l.Tri = tri;
        l.Charger();
        QStringList attendu;
        for (const QString &n : noms)
            attendu << n + QStringLiteral(" Anne (3)");
        QCOMPARE(l.Lignes, attendu);
    }

    // A print window's list with the longest names met: a line is shown
    // whole, accents of capitals included, while the columns the list needs
    // fit its width; cut (room kept at the end) only when they do not.
    void nomsEntiers_data()
    {
        QTest::addColumn<int>("autres");
        QTest::addColumn<int>("points");   // the list's font size (0: the window's)
        QTest::addColumn<bool>("entier");
        QTest::newRow("quelques résidents, une colonne") << 6 << 0 << true;
        QTest::newRow("plus de colonnes que la fenêtre n'en montre") << 80 << 0 << false;
        // A workstation set to large characters: the rows grow with them.
        QTest::newRow("grands caractères") << 6 << 13 << true;
    }
    void nomsEntiers()
    {
        QFETCH(int, autres);
        QFETCH(int, points);
        QFETCH(bool, entier);
        const essai::Resident r = essai::ResidentPlein(*dm, essai::MedicamentsLivres());
        essai::Patient(*dm, QStringLiteral("ÉMERY-ÜLRICH"), QStringLiteral("Élodie"), QStringLiteral("7"));
        for (int i = 0; i < autres; ++i)
            essai::Patient(*dm, QStringLiteral("RÉSIDENT %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Ève"),
                           QString::number(100 + i));
        ListeCochePatients l(dm->ADOConnection1, CaptionsTriHebdo);
        l.RequeteDeBase = {QStringLiteral("select * from T_patient")};
        QWidget fenetre;
        auto *v = new QVBoxLayout(&fenetre);
        auto *c = new CadreListePatients(l, &fenetre);
        v->addWidget(c);
        if (points > 0) {
            QFont f = c->CBListe->font();
            f.setPointSize(points);
            c->CBListe->setFont(f);
        }
        c->placeColonnes(1000);
        fenetre.resize(1000, 640);   // the print windows' size
        fenetre.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
        c->ChargerPatient();
        QCoreApplication::processEvents();
        QVERIFY(fenetre.grab().save(
            QDir(qEnvironmentVariable("VELMA_PNG_DIR", QDir::tempPath()))
                .filePath(QStringLiteral("liste-coches-%1-%2.png").arg(autres).arg(points))));
        int plein = -1;
        for (int i = 0; i < c->modele->rowCount(); ++i) {
            if (c->texte(i).startsWith(r.nom))
                plein = i;
            // Every line as high as its text needs: the accents of "É", "Ü",
            // above the font's ascent in many faces, stay in the line the
            // style centres the text in.
            const QRect rect = c->CBListe->visualRect(c->modele->index(i));
            const QFontMetrics fm = c->CBListe->fontMetrics();
            const int depasse = std::max(0, -fm.tightBoundingRect(c->texte(i)).top() - fm.ascent());
            QVERIFY2(rect.height() >= fm.height() + 2 * depasse,
                     qPrintable(QStringLiteral("%1 : %2 < %3 + 2 × %4")
                                    .arg(c->texte(i)).arg(rect.height()).arg(fm.height()).arg(depasse)));
            QVERIFY(rect.height() >= Besoin(*c, i).height());
        }
        QVERIFY(plein >= 0);
        const int largeur = c->CBListe->visualRect(c->modele->index(plein)).width();
        const int besoin = Besoin(*c, plein).width();
        QVERIFY2((largeur >= besoin) == entier, qPrintable(QStringLiteral("%1 / %2").arg(largeur).arg(besoin)));
        // Never narrower than the window's share.
        QVERIFY(c->CBListe->gridSize().width() >= (c->CBListe->viewport()->width() - 8) / 3);
    }
};

QTEST_MAIN(TestListeCoches)
#include "test_listecoches.moc"
