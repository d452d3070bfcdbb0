// The network model's tables, their defaults and the member look-ups the analyses share.
#include "NetModel.h"

#include <algorithm>

namespace orv {

// The one model the program works on. It must be defined before the references below, which bind
// to its tables.
NetworkModel NetModel;
// These names are aliases, not copies: a change through `Units` is a change in `NetModel`. They
// stay valid because the model is reallocated or assigned in place and never replaced by another
// object.
NetTable1<UnitRecord>& Units = NetModel.Units;
NetTable1<SystemRecord>& Systems = NetModel.Systems;
NetTable1<NetRecord>& Nets = NetModel.Nets;
NetTable2<uint8_t>& Membership = NetModel.Membership;
NetTable2<uint8_t>& MemberSystem = NetModel.MemberSystem;
NetTable2<float>& MemberHeight = NetModel.MemberHeight;
NetTable1<uint8_t>& UnitIcon = NetModel.UnitIcon;
NetTable1<int32_t>& UnitFlags = NetModel.UnitFlags;
NetTable1<float>& UnitAntennaAzimuth = NetModel.UnitAntennaAzimuth;
NetTable1<QString>& UnitAntennaFile = NetModel.UnitAntennaFile;
NetTable1<double>& NetExtraLoss = NetModel.NetExtraLoss;
NetTable1<float>& SystemCableLoss = NetModel.SystemCableLoss;

CoverageSettings CoverageRecord;
LinkStyleBytes LinkStyle = DefaultLinkStyle;
int32_t InterferenceMode = 0;

int16_t CurrentUnit = 0;
int16_t CurrentNet = 0;
bool NetChanged = false;
int16_t CurrentTopology = 0;
std::array<QString, 3> RoleNames;
int16_t NewNetCounter = 0;
QString NewNetFolder;

namespace {
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Yellow = 0x00FFFF;  // red and green

// Pads the number on the left: "Unit", 7 and width 5 give "Unit" followed by four blanks and 7. A
// number wider than the field is kept whole.
QString Numbered(const char* prefix, int i, int width) {
    return QLatin1String(prefix) + QString::number(i).rightJustified(width, QLatin1Char(' '));
}
}  // namespace

// Cuts first and pads second, so the result has exactly `length` characters for any input,
// including an empty one.
QString FixedName(const QString& text, int length) {
    return text.left(length).leftJustified(length, QLatin1Char(' '));
}

// All bounds are inclusive. ReadCurrent asks this before it allocates anything from stored counts.
bool CountsWithinLimits(int nets, int units, int systems) {
    return nets >= MinNets && nets <= MaxNets && units >= MinUnits && units <= MaxUnits &&
           systems >= MinSystems && systems <= MaxSystems;
}

// Sets the listed fields only; ThresholdUnit and ContourColor keep their values.
void SetCoverageDefaults(CoverageSettings& c) {
    c.MaxRange = 100;
    c.AzimuthMin = 0;
    c.AzimuthMax = 360;
    c.AzimuthStep = 1;
    c.AntennaAzimuth = 0;
    c.AntennaFile = FixedName(QString(), CoverageSettings::AntennaFileLength);
    c.Threshold = -107;
    c.FillArea = -1;
    c.FillColor = Yellow;
    c.ContourLine = 0;
    c.SensorHeight = 2;
    c.TargetHeight = 2;
    c.MinRange = 0.01f;
    c.VisualFillColor = Yellow;
}

// Gives all tables matching sizes, so an index valid in one table of units, nets or systems is
// valid in the others. The default values come last, as they are written into the new tables.
void NetworkModel::allocate(int nets, int units, int systems) {
    Membership.allocate(nets, units);
    MemberSystem.allocate(nets, units);
    MemberHeight.allocate(nets, units);
    Units.allocate(units);
    UnitIcon.allocate(units);
    UnitFlags.allocate(units);
    UnitAntennaAzimuth.allocate(units);
    UnitAntennaFile.allocate(units);
    Nets.allocate(nets);
    NetExtraLoss.allocate(nets);
    Systems.allocate(systems);
    SystemCableLoss.allocate(systems);

    for (int i = 1; i <= Units.upper(); ++i) {
        UnitRecord& u = Units(i);
        u.Name = FixedName(Numbered("Unit", i, 5), UnitRecord::NameLength);
        u.ForeColor = White;
        u.BackColor = 0;
        u.Style = 0;
        u.Enabled = -1;
    }
    for (int i = 1; i <= Systems.upper(); ++i) {
        SystemRecord& s = Systems(i);
        s.Name = FixedName(Numbered("System", i, 4), SystemRecord::NameLength);
        s.TxPower = 10;
        s.RxThreshold = -107;
        s.LineLoss = 0.5f;
        s.AntennaGain = 2;
        s.AntennaHeight = 2;
    }
    for (int i = 1; i <= Nets.upper(); ++i) {
        Nets(i).Name = FixedName(Numbered("Net", i, 3), NetRecord::NameLength);
        // System 1 for every pair, member or not, because 0 is no valid system number and
        // CheckModel would refuse it.
        for (int u = 1; u <= Units.upper(); ++u) MemberSystem(i, u) = 1;
        setNetDefaults(i);
    }
}

// Leaves the name, the rebroadcast limit and the extra loss alone. A net number outside the table
// is ignored.
void NetworkModel::setNetDefaults(int net) {
    if (!Nets.contains(net)) return;
    NetRecord& n = Nets(net);
    n.Topology = 256;
    n.MinFrequency = 144;
    n.MaxFrequency = 148;
    n.Polarization = 1;
    n.Permittivity = 15;
    n.Conductivity = 0.005f;
    n.Refractivity = 301;
    n.Climate = 5;
    n.Variability = 3;
    n.TimePercent = 50;
    n.LocationPercent = 50;
    n.SituationPercent = 50;
}

float NetworkModel::memberAntennaHeight(int net, int unit) const {
    if (net <= 0 || unit <= 0 || !MemberHeight.contains(net, unit)) return 0;
    const float h = MemberHeight(net, unit);
    // A height of 0 means "not given" and falls through to the height of the member's system.
    if (h != 0) return h;
    const int s = MemberSystem(net, unit);
    return Systems.contains(s) ? Systems(s).AntennaHeight : 0;
}

// With a system height of 2, a line loss of 0.5 and a cable loss of 0.1, an antenna at 12 gives 10
// * 0.1 + 0.5 = 1.5. Unknown members or systems give 0.
float NetworkModel::memberLineLoss(int net, int unit) const {
    if (!MemberSystem.contains(net, unit)) return 0;
    const int s = MemberSystem(net, unit);
    if (!Systems.contains(s)) return 0;
    const SystemRecord& sys = Systems(s);
    float loss = sys.LineLoss;
    const float h = MemberHeight(net, unit);
    // Without a height of its own the antenna stands at the system's height, so the plain line
    // loss applies.
    if (h > 0) {
        // A raised antenna adds cable; one below the system's height saves some, but never below 0.
        const float cable = SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0.0f;
        loss = std::max(0.0f, (h - sys.AntennaHeight) * cable + sys.LineLoss);
    }
    return loss;
}

// Membership and visibility must hold for the same net; the search ends at the first such net.
bool NetworkModel::memberOfVisibleNet(int unit) const {
    for (int n = 1; n <= nNets(); ++n)
        if (Membership.contains(n, unit) && (Membership(n, unit) & MemberBit) && Nets(n).visible())
            return true;
    return false;
}

// The unit numbers come in rising order. A net outside the table gives an empty list, because
// `contains` fails for each unit.
std::vector<int> NetworkModel::enabledMembers(int net) const {
    std::vector<int> members;
    for (int u = 1; u <= nUnits(); ++u)
        if (Units(u).Enabled != 0 && Membership.contains(net, u) && (Membership(net, u) & MemberBit))
            members.push_back(u);
    return members;
}

void AllocNetworks(int16_t nets, int16_t units, int16_t systems) {
    NetModel.allocate(nets, units, systems);
    // Reallocating may leave the old selection beyond the new table, so the first unit is
    // selected.
    CurrentUnit = 1;
}

void SetNetDefaults(int net) {
    NetModel.setNetDefaults(net);
}

// Has a side effect: it fills RoleNames for CurrentTopology and returns the name of the topology
// itself. Roles that a topology lacks get an empty name, and values other than 0 and 1 count as a
// cluster.
QString NetRoleNames() {
    switch (CurrentTopology) {
        case 0:
            RoleNames = {QStringLiteral("Command"), QStringLiteral("Subordinate"),
                         QStringLiteral("Rebroadcast")};
            return QStringLiteral("Voice");
        case 1:
            RoleNames = {QStringLiteral("Master"), QStringLiteral("Slave"), QString()};
            return QStringLiteral("Star");
        default:
            RoleNames = {QStringLiteral("Node"), QStringLiteral("Terminal"), QString()};
            return QStringLiteral("Cluster");
    }
}

float MemberAntennaHeight(int net, int unit) {
    return NetModel.memberAntennaHeight(net, unit);
}
float MemberLineLoss(int net, int unit) {
    return NetModel.memberLineLoss(net, unit);
}

void ResetNetworks() {
    // Assigned into the existing object, so the references at the top go on pointing at live
    // tables. No unit is selected afterwards, unlike after AllocNetworks.
    NetModel = NetworkModel{};
    CoverageRecord = CoverageSettings{};
    LinkStyle = DefaultLinkStyle;
    InterferenceMode = 0;
    CurrentUnit = 0;
    CurrentNet = 0;
    NetChanged = false;
    CurrentTopology = 0;
    RoleNames = {};
    NewNetCounter = 0;
    NewNetFolder.clear();
}

}  // namespace orv
