/*
 * Shows the given lines, joined by line breaks, in a read-only text box that does not wrap, so
 * each line stays one line; "Copier" puts the whole text on the clipboard and "&Fermer" accepts
 * the dialog.
 */
#include "exchange/finfo.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFinfo::TFinfo(const QStringList &lignes, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFinfo"));
    setWindowTitle(QStringLiteral("Informations"));
    auto *v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setPlainText(lignes.join(QLatin1Char('\n')));
    v->addWidget(Memo1, 1);
    auto *bas = new QHBoxLayout;
    BCopier = new QPushButton(QStringLiteral("Copier"), this);
    BFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    bas->addWidget(BCopier);
    bas->addStretch(1);
    bas->addWidget(BFermer);
    v->addLayout(bas);
    connect(BCopier, &QPushButton::clicked, this, &TFinfo::Copier);
    connect(BFermer, &QPushButton::clicked, this, &QDialog::accept);
    resize(760, 420);
}

void TFinfo::Copier()
{
    // The selection only shows what was copied; the clipboard gets the full text whatever was
    // selected before.
    Memo1->selectAll();
    QApplication::clipboard()->setText(Memo1->toPlainText());
}
