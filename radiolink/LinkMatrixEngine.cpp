// The all-pairs link table engine: one terrain profile per unit pair shared by all its nets, one
// far-end model point per pair and net, then the relay pass per net on the table's bytes. The pairs
// of each first unit make one job of a worker pool; the table is written in unit order on the
// calling thread, so any number of workers gives the same table.
#include "LinkMatrixEngine.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>

#include "AppSettings.h"
#include "LinkModel.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "OrderedPool.h"
#include "OrvLibrary.h"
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

bool NetTaken(const NetworkModel& m, int net, bool allNets) {
    return allNets || m.Nets(net).visible();
}

bool Member(const NetworkModel& m, int net, int unit) {
    return m.Membership.contains(net, unit) && (m.Membership(net, unit) & MemberBit) != 0;
}

uint8_t Role(const NetworkModel& m, int net, int unit) {
    return m.Membership(net, unit) & RoleMask;
}

uint8_t Role(int net, int unit) {
    return Role(NetModel, net, unit);
}

// Relay entry of the pair at list positions p and q (the lower unit first).
uint8_t& RelayEntry(LinkMatrixTable& table, int net, const std::vector<RelayMember>& list, size_t p,
                    size_t q) {
    return p < q ? table(net, list[p].unit, list[q].unit) : table(net, list[q].unit, list[p].unit);
}

// What the direct pass reads, copied on the window thread before the workers start: while they run,
// queued events may move units (live positions) or change the tables.
struct DirectPassInput {
    NetworkModel model;
    int32_t interferenceMode = 0;
    int32_t srtmUse = 0;
    bool allNets = false;
    // False when the propagation library cannot be bound: no model runs, every link fails.
    bool libraryBound = false;
};

// One direct result of a row: unit j in `net`.
struct DirectCell {
    int16_t net = 0;
    int16_t j = 0;
    DirectEntry entry;
};

// The direct results of first unit i, in the order the pairs and nets were walked.
struct DirectRow {
    std::vector<DirectCell> cells;
    // A link needed the model while the library was missing.
    bool libraryWanted = false;
};

// Builds the profile of a pair on `ctx`, its ends at the units' own ground elevations; the number of
// intervals, 0 when there is none. While the elevation files are in use the profile follows the great
// circle between the antenna tops of the pair in `net` (the first net the pair shares: the profile
// serves all of them); otherwise it comes from the map grid.
int PairProfile(LinkContext& ctx, const DirectPassInput& in, int i, int j, int net) {
    const UnitRecord& a = in.model.Units(i);
    const UnitRecord& b = in.model.Units(j);
    const int n = in.srtmUse != 0
                      ? ProfileFromFiles(ctx, a, b, in.model.memberAntennaHeight(net, i),
                                         in.model.memberAntennaHeight(net, j))
                      : ProfileFromMapAt(ctx, a.Longitude, a.Latitude, b.Longitude, b.Latitude);
    if (n < 1) return 0;
    ctx.Profile[3] = a.Elevation;
    ctx.Profile[static_cast<size_t>(n) + 3] = b.Elevation;
    return n;
}

// The links of first unit i with every later unit, on a worker's own link state.
DirectRow ComputeDirectRow(const DirectPassInput& in, int i, LinkContext& ctx) {
    DirectRow row;
    const NetworkModel& m = in.model;
    const int units = m.Units.upper();
    const int nets = m.Nets.upper();
    if (m.Units(i).Enabled == 0) return row;
    for (int j = i + 1; j <= units; ++j) {
        if (m.Units(j).Enabled == 0) continue;
        bool profiled = false;
        int n = 0;
        for (int net = 1; net <= nets; ++net) {
            if (!NetTaken(m, net, in.allNets)) continue;
            if (!Member(m, net, i) || !Member(m, net, j)) continue;
            if (Role(m, net, i) == SubordinateRole && Role(m, net, j) == SubordinateRole) continue;
            if (!profiled) {
                n = PairProfile(ctx, in, i, j, net);
                profiled = true;
            }
            if (n < 1) break;
            DirectEntry e{1, 0};
            if (in.libraryBound) {
                const auto a = static_cast<int16_t>(i), b = static_cast<int16_t>(j);
                const auto k = static_cast<int16_t>(net);
                LoadLinkParams(ctx, m, in.interferenceMode, a, b, k);
                const LinkMargin margin = RunLinkModel(ctx, m, a, b, k, 1);
                if (margin.ok) e = DirectEntryFor(margin.value);
            } else {
                row.libraryWanted = true;
            }
            row.cells.push_back(DirectCell{static_cast<int16_t>(net), static_cast<int16_t>(j), e});
        }
    }
    return row;
}

// The direct pass: the rows of the first units are computed on `threads` workers (0: every core)
// and written here, on the window thread, in unit order. False when the task was stopped.
bool DirectPass(bool allNets, int threads) {
    auto in = std::make_shared<DirectPassInput>();
    in->model = NetModel;
    in->interferenceMode = InterferenceMode;
    in->srtmUse = SRTMuse;
    in->allNets = allNets;
    // Workers only read the library's bindings: make them here.
    in->libraryBound = lib32::BindForThreads();
    const int units = in->model.Units.upper();
    const int rows = std::max(0, units - 1);
    const int workers = WorkerThreads(threads);
    std::vector<std::unique_ptr<LinkContext>> contexts;
    for (int w = 0; w < std::max(workers, 1); ++w) contexts.push_back(std::make_unique<LinkContext>());
    OrderedPool<DirectRow> pool(rows, workers, [in, &contexts](int job, int worker) {
        return ComputeDirectRow(*in, job + 1, *contexts[static_cast<size_t>(worker)]);
    });

    // The library's message is shown once; later links get the failure quality without it.
    bool libraryReported = false;
    int c = 0;
    for (int i = 1; i <= rows; ++i) {
        ++c;
        SetProgress(static_cast<float>(c));
        if (!KeepGoing()) return false;
        std::optional<DirectRow> row;
        while (!(row = pool.next(std::chrono::milliseconds(50))))
            if (!KeepGoing()) return false;
        if (row->libraryWanted && !libraryReported) {
            libraryReported = true;
            MsgBox(QStringLiteral("DLL error\rCannot compute."), MsgButtons::Ok, MsgIcon::Warning);
        }
        for (const DirectCell& cell : row->cells) {
            if (!LinkMatrix.contains(cell.net, cell.j, i)) continue;
            LinkMatrix(cell.net, cell.j, i) = cell.entry.direct;
            if (cell.entry.relay != 0) LinkMatrix(cell.net, i, cell.j) = cell.entry.relay;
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

void ComputeLinkMatrix(bool allNets, int threads) {
    LinkMatrix.allocate(Nets.upper(), Units.upper());
    BeginTask(LinkMatrixTask);
    if (!DirectPass(allNets, threads)) return;
    for (int net = 1; net <= Nets.upper(); ++net) {
        if (!NetTaken(NetModel, net, allNets)) continue;
        if (!KeepGoing()) return;
        RelayPass(LinkMatrix, net);
    }
}

void ConnectLinkMatrix() {
    SetLinkMatrixComputer([](bool allNets) { ComputeLinkMatrix(allNets); });
}

}  // namespace orv
