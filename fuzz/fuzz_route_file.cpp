// Route files of the best-site search: the same bytes read as a track, a label file and a unit list
// over a picture of a few degrees. Every point kept lies on the picture with an altitude a unit may
// have, at most 1024 are kept, and a refused route keeps none.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "RouteFile.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto onPicture = [](float lon, float lat) {
        return lon >= 10 && lon <= 13 && lat >= 56 && lat <= 59;
    };
    for (const char* name : {"route.plt", "route.dat", "route.txt"}) {
        const QString path = fuzz::WriteFile(QString::fromLatin1(name), data, size);
        const RouteReadResult r = ReadRouteFile(path, onPicture);
        fuzz::Check(r.ok() || r.points.empty(), "a refused route kept points");
        fuzz::Check(r.points.size() <= static_cast<size_t>(MaxWaypoints),
                    "a route kept more than 1024 points");
        for (const RoutePoint& p : r.points) {
            fuzz::Check(onPicture(p.longitude, p.latitude), "a route point off the picture was kept");
            if (p.altitude)
                fuzz::Check(*p.altitude >= -999 && *p.altitude <= 9999,
                            "a route altitude outside a unit's range");
        }
    }
    return 0;
}
