#pragma once
// File and folder choices and the opening of documents or web addresses by
// the desktop, behind small interfaces with scripted fakes for tests.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

class QWidget;

namespace ui {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// A folder; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &start) = 0;
    /// An existing file; `filter` as "Velmaquorin (*.vlq)". Nothing when cancelled.
    virtual std::optional<QString> chooseOpenFile(const QString &caption, const QString &start,
                                                  const QString &filter) = 0;
    /// A file to write; nothing when cancelled.
    virtual std::optional<QString> chooseSaveFile(const QString &caption, const QString &start,
                                                  const QString &filter) = 0;
};

class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    std::optional<QString> chooseOpenFile(const QString &caption, const QString &start, const QString &filter) override;
    std::optional<QString> chooseSaveFile(const QString &caption, const QString &start, const QString &filter) override;
private:
    QWidget *m_parent;
};

/// Answers from a queue (an empty queue cancels) and records each request.
class ScriptedFileDialogs : public FileDialogs {
public:
    std::deque<std::optional<QString>> answers;
    QStringList asked;   // "folder|caption|start", "open|caption|start|filter", "save|..."
    std::optional<QString> chooseFolder(const QString &caption, const QString &start) override;
    std::optional<QString> chooseOpenFile(const QString &caption, const QString &start, const QString &filter) override;
    std::optional<QString> chooseSaveFile(const QString &caption, const QString &start, const QString &filter) override;
private:
    std::optional<QString> next();
};

FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *d);   // nullptr restores the real dialogs

/// Opens a document or a web address with the desktop's own program.
class Opener {
public:
    virtual ~Opener() = default;
    /// A local file or folder path, or an address ("http://...", "mailto:...").
    virtual bool open(const QString &pathOrUrl) = 0;
};

class DesktopOpener : public Opener {
public:
    bool open(const QString &pathOrUrl) override;
};

class RecordingOpener : public Opener {
public:
    QStringList opened;
    bool result = true;
    bool open(const QString &pathOrUrl) override { opened << pathOrUrl; return result; }
};

Opener &opener();
void setOpener(Opener *o);   // nullptr restores the desktop

} // namespace ui
