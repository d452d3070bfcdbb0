// The HAAT report against the independent tool SPLAT!, whose site report gives the HAAT of its
// transmitter by FCC 73.313(d): the average terrain between 2 and 10 miles along the radials 0, 45,
// ..., 315 degrees. On a cone-shaped terrain (elevation linear in the distance from the site) every
// radial's average is the elevation at the middle of that span, so the report with the USA preset
// (five points every 2 miles from 2 miles) must agree with SPLAT! within a metre, radial by radial
// and overall. The report reads the generated SRTM tile straight from its folder, as it does with
// "Extract elevation data directly from database".
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <numbers>

#include "AppSettings.h"
#include "CoverageWorld.h"
#include "DirectElevation.h"
#include "HaatReport.h"
#include "HgtTile.h"

using namespace orv;
using namespace orv::covtest;

namespace {

constexpr double kSiteLat = 46.5, kSiteLon = -74.5;
constexpr float kGround = 100, kMast = 30;

// Metres above sea level at (lat, lon): 100 m at the site, rising 10 m a kilometre of great-circle
// distance (sphere of 6371 km).
double Cone(double lat, double lon) {
    const double k = std::numbers::pi / 180;
    const double a =
        std::pow(std::sin((lat - kSiteLat) * k / 2), 2) +
        std::cos(lat * k) * std::cos(kSiteLat * k) * std::pow(std::sin((lon - kSiteLon) * k / 2), 2);
    return 100.0 + 10.0 * 2 * 6371.0 * std::asin(std::sqrt(a));
}

bool WriteTile(const QString& file) {
    return testkit::WriteHgtTile(file, 47.0, -75.0, Cone);
}

bool RunTool(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit;
}

class HaatAgainstSplat : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"splat", "srtm2sdf"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(WriteTile(dir.filePath("N46W075.hgt")));
        ASSERT_TRUE(RunTool("srtm2sdf", {"N46W075.hgt"}, dir.path()));
        // SPLAT! counts west longitudes positive; a 30 m mast over the site's 100 m.
        QFile qth(dir.filePath("tx.qth"));
        ASSERT_TRUE(qth.open(QIODevice::WriteOnly));
        qth.write("TX\n46.5\n74.5\n30m\n");
        qth.close();
        // A line-of-sight map of half a kilometre is the smallest area analysis that writes the site report.
        ASSERT_TRUE(RunTool(
            "splat", {"-t", "tx.qth", "-c", "5", "-R", "0.5", "-metric", "-ngs", "-o", "los.ppm", "-d", "."},
            dir.path()));
        QFile report(dir.filePath("TX-site_report.txt"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << "no site report from splat";
        const QString text = QString::fromLatin1(report.readAll());
        const QRegularExpressionMatch haat =
            QRegularExpression("Antenna height above average terrain: (-?[0-9.]+) meters").match(text);
        ASSERT_TRUE(haat.hasMatch()) << text.toStdString();
        splatHaat = haat.captured(1).toDouble();
        auto it = QRegularExpression("Average terrain at +([0-9]+) degrees azimuth: (-?[0-9.]+) meters")
                      .globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            splatAverage[m.captured(1).toInt()] = m.captured(2).toDouble();
        }
        ASSERT_EQ(splatAverage.size(), 8u) << text.toStdString();

        StartCoverageWorld();
        for (int i = 0; i < LayerSlotCount; ++i) SourceKind[i] = int16_t(ElevationSource::None);
        SourceKind[0] = int16_t(ElevationSource::SRTM);
        SourcePath[0] = dir.path();
        SRTMuse = 1;
    }
    void TearDown() override {
        CloseAllTileFiles();
        SRTMuse = 0;
    }

    QTemporaryDir dir;
    double splatHaat = 0;
    std::map<int, double> splatAverage;
};

TEST_F(HaatAgainstSplat, OnAConeTheHaatIsSplatsWithinAMetre) {
    HaatInputs in;
    in.latitude = static_cast<float>(kSiteLat);
    in.longitude = static_cast<float>(kSiteLon);
    in.groundElevation = kGround;
    in.antennaHeight = kMast;
    in.pattern = UsaHaatPattern();
    const HaatResult r = ComputeHaatReport(in, HaatSample, QDateTime::currentDateTime());
    ASSERT_EQ(r.samplesFound, 40);
    ASSERT_TRUE(r.haat);
    RecordProperty("haat", QString::number(*r.haat, 'f', 2).toStdString());
    RecordProperty("splat_haat", QString::number(splatHaat, 'f', 2).toStdString());
    // The terrain averages near 196.6 m: the antenna lies some 67 m below it.
    EXPECT_NEAR(*r.haat, splatHaat, 1.0);
    EXPECT_LT(*r.haat, -60);
    ASSERT_EQ(r.radials.size(), 8u);
    for (const HaatRadial& radial : r.radials) {
        const int az = static_cast<int>(radial.azimuth);
        ASSERT_TRUE(radial.average) << az;
        EXPECT_NEAR(*radial.average, splatAverage[az], 1.0) << "azimuth " << az;
    }
}

}  // namespace
