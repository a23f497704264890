/*
 * A printer-bin test. TQRtest is a one-page report whose header names the bin under test, and
 * TFTestBacImprimante picks the printer, the bin and an optional custom bin code. Tester() first
 * asks for printing through DemandeImpression for the chosen printer. It then fills a TQRtest with
 * the bin and prints or previews it according to the shared FprintDialog. At start the report
 * applies the printer, then sets either a named bin or, for "Perso", the numeric code. The header
 * text is built at print time from the same fields.
 */
#include "print/common/testbac.h"

#include "data/preferences.h"
#include "platform/report/printbackend.h"
#include "platform/ui/prompts.h"
#include "print/common/impression.h"
#include "print/common/pagesetup.h"
#include "print/common/printdialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace report;

// ---------------------------------------------------------------- TQRtest

TQRtest::TQRtest()
{
    title = QStringLiteral("Test de l'imprimante");
    page.units = Units::Millimetres;
    page.leftMm = page.rightMm = page.topMm = page.bottomMm = 10;
    setDetailCount(1);   // the one-row dossier options: the page prints once

    Band &entete = pageHeader();
    entete.height = 40;
    // Usable width between the 10 mm margins; each label spans it so that centring works across
    // the page.
    const double largeur = page.widthMm() - page.leftMm - page.rightMm;
    QRtitre = &entete.add<Label>(QStringLiteral("QRtitre"));
    QRtitre->setGeometry(0, 0, largeur, 10);
    QRtitre->caption = QStringLiteral("TEST DE L'IMPRIMANTE");
    QRtitre->font = FontSpec{QStringLiteral("Arial"), 18, true};
    QRtitre->alignment = Qt::AlignHCenter;
    QRbac = &entete.add<Label>(QStringLiteral("QRbac"));
    QRbac->setGeometry(0, 15, largeur, 7);
    QRbac->font = FontSpec{QStringLiteral("Arial"), 12};
    QRbac->alignment = Qt::AlignHCenter;
    QRdate = &entete.add<PrintDateText>(QStringLiteral("QRdate"));
    QRdate->setGeometry(0, 25, largeur, 6);
    QRdate->format = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    QRdate->alignment = Qt::AlignHCenter;
    // The caption is built here rather than in the constructor because BacATester and TexteCode
    // are assigned only after construction, in Tester().
    entete.beforePrint = [this](Band &, bool &) {
        QRbac->caption = QStringLiteral("TEST : ") + BacATester;
        if (BacATester == QLatin1String("Perso"))
            QRbac->caption += QStringLiteral(" Code : ") + TexteCode;
    };
    // A zero-height detail: everything printed sits in the page header.
    detail().height = 0;

    // AppliqueImprimante runs first, then both bin settings are cleared so none carried over
    // stays. At most one of them is set afterwards. When BacParNom has no bin for the name (as for
    // "Auto"), both stay cleared.
    onStart = [this] {
        AppliqueImprimante(*this);
        printSettings.bin.clear();
        printSettings.customBin = -1;
        if (BacATester == QLatin1String("Perso"))
            printSettings.customBin = CodePerso;
        else if (const auto b = BacParNom(BacATester))
            printSettings.bin = *b;
        printSettings.greyscale = ImpressionNB();
    };
}

// ---------------------------------------------------------------- window

const QStringList &TFTestBacImprimante::Bacs()
{
    // Same order as the radio grid. "Perso" is compared by its exact text in the report and in
    // Tester, so its spelling must stay as is.
    static const QStringList bacs = {
        QStringLiteral("Auto"), QStringLiteral("Cassette"), QStringLiteral("Envelope"), QStringLiteral("EnvManual"),
        QStringLiteral("First"), QStringLiteral("LargeCapacity"), QStringLiteral("LargeFormat"), QStringLiteral("Last"),
        QStringLiteral("Lower"), QStringLiteral("Manual"), QStringLiteral("Middle"), QStringLiteral("SmallFormat"),
        QStringLiteral("Tractor"), QStringLiteral("Upper"), QStringLiteral("Perso")};
    return bacs;
}

TFTestBacImprimante::TFTestBacImprimante(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Test des bacs de l'imprimante"));

    auto *lImprimante = new QLabel(QStringLiteral("&Imprimante à tester :"), this);
    ComboPrinterEtiquette = new QComboBox(this);
    ComboPrinterEtiquette->setEditable(true);
    ComboPrinterEtiquette->setMinimumWidth(260);
    lImprimante->setBuddy(ComboPrinterEtiquette);

    RGbac = new QGroupBox(QStringLiteral("Bac à tester"), this);
    auto *grille = new QGridLayout(RGbac);
    const QStringList &bacs = Bacs();
    for (int i = 0; i < bacs.size(); ++i) {
        auto *b = new QRadioButton(bacs.at(i), RGbac);
        // Four columns per row: index 14 ("Perso") lands in row 3, column 2.
        grille->addWidget(b, i / 4, i % 4);
        boutonsBac.push_back(b);
    }
    // "Auto" starts checked, so one button is always checked and bacChoisi normally returns a
    // button's text.
    boutonsBac.front()->setChecked(true);

    auto *lCode = new QLabel(QStringLiteral("Code perso :"), this);
    Ecode = new QLineEdit(this);
    lCode->setBuddy(Ecode);

    Button1 = new QPushButton(QStringLiteral("Tester"), this);
    Button2 = new QPushButton(QStringLiteral("Fermer"), this);
    connect(Button1, &QPushButton::clicked, this, &TFTestBacImprimante::Tester);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);

    auto *l1 = new QHBoxLayout;
    l1->addWidget(lImprimante);
    l1->addWidget(ComboPrinterEtiquette, 1);
    auto *l2 = new QHBoxLayout;
    l2->addWidget(lCode);
    l2->addWidget(Ecode);
    l2->addStretch();
    auto *l3 = new QHBoxLayout;
    l3->addStretch();
    l3->addWidget(Button1);
    l3->addWidget(Button2);
    auto *l = new QVBoxLayout(this);
    l->addLayout(l1);
    l->addWidget(RGbac);
    l->addLayout(l2);
    l->addLayout(l3);
}

void TFTestBacImprimante::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    Active();
}

void TFTestBacImprimante::Active()
{
    ComboPrinterEtiquette->clear();
    ComboPrinterEtiquette->addItems(printBackend().printers());
    // The combo is editable, so this shows Imprimantepardefaut even when that printer is not in
    // the list.
    ComboPrinterEtiquette->setCurrentText(Imprimantepardefaut);
}

QString TFTestBacImprimante::bacChoisi() const
{
    for (QRadioButton *b : boutonsBac)
        if (b->isChecked())
            return b->text();
    // Reached only if no button is checked: falls back to "Auto".
    return Bacs().front();
}

void TFTestBacImprimante::Tester()
{
    // When DemandeImpression returns false, nothing is built or printed.
    if (!DemandeImpression(ComboPrinterEtiquette->currentText()))
        return;

    TQRtest etat;
    etat.BacATester = bacChoisi();
    if (etat.BacATester == QLatin1String("Perso")) {
        bool ok = false;
        etat.TexteCode = Ecode->text();
        // The code is trimmed before conversion: " 7 " gives 7, while "7a" or "" fails. Negatives
        // are refused as well, and -1 is the value onStart uses for no custom bin.
        etat.CodePerso = etat.TexteCode.trimmed().toInt(&ok);
        if (!ok || etat.CodePerso < 0) {
            ui::prompts().error(QStringLiteral("« %1 » n'est pas un code de bac valide : tapez un nombre entier.")
                                    .arg(etat.TexteCode));
            return;
        }
    }
    OptionsImpression o;
    // The options dialog is not shown here again. Preview follows the choice last made in the
    // shared FprintDialog.
    o.dialogue = false;
    o.apercu = FprintDialog->apercu();
    o.parent = this;
    ImprimeEtat(etat, o);
}
