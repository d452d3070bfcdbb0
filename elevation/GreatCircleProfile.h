// The terrain profile between two points along the great circle, from the elevation files or the
// grid: as the propagation model's profile, or as records of a profile export file.
#pragma once

#include <cstdint>

class QIODevice;

namespace orv {

// Central angle A-B of the last profile the calling thread built, radians.
extern thread_local double PathAngle;

// Angle of the vector (x, y) in degrees from the x axis towards the y axis, in (-180, 180]; 0 for
// the null vector.
double Atan2Deg(double x, double y);
// Arcsine in radians; x within [-1, 1].
double ArcSin(double x);

// Where profile mode writes: the model's profile array (element 1 the intervals n, element 2 the
// step in metres, elements 3..n+3 the ground elevations) and the shared profile results.
struct ProfileTarget {
    double* profile = nullptr;
    int capacity = 0;  // elements of `profile`; n is held to capacity - 4
    double* pathDistance = nullptr;  // km
    double* pathAzimuth = nullptr;   // degrees, 0 <= a < 360
    float* profileMin = nullptr;     // m
    float* profileMax = nullptr;     // m
};

// What export mode needs of the link the records belong to.
struct ProfileExportLink {
    bool hasNet = false;       // a net is chosen: its refractivity bends the ray, Fresnel fields are written
    double frequencyMHz = 0;   // MHz
    double refractivity = 0;   // N-units
};

// Profile mode. h1, h2: antenna tops above sea level, m. False when SRTMuse is 2 or more and no
// point found an elevation, or when the points make no path (see the source); the profile is then
// left with 0 intervals where the path is degenerate.
bool GetProfile(double lat1, double lon1, double h1, double lat2, double lon2, double h2, ProfileTarget& target);

// Export mode: `steps` intervals, one text record per point written to `file` (already open, its
// header written by the caller). `profileIntervals`, when given, receives 0 for degenerate points.
bool GetProfileRecords(double lat1, double lon1, double h1, double lat2, double lon2, double h2,
                       int32_t steps, QIODevice& file, const ProfileExportLink& link,
                       double* profileIntervals = nullptr);

}  // namespace orv
