/*
 * Holds the shared link table and the replaceable function that fills it; a run without one leaves
 * a zeroed table sized to the current model.
 */
#include "LinkMatrix.h"

#include "NetModel.h"

namespace orv {

LinkMatrixTable LinkMatrix;

void LinkMatrixTable::allocate(int nets, int units) {
    nets_ = nets > 0 && units > 0 ? nets : 0;
    units_ = nets > 0 && units > 0 ? units : 0;
    // Every entry is reset, even when the size stays the same.
    v_.assign(static_cast<size_t>(nets_) * static_cast<size_t>(units_) * static_cast<size_t>(units_), 0);
}

namespace {
// Built on first use, so it can be set during static initialisation.
LinkMatrixComputer& Computer() {
    static LinkMatrixComputer computer;
    return computer;
}
}  // namespace

void SetLinkMatrixComputer(LinkMatrixComputer computer) {
    Computer() = std::move(computer);
}

bool HaveLinkMatrixComputer() {
    return static_cast<bool>(Computer());
}

bool RunLinkMatrixComputer(bool allNets) {
    if (!Computer()) {
        LinkMatrix.allocate(NetModel.nNets(), NetModel.nUnits());
        return false;
    }
    Computer()(allNets);
    return true;
}

}  // namespace orv
