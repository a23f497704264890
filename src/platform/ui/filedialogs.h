#pragma once
// Every file chooser of the program goes through this interface, so that
// logic can be driven by tests with a scripted fake instead of real dialogs.

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QWidget;

namespace ui {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    /// Lets the user choose a folder, starting in `folder`; nothing when cancelled.
    virtual std::optional<QString> chooseFolder(const QString &caption, const QString &folder) = 0;
    /// Lets the user choose an existing file; nothing when cancelled.
    /// `filter` is in the "Images (*.jpg *.png)" manner, ";;" between filters.
    virtual std::optional<QString> openFile(const QString &caption, const QString &folder,
                                            const QString &filter) = 0;
    /// Lets the user name a file to write; nothing when cancelled.
    virtual std::optional<QString> saveFile(const QString &caption, const QString &folder,
                                            const QString &filter) = 0;
    /// Lets the user choose one or several existing files; nothing when cancelled.
    virtual std::optional<QStringList> openFiles(const QString &caption, const QString &folder,
                                                 const QString &filter)
    {
        const std::optional<QString> f = openFile(caption, folder, filter);
        return f ? std::optional<QStringList>(QStringList{*f}) : std::nullopt;
    }
};

/// The real file dialogs.
class QtFileDialogs : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    std::optional<QString> chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QString> openFile(const QString &caption, const QString &folder,
                                    const QString &filter) override;
    std::optional<QString> saveFile(const QString &caption, const QString &folder,
                                    const QString &filter) override;
    std::optional<QStringList> openFiles(const QString &caption, const QString &folder,
                                         const QString &filter) override;
private:
    QWidget *m_parent;
};

/// Test double: records every dialog shown and answers from a queue.
/// With an empty queue every dialog is cancelled. A choice of several files
/// ("openMany") answers with one entry, its paths separated by '\n'.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Shown {
        QString kind;     // "open", "openMany", "save" or "folder"
        QString caption;
        QString folder;
        QString filter;
    };
    std::vector<Shown> shown;
    std::deque<std::optional<QString>> answers;

    std::optional<QString> chooseFolder(const QString &caption, const QString &folder) override;
    std::optional<QString> openFile(const QString &caption, const QString &folder,
                                    const QString &filter) override;
    std::optional<QString> saveFile(const QString &caption, const QString &folder,
                                    const QString &filter) override;
    std::optional<QStringList> openFiles(const QString &caption, const QString &folder,
                                         const QString &filter) override;
private:
    std::optional<QString> next();
};

/// The file dialogs the program uses; tests install a ScriptedFileDialogs.
FileDialogs &fileDialogs();
void setFileDialogs(FileDialogs *d);   // nullptr restores the real dialogs

} // namespace ui
