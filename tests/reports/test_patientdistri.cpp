// "Liste des traitements par patient": the rhythm wording and the extra dose
// times of a line as this list words them, the lines each box lets through,
// and the printed list of the main list's patients read back from the page
// model and from a PDF.
#include "data/datamodule1.h"
#include "data/datamoduledib.h"
#include "reports/patientdistri.h"

#include "fixtures/debordement.h"
#include "fixtures/dossiers.h"
#include "fixtures/drugbases.h"
#include "fixtures/impression.h"
#include "fixtures/semaineessai.h"
#include "listesessai.h"
#include "rapportessai.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QDir>
#include <QtTest>

namespace {

const QStringList kListe{QStringLiteral("select * from T_patient"), QStringLiteral("order by Nom,prenom")};

MotifJours jours(std::initializer_list<int> k)
{
    MotifJours m = 0;
    for (int j : k)
        m |= MotifJour(j);
    return m;
}

} // namespace

class TestPatientDistri : public QObject {
    Q_OBJECT
    std::unique_ptr<essai::Banc> banc;
    std::unique_ptr<TDataModuleDib> dib;

    TDatamodule1 &dm() { return *banc->dm; }
    int ligne(int patient, const QString &nom, const QString &cip, essai::Ligne l = {})
    {
        l.nom = nom;
        l.cip = cip;
        return essai::AjouteLigne(dm(), patient, l);
    }

private slots:
    void init()
    {
        banc = std::make_unique<essai::Banc>();
        dib = banc->app->ouvreBaseDib();
        QVERIFY(dib);
        listes::CompleteBase(*dib);
    }
    void cleanup()
    {
        dib.reset();
        banc.reset();
    }

    void rythme_data()
    {
        QTest::addColumn<int>("codage");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("e");
        QTest::addColumn<uint>("jours");
        QTest::addColumn<QString>("texte");
        QTest::newRow("0") << 0 << 0 << 0.0 << 0u << "Séquence manuelle";
        QTest::newRow("1") << 1 << 0 << 0.0 << 0u << "Tous les jours";
        QTest::newRow("2") << 2 << 0 << 0.0 << 0u << " ";
        QTest::newRow("3") << 3 << 0 << 0.0 << 0u << " ";
        QTest::newRow("4") << 4 << 0 << 0.0 << 0u << "Tous sauf samedi et dimanche";
        QTest::newRow("5") << 5 << 0 << 0.0 << 0u << "Un jour sur deux";
        QTest::newRow("6") << 6 << 0 << 0.0 << 0u << "Un jour sur trois";
        QTest::newRow("7") << 7 << 0 << 0.0 << 0u << "Tous les Lundis";
        QTest::newRow("13") << 13 << 0 << 0.0 << 0u << "Tous les Dimanches";
        QTest::newRow("14") << 14 << 0 << 0.0 << 0u << "2 jours sur 3";
        QTest::newRow("15 lun mer ven") << 15 << 0 << 0.0 << uint(jours({1, 3, 5})) << "Lun-Mer-Ven-";
        QTest::newRow("15 sam dim") << 15 << 0 << 0.0 << uint(jours({6, 7, 20})) << "Sam-Dim";
        QTest::newRow("15 aucun") << 15 << 0 << 0.0 << 0u << "";
        QTest::newRow("16") << 16 << 0 << 0.0 << 0u << "Certains jours dans le mois";
        QTest::newRow("17") << 17 << 10 << 0.0 << 0u << "Tous les 10 jours";
        QTest::newRow("18") << 18 << 21 << 7.0 << 0u << "Donner 21 jours, ne pas donner 7 jours";
        QTest::newRow("19") << 19 << 15 << 3.0 << 0u << "Donner le 15 jour, tous les 3 mois";
        QTest::newRow("20 mardi") << 20 << 2 << 2.0 << 0u << "Donner le 2 ième mardi tous les mois";
        QTest::newRow("20 hors semaine") << 20 << 1 << 9.0 << 0u << "Donner le 1 ième  tous les mois";
        QTest::newRow("21") << 21 << 0 << 0.0 << 0u << " ";
    }
    void rythme()
    {
        QFETCH(int, codage);
        QFETCH(int, n);
        QFETCH(double, e);
        QFETCH(uint, jours);
        QFETCH(QString, texte);
        QCOMPARE(TexteRythmeListe(codage, n, e, MotifJours(jours)), texte);
    }

    void autresPrises_data()
    {
        QTest::addColumn<QList<double>>("qte");
        QTest::addColumn<QList<double>>("heures");
        QTest::addColumn<QString>("texte");
        const double h14 = rtl::encodeTime(14, 0), h22 = rtl::encodeTime(22, 30);
        QTest::newRow("aucune") << QList<double>{0, 0, 0, 0} << QList<double>{h14, 0, 0, 0} << " ";
        QTest::newRow("14:00") << QList<double>{1, 0, 0, 0} << QList<double>{h14, 0, 0, 0} << "(14:00=1) ";
        QTest::newRow("deux et une fraction") << QList<double>{0.5, 0, 0, 0.25} << QList<double>{h14, 0, 0, h22}
                                              << "(14:00=0,5) (22:30=1/4) ";
        QTest::newRow("sans heure") << QList<double>{0, 2, 0, 0} << QList<double>{0, 0, 0, 0} << "(=2) ";
        QTest::newRow("inconnue") << QList<double>{999, 0, 0, 0} << QList<double>{h14, 0, 0, 0} << "(14:00=??) ";
    }
    void autresPrises()
    {
        QFETCH(QList<double>, qte);
        QFETCH(QList<double>, heures);
        QFETCH(QString, texte);
        std::array<double, 4> q{}, h{};
        for (size_t i = 0; i < 4; ++i) {
            q[i] = qte[qsizetype(i)];
            h[i] = heures[qsizetype(i)];
        }
        QCOMPARE(TexteAutresPrises(q, h), texte);
    }

    void filtres_data()
    {
        QTest::addColumn<bool>("normal");
        QTest::addColumn<bool>("hp");
        QTest::addColumn<QStringList>("lignes");
        QTest::newRow("tout") << true << true << QStringList{"PILULIER", "BESOIN", "HORS"};
        QTest::newRow("pilulier") << true << false << QStringList{"PILULIER", "BESOIN"};
        QTest::newRow("hors pilulier") << false << true << QStringList{"HORS"};
        QTest::newRow("rien") << false << false << QStringList{};
    }
    void filtres()
    {
        QFETCH(bool, normal);
        QFETCH(bool, hp);
        QFETCH(QStringList, lignes);
        essai::Ligne l;
        l.ordre = 1;
        ligne(banc->patient, "PILULIER", "1");
        l.ordre = 2;
        l.aubesoin = true;
        ligne(banc->patient, "BESOIN", "2", l);
        l.ordre = 3;
        l.aubesoin = false;
        l.horsPilulier = true;
        ligne(banc->patient, "HORS", "3", l);
        TQRlistetraitement etat(dm(), dib.get(), kListe, {});
        etat.Normal = normal;
        etat.HorsPilulier = hp;
        const report::Document doc = etat.run();
        QCOMPARE(listes::Textes(doc, "QRNomMed"), lignes);
        // The patient prints alone when none of his lines does.
        QCOMPARE(listes::Textes(doc, "QRNom"), QStringList{"DURAND"});
        QCOMPARE(listes::Textes(doc, "QRLibDebut").size(), lignes.isEmpty() ? 0 : 1);
    }

    void liste()
    {
        essai::EntetePleine(dm(), banc->patient);
        const int dupont = essai::Patient(dm(), "DUPONT", "Jean", "3");
        dm().ADOConnection1.exec("update T_PATIENT set RES61 = 0, RES71 = 0, DATENAISSANCE = ?, SERVICE = 'Les Lilas' "
                                 "where NOPATIENT = ?",
                                 {rtl::encodeDate(1931, 5, 2), dupont});
        essai::Ligne l;
        l.fin = rtl::encodeDate(2024, 4, 30);
        l.qte = {1, 0.5, 0.25, 0.75, 1, 0, 0, 0};
        l.heures = {rtl::encodeTime(14, 0), 0, 0, 0};
        l.apiler = true;
        ligne(dupont, "DOLIPRANE 1000MG CPR", fixtures::kDoliprane.cip, l);
        l = {};
        l.ordre = 2;
        l.codage = 15;
        const int lmv = ligne(dupont, "GELULE SANS DESCRIPTION 10MG", listes::kCodeAbsence, l);
        rapport::Colonnes(dm(), lmv, {{"D01", -1}, {"D03", -1}, {"D05", -1}});
        l = {};
        l.ordre = 3;
        l.aubesoin = true;
        l.qte = {999, 0, 0, 0, 0, 0, 0, 0};
        ligne(dupont, "SPASFON LYOC 80MG LYOPHILISAT ORAL, UN LIBELLÉ TRÈS LONG", "3000011", l);
        l = {};
        l.ordre = 4;
        l.horsPilulier = true;
        l.codage = 20;
        ligne(dupont, "KARDÉGIC 75MG", fixtures::kKardegic.cip, l);
        rapport::Colonnes(dm(), lmv + 2, {{"FREQUENCEJOUR", 2}, {"QTEDIV1", 4}});
        // The fullest patient: every kind of line, many of them.
        for (int i = 0; i < 12; ++i) {
            l = {};
            l.ordre = 10 + i;
            l.qte = {1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
            l.heures = {rtl::encodeTime(6, 0), rtl::encodeTime(10, 0), rtl::encodeTime(16, 0), rtl::encodeTime(23, 0)};
            l.codage = 18;
            ligne(banc->patient, QStringLiteral("MÉDICAMENT AU NOM LONG NUMÉRO %1 COMPRIMÉ PELLICULÉ SÉCABLE").arg(i),
                  fixtures::kDoliprane.cip, l);
        }
        essai::Positionne(dm(), banc->patient);

        TQRlistetraitement etat(dm(), dib.get(), kListe, {});
        const report::Document doc = etat.run();
        const QStringList d = fixtures::Debordements(doc);
        QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));
        essai::Images(doc, "listetraitement");
        // The report walked its own cursor: the main list's patient has not moved.
        QCOMPARE(dm().ADOpatient.FieldByName("NOPATIENT").asInteger(), banc->patient);

        // DUPONT's lines go on over the page break: his row and the lines'
        // titles print again at the top of the next page, above them.
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(listes::Textes(doc, "QRNom"), (QStringList{"DE LA FONTAINE-MARTIN", "DUPONT", "DUPONT"}));
        QCOMPARE(listes::Textes(doc, "QRAbsence"), (QStringList{" ", "Absent  Samedi Dimanche ", "Absent  Samedi Dimanche "}));
        const report::Page &suite = doc.pages[1];
        QVERIFY(suite.item("QRNom")->rect.top() < suite.item("QRLibDebut")->rect.top());
        QVERIFY(suite.item("QRLibDebut")->rect.top() < suite.named("QRNomMed").front()->rect.top());
        QVERIFY(suite.item("QRNom")->rect.top() > suite.item("QRLibNom")->rect.top());
        QCOMPARE(listes::Textes(doc, "QRDateListe"), QStringList{"au 15/03/2024"});
        const QStringList noms = listes::Textes(doc, "QRNomMed");
        const auto rang = [&](const QString &debut) {
            for (int i = 0; i < noms.size(); ++i)
                if (noms[i].startsWith(debut))
                    return i;
            return -1;
        };
        const int doli = rang("DOLIPRANE"), gel = rang("GELULE"), spas = rang("SPASFON"), kard = rang("KARDÉGIC");
        QVERIFY(doli >= 0 && gel == doli + 1 && spas == doli + 2 && kard == doli + 3);
        const auto col = [&](const char *nom, int i) { return listes::Textes(doc, nom).value(i); };
        // Laid out in lines, the text leaves its closing blank at the end of the line.
        QCOMPARE(col("QRAutres", doli), "(14:00=1)");
        QCOMPARE(col("QRAutres", gel), " ");
        QCOMPARE(col("QRFin", doli), "30/04/2024");
        QCOMPARE(col("QRFin", gel), " ");
        QCOMPARE(col("QRDebut", gel), "01/01/2024");
        QCOMPARE((QStringList{col("QRQte1", doli), col("QRQte2", doli), col("QRQte3", doli), col("QRQte4", doli)}),
                 (QStringList{"1", "0,5", "1/4", "3/4"}));
        QCOMPARE(col("QRQte1", spas), "??");
        QCOMPARE(col("QRSB", spas), "SB");
        QCOMPARE(col("QRSB", doli), " ");
        QCOMPARE(col("QRRythme", gel), "Lun-Mer-Ven-");
        QCOMPARE(col("QRRythme", kard), "Donner le 2 ième jeudi tous les mois");
        QCOMPARE(col("QRAspect", gel).simplified(), listes::kComplement);
        QVERIFY(col("QRAspect", spas).trimmed().isEmpty());

        // Marks and photo: outside organizer on the Kardegic, to crush and photo on the Doliprane,
        // whose row is the taller one; each picture on the row of its drug, whatever its page.
        const auto marques = [&](const char *nom) {
            QStringList lignes;
            for (const report::Page &p : doc.pages) {
                QMap<double, QString> rangees;   // top of each drug's row
                const auto codes = p.named("QRCode");
                const auto medocs = p.named("QRNomMed");
                for (size_t i = 0; i < medocs.size() && i < codes.size(); ++i)
                    rangees[codes[i]->rect.top()] = medocs[i]->text.left(5);
                for (const report::PageItem *i : p.named(nom))
                    if (!i->picture.isNull())
                        lignes << rangees.value(i->rect.top());
            }
            lignes.removeDuplicates();
            return lignes;
        };
        QCOMPARE(marques("QRMarqueHP"), QStringList{"KARDÉ"});
        QCOMPARE(marques("QRMarquePiler"), QStringList{"DOLIP"});
        QCOMPARE(marques("QRPhoto"), (QStringList{"MÉDIC", "DOLIP"}));
        const report::Page tout = rapport::Tout(doc);
        const auto codes = tout.named("QRCode");
        QVERIFY(codes[size_t(gel)]->rect.top() - codes[size_t(doli)]->rect.top()
                > codes[size_t(spas)]->rect.top() - codes[size_t(gel)]->rect.top() + 2);

        const QString pdf = listes::TextePdf(doc);
        const QString brut = essai::SansBlancs(pdf);
        QVERIFY(brut.contains("Listedestraitements"));
        QVERIFY(brut.contains("Lun-Mer-Ven-"));
        QVERIFY(brut.contains("(14:00=1)"));
        QVERIFY(brut.contains("AbsentSamediDimanche"));
        QVERIFY(pdf.contains(QRegularExpression("\\bSB\\b")));
    }

    void fenetre()
    {
        fixtures::DialogueImpression dialogue;
        ligne(banc->patient, "DOLIPRANE", fixtures::kDoliprane.cip);
        essai::Ligne hp;
        hp.horsPilulier = true;
        ligne(banc->patient, "LOVENOX", "3", hp);
        TFpatientDistri w(dm(), dib.get(), kListe, {});
        w.show();
        QVERIFY(w.CBnormal->isChecked() && w.CBhp->isChecked());
        if (const QString dir = qEnvironmentVariable("VELMA_PNG_DIR"); !dir.isEmpty())
            QVERIFY(w.grab().save(QDir(dir).filePath("traitements-fenetre.png")));
        // Cancelled: the window stays for another try.
        fixtures::ScriptImpressionAnnulee(banc->app->fenetres);
        w.BtnImprimer->click();
        QVERIFY(w.isVisible());
        QVERIFY(banc->backend.jobs.empty());
        fixtures::ScriptImpression(banc->app->fenetres);
        w.CBnormal->setChecked(false);
        w.BtnImprimer->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(banc->backend.jobs.size(), size_t(1));
        QCOMPARE(listes::Textes(banc->backend.jobs.front().document, "QRNomMed"), QStringList{"LOVENOX"});
    }
};

QTEST_MAIN(TestPatientDistri)
#include "test_patientdistri.moc"
