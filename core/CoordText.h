// Positions as the texts users read: degrees, minutes and seconds, and the Maidenhead locator or
// grid reference.
#pragma once

#include <QString>

namespace orv {

// Tenths-of-a-second forms of the values passed to the last FormatLatDms / FormatLonDms call
// ("48°51'15.0"N", "002°22'30.0"E"); the coordinate entry dialog takes them apart by position.
extern QString LatDmsTenths;
extern QString LonDmsTenths;

// "48°51'15"N": latitude clamped to -90..90, whole seconds rounded half to even. Sets LatDmsTenths.
QString FormatLatDms(float lat);
// "002°22'30"E": longitude wrapped once into -180..180 (180 itself reads 180°W). Sets LonDmsTenths.
QString FormatLonDms(float lon);

// The 6-character Maidenhead locator ("JN18EU"), or the grid reference when a datum is named.
QString FormatLocator(float lon, float lat);

// The centre of the subsquare a Maidenhead locator names, blanks around it and letter case aside:
// a field pair A..R, a square pair 0..9 and, optionally, a subsquare pair A..X (a 4-character
// locator stands for subsquare AA); characters after the sixth are not read. False, with lon and
// lat untouched, for a locator that is incomplete or holds a character outside its pair's range.
bool ReadLocator(const QString& text, float& lon, float& lat);

// One wrap of a longitude: below -180 gets 360 added, then 180 or more has 360 taken off.
float WrapLongitudeOnce(float lon);

}  // namespace orv
