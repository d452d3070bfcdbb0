// The all-pairs link table: per net and unit pair a direct quality and a relay quality. The radio
// link analysis fills it; the network drawing and the performance report read it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace orv {

// Bytes indexed (net, unit, unit), each index 1-based. For units a < b of net n:
//   (n, b, a) direct quality: 50 + worst margin in dB, 1..99; 0 = not computed;
//   (n, a, b) relay quality: 50 - rebroadcasts needed; 50 = direct; 0 = not reachable.
class LinkMatrixTable {
public:
    // Allocates nets x units x units entries, all 0 (no entries when a count is below 1).
    void allocate(int nets, int units);
    // Gives the memory back: one entry, (1, 1, 1).
    void shrink() { allocate(1, 1); }
    int nets() const { return nets_; }
    int units() const { return units_; }
    bool contains(int net, int a, int b) const {
        return net >= 1 && net <= nets_ && a >= 1 && a <= units_ && b >= 1 && b <= units_;
    }
    uint8_t& operator()(int net, int a, int b) { return v_[index(net, a, b)]; }
    uint8_t operator()(int net, int a, int b) const { return v_[index(net, a, b)]; }
    // The entry, 0 outside the table.
    uint8_t at(int net, int a, int b) const { return contains(net, a, b) ? v_[index(net, a, b)] : 0; }
    // Direct and relay quality of an unordered pair.
    uint8_t direct(int net, int a, int b) const { return a < b ? at(net, b, a) : at(net, a, b); }
    uint8_t relay(int net, int a, int b) const { return a < b ? at(net, a, b) : at(net, b, a); }

private:
    size_t index(int net, int a, int b) const {
        return (static_cast<size_t>(net - 1) * static_cast<size_t>(units_) + static_cast<size_t>(a - 1)) *
                   static_cast<size_t>(units_) +
               static_cast<size_t>(b - 1);
    }
    int nets_ = 0;
    int units_ = 0;
    std::vector<uint8_t> v_;
};

extern LinkMatrixTable LinkMatrix;

// The computation of the table, installed by the radio link analysis. allNets false takes only the
// visible nets. It begins task 20 and leaves it open for the caller to end. Without an installed
// computation the table is allocated empty and no task is begun; the result says whether one ran.
using LinkMatrixComputer = std::function<void(bool allNets)>;
void SetLinkMatrixComputer(LinkMatrixComputer computer);
bool HaveLinkMatrixComputer();
bool RunLinkMatrixComputer(bool allNets);

}  // namespace orv
