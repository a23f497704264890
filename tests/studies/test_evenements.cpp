// The events of a study patient: the seven types ("Autre" is 25), the dates
// of the study accepted and those outside warned but kept, an event written
// only once confirmed, the list newest first, and deletion after a yes.
#include "fixtures/dossiers.h"
#include "fixtures/semaineessai.h"
#include "ficheetudeessai.h"
#include "studies/crochetsetude.h"
#include "studies/etude.h"
#include "studies/evenements.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using rtl::encodeDate;

namespace {

/// A study that starts on 1 March 2024 for twelve weeks.
const PeriodeEtude kPeriode = PeriodeDeLEtude(encodeDate(2024, 3, 1), 12);

/// The detail window played as a user: a date typed and left, a type chosen
/// from the list (index, -1: none), notes, then OK or cancel.
void ScriptDetail(ui::ScriptedFenetres &f, const QDate &date, int type, const QString &notes, bool ok = true)
{
    // Registers the script under the detail window's class name, so each later opening of a
    // TFdetEve plays this sequence instead of waiting for a user.
    f.script("TFdetEve", [=](QDialog &d) {
        auto &w = static_cast<TFdetEve &>(d);
        w.DBDateEven->setDate(date);
        // The focus-out imitates the user leaving the date field, so the window reacts as it would
        // to a typed date, not only to a date set from code.
        QFocusEvent sortie(QEvent::FocusOut);
        QApplication::sendEvent(w.DBDateEven, &sortie);
        if (type >= 0) {
            w.ComboType->setCurrentIndex(type);
            // setCurrentIndex alone does not emit activated, which Qt sends only on a user choice,
            // so it is emitted by hand to run the window's handler for a chosen type.
            emit w.ComboType->activated(type);
        }
        w.DBNotes->setText(notes);
        (ok ? w.BtnOk : w.BtnAnnuler)->click();
        // Hands back the result that OK or cancel set, as exec would.
        return w.result();
    });
}

} // namespace

// Each private slot is run by QtTest as one test; a slot ending in _data supplies the rows for the
// slot of the same name.
class TestEvenements : public QObject {
    Q_OBJECT
private slots:
    void types();
    void periode();
    void dates_data();
    void dates();
    void typeJamaisChoisi();
    void annule();
    void modifieEtSupprime();
    void image();
    void crochet();
};

void TestEvenements::types()
{
    const auto &t = TypesEvenement();
    QCOMPARE(int(t.size()), 7);
    QCOMPARE(t.back().code, 25);
    QCOMPARE(t.back().texte, QString("Autre"));
    QCOMPARE(t[2].texte, QString("Effet indésirable relevé par IDE"));
    // Maps a stored code back to its place in the list: 25 is the last of the seven, index 6; a
    // code that is not in the list, such as 7, gives -1.
    QCOMPARE(IndexTypeEvenement(25), 6);
    QCOMPARE(IndexTypeEvenement(7), -1);
}

void TestEvenements::periode()
{
    QCOMPARE(kPeriode.debut, encodeDate(2024, 3, 1));
    // Twelve weeks are 84 days, so the end is the last day inside them: 1 March + 83 days = 23
    // May, not 24 May.
    QCOMPARE(kPeriode.fin, encodeDate(2024, 5, 23));
}

void TestEvenements::dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("averti");
    // The boundary rows check that both the first and the last day count as inside the study, and
    // that the days just outside are warned.
    QTest::newRow("veille du début") << QDate(2024, 2, 29) << true;
    QTest::newRow("premier jour") << QDate(2024, 3, 1) << false;
    QTest::newRow("milieu") << QDate(2024, 4, 15) << false;
    QTest::newRow("dernier jour") << QDate(2024, 5, 23) << false;
    QTest::newRow("lendemain de la fin") << QDate(2024, 5, 24) << true;
}

void TestEvenements::dates()
{
    QFETCH(QDate, date);
    QFETCH(bool, averti);
    essai::Banc b;
    TFevenements w(*b.dm, b.patient, "DURAND Jean", kPeriode);
    QCOMPARE(w.LabelTitre->text(), QString("Evènements de DURAND Jean"));
    // Index 6 is the last type, whose code is 25 and whose text is "Autre".
    ScriptDetail(b.app->fenetres, date, 6, "Chute dans l'escalier");
    // Cleared so that only the prompts raised by the click below are compared.
    b.app->prompts.clear();
    w.BtnNouveau->click();
    QCOMPARE(b.app->prompts.texts(), averti ? QStringList{"Date en dehors de l'étude"} : QStringList{});
    // Stored when confirmed, warned or not, with the type's code and text.
    db::Connection &c = b.dm->ADOConnection1;
    QCOMPARE(c.scalar("select count(*) from T_EVENEMENT").toInt(), 1);
    // The date is stored as the numeric day value from rtl::fromDate, so it is compared as a
    // double.
    QCOMPARE(c.scalar("select DATEEVEN from T_EVENEMENT").toDouble(), rtl::fromDate(date));
    QCOMPARE(c.scalar("select TYPEEVEN from T_EVENEMENT").toInt(), 25);
    QCOMPARE(c.scalar("select LIBELLETYPE from T_EVENEMENT").toString(), QString("Autre"));
    QCOMPARE(c.scalar("select NOPATIENT from T_EVENEMENT").toInt(), b.patient);
    QCOMPARE(c.scalar("select NOTES from T_EVENEMENT").toString(), QString("Chute dans l'escalier"));
    QCOMPARE(w.Grille->model()->rowCount(), 1);
    QCOMPARE(w.Grille->model()->index(0, 1).data().toString(), QString("Autre"));
}

void TestEvenements::typeJamaisChoisi()
{
    essai::Banc b;
    TFevenements w(*b.dm, b.patient, "DURAND Jean", kPeriode);
    // Type -1 leaves the list untouched, so the event is confirmed with no type chosen.
    ScriptDetail(b.app->fenetres, QDate(2024, 3, 10), -1, QString());
    w.BtnNouveau->click();
    db::Connection &c = b.dm->ADOConnection1;
    QCOMPARE(c.scalar("select count(*) from T_EVENEMENT").toInt(), 1);
    // coalesce lets a stored null and a stored empty value both pass.
    QCOMPARE(c.scalar("select coalesce(LIBELLETYPE, '') from T_EVENEMENT").toString(), QString());
    QCOMPARE(c.scalar("select coalesce(TYPEEVEN, 0) from T_EVENEMENT").toInt(), 0);
}

void TestEvenements::annule()
{
    essai::Banc b;
    TFevenements w(*b.dm, b.patient, "DURAND Jean", kPeriode);
    // A new event starts on today's date.
    QDate vue;
    // Captures the date the new detail opens with, then cancels at once; 15 March is the day the
    // test clock stands on.
    b.app->fenetres.script("TFdetEve", [&vue](QDialog &d) {
        vue = static_cast<TFdetEve &>(d).DBDateEven->date();
        return int(QDialog::Rejected);
    });
    w.BtnNouveau->click();
    QCOMPARE(vue, QDate(2024, 3, 15));
    ScriptDetail(b.app->fenetres, QDate(2024, 3, 10), 0, "rien", false);
    w.BtnNouveau->click();
    QCOMPARE(b.dm->ADOConnection1.scalar("select count(*) from T_EVENEMENT").toInt(), 0);
    // Modifier and Supprimer on an empty list do nothing.
    b.app->prompts.clear();
    w.BtnModifier->click();
    w.BtnSupprimer->click();
    QVERIFY(b.app->prompts.shown.empty());
    // Only the two clicks on Nouveau opened the detail; Modifier on the empty list opened none.
    QCOMPARE(b.app->fenetres.count("TFdetEve"), 2);
}

void TestEvenements::modifieEtSupprime()
{
    essai::Banc b;
    // The other patient's event must not appear in this list.
    const int autre = essai::Patient(*b.dm, "MARTIN", "Paul");
    essai::AjouteEvenement(*b.dm, b.patient, encodeDate(2024, 3, 5), 1, "Hospitalisation", "ancien");
    essai::AjouteEvenement(*b.dm, b.patient, encodeDate(2024, 4, 5), 2, "Recours médecin", "récent");
    essai::AjouteEvenement(*b.dm, autre, encodeDate(2024, 4, 6), 3, "Effet indésirable relevé par IDE");
    TFevenements w(*b.dm, b.patient, "DURAND Jean", kPeriode);
    // The patient's own, newest first.
    QCOMPARE(w.Grille->model()->rowCount(), 2);
    QCOMPARE(w.Grille->model()->index(0, 0).data().toString(), QString("05/04/2024"));
    QCOMPARE(w.Grille->model()->index(0, 2).data().toString(), QString("récent"));

    // The detail opens on the current event, its type preselected.
    w.Grille->selectRow(1);
    int typeVu = -2;
    b.app->fenetres.script("TFdetEve", [&](QDialog &d) {
        auto &e = static_cast<TFdetEve &>(d);
        typeVu = e.ComboType->currentIndex();
        e.ComboType->setCurrentIndex(4);
        emit e.ComboType->activated(4);
        e.BtnOk->click();
        return e.result();
    });
    w.BtnModifier->click();
    QCOMPARE(typeVu, 0);
    db::Connection &c = b.dm->ADOConnection1;
    QCOMPARE(c.scalar("select LIBELLETYPE from T_EVENEMENT where NOTES = 'ancien'").toString(),
             QString("Modification de traitement"));
    QCOMPARE(c.scalar("select TYPEEVEN from T_EVENEMENT where NOTES = 'ancien'").toInt(), 5);

    // "Non" keeps it, "Oui" deletes the current one only.
    w.Grille->selectRow(0);
    // Answers are queued and used by the next question; after "Non" the count stays at 3, the
    // other patient's event included.
    b.app->prompts.answers = {ui::Answer::No};
    w.BtnSupprimer->click();
    QCOMPARE(c.scalar("select count(*) from T_EVENEMENT").toInt(), 3);
    b.app->prompts.answers = {ui::Answer::Yes};
    // Row 0 is the newest event, "récent", so only it goes.
    w.BtnSupprimer->click();
    QCOMPARE(b.app->prompts.last(), QString("Voulez vous supprimer cet évènement ?"));
    QCOMPARE(c.scalar("select count(*) from T_EVENEMENT").toInt(), 2);
    QCOMPARE(c.scalar("select count(*) from T_EVENEMENT where NOTES = 'récent'").toInt(), 0);
}

void TestEvenements::image()
{
    essai::Banc b;
    // Twelve events six days apart from 1 March, their types taken in turn: the last is 1 March +
    // 66 days = 6 May.
    for (int i = 0; i < 12; ++i)
        essai::AjouteEvenement(*b.dm, b.patient, encodeDate(2024, 3, 1) + i * 6, TypesEvenement()[size_t(i % 7)].code,
                               TypesEvenement()[size_t(i % 7)].texte,
                               "Observation assez longue du pharmacien sur l'évènement numéro " + QString::number(i));
    TFevenements w(*b.dm, b.patient, "DE LA FONTAINE-MARTIN Marie-Christine", kPeriode);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.grab().save(QDir::temp().filePath("velma-evenements.png")));
    // Every event, the newest first; the long name of the title shown whole.
    QCOMPARE(w.Grille->model()->rowCount(), 12);
    QCOMPARE(w.Grille->model()->index(0, 0).data().toString(), QString("06/05/2024"));
    QCOMPARE(w.Grille->model()->index(11, 0).data().toString(), QString("01/03/2024"));
    QCOMPARE(w.LabelTitre->text(), QString("Evènements de DE LA FONTAINE-MARTIN Marie-Christine"));
    // The title is shown whole only if the label's inner width is at least the width of its text
    // in the label's font.
    QVERIFY(w.LabelTitre->contentsRect().width()
            >= w.LabelTitre->fontMetrics().horizontalAdvance(w.LabelTitre->text()));
    // Built straight from a stored event: type 3 must find its place in the list, so an index is
    // selected.
    TFdetEve d(Evenement{encodeDate(2024, 3, 5), 3, "Effet indésirable relevé par IDE", "Nausées"}, kPeriode);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QVERIFY(d.grab().save(QDir::temp().filePath("velma-deteve.png")));
    // The event shown as it is stored.
    QCOMPARE(d.DBDateEven->date(), QDate(2024, 3, 5));
    QCOMPARE(d.DBNotes->text(), QString("Nausées"));
    QCOMPARE(d.evenement().type, 3);
    QVERIFY(d.ComboType->currentIndex() >= 0);
}

void TestEvenements::crochet()
{
    // The entry window's "E&vènements" reaches this window with the study's period.
    essai::Banc b;
    // Fills etude::Crochets, so that the call below reaches the events window.
    InstalleCrochetsEtudes();
    QString titre;
    rtl::TDateTime debut = 0, fin = 0;
    b.app->fenetres.script("TFevenements", [&](QDialog &d) {
        auto &w = static_cast<TFevenements &>(d);
        titre = w.LabelTitre->text();
        // Clicking Nouveau inside the scripted events window opens the detail, whose own script
        // reads the period it was given.
        w.BtnNouveau->click();
        return int(QDialog::Accepted);
    });
    b.app->fenetres.script("TFdetEve", [&](QDialog &d) {
        auto &e = static_cast<TFdetEve &>(d);
        debut = e.DateDebut;
        fin = e.DateFin;
        return int(QDialog::Rejected);
    });
    etude::Crochets.Evenements(*b.dm, nullptr, b.patient, "DURAND Jean", encodeDate(2024, 3, 1), encodeDate(2024, 5, 23));
    // Emptied so that the installed hooks do not remain for the slots that follow.
    etude::Crochets = {};
    QCOMPARE(titre, QString("Evènements de DURAND Jean"));
    QCOMPARE(debut, encodeDate(2024, 3, 1));
    QCOMPARE(fin, encodeDate(2024, 5, 23));
}

// Generates main() for this test class; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestEvenements)
#include "test_evenements.moc"
