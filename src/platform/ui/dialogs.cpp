/*
 * Offers file and folder choices and the desktop opener, each through an accessor that returns an
 * installed replacement when one is set, else a function-local static real object. The Qt dialogs
 * turn a cancelled dialog's empty string into nothing. The scripted fake logs each request as one
 * '|'-joined line and answers from its queue in order.
 */
#include "platform/ui/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace ui {

namespace {
FileDialogs *g_dialogs = nullptr;
Opener *g_opener = nullptr;

// QFileDialog's static functions return an empty string when the user cancels, so empty is read as
// cancelled.
std::optional<QString> orNothing(const QString &s)
{
    if (s.isEmpty())
        return std::nullopt;
    return s;
}
} // namespace

std::optional<QString> QtFileDialogs::chooseFolder(const QString &caption, const QString &start)
{
    return orNothing(QFileDialog::getExistingDirectory(m_parent, caption, start));
}

std::optional<QString> QtFileDialogs::chooseOpenFile(const QString &caption, const QString &start,
                                                     const QString &filter)
{
    return orNothing(QFileDialog::getOpenFileName(m_parent, caption, start, filter));
}

std::optional<QString> QtFileDialogs::chooseSaveFile(const QString &caption, const QString &start,
                                                     const QString &filter)
{
    return orNothing(QFileDialog::getSaveFileName(m_parent, caption, start, filter));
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

std::optional<QString> ScriptedFileDialogs::chooseFolder(const QString &caption, const QString &start)
{
    // For example chooseFolder("Dossier", "/tmp") logs "folder|Dossier|/tmp" before taking the
    // next answer.
    asked << QStringList{QStringLiteral("folder"), caption, start}.join(QLatin1Char('|'));
    return next();
}

std::optional<QString> ScriptedFileDialogs::chooseOpenFile(const QString &caption, const QString &start,
                                                           const QString &filter)
{
    asked << QStringList{QStringLiteral("open"), caption, start, filter}.join(QLatin1Char('|'));
    return next();
}

std::optional<QString> ScriptedFileDialogs::chooseSaveFile(const QString &caption, const QString &start,
                                                           const QString &filter)
{
    asked << QStringList{QStringLiteral("save"), caption, start, filter}.join(QLatin1Char('|'));
    return next();
}

FileDialogs &fileDialogs()
{
    // Built on the first call, with no parent widget.
    static QtFileDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

// Keeps only the pointer: the caller keeps the object alive while it is installed.
void setFileDialogs(FileDialogs *d) { g_dialogs = d; }

bool DesktopOpener::open(const QString &pathOrUrl)
{
    const QUrl url = pathOrUrl.contains(QStringLiteral("://")) || pathOrUrl.startsWith(QStringLiteral("mailto:"))
                         ? QUrl(pathOrUrl)
                         : QUrl::fromLocalFile(pathOrUrl);
    // The result is whether the desktop could open it.
    return QDesktopServices::openUrl(url);
}

Opener &opener()
{
    static DesktopOpener real;
    return g_opener ? *g_opener : real;
}

void setOpener(Opener *o) { g_opener = o; }

} // namespace ui
