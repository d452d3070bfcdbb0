// Writes the sample project a first start opens: a synthetic elevation map, a shaded picture of it
// with its calibration, and a networks file whose units stand on the map. Everything comes from
// fixed formulas, so every build writes the same bytes.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "MapData.h"
#include "PicData.h"
#include "SampleProject.h"
#include "SideFiles.h"

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "make_sample: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Hypsometric tint with a light from the north-west, enough to read hills and the ridge at a glance.
QImage ShadedPicture(const orv::ElevationGrid& grid, int16_t low, int16_t high) {
    const int w = grid.width(), h = grid.height();
    QImage img(w, h, QImage::Format_RGB32);
    const double span = std::max(1, high - low);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int xe = std::min(x + 1, w - 1), yn = std::min(y + 1, h - 1);
            const double dx = grid.at(xe, y) - grid.at(x, y);
            const double dy = grid.at(x, yn) - grid.at(x, y);
            const double shade = std::clamp(0.75 + (dy - dx) * 0.02, 0.35, 1.0);
            const double t = (grid.at(x, y) - low) / span;
            const double r = 70 + 150 * t, g = 140 + 70 * t - 40 * t * t, b = 60 + 100 * t * t;
            // Grid row 0 is the south edge, picture row 0 the north edge.
            img.setPixel(
                x, h - 1 - y,
                qRgb(static_cast<int>(r * shade), static_cast<int>(g * shade), static_cast<int>(b * shade)));
        }
    }
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "make_sample: cannot create %s\n", argv[1]);
        return 1;
    }

    orv::SampleMap map = orv::MakeSampleMap();
    const QImage picture =
        ShadedPicture(map.grid, static_cast<int16_t>(map.record.hmin), static_cast<int16_t>(map.record.hmax));

    orv::PicData pic;
    pic.Pictype = orv::PicMap;
    pic.Source = QStringLiteral("Sample map");
    pic.lon1 = map.corners.lon1, pic.lat1 = map.corners.lat1;
    pic.lon2 = map.corners.lon2, pic.lat2 = map.corners.lat2;
    pic.lon3 = map.corners.lon3, pic.lat3 = map.corners.lat3;
    pic.lon4 = map.corners.lon4, pic.lat4 = map.corners.lat4;
    pic.Mapmode = map.record.Mapmode;
    pic.light = map.record.light, pic.con = map.record.con, pic.bri = map.record.bri;
    pic.hmin = map.record.hmin, pic.hmax = map.record.hmax, pic.hmoy = map.record.hmoy;
    pic.minx = map.record.minx, pic.maxx = map.record.maxx;

    const bool ok = WriteAll(out.filePath(QStringLiteral("Sample.map")), orv::SampleMapFileBytes(map)) &&
                    picture.save(out.filePath(QStringLiteral("Sample.bmp")), "BMP") &&
                    WriteAll(out.filePath(QStringLiteral("Sample.dat")), orv::CalibrationFileBytes(pic)) &&
                    WriteAll(out.filePath(QStringLiteral("Sample.net")), orv::SampleNetworksFileBytes(map));
    return ok ? 0 : 1;
}
