/*
 * Lists the codes equivalent to CodeCIPIN in a two-column read-only table and returns the one
 * picked. Each time the window shows, Remplit fills tab from ChercheEquivalents and mirrors it
 * into the table, so table row i is always tab[i]. ChoisirClick reads the current row back from
 * tab into CodeCIPOUT and closes with 1; reject closes with 2.
 */
#include "drugs/wequivalent.h"

#include "data/datamoduledib.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFequivalent::TFequivalent(TDataModuleDib &dib, QWidget *parent) : QDialog(parent), m_dib(dib)
{
    setWindowTitle(QStringLiteral("Codes équivalents"));
    auto *principal = new QVBoxLayout(this);
    AdvMed = new QTableWidget(0, 2, this);
    AdvMed->setHorizontalHeaderLabels({QStringLiteral("Code CIP"), QStringLiteral("Description")});
    AdvMed->verticalHeader()->hide();
    AdvMed->verticalHeader()->setDefaultSectionSize(30);
    AdvMed->setSelectionBehavior(QAbstractItemView::SelectRows);
    AdvMed->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvMed->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvMed->setColumnWidth(0, 101);
    AdvMed->setColumnWidth(1, 442);
    connect(AdvMed, &QTableWidget::cellDoubleClicked, this, &TFequivalent::ChoisirClick);
    principal->addWidget(AdvMed, 1);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnChoisir = new QPushButton(QStringLiteral("Choisir"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    connect(BtnChoisir, &QPushButton::clicked, this, &TFequivalent::ChoisirClick);
    connect(BtnAnnuler, &QPushButton::clicked, this, &TFequivalent::reject);
    boutons->addWidget(BtnChoisir);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);
    resize(580, 380);
}

void TFequivalent::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Filled after the show, so a CodeCIPIN set before showing is the one searched, and a second
    // show searches again.
    ui::execute([this] { Remplit(); });
}

void TFequivalent::Remplit()
{
    tab.clear();
    tab = ChercheEquivalents(m_dib.ADOMyConnection, CodeCIPIN);
    AdvMed->clearContents();
    AdvMed->setRowCount(int(tab.size()));
    for (int i = 0; i < int(tab.size()); ++i) {
        AdvMed->setItem(i, 0, new QTableWidgetItem(tab[size_t(i)].code));
        AdvMed->setItem(i, 1, new QTableWidgetItem(tab[size_t(i)].Description));
    }
    if (!tab.empty())
        AdvMed->selectRow(0);
}

void TFequivalent::ChoisirClick()
{
    if (tab.empty()) {
        ui::prompts().beep();
        return;
    }
    // currentRow is -1 when no row is current; the clamp turns that into 0, so with three codes
    // and nothing selected the first code is picked.
    const int ligne = qBound(0, AdvMed->currentRow(), int(tab.size()) - 1);
    CodeCIPOUT = tab[size_t(ligne)].code;
    done(1);
}

void TFequivalent::reject()
{
    // Overridden so Annuler, Escape and closing the window all give 2 instead of QDialog's usual
    // 0.
    done(2);
}
