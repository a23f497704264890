// The planning window and the missed-production notification on the main
// window: the notification at activation (its text, one beep, never taking
// the focus), a click that opens the planning, the weekly print started for
// the patients due or for one, and the printed table read back.
#include "principale.h"

#include "data/globals.h"
#include "fixtures/debordement.h"
#include "fixtures/impression.h"
#include "fixtures/pdf.h"
#include "platform/db/connection.h"
#include "platform/report/painter.h"
#include "platform/report/printbackend.h"
#include "print/weekly/printsemainier.h"
#include "shell/alerteoubli.h"
#include "shell/calendrier.h"
#include "shell/panneaupatients.h"

#include "planificationessai.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <set>

using rtl::encodeDate;

namespace {

const rtl::TDateTime kAujourdhui = encodeDate(2024, 3, 15);
const QString kTexte =
    QStringLiteral("Attention !<br>2 pilulier(s) sont à imprimer pour le 18/03/2024<br>Cliquez ici pour consulter");

QString Capture(const QString &nom)
{
    return QDir::temp().filePath(nom);
}

// A wrapped text put back on one line (a line broken after '-' goes on without a blank).
QString Recolle(const QString &texte)
{
    QString s;
    for (const QString &l : texte.split('\n')) {
        if (!s.isEmpty() && !s.endsWith('-'))
            s += ' ';
        s += l;
    }
    return s;
}

// The main window on a dossier filled by `remplit`, the planning wired as the program wires it.
struct Banc {
    Principale p;
    PatientsPlanification patients;

    template <class Remplit>
    bool Demarre(Remplit remplit)
    {
        {
            db::Connection c;
            c.open(p.app.fichier(p.choix));
            remplit(c);
        }
        FenetresPrincipales.Calendrier = [this](const ContexteCommande &c) {
            OuvreCalendrier(c, p.fenetre->Patients->Qpatient);
        };
        FenetresPrincipales.AfficheAlerteOubli = [this] { p.fenetre->AfficheAlerteOubli(); };
        return p.Demarre();
    }
    bool Demarre()
    {
        return Demarre([this](db::Connection &c) { patients = EcritPatientsPlanification(c, kAujourdhui); });
    }
    ~Banc() { FenetresPrincipales = {}; }

    /// Opens the planning from the ribbon; the script plays the pharmacist.
    void Planification(std::function<void(TFcalendrier &)> joue)
    {
        p.app.fenetres.script("TFcalendrier", [joue](QDialog &d) {
            auto &w = static_cast<TFcalendrier &>(d);
            w.show();
            joue(w);
            return int(QDialog::Accepted);
        });
        p.fenetre->Commande("AdvPlanification");
    }
};

// Counts the activations the main window goes through.
struct CompteActivations : QObject {
    int n = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::WindowActivate || e->type() == QEvent::WindowDeactivate ||
            e->type() == QEvent::ActivationChange)
            ++n;
        return false;
    }
};

int Ligne(const TFcalendrier &w, const QString &nom)
{
    for (size_t i = 0; i < w.travail.Lignes.size(); ++i)
        if (w.travail.Lignes[i].nom == nom)
            return int(i);
    return -1;
}

} // namespace

class TestCalendrier : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { FenetresPrincipales = {}; }
    void alerteALActivation();
    void pasDAlerte_data();
    void pasDAlerte();
    void clicOuvreLaPlanification();
    void fenetre();
    void piluliersHebdo();
    void pilulierUnPatient_data();
    void pilulierUnPatient();
    void grilleVide();
    void tableauImprime();
    void alerteApresTraitement();
    void lectureEnEchec();
};

void TestCalendrier::alerteALActivation()
{
    Banc b;
    QVERIFY(b.Demarre());
    TAlerteOubli *a = b.p.fenetre->AdvAlerte;
    // The start-up's activation ran the alert once: one beep, the message.
    QTRY_VERIFY(a->isVisible());
    QCOMPARE(a->message(), kTexte);
    QCOMPARE(b.p.app.prompts.count("beep"), 1);
    QCOMPARE(b.p.app.prompts.texts(), QStringList());
    QVERIFY(a->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(a->testAttribute(Qt::WA_ShowWithoutActivating));
    QVERIFY(a->findChild<QTimer *>()->isActive());
    QCOMPARE(a->findChild<QTimer *>()->interval(), TAlerteOubli::DureeMs);
    QTRY_COMPARE(a->windowOpacity(), TAlerteOubli::Opacite);
    QVERIFY(QTest::qWaitForWindowExposed(a));
    QVERIFY(a->grab().save(Capture("velma-alerte-oubli.png")));

    // Shown and hidden again, it never takes the focus: the main window is
    // neither deactivated nor activated again, so the alert does not run again.
    CompteActivations compte;
    b.p.fenetre->installEventFilter(&compte);
    QWidget *active = QApplication::activeWindow();
    QCOMPARE(active, b.p.fenetre.get());
    a->Cache();
    QTest::qWait(50);
    b.p.fenetre->AfficheAlerteOubli();
    QVERIFY(a->isVisible());
    QTest::qWait(200);
    a->Cache();
    QTest::qWait(50);
    QCOMPARE(compte.n, 0);
    QCOMPARE(QApplication::activeWindow(), active);
    QVERIFY(!a->isActiveWindow());
    QCOMPARE(b.p.app.prompts.count("beep"), 2);
    b.p.fenetre->removeEventFilter(&compte);
}

void TestCalendrier::pasDAlerte_data()
{
    QTest::addColumn<QString>("misc");
    QTest::newRow("alerte coupée") << "NEPASTESTEROUBLI = -1";
    QTest::newRow("personne à imprimer") << "DELAIALERTEOUBLI = 0";
}

void TestCalendrier::pasDAlerte()
{
    QFETCH(QString, misc);
    Banc b;
    QVERIFY(b.Demarre([&](db::Connection &c) {
        b.patients = EcritPatientsPlanification(c, kAujourdhui);
        // BERNARD printed: at a delay of 0 nobody is due.
        EcritHistorique(c, b.patients.bernard, kAujourdhui, 7);
        c.exec("update T_MISC set " + misc);
    }));
    QTest::qWait(50);
    QVERIFY(!b.p.fenetre->AdvAlerte->isVisible());
    QCOMPARE(b.p.app.prompts.count("beep"), 0);
    // Nor after an organizer window.
    b.p.fenetre->Commande("MenuSemainier");
    QVERIFY(!b.p.fenetre->AdvAlerte->isVisible());
    QCOMPARE(b.p.app.prompts.shown.size(), size_t(0));
}

void TestCalendrier::clicOuvreLaPlanification()
{
    Banc b;
    QVERIFY(b.Demarre());
    TAlerteOubli *a = b.p.fenetre->AdvAlerte;
    QTRY_VERIFY(a->isVisible());
    int lignes = -1, dus = -1;
    b.p.app.fenetres.script("TFcalendrier", [&](QDialog &d) {
        auto &w = static_cast<TFcalendrier &>(d);
        w.show();
        lignes = int(w.travail.Lignes.size());
        dus = int(w.travail.PatientsDus().size());
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(!a->isVisible());
    QTRY_COMPARE(b.p.app.fenetres.count("TFcalendrier"), 1);
    // The planning of the main list, its due rows those the alert counted.
    QCOMPARE(lignes, 7);
    QCOMPARE(dus, 2);
}

void TestCalendrier::fenetre()
{
    Banc b;
    QVERIFY(b.Demarre());
    b.p.fenetre->Patients->VaSurPatient(b.patients.martin);
    const int avant = b.p.fenetre->Patients->Qpatient.RecNo();
    b.Planification([&](TFcalendrier &w) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Planification"));
        QCOMPARE(w.Titre->text(), QStringLiteral("Planification de la préparation et livraisons"));
        QCOMPARE(w.BtnPrecedent->toolTip(), QStringLiteral("Semaine précédente"));
        QCOMPARE(w.BtnSuivant->toolTip(), QStringLiteral("Semaine suivante"));
        QCOMPARE(w.BtnImprimer->toolTip(), QStringLiteral("Imprimer le tableau"));
        QCOMPARE(w.ComboTri->currentText(), QStringLiteral("Tri par ordre alphabétique"));
        QCOMPARE(w.travail.DateDebut, kAujourdhui - 7);
        QCOMPARE(w.modele->columnCount(), 36);
        QCOMPARE(w.sg1->columnWidth(0), 250);
        QCOMPARE(w.sg1->columnWidth(1), 20);
        QCOMPARE(w.modele->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("08\n03"));
        QCOMPARE(w.modele->headerData(2, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!w.modele->headerData(1, Qt::Horizontal, Qt::BackgroundRole).isValid());

        // ROBERT: printed, then exported the same week: aqua from 13/03, with ticks.
        const int robert = Ligne(w, "ROBERT Marc");
        QCOMPARE(robert, 6);
        QCOMPARE(w.modele->index(robert, 6).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 255));
        QCOMPARE(w.modele->index(robert, 6).data().toString(), ModelePlanification::Coche);
        QCOMPARE(w.modele->index(robert, 5).data().toString(), QString());
        QCOMPARE(w.modele->index(robert, 5).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));
        const int dupont = Ligne(w, "DUPONT Jean");
        QCOMPARE(w.modele->index(dupont, 8).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
        // Icons: BERNARD never printed (overdue), GARNIER due soon, DUPONT none.
        auto icone = [&](int ligne) {
            const QImage im = w.modele->index(ligne, 0).data(Qt::DecorationRole).value<QImage>();
            return im.pixelColor(im.width() / 2, im.height() / 2);
        };
        QCOMPARE(icone(Ligne(w, "BERNARD Anne")), CouleurIcone(IconePlanification::EnRetard));
        QCOMPARE(icone(Ligne(w, "GARNIER Luc")), CouleurIcone(IconePlanification::BientotDu));
        QCOMPARE(icone(dupont).alpha(), 0);

        // The first row is current at first.
        QCOMPARE(w.sg1->currentIndex().row(), 0);
        w.sg1->setCurrentIndex(w.modele->index(dupont, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.grab().save(Capture("velma-planification.png")));

        // By end date: BERNARD (never) first, PETIT and LEROY (today + 7)
        // last, exchanged on the way (the sort is not stable). The current
        // row stays on its patient.
        w.sg1->setCurrentIndex(w.modele->index(Ligne(w, "MARTIN Paul"), 0));
        w.ComboTri->setCurrentIndex(0);
        QCOMPARE(w.travail.Lignes[size_t(w.sg1->currentIndex().row())].nom, QStringLiteral("MARTIN Paul"));
        QCOMPARE(w.travail.Lignes.front().nom, QStringLiteral("BERNARD Anne"));
        QCOMPARE(w.modele->index(0, 0).data().toString(), QStringLiteral("BERNARD Anne"));
        QCOMPARE(w.modele->index(5, 0).data().toString(), QStringLiteral("PETIT Lise"));
        QCOMPARE(w.modele->index(6, 0).data().toString(), QStringLiteral("LEROY Eva"));

        // A week later: the window moves, the sort stays.
        w.BtnSuivant->click();
        QCOMPARE(w.travail.DateDebut, kAujourdhui);
        QCOMPARE(w.modele->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("15\n03"));
        QCOMPARE(w.travail.Lignes.front().nom, QStringLiteral("BERNARD Anne"));
        w.BtnPrecedent->click();
        w.BtnPrecedent->click();
        QCOMPARE(w.travail.DateDebut, kAujourdhui - 14);
    });
    QCOMPARE(b.p.app.fenetres.count("TFcalendrier"), 1);
    QCOMPARE(b.p.app.prompts.texts(), QStringList());
    // The main list did not move.
    QCOMPARE(b.p.fenetre->Patients->Qpatient.RecNo(), avant);
    QCOMPARE(b.p.fenetre->Patients->NoPatientCourant(), b.patients.martin);
}

void TestCalendrier::piluliersHebdo()
{
    // 610 patients: 600 due (their last organizer ended before today), 10
    // covered for two more weeks.
    Banc b;
    std::set<int> dus, couverts;
    QVERIFY(b.Demarre([&](db::Connection &c) {
        const qint64 premier = EcritPatientsEnNombre(c, 600, 4, kAujourdhui);
        for (int i = 0; i < 600; ++i)
            dus.insert(int(premier + i));
        db::Transaction t(c);
        for (int i = 0; i < 10; ++i) {
            const qint64 no = EcritPatient(c, QStringLiteral("COUVERT %1").arg(i), "Paul");
            EcritHistorique(c, no, kAujourdhui, 14);
            couverts.insert(int(no));
        }
        t.commit();
        c.exec("update T_MISC set DELAIALERTEOUBLI = 3");
    }));
    QCOMPARE(b.p.fenetre->AdvAlerte->message(),
             QStringLiteral("Attention !<br>600 pilulier(s) sont à imprimer pour le 18/03/2024<br>Cliquez ici pour consulter"));

    std::set<int> coches;
    int lignes = 0;
    QStringList requete;
    b.p.app.fenetres.script("TFprintSemainier", [&](QDialog &d) {
        auto &s = static_cast<TFprintSemainier &>(d);
        requete = s.travail.RequeteDeBase;
        s.show();
        const QAbstractItemModel *m = s.CBListe->model();
        lignes = m->rowCount();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                coches.insert(s.travail.liste.Numeros[size_t(i)]);
        return int(QDialog::Rejected);
    });
    b.Planification([&](TFcalendrier &w) {
        QCOMPARE(int(w.travail.Lignes.size()), 610);
        w.BtnHebdo->click();
    });
    QCOMPARE(b.p.app.fenetres.count("TFprintSemainier"), 1);
    QCOMPARE(requete, (QStringList{"select * from T_patient", "WHERE ACTIF <> 0"}));
    QCOMPARE(lignes, 610);
    QCOMPARE(int(coches.size()), 600);
    QVERIFY(coches == dus);
    QCOMPARE(b.p.app.prompts.texts(), QStringList());
}

void TestCalendrier::pilulierUnPatient_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QDate>("debut");
    // The day after the last covered day the window shows (it starts on 08/03).
    QTest::newRow("couvert jusqu'au 18/03") << "DUPONT Jean" << QDate(2024, 3, 19);
    QTest::newRow("exporté jusqu'au 19/03") << "ROBERT Marc" << QDate(2024, 3, 20);
    QTest::newRow("carte de 28 jours") << "LEROY Eva" << QDate(2024, 3, 23);
    QTest::newRow("jamais imprimé") << "BERNARD Anne" << QDate(2024, 3, 9);
}

void TestCalendrier::pilulierUnPatient()
{
    QFETCH(QString, nom);
    QFETCH(QDate, debut);
    Banc b;
    QVERIFY(b.Demarre());
    QDate date;
    QStringList coches;
    b.p.app.fenetres.script("TFprintSemainier", [&](QDialog &d) {
        auto &s = static_cast<TFprintSemainier &>(d);
        s.show();
        date = s.JvDate->date();
        const QAbstractItemModel *m = s.CBListe->model();
        for (int i = 0; i < m->rowCount(); ++i)
            if (m->index(i, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                coches << m->index(i, 0).data().toString();
        return int(QDialog::Rejected);
    });
    b.Planification([&](TFcalendrier &w) {
        w.sg1->setCurrentIndex(w.modele->index(Ligne(w, nom), 3));
        w.BtnUnPatient->click();
    });
    QCOMPARE(date, debut);
    QCOMPARE(coches, QStringList{nom + " ()"});
}

void TestCalendrier::grilleVide()
{
    Banc b;
    QVERIFY(b.Demarre([](db::Connection &) {}));
    b.Planification([&](TFcalendrier &w) {
        QCOMPARE(w.modele->rowCount(), 0);
        w.BtnUnPatient->click();
        w.ComboTri->setCurrentIndex(0);
        w.BtnSuivant->click();
    });
    QCOMPARE(b.p.app.fenetres.ouvertes, QStringList{"TFcalendrier"});
    QCOMPARE(b.p.app.prompts.texts(), QStringList());
}

void TestCalendrier::tableauImprime()
{
    Banc b;
    QVERIFY(b.Demarre([&](db::Connection &c) {
        b.patients = EcritPatientsPlanification(c, kAujourdhui);
        EcritPatientsEnNombre(c, 60, 8, kAujourdhui);
    }));
    fixtures::DialogueImpression dialogue;
    report::RecordingPrintBackend backend;
    report::setPrintBackend(&backend);
    fixtures::ScriptImpression(b.p.app.fenetres);
    Planification vue;
    b.Planification([&](TFcalendrier &w) {
        w.BtnImprimer->click();
        vue = w.travail;
    });
    report::setPrintBackend(nullptr);
    QCOMPARE(b.p.app.prompts.texts(), QStringList());
    QCOMPARE(int(backend.jobs.size()), 1);
    const report::Document &doc = backend.jobs[0].document;
    QCOMPARE(doc.title, QStringLiteral("Préparation des piluliers"));
    const QStringList d = fixtures::Debordements(doc);
    QVERIFY2(d.isEmpty(), qPrintable(d.join('\n')));

    // Landscape, the grid as wide as the page between its margins.
    const report::Page &p1 = doc.pages.front();
    QCOMPARE(p1.sizeMm, QSizeF(297, 210));
    const auto jours = p1.named("QRjour");
    QCOMPARE(int(jours.size()), 35);
    QCOMPARE(jours.back()->rect.right(), 287.0);
    QStringList entetes, attendus;
    for (int k = 1; k <= 35; ++k) {
        entetes << Recolle(jours[size_t(k - 1)]->text);
        attendus << vue.Entete(k);
    }
    QCOMPARE(entetes, attendus);
    QCOMPARE(entetes.first(), QStringLiteral("08 03"));
    QCOMPARE(jours[1]->fill, QColor(255, 0, 0));
    QCOMPARE(jours[0]->fill, QColor(240, 240, 240));
    // Every header readable in colour and in grey: its text far from its
    // background once both are shades of grey.
    for (const report::PageItem *j : jours)
        QVERIFY2(std::abs(qGray(j->fill.rgb()) - qGray(j->color.rgb())) >= 128,
                 qPrintable(j->text + " " + j->fill.name() + " " + j->color.name()));
    QCOMPARE(jours[1]->color, QColor(Qt::white));
    QCOMPARE(jours[0]->color, QColor(Qt::black));

    // Every row printed once, in the window's order, over the pages.
    QStringList noms;
    int coches = 0, aqua = 0, vertes = 0, icones = 0;
    for (const report::Page &p : doc.pages) {
        QCOMPARE(p.named("QRtitre").front()->text, QStringLiteral("Préparation des piluliers"));
        QCOMPARE(int(p.named("QRjour").size()), 35);
        for (const report::PageItem *i : p.named("QRnom"))
            noms << Recolle(i->text);
        coches += int(p.named("QRcoche").size());
        for (const report::PageItem *i : p.named("QRcase")) {
            aqua += i->fill == QColor(0, 255, 255);
            vertes += i->fill == QColor(0, 255, 0);
        }
        icones += int(p.named("QRicone").size());
    }
    QStringList attendu;
    int imprimes = 0, exportes = 0, dus = 0;
    for (const LignePlanification &l : vue.Lignes) {
        attendu << l.nom;
        imprimes += int(std::count(l.marques.begin(), l.marques.end(), quint8(JourImprime)));
        exportes += int(std::count(l.marques.begin(), l.marques.end(), quint8(JourExporte)));
        dus += vue.Du(l);
    }
    QCOMPARE(noms, attendu);
    QVERIFY(exportes > 0);
    QCOMPARE(aqua, exportes);
    QCOMPARE(vertes, imprimes);
    QCOMPARE(coches, 2 * (imprimes + exportes));
    QCOMPARE(icones, dus);

    // Read back from a PDF.
    const QString pdf = Capture("velma-planification.pdf");
    QVERIFY(report::writePdf(doc, pdf));
    const QString texte = fixtures::TextePdf(pdf);
    QVERIFY2(texte.contains("Préparation des piluliers"), qPrintable(texte.left(500)));
    // The 35 headers "dd mm" on every page: the days on one line, the months under them.
    QStringList jours35, mois35;
    for (int k = 1; k <= 35; ++k) {
        jours35 << vue.Entete(k).left(2);
        mois35 << vue.Entete(k).right(2);
    }
    const QRegularExpression ligneJours(jours35.join(" +")), ligneMois(mois35.join(" +"));
    QCOMPARE(int(texte.count(ligneJours)), doc.pageCount());
    QCOMPARE(int(texte.count(ligneMois)), doc.pageCount());
    // Every patient's name, the long ones wrapped at their hyphen.
    for (const LignePlanification &l : vue.Lignes) {
        const QString debut = l.nom.section(' ', 0, 0);
        QVERIFY2(texte.contains(debut), qPrintable(debut));
    }
    QVERIFY(texte.contains("BERNARD Anne"));
    QVERIFY(texte.contains("ROBERT Marc"));
    const QImage image = renderPage(p1, 100);
    QVERIFY(image.save(Capture("velma-planification-page.png")));
    QVERIFY(image.convertToFormat(QImage::Format_Grayscale8).save(Capture("velma-planification-page-gris.png")));
}

void TestCalendrier::alerteApresTraitement()
{
    // The treatment window closes: the list's treatment is read again, then
    // the alert runs.
    Banc b;
    QVERIFY(b.Demarre());
    QStringList journal;
    FenetreTraitement = [&](TDatamodule1 &, const PatientTraitement &, qint64, QWidget *) { journal << "traitement"; };
    FenetresPrincipales.AfficheAlerteOubli = [&] { journal << "alerte"; };
    DroitModification = true;
    b.p.fenetre->Patients->SaisiePrescriptions();
    FenetreTraitement = nullptr;
    QCOMPARE(journal, (QStringList{"traitement", "alerte"}));
}

void TestCalendrier::lectureEnEchec()
{
    // Another workstation holds the dossier while the planning is open: the
    // activation that reads the table fails and tells it once; the
    // activation that the message box gives back when it closes does not
    // read again. A later activation (a print window closed) tries again.
    Banc b;
    QVERIFY(b.Demarre());
    b.p.app.prompts.clear();
    int erreurs[3] = {-1, -1, -1};
    size_t lignes = 0;
    b.Planification([&](TFcalendrier &w) {
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::qWait(20);
        lignes = w.travail.Lignes.size();
        b.p.dm->ADOConnection1.setBusyTimeoutMs(20);
        AutrePoste autre(CheminBase);
        for (int &n : erreurs) {
            QEvent activation(QEvent::ActivationChange);
            QApplication::sendEvent(&w, &activation);
            n = b.p.app.prompts.count("error");
        }
    });
    QCOMPARE(lignes, size_t(7));
    QCOMPARE(erreurs[0], 1);
    QCOMPARE(erreurs[1], 1);
    QCOMPARE(erreurs[2], 2);
    QVERIFY2(b.p.app.prompts.last().contains("un autre poste"), qPrintable(b.p.app.prompts.last()));
}

QTEST_MAIN(TestCalendrier)
#include "test_calendrier.moc"
