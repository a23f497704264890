/*
 * Warns, before printing, about ticked patients with a current prescription line whose renewal
 * date is before a test date. TestFinOrdonnances builds one dialog and calls TestPatient once per
 * patient, so alert lines pile up in MemoAlerte and AlertePositive is set. It shows the dialog
 * only if at least one alert was raised, then stores the "Ne plus montrer" tick in the misc
 * settings row. TestPatient reuses the single dataset Qpresc, which is bound to the data module's
 * connection.
 */
#include "print/common/finordo.h"

#include "platform/ui/fenetres.h"

#include "data/datamodule1.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFtestfinOrdo::TFtestfinOrdo(TDatamodule1 &dm, QWidget *parent) : QDialog(parent), Qpresc(&dm.ADOConnection1)
{
    setWindowTitle(QStringLiteral("Test de fin d'ordonnance"));
    resize(560, 360);
    // A line archived or never dated is not a prescription that runs out.
    Qpresc.setSql(QStringLiteral("Select * From T_prescription\n"
                                 "where (Nopatient = :nopat)\n"
                                 "and (coalesce(Numeroordo, '') = '')\n"
                                 "and (coalesce(daterenouvelle, 0) <> 0)\n"
                                 "order by ordre"));
    MemoAlerte = new QPlainTextEdit(this);
    MemoAlerte->setReadOnly(true);
    MemoAlerte->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CBnepasmontrer = new QCheckBox(QStringLiteral("Ne plus montrer"), this);
    Button1 = new QPushButton(QStringLiteral("&Fermer"), this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    auto *bas = new QHBoxLayout;
    bas->addWidget(CBnepasmontrer);
    bas->addStretch();
    bas->addWidget(Button1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(MemoAlerte, 1);
    l->addLayout(bas);
}

void TFtestfinOrdo::TestPatient(const QString &NoPatient, const QString &Nompatient, rtl::TDateTime DateTest)
{
    bool ok = false;
    // A number that parses, spaces allowed, is bound as an integer; anything else is bound as the
    // raw text. For example, " 12 " binds 12 and "A12" binds "A12".
    const int numero = NoPatient.trimmed().toInt(&ok);
    // The dataset is closed before rebinding so that the query runs again for this patient.
    Qpresc.Close();
    Qpresc.setParam(QStringLiteral("nopat"), ok ? QVariant(numero) : QVariant(NoPatient));
    Qpresc.Open();
    for (Qpresc.First(); !Qpresc.Eof(); Qpresc.Next()) {
        const db::Field fin = Qpresc.FieldByName(QStringLiteral("DATERENOUVELLE"));
        // Only the first expired line, in ORDRE order, gives an alert; the break keeps each
        // patient to at most one line per call.
        if (fin.asDateTime() < DateTest) {
            // AlertePositive is never reset, so it stays true for every later patient of the run.
            AlertePositive = true;
            MemoAlerte->appendPlainText(QStringLiteral("Date de fin d'ordonnance dépassée pour ") + Nompatient
                                        + QLatin1Char(' ') + fin.asString());
            break;
        }
    }
    Qpresc.Close();
}

void TestFinOrdonnances(TDatamodule1 &dm, const std::vector<PatientCoche> &patients, rtl::TDateTime DateTest)
{
    db::Dataset &misc = dm.ADOmisc;
    // The check is skipped only when the misc row exists and has the flag set. With an inactive or
    // empty misc dataset, the check runs.
    if (misc.Active() && !misc.IsEmpty() && misc.FieldByName(QStringLiteral("NEPASTESTERFINORDO")).asBoolean())
        return;
    TFtestfinOrdo dlg(dm);
    for (const auto &[numero, texte] : patients)
        dlg.TestPatient(QString::number(numero), texte, DateTest);
    if (!dlg.AlertePositive)
        return;
    ui::ouvre(dlg);
    // The tick is stored only when a misc row exists; otherwise it is lost and the dialog will
    // show again next time.
    if (dlg.CBnepasmontrer->isChecked() && misc.Active() && !misc.IsEmpty()) {
        misc.Edit();
        misc.FieldByName(QStringLiteral("NEPASTESTERFINORDO")).setValue(true);
        misc.Post();
    }
}
