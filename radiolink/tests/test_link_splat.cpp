// End to end against the independent tool SPLAT! (its -olditm Longley-Rice): a generated SRTM3
// tile with an east-west ridge is read into the map grid, two units with 2 m antennas are linked
// through the grid profile and the link model, and the loss, the distance and the azimuth are
// compared with SPLAT!'s path report between the same two sites.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <cmath>
#include <numbers>
#include <optional>

#include "AppSettings.h"
#include "HgtReader.h"
#include "HgtTile.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"

using namespace orv;

namespace {

// Gives one synthetic ground to two programs and compares their answers. The suite writes the tile
// once and converts it with srtm2sdf; before each test SetUp reads that same tile into MapGrid, so
// both sides start from one file. For each path and frequency the test fills Units and Nets(1),
// lets RunSplat write the same values as SPLAT! input files, then takes the profile, the
// parameters and the model in that order, with shared globals between them. A value changed on one
// side must be changed on the other, or the losses drift apart.
constexpr double kRidgeLat = 46.5;
constexpr double kRidgeHeight = 250.0;
constexpr double kRidgeSigmaDeg = 0.012;

// Ground of the generated tile N46W075 (east longitudes, negative in the west).
double TerrainAt(double lat, double lon) {
    // The map made by BuildMap runs from about -74.545 to -74.254, inside these limits, so the
    // ridge crosses each of its columns.
    if (lon < -74.55 || lon > -74.05) return 0.0;
    const double u = (lat - kRidgeLat) / kRidgeSigmaDeg;
    // Whole metres, as an HGT sample is an integer. At 0.012 degrees off the crest u is 1 and the
    // height 250 / e, 92 m; past about 0.03 degrees it rounds to 0. The nearest link end is 0.05
    // degrees from the crest, so the ends stand on flat ground.
    return std::nearbyint(kRidgeHeight * std::exp(-u * u));
}

bool WriteTile(const QString& file) {
    // 47.0 and -75.0 are the north-west corner, while the file name N46W075 gives the south-west
    // one.
    return testkit::WriteHgtTile(file, 47.0, -75.0, TerrainAt);
}

struct SplatPath {
    double km = 0, azimuth = 0, loss = 0;
};

QString Number(double v) {
    return QString::number(v, 'f', 6);
}

class LinkAgainstSplat : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Returning here leaves ready_ false. SetUp skips only when splat is absent; with splat
        // present and srtm2sdf missing the test fails.
        if (QStandardPaths::findExecutable("splat").isEmpty() ||
            QStandardPaths::findExecutable("srtm2sdf").isEmpty())
            return;
        dir_ = new QTemporaryDir;
        if (!dir_->isValid() || !WriteTile(dir_->filePath("N46W075.hgt"))) return;
        QProcess p;
        p.setWorkingDirectory(dir_->path());
        p.start("srtm2sdf", {"N46W075.hgt"});
        // waitForFinished tells only that the process ended, so the output file is the proof. Its
        // name holds the latitudes 46 to 47 and the longitudes 74 to 75, counted positive to the
        // west.
        ready_ = p.waitForFinished(120000) && QFile::exists(dir_->filePath("46:47:74:75.sdf"));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable("splat").isEmpty()) GTEST_SKIP() << "splat is not installed";
        ASSERT_TRUE(ready_) << "could not prepare the tile with srtm2sdf";
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetMapData();
        ResetLinkState();
        // An ASSERT that fails in BuildMap returns from BuildMap alone; SetUp runs on, and
        // googletest then leaves out the test body because of the fatal failure.
        BuildMap();
        AllocNetworks(1, 10, 10);  // every system: 2 m antennas
        MaxPflPts = 999;
    }
    void TearDown() override { lib32::Unload(); }

    // A north-up map of square cells centred on 46.5 N, 74.4 W, 0.2 degrees of latitude high, read
    // from the tile: 3" rows, columns 1/cos(lat) samples wide, placed so the tile's corner falls on
    // a whole cell.
    static void BuildMap() {
        constexpr int cells = 240;
        const double cosLat = std::cos(kRidgeLat * std::numbers::pi / 180.0);
        const double dLat = 0.2, dLon = dLat / cosLat;
        const int tileColumn = -376;  // grid column of the tile's west edge
        // A column is 0.2 / cos(46.5) / 240 = 0.00121 degrees wide, so 376 of them put the west
        // edge at -74.545 and the centre at -74.3995.
        const double west = -75.0 - tileColumn * dLon / cells;
        MapGrid.allocate(cells + 1, cells + 1);
        MapBounds.lat1 = MapBounds.lat2 = 46.6f;
        MapBounds.lat3 = MapBounds.lat4 = 46.4f;
        MapBounds.lon1 = MapBounds.lon4 = static_cast<float>(west);
        MapBounds.lon2 = MapBounds.lon3 = static_cast<float>(west + dLon);
        MapInfo.lat = 46.5f;
        MapInfo.lon = static_cast<float>(west + dLon / 2);
        MapInfo.heightKm = static_cast<float>(dLat * std::numbers::pi / 180.0 * MapEarthRadiusKm);
        // Tile samples per map column: 0.2906 x 1200 / 240 = 1.453. The row step is 1, and the
        // -480 below is the 0.4 degrees from 47.0 down to 46.6 in 3" rows.
        const float stepX = static_cast<float>(dLon * 1200.0 / cells);
        ASSERT_EQ(ReadHgtTile(dir_->filePath("N46W075.hgt"), tileColumn, -480, stepX, 1.0f, MapGrid, nullptr),
                  HgtReadResult::Read);
        // The crest row carries the ridge.
        ASSERT_NEAR(MapGrid.at(cells / 2, cells / 2), kRidgeHeight, 1.0);
    }

    static std::optional<SplatPath> RunSplat(double mhz, double latA, double lonA, double latB, double lonB) {
        const auto write = [](const QString& file, const QString& text) {
            QFile f(file);
            return f.open(QIODevice::WriteOnly) && f.write(text.toLatin1()) == text.size();
        };
        // SPLAT! counts west longitudes positive.
        if (!write(dir_->filePath("tx.qth"), "TX\n" + Number(latA) + "\n" + Number(-lonA) + "\n2m\n") ||
            !write(dir_->filePath("rx.qth"), "RX\n" + Number(latB) + "\n" + Number(-lonB) + "\n2m\n") ||
            !write(dir_->filePath("tx.lrp"), "15.0\n0.005\n301.0\n" + Number(mhz) + "\n5\n1\n0.50\n0.50\n"))
            return std::nullopt;
        // The report has the same name for every pair, so without this a failed run would be
        // answered with the previous case's figures.
        QFile::remove(dir_->filePath("TX-to-RX.txt"));
        QProcess p;
        p.setWorkingDirectory(dir_->path());
        p.start("splat", {"-olditm", "-metric", "-t", "tx.qth", "-r", "rx.qth", "-d", "."});
        if (!p.waitForFinished(120000)) return std::nullopt;
        QFile f(dir_->filePath("TX-to-RX.txt"));
        if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
        const QString text = QString::fromLatin1(f.readAll());
        const auto value = [&](const char* label) -> std::optional<double> {
            // The first match counts. A label that is not found ends in nullopt for the whole
            // report, never in a zero that could pass for a result.
            const QRegularExpression re(QString::fromLatin1(label) + R"(:\s*([-0-9.]+))");
            const auto m = re.match(text);
            if (!m.hasMatch()) return std::nullopt;
            return m.captured(1).toDouble();
        };
        const auto km = value("Distance to RX"), az = value("Azimuth to RX"),
                   loss = value("Longley-Rice path loss");
        if (!km || !az || !loss) return std::nullopt;
        return SplatPath{*km, *az, *loss};
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline bool ready_ = false;
};

TEST_F(LinkAgainstSplat, LossDistanceAndAzimuthAgree) {
    struct Case {
        const char* what;
        double latA, lonA, latB, lonB;
    };
    const Case cases[] = {
        {"diagonal across the ridge", 46.44, -74.45, 46.56, -74.35},
        {"north across the ridge", 46.43, -74.40, 46.57, -74.40},
        {"south-west across the ridge", 46.58, -74.30, 46.45, -74.48},
        {"along the plain south of it", 46.42, -74.50, 46.43, -74.30},
    };
    for (const Case& c : cases) {
        Units(1).Latitude = static_cast<float>(c.latA);
        Units(1).Longitude = static_cast<float>(c.lonA);
        Units(2).Latitude = static_cast<float>(c.latB);
        Units(2).Longitude = static_cast<float>(c.lonB);
        for (double mhz : {50.0, 150.0, 450.0}) {
            SCOPED_TRACE(testing::Message() << c.what << ", " << mhz << " MHz");
            NetRecord& net = Nets(1);
            // These fields must equal tx.lrp in RunSplat, whose lines are permittivity,
            // conductivity, refractivity, MHz, climate, polarization and two fractions: 0.50 there
            // is 50 percent here.
            net.MinFrequency = net.MaxFrequency = static_cast<float>(mhz);
            net.Polarization = 1;
            net.Permittivity = 15;
            net.Conductivity = 0.005f;
            net.Refractivity = 301;
            net.Climate = 5;
            net.Variability = 1;
            net.TimePercent = net.LocationPercent = net.SituationPercent = 50;

            const auto splat = RunSplat(mhz, c.latA, c.lonA, c.latB, c.lonB);
            // The ASSERTs end the whole test, as the later steps rest on them; a failed EXPECT
            // lets the other cases go on.
            ASSERT_TRUE(splat.has_value()) << "no path report from splat";
            ASSERT_GT(ProfileFromMap(1, 2), 50);
            ASSERT_TRUE(LoadLinkParams(1, 2, 1));
            const LinkMargin m = RunLinkModel(1, 2, 1, 0);
            ASSERT_TRUE(m.ok) << m.failure.toStdString();
            EXPECT_NEAR(Unpacked(LinkParams).TotalLoss, splat->loss, 3.0);
            // On the north path, about 15.6 km, this allows some 80 m.
            EXPECT_NEAR(PathDistance, splat->km, 0.005 * splat->km);
            EXPECT_NEAR(PathAzimuth, splat->azimuth, 0.1);
            // The margin is that of the weaker direction. Both sides come from the same run, hence
            // the tight bound.
            EXPECT_NEAR(m.value, std::min(GainAB, GainBA) - LinkParams.TotalLoss, 1e-9);
        }
    }
}

}  // namespace
