/*
 * Shows the program's messages, questions and input boxes as real Qt dialogs, or records them in a
 * scripted fake; prompts() returns the installed fake when set, else a static QtPrompts. Each
 * message box goes through ask, which builds a QMessageBox with French button texts and a default
 * button and returns the button pressed. The fake takes answers and inputs from its queues in
 * order, and an empty queue gives the refusing answer.
 */
#include "platform/ui/prompts.h"

#include "platform/ui/boitescan.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// The box holds only standard buttons, so exec's result is the StandardButton pressed and can be
// cast back.
QMessageBox::StandardButton ask(QWidget *parent, QMessageBox::Icon icon, const QString &caption,
                                const QString &text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton def)
{
    QMessageBox box(icon, caption, text, buttons, parent);
    // The default button is what Enter gives; the questions below make it No or Cancel, so Enter
    // never confirms.
    box.setDefaultButton(def);
    // French captions whatever translations the machine has.
    if (auto *b = box.button(QMessageBox::Yes)) b->setText(QStringLiteral("Oui"));
    if (auto *b = box.button(QMessageBox::No)) b->setText(QStringLiteral("Non"));
    if (auto *b = box.button(QMessageBox::Cancel)) b->setText(QStringLiteral("Annuler"));
    if (auto *b = box.button(QMessageBox::Ok)) b->setText(QStringLiteral("OK"));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

Prompts *g_prompts = nullptr;

} // namespace

void QtPrompts::warning(const QString &text)
{
    // Fixed caption and a single OK button; the result is not used.
    ask(m_parent, QMessageBox::Warning, QStringLiteral("Attention"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::error(const QString &text)
{
    ask(m_parent, QMessageBox::Critical, QStringLiteral("Erreur"), text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompts::information(const QString &text)
{
    ask(m_parent, QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok,
        QMessageBox::Ok);
}

void QtPrompts::message(const QString &caption, const QString &text)
{
    // No icon, under the caller's caption; the fake keeps the base message(), so it records this
    // as an "information".
    ask(m_parent, QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompts::yesNo(const QString &text)
{
    // True only on Yes; the default is No.
    return ask(m_parent, QMessageBox::Question, QStringLiteral("Confirmation"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

Answer QtPrompts::yesNoCancel(const QString &text)
{
    // Any result other than Yes or No counts as Cancel.
    switch (ask(m_parent, QMessageBox::Question, QStringLiteral("Confirmation"), text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

bool QtPrompts::okCancel(const QString &text)
{
    return ask(m_parent, QMessageBox::Question, QStringLiteral("Confirmation"), text,
               QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) == QMessageBox::Ok;
}

std::optional<QString> QtPrompts::inputBox(const QString &caption, const QString &label,
                                           const QString &initial)
{
    QInputDialog dlg(m_parent);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(label);
    dlg.setTextValue(initial);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Annuler"));
    // Cancelling gives nothing; an accepted empty text gives an empty string.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

std::optional<QString> QtPrompts::scanBox(const QString &caption, const QString &label)
{
    BoiteScan boite(caption, label, m_parent);
    // Only an accepted box gives its valeur().
    if (boite.exec() != QDialog::Accepted)
        return std::nullopt;
    return boite.valeur();
}

void QtPrompts::beep()
{
    QApplication::beep();
}

// An empty queue answers Cancel, so yesNo and okCancel then return false.
Answer ScriptedPrompts::next()
{
    if (answers.empty())
        return Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompts::yesNo(const QString &text)
{
    shown.push_back({QStringLiteral("yesNo"), text});
    return next() == Answer::Yes;
}

Answer ScriptedPrompts::yesNoCancel(const QString &text)
{
    shown.push_back({QStringLiteral("yesNoCancel"), text});
    return next();
}

bool ScriptedPrompts::okCancel(const QString &text)
{
    shown.push_back({QStringLiteral("okCancel"), text});
    // Yes in the queue stands for OK; No and Cancel both give false.
    return next() == Answer::Yes;
}

std::optional<QString> ScriptedPrompts::nextInput(const QString &kind, const QString &caption, const QString &label)
{
    // Logs caption and label joined by '|', e.g. "Scan|Code" for caption "Scan" and label "Code";
    // inputBox's initial text is not recorded.
    shown.push_back({kind, caption + QLatin1Char('|') + label});
    if (inputs.empty())
        return std::nullopt;
    std::optional<QString> v = std::move(inputs.front());
    inputs.pop_front();
    return v;
}

std::optional<QString> ScriptedPrompts::inputBox(const QString &caption, const QString &label,
                                                 const QString &)
{
    return nextInput(QStringLiteral("input"), caption, label);
}

std::optional<QString> ScriptedPrompts::scanBox(const QString &caption, const QString &label)
{
    return nextInput(QStringLiteral("scan"), caption, label);
}

int ScriptedPrompts::count(const QString &kind) const
{
    int n = 0;
    // Kinds are matched as exact strings, e.g. count("yesNo") does not count "yesNoCancel".
    for (const auto &s : shown)
        if (s.kind == kind)
            ++n;
    return n;
}

QStringList ScriptedPrompts::texts() const
{
    QStringList r;
    for (const auto &s : shown)
        if (s.kind != QLatin1String("beep"))
            r << s.text;
    return r;
}

QString ScriptedPrompts::last() const
{
    const QStringList t = texts();
    // With no message shown the result is a null QString.
    return t.isEmpty() ? QString() : t.last();
}

Prompts &prompts()
{
    static QtPrompts real;
    // The fake is returned while one is installed; otherwise the static, built on the first call
    // without a parent.
    return g_prompts ? *g_prompts : real;
}

void setPrompts(Prompts *p)
{
    // Keeps only the pointer: the caller keeps the fake alive and passes nullptr before it goes.
    g_prompts = p;
}

} // namespace ui
