/*
 * Builds the parts shared by the print windows: a head row with a large bold title and the
 * window's buttons, a row for the start date and the number of weeks, the wiring of the two
 * settings buttons, and the window's size and position on its screen. Each function stands alone;
 * the caller adds the returned layouts to its own window.
 */
#include "print/common/cadreperiode.h"

#include "data/fpref.h"
#include "data/freglage.h"
#include "data/preferences.h"
#include "platform/ui/champdate.h"
#include "platform/ui/commande.h"
#include "platform/ui/fenetres.h"

#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

QHBoxLayout *EnteteFenetre(const QString &titre, std::initializer_list<QPushButton *> boutons)
{
    auto *haut = new QHBoxLayout;
    auto *texte = new QLabel(titre);
    QFont f = texte->font();
    // Four points above the label's default size. The title takes the row's stretch factor of 1,
    // so the buttons stay packed at the right.
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    texte->setFont(f);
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
    c.JvDate = new ui::ChampDate(nullptr, ui::ChampDate::Obligatoire);
    c.ligne->addWidget(c.JvDate);
    c.ComboDureeSemaine = new QComboBox;
    // The item order encodes the week count: index 0 is one week and index 3 is four weeks.
    c.ComboDureeSemaine->addItems({QStringLiteral("Impression pour une semaine (7 jours)"),
                                   QStringLiteral("Impression pour deux semaines (14 jours)"),
                                   QStringLiteral("Impression pour trois semaines (21 jours)"),
                                   QStringLiteral("Impression pour quatre semaines (28 jours)")});
    c.ligne->addWidget(c.ComboDureeSemaine);
    c.ligne->addStretch(1);
    return c;
}

void BrancheReglages(QDialog &fenetre, TDatamodule1 &dm, QPushButton *preferences, QPushButton *marges)
{
    QDialog *f = &fenetre;
    TDatamodule1 *d = &dm;
    // The dialog and data module are captured as plain pointers. The connection is tied to the
    // dialog f, so it ends with it, but the data module must outlive the window.
    QObject::connect(preferences, &QPushButton::clicked, f, [f, d] {
        ui::execute([f, d] {
            TFpref p(f, d);
            p.montrePage(TFpref::Page::Autre);
            ui::ouvre(p);
            // LitPreferences is called once the preferences dialog has returned. The margins
            // dialog below calls EcritPreferences instead.
            LitPreferences();
        });
    });
    QObject::connect(marges, &QPushButton::clicked, f, [f] {
        ui::execute([f] {
            TFreglage r(f);
            ui::ouvre(r);
            EcritPreferences();
        });
    });
}

void PlaceFenetreImpression(QWidget &fenetre, int largeurMinimale)
{
    // Uses the window's own screen, else the primary screen; with neither, the geometry is left
    // unchanged. Example: an available area of 1920 by 1040 at 0,0 gives 1720 by 940 at 50,50,
    // unless largeurMinimale is wider; the height never drops below 400.
    if (QScreen *s = fenetre.screen() ? fenetre.screen() : QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        fenetre.setGeometry(r.left() + 50, r.top() + 50, std::max(largeurMinimale, r.width() - 200),
                            std::max(400, r.height() - 100));
    }
}
