#pragma once
// Opens a document or a web address with the desktop's own program, behind
// an interface with a recording fake for tests.

#include <QString>
#include <QStringList>

namespace ui {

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
