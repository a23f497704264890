/*
 * Opens a path or address with the desktop's program through a replaceable global; text holding
 * "://" or starting "mailto:" is parsed as a URL, anything else as a local file.
 */
#include "platform/ui/opener.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {

namespace {
Opener *g_opener = nullptr;
}

bool DesktopOpener::open(const QString &pathOrUrl)
{
    const QUrl url = pathOrUrl.contains(QStringLiteral("://")) || pathOrUrl.startsWith(QStringLiteral("mailto:"))
                         ? QUrl(pathOrUrl)
                         : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

Opener &opener()
{
    static DesktopOpener real;
    return g_opener ? *g_opener : real;
}

void setOpener(Opener *o) { g_opener = o; }

} // namespace ui
