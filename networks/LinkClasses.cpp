// Line classes of network links.
#include "LinkClasses.h"

#include <algorithm>
#include <array>

namespace orv {

namespace {

// The top bit of a style byte switches its colour on and the low seven hold a threshold, so both
// are masked apart before use.
constexpr uint8_t ColourOn = 0x80;
constexpr uint8_t ThresholdMask = 0x7F;

constexpr std::array<LinkClassLook, LinkClassCount> Looks{{
    {false, 2, {255, 0, 0}, {200, 0, 0}, 3},
    {true, 1, {255, 0, 0}, {60, 0, 0}, 3},
    {true, 1, {255, 255, 0}, {80, 60, 0}, 3},
    {true, 1, {0, 255, 0}, {0, 60, 0}, 3},
    {false, 1, {0, 255, 0}, {0, 60, 0}, 3},
    {false, 2, {0, 255, 0}, {0, 60, 0}, 4},
}};

}  // namespace

// Clamping gives 0 and below the look of class 1, and 7 and above that of class 6.
const LinkClassLook& LinkClassTable(int linkClass) {
    return Looks[static_cast<size_t>(std::clamp(linkClass, 1, LinkClassCount) - 1)];
}

bool RatesByRelay(const NetRecord& net) {
    return (net.Topology & 0xFF) == 2 && net.MaxRebroadcasts > 0;
}

std::optional<int> NetLinkClass(uint8_t direct, uint8_t relay, bool byRelay, const LinkStyleBytes& style) {
    // Empty leaves the pair's class as it was, while 0 takes part in the combining.
    if (direct == 0) return std::nullopt;
    const bool red = (style[0] & ColourOn) != 0;
    const bool yellow = (style[1] & ColourOn) != 0;
    const bool green = (style[2] & ColourOn) != 0;
    if (byRelay) {
        if (relay == 0) return red ? 2 : 0;
        // 50 is a direct pair (class 6), each rebroadcast one class lower down to 4. A relay value
        // above 50 cannot come from the link analysis; it is held to the top class.
        return green ? std::clamp(relay - 44, 4, LinkClassCount) : 0;
    }
    const int v = direct;
    // Each threshold sits in the byte of the colour below it: the red byte holds where yellow
    // begins, the yellow byte where green begins.
    const int y = style[0] & ThresholdMask;
    const int g = style[1] & ThresholdMask;
    if (v < y) {
        if (!red) return 0;
        // With y = 50, 47 to 49 give class 2 and 46 or less class 1.
        return v > y - 4 ? 2 : 1;
    }
    if (v < g) return yellow ? 3 : 0;
    // Three steps of margin per class: with g = 56, 56 to 58 give 4, 59 to 61 give 5, and 62 up
    // gives 6.
    return green ? std::min(LinkClassCount, (v - g) / 3 + 4) : 0;
}

int CombineLinkClass(int pairClass, int netClass) {
    return pairClass == NoLinkClass ? netClass : std::min(pairClass, netClass);
}

int PairLinkClass(const LinkMatrixTable& matrix, const NetTable1<NetRecord>& nets, int a, int b,
                  const LinkStyleBytes& style) {
    int k = NoLinkClass;
    // Net numbers start at 1 and index both the net list and the matrix, so the two must be in the
    // same order.
    for (int n = 1; n <= nets.upper(); ++n) {
        const NetRecord& net = nets(n);
        if (!net.visible()) continue;
        const std::optional<int> c =
            NetLinkClass(matrix.direct(n, a, b), matrix.relay(n, a, b), RatesByRelay(net), style);
        if (c) k = CombineLinkClass(k, *c);
    }
    return k;
}

}  // namespace orv
