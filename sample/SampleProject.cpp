#include "SampleProject.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "NetFileCodec.h"

namespace orv {
namespace {

// Ground height in metres at (u, v), both 0..1 across the map, v counting north: a valley floor,
// rounded hills and a ridge running south-west to north-east.
double SampleHeight(double u, double v) {
    auto hill = [&](double cu, double cv, double radius, double top) {
        const double d2 = ((u - cu) * (u - cu) + (v - cv) * (v - cv)) / (radius * radius);
        return top * std::exp(-d2);
    };
    double h = 60 + 40 * u + 25 * std::sin(6.0 * u) * std::cos(5.0 * v);
    h += hill(0.22, 0.25, 0.10, 260) + hill(0.78, 0.70, 0.12, 320) + hill(0.70, 0.22, 0.08, 180) +
         hill(0.25, 0.80, 0.09, 210);
    // The ridge: distance from the line u = v, strongest in the middle of the map.
    const double across = (u - v) / std::sqrt(2.0);
    const double along = (u + v) / 2.0;
    h += 380 * std::exp(-(across * across) / (0.035 * 0.035)) * std::sin(std::numbers::pi * along);
    return h;
}

struct SampleUnit {
    const char* name;
    int x, y;    // map cell, from the west and south edges
    int system;  // 1 handheld, 2 base
    int role;    // 0 command, 1 subordinate
};

constexpr SampleUnit kUnits[] = {
    {"Sample Base", 150, 150, 2, 0}, {"Sample West", 54, 90, 1, 1},    {"Sample North", 105, 255, 1, 1},
    {"Sample East", 255, 186, 1, 1}, {"Sample Valley", 186, 45, 1, 1},
};

}  // namespace

SampleMap MakeSampleMap() {
    SampleMap m;
    m.grid.allocate(SampleMapSide, SampleMapSide);
    const int upper = SampleMapSide - 1;
    int16_t low = INT16_MAX, high = INT16_MIN;
    double sum = 0;
    for (int y = 0; y <= upper; ++y) {
        for (int x = 0; x <= upper; ++x) {
            const auto h =
                static_cast<int16_t>(std::lround(SampleHeight(double(x) / upper, double(y) / upper)));
            m.grid.at(x, y) = h;
            low = std::min(low, h);
            high = std::max(high, h);
            sum += h;
        }
    }
    // An inland spot in southern Sweden; 30 km north to south.
    m.record.lon = 12.6f;
    m.record.lat = 57.6f;
    m.record.heightKm = 30;
    m.record.Mapmode = 5;
    m.record.con = 30;
    m.record.bri = 70;
    m.record.light = 335;
    m.record.hmin = low;
    m.record.hmax = high;
    m.record.hmoy = static_cast<float>(sum / (double(SampleMapSide) * SampleMapSide));
    m.record.minx = low;
    m.record.maxx = high;
    ComputeCorners(m.record, SampleMapSide, SampleMapSide, m.corners);
    return m;
}

NetworkModel MakeSampleModel(const SampleMap& map) {
    NetworkModel n;
    n.allocate(MinNets, MinUnits, MinSystems);

    SystemRecord& handheld = n.Systems(1);
    handheld.Name = FixedName(QStringLiteral("Sample VHF handheld"), SystemRecord::NameLength);
    handheld.TxPower = 5;
    handheld.AntennaGain = 2;
    handheld.AntennaHeight = 2;
    SystemRecord& base = n.Systems(2);
    base.Name = FixedName(QStringLiteral("Sample VHF base"), SystemRecord::NameLength);
    base.TxPower = 50;
    base.AntennaGain = 6;
    base.AntennaHeight = 15;
    base.LineLoss = 2;

    n.Nets(1).Name = FixedName(QStringLiteral("Sample VHF net"), NetRecord::NameLength);

    const MapCorners& b = map.corners;
    const int upper = SampleMapSide - 1;
    int i = 0;
    for (const SampleUnit& s : kUnits) {
        ++i;
        UnitRecord& u = n.Units(i);
        u.Name = FixedName(QString::fromLatin1(s.name), UnitRecord::NameLength);
        // Cell centres, so a unit reads the height of the cell it was given.
        u.Longitude = static_cast<float>(b.lon1 + double(s.x) / upper * (b.lon3 - b.lon1));
        u.Latitude = static_cast<float>(b.lat3 + double(s.y) / upper * (b.lat1 - b.lat3));
        u.Elevation = map.grid.at(s.x, s.y);
        n.Membership(1, i) = static_cast<uint8_t>(MemberBit | s.role);
        n.MemberSystem(1, i) = static_cast<uint8_t>(s.system);
    }
    // The units left over stay unplaced and out of the net.
    for (int k = i + 1; k <= n.nUnits(); ++k) n.Units(k).Enabled = 0;

    return n;
}

QByteArray SampleNetworksFileBytes(const SampleMap& map) {
    NetworksContent c;
    c.model = MakeSampleModel(map);
    CoverageSettings cov;
    SetCoverageDefaults(cov);
    c.coverage = cov;
    c.mapFile = QStringLiteral("Sample.map");
    c.pictures = {QStringLiteral("Sample.bmp")};
    return WriteNetworksFile(c);
}

}  // namespace orv
