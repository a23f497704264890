/*
 * Builds the "Réglages" dialog: two groups holding four millimetre fields, filled from
 * MargeGauche, Margehaut, EtiquetteLargeur and Etiquettehauteur when it is constructed. "Défaut"
 * fills the fields with fixed values. "&Ok" parses all four fields with lireMillimetres and writes
 * the settings only when every field is valid.
 */
#include "data/freglage.h"

#include "data/preferences.h"
#include "platform/rtl/format.h"
#include "platform/ui/prompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString kMasque = QStringLiteral("### ##0.##");

// Adds one form row holding a right-aligned line edit and a "mm" label; the trailing stretch keeps
// the edit at its 90-pixel maximum width.
QLineEdit *champ(QFormLayout *form, const QString &caption)
{
    auto *edit = new QLineEdit;
    edit->setAlignment(Qt::AlignRight);
    edit->setMaximumWidth(90);
    auto *row = new QHBoxLayout;
    row->addWidget(edit);
    row->addWidget(new QLabel(QStringLiteral("mm")));
    row->addStretch();
    form->addRow(caption, row);
    return edit;
}

void montre(QLineEdit *edit, double value)
{
    edit->setText(rtl::FormatFloat(kMasque, value));
}

} // namespace

TFreglage::TFreglage(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Réglages"));
    auto *marges = new QGroupBox(QStringLiteral("Réglages des marges"));
    auto *formMarges = new QFormLayout(marges);
    m_gauche = champ(formMarges, QStringLiteral("Marge gauche :"));
    m_haut = champ(formMarges, QStringLiteral("Marge haut :"));
    auto *etiquette = new QGroupBox(QStringLiteral("Taille de l'étiquette"));
    auto *formEtiquette = new QFormLayout(etiquette);
    m_largeur = champ(formEtiquette, QStringLiteral("Largeur :"));
    m_hauteur = champ(formEtiquette, QStringLiteral("Hauteur :"));

    auto *buttons = new QDialogButtonBox;
    auto *ok = buttons->addButton(QStringLiteral("&Ok"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("&Annuler"), QDialogButtonBox::RejectRole);
    auto *defautButton = buttons->addButton(QStringLiteral("Défaut"), QDialogButtonBox::ResetRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFreglage::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TFreglage::reject);
    connect(defautButton, &QPushButton::clicked, this, &TFreglage::defaut);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(marges);
    layout->addWidget(etiquette);
    layout->addWidget(buttons);

    montre(m_gauche, MargeGauche);
    montre(m_haut, Margehaut);
    montre(m_largeur, EtiquetteLargeur);
    montre(m_hauteur, Etiquettehauteur);
}

std::optional<double> TFreglage::lireMillimetres(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    // A blank field, or one holding only spaces, gives no value instead of zero.
    if (s.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    // Rejects text that does not parse, infinities, NaN, negatives and anything above 1000; the
    // bounds themselves, 0 and 1000, are accepted.
    if (!ok || !std::isfinite(v) || v < 0 || v > 1000)
        return std::nullopt;
    return v;
}

void TFreglage::defaut()
{
    // Only the fields change here; the settings keep their values until "&Ok" succeeds.
    montre(m_gauche, 3);
    montre(m_haut, 8);
    montre(m_largeur, 51.1);
    montre(m_hauteur, 28.4);
}

void TFreglage::accept()
{
    // Every field is checked before any setting changes.
    const struct { QLineEdit *edit; QString nom; } champs[] = {
        {m_gauche, QStringLiteral("la marge gauche")}, {m_haut, QStringLiteral("la marge haut")},
        {m_largeur, QStringLiteral("la largeur")}, {m_hauteur, QStringLiteral("la hauteur")}};
    double valeurs[4];
    for (int i = 0; i < 4; ++i) {
        const auto v = lireMillimetres(champs[i].edit->text());
        if (!v) {
            ui::prompts().warning(QStringLiteral("La valeur de %1 n'est pas un nombre de millimètres valide.")
                                      .arg(champs[i].nom));
            champs[i].edit->setFocus();
            champs[i].edit->selectAll();
            // Returns on the first invalid field, leaving the dialog open with that field focused
            // and its text selected.
            return;
        }
        valeurs[i] = *v;
    }
    // The parsed doubles are narrowed to float when they are stored in the settings.
    MargeGauche = float(valeurs[0]);
    Margehaut = float(valeurs[1]);
    EtiquetteLargeur = float(valeurs[2]);
    Etiquettehauteur = float(valeurs[3]);
    QDialog::accept();
}
