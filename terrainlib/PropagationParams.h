// The input/output block of the LR export: 212 packed bytes, little-endian, crossing by pointer.
#pragma once

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
struct PropagationParams {
    double Frequency;          // MHz
    double Refractivity;       // N-units
    double Permittivity;       // relative
    double Conductivity;       // S/m
    int32_t Polarization;      // 0 horizontal, else vertical
    int32_t Climate;           // 1..7
    int32_t Variability;       // mode (remainder by 100) + 100 x additional loss (1 urban, 2 forest)
    double HeightA;            // m above ground at point 0
    double HeightB;            // m above ground at the computed point
    double TimePercent;        // %
    double LocationPercent;    // %
    double SituationPercent;   // %
    int32_t InterferenceMode;  // non-zero: the line-of-sight correction keeps only gains
    int32_t StartPoint;        // first computed point
    double TotalLoss;          // out, dB
    double EffHeightA;         // out, m
    double EffHeightB;         // out, m
    double HorizonDistA;       // out, m
    double HorizonDistB;       // out, m
    double HorizonAngleA;      // out, rad
    double HorizonAngleB;      // out, rad
    double EarthCurvature;     // out, 1/m
    double FreeSpaceLoss;      // out, dB
    double ObstructionLoss;    // out, dB
    double RoughnessRatio;     // out
    double UrbanLoss;          // in: % built-up; out: dB
    double ForestLoss;         // in: % forest; out: dB
    int32_t ErrorCode;         // out, 0..4
    int32_t LineOfSight;       // out, 0/1
    int32_t ScatterMode;       // out, 0/1
    int32_t VariabilityLevel;  // out
};
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PropagationParams) == 212, "PropagationParams crosses as 212 bytes");
static_assert(offsetof(PropagationParams, Frequency) == 0);
static_assert(offsetof(PropagationParams, Refractivity) == 8);
static_assert(offsetof(PropagationParams, Permittivity) == 16);
static_assert(offsetof(PropagationParams, Conductivity) == 24);
static_assert(offsetof(PropagationParams, Polarization) == 32);
static_assert(offsetof(PropagationParams, Climate) == 36);
static_assert(offsetof(PropagationParams, Variability) == 40);
static_assert(offsetof(PropagationParams, HeightA) == 44);
static_assert(offsetof(PropagationParams, HeightB) == 52);
static_assert(offsetof(PropagationParams, TimePercent) == 60);
static_assert(offsetof(PropagationParams, LocationPercent) == 68);
static_assert(offsetof(PropagationParams, SituationPercent) == 76);
static_assert(offsetof(PropagationParams, InterferenceMode) == 84);
static_assert(offsetof(PropagationParams, StartPoint) == 88);
static_assert(offsetof(PropagationParams, TotalLoss) == 92);
static_assert(offsetof(PropagationParams, EffHeightA) == 100);
static_assert(offsetof(PropagationParams, EffHeightB) == 108);
static_assert(offsetof(PropagationParams, HorizonDistA) == 116);
static_assert(offsetof(PropagationParams, HorizonDistB) == 124);
static_assert(offsetof(PropagationParams, HorizonAngleA) == 132);
static_assert(offsetof(PropagationParams, HorizonAngleB) == 140);
static_assert(offsetof(PropagationParams, EarthCurvature) == 148);
static_assert(offsetof(PropagationParams, FreeSpaceLoss) == 156);
static_assert(offsetof(PropagationParams, ObstructionLoss) == 164);
static_assert(offsetof(PropagationParams, RoughnessRatio) == 172);
static_assert(offsetof(PropagationParams, UrbanLoss) == 180);
static_assert(offsetof(PropagationParams, ForestLoss) == 188);
static_assert(offsetof(PropagationParams, ErrorCode) == 196);
static_assert(offsetof(PropagationParams, LineOfSight) == 200);
static_assert(offsetof(PropagationParams, ScatterMode) == 204);
static_assert(offsetof(PropagationParams, VariabilityLevel) == 208);
#endif

#ifdef __cplusplus
namespace orv {

// The block's fields in an ordinary struct. In the packed block most doubles sit 4 bytes off their
// natural alignment, so a reference bound to one of them (std::max, a test assertion) reads
// through a misaligned pointer: copy the block into this first and take references from the copy.
struct PropagationValues {
    double Frequency = 0;
    double Refractivity = 0;
    double Permittivity = 0;
    double Conductivity = 0;
    int32_t Polarization = 0;
    int32_t Climate = 0;
    int32_t Variability = 0;
    double HeightA = 0;
    double HeightB = 0;
    double TimePercent = 0;
    double LocationPercent = 0;
    double SituationPercent = 0;
    int32_t InterferenceMode = 0;
    int32_t StartPoint = 0;
    double TotalLoss = 0;
    double EffHeightA = 0;
    double EffHeightB = 0;
    double HorizonDistA = 0;
    double HorizonDistB = 0;
    double HorizonAngleA = 0;
    double HorizonAngleB = 0;
    double EarthCurvature = 0;
    double FreeSpaceLoss = 0;
    double ObstructionLoss = 0;
    double RoughnessRatio = 0;
    double UrbanLoss = 0;
    double ForestLoss = 0;
    int32_t ErrorCode = 0;
    int32_t LineOfSight = 0;
    int32_t ScatterMode = 0;
    int32_t VariabilityLevel = 0;
};

inline PropagationValues Unpacked(const PropagationParams& p) {
    PropagationValues v;
    v.Frequency = p.Frequency;
    v.Refractivity = p.Refractivity;
    v.Permittivity = p.Permittivity;
    v.Conductivity = p.Conductivity;
    v.Polarization = p.Polarization;
    v.Climate = p.Climate;
    v.Variability = p.Variability;
    v.HeightA = p.HeightA;
    v.HeightB = p.HeightB;
    v.TimePercent = p.TimePercent;
    v.LocationPercent = p.LocationPercent;
    v.SituationPercent = p.SituationPercent;
    v.InterferenceMode = p.InterferenceMode;
    v.StartPoint = p.StartPoint;
    v.TotalLoss = p.TotalLoss;
    v.EffHeightA = p.EffHeightA;
    v.EffHeightB = p.EffHeightB;
    v.HorizonDistA = p.HorizonDistA;
    v.HorizonDistB = p.HorizonDistB;
    v.HorizonAngleA = p.HorizonAngleA;
    v.HorizonAngleB = p.HorizonAngleB;
    v.EarthCurvature = p.EarthCurvature;
    v.FreeSpaceLoss = p.FreeSpaceLoss;
    v.ObstructionLoss = p.ObstructionLoss;
    v.RoughnessRatio = p.RoughnessRatio;
    v.UrbanLoss = p.UrbanLoss;
    v.ForestLoss = p.ForestLoss;
    v.ErrorCode = p.ErrorCode;
    v.LineOfSight = p.LineOfSight;
    v.ScatterMode = p.ScatterMode;
    v.VariabilityLevel = p.VariabilityLevel;
    return v;
}

}  // namespace orv
#endif
