#pragma once
// Rounding as the pharmacy's figures have always been rounded.

#include <cstdint>

namespace rtl {

/// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::int64_t Round(double v);
/// Toward zero.
std::int64_t Trunc(double v);
/// Fractional part, with the sign of v.
double Frac(double v);
/// True when a and b differ by less than a millionth.
bool SameValue(double a, double b, double epsilon = 1e-6);

} // namespace rtl
