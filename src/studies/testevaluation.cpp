/*
 * Builds the adherence test dialog from seven check boxes and a combo box for question 8, and
 * keeps the shown score in m_score. The constructor takes the stored score as given. The first
 * answer the user gives goes through CalculeScore, which sets m_repondu and recomputes the score
 * from Reponses() with etude::ScoreTest. BtnOkClick closes the dialog only once m_score holds a
 * value; the caller then reads Reponses(), Score() and Repondu().
 */
#include "studies/testevaluation.h"

#include "platform/ui/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFdetmorisky::TFdetmorisky(const etude::ReponsesTest &reponses, std::optional<double> score, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TFdetmorisky"));
    setWindowTitle(QStringLiteral("Test Evaluation"));
    auto *groupe = new QGroupBox(QStringLiteral("Détail du test"), this);
    auto *g = new QVBoxLayout(groupe);
    const QStringList &questions = etude::QuestionsTest();
    // Box i stands for question i+1 and for reponses.coche[i]; the eighth text is read with
    // questions.at(7) below, so QuestionsTest must hold at least eight texts.
    for (int i = 0; i < 7; ++i) {
        auto *c = new QCheckBox(QStringLiteral("%1. ").arg(i + 1) + questions.at(i), groupe);
        c->setObjectName(QStringLiteral("Q%1").arg(i + 1));
        c->setChecked(reponses.coche[size_t(i)]);
        // clicked is emitted only for a user click, never for the setChecked above, so opening the
        // window neither recomputes the score nor marks it answered.
        connect(c, &QCheckBox::clicked, this, &TFdetmorisky::CalculeScore);
        Questions[size_t(i)] = c;
        g->addWidget(c);
    }
    auto *ligne8 = new QHBoxLayout;
    auto *l8 = new QLabel(QStringLiteral("8. ") + questions.at(7), groupe);
    l8->setWordWrap(true);
    Question8 = new QComboBox(groupe);
    Question8->setObjectName(QStringLiteral("Q8"));
    Question8->addItems(etude::ItemsQuestion8());
    // A stored answer outside 0..4 shows no item: 7 gives index -1.
    Question8->setCurrentIndex(reponses.question8 >= 0 && reponses.question8 < 5 ? reponses.question8 : -1);
    // activated, unlike currentIndexChanged, is emitted only for a user's choice, so
    // setCurrentIndex above leaves the score as stored.
    connect(Question8, &QComboBox::activated, this, &TFdetmorisky::CalculeScore);
    ligne8->addWidget(l8, 1);
    ligne8->addWidget(Question8);
    g->addLayout(ligne8);

    auto *pied = new QHBoxLayout;
    pied->addWidget(new QLabel(QStringLiteral("Score :"), this));
    // The score stored, as it is: the answers the window opens on are not
    // the resident's until one is given (an empty eighth answer reads as the
    // first item), so a test never taken shows none.
    m_score = score;
    LScore = new QLabel(m_score ? etude::TexteScore(*m_score) : QString(), this);
    LScore->setObjectName(QStringLiteral("LScore"));
    QFont f = LScore->font();
    f.setBold(true);
    LScore->setFont(f);
    LScore->setMinimumWidth(40);
    pied->addWidget(LScore);
    pied->addStretch();
    auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setObjectName(QStringLiteral("BtnOk"));
    ok->setDefault(true);
    auto *annuler = new QPushButton(QStringLiteral("&Annuler"), this);
    annuler->setObjectName(QStringLiteral("BtnAnnuler"));
    connect(ok, &QPushButton::clicked, this, &TFdetmorisky::BtnOkClick);
    connect(annuler, &QPushButton::clicked, this, &QDialog::reject);
    pied->addWidget(ok);
    pied->addWidget(annuler);

    auto *l = new QVBoxLayout(this);
    l->addWidget(groupe);
    l->addLayout(pied);
    resize(720, 420);
}

etude::ReponsesTest TFdetmorisky::Reponses() const
{
    etude::ReponsesTest r;
    for (int i = 0; i < 7; ++i)
        r.coche[size_t(i)] = Questions[size_t(i)]->isChecked();
    // This is -1 while no item is chosen, and it is passed on to ScoreTest as is.
    r.question8 = Question8->currentIndex();
    return r;
}

void TFdetmorisky::CalculeScore()
{
    // Set before the score, so any click counts as an answer even when the score stays the same.
    m_repondu = true;
    m_score = etude::ScoreTest(Reponses());
    LScore->setText(etude::TexteScore(*m_score));
}

void TFdetmorisky::BtnOkClick()
{
    // Empty only when the window opened without a score and nothing has been answered, because
    // CalculeScore always fills it.
    if (!m_score) {
        ui::prompts().warning(QStringLiteral("Aucune réponse n'a été saisie pour ce test : cochez les réponses et "
                                             "choisissez la fréquence de la question 8, ou cliquez sur \"Annuler\"."));
        return;
    }
    accept();
}
