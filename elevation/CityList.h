// The city list "cities.dat" as the city window reads it: a header line that tells the sign of the
// longitudes, then one city a line (colour, latitude, longitude, name, ...), and the fixed-column
// list items made of them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

// The chosen city's name (its first 20 characters), handed back by the city window's Apply; empty
// while none was chosen.
extern QString CityName;

struct City {
    QString name;
    double lat = 0;  // degrees, north positive
    double lon = 0;  // degrees, east positive
};

// A list file whose first line begins with the product word counts its longitudes east-positive;
// an older one counts them west-positive.
bool CityListEastPositive(const QString& header);

// A number as a plain decimal reader takes it: leading blanks skipped, reading stops at the first
// character that does not belong to the number, "." is the decimal mark whatever the locale, and a
// text without a number gives 0.
double PlainNumber(const QString& text);

// One city line: fields split at every comma with double quotes dropped; field 2 the latitude,
// field 3 the longitude (times `lonSign`), field 4 the name. Nothing for a line with fewer than three
// commas, or whose position lies outside -90..90 and -180..180.
std::optional<City> ParseCityLine(const QString& line, double lonSign);

// The list item: the name padded or cut to 22 characters, the latitude in degrees, minutes and
// whole seconds (10 characters), a blank and the longitude (11 characters): 44 characters.
QString CityItemText(const City& city);

// The position and name an item stands for, read back from its columns (so rounded to whole
// seconds); the name is the item's first 20 characters. False for a text that is not an item.
bool ReadCityItem(const QString& item, float& lon, float& lat, QString& name);

// The bounds of a city list, those of a label file as the object editor holds it: lines of at most
// 1024 characters, at most 32767 entries after the header lines, CR LF.
constexpr qsizetype MaxCityLineBytes = 1024;
constexpr qint64 MaxCityListBytes = (6LL + 32767) * (MaxCityLineBytes + 2);

struct CityListRead {
    QStringList items;  // in file order, the header line not among them
    // Not empty when the reading was refused or ended early: a file larger than MaxCityListBytes
    // (refused unread, no items), a line longer than MaxCityLineBytes or a failed read (the items
    // before it are kept). A missing file gives no items and no error.
    QString error;
};
CityListRead ReadCityList(const QString& path);
// The items alone.
QStringList ReadCityListItems(const QString& path);

// The list file the program uses: the user's copy first, then the one shipped with the program.
QString CityListPath();

// CityName back to its start value (tests).
void ResetCityList();

}  // namespace orv
