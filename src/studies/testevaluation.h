#pragma once
// The adherence test window "Test Evaluation": eight answers, the score
// shown as they change. It opens on the stored score (empty for a test never
// taken); the score of the answers replaces it only once an answer is given
// here. The record window reads the answers and the score back on "&Ok" and
// stores them only then: a test never taken gets no score from the answers
// the window opens on, and a stored score stays as it is without an answer.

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
    /// recomputed; nothing shown for a test never taken).
    TFdetmorisky(const etude::ReponsesTest &reponses, std::optional<double> score, QWidget *parent = nullptr);

    etude::ReponsesTest Reponses() const;
    /// The score shown: the stored one until an answer is given here, then
    /// the score of the answers; nothing for a test never taken and not
    /// answered, which "&Ok" refuses.
    std::optional<double> Score() const { return m_score; }
    /// An answer was given in this window (a box clicked, an item of
    /// question 8 chosen): only then are the answers and their score stored.
    bool Repondu() const { return m_repondu; }

    /// "&Ok": accepted with a score to show, else told and kept open.
    void BtnOkClick();

    std::array<QCheckBox *, 7> Questions{};
    QComboBox *Question8;
    QLabel *LScore;

private:
    void CalculeScore();
    std::optional<double> m_score;
    bool m_repondu = false;
};
