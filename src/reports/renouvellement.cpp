/*
 * Renews prescription lines. PeriodeSuivante works out a successor's dates. RenouvelleLignes lists
 * the patients (one, or all by name), reads each one's chosen current lines, then for each line
 * copies it into a new current row with the next period and archives the old one, both in one
 * transaction. TFrenouvelle builds the request from its radio buttons and dates through demande()
 * and asks for confirmation. It then runs the renewal with a progress bar fed once per patient,
 * and refreshes the open prescription dataset however the run ends.
 */
#include "reports/renouvellement.h"

#include "data/datamodule1.h"
#include "platform/db/connection.h"
#include "platform/db/dataset.h"
#include "platform/rtl/format.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"
#include "platform/db/ordrenoms.h"

#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <vector>

using rtl::TDateTime;

namespace {

/// The columns a successor takes from the old line.
QString ColonnesCopiees()
{
    // Each name is used twice in the insert, once as a target column and once in its select, so
    // the successor takes the old row's values for exactly these columns; the dates, NUMEROORDO
    // and the renewal flags are set apart.
    QStringList c{QStringLiteral("NOPATIENT"), QStringLiteral("NOMPATIENT"), QStringLiteral("NOMMED"),
                  QStringLiteral("CODECIP"), QStringLiteral("POSOLOGIE"), QStringLiteral("COMMENTAIREAUBESOIN"),
                  QStringLiteral("AUBESOIN"), QStringLiteral("HORSPILULIER"), QStringLiteral("NOLOT1"),
                  QStringLiteral("DLU1"), QStringLiteral("REMARQUE"), QStringLiteral("IDOSIRIS"),
                  QStringLiteral("FREQUENCEJOUR"), QStringLiteral("INDEXDEBUT"), QStringLiteral("MEDECIN"),
                  QStringLiteral("DIRECTIVE"), QStringLiteral("APILER"), QStringLiteral("ORDRE"),
                  QStringLiteral("CODAGEPRESCRIPTION"),
                  // A drug prepared by hand stays so: the organizer counts leave it out.
                  QStringLiteral("MANUEL")};
    // QTE1 .. QTE8, then HEUREDIV1/QTEDIV1 .. HEUREDIV4/QTEDIV4 in pairs, then D01 .. D31
    // zero-padded to two digits like the day columns.
    for (int i = 1; i <= 8; ++i)
        c << QStringLiteral("QTE%1").arg(i);
    for (int i = 1; i <= 4; ++i)
        c << QStringLiteral("HEUREDIV%1").arg(i) << QStringLiteral("QTEDIV%1").arg(i);
    for (int k = 1; k <= 31; ++k)
        c << QStringLiteral("D%1").arg(k, 2, 10, QLatin1Char('0'));
    return c.join(QStringLiteral(", "));
}

struct LigneChoisie {
    qint64 noPrescrip = 0;
    TDateTime debut = 0, fin = 0;
};

} // namespace

PeriodeRenouvelee PeriodeSuivante(TDateTime debut, TDateTime fin, const DemandeRenouvellement &d)
{
    PeriodeRenouvelee p;
    p.debut = d.dateDuJour ? d.jour : fin + 1;
    const TDateTime duree = fin - debut;
    p.fin = duree >= 31 ? p.debut + 28 : p.debut + duree;
    return p;
}

int RenouvelleLignes(TDatamodule1 &dm, const DemandeRenouvellement &d, const std::function<void(int, int)> &avance)
{
    db::Connection &cx = dm.ADOConnection1;
    db::Dataset patients(&cx);
    // One patient by number, or every row of T_patient in name order; the numbers are gathered
    // first and the dataset closed before any line is read.
    if (d.unPatient) {
        patients.setSql(QStringLiteral("Select * from T_patient\nwhere Nopatient = :noor"));
        patients.setParam(QStringLiteral("noor"), d.noPatient);
    } else {
        patients.setSql(QStringLiteral("Select * from T_patient\nOrder by ") + db::ParNom(QStringLiteral("nom")));
    }
    patients.Open();
    std::vector<qint64> numeros;
    for (patients.First(); !patients.Eof(); patients.Next())
        numeros.push_back(patients.FieldByName(QStringLiteral("NOPATIENT")).asLargeInt());
    patients.Close();

    // NUMEROORDO '' makes the successor current, DATEVERIFICATION gets today and DATERENOUVELLE 0;
    // every copied column comes from the old row picked by its NOPRESCRIP.
    const QString insertion = QStringLiteral("insert into T_PRESCRIPTION (%1, NUMEROORDO, NONRENOUVELABLE, DATEDEBUT, "
                                             "DATEFIN, DATEVERIFICATION, DATERENOUVELLE) select %1, '', 0, ?, ?, ?, 0 "
                                             "from T_PRESCRIPTION where NOPRESCRIP = ?")
                                  .arg(ColonnesCopiees());
    const TDateTime aujourdhui = rtl::Date();
    db::Dataset lignes(&cx);
    // A current line has an empty NUMEROORDO; archiving fills it, so an archived line is never
    // chosen again. Lines come in the patient's ORDRE order.
    lignes.setSql(QStringLiteral("Select NOPRESCRIP, DATEDEBUT, DATEFIN, NONRENOUVELABLE From T_prescription\n"
                                 "where Nopatient = :nopat\nand coalesce(numeroordo, '') = ''\norder by ordre"));
    int renouvelees = 0;
    int rang = 0;
    for (const qint64 no : numeros) {
        if (avance)
            avance(++rang, int(numeros.size()));
        // The chosen lines, read before anything is written.
        std::vector<LigneChoisie> choisies;
        lignes.Close();
        lignes.setParam(QStringLiteral("nopat"), no);
        lignes.Open();
        for (lignes.First(); !lignes.Eof(); lignes.Next()) {
            LigneChoisie l{lignes.FieldByName(QStringLiteral("NOPRESCRIP")).asLargeInt(),
                           lignes.FieldByName(QStringLiteral("DATEDEBUT")).asDateTime(),
                           lignes.FieldByName(QStringLiteral("DATEFIN")).asDateTime()};
            // An end of 0 means no end date: such lines, and those marked NONRENOUVELABLE, are
            // skipped.
            if (l.fin == 0 || lignes.FieldByName(QStringLiteral("NONRENOUVELABLE")).asBoolean())
                continue;
            // The du .. au window applies only when renewing every patient, compared by day so any
            // time on the last day still counts.
            if (!d.unPatient && (rtl::dateOf(l.fin) < rtl::dateOf(d.du) || rtl::dateOf(l.fin) > rtl::dateOf(d.au)))
                continue;
            choisies.push_back(l);
        }
        lignes.Close();

        for (const LigneChoisie &l : choisies) {
            const PeriodeRenouvelee p = PeriodeSuivante(l.debut, l.fin, d);
            // The successor and the archive mark together, or neither: the
            // drug never leaves the treatment half-way.
            db::Transaction t(cx);
            cx.exec(insertion, {p.debut, p.fin, aujourdhui, l.noPrescrip});
            // The old line's NUMEROORDO becomes the text of the day before the successor starts,
            // which both archives it and dates the archive.
            cx.exec(QStringLiteral("update T_PRESCRIPTION set NUMEROORDO = ? where NOPRESCRIP = ?"),
                    {rtl::DateToStr(p.debut - 1), l.noPrescrip});
            t.commit();
            ++renouvelees;
        }
    }
    return renouvelees;
}

// --- The window -------------------------------------------------------------

TFrenouvelle::TFrenouvelle(TDatamodule1 &dm, qint64 noPatient, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_noPatient(noPatient)
{
    setObjectName(QStringLiteral("TFrenouvelle"));
    setWindowTitle(QStringLiteral("Renouvellement d'ordonnances"));
    const QDate aujourdhui = rtl::toDate(rtl::Date());
    auto date = [](const QDate &d) {
        auto *e = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
        e->setDate(d);
        return e;
    };
    auto *v = new QVBoxLayout(this);

    auto *qui = new QGroupBox;
    auto *g = new QGridLayout(qui);
    RBpatient = new QRadioButton(QStringLiteral("Renouveler uniquement ce patient"));
    RBecheance = new QRadioButton(QStringLiteral("Renouveler les prescriptions qui arrivent à échéance"));
    RBpatient->setChecked(true);
    // The du .. au window defaults to today and the six days after it.
    DateDu = date(aujourdhui);
    DateAu = date(aujourdhui.addDays(6));
    g->addWidget(RBpatient, 0, 0, 1, 4);
    g->addWidget(RBecheance, 1, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("du")), 2, 0);
    g->addWidget(DateDu, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("au")), 2, 2);
    g->addWidget(DateAu, 2, 3);
    v->addWidget(qui);

    // Only current lines are ever renewed: an archived line has its successor already.
    CBarchive = new QCheckBox(QStringLiteral("Renouveler aussi la prescription si elle est archivée"));
    CBarchive->setEnabled(false);
    v->addWidget(CBarchive);

    auto *quand = new QGroupBox(QStringLiteral("Date du renouvellement"));
    auto *q = new QGridLayout(quand);
    RBdateDuJour = new QRadioButton(QStringLiteral("date du jour :"));
    DateJour = date(aujourdhui);
    RBlendemain = new QRadioButton(
        QStringLiteral("Automatiquement au lendemain du dernier jour de prescription de l'ancienne ordonnance"));
    RBlendemain->setChecked(true);
    q->addWidget(RBdateDuJour, 0, 0);
    q->addWidget(DateJour, 0, 1);
    q->addWidget(RBlendemain, 1, 0, 1, 2);
    v->addWidget(quand);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setVisible(false);
    v->addWidget(ProgressBar1);
    auto *bas = new QHBoxLayout;
    bas->addStretch(1);
    BtnRenouveler = new QPushButton(QStringLiteral("&Renouveler"));
    BtnFermer = new QPushButton(QStringLiteral("Fermer"));
    bas->addWidget(BtnRenouveler);
    bas->addWidget(BtnFermer);
    v->addLayout(bas);

    connect(BtnRenouveler, &QPushButton::clicked, this, [this] { ui::execute([this] { Renouveler(); }); });
    connect(BtnFermer, &QPushButton::clicked, this, &QDialog::reject);
}

DemandeRenouvellement TFrenouvelle::demande()
{
    DemandeRenouvellement d;
    d.unPatient = RBpatient->isChecked();
    d.noPatient = m_noPatient;
    d.du = rtl::fromDate(DateDu->dateSaisie());
    d.au = rtl::fromDate(DateAu->dateSaisie());
    d.dateDuJour = RBdateDuJour->isChecked();
    d.jour = rtl::fromDate(DateJour->dateSaisie());
    return d;
}

void TFrenouvelle::Renouveler()
{
    // The dates typed are read before the question: a wrong one is told and
    // nothing is renewed.
    const DemandeRenouvellement d = demande();
    // Declining closes the window with nothing renewed.
    if (!ui::prompts().yesNo(QStringLiteral("Confirmez vous le renouvellement ?"))) {
        reject();
        return;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Fin's destructor runs however Renouveler leaves, a throw from RenouvelleLignes included: the
    // bar is hidden and the open prescription view refreshed even after a partial run.
    struct Fin {
        TFrenouvelle *w;
        ~Fin()
        {
            w->ProgressBar1->setVisible(false);
            // Every view of the lines reads them again.
            if (w->m_dm.ADOprescription.Active())
                w->m_dm.ADOprescription.Refresh();
        }
    } fin{this};
    RenouvelleLignes(m_dm, d, [this](int rang, int total) {
        // A maximum of at least 1 keeps the bar from becoming a busy indicator when no patient is
        // found.
        ProgressBar1->setMaximum(std::max(1, total));
        ProgressBar1->setValue(rang);
        // Repaints the bar between patients while holding back user input, so no click acts in the
        // middle of the run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Reached only when every line went through; after a throw the window stays open.
    accept();
}
