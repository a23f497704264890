/*
 * Provides the real file choosers, which wrap QFileDialog's static functions and turn a cancelled
 * dialog's empty result into nothing. The scripted fake logs each dialog as a Shown record of
 * kind, caption, folder and filter, then answers from one queue in order. fileDialogs() returns
 * the installed fake when set, else a static QtFileDialogs built without a parent.
 */
#include "platform/ui/filedialogs.h"

#include <QFileDialog>

namespace ui {

namespace {
FileDialogs *g_dialogs = nullptr;
}

std::optional<QString> QtFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    const QString f = QFileDialog::getExistingDirectory(m_parent, caption, folder);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtFileDialogs::openFile(const QString &caption, const QString &folder,
                                               const QString &filter)
{
    const QString f = QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QStringList> QtFileDialogs::openFiles(const QString &caption, const QString &folder,
                                                    const QString &filter)
{
    // Cancelling gives an empty list, read as nothing.
    const QStringList f = QFileDialog::getOpenFileNames(m_parent, caption, folder, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

std::optional<QString> QtFileDialogs::saveFile(const QString &caption, const QString &folder,
                                               const QString &filter)
{
    const QString f = QFileDialog::getSaveFileName(m_parent, caption, folder, filter);
    if (f.isEmpty())
        return std::nullopt;
    return f;
}

// An empty queue cancels; a queued std::nullopt also cancels but uses up its entry.
std::optional<QString> ScriptedFileDialogs::next()
{
    if (answers.empty())
        return std::nullopt;
    std::optional<QString> a = std::move(answers.front());
    answers.pop_front();
    return a;
}

std::optional<QString> ScriptedFileDialogs::chooseFolder(const QString &caption, const QString &folder)
{
    // A folder choice has no filter, so an empty one is recorded.
    shown.push_back({QStringLiteral("folder"), caption, folder, QString()});
    return next();
}

std::optional<QString> ScriptedFileDialogs::openFile(const QString &caption, const QString &folder,
                                                     const QString &filter)
{
    shown.push_back({QStringLiteral("open"), caption, folder, filter});
    return next();
}

std::optional<QStringList> ScriptedFileDialogs::openFiles(const QString &caption, const QString &folder,
                                                          const QString &filter)
{
    shown.push_back({QStringLiteral("openMany"), caption, folder, filter});
    // Several files are one queued string: "a.pdf\nb.pdf" gives two paths, while a queued empty
    // string gives a list holding one empty path, not nothing.
    const std::optional<QString> f = next();
    if (!f)
        return std::nullopt;
    return f->split(QLatin1Char('\n'));
}

std::optional<QString> ScriptedFileDialogs::saveFile(const QString &caption, const QString &folder,
                                                     const QString &filter)
{
    shown.push_back({QStringLiteral("save"), caption, folder, filter});
    return next();
}

FileDialogs &fileDialogs()
{
    static QtFileDialogs real;
    // The static exists from the first call even while a fake is installed.
    return g_dialogs ? *g_dialogs : real;
}

void setFileDialogs(FileDialogs *d)
{
    // Keeps only the pointer: the caller keeps the object alive while it is installed and passes
    // nullptr before it goes.
    g_dialogs = d;
}

} // namespace ui
