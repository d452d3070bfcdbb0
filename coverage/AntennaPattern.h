// Antenna pattern files: 360 gains in dB relative to the front beam, one a line, and the list of the
// patterns a window offers. Every window and coverage engine reads patterns only through these.
#pragma once

#include <QString>
#include <QStringList>
#include <array>

namespace orv {

// Gain in dB at k = 0..359 degrees clockwise from the front beam.
using PatternGains = std::array<float, 360>;

// The pattern that needs no file: 0 dB in every direction.
inline constexpr const char* OmniPatternName = "omni.ant";
// The longest pattern name the coverage settings can keep.
constexpr int PatternNameLength = 20;

// True for a bare pattern file name: "*.ant" (any case), no folder separators, no "..", not empty.
// Names read from files (networks, coverage settings) that fail this are never opened.
bool IsPatternFileName(const QString& name);

// Path of the pattern file of `name` (trimmed), looked up without regard to case in the user data
// folder, then in the program folder; empty when the name is refused or no such file exists.
QString FindAntennaPattern(const QString& name);

// Fills `gains` from the pattern file of that name and returns the number of lines read (0..360).
// Every gain that is not read is 0 dB; a missing file or a refused name reads nothing. A line
// holds a number at its start ("," or "." as decimal mark; text after it is ignored), anything else
// counts as 0 dB; values are clamped to -100..100 dB. Lines end at CR LF, CR or LF.
int ReadAntennaPattern(const QString& name, PatternGains& gains);

// Why the pattern of that name cannot be used, empty when it can: a file that is there but cannot
// be read, or holds bytes that are not text within the lines the reader takes (the text names the
// file and the line). A short file and lines that are not numbers are read as 0 dB and are no
// fault; a name without a file (omni.ant among them) is the omnidirectional pattern.
QString AntennaPatternFault(const QString& name);

// The pattern names to offer: "omni.ant" first, then every "*.ant" file of the two folders in lower
// case, sorted, each once.
QStringList ListAntennaPatterns();

// The gain of a pattern in compass direction `azimuth` (degrees) for an antenna whose front beam
// points at `frontAzimuth`: the entry of the rounded difference brought into 0..359.
float PatternGainToward(const PatternGains& gains, double azimuth, double frontAzimuth);

}  // namespace orv
