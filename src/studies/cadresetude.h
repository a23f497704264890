#pragma once
// What the study windows share on screen: the top bar with its title and
// "Fermer", date boxes where 0 (not set) shows blank (the shared empty date
// box), the info-tip shade of alternate grid rows.

#include "platform/rtl/datetime.h"

#include <QString>

class QPushButton;
class QTableView;
class QWidget;

namespace ui {
class ChampDate;
}

namespace etude {

/// A bar with the title on the left and "Fermer" on the right; the button is returned.
QWidget *BarreHaut(QWidget *parent, const QString &titre, QPushButton **fermer);
/// A date box that shows nothing for "not set".
ui::ChampDate *BoiteDate(QWidget *parent, const QString &nom);
void EcritDate(ui::ChampDate *boite, rtl::TDateTime date);
rtl::TDateTime LitDate(const ui::ChampDate *boite);
/// Whole-row selection, alternate rows in the info-tip shade, no edit in place.
void StyleGrille(QTableView *grille);

} // namespace etude
