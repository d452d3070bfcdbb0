// Equivalence with an independent implementation: GeographicLib's GeoConvert (exact Krüger series)
// on positions within 3 degrees of a central meridian, both hemispheres, many zones.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <cmath>
#include <vector>

#include "Geodesy.h"

using namespace orv;

namespace {

struct Position {
    double lon, lat;
};

// No point in the Norway and Svalbard exception areas: the program has no special zones.
const Position kTable[] = {
    {2.2945, 48.8584}, {151.2153, -33.8568}, {-73.9857, 40.7484}, {-43.2, -22.9},   {139.69, 35.69},
    {18.42, -33.92},   {11.5, 57.5},         {-0.1276, 51.5072},  {174.78, -41.29}, {-179.5, -16.0},
    {37.62, 55.75},    {-58.38, -34.6},      {103.85, 1.29},      {-149.9, 61.2},   {25.0, -0.5},
    {-78.5, -0.2},     {-68.0, 76.5},        {9.0, 45.0},         {18.42, -79.5},   {26.9, 70.5},
    {-122.42, 37.77},  {116.4, 39.9},        {-99.13, 19.43},     {31.24, 30.04},   {-47.93, -15.78},
    {77.21, 28.61},    {-3.7, 40.42},        {144.96, -37.81},    {-70.65, -33.45}, {11.9, 57.7},
};

// Runs GeoConvert with `args`, one input line per entry; empty when the tool cannot be run.
QStringList RunGeoConvert(const QStringList& args, const QStringList& lines) {
    QProcess p;
    p.start("GeoConvert", args);
    if (!p.waitForStarted(10000)) return {};
    p.write(lines.join('\n').toLatin1() + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

struct Utm {
    int zone = 0;
    bool north = true;
    double easting = 0, northing = 0;  // northing with the false northing south of the equator
};

std::vector<Utm> ReferenceUtm() {
    QStringList in;
    for (const Position& p : kTable) in << QString("%1 %2").arg(p.lat, 0, 'f', 8).arg(p.lon, 0, 'f', 8);
    const QStringList out = RunGeoConvert({"-u", "-p", "3"}, in);
    std::vector<Utm> result;
    for (const QString& line : out) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() != 3) return {};
        Utm u;
        u.north = f[0].endsWith('n');
        u.zone = f[0].left(f[0].size() - 1).toInt();
        u.easting = f[1].toDouble();
        u.northing = f[2].toDouble();
        result.push_back(u);
    }
    return result;
}

class GeoConvertEquivalence : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGeodesy();
        reference_ = ReferenceUtm();
        if (reference_.empty()) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not available";
        ASSERT_EQ(reference_.size(), std::size(kTable));
    }
    void TearDown() override { ResetGeodesy(); }
    std::vector<Utm> reference_;
};

TEST_F(GeoConvertEquivalence, EastingAndNorthingWithinOneMetre) {
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const Position& p = kTable[i];
        const Utm& r = reference_[i];
        LatLonToUtm(p.lon, p.lat, -1);
        EXPECT_EQ(UtmZone, r.zone) << p.lon << " " << p.lat;
        EXPECT_NEAR(UtmEasting, r.easting, 1.0) << p.lon << " " << p.lat;
        // Our northings carry no false northing: south of the equator they are negative.
        const double northing = r.north ? r.northing : r.northing - 10000000.0;
        EXPECT_NEAR(UtmNorthing, northing, 1.0) << p.lon << " " << p.lat;
    }
}

TEST_F(GeoConvertEquivalence, GridReferencesAgreeInStandardLettering) {
    // GeoConvert truncates grid references to the metre where we round, so it is given the metre
    // each coordinate rounds to and asked to letter that.
    QStringList in;
    for (const Utm& r : reference_)
        in << QString("%1%2 %3 %4")
                  .arg(r.zone)
                  .arg(r.north ? 'n' : 's')
                  .arg(std::nearbyint(r.easting), 0, 'f', 0)
                  .arg(std::nearbyint(r.northing), 0, 'f', 0);
    const QStringList mgrs = RunGeoConvert({"-m", "-p", "0"}, in);
    ASSERT_EQ(mgrs.size(), static_cast<qsizetype>(std::size(kTable)));

    MgrsRowOffset = 0;
    for (size_t i = 0; i < std::size(kTable); ++i) {
        const Position& p = kTable[i];
        const QString ours = LatLonToMgrs(p.lon, p.lat);
        EXPECT_EQ(QString(ours).remove(' '), mgrs[i].trimmed()) << p.lon << " " << p.lat;
        // And the independent reference parses back to the position.
        float lon = 0, lat = 0;
        ASSERT_TRUE(MgrsToLatLon(mgrs[i], lon, lat)) << mgrs[i].toStdString();
        EXPECT_NEAR(lon, p.lon, 3e-5) << mgrs[i].toStdString();
        EXPECT_NEAR(lat, p.lat, 3e-5) << mgrs[i].toStdString();
    }
}

TEST_F(GeoConvertEquivalence, ParsingAgreesWithTheReferenceInverse) {
    // References of every precision from GeoConvert itself, parsed back by both implementations.
    QStringList in;
    for (const Position& p : kTable) in << QString("%1 %2").arg(p.lat, 0, 'f', 8).arg(p.lon, 0, 'f', 8);
    MgrsRowOffset = 0;
    for (int precision = -4; precision <= 0; ++precision) {  // 10 km down to 1 m
        const QStringList refs = RunGeoConvert({"-m", "-p", QString::number(precision)}, in);
        ASSERT_EQ(refs.size(), static_cast<qsizetype>(std::size(kTable)));
        // We answer the south-west corner of the square a reference names, GeoConvert its centre: it
        // is asked for the metre square at that corner.
        QStringList corners;
        for (const QString& r : refs) {
            const QString t = r.trimmed();
            const int h = static_cast<int>(t.size() - 5) / 2;
            corners << t.left(5) + t.mid(5, h).leftJustified(5, '0') + t.right(h).leftJustified(5, '0');
        }
        const QStringList back = RunGeoConvert({"-g", "-p", "6"}, corners);
        ASSERT_EQ(back.size(), refs.size());
        for (qsizetype i = 0; i < refs.size(); ++i) {
            const QStringList f = back[i].simplified().split(' ');
            ASSERT_EQ(f.size(), 2) << back[i].toStdString();
            float lon = 0, lat = 0;
            ASSERT_TRUE(MgrsToLatLon(refs[i], lon, lat)) << refs[i].toStdString();
            EXPECT_NEAR(lat, f[0].toDouble(), 3e-5) << refs[i].toStdString();
            // Compared as ground distance: toward the poles a degree of longitude shrinks and the
            // series' easting error of a few decimetres becomes more degrees.
            const double cosLat = std::cos(f[0].toDouble() * M_PI / 180);
            EXPECT_NEAR(lon * cosLat, f[1].toDouble() * cosLat, 3e-5) << refs[i].toStdString();
        }
    }
}

}  // namespace
