// Nearest whole number, halves to even, as std::nearbyint gives it in the default rounding mode but
// without a library call: adding 1.5 x 2^(mantissa bits) leaves no fraction in the sum, so the
// addition itself rounds (IEEE arithmetic; the project is never built with -ffast-math, which would
// fold the two operations). For values below 2^22 (float) or 2^51 (double) in magnitude.
#pragma once

namespace orv {

inline float NearestWhole(float v) {
    constexpr float kShift = 12582912.0f;  // 1.5 x 2^23
    return (v + kShift) - kShift;
}

inline double NearestWhole(double v) {
    constexpr double kShift = 6755399441055744.0;  // 1.5 x 2^52
    return (v + kShift) - kShift;
}

}  // namespace orv
