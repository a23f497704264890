/*
 * Checks the rule that says whether a dose falls on a given day. Each case is run three ways:
 * through PriseDuJour with fifteen arguments, through a RegleJour prepared once and asked with
 * donne, and through regleEcrite, a plain day-by-day restatement built on QDate and the text
 * pattern. A listed table of cases pins the edge cases: weekday presence, halves rounded to even,
 * days before the start, leap years and codes above 20. concordance then compares all three over
 * 600 random lines with a fixed seed. Small tests cover the 93-character day text, ParametreE and
 * days that are not real dates.
 */
#include "data/dayrule.h"
#include "data/routines.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/math.h"

#include <QRandomGenerator>
#include <QtTest>

#include <cmath>

using rtl::TDateTime;

namespace {

// TDateTime is a day count as a double, so "+ 1" moves one day and fractions are times of day.
TDateTime D(int y, int m, int d) { return rtl::encodeDate(y, m, d); }

// Ticks the listed days of the month in a mask and gives its text form, which is what PriseDuJour
// takes.
QString motif(const QList<int> &jours)
{
    MotifJours m = 0;
    for (int k : jours)
        m |= MotifJour(k);
    return TexteMotifJours(m);
}

// Seven low bits, one per weekday: bit 0 is Monday and bit 6 is Sunday, as regleEcrite reads them
// with QDate::dayOfWeek.
constexpr unsigned kTous = 0x7F;

// The rule written out plainly, day by day as the pharmacists describe it,
// with QDate and the text pattern: the prepared rule must agree with it.
bool regleEcrite(int code, const QString &texte, int n, TDateTime debut, TDateTime j,
                 TDateTime fin, int e, unsigned presence)
{
    // Each day is a three-letter word, so the first letter of word k is 'O' or 'N'. A short text
    // yields a pattern shorter than 31 letters.
    QString p;
    for (int k = 0; k < 31; ++k)
        p += texte.mid(k * 3, 1);
    // d is the offset from the start, with fractions. r rounds it: a noon start gives 0.5 on the
    // next day, which rounds to 0.
    const double d = j - debut;
    const qint64 r = rtl::Round(d);
    const QDate dj = rtl::toDate(j);
    const int w = dj.dayOfWeek();
    const int dd = dj.day();
    // Division truncates toward zero, so reste(-1, 2) is -1, not 1; negative offsets before the
    // start rely on this.
    auto reste = [](qint64 a, qint64 b) {   // remainder with the dividend's sign
        const qint64 q = a / b;
        return a - q * b;
    };
    bool donne = false;
    switch (code) {
    case 0: {
        // An end cuts the pattern to the days from start to end inclusive: an end 4 days on keeps
        // 5 letters, and an end before the start keeps none, so nothing is given.
        if (fin != 0) {
            const qint64 l = rtl::Trunc(fin - debut + 1);
            p = l <= 0 ? QString() : p.left(l);
        }
        // Day index from 1: the start day is 1, a day before it is 0 and never given. An evening
        // start (d = -0.75) also gives 0 on the same day.
        qint64 i = rtl::Trunc(d + 1);
        const qint64 l = p.size();
        // Past the pattern's end the index wraps. With 5 letters, day 6 gives reste(5, 5) + 1 = 1
        // and day 8 gives 3.
        if (i > l) {
            if (l == 0)
                return false;
            i = reste(i - 1, l) + 1;
        }
        donne = i >= 1 && p.at(i - 1) == QLatin1Char('O');
        break;
    }
    case 1: donne = true; break;
    // Code 2 gives the even days of the month and code 3 the odd ones, whatever the start.
    case 2: donne = dd % 2 == 0; break;
    case 3: donne = dd % 2 == 1; break;
    // Monday to Friday.
    case 4: donne = w >= 1 && w <= 5; break;
    // Every other day from the start. r = -2 gives 0 and is given; r = -1 gives -1 and is not.
    case 5: donne = reste(r, 2) == 0; break;
    case 6: donne = reste(r, 3) == 0; break;
    // Codes 7 to 13 stand for Monday to Sunday.
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: donne = w == code - 6; break;
    // Two days out of three. Before the start the remainder is 0, -1 or -2, so this code never
    // gives a day there.
    case 14: donne = reste(r, 3) == 1 || reste(r, 3) == 2; break;
    // Only the first seven words count, one per weekday; ticking day 8 has no effect on this code.
    case 15: donne = p.at(w - 1) == QLatin1Char('O'); break;
    case 16: donne = p.at(dd - 1) == QLatin1Char('O'); break;
    // Every n days; n below 1 never gives a day.
    case 17: donne = n >= 1 && reste(r, n) == 0; break;
    // n days on, then e days off. A negative remainder is always below n, so r = -1 with n 2 and e
    // 1 is given.
    case 18: donne = n + e != 0 && reste(r, n + e) < n; break;
    case 19: {
        // Compares the two-digit day with n padded to two digits; n = 105 pads to three digits and
        // can never match.
        if (dj.toString(QStringLiteral("dd")) != QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')))
            return false;
        QDate ref = rtl::toDate(debut);
        // If the start's day of month is past n, months are counted from the month of start + 30.
        // A start on the 20th with n 5 therefore counts from the next month.
        if (ref.day() > n)
            ref = rtl::toDate(debut + 30);
        // Months from the reference month, negative before it; with e 2 a month count of 1 gives m
        // % e = 1 and is not given.
        const int m = (dj.year() - ref.year()) * 12 + (dj.month() - ref.month());
        donne = e != 0 && m % e == 0;
        break;
    }
    // The n-th weekday e of the month. The loop walks the month from day 1 counting days whose
    // weekday is e, and the day is given only if the n-th one found is j.
    case 20: {
        int compte = 0;
        for (QDate x(dj.year(), dj.month(), 1); x.month() == dj.month(); x = x.addDays(1)) {
            // With e outside 1 to 7, n of 0, or fewer than n such weekdays in the month, the count
            // never reaches n and nothing is given.
            if (x.dayOfWeek() == e) {
                ++compte;
                if (compte == n) {
                    donne = x == dj;
                    break;
                }
            }
        }
        break;
    }
    // Codes above 20 never give a day.
    default: donne = false; break;
    }
    // & binds tighter than &&, so the rhythm's answer is kept only when the presence bit for j's
    // weekday is set.
    return donne && (presence >> (w - 1)) & 1;
}

// Splits the presence mask into seven flags, Monday first, and passes a fixed 1 in the argument
// before e.
bool priseDuJour(int code, const QString &texte, int n, TDateTime debut, TDateTime j,
                 TDateTime fin, int e, unsigned p)
{
    return PriseDuJour(std::uint16_t(code), texte, n, debut, j, fin, 1, std::uint16_t(e),
                       p & 1, p & 2, p & 4, p & 8, p & 16, p & 32, p & 64);
}

} // namespace

class TestDayRule : public QObject {
    Q_OBJECT
private slots:
    void cas_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("jours");
        QTest::addColumn<int>("n");
        QTest::addColumn<double>("debut");
        QTest::addColumn<double>("jour");
        QTest::addColumn<double>("fin");
        QTest::addColumn<int>("e");
        QTest::addColumn<unsigned>("presence");
        QTest::addColumn<bool>("donne");

        // All 31 days ticked, so only the rhythm and presence decide.
        const QString tous = motif({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                    21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31});
        const TDateTime mars = D(2024, 3, 1);   // a Friday
        // Shorthand so each case fits on one line.
        auto row = [](const char *nom) -> QTestData & { return QTest::newRow(nom); };

        // Presence: the weekday's flag decides once the rhythm gives the day.
        row("1 wednesday present") << 1 << tous << 0 << mars << D(2024, 3, 13) << 0.0 << 0 << kTous << true;
        // ~4u clears bit 2, which is Wednesday; the Thursday case after it stays given.
        row("1 wednesday RES31 off") << 1 << tous << 0 << mars << D(2024, 3, 13) << 0.0 << 0 << (kTous & ~4u) << false;
        row("1 thursday RES31 off") << 1 << tous << 0 << mars << D(2024, 3, 14) << 0.0 << 0 << (kTous & ~4u) << true;
        row("1 sunday RES71 off") << 1 << tous << 0 << mars << D(2024, 3, 17) << 0.0 << 0 << (kTous & ~64u) << false;
        row("7 monday, monday absent") << 7 << tous << 0 << mars << D(2024, 3, 18) << 0.0 << 0 << (kTous & ~1u) << false;
        row("0 given, patient absent") << 0 << motif({1}) << 0 << mars << mars << 0.0 << 0 << (kTous & ~16u) << false;

        row("2 even day") << 2 << tous << 0 << mars << D(2024, 3, 14) << 0.0 << 0 << kTous << true;
        row("2 odd day") << 2 << tous << 0 << mars << D(2024, 3, 15) << 0.0 << 0 << kTous << false;
        row("3 odd day") << 3 << tous << 0 << mars << D(2024, 3, 31) << 0.0 << 0 << kTous << true;
        row("3 even day") << 3 << tous << 0 << mars << D(2024, 2, 28) << 0.0 << 0 << kTous << false;
        row("4 friday") << 4 << tous << 0 << mars << D(2024, 3, 15) << 0.0 << 0 << kTous << true;
        row("4 saturday") << 4 << tous << 0 << mars << D(2024, 3, 16) << 0.0 << 0 << kTous << false;
        row("4 sunday") << 4 << tous << 0 << mars << D(2024, 3, 17) << 0.0 << 0 << kTous << false;
        row("4 monday") << 4 << tous << 0 << mars << D(2024, 3, 18) << 0.0 << 0 << kTous << true;

        // Code 5 counts from the Friday start: offsets 0, 2 and 4 are given.
        row("5 day 1") << 5 << tous << 0 << mars << D(2024, 3, 1) << 0.0 << 0 << kTous << true;
        row("5 day 2") << 5 << tous << 0 << mars << D(2024, 3, 2) << 0.0 << 0 << kTous << false;
        row("5 day 3") << 5 << tous << 0 << mars << D(2024, 3, 3) << 0.0 << 0 << kTous << true;
        row("5 day 5") << 5 << tous << 0 << mars << D(2024, 3, 5) << 0.0 << 0 << kTous << true;
        row("6 day 1") << 6 << tous << 0 << mars << D(2024, 3, 1) << 0.0 << 0 << kTous << true;
        row("6 day 3") << 6 << tous << 0 << mars << D(2024, 3, 3) << 0.0 << 0 << kTous << false;
        row("6 day 4") << 6 << tous << 0 << mars << D(2024, 3, 4) << 0.0 << 0 << kTous << true;
        row("6 day 7") << 6 << tous << 0 << mars << D(2024, 3, 7) << 0.0 << 0 << kTous << true;
        row("14 day 1") << 14 << tous << 0 << mars << D(2024, 3, 1) << 0.0 << 0 << kTous << false;
        row("14 day 2") << 14 << tous << 0 << mars << D(2024, 3, 2) << 0.0 << 0 << kTous << true;
        row("14 day 3") << 14 << tous << 0 << mars << D(2024, 3, 3) << 0.0 << 0 << kTous << true;
        row("14 day 4") << 14 << tous << 0 << mars << D(2024, 3, 4) << 0.0 << 0 << kTous << false;
        row("14 day 6") << 14 << tous << 0 << mars << D(2024, 3, 6) << 0.0 << 0 << kTous << true;

        // 18/03/2024 is a Monday.
        for (int code = 7; code <= 13; ++code) {
            // Each weekday code is given on its own day and not on the next; adding days to a
            // Monday steps through the week.
            const TDateTime jour = D(2024, 3, 18) + (code - 7);
            QTest::addRow("%d on its weekday", code) << code << tous << 0 << mars << jour << 0.0 << 0 << kTous << true;
            QTest::addRow("%d next day", code) << code << tous << 0 << mars << jour + 1 << 0.0 << 0 << kTous << false;
        }

        const QString lundiMercredi = motif({1, 3});
        row("15 monday ticked") << 15 << lundiMercredi << 0 << mars << D(2024, 3, 18) << 0.0 << 0 << kTous << true;
        row("15 tuesday not ticked") << 15 << lundiMercredi << 0 << mars << D(2024, 3, 19) << 0.0 << 0 << kTous << false;
        row("15 wednesday ticked") << 15 << lundiMercredi << 0 << mars << D(2024, 3, 20) << 0.0 << 0 << kTous << true;
        row("15 D07 is sunday") << 15 << motif({7}) << 0 << mars << D(2024, 3, 17) << 0.0 << 0 << kTous << true;
        // Day 8 lies outside the seven weekday words that code 15 reads.
        row("15 D08 ignored") << 15 << motif({8}) << 0 << mars << D(2024, 3, 18) << 0.0 << 0 << kTous << false;
        row("16 the 15th") << 16 << motif({15}) << 0 << mars << D(2024, 3, 15) << 0.0 << 0 << kTous << true;
        row("16 the 16th") << 16 << motif({15}) << 0 << mars << D(2024, 3, 16) << 0.0 << 0 << kTous << false;
        row("16 the 15th next month") << 16 << motif({15}) << 0 << mars << D(2024, 4, 15) << 0.0 << 0 << kTous << true;
        // Code 16 reads the day of the month only, so a day before the start can still be given.
        row("16 D29 leap february") << 16 << motif({29}) << 0 << mars << D(2024, 2, 29) << 0.0 << 0 << kTous << true;
        row("16 D31") << 16 << motif({31}) << 0 << mars << D(2024, 3, 31) << 0.0 << 0 << kTous << true;

        row("17 N=4 day 5") << 17 << tous << 4 << mars << D(2024, 3, 5) << 0.0 << 0 << kTous << true;
        row("17 N=4 day 4") << 17 << tous << 4 << mars << D(2024, 3, 4) << 0.0 << 0 << kTous << false;
        row("17 N=0 never") << 17 << tous << 0 << mars << mars << 0.0 << 0 << kTous << false;
        row("17 N=-2 never") << 17 << tous << -2 << mars << mars << 0.0 << 0 << kTous << false;
        row("18 2/1 day 0") << 18 << tous << 2 << mars << D(2024, 3, 1) << 0.0 << 1 << kTous << true;
        row("18 2/1 day 1") << 18 << tous << 2 << mars << D(2024, 3, 2) << 0.0 << 1 << kTous << true;
        row("18 2/1 day 2") << 18 << tous << 2 << mars << D(2024, 3, 3) << 0.0 << 1 << kTous << false;
        row("18 2/1 day 3") << 18 << tous << 2 << mars << D(2024, 3, 4) << 0.0 << 1 << kTous << true;
        row("18 N+E=0 never") << 18 << tous << 0 << mars << mars << 0.0 << 0 << kTous << false;

        // One day every E months.
        row("19 start 20/01 not in jan") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 1, 5) << 0.0 << 1 << kTous << true;
        // With n 5 and e 1, every 5th of a month is given whatever the start.
        row("19 5 feb") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 2, 5) << 0.0 << 1 << kTous << true;
        row("19 5 march") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 3, 5) << 0.0 << 1 << kTous << true;
        row("19 6 feb") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 2, 6) << 0.0 << 1 << kTous << false;
        row("19 start 03/01 gives 5 jan") << 19 << tous << 5 << D(2024, 1, 3) << D(2024, 1, 5) << 0.0 << 1 << kTous << true;
        row("19 E=2 from jan: march") << 19 << tous << 5 << D(2024, 1, 3) << D(2024, 3, 5) << 0.0 << 2 << kTous << true;
        row("19 E=2 from jan: not feb") << 19 << tous << 5 << D(2024, 1, 3) << D(2024, 2, 5) << 0.0 << 2 << kTous << false;
        row("19 E=2 late start: reference feb") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 2, 5) << 0.0 << 2 << kTous << true;
        row("19 E=2 late start: not march") << 19 << tous << 5 << D(2024, 1, 20) << D(2024, 3, 5) << 0.0 << 2 << kTous << false;
        row("19 E=3 across the year") << 19 << tous << 5 << D(2023, 11, 3) << D(2024, 2, 5) << 0.0 << 3 << kTous << true;
        row("19 E=3 across the year, jan") << 19 << tous << 5 << D(2023, 11, 3) << D(2024, 1, 5) << 0.0 << 3 << kTous << false;
        row("19 29 feb leap") << 19 << tous << 29 << D(2024, 1, 1) << D(2024, 2, 29) << 0.0 << 1 << kTous << true;
        row("19 no 29 feb 2023") << 19 << tous << 29 << D(2023, 1, 1) << D(2023, 3, 1) << 0.0 << 1 << kTous << false;
        // 31/01/2024 + 30 days is 01/03/2024 (leap year): months count from March.
        row("19 +30 in leap year: march") << 19 << tous << 1 << D(2024, 1, 31) << D(2024, 3, 1) << 0.0 << 2 << kTous << true;
        // The reference month is March, so with e 2 February gives m = -1 and is not given, while
        // May gives m = 2.
        row("19 +30 in leap year: not feb") << 19 << tous << 1 << D(2024, 1, 31) << D(2024, 2, 1) << 0.0 << 2 << kTous << false;
        row("19 +30 in leap year: may") << 19 << tous << 1 << D(2024, 1, 31) << D(2024, 5, 1) << 0.0 << 2 << kTous << true;
        row("19 E=0 never") << 19 << tous << 5 << D(2024, 1, 3) << D(2024, 1, 5) << 0.0 << 0 << kTous << false;
        row("19 N=105 never") << 19 << tous << 105 << D(2024, 1, 3) << D(2024, 1, 5) << 0.0 << 1 << kTous << false;

        // The N-th weekday E of the month.
        row("20 fifth monday april") << 20 << tous << 5 << mars << D(2024, 4, 29) << 0.0 << 1 << kTous << true;
        // The 25th is the fourth Monday of its month, not the fifth asked for by n 5.
        row("20 fourth monday march") << 20 << tous << 5 << mars << D(2024, 3, 25) << 0.0 << 1 << kTous << false;
        row("20 fifth thursday leap feb") << 20 << tous << 5 << mars << D(2024, 2, 29) << 0.0 << 4 << kTous << true;
        row("20 no fifth thursday feb 2023") << 20 << tous << 5 << mars << D(2023, 2, 23) << 0.0 << 4 << kTous << false;
        row("20 first sunday") << 20 << tous << 1 << mars << D(2024, 3, 3) << 0.0 << 7 << kTous << true;
        row("20 second sunday") << 20 << tous << 1 << mars << D(2024, 3, 10) << 0.0 << 7 << kTous << false;
        row("20 E=0 never") << 20 << tous << 1 << mars << D(2024, 3, 3) << 0.0 << 0 << kTous << false;
        row("20 E=8 never") << 20 << tous << 1 << mars << D(2024, 3, 3) << 0.0 << 8 << kTous << false;
        row("20 N=0 never") << 20 << tous << 0 << mars << D(2024, 3, 1) << 0.0 << 5 << kTous << false;

        // Manual sequence.
        row("0 D01 start day") << 0 << motif({1}) << 0 << mars << mars << 0.0 << 0 << kTous << true;
        // With only day 1 ticked, the full 31-letter pattern repeats every 31 days: offset 31
        // wraps back to index 1.
        row("0 D01 day 2") << 0 << motif({1}) << 0 << mars << mars + 1 << 0.0 << 0 << kTous << false;
        row("0 D01 day 31") << 0 << motif({1}) << 0 << mars << mars + 30 << 0.0 << 0 << kTous << false;
        row("0 D01 31 days on") << 0 << motif({1}) << 0 << mars << mars + 31 << 0.0 << 0 << kTous << true;
        row("0 D01 62 days on") << 0 << motif({1}) << 0 << mars << mars + 62 << 0.0 << 0 << kTous << true;
        const QString impairs = motif({1, 3, 5});
        row("0 cut to 5: day 1") << 0 << impairs << 0 << mars << mars << mars + 4 << 0 << kTous << true;
        row("0 cut to 5: day 2") << 0 << impairs << 0 << mars << mars + 1 << mars + 4 << 0 << kTous << false;
        row("0 cut to 5: day 3") << 0 << impairs << 0 << mars << mars + 2 << mars + 4 << 0 << kTous << true;
        row("0 cut to 5: day 5") << 0 << impairs << 0 << mars << mars + 4 << mars + 4 << 0 << kTous << true;
        row("0 cut to 5: day 6 repeats day 1") << 0 << impairs << 0 << mars << mars + 5 << mars + 4 << 0 << kTous << true;
        row("0 cut to 5: day 7 repeats day 2") << 0 << impairs << 0 << mars << mars + 6 << mars + 4 << 0 << kTous << false;
        row("0 cut to 5: day 8 repeats day 3") << 0 << impairs << 0 << mars << mars + 7 << mars + 4 << 0 << kTous << true;
        // An end on the start day keeps one letter, so every later day wraps to it.
        row("0 one-day cut repeats") << 0 << motif({1}) << 0 << mars << mars + 9 << mars << 0 << kTous << true;
        row("0 end before start: nothing") << 0 << tous << 0 << mars << mars << mars - 3 << 0 << kTous << false;
        row("0 end before start, later day") << 0 << tous << 0 << mars << mars + 40 << mars - 3 << 0 << kTous << false;
        // An end far off keeps all 31 letters, and the pattern still repeats every 31 days.
        row("0 long end keeps 31") << 0 << motif({1}) << 0 << mars << mars + 31 << mars + 100 << 0 << kTous << true;
        row("0 day before start") << 0 << tous << 0 << mars << mars - 1 << 0.0 << 0 << kTous << false;

        // Start with a time of day: R is rounded, halves to even.
        const TDateTime midi = mars + 0.5;
        // The noon start gives offsets 0.5, 1.5 and 2.5, which round to 0, 2 and 2. Code 5 gives
        // all three, while code 6 gives none of 2 and 4.
        row("5 noon start, day 2: R 0") << 5 << tous << 0 << midi << mars + 1 << 0.0 << 0 << kTous << true;
        row("5 noon start, day 3: R 2") << 5 << tous << 0 << midi << mars + 2 << 0.0 << 0 << kTous << true;
        row("5 noon start, day 4: R 2") << 5 << tous << 0 << midi << mars + 3 << 0.0 << 0 << kTous << true;
        row("6 noon start, day 4: R 2") << 6 << tous << 0 << midi << mars + 3 << 0.0 << 0 << kTous << false;
        row("6 noon start, day 5: R 4") << 6 << tous << 0 << midi << mars + 4 << 0.0 << 0 << kTous << false;
        const TDateTime soir = mars + 0.75;
        row("5 evening start, same day: R -1") << 5 << tous << 0 << soir << mars << 0.0 << 0 << kTous << false;
        row("5 evening start, next day: R 0") << 5 << tous << 0 << soir << mars + 1 << 0.0 << 0 << kTous << true;
        row("0 evening start, same day: i 0") << 0 << tous << 0 << soir << mars << 0.0 << 0 << kTous << false;
        row("0 evening start, next day: i 1") << 0 << motif({1}) << 0 << soir << mars + 1 << 0.0 << 0 << kTous << true;

        // Days before the start: remainders keep the dividend's sign.
        row("5 one day before") << 5 << tous << 0 << mars << mars - 1 << 0.0 << 0 << kTous << false;
        // r = -2 gives reste 0, so two days before the start is given.
        row("5 two days before") << 5 << tous << 0 << mars << mars - 2 << 0.0 << 0 << kTous << true;
        row("14 one day before: -1") << 14 << tous << 0 << mars << mars - 1 << 0.0 << 0 << kTous << false;
        row("14 two days before: -2") << 14 << tous << 0 << mars << mars - 2 << 0.0 << 0 << kTous << false;
        row("18 one day before: -1 < N") << 18 << tous << 2 << mars << mars - 1 << 0.0 << 1 << kTous << true;
        // Code 17 with n 3 and r = -3 has remainder 0 and is given.
        row("17 three days before") << 17 << tous << 3 << mars << mars - 3 << 0.0 << 0 << kTous << true;

        // Codes 21 and 25 and the largest 16-bit value are never given.
        row("21 never") << 21 << tous << 1 << mars << mars << 0.0 << 1 << kTous << false;
        row("25 never") << 25 << tous << 1 << mars << mars << 0.0 << 1 << kTous << false;
        row("65535 never") << 65535 << tous << 1 << mars << mars << 0.0 << 1 << kTous << false;
    }
    void cas()
    {
        QFETCH(int, code);
        QFETCH(QString, jours);
        QFETCH(int, n);
        QFETCH(double, debut);
        QFETCH(double, jour);
        QFETCH(double, fin);
        QFETCH(int, e);
        QFETCH(unsigned, presence);
        QFETCH(bool, donne);

        QCOMPARE(priseDuJour(code, jours, n, debut, jour, fin, e, presence), donne);
        // The prepared rule takes the mask read back from the text, so the text round trip is also
        // exercised. Whenever a day is given, rythme must hold for that day whatever the presence.
        const RegleJour regle(std::uint16_t(code), MotifDepuisTexte(jours), n, debut, fin, std::uint16_t(e));
        PresenceSemaine p;
        // Only the seven low bits of the presence count.
        p.masque = std::uint8_t(presence);
        QCOMPARE(regle.donne(jour, p), donne);
        // A day given by the rhythm alone whatever the presence.
        if (donne)
            QVERIFY(regle.rythme(jour));
        // The plainly written rule agrees on every listed case.
        QCOMPARE(regleEcrite(code, jours, n, debut, jour, fin, e, presence), donne);
    }

    // Many lines, every code, two years of days around the start: the prepared
    // rule, the fifteen-argument call and the plainly written rule agree.
    void concordance()
    {
        // A fixed seed makes every run draw the same 600 lines, so a failure can be reproduced.
        QRandomGenerator alea(20240301);
        const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 25};
        const double heures[] = {0, 0.25, 0.5, 0.75};
        int donnes = 0;
        int essais = 0;
        for (int ligne = 0; ligne < 600; ++ligne) {
            // Codes are cycled in order, so each one gets the same share of lines.
            const int code = codes[ligne % std::size(codes)];
            const MotifJours m = alea.generate() & MotifTousJours;
            const QString texte = TexteMotifJours(m);
            // The upper bound is exclusive: n runs from -2 to 31, which covers the never-given
            // values below 1.
            const int n = alea.bounded(-2, 32);
            // For code 20, e runs from 0 to 8, so both out-of-range weekdays 0 and 8 appear.
            const int e = code == 20 ? alea.bounded(0, 9) : alea.bounded(0, 13);
            // Starts spread over about 800 days, each with a time of 0, 6, 12 or 18 hours, which
            // exercises rounding.
            const TDateTime debut = D(2023, 1, 1) + alea.bounded(0, 800) + heures[alea.bounded(0, 4)];
            // One line in three has no end (0.0); the others end from 5 days before the start to
            // 44 days after it.
            const TDateTime fin = alea.bounded(0, 3) == 0 ? 0.0 : debut + alea.bounded(-5, 45) + heures[alea.bounded(0, 4)];
            // One line in four gets a random seven-bit presence mask; the rest are present every
            // day.
            const unsigned presence = alea.bounded(0, 4) == 0 ? alea.bounded(0, 128) : kTous;
            const RegleJour regle(std::uint16_t(code), m, n, debut, fin, std::uint16_t(e));
            PresenceSemaine p;
            p.masque = std::uint8_t(presence);
            // dateOf drops the start's time, so j walks whole days from 60 days before the start
            // to about 400 after it.
            for (TDateTime j = rtl::dateOf(debut) - 60; j < debut + 400; j += 1) {
                const bool attendu = regleEcrite(code, texte, n, debut, j, fin, e, presence);
                // The first disagreement of either form with the written rule fails with all of
                // the line's values.
                if (regle.donne(j, p) != attendu || priseDuJour(code, texte, n, debut, j, fin, e, presence) != attendu) {
                    QFAIL(qPrintable(QStringLiteral("code %1 N %2 E %3 start %4 end %5 day %6: expected %7")
                                         .arg(code).arg(n).arg(e).arg(debut).arg(fin).arg(j).arg(attendu)));
                }
                donnes += attendu;
                ++essais;
            }
        }
        // The sample exercises both answers.
        QVERIFY(donnes > essais / 10);
        // The given days must be more than a tenth and less than nine tenths of all days tried, so
        // the sample tests both answers.
        QVERIFY(donnes < essais - essais / 10);
    }

    void motifTexte()
    {
        // Days 1, 15 and 31 give a text of 31 three-letter words, 93 characters long.
        const MotifJours m = MotifJour(1) | MotifJour(15) | MotifJour(31);
        const QString texte = TexteMotifJours(m);
        QCOMPARE(texte.size(), 93);
        QCOMPARE(texte.left(6), QStringLiteral("OUINON"));
        // Day 15 is word 14, starting at character 42.
        QCOMPARE(texte.mid(14 * 3, 3), QStringLiteral("OUI"));
        QCOMPARE(MotifDepuisTexte(texte), m);
        // A short text ticks only the words it holds.
        QCOMPARE(MotifDepuisTexte(QStringLiteral("OUIOUI")), MotifJour(1) | MotifJour(2));
        // An empty text ticks no day.
        QCOMPARE(MotifDepuisTexte(QString()), MotifJours(0));
    }

    void parametreE()
    {
        // The value is truncated, not rounded: 2.9 gives 2.
        QCOMPARE(ParametreE(3.0), std::uint16_t(3));
        QCOMPARE(ParametreE(2.9), std::uint16_t(2));
        QCOMPARE(ParametreE(0.0), std::uint16_t(0));
    }

    void jourHorsDate()
    {
        const RegleJour regle(RythmeTousLesJours, MotifTousJours, 0, D(2024, 3, 1), 0, 0);
        // NaN and 1e300 are not days, and a default RegleJour gives no day.
        QVERIFY(!regle.donne(std::nan(""), PresenceSemaine::tousLesJours()));
        QVERIFY(!regle.donne(1e300, PresenceSemaine::tousLesJours()));
        QVERIFY(!RegleJour().donne(D(2024, 3, 1), PresenceSemaine::tousLesJours()));
    }
};

QTEST_GUILESS_MAIN(TestDayRule)
#include "test_dayrule.moc"
