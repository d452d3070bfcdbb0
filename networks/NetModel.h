// The network model: units, radio systems and nets with their memberships, member systems and
// antenna heights, the coverage settings and line rules stored with them, and the current selection.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace orv {

// One radio site.
struct UnitRecord {
    static constexpr int NameLength = 20;
    float Longitude = 0;  // degrees, east positive
    float Latitude = 0;   // degrees, north positive
    float Elevation = 0;  // ground elevation, metres (0 when none was found)
    int16_t Enabled = 0;  // non-zero: drawn and linked
    uint8_t Style = 0;    // bit 0 transparent label, bits 1-3 label side, bit 7 no label text
    uint8_t Locked = 0;   // non-zero: position locked
    uint32_t ForeColor = 0;
    uint32_t BackColor = 0;
    QString Name;  // always NameLength characters, space padded

    bool placed() const { return !(Longitude == 0 && Latitude == 0); }
    bool operator==(const UnitRecord&) const = default;
};

// One kind of radio equipment.
struct SystemRecord {
    static constexpr int NameLength = 30;
    float TxPower = 0;        // W
    float RxThreshold = 0;    // dBm
    float LineLoss = 0;       // dB
    float AntennaGain = 0;    // dBi
    float AntennaHeight = 0;  // m above ground
    QString Name;
    bool operator==(const SystemRecord&) const = default;
};

// One radio network with its propagation parameters.
struct NetRecord {
    static constexpr int NameLength = 30;
    float MinFrequency = 0;    // MHz
    float MaxFrequency = 0;    // MHz
    int16_t Polarization = 0;  // 0 horizontal, 1 vertical
    float Permittivity = 0;
    float Conductivity = 0;   // S/m
    float Refractivity = 0;   // N-units
    int16_t Climate = 0;      // 1..7
    int16_t Variability = 0;  // mod 100: mode of variability; div 100: kind of additional loss
    float TimePercent = 0;
    float LocationPercent = 0;
    float SituationPercent = 0;
    int16_t MaxRebroadcasts = 0;
    int16_t Topology = 0;  // low byte kind (0 voice, 1 star, 2 cluster); 256 or more: visible
    QString Name;

    bool visible() const { return Topology >= 256; }
    bool operator==(const NetRecord&) const = default;
};

// The coverage settings that travel with a project.
struct CoverageSettings {
    static constexpr int AntennaFileLength = 20;
    float MaxRange = 0;         // km
    float AzimuthMin = 0;       // degrees
    float AzimuthMax = 0;       // degrees
    float AzimuthStep = 0;      // degrees
    float AntennaAzimuth = 0;   // degrees
    QString AntennaFile;        // AntennaFileLength characters, space padded
    int16_t ThresholdUnit = 0;  // 0 S-unit, 1 dBm, 2 uV, 3 dBuV/m
    float Threshold = 0;        // dBm
    int16_t FillArea = 0;
    uint32_t FillColor = 0;
    int16_t ContourLine = 0;
    uint32_t ContourColor = 0;
    float SensorHeight = 0;  // m
    float TargetHeight = 0;  // m
    float MinRange = 0;      // km
    uint32_t VisualFillColor = 0;
    bool operator==(const CoverageSettings&) const = default;
};
// The new-project values; ThresholdUnit and ContourColor keep what they held.
void SetCoverageDefaults(CoverageSettings& c);

// A 1-based table of one element per unit, system or net.
template <typename T>
class NetTable1 {
public:
    void allocate(int count) { v_.assign(count > 0 ? static_cast<size_t>(count) : 0, T{}); }
    int upper() const { return static_cast<int>(v_.size()); }
    bool contains(int i) const { return i >= 1 && i <= upper(); }
    T& operator()(int i) { return v_[static_cast<size_t>(i - 1)]; }
    const T& operator()(int i) const { return v_[static_cast<size_t>(i - 1)]; }
    std::vector<T>& elements() { return v_; }
    const std::vector<T>& elements() const { return v_; }
    bool operator==(const NetTable1&) const = default;

private:
    std::vector<T> v_;
};

// A (net, unit) table, the net index varying fastest, as the networks file stores it.
template <typename T>
class NetTable2 {
public:
    void allocate(int nets, int units) {
        nets_ = nets > 0 ? nets : 0;
        units_ = units > 0 ? units : 0;
        v_.assign(static_cast<size_t>(nets_) * static_cast<size_t>(units_), T{});
    }
    int nets() const { return nets_; }
    int units() const { return units_; }
    bool contains(int net, int unit) const { return net >= 1 && net <= nets_ && unit >= 1 && unit <= units_; }
    T& operator()(int net, int unit) { return v_[index(net, unit)]; }
    const T& operator()(int net, int unit) const { return v_[index(net, unit)]; }
    std::vector<T>& elements() { return v_; }
    const std::vector<T>& elements() const { return v_; }
    bool operator==(const NetTable2&) const = default;

private:
    size_t index(int net, int unit) const {
        return static_cast<size_t>(net - 1) + static_cast<size_t>(nets_) * static_cast<size_t>(unit - 1);
    }
    int nets_ = 0;
    int units_ = 0;
    std::vector<T> v_;
};

// The texts of a net's options, as its window shows them and the report writes them.
inline constexpr std::array<const char*, 2> PolarizationNames{"Horizontal", "Vertical"};
inline constexpr std::array<const char*, 4> VariabilityNames{"Spot", "Accidental", "Mobile", "Broadcast"};
// Climate 1..7 at index climate - 1.
inline constexpr std::array<const char*, 7> ClimateNames{"Equatorial",
                                                         "Continental sub-tropical",
                                                         "Maritime sub-tropical",
                                                         "Desert",
                                                         "Continental temperate",
                                                         "Maritime temperate over land",
                                                         "Maritime temperate over sea"};

// Membership bits.
constexpr uint8_t MemberBit = 0x80;
constexpr uint8_t RoleMask = 0x7F;
// UnitFlags bits.
constexpr int32_t UnitSelectedFlag = 1;
constexpr int32_t UnitPatternFlag = 2;
// UnitIcon value of a unit without icon.
constexpr uint8_t NoUnitIcon = 255;

// Table limits of the new-networks window and the manager; a networks file outside them is refused.
constexpr int MinNets = 1, MaxNets = 50;
constexpr int MinUnits = 10, MaxUnits = 1000;
constexpr int MinSystems = 10, MaxSystems = 255;
bool CountsWithinLimits(int nets, int units, int systems);

// Every table of the model, allocated together.
struct NetworkModel {
    NetTable1<UnitRecord> Units;
    NetTable1<SystemRecord> Systems;
    NetTable1<NetRecord> Nets;
    NetTable2<uint8_t> Membership;
    NetTable2<uint8_t> MemberSystem;  // 1-based index into Systems
    NetTable2<float> MemberHeight;    // m; 0 = the system's AntennaHeight
    NetTable1<uint8_t> UnitIcon;
    NetTable1<int32_t> UnitFlags;
    NetTable1<float> UnitAntennaAzimuth;
    NetTable1<QString> UnitAntennaFile;
    NetTable1<double> NetExtraLoss;    // % of city or forest
    NetTable1<float> SystemCableLoss;  // dB per metre of raised antenna

    int nNets() const { return Nets.upper(); }
    int nUnits() const { return Units.upper(); }
    int nSystems() const { return Systems.upper(); }

    // Discards every table and allocates it anew with the defaults.
    void allocate(int nets, int units, int systems);
    void setNetDefaults(int net);
    float memberAntennaHeight(int net, int unit) const;
    float memberLineLoss(int net, int unit) const;
    // Member of at least one visible net.
    bool memberOfVisibleNet(int unit) const;
    // The enabled members of `net` in ascending unit number.
    std::vector<int> enabledMembers(int net) const;

    bool operator==(const NetworkModel&) const = default;
};

// The program-wide model and its tables under their own names.
extern NetworkModel NetModel;
extern NetTable1<UnitRecord>& Units;
extern NetTable1<SystemRecord>& Systems;
extern NetTable1<NetRecord>& Nets;
extern NetTable2<uint8_t>& Membership;
extern NetTable2<uint8_t>& MemberSystem;
extern NetTable2<float>& MemberHeight;
extern NetTable1<uint8_t>& UnitIcon;
extern NetTable1<int32_t>& UnitFlags;
extern NetTable1<float>& UnitAntennaAzimuth;
extern NetTable1<QString>& UnitAntennaFile;
extern NetTable1<double>& NetExtraLoss;
extern NetTable1<float>& SystemCableLoss;

extern CoverageSettings CoverageRecord;
// Network-line rules: red, yellow and green thresholds and flags.
using LinkStyleBytes = std::array<uint8_t, 3>;
constexpr LinkStyleBytes DefaultLinkStyle{175, 181, 129};
extern LinkStyleBytes LinkStyle;
// The link model's line-of-sight interference option, stored with the project.
extern int32_t InterferenceMode;

// Selection and project state.
extern int16_t CurrentUnit;  // nUnits + 1 stands for the map cursor
extern int16_t CurrentNet;
extern bool NetChanged;
extern int16_t CurrentTopology;
extern std::array<QString, 3> RoleNames;
extern int16_t NewNetCounter;
extern QString NewNetFolder;

// Re-allocates the program-wide tables; CurrentUnit becomes 1.
void AllocNetworks(int16_t nets, int16_t units, int16_t systems);
void SetNetDefaults(int net);
// Topology name of CurrentTopology; fills RoleNames.
QString NetRoleNames();
float MemberAntennaHeight(int net, int unit);
float MemberLineLoss(int net, int unit);

// `text` cut or padded with spaces to `length` characters.
QString FixedName(const QString& text, int length);

// Every variable above back to its start value, tables empty (tests).
void ResetNetworks();

}  // namespace orv
