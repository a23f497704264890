/*
 * Lays out a study analysis dialog: a top bar, a 19-row grid with two period columns, and buttons
 * to compute and copy. The constructor fills every cell with an item, which lets TableHtml read
 * each item's text without a null check. The dataset on T_ETUDEPATIENT is opened here and closed
 * in the destructor. "Calculer" only shows a message. "Copier" puts the grid on the clipboard as
 * HTML.
 */
#include "studies/analyseetude.h"

#include "data/datamodule1.h"
#include "platform/db/dataset.h"
#include "platform/ui/prompts.h"
#include "studies/cadresetude.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFanalyseEtude::TFanalyseEtude(TDatamodule1 &dm, QWidget *parent)
    : QDialog(parent), m_etudes(std::make_unique<db::Dataset>(&dm.ADOConnection1))
{
    setObjectName(QStringLiteral("TFanalyseEtude"));
    setWindowTitle(QStringLiteral("Analyse Etude"));
    QPushButton *fermer = nullptr;
    auto *barre = etude::BarreHaut(this, QStringLiteral("Analyse de l'étude"), &fermer);
    // "Fermer" closes the dialog through accept.
    connect(fermer, &QPushButton::clicked, this, &QDialog::accept);

    // One fixed row (the headers) and one fixed column (the row captions).
    Grille = new QTableWidget(19, 2, this);
    Grille->setObjectName(QStringLiteral("Grille"));
    Grille->setHorizontalHeaderLabels({QStringLiteral("Période Témoin"), QStringLiteral("Période Piluliers")});
    const QStringList lignes = {
        QStringLiteral("Nombre de patients étudiés"), QStringLiteral("Prises validées"),
        QStringLiteral("Prises Non validées"), QStringLiteral("Prises partielles"), QStringLiteral("Hospitalisation"),
        QStringLiteral("Recours médecin"), QStringLiteral("Effet indésirable relevé par IDE"),
        QStringLiteral("Effet indésirable relevé par patient"), QStringLiteral("Modification de traitement"),
        QStringLiteral("Intervention infirmière"), QStringLiteral("Patients satisfaits"),
        QStringLiteral("Patients non satisfaits"), QStringLiteral("Patients neutres"),
    };
    // The 13 captions are padded with empty labels up to the 19 rows, so the extra rows have blank
    // headers.
    QStringList entetes = lignes;
    while (entetes.size() < 19)
        entetes << QString();
    Grille->setVerticalHeaderLabels(entetes);
    Grille->verticalHeader()->setFixedWidth(250);
    Grille->verticalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Grille->verticalHeader()->setDefaultSectionSize(20);
    Grille->setColumnWidth(0, 127);
    Grille->setColumnWidth(1, 136);
    // Every cell gets a right-aligned empty item. Without one, item(r, c) in TableHtml would
    // return null.
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 2; ++c) {
            auto *item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grille->setItem(r, c, item);
        }

    auto *calculer = new QPushButton(QStringLiteral("&Calculer"), this);
    calculer->setObjectName(QStringLiteral("BtnCalculer"));
    auto *copier = new QPushButton(QStringLiteral("&Copier"), this);
    copier->setObjectName(QStringLiteral("BtnCopier"));
    connect(calculer, &QPushButton::clicked, this, &TFanalyseEtude::Calculer);
    connect(copier, &QPushButton::clicked, this, &TFanalyseEtude::Copier);
    auto *b = new QHBoxLayout;
    b->addWidget(calculer);
    b->addWidget(copier);
    b->addStretch();

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 6, 6);
    l->addWidget(barre);
    l->addWidget(Grille, 1);
    l->addLayout(b);
    resize(560, 520);

    m_etudes->setTable(QStringLiteral("T_ETUDEPATIENT"));
    m_etudes->Open();
}

// The dataset opened in the constructor is closed here, before the unique_ptr frees it.
TFanalyseEtude::~TFanalyseEtude() { m_etudes->Close(); }

void TFanalyseEtude::Calculer() { ui::prompts().information(QStringLiteral("En cours")); }

QString TFanalyseEtude::TableHtml() const
{
    auto echappe = [](const QString &t) { return t.toHtmlEscaped(); };
    // The first header cell is left empty, above the column of row captions.
    QString html = QStringLiteral("<table border=\"1\">\n<tr><th></th>");
    for (int c = 0; c < Grille->columnCount(); ++c)
        html += QStringLiteral("<th>") + echappe(Grille->horizontalHeaderItem(c)->text()) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n");
    for (int r = 0; r < Grille->rowCount(); ++r) {
        const QTableWidgetItem *v = Grille->verticalHeaderItem(r);
        // A row without a header item gives an empty caption cell instead of a null dereference.
        html += QStringLiteral("<tr><td>") + echappe(v ? v->text() : QString()) + QStringLiteral("</td>");
        for (int c = 0; c < Grille->columnCount(); ++c)
            html += QStringLiteral("<td align=\"right\">") + echappe(Grille->item(r, c)->text())
                + QStringLiteral("</td>");
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

void TFanalyseEtude::Copier()
{
    // The clipboard takes ownership of the QMimeData. Only the HTML form is set, so the table is
    // offered as HTML alone.
    auto *m = new QMimeData;
    m->setHtml(TableHtml());
    QApplication::clipboard()->setMimeData(m);
}
