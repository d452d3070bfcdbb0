// The combined coverage of one fixed unit against the independent tool SPLAT! (its -olditm
// Longley-Rice path-loss map): a generated SRTM3 tile of rolling hills is read into the map grid,
// the combined coverage of a 10 m mast is computed for a 2 m mobile in cells of 2 pixels (centred on grid nodes), and the
// loss of every cell between 1 and 9.8 km is compared with SPLAT!'s loss at the nearest of its 3"
// points. SPLAT! reads the tile's own samples, the map grid resamples them to square cells: single
// points differ by a few dB, the median by little.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <vector>

#include "AppSettings.h"
#include "CombinedCoverage.h"
#include "CombinedSettings.h"
#include "CoverageWorld.h"
#include "HgtReader.h"
#include "HgtTile.h"
#include "PicTransform.h"
#include "SignalScale.h"

using namespace orv;
using namespace orv::covtest;

namespace {

// The map is 0.2 degrees high in 240 cells, so one row is 1/1200 degree, exactly the 3" spacing of
// the tile. The column -376 is where the tile's west edge lies, counted in map columns from the
// map's west edge.
constexpr double kSiteLat = 46.5;
constexpr double kRangeKm = 10.0;
constexpr int kMapCells = 240;
constexpr int kTileColumn = -376;

// Smooth hills between 115 and 325 m, plus a ridge of up to 180 m centred 0.045 degrees, about 5
// km, north of the site, so that paths to the north are obstructed. Heights are rounded because
// HGT samples are whole metres.
double TerrainAt(double lat, double lon) {
    const double ridge = 180.0 * std::exp(-std::pow((lat - 46.545) / 0.012, 2));
    return std::nearbyint(220.0 + 70.0 * std::sin(lat * 140.0) * std::cos(lon * 95.0) +
                          35.0 * std::sin(lat * 310.0 + lon * 170.0) + ridge);
}

bool WriteTile(const QString& file) {
    // 47.0 and -75.0 are the north-west corner, while HGT file names give the south-west one,
    // hence N46W075.
    return testkit::WriteHgtTile(file, 47.0, -75.0, TerrainAt);
}

QString Number(double v) {
    return QString::number(v, 'f', 7);
}

double Dlon() {
    return 0.2 / std::cos(kSiteLat * std::numbers::pi / 180.0);
}
// Places the west edge a whole number of columns from the tile's edge: -75 + 376 * 0.2905 / 240 is
// about -74.545, so the map stays inside the tile.
double West() {
    return -75.0 - kTileColumn * Dlon() / kMapCells;
}
double SiteLon() {
    return West() + Dlon() / 2;
}

// Both programs get the same terrain, heights and radio constants; the losses are then matched by
// position. The test needs the external tools and is skipped if either is absent.
TEST(CombinedAgainstSplat, CellLossesAgree) {
    if (QStandardPaths::findExecutable("splat").isEmpty() || QStandardPaths::findExecutable("srtm2sdf").isEmpty())
        GTEST_SKIP() << "splat is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(WriteTile(dir.filePath("N46W075.hgt")));
    QProcess convert;
    convert.setWorkingDirectory(dir.path());
    convert.start("srtm2sdf", {"N46W075.hgt"});
    // waitForFinished tells that the process ended, not that it succeeded. Missing output shows up
    // later, when the loss map turns out too small.
    ASSERT_TRUE(convert.waitForFinished(120000));
    const auto write = [](const QString& file, const QString& text) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(text.toLatin1()) == text.size();
    };
    // SPLAT! counts west longitudes positive; ground 15 / 0.005 S/m, N 301, 150 MHz, continental
    // temperate, vertical, 50 % of situations and of time.
    ASSERT_TRUE(write(dir.filePath("tx.qth"), "TX\n" + Number(kSiteLat) + "\n" + Number(-SiteLon()) + "\n10m\n"));
    ASSERT_TRUE(write(dir.filePath("tx.lrp"), "15.0\n0.005\n301.0\n150.0\n5\n1\n0.50\n0.50\n"));
    QProcess splat;
    splat.setWorkingDirectory(dir.path());
    // With -metric the 2 after -L is in metres and the range in km, which matches the mobile's
    // antenna and kRangeKm.
    splat.start("splat", {"-t", "tx.qth", "-L", "2", "-R", QString::number(kRangeKm), "-olditm", "-metric", "-ano",
                          "loss.txt", "-d", ".", "-N"});
    ASSERT_TRUE(splat.waitForFinished(300000));
    QFile lossFile(dir.filePath("loss.txt"));
    ASSERT_TRUE(lossFile.open(QIODevice::ReadOnly));
    // SPLAT!'s points by their 3" row and column.
    std::map<std::pair<long, long>, double> splatLoss;
    for (const QByteArray& line : lossFile.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        // Header lines have too few fields or fail to parse as numbers; both kinds are passed
        // over.
        if (fields.size() < 5) continue;
        bool a = false, b = false, c = false;
        const double lat = fields[0].trimmed().toDouble(&a);
        const double west = fields[1].trimmed().toDouble(&b);
        // Anything after a blank behind the loss is cut off before the conversion.
        const double loss = fields[4].trimmed().split(' ').front().toDouble(&c);
        // 1200 points to a degree, so latitude 46.5 becomes row 55800. West is negated to get the
        // east-positive longitudes that the map uses; the lookup below must round the same way.
        if (a && b && c) splatLoss[{std::lround(lat * 1200), std::lround(-west * 1200)}] = loss;
    }
    ASSERT_GT(splatLoss.size(), 10000u) << "no path-loss map from splat";

    StartCoverageWorld();
    ResetCombinedSettings();
    // 240 intervals need 241 nodes; the picture has the same size, so a pixel stands for a node.
    MapGrid.allocate(kMapCells + 1, kMapCells + 1);
    MapBounds.lat1 = MapBounds.lat2 = static_cast<float>(kSiteLat + 0.1);
    MapBounds.lat3 = MapBounds.lat4 = static_cast<float>(kSiteLat - 0.1);
    MapBounds.lon1 = MapBounds.lon4 = static_cast<float>(West());
    MapBounds.lon2 = MapBounds.lon3 = static_cast<float>(West() + Dlon());
    MapInfo.heightKm = static_cast<float>(0.2 * std::numbers::pi / 180.0 * MapEarthRadiusKm);
    // The tile's top at 47.0 is 0.4 degrees above the map's at 46.6, which is 480 rows. A map
    // column spans Dlon * 1200 / 240, about 1.45 tile samples, and a row exactly one.
    ASSERT_EQ(ReadHgtTile(dir.filePath("N46W075.hgt"), kTileColumn, -480, static_cast<float>(Dlon() * 1200.0 / kMapCells),
                          1.0f, MapGrid, nullptr),
              HgtReadResult::Read);
    Units(1).Latitude = static_cast<float>(kSiteLat);
    Units(1).Longitude = static_cast<float>(SiteLon());
    // Read from the centre node, so the tile must have been loaded into the grid before.
    Units(1).Elevation = MapGrid.at(kMapCells / 2, kMapCells / 2);
    for (int s = 1; s <= 2; ++s) {
        Systems(s).AntennaHeight = s == 1 ? 10 : 2;
        Systems(s).TxPower = 10;
    }
    // These repeat tx.lrp value for value, with percentages where that file has fractions. A
    // change on one side has to be made on the other too.
    NetRecord& net = Nets(1);
    net.MinFrequency = net.MaxFrequency = 150;
    net.Polarization = 1;
    net.Permittivity = 15;
    net.Conductivity = 0.005f;
    net.Refractivity = 301;
    net.Climate = 5;
    net.Variability = 1;
    net.TimePercent = net.LocationPercent = net.SituationPercent = 50;
    CombinedMobile = 2;
    CombinedNet = 1;
    CombinedSignalUnit = SignalDbm;
    UnitFlags(1) = UnitSelectedFlag;
    CoverageDrawSize = 2;

    PicData pic;
    pic.Pictype = PicMap;
    pic.lon1 = pic.lon4 = MapBounds.lon1;
    pic.lon2 = pic.lon3 = MapBounds.lon2;
    pic.lat1 = pic.lat2 = MapBounds.lat1;
    pic.lat3 = pic.lat4 = MapBounds.lat3;
    const CombinedSetupResult made = MakeCombinedSetup(pic, kMapCells + 1, kMapCells + 1, {}, 1.0);
    ASSERT_TRUE(made.setup) << made.message.toStdString();
    const CombinedSetup& s = *made.setup;
    QImage base(kMapCells + 1, kMapCells + 1, QImage::Format_ARGB32_Premultiplied);
    base.fill(Qt::white);
    QImage canvas;
    const CombinedOutcome out = RunCombinedCoverage(s, base, canvas, {}, 0);
    ASSERT_TRUE(out.finalPass);

    const CellGrid& g = s.walk.grid;
    const double kmPerPixel = MapInfo.heightKm / kMapCells;
    const double site = kMapCells / 2.0;
    std::vector<double> differences;
    double signedSum = 0;
    for (int y = 0; y <= g.ny; ++y) {
        for (int x = 0; x <= g.nx; ++x) {
            const int32_t v = out.BestValue[static_cast<size_t>(y * g.columns() + x)];
            // Real values lie below CellNoProfile; the markers at or above it carry no loss.
            if (v >= CellNoProfile) continue;
            const double km = std::hypot(g.centreX(x) - site, g.centreY(y) - site) * kmPerPixel;
            // The outer limit stays 0.2 km inside the range asked of SPLAT!, away from the edge of
            // its map.
            if (km < 1.0 || km > kRangeKm - 0.2) continue;
            float lon = 0, lat = 0;
            ASSERT_TRUE(PixelToLonLat(pic, kMapCells + 1, kMapCells + 1, static_cast<float>(g.centreX(x)),
                                      static_cast<float>(g.centreY(y)), lon, lat));
            const auto it = splatLoss.find({std::lround(lat * 1200.0), std::lround(lon * 1200.0)});
            if (it == splatLoss.end()) continue;
            // F is added back to turn the stored tenths relative to From into a loss, so the
            // result does not depend on the chosen signal range.
            const double ours = (v + s.fixed.front().F) / 10.0;
            differences.push_back(std::fabs(ours - it->second));
            signedSum += ours - it->second;
        }
    }
    ASSERT_GT(differences.size(), 3000u);
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    const double median = differences[differences.size() / 2];
    RecordProperty("median_difference_db", QString::number(median, 'f', 3).toStdString());
    // The signed mean goes into the message to tell a constant offset from mere scatter: with
    // scatter alone it stays near zero while the median grows.
    EXPECT_LE(median, 1.5) << "median |loss - splat loss| over " << differences.size() << " cells, mean signed "
                           << signedSum / differences.size();
}

}  // namespace
