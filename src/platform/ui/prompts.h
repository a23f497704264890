#pragma once
// Every modal message, question, input box and beep of the program goes
// through this interface, so that logic can be driven by tests with a
// scripted fake instead of real dialogs.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace ui {

enum class Answer { Yes, No, Cancel };

class Prompts {
public:
    virtual ~Prompts() = default;
    /// "Attention"
    virtual void warning(const QString &text) = 0;
    /// "Erreur"
    virtual void error(const QString &text) = 0;
    /// "Information"
    virtual void information(const QString &text) = 0;
    /// A plain message under a caption of its own (help boxes); shown as an
    /// information unless the prompts know better.
    virtual void message(const QString &caption, const QString &text) { (void)caption; information(text); }
    /// "Oui" / "Non": true only on "Oui".
    virtual bool yesNo(const QString &text) = 0;
    /// "Oui" / "Non" / "Annuler"
    virtual Answer yesNoCancel(const QString &text) = 0;
    /// "OK" / "Annuler": true only on "OK".
    virtual bool okCancel(const QString &text) = 0;
    /// A one-line input box; nothing when cancelled.
    virtual std::optional<QString> inputBox(const QString &caption, const QString &label,
                                            const QString &initial = QString()) = 0;
    /// The box a drug box's DataMatrix is scanned into (boitescan.h): it keeps
    /// the group separators the scanner types. Nothing when cancelled.
    virtual std::optional<QString> scanBox(const QString &caption, const QString &label)
    {
        return inputBox(caption, label, QString());
    }
    /// The system's warning sound (also the refusal for lack of the modify right).
    virtual void beep() = 0;
};

/// Real message boxes with French captions and buttons.
class QtPrompts : public Prompts {
public:
    explicit QtPrompts(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    void warning(const QString &text) override;
    void error(const QString &text) override;
    void information(const QString &text) override;
    void message(const QString &caption, const QString &text) override;
    bool yesNo(const QString &text) override;
    Answer yesNoCancel(const QString &text) override;
    bool okCancel(const QString &text) override;
    std::optional<QString> inputBox(const QString &caption, const QString &label,
                                    const QString &initial) override;
    std::optional<QString> scanBox(const QString &caption, const QString &label) override;
    void beep() override;
private:
    QWidget *m_parent;
};

/// Test double: records every message and answers from queues.
/// With an empty queue, questions answer "Non"/"Annuler" and input boxes cancel.
class ScriptedPrompts : public Prompts {
public:
    struct Shown {
        QString kind;   // "warning", "error", "information", "yesNo", "yesNoCancel", "okCancel", "input", "scan", "beep"
        QString text;   // for "input" and "scan": caption|label
    };
    std::vector<Shown> shown;
    std::deque<Answer> answers;                    // for yesNo, yesNoCancel and okCancel (Yes = OK)
    std::deque<std::optional<QString>> inputs;     // for inputBox and scanBox, in the order asked

    void warning(const QString &text) override { shown.push_back({QStringLiteral("warning"), text}); }
    void error(const QString &text) override { shown.push_back({QStringLiteral("error"), text}); }
    void information(const QString &text) override { shown.push_back({QStringLiteral("information"), text}); }
    bool yesNo(const QString &text) override;
    Answer yesNoCancel(const QString &text) override;
    bool okCancel(const QString &text) override;
    std::optional<QString> inputBox(const QString &caption, const QString &label,
                                    const QString &initial) override;
    std::optional<QString> scanBox(const QString &caption, const QString &label) override;
    void beep() override { shown.push_back({QStringLiteral("beep"), QString()}); }

    /// Number of messages of a kind.
    int count(const QString &kind) const;
    /// Texts of every message shown, in order (beeps excluded).
    QStringList texts() const;
    /// Text of the last message shown (beeps excluded), or empty.
    QString last() const;
    void clear() { shown.clear(); }
private:
    Answer next();
    std::optional<QString> nextInput(const QString &kind, const QString &caption, const QString &label);
};

/// The prompts the program uses; tests install a ScriptedPrompts.
Prompts &prompts();
void setPrompts(Prompts *p);   // nullptr restores the real message boxes

} // namespace ui
