// "Dernières prescriptions": the lines started in the last three days up to
// the calculation day, their colour marks in the grid and on paper, a print
// after the day was changed; the patient list on the main list's query.
#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "reports/dernieres.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QTableView>
#include <QtTest>

namespace {

const rtl::TDateTime C = rtl::encodeDate(2024, 3, 10);

QStringList textes(const report::Document &doc, const QString &element)
{
    QStringList t;
    for (const report::Page &p : doc.pages)
        for (const report::PageItem *i : p.named(element)) {
            // A text broken over two lines reads as one.
            QString texte = i->text;
            texte.replace(QStringLiteral("-\n"), QStringLiteral("-")).replace(QLatin1Char('\n'), QLatin1Char(' '));
            t << texte;
        }
    return t;
}

} // namespace

class TestDernieres : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    TDatamodule1 &dm() { return *banc->dm; }
    db::Connection &c() { return banc->dm->ADOConnection1; }

    // A line of the patient started on that day, its prescriber given.
    void ligne(int patient, const QString &nom, rtl::TDateTime debut, const QString &prescripteur = {})
    {
        essai::Ligne l;
        l.nom = nom;
        l.debut = debut;
        const int no = essai::AjouteLigne(dm(), patient, l);
        c().exec(QStringLiteral("update T_PRESCRIPTION set MEDECIN = ? where NOPRESCRIP = ?"), {prescripteur, no});
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        c().exec(QStringLiteral("update T_PATIENT set MEDECIN = 'Dr TRAITANT'"));
    }
    void cleanup() { banc.reset(); }

    void couleurs_data()
    {
        QTest::addColumn<double>("debut");
        QTest::addColumn<QColor>("couleur");
        QTest::newRow("C") << C << QColor(255, 0, 0);
        QTest::newRow("C - 1") << C - 1 << QColor(255, 128, 0);
        QTest::newRow("C - 2") << C - 2 << QColor(255, 255, 0);
        QTest::newRow("après C") << C + 2 << QColor();
        QTest::newRow("C, avec une heure") << C + 0.75 << QColor(255, 0, 0);
    }
    void couleurs()
    {
        QFETCH(double, debut);
        QFETCH(QColor, couleur);
        QCOMPARE(CouleurDerniere(debut, C), couleur);
    }

    // The grid: lines from C - 2 on, by patient then drug, the prescriber,
    // the marks from the model.
    void grille()
    {
        const int martin = essai::Patient(dm(), QStringLiteral("MARTIN"), QStringLiteral("Paul"));
        ligne(banc->patient, QStringLiteral("ZOLPIDEM"), C, QStringLiteral("Dr NUIT"));
        ligne(banc->patient, QStringLiteral("ASPIRINE"), C - 1, QStringLiteral("Dr JOUR"));
        ligne(martin, QStringLiteral("BISOPROLOL"), C - 2);
        ligne(martin, QStringLiteral("CORDARONE"), C + 2);
        ligne(martin, QStringLiteral("ANCIEN"), C - 3);
        TFderniere w(dm());
        w.JvDate->setDate(rtl::toDate(C));
        w.BtnAfficheClick();
        ModeleDernieres &m = *w.Modele;
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Médecin"));
        QStringList lignes;
        for (int r = 0; r < 4; ++r)
            lignes << m.index(r, 0).data().toString() + QLatin1Char(' ') + m.index(r, 3).data().toString()
                    + QLatin1Char(' ') + m.index(r, 2).data().toString();
        QCOMPARE(lignes, (QStringList{"DURAND ASPIRINE Dr JOUR", "DURAND ZOLPIDEM Dr NUIT", "MARTIN BISOPROLOL ",
                                      "MARTIN CORDARONE "}));
        QCOMPARE(m.index(0, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 0));
        QCOMPARE(m.index(1, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(m.index(2, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        QVERIFY(!m.index(3, 5).data(Qt::BackgroundRole).isValid());
        QVERIFY(!m.index(0, 4).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m.index(0, 4).data().toString(), QStringLiteral("09/03/2024"));
        if (const QString d = qEnvironmentVariable("VELMA_PNG_DIR"); !d.isEmpty()) {
            w.show();
            w.grab().save(d + QStringLiteral("/dernieres-fenetre.png"));
        }
    }

    // The day changed without "Afficher", then "Imprimer": the lines and the
    // colours of the new day, on paper and in the grid.
    void changementDeDatePuisImpression()
    {
        ligne(banc->patient, QStringLiteral("ASPIRINE"), C - 1);
        ligne(banc->patient, QStringLiteral("BISOPROLOL"), C);
        ligne(banc->patient, QStringLiteral("CORDARONE"), C + 2);
        fixtures::DialogueImpression dialogue;
        fixtures::ScriptImpression(banc->app->fenetres);
        TFderniere w(dm());
        w.JvDate->setDate(rtl::toDate(C));
        w.BtnAfficheClick();
        QCOMPARE(w.Modele->rowCount(), 3);
        w.JvDate->setDate(rtl::toDate(C + 2));
        w.Imprimer();
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const report::Document &doc = banc->backend.jobs.front().document;
        QCOMPARE(textes(doc, QStringLiteral("QRDBNomMed")), (QStringList{"BISOPROLOL", "CORDARONE"}));
        QCOMPARE(textes(doc, QStringLiteral("QRTitre")), QStringList{"Dernières prescriptions au 12/03/2024"});
        QStringList fonds;
        for (const report::PageItem *i : doc.pages.front().named(QStringLiteral("QRCouleur")))
            fonds << i->fill.name();
        QCOMPARE(fonds, (QStringList{"#ffff00", "#ff0000"}));
        QCOMPARE(w.Modele->rowCount(), 2);   // the grid shows what was printed
        QVERIFY(w.isVisible() || w.result() == 0);   // the window stays
        essai::Images(doc, QStringLiteral("dernieres"));
    }

    // A long prescriber takes the lines his row needs, the row growing under
    // him and its square and rule with it; one past three lines at the floor
    // is cut after a word and named: the list prints.
    void prescripteurLong_data()
    {
        QTest::addColumn<QString>("prescripteur");
        QTest::addColumn<bool>("coupe");
        QTest::newRow("trois lignes") << QStringLiteral("Dr Jean Martin de la Fontaine, Centre Saint-Loup") << false;
        QTest::newRow("coupé") << QStringLiteral("Dr MARTIN-DELACROIX DE SAINT-AUBIN Jean-Baptiste, Centre hospitalier "
                                                 "intercommunal de la Vallée de la Loire, service de gériatrie, "
                                                 "unité de soins de longue durée")
                                << true;
    }
    void prescripteurLong()
    {
        QFETCH(QString, prescripteur);
        QFETCH(bool, coupe);
        ligne(banc->patient, QStringLiteral("CORDARONE"), C, prescripteur);
        ligne(banc->patient, QStringLiteral("ZOLPIDEM"), C, QStringLiteral("Dr NUIT"));
        TQRderniere etat(QStringLiteral("EHPAD"), QStringLiteral("10/03/2024"), LignesDernieres(c(), C), C);
        const report::Document doc = etat.run();
        essai::Images(doc, QStringLiteral("dernieres-prescripteur"));
        QVERIFY(fixtures::Debordements(doc).isEmpty());
        const report::Page &p = doc.pages.front();
        const report::PageItem *medecin = p.named(QStringLiteral("QRDBMedecin")).front();
        QVERIFY(medecin->rect.height() > 8);   // taller than designed
        QCOMPARE(medecin->cutFrom.isEmpty(), !coupe);
        if (coupe)
            QVERIFY(medecin->text.endsWith(QString::fromUtf8("…")));
        if (!coupe) {   // on three lines at its size
            QCOMPARE(medecin->text.split('\n').size(), 3);
            QCOMPARE(medecin->font.sizePt, 9.0);
        }
        // The next row starts under the grown one, its rule at its foot.
        const double bas = p.named(QStringLiteral("QRTrait")).front()->rect.top();
        QVERIFY(bas > medecin->rect.bottom());
        QVERIFY(p.named(QStringLiteral("QRDBMedecin"))[1]->rect.top() > bas);
    }

    // A line without a mark prints a white square.
    void carreBlanc()
    {
        ligne(banc->patient, QStringLiteral("CORDARONE"), C + 2);
        TQRderniere etat(QStringLiteral("EHPAD"), QStringLiteral("10/03/2024"), LignesDernieres(c(), C), C);
        const report::Document doc = etat.run();
        QCOMPARE(doc.pages.front().named(QStringLiteral("QRCouleur")).front()->fill, QColor(Qt::white));
    }

    // The patient list: the main list's query whole, its filter and order;
    // two-sided when the print dialog says so; long texts kept in their boxes.
    void listePatients()
    {
        const int a = essai::Patient(dm(), QStringLiteral("DE LA FONTAINE-MARTIN DES ESSARTS"),
                                     QStringLiteral("Marie-Christine Geneviève"), QStringLiteral("104"));
        const int b = essai::Patient(dm(), QStringLiteral("ABEL"), QStringLiteral("Jean"), QStringLiteral("2"));
        c().exec(QStringLiteral("update T_PATIENT set SERVICE = 'Les Glycines du Parc', NUMEROLIT = 'B', "
                                "DATENAISSANCE = ?, MEDECIN = 'Dr MARTIN-DELACROIX Jean-Baptiste' "
                                "where NOPATIENT in (?, ?)"),
                 {rtl::encodeDate(1931, 5, 2), a, b});
        fixtures::DialogueImpression dialogue;
        dialogue.dialogue().CBrectoVerso->setChecked(true);
        fixtures::ScriptImpression(banc->app->fenetres);
        ImprimeListePatients(dm(),
                             {QStringLiteral("select * from T_patient"), QStringLiteral("where SERVICE = :service"),
                              QStringLiteral("order by NumeroChambre desc")},
                             {{QStringLiteral("service"), QStringLiteral("Les Glycines du Parc")}}, nullptr);
        QCOMPARE(int(banc->backend.jobs.size()), 1);
        const auto &job = banc->backend.jobs.front();
        QVERIFY(job.settings.duplex);
        QCOMPARE(textes(job.document, QStringLiteral("QRDBNom")),
                 (QStringList{"ABEL", "DE LA FONTAINE-MARTIN DES ESSARTS"}));
        QCOMPARE(textes(job.document, QStringLiteral("QRDBChambre")), (QStringList{"2 B", "104 B"}));
        QCOMPARE(textes(job.document, QStringLiteral("QRDBNaissance")), (QStringList{"02/05/1931", "02/05/1931"}));
        QCOMPARE(fixtures::Debordements(job.document), QStringList());
        essai::Images(job.document, QStringLiteral("liste-patients"));

        dialogue.dialogue().CBrectoVerso->setChecked(false);
        ImprimeListePatients(dm(), {QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom")}, {},
                             nullptr);
        QVERIFY(!banc->backend.jobs.back().settings.duplex);
        QCOMPARE(textes(banc->backend.jobs.back().document, QStringLiteral("QRDBNom")).size(), 3);
    }
};

QTEST_MAIN(TestDernieres)
#include "test_dernieres.moc"
