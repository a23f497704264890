#pragma once
// The adherence test window "Test Evaluation": eight answers, the score
// shown as they change. The record window reads the answers and the score
// back on "&Ok" and stores them: the score stored is the one shown.

#include "studies/etude.h"

#include <QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;

class TFdetmorisky : public QDialog {
    Q_OBJECT
public:
    /// The answers stored, and the score stored (shown as it is, not
    /// recomputed); a test never confirmed shows the score of its answers.
    TFdetmorisky(const etude::ReponsesTest &reponses, std::optional<double> score, QWidget *parent = nullptr);

    etude::ReponsesTest Reponses() const;
    /// The score shown, which "&Ok" stores.
    double Score() const { return m_score; }

    std::array<QCheckBox *, 7> Questions{};
    QComboBox *Question8;
    QLabel *LScore;

private:
    void CalculeScore();
    double m_score = 0;
};
