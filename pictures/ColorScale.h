// The two colour scales (elevation and signal), their colour file and the legend settings.
// Colour values are 0x00BBGGRR (red in the low byte).
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace orv {

extern std::array<uint32_t, 12> ElevationColors;
extern std::array<int16_t, 11> ElevationThresholds;
extern std::array<uint32_t, 12> SignalColors;
extern std::array<float, 11> SignalThresholds;  // written by the coverage windows
extern int16_t ColorScaleMode;                  // 0 relative, any other value absolute
extern int16_t ColorStratified;                 // 0 interpolated, otherwise plain bands
extern int16_t LegendCorner;    // 0 none, 1 top-left, 2 top-right, 3 bottom-left, 4 bottom-right
extern int16_t LegendKind;      // 0 elevation, 1 signal, 2 coverage percentage
extern int16_t LastLegendKind;  // LegendKind + 1 of the last legend drawn
extern QString ColorFile;       // settings key "ColorFile"
extern QString ColorFile2;      // settings key "ColorFile2"

// The colour file beside the user's data ("colors.dat").
QString DefaultColorFile();

// Colour value of red, green and blue, each rounded half to even and limited to 0..255.
uint32_t Rgb(double red, double green, double blue);
inline int RedOf(uint32_t c) {
    return int(c & 0xFF);
}
inline int GreenOf(uint32_t c) {
    return int((c >> 8) & 0xFF);
}
inline int BlueOf(uint32_t c) {
    return int((c >> 16) & 0xFF);
}

// Default twelve colours of each scale.
std::array<uint32_t, 12> DefaultElevationColors();
std::array<uint32_t, 12> DefaultSignalColors();
// Elevation defaults: colours, relative mode, legend at the top-left.
void ApplyElevationDefaults();
void ApplySignalDefaults();

// Everything above back to its start values (tests); the colour files become DefaultColorFile().
void ResetColorScales();

// Fills the elevation scale on first use (colour file or defaults) and, in relative mode, spreads
// the thresholds over the current map's colour range minx..maxx (all at one value for a flat map;
// kept when the record holds no range).
void UpdateElevationColors();

// Reads a colour file into the elevation scale (set 0) or the signal scale (set nonzero). True once
// the twelve colours were read; a later fault keeps what was read.
bool ReadColorFile(const QString& path, int16_t set);

// What a colour file holds.
struct ColorFileContent {
    int16_t scaleMode = 0;
    int16_t stratified = 0;
    std::array<double, 11> thresholds{};
    std::array<uint32_t, 12> colors{};
    int16_t legendCorner = 0;
};
// The current scale of a set as file content (the signal set writes its float thresholds).
ColorFileContent CurrentColorFileContent(int16_t set, int16_t scaleMode);
// The 27 lines, CR LF ended. Thresholds are clamped to 16 bits and written with ".".
QByteArray ColorFileBytes(const ColorFileContent& content);
// Writes the file in one piece: on failure the old file stays whole, `error` says why.
bool WriteColorFile(const QString& path, const ColorFileContent& content, QString* error = nullptr);

}  // namespace orv
