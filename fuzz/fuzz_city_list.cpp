// The city list "cities.dat" as the city window reads it: the header line chooses the sign of the
// longitudes, every other line may be a city. Every list item is of its fixed width, reads back as a
// position on the globe, and the city read from an item makes the same item again (name columns cut
// to the 20 characters an item gives back). The input followed by a gigabyte of zeros is refused
// from its size.
#include <QFile>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "CityList.h"
#include "FuzzSupport.h"

using namespace orv;

namespace {

constexpr qsizetype kItemWidth = 44;
constexpr qsizetype kNameColumns = 22;
constexpr qsizetype kNameBack = 20;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteFile(QStringLiteral("cities.dat"), data, size);
    const QStringList items = ReadCityListItems(path);
    for (const QString& item : items) {
        fuzz::Check(item.size() == kItemWidth, "a city item is not of its fixed width");
        float lon = 0, lat = 0;
        QString name;
        fuzz::Check(ReadCityItem(item, lon, lat, name), "a city item does not read back");
        fuzz::Check(std::fabs(lon) <= 180 && std::fabs(lat) <= 90, "a city item reads back off the globe");
        fuzz::Check(name == item.left(kNameBack), "a city item gives back another name");
        City city;
        city.name = name;
        city.lon = lon;
        city.lat = lat;
        const QString again = CityItemText(city);
        fuzz::Check(again.left(kNameBack) == item.left(kNameBack) && again.mid(kNameColumns) == item.mid(kNameColumns),
                    "the city of an item makes another item");
    }
    // The input followed by a gigabyte of zeros (sparse): refused from its size, unread.
    fuzz::Check(QFile(path).resize(qint64(1) << 30), "no grown file");
    const CityListRead grown = ReadCityList(path);
    fuzz::Check(grown.items.isEmpty() && grown.error.contains(QStringLiteral("the file is 1073741824 bytes long")),
                "a grown city list was not refused from its size");
    QFile::remove(path);
    return 0;
}
