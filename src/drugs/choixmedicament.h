#pragma once
// A drug picked in the drug chooser by a window that only needs its code and
// its label (correspondences, drug search).

#include <QString>

#include <optional>

class QWidget;
class TDataModuleDib;

struct MedicamentChoisi {
    QString code;      // CODECIP
    QString libelle;   // LIBELLEMEDOC
};

/// Shows the drug chooser on `dib`; on a choice, the current drug's 7-character
/// code and label, unscrambled when `enClair` (the French base stores them
/// scrambled), else as stored. Nothing when the chooser is closed.
std::optional<MedicamentChoisi> ChoisitMedicament(TDataModuleDib *dib, QWidget *parent, bool enClair = true);
