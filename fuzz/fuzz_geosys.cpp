// The datum file ("geosys.dat") and grid references: the datum is read from the input as the
// program reads it at a new project, then grid references typed by the user (from the input) are
// read, and positions from the input are written as grid references and locators and read back.
// With an Earth-sized ellipsoid a grid reference written for a position within the UTM latitudes
// that reads back must lead to within a few metres of it.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "CoordText.h"
#include "FuzzSupport.h"
#include "Geodesy.h"

using namespace orv;

namespace {

bool EarthLike() {
    return std::fabs(EllipsoidA / 6378137.0 - 1) < 0.05 && std::fabs(EllipsoidB / 6356752.0 - 1) < 0.05;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    fuzz::WriteFile(QStringLiteral("geosys.dat"),
                    QByteArray::fromStdString(in.ConsumeRandomLengthString(300)));
    LoadDatum(QStringLiteral("geosys.dat"));

    for (int k = 0; k < 4 && in.remaining_bytes() > 0; ++k) {
        float lon = 0, lat = 0;
        const QString typed =
            QString::fromLatin1(QByteArray::fromStdString(in.ConsumeRandomLengthString(40)));
        if (MgrsToLatLon(typed, lon, lat))
            fuzz::Check(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90,
                        "a grid reference was read as a position outside the globe");

        const double plon = fuzz::Value<double>(in, -180, 180);
        const double plat = fuzz::Value<double>(in, -80, 84);
        const QString written = LatLonToMgrs(plon, plat);
        FormatLocator(static_cast<float>(plon), static_cast<float>(plat));
        if (!EarthLike() || !(plat >= -80 && plat < 84) || !(plon >= -180 && plon < 180)) continue;
        // The parser refuses, as documented, the squares it cannot place (the far side of a zone,
        // the northern rows of band X); a reference it does read must lead back to the position.
        if (!MgrsToLatLon(written, lon, lat)) continue;
        const double metresPerDegree = 111000.0;
        const double dLat = (lat - plat) * metresPerDegree;
        const double dLon = (lon - plon) * metresPerDegree * std::cos(plat * 3.14159265358979 / 180);
        if (!(std::hypot(dLat, dLon) < 30))
            std::fprintf(stderr, "position %.9g %.9g, datum %s %.9g %.9g %d, written %s, read %.9g %.9g\n",
                         plon, plat, qPrintable(DatumName), EllipsoidA, EllipsoidB, MgrsRowOffset,
                         qPrintable(written), lon, lat);
        fuzz::Check(std::hypot(dLat, dLon) < 30, "a grid reference read back far from its position");
    }
    return 0;
}
