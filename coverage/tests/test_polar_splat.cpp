// The polar coverage against the independent tool SPLAT! (its -olditm Longley-Rice path-loss map):
// a generated SRTM3 tile of rolling hills is read into the map grid, the coverage of a 10 m mast
// is computed for a 2 m mobile on radials every half degree, and the loss at every SPLAT! point
// beyond the first kilometre is compared with the loss along the nearest radial at the same
// distance; then the area where the loss stays under a threshold is compared with SPLAT!'s.
// SPLAT! reads the tile's own 3" samples, the map grid resamples them to square cells, and the
// library corrects line-of-sight paths of little clearance: single points differ by a few dB.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "CoverageWorld.h"
#include "HgtReader.h"
#include "HgtTile.h"

using namespace orv;
using namespace orv::covtest;

namespace {

constexpr double kSiteLat = 46.5;
constexpr double kRangeKm = 10.0;
constexpr int kMapCells = 240;
constexpr int kTileColumn = -376;  // grid column of the tile's west edge

// Ground of the generated tile N46W075: rolling hills a few kilometres across and a ridge north of
// the site (east longitudes, negative in the west).
double TerrainAt(double lat, double lon) {
    const double ridge = 180.0 * std::exp(-std::pow((lat - 46.545) / 0.012, 2));
    return std::nearbyint(220.0 + 70.0 * std::sin(lat * 140.0) * std::cos(lon * 95.0) +
                          35.0 * std::sin(lat * 310.0 + lon * 170.0) + ridge);
}

bool WriteTile(const QString& file) {
    return testkit::WriteHgtTile(file, 47.0, -75.0, TerrainAt);
}

struct SplatPoint {
    double lat, lon, loss;
};

QString Number(double v) {
    return QString::number(v, 'f', 7);
}

class CoverageAgainstSplat : public ::testing::Test {
protected:
    static double Dlon() { return 0.2 / std::cos(kSiteLat * std::numbers::pi / 180.0); }
    static double West() { return -75.0 - kTileColumn * Dlon() / kMapCells; }
    static double SiteLon() { return West() + Dlon() / 2; }

    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable("splat").isEmpty() ||
            QStandardPaths::findExecutable("srtm2sdf").isEmpty())
            return;
        dir_ = new QTemporaryDir;
        if (!dir_->isValid() || !WriteTile(dir_->filePath("N46W075.hgt"))) return;
        QProcess convert;
        convert.setWorkingDirectory(dir_->path());
        convert.start("srtm2sdf", {"N46W075.hgt"});
        if (!convert.waitForFinished(120000)) return;
        const auto write = [](const QString& file, const QString& text) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(text.toLatin1()) == text.size();
        };
        // SPLAT! counts west longitudes positive; ground 15 / 0.005 S/m, N 301, 150 MHz, continental
        // temperate, vertical, 50 % of situations and of time.
        if (!write(dir_->filePath("tx.qth"),
                   "TX\n" + Number(kSiteLat) + "\n" + Number(-SiteLon()) + "\n10m\n") ||
            !write(dir_->filePath("tx.lrp"), "15.0\n0.005\n301.0\n150.0\n5\n1\n0.50\n0.50\n"))
            return;
        QProcess splat;
        splat.setWorkingDirectory(dir_->path());
        splat.start("splat", {"-t", "tx.qth", "-L", "2", "-R", QString::number(kRangeKm), "-olditm",
                              "-metric", "-ano", "loss.txt", "-d", ".", "-N"});
        if (!splat.waitForFinished(300000)) return;
        QFile f(dir_->filePath("loss.txt"));
        if (!f.open(QIODevice::ReadOnly)) return;
        // Lines "lat, west lon, azimuth, elevation angle, loss[ *]" after two header lines.
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.split(',');
            if (fields.size() < 5) continue;
            bool a = false, b = false, c = false;
            const double lat = fields[0].trimmed().toDouble(&a);
            const double west = fields[1].trimmed().toDouble(&b);
            const double loss = fields[4].trimmed().split(' ').front().toDouble(&c);
            if (a && b && c) points_->push_back({lat, -west, loss});
        }
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable("splat").isEmpty()) GTEST_SKIP() << "splat is not installed";
        ASSERT_GT(points_->size(), 10000u) << "no path-loss map from splat";
        StartCoverageWorld();
        // A north-up map of square cells centred on the site, 0.2 degrees of latitude high: 3" rows,
        // columns 1/cos(lat) samples wide, placed so the tile's corner falls on a whole cell.
        MapGrid.allocate(kMapCells + 1, kMapCells + 1);
        MapBounds.lat1 = MapBounds.lat2 = static_cast<float>(kSiteLat + 0.1);
        MapBounds.lat3 = MapBounds.lat4 = static_cast<float>(kSiteLat - 0.1);
        MapBounds.lon1 = MapBounds.lon4 = static_cast<float>(West());
        MapBounds.lon2 = MapBounds.lon3 = static_cast<float>(West() + Dlon());
        MapInfo.heightKm = static_cast<float>(0.2 * std::numbers::pi / 180.0 * MapEarthRadiusKm);
        ASSERT_EQ(ReadHgtTile(dir_->filePath("N46W075.hgt"), kTileColumn, -480,
                              static_cast<float>(Dlon() * 1200.0 / kMapCells), 1.0f, MapGrid, nullptr),
                  HgtReadResult::Read);
        Units(1).Latitude = static_cast<float>(kSiteLat);
        Units(1).Longitude = static_cast<float>(SiteLon());
        Units(1).Elevation = MapGrid.at(kMapCells / 2, kMapCells / 2);
        for (int s = 1; s <= 2; ++s) {
            Systems(s).AntennaHeight = s == 1 ? 10 : 2;
            Systems(s).TxPower = 10;
        }
        NetRecord& net = Nets(1);
        net.MinFrequency = net.MaxFrequency = 150;
        net.Polarization = 1;
        net.Permittivity = 15;
        net.Conductivity = 0.005f;
        net.Refractivity = 301;
        net.Climate = 5;
        net.Variability = 1;
        net.TimePercent = net.LocationPercent = net.SituationPercent = 50;
        CoverageRecord.MaxRange = static_cast<float>(kRangeKm);
        CoverageRecord.ThresholdUnit = 1;
        CoverageRecord.AzimuthStep = 0.5f;
        const PolarSetupResult made = MakePolarSetup(kMapCells / 2.0f, kMapCells / 2.0f, false);
        ASSERT_TRUE(made.setup) << made.message.toStdString();
        setup_ = *made.setup;
        LinkContext link = setup_.link;
        for (int r = 0; r <= setup_.N; ++r) radials_.push_back(ComputePolarRadial(setup_, r, link));
    }
    void TearDown() override { lib32::Unload(); }

    // The picture pixel of a position on the map.
    QPointF Pixel(double lat, double lon) const {
        return {(lon - MapBounds.lon1) / (MapBounds.lon2 - MapBounds.lon1) * kMapCells,
                (MapBounds.lat1 - lat) / (MapBounds.lat1 - MapBounds.lat3) * kMapCells};
    }
    double KmPerPixel() const { return MapInfo.heightKm / kMapCells; }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline std::vector<SplatPoint>* points_ = new std::vector<SplatPoint>;
    PolarSetup setup_;
    std::vector<PolarRadial> radials_;
};

TEST_F(CoverageAgainstSplat, LossesAlongTheRadialsAgree) {
    std::vector<double> differences;
    for (const SplatPoint& p : *points_) {
        const QPointF at = Pixel(p.lat, p.lon) - QPointF(setup_.x0, setup_.y0);
        const double km = std::hypot(at.x(), at.y()) * KmPerPixel();
        if (km < 1.0 || km > kRangeKm - 0.2) continue;
        const double azimuth = Azimuth(-at.y(), at.x()) / 0.017453292519943278;
        // The nearest radial, and along it the loss between the two points around the distance.
        const int r = static_cast<int>(std::nearbyint(azimuth / 0.5)) % 720;
        const double along = std::hypot(at.x(), at.y()) / setup_.step;
        const int k = static_cast<int>(std::floor(along));
        const PolarRadial& radial = radials_[static_cast<size_t>(r)];
        ASSERT_TRUE(radial.ok);
        if (k < 2 || k + 1 > radial.count) continue;
        const double f = along - k;
        const double level =
            (1 - f) * radial.level[static_cast<size_t>(k) - 1] + f * radial.level[static_cast<size_t>(k)];
        const double ours = setup_.gain - level;
        differences.push_back(std::fabs(ours - p.loss));
    }
    ASSERT_GT(differences.size(), 30000u);
    std::nth_element(differences.begin(), differences.begin() + differences.size() / 2, differences.end());
    const double median = differences[differences.size() / 2];
    RecordProperty("median_difference_db", QString::number(median, 'f', 3).toStdString());
    EXPECT_LE(median, 1.5) << "median |loss - splat loss| over " << differences.size() << " points";
}

TEST_F(CoverageAgainstSplat, TheCoveredAreaAgrees) {
    // The loss that half of SPLAT!'s points beyond the first kilometre stay under.
    std::vector<double> losses;
    for (const SplatPoint& p : *points_) losses.push_back(p.loss);
    std::nth_element(losses.begin(), losses.begin() + losses.size() / 2, losses.end());
    const double threshold = losses[losses.size() / 2];

    // SPLAT!'s area: its 3" pixels within the range with a loss up to the threshold.
    const double kmPerDegree = std::numbers::pi / 180.0 * MapEarthRadiusKm;
    double splatArea = 0;
    for (const SplatPoint& p : *points_) {
        const QPointF at = Pixel(p.lat, p.lon) - QPointF(setup_.x0, setup_.y0);
        if (std::hypot(at.x(), at.y()) * KmPerPixel() > kRangeKm || p.loss > threshold) continue;
        splatArea +=
            (kmPerDegree / 1200.0) * (kmPerDegree * std::cos(p.lat * std::numbers::pi / 180.0) / 1200.0);
    }

    // Ours: one colour from the margin of that loss up: From = gain - threshold above the mobile's
    // receiver threshold, in dBm.
    CoverageLow = static_cast<float>(setup_.gain - threshold + Systems(2).RxThreshold);
    CoverageHigh = -10;
    const PolarSetupResult made = MakePolarSetup(setup_.x0, setup_.y0, false);
    ASSERT_TRUE(made.setup);
    QImage canvas(kMapCells + 1, kMapCells + 1, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    const PolarOutcome out = RunPolarSweep(*made.setup, canvas, {}, 0);
    RecordProperty("area_km2", QString::number(out.areaKm2, 'f', 1).toStdString());
    RecordProperty("splat_area_km2", QString::number(splatArea, 'f', 1).toStdString());
    ASSERT_GT(splatArea, 10.0);
    EXPECT_NEAR(out.areaKm2, splatArea, 0.1 * splatArea) << "threshold " << threshold << " dB";
}

}  // namespace
