/*
 * Fills a combo box with the sixteen named colours. Each item carries its colour value as item
 * data and a 14-pixel swatch drawn from that value. A value outside the sixteen is kept selectable
 * by adding it as an item captioned with its number.
 */
#include "patients/choixcouleur.h"

#include "platform/report/colors.h"

#include <QPixmap>

// The values pack blue, green and red with red in the low byte: Red is 255 and Blue is 255 × 65536
// = 16711680.
const ChoixCouleur::Couleur ChoixCouleur::Standard[16] = {
    {"Black", 0},          {"Maroon", 128},       {"Green", 32768},      {"Olive", 32896},
    {"Navy", 8388608},     {"Purple", 8388736},   {"Teal", 8421376},     {"Gray", 8421504},
    {"Silver", 12632256},  {"Red", 255},          {"Lime", 65280},       {"Yellow", 65535},
    {"Blue", 16711680},    {"Fuchsia", 16711935}, {"Aqua", 16776960},    {"White", 16777215},
};

namespace {
QIcon Pastille(qint64 valeur)
{
    QPixmap p(14, 14);
    p.fill(report::colorFromBgr(valeur));
    return QIcon(p);
}
} // namespace

ChoixCouleur::ChoixCouleur(QWidget *parent, bool avecAucune) : QComboBox(parent)
{
    if (avecAucune)
        addItem(QString(), qint64(0));
    for (const Couleur &c : Standard)
        addItem(Pastille(c.valeur), QString::fromLatin1(c.nom), c.valeur);
}

qint64 ChoixCouleur::valeur() const
{
    return currentData().toLongLong();
}

void ChoixCouleur::setValeur(qint64 valeur)
{
    int i = findData(valeur);
    if (i < 0) {
        // The value is added only once: the next time, findData finds the item added here.
        addItem(Pastille(valeur), QString::number(valeur), valeur);
        i = count() - 1;
    }
    setCurrentIndex(i);
}
