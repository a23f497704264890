/*
 * Builds two pieces of the print windows' layout: a title row, with the label enlarged by four
 * points and made bold, followed by the given buttons, and a period row holding a start date and a
 * choice of one to four weeks. The widgets are created without a parent and get one only when the
 * caller installs the returned layout on a widget.
 */
#include "print/weekly/cadreperiode.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

QHBoxLayout *EnteteFenetre(const QString &titre, std::initializer_list<QPushButton *> boutons)
{
    auto *haut = new QHBoxLayout;
    auto *texte = new QLabel(titre);
    QFont f = texte->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    texte->setFont(f);
    // Stretch factor 1 gives the title all spare width, so the buttons stay packed at the right
    // edge.
    haut->addWidget(texte, 1);
    for (QPushButton *b : boutons)
        haut->addWidget(b);
    return haut;
}

ChoixPeriode CreeChoixPeriode()
{
    ChoixPeriode c;
    c.ligne = new QHBoxLayout;
    c.ligne->addWidget(new QLabel(QStringLiteral("Date de début :")));
    c.JvDate = new QDateEdit;
    c.JvDate->setCalendarPopup(true);
    c.JvDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    c.ligne->addWidget(c.JvDate);
    c.ComboDureeSemaine = new QComboBox;
    c.ComboDureeSemaine->addItems({QStringLiteral("Impression pour une semaine (7 jours)"),
                                   QStringLiteral("Impression pour deux semaines (14 jours)"),
                                   QStringLiteral("Impression pour trois semaines (21 jours)"),
                                   QStringLiteral("Impression pour quatre semaines (28 jours)")});
    c.ligne->addWidget(c.ComboDureeSemaine);
    c.ligne->addStretch(1);
    return c;
}
