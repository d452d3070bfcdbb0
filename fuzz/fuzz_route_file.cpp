// Route files of the best-site search: the same bytes read as a track, a label file and a unit list
// over a picture of a few degrees. Every point kept lies on the picture with an altitude a unit may
// have, at most 1024 are kept, and a refused route keeps none. The input followed by a gigabyte of
// zeros is refused from its size.
#include <QFile>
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
        // The input followed by a gigabyte of zeros (sparse): refused from its size, unread.
        fuzz::Check(QFile(path).resize(qint64(1) << 30), "no grown file");
        const RouteReadResult grown = ReadRouteFile(path, onPicture);
        fuzz::Check(grown.points.empty() && grown.message.startsWith(QStringLiteral("The route file ")) &&
                        grown.message.contains(QStringLiteral(" is 1073741824 bytes long")),
                    "a grown route file was not refused from its size");
        QFile::remove(path);
    }
    return 0;
}
