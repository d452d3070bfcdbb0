// The whole program started on the sample networks file, as the first start does: it opens the
// sample's map picture, north up over the sample map, without a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <map>
#include <optional>

#include "AppSettings.h"
#include "LinkClasses.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicTransform.h"
#include "ProgramRun.h"
#include "RecordingTaskView.h"
#include "SampleProject.h"
#include "Task.h"

namespace {

// Starts the built program in a private home folder with the sample networks file as its argument,
// and judges it by its exit code and the report it leaves. One test compares the reported picture
// and window data with what the sample generator yields. The other recomputes the links in this
// process, projects each linked pair of units onto the reported layer image and looks for the
// link's colours along the middle of the segment. That recomputation works through globals, so the
// model, map, settings and library path are set before it runs.
TEST(SampleProgram, FirstStartOnTheSampleShowsItsMapPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(orv::testkit::MakePrivateHome(dir));  // no settings file yet, as on a first start
    const QString report = dir.filePath("report.txt");
    QString output;
    const int code = orv::testkit::RunProgramInPrivateHome(dir, QStringLiteral(ORV_BIN_DIR "/ORVESA"),
                                                           {QStringLiteral(ORV_BIN_DIR "/sample/Sample.net")},
                                                           report, &output);
    ASSERT_NE(code, -1) << "the program did not end";
    ASSERT_EQ(code, 0) << output.toStdString();

    const orv::testkit::ProgramReport r = orv::testkit::ParseProgramReport(report);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
    ASSERT_EQ(r.pictures.size(), 1u) << output.toStdString();
    // A copy, because r is const and operator[] may insert. A field absent from the report then
    // reads as an empty string, or as 0 when converted, and fails the comparisons with non-zero
    // values below.
    auto pic = r.pictures.front();
    EXPECT_EQ(pic["kind"].toInt(), 1);
    EXPECT_EQ(pic["width"].toInt(), orv::SampleMapSide);
    EXPECT_EQ(pic["height"].toInt(), orv::SampleMapSide);
    EXPECT_TRUE(pic["caption"].endsWith("Sample.bmp")) << pic["caption"].toStdString();
    // Nothing placed before: the main window opens normal over three quarters of the screen's free
    // area each way, and the picture window normal too.
    auto frame = r.main;
    ASSERT_FALSE(frame.empty()) << output.toStdString();
    EXPECT_EQ(frame["maximized"], "0");
    // Multiplied before the division, so that only the final result is truncated: a free width of
    // 1366 gives 4098 / 4 = 1024, where 1366 / 4 * 3 would give 1023.
    EXPECT_EQ(frame["width"].toInt(), frame["screenwidth"].toInt() * 3 / 4);
    EXPECT_EQ(frame["height"].toInt(), frame["screenheight"].toInt() * 3 / 4);
    EXPECT_EQ(pic["maximized"], "0");
    EXPECT_GT(pic["windowwidth"].toInt(), 0);
    EXPECT_LE(pic["windowwidth"].toInt(), orv::SampleMapSide);
    EXPECT_LE(pic["windowheight"].toInt(), orv::SampleMapSide);
    const orv::MapCorners c = orv::MakeSampleMap().corners;
    const float lon[4] = {c.lon1, c.lon2, c.lon3, c.lon4};
    const float lat[4] = {c.lat1, c.lat2, c.lat3, c.lat4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        // The report counts corners from 1 and the arrays from 0, so lon[0] is compared with
        // "lon1".
        EXPECT_NEAR(pic[QStringLiteral("lon%1").arg(i + 1)].toDouble(), lon[i], 1e-4);
        EXPECT_NEAR(pic[QStringLiteral("lat%1").arg(i + 1)].toDouble(), lat[i], 1e-4);
    }
}

// The pixels of the segment a-b's middle half on the layer, and of a band of 3 pixels either side.
std::vector<QRgb> MiddlePixels(const QImage& layer, QPointF a, QPointF b) {
    std::vector<QRgb> out;
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    // Unit vector at right angles to the segment, so that side counts in pixels whatever the
    // slope: (0, 0) to (30, 40) has length 50 and gives (-0.8, 0.6). The two points must differ,
    // or this divides by zero.
    const QPointF across(-(b.y() - a.y()) / length, (b.x() - a.x()) / length);
    // A step of 0.5 / length moves half a pixel along the segment; at length 50, t grows by 0.01,
    // about 50 positions of 7 samples each.
    for (double t = 0.25; t <= 0.75; t += 0.5 / length) {
        for (int side = -3; side <= 3; ++side) {
            const QPoint p((a + (b - a) * t + across * side).toPoint());
            // Samples beyond the image edge are dropped, as pixel() needs a valid position.
            // Rounding can collect a pixel twice, which does not matter when searching for a
            // colour.
            if (layer.valid(p)) out.push_back(layer.pixel(p));
        }
    }
    return out;
}

bool Has(const std::vector<QRgb>& pixels, orv::Rgb c) {
    return std::any_of(pixels.begin(), pixels.end(), [&](QRgb p) {
        // Only an exact, fully opaque match counts, not a blended edge pixel. An empty list gives
        // false.
        return qAlpha(p) == 255 && qRed(p) == c.r && qGreen(p) == c.g && qBlue(p) == c.b;
    });
}

TEST(SampleProgram, OpeningTheSampleDrawsEveryNetLinkInItsMarginColour) {
    QTemporaryDir dir;
    ASSERT_TRUE(orv::testkit::MakePrivateHome(dir));
    const QString report = dir.filePath("report.txt");
    QString output;
    const int code = orv::testkit::RunProgramInPrivateHome(dir, QStringLiteral(ORV_BIN_DIR "/ORVESA"),
                                                           {QStringLiteral(ORV_BIN_DIR "/sample/Sample.net")},
                                                           report, &output);
    ASSERT_EQ(code, 0) << output.toStdString();
    const orv::testkit::ProgramReport r = orv::testkit::ParseProgramReport(report);
    ASSERT_EQ(r.pictures.size(), 1u) << output.toStdString();
    auto pic = r.pictures.front();
    const QImage layer(pic["layer"]);
    ASSERT_FALSE(layer.isNull()) << "no layer file in the report";

    // The same project computed here, with the program's default profile length.
    using namespace orv;
    const SampleMap map = MakeSampleMap();
    // ComputeLinkMatrix receives none of these values as arguments, so they have to be in place
    // before the call.
    NetModel = MakeSampleModel(map);
    MapGrid = map.grid;
    MapInfo = map.record;
    MapBounds = map.corners;
    MaxPflPts = 157;
    SRTMuse = 0;
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    testkit::RecordingTaskView view;
    SetTaskView(&view);
    ComputeLinkMatrix(false);
    EndTask();
    // The view is a local object, so its pointer is withdrawn before it goes out of scope.
    SetTaskView(nullptr);

    PicData p;
    p.Pictype = 1;
    p.lon1 = map.corners.lon1, p.lat1 = map.corners.lat1, p.lon2 = map.corners.lon2,
    p.lat2 = map.corners.lat2;
    p.lon3 = map.corners.lon3, p.lat3 = map.corners.lat3, p.lon4 = map.corners.lon4,
    p.lat4 = map.corners.lat4;
    const auto pixel = [&](int unit) {
        float x = 0, y = 0;
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a lambda
        // returning a point cannot do.
        EXPECT_TRUE(LonLatToPixel(p, layer.width(), layer.height(), Units(unit).Longitude,
                                  Units(unit).Latitude, x, y));
        return QPointF(x, y);
    };
    int lines = 0;
    for (int a = 1; a < NetModel.nUnits(); ++a) {
        // Starting at a + 1 visits each pair once (1-2, 1-3, 2-3 for three units), so no link is
        // counted twice in lines.
        for (int b = a + 1; b <= NetModel.nUnits(); ++b) {
            const int k = PairLinkClass(LinkMatrix, Nets, a, b, LinkStyle);
            if (k == NoLinkClass) continue;
            ++lines;
            SCOPED_TRACE(QStringLiteral("units %1-%2 class %3").arg(a).arg(b).arg(k).toStdString());
            const std::vector<QRgb> px = MiddlePixels(layer, pixel(a), pixel(b));
            EXPECT_TRUE(Has(px, LinkClassTable(k).line));
            // The dark colour is required only when bit 0 of this style entry is set; the line
            // colour is required for every linked pair.
            if (LinkStyle[2] & 1) {
                EXPECT_TRUE(Has(px, LinkClassTable(k).dark));
            }
        }
    }
    // The base reaches all four subordinates; subordinates of a voice net have no direct lines.
    EXPECT_EQ(lines, 4);
    LinkMatrix.shrink();
}

}  // namespace
