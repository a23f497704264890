/*
 * Builds the widgets and conversions that the study windows share: the coloured top bar with its
 * title and close button, the date boxes and how 0 maps to an empty box, and the grid style. Each
 * function creates or styles one widget and returns it or changes it in place.
 */
#include "studies/cadresetude.h"

#include "platform/report/colors.h"
#include "platform/ui/champdate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace etude {

QWidget *BarreHaut(QWidget *parent, const QString &titre, QPushButton **fermer)
{
    auto *barre = new QWidget(parent);
    barre->setObjectName(QStringLiteral("BarreHaut"));
    // The background must be filled automatically, or the Window colour set below would not be
    // painted behind the bar.
    barre->setAutoFillBackground(true);
    QPalette p = barre->palette();
    p.setColor(QPalette::Window, QColor(0x2F, 0x55, 0x97));
    p.setColor(QPalette::WindowText, Qt::white);
    barre->setPalette(p);
    auto *l = new QHBoxLayout(barre);
    l->setContentsMargins(8, 4, 8, 4);
    auto *t = new QLabel(titre, barre);
    t->setObjectName(QStringLiteral("LTitre"));
    QFont f = t->font();
    f.setBold(true);
    // The title is bold and 2 points larger than the label's default font.
    f.setPointSizeF(f.pointSizeF() + 2);
    t->setFont(f);
    l->addWidget(t, 1);
    auto *b = new QPushButton(QStringLiteral("Fermer"), barre);
    b->setObjectName(QStringLiteral("BtnFermer"));
    l->addWidget(b);
    // fermer may be null when the caller has no use for the button.
    if (fermer)
        *fermer = b;
    return barre;
}

ui::ChampDate *BoiteDate(QWidget *parent, const QString &nom)
{
    auto *d = new ui::ChampDate(parent);
    d->setObjectName(nom);
    d->setMaximumWidth(130);
    return d;
}

void EcritDate(ui::ChampDate *boite, rtl::TDateTime date)
{
    // 0 becomes an invalid QDate, which the box shows as empty.
    boite->setDate(date == 0 ? QDate() : rtl::toDate(date));
}

rtl::TDateTime LitDate(const ui::ChampDate *boite)
{
    // An empty box reads back as 0, so a blank date makes the round trip through EcritDate and
    // LitDate unchanged.
    return boite->vide() ? 0 : rtl::fromDate(boite->date());
}

void StyleGrille(QTableView *grille)
{
    grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    grille->setSelectionMode(QAbstractItemView::SingleSelection);
    grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grille->setAlternatingRowColors(true);
    QPalette p = grille->palette();
    // report::colorFromBgr reads the constant in blue-green-red order.
    p.setColor(QPalette::AlternateBase, report::colorFromBgr(0xE1FFFF));   // the info-tip shade
    grille->setPalette(p);
    grille->verticalHeader()->setVisible(false);
    grille->verticalHeader()->setDefaultSectionSize(20);
    grille->horizontalHeader()->setStretchLastSection(true);
}

} // namespace etude
