// The all-pairs link table engine: one terrain profile per unit pair shared by all its nets, one
// far-end model point per pair and net, then the relay pass per net on the table's bytes.
#include "LinkMatrixEngine.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "AppSettings.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "Task.h"

namespace orv {

namespace {

constexpr int16_t LinkMatrixTask = 20;
constexpr uint8_t DirectLink = 50;
// Deeper relaying than this is not searched (the quality bytes count rebroadcasts down from 50).
constexpr int MaxRelayDepth = 40;

enum NetKind { VoiceNet = 0, StarNet = 1, ClusterNet = 2 };
enum : uint8_t { VoiceRebroadcastRole = 2, ClusterNodeRole = 0, SubordinateRole = 1 };

// Lets queued events run; false when they asked the task to stop.
bool KeepGoing() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    return TaskState != 0;
}

bool NetTaken(int net, bool allNets) {
    return allNets || Nets(net).visible();
}

bool Member(int net, int unit) {
    return Membership.contains(net, unit) && (Membership(net, unit) & MemberBit) != 0;
}

uint8_t Role(int net, int unit) {
    return Membership(net, unit) & RoleMask;
}

// Relay entry of the pair at list positions p and q (the lower unit first).
uint8_t& RelayEntry(LinkMatrixTable& table, int net, const std::vector<RelayMember>& list, size_t p,
                    size_t q) {
    return p < q ? table(net, list[p].unit, list[q].unit) : table(net, list[q].unit, list[p].unit);
}

// Builds the profile of a pair on `ctx`, its ends at the units' own ground elevations; the number of
// intervals, 0 when there is none. While the elevation files are in use the profile follows the great
// circle between the antenna tops of the pair in `net` (the first net the pair shares: the profile
// serves all of them); otherwise it comes from the map grid.
int PairProfile(LinkContext& ctx, int i, int j, int net) {
    const int n = SRTMuse != 0 ? ProfileFromFiles(ctx, static_cast<int16_t>(i), static_cast<int16_t>(j),
                                                  MemberAntennaHeight(net, i), MemberAntennaHeight(net, j))
                               : ProfileFromMap(ctx, static_cast<int16_t>(i), static_cast<int16_t>(j));
    if (n < 1) return 0;
    ctx.Profile[3] = Units(i).Elevation;
    ctx.Profile[static_cast<size_t>(n) + 3] = Units(j).Elevation;
    return n;
}

// The direct pass. False when the task was stopped.
bool DirectPass(bool allNets) {
    const int units = Units.upper();
    const int nets = Nets.upper();
    auto ctx = std::make_unique<LinkContext>();
    // Once the library is known to be missing, later pairs get the failure quality without
    // repeating its message for every pair and net.
    bool libraryMissing = false;
    int c = 0;
    for (int i = 1; i <= units - 1; ++i) {
        ++c;
        SetProgress(static_cast<float>(c));
        if (!KeepGoing()) return false;
        if (Units(i).Enabled == 0) continue;
        for (int j = i + 1; j <= units; ++j) {
            if (Units(j).Enabled == 0) continue;
            bool profiled = false;
            int n = 0;
            for (int net = 1; net <= nets; ++net) {
                if (!NetTaken(net, allNets)) continue;
                if (!Member(net, i) || !Member(net, j)) continue;
                if (Role(net, i) == SubordinateRole && Role(net, j) == SubordinateRole) continue;
                if (!profiled) {
                    n = PairProfile(*ctx, i, j, net);
                    profiled = true;
                }
                if (n < 1) break;
                DirectEntry e{1, 0};
                if (!libraryMissing) {
                    LoadLinkParams(*ctx, static_cast<int16_t>(i), static_cast<int16_t>(j),
                                   static_cast<int16_t>(net));
                    const LinkMargin m = RunLinkModel(*ctx, static_cast<int16_t>(i), static_cast<int16_t>(j),
                                                      static_cast<int16_t>(net), 1);
                    if (m.ok)
                        e = DirectEntryFor(m.value);
                    else if (m.failure == QLatin1String(DllErrorText))
                        libraryMissing = true;
                }
                LinkMatrix(net, j, i) = e.direct;
                if (e.relay != 0) LinkMatrix(net, i, j) = e.relay;
            }
        }
    }
    return true;
}

}  // namespace

DirectEntry DirectEntryFor(double marginDb) {
    if (!std::isfinite(marginDb)) return DirectEntry{1, 0};
    // A 16-bit whole number, as the table's callers expect; far margins saturate.
    const double r = std::nearbyint(marginDb);
    const double m = std::clamp(r, static_cast<double>(std::numeric_limits<int16_t>::min()),
                                static_cast<double>(std::numeric_limits<int16_t>::max()));
    DirectEntry e;
    e.direct = static_cast<uint8_t>(std::clamp(m + DirectLink, 1.0, 99.0));
    e.relay = m >= 0 ? DirectLink : 0;
    return e;
}

std::optional<RelayRule> RelayRuleFor(int net) {
    if (!Nets.contains(net)) return std::nullopt;
    const NetRecord& rec = Nets(net);
    switch (rec.Topology & 0xFF) {
        case VoiceNet:
            return RelayRule{VoiceRebroadcastRole, 1};
        case ClusterNet:
            return RelayRule{ClusterNodeRole, rec.MaxRebroadcasts};
        default:
            return std::nullopt;
    }
}

std::vector<RelayMember> RelayMembers(int net) {
    std::vector<RelayMember> list;
    if (!Nets.contains(net)) return list;
    for (int u : NetModel.enabledMembers(net))
        list.push_back(RelayMember{static_cast<int16_t>(u), Role(net, u)});
    return list;
}

void RelayPass(LinkMatrixTable& table, int net) {
    const std::optional<RelayRule> rule = RelayRuleFor(net);
    if (!rule) return;
    const std::vector<RelayMember> list = RelayMembers(net);
    const size_t count = list.size();
    const int hops = rule->maxRebroadcasts;
    if (count < 3 || hops > MaxRelayDepth) return;
    for (const RelayMember& m : list)
        if (!table.contains(net, m.unit, m.unit)) return;

    // a[b]: 49 - p when member b reaches the relay with p rebroadcasts fewer than h, else 0.
    std::vector<int> a(count);
    for (int h = 1; h <= hops; ++h) {
        const int level = DirectLink - h;
        bool changed = false;
        for (size_t k = 0; k < count; ++k) {
            if (list[k].role != rule->relayRole) continue;
            std::fill(a.begin(), a.end(), 0);
            for (size_t b = 0; b < count; ++b) {
                if (b == k) continue;
                const int v = RelayEntry(table, net, list, b, k);
                if (v > level) a[b] = v - 1;
            }
            for (size_t l = 0; l < count; ++l) {
                if (a[l] == 0) continue;
                for (size_t m = l + 1; m < count; ++m) {
                    // 98 - a[l] - a[m] is the rebroadcasts on both sides of the relay.
                    if (98 - a[l] - a[m] >= h) continue;
                    uint8_t& e = table(net, list[l].unit, list[m].unit);
                    if (e < level) {
                        e = static_cast<uint8_t>(level);
                        changed = true;
                    }
                }
            }
        }
        // Nothing new at this depth means nothing new deeper either.
        if (!changed) break;
    }
}

void ComputeLinkMatrix(bool allNets) {
    LinkMatrix.allocate(Nets.upper(), Units.upper());
    BeginTask(LinkMatrixTask);
    if (!DirectPass(allNets)) return;
    for (int net = 1; net <= Nets.upper(); ++net) {
        if (!NetTaken(net, allNets)) continue;
        if (!KeepGoing()) return;
        RelayPass(LinkMatrix, net);
    }
}

void ConnectLinkMatrix() {
    SetLinkMatrixComputer(&ComputeLinkMatrix);
}

}  // namespace orv
