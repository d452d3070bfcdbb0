// The all-pairs link table engine: the direct link quality of every unit pair in every shared net
// and the rebroadcasts a pair needs when members relay for each other.
//
// Inputs: the network tables (units, nets, memberships, systems), the map grid for the terrain
// profiles, and the propagation library. Output: `LinkMatrix` (see LinkMatrix.h for its entries).
// The engine runs on its own link state, so the radio link window's link stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "LinkMatrix.h"

namespace orv {

// Fills `LinkMatrix` for every net (allNets) or only the visible ones. Begins task 20 and leaves it
// open for the caller to end; a stop request (TaskState 0) ends the run with the entries so far.
// The links are computed on `threads` worker threads (0: one per core) from a copy of the network
// tables taken at the start; the table is the same whatever the number of threads.
void ComputeLinkMatrix(bool allNets, int threads = 0);

// Installs ComputeLinkMatrix as the program's link table computation.
void ConnectLinkMatrix();

// Direct and relay entry for a worst margin in dB: the margin rounded (halves to even), direct
// quality 50 + margin clamped to 1..99; relay quality 50 for a margin of 0 or more, else 0.
struct DirectEntry {
    uint8_t direct = 0;
    uint8_t relay = 0;
};
DirectEntry DirectEntryFor(double marginDb);

// How a net relays: the role whose members rebroadcast, and the most rebroadcasts on one link.
struct RelayRule {
    uint8_t relayRole = 0;
    int maxRebroadcasts = 0;
};
// The rule of the net's kind; empty for nets whose links are never relayed (star and unknown kinds).
std::optional<RelayRule> RelayRuleFor(int net);

// One enabled member of a net, in ascending unit order. Unit numbers are 16-bit so that every unit
// the table can hold takes part.
struct RelayMember {
    int16_t unit = 0;
    uint8_t role = 0;
};
std::vector<RelayMember> RelayMembers(int net);

// The relay pass of one net over the direct results already in `table`: raises the relay entries of
// member pairs that other members can reach for each other. Nets with fewer than three enabled
// members, star nets and nets allowing more than 40 rebroadcasts are left as they are.
void RelayPass(LinkMatrixTable& table, int net);

}  // namespace orv
