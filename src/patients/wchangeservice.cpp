/*
 * Builds the "Service" dialog: a combo of the given services, sorted without regard to case and
 * with none chosen at first, and a field that turns typed text into capitals. Ok checks the modify
 * right, hands the chosen entry (or the empty service) and the new name to RenommeService, then
 * closes with accept.
 */
#include "patients/wchangeservice.h"

#include "data/globals.h"
#include "patients/services.h"
#include "platform/ui/commande.h"
#include "platform/ui/prompts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TFchangeService::TFchangeService(TDatamodule1 &dm, const QStringList &services, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TFchangeService"));
    setWindowTitle(QStringLiteral("Service"));
    auto *principal = new QVBoxLayout(this);
    auto *champs = new QFormLayout;
    CBService = new QComboBox(this);
    QStringList tries = services;
    std::sort(tries.begin(), tries.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    CBService->addItems(tries);
    // No preselection, so Ok without a choice renames the patients who have no service.
    CBService->setCurrentIndex(-1);
    CBService->setMinimumContentsLength(30);
    champs->addRow(QStringLiteral("Le service :"), CBService);
    ENouveau = new QLineEdit(this);
    ENouveau->setMaxLength(50);
    // textEdited fires only on the user's typing, so the setText here does not trigger it again.
    // The cursor is put back because setText moves it to the end.
    connect(ENouveau, &QLineEdit::textEdited, this, [this](const QString &t) {
        const int pos = ENouveau->cursorPosition();
        ENouveau->setText(t.toUpper());
        ENouveau->setCursorPosition(pos);
    });
    champs->addRow(QStringLiteral("devient :"), ENouveau);
    principal->addLayout(champs);

    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnAnnuler = new QPushButton(QStringLiteral("&Annuler"), this);
    boutons->addWidget(BtnOk);
    boutons->addWidget(BtnAnnuler);
    principal->addLayout(boutons);

    connect(BtnOk, &QPushButton::clicked, this, [this] { ui::execute([this] { OkClick(); }); });
    connect(BtnAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void TFchangeService::OkClick()
{
    if (!DroitModification) {
        ui::prompts().beep();
        return;
    }
    // No service chosen is the empty service.
    const QString choisi = CBService->currentIndex() < 0 ? QString() : CBService->currentText();
    // An empty new name erases the service from each of its patients; the count returned is not
    // used.
    RenommeService(m_dm, choisi, ENouveau->text());
    accept();
}
