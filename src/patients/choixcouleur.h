#pragma once
// The colour chooser of the windows that colour a patient, a sticky note or
// a dossier: the sixteen standard colours by name, from "Black" to "White",
// each with its swatch. It reads and gives colour values (bytes blue, green,
// red from high to low), the way the dossier stores them.

#include <QComboBox>

class ChoixCouleur : public QComboBox {
    Q_OBJECT
public:
    /// `avecAucune`: a first, blank entry stands for "no colour" (value 0),
    /// for columns where 0 means none.
    explicit ChoixCouleur(QWidget *parent = nullptr, bool avecAucune = false);

    /// The chosen colour value (0 for the blank entry).
    qint64 valeur() const;
    /// Selects the entry of that value; a value that is none of the sixteen
    /// gets an entry of its own, so that it is kept as it is.
    void setValeur(qint64 valeur);

    struct Couleur {
        const char *nom;
        qint64 valeur;
    };
    /// The sixteen colours, in their order.
    static const Couleur Standard[16];
};
