// The one link state every radio computation shares: the propagation block, the terrain profile,
// the path loss along it, the two system gains and the report lines of the last computed link.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

#include "PropagationParams.h"

namespace orv {

struct NetworkModel;
struct UnitRecord;

constexpr int ProfileSize = 1006;
// Largest number of intervals the model takes.
constexpr int MaxProfileIntervals = 1001;

// Everything a link computation fills and reads, in one place so that tests start clean.
struct LinkContext {
    PropagationParams LinkParams{};
    // (1) intervals n, (2) interval length in m, (3)..(n+3) elevations; (0) scratch of the model.
    std::array<double, ProfileSize> Profile{};
    // The interval count of the last map profile while Profile(1) still holds it: every entry past
    // that profile's end is 0 then, and the next map profile clears only what it does not write.
    // -1: not known.
    int mapProfileEnd = -1;
    // (i+3): total path loss in dB at profile point i for the points the last run computed.
    std::array<double, ProfileSize> PathLoss{};
    double GainAB = 0;  // dB, A transmits
    double GainBA = 0;  // dB, B transmits
    // The pair and net whose gains and inputs the block holds; 0 when the last load failed.
    int16_t loadedA = 0, loadedB = 0, loadedNet = 0;
    // Profile outputs.
    double PathAzimuth = -1;        // degrees from grid north; -1 when there is no map or a unit is off it
    double PathDistance = 0;        // km
    float ProfileMin = 0;           // m
    float ProfileMax = 0;           // m
    double PathElevationAngle = 0;  // degrees
    std::array<QString, 4> LinkReport;
    // Profile picture outputs: ground plus earth bulge, and the worst clearance of the direct ray.
    std::array<double, ProfileSize> CurvedProfile{};
    float WorstFresnelRatio = 1e12f;  // in first Fresnel radii
    float WorstFresnelKm = 0;         // from A
};

// The program's link state and its parts under their own names.
extern LinkContext LinkState;
extern PropagationParams& LinkParams;
extern std::array<double, ProfileSize>& Profile;
extern std::array<double, ProfileSize>& PathLoss;
extern double& GainAB;
extern double& GainBA;
extern double& PathAzimuth;
extern double& PathDistance;
extern float& ProfileMin;
extern float& ProfileMax;
extern double& PathElevationAngle;
extern std::array<QString, 4>& LinkReport;
extern std::array<double, ProfileSize>& CurvedProfile;
extern float& WorstFresnelRatio;
extern float& WorstFresnelKm;

// The pair and net of the last link the radio link window computed (read by the coverages).
extern int16_t LinkUnitA, LinkUnitB, LinkNet;

// Back to the start values (tests). InterferenceMode lives with the networks.
void ResetLinkState();

// System gain from `tx` to `rx` in `net`: the largest path loss that still gives the receiver its
// threshold level. The indexes must be valid (see LinkIndexesValid).
double SystemGain(int net, int tx, int rx);

// True when both units, the net and the systems the units use in it all lie inside their tables.
bool LinkIndexesValid(int unitA, int unitB, int net);

// Fills the gains and the model inputs of LinkParams for the pair in `net`. A unit, net or system
// index outside its table fails before anything is written and forgets the previously loaded
// pair, so a following RunLinkModel cannot reuse its gains. InterferenceMode is copied in from the
// networks; StartPoint and the extra-loss fields are left to RunLinkModel.
bool LoadLinkParams(int16_t unitA, int16_t unitB, int16_t net);
// The same on an engine's own link state.
bool LoadLinkParams(LinkContext& ctx, int16_t unitA, int16_t unitB, int16_t net);
// The same from a copy of the network tables and the interference option, for worker threads that
// must not read the program's tables while the window thread may change them.
bool LoadLinkParams(LinkContext& ctx, const NetworkModel& model, int32_t interferenceMode, int16_t unitA,
                    int16_t unitB, int16_t net);

// Outcome of one model run.
struct LinkMargin {
    bool ok = false;
    // Worst reception margin in dB: min(GainAB, GainBA) - TotalLoss. On failure TotalLoss is set to
    // 1000 dB, so the margin is strongly negative and never reuses an earlier run's loss.
    double value = 0;
    QString failure;  // "no profile", "no link parameters" or "DLL error"
    explicit operator bool() const { return ok; }
};
inline constexpr const char* NoProfileText = "no profile";
inline constexpr const char* NotLoadedText = "no link parameters";
inline constexpr const char* DllErrorText = "DLL error";
// The loss written when a run cannot compute.
constexpr double FailedLoss = 1000.0;

// Runs the model over `Profile` for the pair loaded last. `endOnly` > 0 computes the last point
// only. A library that cannot be loaded shows "DLL error" / "Cannot compute." once per call.
LinkMargin RunLinkModel(int16_t unitA, int16_t unitB, int16_t net, int16_t endOnly);
LinkMargin RunLinkModel(LinkContext& ctx, int16_t unitA, int16_t unitB, int16_t net, int16_t endOnly);
// The same with the net's extra loss taken from a copy of the network tables (see LoadLinkParams).
LinkMargin RunLinkModel(LinkContext& ctx, const NetworkModel& model, int16_t unitA, int16_t unitB, int16_t net,
                        int16_t endOnly);

// Direction of the vector (dEast, dNorth) in radians clockwise from north, 0 <= value < 2 pi.
double Azimuth(double dNorth, double dEast);

// Terrain profile between two units from the map grid (nearest cell, no interpolation). Returns the
// number of intervals (0 = no profile) and writes Profile, PathAzimuth, PathDistance, ProfileMin and
// ProfileMax.
int16_t ProfileFromMap(int16_t unitA, int16_t unitB);
int16_t ProfileFromMap(LinkContext& ctx, int16_t unitA, int16_t unitB);
// The same between two positions (degrees) instead of two units' records: for engines whose
// moving end visits many places while the unit table stays as it is.
int16_t ProfileFromMapAt(LinkContext& ctx, float lonA, float latA, float lonB, float latB);

// The great-circle profile between the two units' antenna tops (ground elevation plus heightA /
// heightB) from the elevation files, for when SRTMuse is set. The number of intervals, 0 when there
// is none (or SRTMuse is 2 and no point had data). Writes the same outputs as ProfileFromMap.
int16_t ProfileFromFiles(LinkContext& ctx, int16_t unitA, int16_t unitB, double heightA, double heightB);
// The same between two copied unit records (a worker thread reads the tiles with its own open files).
int16_t ProfileFromFiles(LinkContext& ctx, const UnitRecord& a, const UnitRecord& b, double heightA,
                         double heightB);

}  // namespace orv
