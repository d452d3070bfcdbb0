// Internal helpers of the library: grid element access, surface pixels and the progress hook.
#pragma once

#include <cstdint>
#include <functional>

#include "orvesa32.h"

namespace orv::lib {

// The registered progress hook, or null. Long loops call ReportProgress once per row or column.
OrvProgressHook& ProgressHookSlot();

// Calls the hook when one is set. False means the program asked to stop.
inline bool ReportProgress(int32_t index) {
    OrvProgressHook hook = ProgressHookSlot();
    return hook == nullptr || hook(index) != 0;
}

inline int32_t GridWidth(const OrvGrid& g) { return g.upper[0] - g.lower[0] + 1; }
inline int32_t GridHeight(const OrvGrid& g) { return g.dims >= 2 ? g.upper[1] - g.lower[1] + 1 : 1; }
inline bool GridHas(const OrvGrid& g, int32_t x, int32_t y) {
    return x >= g.lower[0] && x <= g.upper[0] && y >= g.lower[1] && y <= g.upper[1];
}
inline int16_t& GridAt(const OrvGrid& g, int32_t x, int32_t y) {
    return g.elements[static_cast<int64_t>(y - g.lower[1]) * GridWidth(g) + (x - g.lower[0])];
}

// A surface with pixels, a positive size and rows at least as long as its width.
inline bool UsableSurface(const OrvSurface* s) {
    return s && s->pixels && s->width > 0 && s->height > 0 && s->stride >= s->width;
}

// Whether the pixel memory of two surfaces overlaps.
inline bool Overlaps(const OrvSurface& p, const OrvSurface& q) {
    const auto* pb = p.pixels;
    const auto* pe = p.pixels + static_cast<int64_t>(p.height) * p.stride;
    const auto* qb = q.pixels;
    const auto* qe = q.pixels + static_cast<int64_t>(q.height) * q.stride;
    return std::less<const uint32_t*>()(pb, qe) && std::less<const uint32_t*>()(qb, pe);
}

// COLORREF (0x00BBGGRR) <-> surface pixel (0xFFRRGGBB).
inline uint32_t ColorrefToPixel(uint32_t c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline uint32_t PixelToColorref(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

inline void SetPixel(OrvSurface* s, int32_t x, int32_t y, uint32_t colorref) {
    if (s && x >= 0 && y >= 0 && x < s->width && y < s->height)
        s->pixels[static_cast<int64_t>(y) * s->stride + x] = ColorrefToPixel(colorref);
}
inline uint32_t GetPixel(const OrvSurface* s, int32_t x, int32_t y) {
    if (!s || x < 0 || y < 0 || x >= s->width || y >= s->height) return ORV_CLR_INVALID;
    return PixelToColorref(s->pixels[static_cast<int64_t>(y) * s->stride + x]);
}

}  // namespace orv::lib
