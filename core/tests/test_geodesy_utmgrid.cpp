// The UTM grid over a map picture: where its lines fall (checked against GeoConvert), its warnings,
// its closing box, the keep question, the Stop request and pictures without extent.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <vector>

#include "Geodesy.h"
#include "MsgBox.h"
#include "Task.h"
#include "UtmGrid.h"

using namespace orv;

namespace {

// Draws UTM grids on in-memory pictures and checks the result through the red pixels, the message
// boxes, the keep question and TaskState. RecordingPicture counts the lines and can stop the task,
// while the fixture replaces the message boxes with a recorder that answers Ok. Positions and the
// convergence angle come from the external GeoConvert program, so the expected values do not
// depend on the code under test. DrawUtmGrid reports through globals and shown_, so tests that
// call it in a loop clear shown_ before each round.
constexpr uint32_t kRed = 0x0000FF;  // red in the low byte

struct Shown {
    QString text;
    MsgIcon icon;
    MsgButtons buttons;
};

// A picture that records its lines and can press Stop after a number of them.
class RecordingPicture : public CornerImagePicture {
public:
    using CornerImagePicture::CornerImagePicture;
    // The base class draws first, so the line that reaches stopAfter is already in the picture
    // when TaskState becomes 0. A stopAfter of 0 lets the drawing run to its end.
    void drawLine(double x1, double y1, double x2, double y2, uint32_t colour) override {
        CornerImagePicture::drawLine(x1, y1, x2, y2, colour);
        ++lines;
        if (stopAfter > 0 && lines == stopAfter) TaskState = 0;
    }
    int lines = 0;
    int stopAfter = 0;
};

// North-up picture: corners NW, NE, SE, SW.
RecordingPicture NorthUp(int w, int h, float west, float east, float north, float south, int16_t type = 1) {
    // The two lists are read together by corner: index 1 is (east, north), the NE corner, and
    // index 3 is (west, south), the SW corner.
    return RecordingPicture(w, h, type, {west, east, east, west}, {north, north, south, south});
}

class UtmGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetGeodesy();
        ResetTaskState();
        DatumName = "WGS 1984";
        // The answerer captures this fixture and is held outside it, which is why TearDown has to
        // take it out again.
        SetMsgAnswerer([this](const QString& text, MsgButtons buttons, MsgIcon icon) {
            shown_.push_back({text, icon, buttons});
            return MsgResult::Ok;
        });
    }
    void TearDown() override {
        SetMsgAnswerer(nullptr);
        ResetGeodesy();
        ResetTaskState();
    }
    static int ColouredPixels(const QImage& img) {
        // Counts pixels that are not fully transparent, so on a layer without drawing the result
        // is 0.
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) != 0;
        return n;
    }
    // True when a pixel of the colour lies within `radius` of (x, y).
    static bool ColourNear(const QImage& img, double x, double y, int radius, QRgb colour) {
        // The search area is a square around the rounded point: radius 2 looks at 5 by 5 pixels.
        // Positions outside the image are skipped, so a point near the edge is judged by the
        // pixels that exist.
        const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const int px = cx + dx, py = cy + dy;
                if (px < 0 || py < 0 || px >= img.width() || py >= img.height()) continue;
                if (img.pixel(px, py) == colour) return true;
            }
        return false;
    }
    std::vector<Shown> shown_;
};

// Latitude and longitude of UTM points from GeographicLib; empty when GeoConvert cannot be run.
std::vector<std::pair<double, double>> GeoConvertLatLon(int zone,
                                                        const std::vector<std::pair<double, double>>& en) {
    // Each point becomes one line such as "32n 600500.0 6390000.0". The fixed n means that only
    // northern zones can be asked for.
    QStringList in;
    for (const auto& p : en)
        in << QString("%1n %2 %3").arg(zone).arg(p.first, 0, 'f', 1).arg(p.second, 0, 'f', 1);
    QProcess proc;
    proc.start("GeoConvert", {"-p", "6"});
    if (!proc.waitForStarted(10000)) return {};
    proc.write(in.join('\n').toLatin1() + '\n');
    proc.closeWriteChannel();
    if (!proc.waitForFinished(30000)) return {};
    std::vector<std::pair<double, double>> out;
    for (const QString& line :
         QString::fromLatin1(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        // Each answer line must hold exactly latitude and longitude; anything else discards the
        // whole result.
        const QStringList f = line.simplified().split(' ');
        if (f.size() != 2) return {};
        out.emplace_back(f[0].toDouble(), f[1].toDouble());
    }
    // Callers pair answer k with input point k, so a differing number of lines counts as a failure
    // and gives an empty result.
    return out.size() == en.size() ? out : std::vector<std::pair<double, double>>{};
}

// With -c GeoConvert prints the meridian convergence and the scale; the first of the two is
// returned. NAN stands for any failure and lets the caller leave out its comparison.
double ConvergenceFromGeoConvert(double lat, double lon) {
    QProcess proc;
    proc.start("GeoConvert", {"-c", "-p", "3"});
    if (!proc.waitForStarted(10000)) return NAN;
    proc.write(QString("%1 %2\n").arg(lat, 0, 'f', 6).arg(lon, 0, 'f', 6).toLatin1());
    proc.closeWriteChannel();
    if (!proc.waitForFinished(30000)) return NAN;
    const QStringList f = QString::fromLatin1(proc.readAllStandardOutput()).simplified().split(' ');
    return f.size() == 2 ? f[0].toDouble() : NAN;
}

TEST_F(UtmGridTest, LinesFallOnTheGridOfTheCentresZone) {
    struct Case {
        const char* name;
        int16_t type;
        int16_t spacingIndex;
        double d;
    };
    // The third case also checks that the spacing index -3 gives the 1 km grid, on a picture of
    // type 2.
    const Case cases[] = {
        {"north-up, 1 km", 1, 0, 1000}, {"north-up, 10 km", 1, 1, 10000}, {"corners, 1 km", 2, -3, 1000}};
    for (const Case& c : cases) {
        shown_.clear();
        RecordingPicture pic = NorthUp(600, 500, 11.4f, 11.9f, 57.8f, 57.55f, c.type);
        DrawUtmGrid(&pic, c.spacingIndex, kRed);
        EXPECT_EQ(TaskState, 0) << c.name;
        ASSERT_EQ(shown_.size(), 1u) << c.name;

        // Grid nodes of zone 32 around the centre: the midpoint of each cell side lies on a line,
        // the middle of each cell does not.
        LatLonToUtm(11.65, 57.675, -1);
        // The conversion leaves its result in globals, which are rounded down here to the
        // south-west node of the centre's cell: at 1 km, an easting of 658300 gives 658000.
        const double e0 = std::floor(UtmEasting / c.d) * c.d, n0 = std::floor(UtmNorthing / c.d) * c.d;
        std::vector<std::pair<double, double>> onLine, offLine;
        for (int i = -2; i <= 2; ++i)
            for (int j = -2; j <= 2; ++j) {
                // At 1 km the samples lie 4 cells apart, reaching 8 km each way. At 10 km they lie
                // half a cell apart, reaching 10 km, and rounding down then makes some nodes
                // appear twice, which only repeats a check.
                const double e = e0 + i * c.d * (c.d > 1000 ? 0.5 : 4),
                             n = n0 + j * c.d * (c.d > 1000 ? 0.5 : 4);
                const double es = std::floor(e / c.d) * c.d, ns = std::floor(n / c.d) * c.d;
                onLine.emplace_back(es, ns + c.d / 2);
                onLine.emplace_back(es + c.d / 2, ns);
                offLine.emplace_back(es + c.d / 2, ns + c.d / 2);
            }
        const auto on = GeoConvertLatLon(32, onLine);
        const auto off = GeoConvertLatLon(32, offLine);
        // An empty answer would make both loops below pass without checking anything, so the test
        // is skipped instead.
        if (on.empty() || off.empty()) GTEST_SKIP() << "GeoConvert (geographiclib-tools) is not available";
        const QRgb red = qRgba(255, 0, 0, 255);
        // The picture shows about 30 by 28 km on 600 by 500 pixels, roughly 50 m per pixel. A 1 km
        // cell is thus about 20 pixels wide and its middle 9 to 10 pixels from a line, which
        // leaves room for a clearance of 4; at 10 km the middle is about 90 pixels away.
        const int clearance = c.d > 1000 ? 40 : 4;
        for (size_t k = 0; k < on.size(); ++k) {
            double x = 0, y = 0;
            // GeoConvert gives latitude first while the picture takes longitude first, hence
            // second before first. Sample points outside the picture are passed over.
            if (!pic.lonLatToPixel(on[k].second, on[k].first, x, y)) continue;
            EXPECT_TRUE(ColourNear(pic.volatileLayer(), x, y, 2, red))
                << c.name << " E " << onLine[k].first << " N " << onLine[k].second;
        }
        for (size_t k = 0; k < off.size(); ++k) {
            double x = 0, y = 0;
            if (!pic.lonLatToPixel(off[k].second, off[k].first, x, y)) continue;
            EXPECT_FALSE(ColourNear(pic.volatileLayer(), x, y, clearance, red))
                << c.name << " E " << offLine[k].first << " N " << offLine[k].second;
        }
    }
}

TEST_F(UtmGridTest, ClosingBoxGivesTheNorthAzimuthAndTheKeepQuestionFollows) {
    RecordingPicture pic = NorthUp(600, 500, 11.4f, 11.9f, 57.8f, 57.55f);
    QStringList asked;
    // The check on TaskState sits inside the callback because only there can the moment of the
    // question be observed; after DrawUtmGrid returns the state is 0 again.
    pic.keepAnswer = [&](const QString& noun) {
        asked << noun;
        EXPECT_GT(TaskState, 0) << "the keep question comes while the task runs";
        return true;
    };
    DrawUtmGrid(&pic, 0, kRed);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0].icon, MsgIcon::None);
    EXPECT_EQ(shown_[0].buttons, MsgButtons::Ok);
    // The pattern is anchored at both ends, so extra text in the box fails too. The degree sign is
    // inserted by its code, independent of the encoding of the source.
    const QRegularExpression form(
        QString("^UTM Grid\\nNorth Azimuth = (\\d+\\.\\d)%1 \\((\\d+) mils\\)\\nWGS 1984\\n$")
            .arg(QChar(0xB0)));
    const auto m = form.match(shown_[0].text);
    ASSERT_TRUE(m.hasMatch()) << shown_[0].text.toStdString();
    const double degrees = m.captured(1).toDouble();
    const double mils = m.captured(2).toDouble();
    // A full circle has 6400 mils. One decimal of a degree can hide 0.05 degrees, about 0.9 mil,
    // so the two printed numbers may differ by up to 1.
    EXPECT_NEAR(mils, degrees / 360 * 6400, 1.0);
    const double gamma = ConvergenceFromGeoConvert(57.675, 11.65);
    // Without GeoConvert only this comparison is dropped; the form of the box and the order of
    // events are still checked.
    if (!std::isnan(gamma)) EXPECT_NEAR(degrees, gamma, 0.1);
    EXPECT_EQ(asked, QStringList({"UTM grid"}));
    EXPECT_EQ(TaskState, 0);
}

TEST_F(UtmGridTest, WideAndCrossZonePictures) {
    struct Case {
        const char* name;
        float west, east;
        QStringList warnings;
        bool drawn;
    };
    // The one-degree picture lies wholly inside zone 32, so its refusal comes from its width
    // alone. Crossing 12 E, where zone 33 begins, only warns and the grid is still drawn.
    const Case cases[] = {
        {"one degree wide", 11.0f, 12.0f, {"Area too large to draw a grid"}, false},
        {"across the zone boundary at 12 E", 11.7f, 12.3f, {"Grid extends to an adjacent zone"}, true},
        {"inside one zone", 11.2f, 11.8f, {}, true},
    };
    for (const Case& c : cases) {
        shown_.clear();
        RecordingPicture pic = NorthUp(400, 300, c.west, c.east, 57.8f, 57.6f);
        DrawUtmGrid(&pic, 1, kRed);
        QStringList warnings;
        // The closing box has no icon, so filtering by the warning icon keeps it out of this list.
        for (const Shown& s : shown_)
            if (s.icon == MsgIcon::Warning) warnings << s.text;
        EXPECT_EQ(warnings, c.warnings) << c.name;
        EXPECT_EQ(ColouredPixels(pic.volatileLayer()) > 0, c.drawn) << c.name;
        // A drawn grid adds one closing box to its warnings; a refused one shows the warning and
        // nothing more.
        EXPECT_EQ(shown_.size(), c.warnings.size() + (c.drawn ? 1 : 0)) << c.name;
        EXPECT_EQ(TaskState, 0) << c.name;
    }
}

TEST_F(UtmGridTest, OnlyMapPicturesWithExtentGetAGrid) {
    struct Case {
        const char* name;
        RecordingPicture pic;
    };
    // The first two are refused for their type although their corners are good; the other three
    // have a valid type but no usable extent in degrees or pixels.
    Case cases[] = {
        {"3D view", NorthUp(200, 200, 11.4f, 11.6f, 57.8f, 57.7f, 3)},
        {"no kind", NorthUp(200, 200, 11.4f, 11.6f, 57.8f, 57.7f, 0)},
        {"all corners in one point", NorthUp(200, 200, 11.4f, 11.4f, 57.8f, 57.8f)},
        {"no height", NorthUp(200, 200, 11.4f, 11.6f, 57.8f, 57.8f)},
        {"single pixel", NorthUp(1, 1, 11.4f, 11.6f, 57.8f, 57.7f)},
    };
    for (Case& c : cases) {
        shown_.clear();
        DrawUtmGrid(&c.pic, 0, kRed);
        EXPECT_EQ(c.pic.lines, 0) << c.name;
        EXPECT_TRUE(shown_.empty()) << c.name;
        EXPECT_EQ(TaskState, 0) << c.name;
    }
}

TEST_F(UtmGridTest, StopEndsTheDrawingAtOnceWithoutBoxOrQuestion) {
    RecordingPicture pic = NorthUp(600, 500, 11.4f, 11.9f, 57.8f, 57.55f);
    pic.stopAfter = 15;  // the first lines start beyond the picture's west edge
    bool asked = false;
    // Returns true as well as recording the call, so a question asked by mistake would show in
    // asked.
    pic.keepAnswer = [&](const QString&) { return asked = true; };
    DrawUtmGrid(&pic, 0, kRed);
    // Exactly 15 means that the stop is noticed before another line is drawn.
    EXPECT_EQ(pic.lines, 15);
    EXPECT_TRUE(shown_.empty());
    EXPECT_FALSE(asked);
    EXPECT_GT(ColouredPixels(pic.volatileLayer()), 0) << "the lines drawn so far stay";
}

TEST_F(UtmGridTest, AVeryTallNarrowPictureHasABoundedNumberOfLines) {
    // Less than a degree wide but pole to pole: the grid would otherwise run to tens of thousands
    // of lines; it ends after a bounded count and still closes normally.
    RecordingPicture pic = NorthUp(50, 4000, 11.4f, 11.41f, 80.0f, -80.0f);
    // 160 degrees of latitude are about 17,800 km, so a 1 km grid would need far more than the
    // 10000 lines allowed here.
    DrawUtmGrid(&pic, 0, kRed);
    EXPECT_LE(pic.lines, 10000);
    EXPECT_GT(pic.lines, 0);
    EXPECT_EQ(TaskState, 0);
}

}  // namespace
