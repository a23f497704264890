/*
 * Rounding, truncation and fraction helpers over doubles; integer results are clamped into int64,
 * so NaN or out-of-range input still gives a defined answer.
 */
#include "platform/rtl/math.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {
std::int64_t clampToInt64(double v)
{
    if (std::isnan(v))
        return 0;
    // 9.2e18 lies just under the int64 maximum; anything at or beyond it clamps rather than being
    // cast outside the type's range.
    if (v >= 9.2e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}
}

std::int64_t Round(double v)
{
    return clampToInt64(std::nearbyint(v)); // default rounding mode: to nearest, ties to even
}

std::int64_t Trunc(double v) { return clampToInt64(std::trunc(v)); }

// Keeps the sign: -2.5 gives -0.5.
double Frac(double v) { return v - std::trunc(v); }

bool SameValue(double a, double b, double epsilon) { return std::fabs(a - b) < epsilon; }

} // namespace rtl
