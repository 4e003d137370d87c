#pragma once
// Commission rounding: halves go up, towards positive infinity (-0.125 at two decimals
// gives -0.12). Pure: any thread.
#include <cmath>

namespace ztg {

/// x rounded to `digits` decimals (digits <= 0 rounds to a whole number).
inline double roundHalfUp(double x, int digits)
{
    double scale = 1.0;
    for (int i = 0; i < digits; ++i)
        scale *= 10.0;
    const double scaled = x * scale;
    const double floored = std::floor(scaled);
    return (scaled - floored >= 0.5 ? std::ceil(scaled) : floored) / scale;
}

} // namespace ztg
