#pragma once
// The version text shown in the status bar, the login window and the about box.

#include <QString>

inline QString TexteVersion()
{
    return QStringLiteral("1.80.08a - 27/3/19");
}
