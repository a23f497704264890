#pragma once
// The date and time boxes of the patient, treatment and supply-order windows:
// a box may be left empty (no date, no time), and what the user typed is read
// back or refused, never turned into a wrong date.

#include "platform/rtl/datetime.h"

#include <QString>

#include <optional>

/// Text of a date box: "dd/MM/yyyy", "" for 0.
QString TexteDateBoite(rtl::TDateTime d);
/// A date box read: "" is 0 (no date), a date "dd/MM/yyyy" (or "1/2/2019") its
/// day; nothing when unreadable.
std::optional<rtl::TDateTime> LitDateBoite(const QString &texte);
/// Text of a time box: "HH:mm", "" for 0 (no time).
QString TexteHeureBoite(rtl::TDateTime h);
/// A time box read: "" (or the bare ":" of its mask) is 0, "HH:mm" the time of
/// day; nothing when unreadable.
std::optional<rtl::TDateTime> LitHeureBoite(const QString &texte);
