// Every window a command of the main window or a utility of the about box
// opens, looked into as it opens: no date or time box of Qt's own (a date
// typed over its whole text is lost there without a word), and each of the
// program's date and time boxes takes a value typed key by key, read by
// Enter, which never reaches the window's default button. The boxes met are
// listed in the test's output.
#include "principale.h"

#include "app/crochetsprogramme.h"
#include "data/globals.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/champdate.h"
#include "platform/ui/champheure.h"
#include "platform/ui/fenetres.h"
#include "print/common/printdialog.h"
#include "shell/apropos.h"
#include "shell/commandes.h"
#include "shell/reserve.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLabel>
#include <QMenu>
#include <QtTest>

namespace {

// What the user reads beside a box: its label, else its object name.
QString Libelle(const QWidget *boite)
{
    for (const QLabel *l : boite->window()->findChildren<QLabel *>())
        if (l->buddy() == boite)
            return l->text();
    if (const QWidget *p = boite->parentWidget(); p && p->layout()) {
        if (auto *f = qobject_cast<QFormLayout *>(p->layout()))
            if (const QWidget *l = f->labelForField(const_cast<QWidget *>(boite)))
                if (auto *t = qobject_cast<const QLabel *>(l))
                    return t->text();
    }
    // The label just before it in its row.
    const QLabel *avant = nullptr;
    for (QObject *o : boite->parentWidget()->children()) {
        if (o == boite)
            break;
        if (auto *l = qobject_cast<QLabel *>(o); l && !l->text().isEmpty() && l->text().size() < 60)
            avant = l;
    }
    if (avant)
        return avant->text();
    return boite->objectName();
}

// The windows the commands open, each looked into, then handed to the
// scripted windows (which close them as cancelled).
class Inspection : public ui::Fenetres {
public:
    explicit Inspection(ui::Fenetres &suite) : m_suite(suite) {}

    QStringList fautes;
    QStringList boites;   // "window / label (kind)"

    int exec(QDialog &d) override
    {
        inspecte(d);
        return m_suite.exec(d);
    }

private:
    void inspecte(QDialog &d)
    {
        const QString nom = d.windowTitle().isEmpty() ? ui::nomFenetre(d) : d.windowTitle();
        for (const QDateTimeEdit *e : d.findChildren<QDateTimeEdit *>())
            fautes << nom + QStringLiteral(" : boîte de Qt ") + QString::fromLatin1(e->metaObject()->className());
        const QList<ui::ChampDate *> dates = d.findChildren<ui::ChampDate *>();
        const QList<ui::ChampHeure *> heures = d.findChildren<ui::ChampHeure *>();
        if (dates.isEmpty() && heures.isEmpty())
            return;
        d.show();
        QApplication::setActiveWindow(&d);
        if (!QTest::qWaitForWindowActive(&d))
            fautes << nom + QStringLiteral(" : pas montrée");
        auto tape = [](QLineEdit *b, const QString &texte) {
            b->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(b, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(b, texte);
            QTest::keyClick(b, Qt::Key_Return);
        };
        for (ui::ChampDate *b : dates) {
            const QString qui = nom + QStringLiteral(" / ") + Libelle(b);
            boites << qui + QStringLiteral(" (date)");
            tape(b, QStringLiteral("15/12/2026"));
            if (b->date() != QDate(2026, 12, 15))
                fautes << qui + QStringLiteral(" : ") + b->date().toString(Qt::ISODate);
            if (!d.isVisible() || d.result() != 0)
                fautes << qui + QStringLiteral(" : Entrée ferme la fenêtre");
        }
        for (ui::ChampHeure *b : heures) {
            const QString qui = nom + QStringLiteral(" / ") + Libelle(b);
            boites << qui + QStringLiteral(" (heure)");
            tape(b, QStringLiteral("11:45"));
            if (b->time() != QTime(11, 45))
                fautes << qui + QStringLiteral(" : ") + b->time().toString();
            if (!d.isVisible() || d.result() != 0)
                fautes << qui + QStringLiteral(" : Entrée ferme la fenêtre");
        }
        d.hide();
    }

    ui::Fenetres &m_suite;
};

} // namespace

class TestBoitesSaisie : public QObject {
    Q_OBJECT
private slots:
    void chaqueFenetreDesCommandes();
};

void TestBoitesSaisie::chaqueFenetreDesCommandes()
{
    Principale p;
    p.Ecrit("update T_MISC set EXPORTPDFACTIF = -1, SUIVIPRISEMEDOC = -1, RESNOM = 'Les Tilleuls'");
    p.Ecrit("insert into T_PATIENT (NOM, PRENOM, ACTIF) values ('ARNAUD', 'Luc', -1)");
    QVERIFY(p.Demarre());
    // A child of the main window: freed before it.
    auto dialogue = std::make_unique<TFprintDialog>(p.fenetre.get());
    FprintDialog = dialogue.get();
    InstalleCrochetsProgramme(*p.fenetre);
    DroitModification = true;
    Inspection inspection(p.app.fenetres);
    ui::setFenetres(&inspection);
    for (const Commande &c : TableCommandes())
        if (c.action == Action::Fenetre || c.action == Action::Archives || c.action == Action::Semainier
            || c.action == Action::Preferences)
            p.fenetre->Commande(QString::fromLatin1(c.nom));
    // The utilities of the about box (purge, events...), asked for the code
    // of the day.
    p.app.fenetres.script(QStringLiteral("TFabout"), [&](QDialog &d) {
        for (QAction *a : static_cast<TFabout &>(d).MenuUtilitaires->actions()) {
            if (a->isSeparator())
                continue;
            p.app.prompts.inputs.push_back(CodeDuJour(rtl::toDate(rtl::Date())));
            a->trigger();
            p.app.prompts.inputs.clear();
        }
        return int(QDialog::Accepted);
    });
    p.fenetre->Commande(QStringLiteral("T_apropos"));
    p.app.fenetres.scripts.erase(QStringLiteral("TFabout"));
    ui::setFenetres(&p.app.fenetres);
    RetireCrochetsProgramme();
    FprintDialog = nullptr;
    dialogue.reset();
    qInfo().noquote() << "Boîtes de date et d'heure :\n" + inspection.boites.join(QLatin1Char('\n'));
    QVERIFY2(inspection.fautes.isEmpty(), qPrintable(inspection.fautes.join(QLatin1Char('\n'))));
    // The print windows' start dates among them.
    QVERIFY(inspection.boites.size() > 15);
    p.Ferme();
}

QTEST_MAIN(TestBoitesSaisie)
#include "test_boitessaisie.moc"
