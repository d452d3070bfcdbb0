// How good a network link looks on the map: the line class of a pair from the link table and the
// line rules, and the dash, width and colours of each class.
#pragma once

#include <cstdint>
#include <optional>

#include "LinkMatrix.h"
#include "NetModel.h"

namespace orv {

// Line classes 1..6; 0 is no line.
constexpr int NoLinkClass = 0;
constexpr int LinkClassCount = 6;

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// The look of one class. The dark line beneath is always solid.
struct LinkClassLook {
    bool dotted = false;
    int width = 1;  // pixels
    Rgb line;
    Rgb dark;
    int darkWidth = 3;  // pixels
};

// The look of class 1..6 (a class outside the table gets class 1's, never out-of-bounds memory).
const LinkClassLook& LinkClassTable(int linkClass);

// Whether a net rates its pairs by the rebroadcasts they need rather than by their margin: a
// cluster data net allowed to relay.
bool RatesByRelay(const NetRecord& net);

// The class one net gives a pair from its direct value (50 + worst margin in dB, 0 = not computed)
// and relay value (50 - rebroadcasts, 0 = unreachable). Empty when the net did not compute the pair;
// 0 when the colour the pair falls in is switched off.
std::optional<int> NetLinkClass(uint8_t direct, uint8_t relay, bool byRelay, const LinkStyleBytes& style);

// One more net's class folded into the pair's: the first class found stands, each later one can
// only lower it (a switched-off colour, 0, included).
int CombineLinkClass(int pairClass, int netClass);

// The class of units a < b over every visible net of `nets` in `matrix`.
int PairLinkClass(const LinkMatrixTable& matrix, const NetTable1<NetRecord>& nets, int a, int b,
                  const LinkStyleBytes& style);

}  // namespace orv
