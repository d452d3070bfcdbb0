// The height above average terrain (HAAT) of an antenna: its elevation above sea level minus the
// average ground elevation sampled along radials around it, written as the report "Haat.txt" with
// every sample, each radial's average and HAAT and the overall ones.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace orv {

// The radial pattern of the report, kept in the settings "HaatAzt", "HaatDis", "HaatNbr", "HaatMin".
struct HaatPattern {
    float azimuthStep = 45;           // degrees, 1..90
    float distanceStep = 3.218688f;   // km, 0.1..100
    int points = 5;                   // per radial, 1..500
    float startDistance = 3.218688f;  // km, 0.1..500
};
// The two presets of the window: 45 degree radials at 2 mile steps from 2 miles, and 10 degree
// radials at 3 km steps from 3 km, five points each.
HaatPattern UsaHaatPattern();
HaatPattern EuroHaatPattern();

// The stored pattern; texts with a point as decimal mark, read the same under every locale. A key
// that is absent or not a number takes its default, values outside the box bounds are clamped.
HaatPattern ReadHaatSettings();
void WriteHaatSettings(const HaatPattern& pattern);
// The stored form of a setting: the shortest text, a point as decimal mark, one leading blank when
// the value is not negative (" 3.218688").
QString HaatSettingText(double value);

struct HaatInputs {
    float latitude = 0, longitude = 0;  // the centre, degrees
    float groundElevation = 0;          // m
    float antennaHeight = 0;            // m above the ground
    HaatPattern pattern;
};

// The ground elevation of a sample position, when there is one.
using HaatSampler = std::function<std::optional<float>(double lat, double lon)>;
// The program's sampler: the elevation files while SRTMuse is set, else the map grid.
std::optional<float> HaatSample(double lat, double lon);

struct HaatRadial {
    float azimuth = 0;
    std::optional<double> average;  // rounded to two decimals
    std::optional<double> haat;
};
struct HaatResult {
    QByteArray text;  // the whole report, 8-bit text with CR LF line ends
    std::vector<HaatRadial> radials;
    std::optional<double> average;  // over every sample found, when there were more than five
    std::optional<double> haat;
    int samplesFound = 0;
};
// The report of `in` at `now`, sampling through `sample`.
HaatResult ComputeHaatReport(const HaatInputs& in, const HaatSampler& sample, const QDateTime& now);

// Path of the report in the user data folder.
QString HaatReportPath();

}  // namespace orv
