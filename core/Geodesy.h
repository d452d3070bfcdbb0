// The datum in use, UTM coordinates and MGRS grid references.
//
// One ellipsoid at a time, read from "geosys.dat" (name, semi-major axis, semi-minor axis, row-letter
// offset) with a built-in default. The UTM forward conversion is the classic truncated series of the
// US Army TM 5-241 tables (Snyder, "Map Projections - A Working Manual", ch. 8 in tabular form): good
// to well under a metre within 3 degrees of the central meridian. No special zones (Norway, Svalbard).
#pragma once

#include <QString>
#include <cstdint>

namespace orv {

// Fixed per build: the partner edition starts with the "WGS 1984" datum (grid references instead of
// Maidenhead locators).
#ifdef ORV_PARTNER_EDITION
inline constexpr bool PartnerEdition = true;
#else
inline constexpr bool PartnerEdition = false;
#endif

// Empty: positions are shown as Maidenhead locators; otherwise as MGRS grid references.
extern QString DatumName;
extern double EllipsoidA;  // semi-major axis, metres
extern double EllipsoidB;  // semi-minor axis, metres
// Added to the 100 km row-letter index. 0 is the standard lettering of GPS receivers and maps; the
// older lettering some maps use is 10.
extern int16_t MgrsRowOffset;

// Results of the last LatLonToUtm (or LatLonToMgrs) call. The northing is negative south of the
// equator (no false northing); the easting carries the false easting 500000.
extern int32_t UtmZone;
extern int32_t UtmEasting;
extern int32_t UtmNorthing;

// The program's version texts, shown by the splash and About windows.
extern QString VersionCompany;
extern QString VersionProduct;
extern QString VersionDescription;

// The 24 letters of grid references (no I, no O).
inline constexpr const char* MgrsAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ";

// Default datum of this edition, then, for a non-empty name, the four fields of that file (user data
// folder first, then the program folder). A missing or damaged file is not reported: the fields read
// before the fault stay. Axes that do not satisfy 0 < b <= a are not taken.
void LoadDatum(const QString& fileName);

// UTM of a position (degrees east, degrees north); zone -1 takes the 6-degree zone of the longitude,
// any other value is rounded and used as the zone. Results in UtmZone, UtmEasting, UtmNorthing.
void LatLonToUtm(double lon, double lat, double zone);

// The grid reference "31U DE 48252 11955" of a position; leaves its UTM results behind.
QString LatLonToMgrs(double lon, double lat);

// Parses a grid reference (blanks, case and punctuation ignored; 1 to 5 digits per coordinate). On
// success writes lon and lat and returns true; every malformed or out-of-range reference returns
// false and leaves them alone.
bool MgrsToLatLon(const QString& text, float& lon, float& lat);

// Back to the start values of this edition (tests).
void ResetGeodesy();

}  // namespace orv
