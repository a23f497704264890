#pragma once
// The label page of one patient, A4 portrait: the patient's identity and a
// grid of the first twelve organizer drugs of the week, each with its photo
// or aspect and its quantities in four squares read from right to left as on
// the back of the organizer (light blue the morning, then noon, evening,
// bedtime); then the staged label rows of T_PRINT, four labels a row, each
// with the patient's identity and, for drug labels, the drug in its colour
// and its remark.
//
//   EcritTPrint(dm, LignesEtiquettesHP(semaine, mode, n, lundi, numero));
//   TQREtiqHP etat(dm, dib, semaine, lundi);   // the patient under dm.ADOpatient
//   ImprimeEtat(etat, o);

#include "platform/report/report.h"
#include "platform/report/rows.h"
#include "platform/rtl/datetime.h"
#include "print/common/formulaire.h"
#include "reports/etiquetteshp.h"

#include <QImage>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class TDatamodule1;
class TDataModuleDib;

/// A drug of the page's grid as the drug base shows it: its photo, else its
/// aspect (cut before "@"; empty or "ABSENCE…": the pharmacy's complement
/// when it gave one), from the one row whose CODECIP or CODECIP13 is the code.
struct FicheEtiquette {
    QImage photo;
    QString aspect = QStringLiteral(" ");
};
FicheEtiquette LitFicheEtiquette(TDataModuleDib *dib, const QString &code);

/// The texts of the four quantity squares and the extra dose-time mark of a
/// grid cell: [0] morning .. [3] bedtime ("" when 0; "1*<" when the line is
/// not given every day and stops in the week), [4] "++" when the first extra
/// dose time has a quantity.
std::array<QString, 5> QuantitesCellule(const T_distri &d);

class TQREtiqHP : public report::Report {
public:
    TQREtiqHP(TDatamodule1 &dm, TDataModuleDib *dib, const SemaineEtiquettes &semaine, rtl::TDateTime debut);

    /// Cells of the grid and label positions of a row.
    static constexpr int Cellules = 12;
    static constexpr std::array<double, 4> PositionsEtiquettes{24, 224, 408, 605};

private:
    struct Rang {
        std::array<QString, 4> detail, obs;
        std::array<std::optional<qint64>, 4> couleur;
    };
    void prepare();
    void entete();
    void etiquettes();
    const Rang &rang() const;

    TDatamodule1 &m_dm;
    TDataModuleDib *m_dib;
    const SemaineEtiquettes &m_semaine;
    rtl::TDateTime m_debut;

    // Read as the report starts.
    formulaire::Entete m_entete;
    QImage m_image;                          // the header's picture
    QImage m_imageEtiquette;                 // the labels' picture
    QString m_secondeLigne;
    std::array<FicheEtiquette, Cellules> m_fiches;
    std::vector<Rang> m_rangs;
    report::ListRows m_rows;
};
