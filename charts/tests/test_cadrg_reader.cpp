// CADRG frames from an independent writer (cadrg_writer.py, which also draws the picture each frame
// stands for): C4 and M4 frames with absent subframes, both codebook distances, look-up tables
// shorter and longer than the kernel values, image data that ends early; damaged and crafted frames
// refused; the search through a chart tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "CadrgReader.h"
#include "ChartTestTools.h"

using namespace orv;
using namespace charttest;

namespace {

QString Python() {
    // The system interpreter starts quickest; any other found on the path will do.
    return QFileInfo::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

bool WriteFrame(const QString& frame, const QString& ppm, const QStringList& options) {
    return Run(Python(), QStringList{QStringLiteral(ORV_SOURCE_DIR "/charts/tests/cadrg_writer.py"), frame, ppm} + options);
}

QImage Ppm(const QString& path) {
    QImage i(path, "PPM");
    return i.convertToFormat(QImage::Format_RGB32);
}

int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

const auto kGoOn = [] { return true; };

class CadrgReaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString file(const QString& name) const { return tmp.path() + "/" + name; }
    QTemporaryDir tmp;
};

TEST_F(CadrgReaderTest, FramesDecodeToTheWritersPicture) {
    struct Case {
        const char* what;
        QStringList options;
    } cases[] = {
        {"C4 frame, codebook after the first word", {"--ic", "C4", "--seed", "1"}},
        {"M4 frame with absent subframes", {"--ic", "M4", "--absent", "0,7,20,35", "--seed", "2"}},
        {"codebook distance 64 read as 77", {"--ic", "C4", "--u", "64", "--seed", "3"}},
        {"tables longer than 256 entries, two comments", {"--nelut", "300", "--nicom", "2", "--seed", "4"}},
        {"tables of 17 entries", {"--nelut", "17", "--ic", "M4", "--absent", "3", "--seed", "5"}},
        {"image data ends before the last subframes", {"--cut", "3", "--seed", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFrame(file("f.ntf"), file("f.ppm"), c.options));
        QImage box(10, 10, QImage::Format_RGB32);
        box.fill(Qt::black);  // what a previous frame left: cleared before painting
        const CadrgFrame f = DrawCadrgFrame(file("f.ntf"), 50.2f, 10.2f, 50.3f, 10.3f, box, kGoOn);
        ASSERT_EQ(f.result, CadrgResult::Painted) << f.problem.toStdString();
        EXPECT_EQ(Differences(box, Ppm(file("f.ppm"))), 0);
        EXPECT_FLOAT_EQ(f.bounds.South, 50.0f);
        EXPECT_FLOAT_EQ(f.bounds.North, 50.5f);
        EXPECT_FLOAT_EQ(f.bounds.West, 10.0f);
        EXPECT_FLOAT_EQ(f.bounds.East, 10.5f);
    }
}

// Corners in the southern and western hemispheres and in any order give the same bounding box; the
// overlap test is strict on every side.
TEST_F(CadrgReaderTest, BoundsAndOverlap) {
    ASSERT_TRUE(WriteFrame(file("s.ntf"), file("s.ppm"),
                           {"--corners", "-33.25 -70.5 -33.25 -70.0 -33.5 -70.0 -33.5 -70.5", "--seed", "7"}));
    QImage box;
    const CadrgFrame f = DrawCadrgFrame(file("s.ntf"), -34, -71, -33, -69, box, kGoOn);
    ASSERT_EQ(f.result, CadrgResult::Painted);
    EXPECT_FLOAT_EQ(f.bounds.South, -33.5f);
    EXPECT_FLOAT_EQ(f.bounds.North, -33.25f);
    EXPECT_FLOAT_EQ(f.bounds.West, -70.5f);
    EXPECT_FLOAT_EQ(f.bounds.East, -70.0f);
    struct Area {
        float s, w, n, e;
        bool overlaps;
    } areas[] = {
        {-33.30f, -70.2f, -33.29f, -70.1f, true},   // inside
        {-33.25f, -70.2f, -33.00f, -70.1f, false},  // touches the north edge only
        {-34.00f, -70.0f, -33.00f, -69.0f, false},  // touches the east edge only
        {-33.26f, -70.6f, -33.00f, -70.49f, true},  // overlaps the north-west corner
        {10.0f, 10.0f, 11.0f, 11.0f, false},
    };
    for (const Area& a : areas) {
        QImage b;
        const CadrgFrame r = DrawCadrgFrame(file("s.ntf"), a.s, a.w, a.n, a.e, b, kGoOn);
        EXPECT_EQ(r.result, a.overlaps ? CadrgResult::Painted : CadrgResult::Outside) << a.s << " " << a.w;
        if (!a.overlaps) EXPECT_TRUE(b.isNull());  // a frame outside costs only its headers
    }
}

// Damaged and crafted frames: each is refused as what it is, without reading outside the file.
TEST_F(CadrgReaderTest, DamagedAndCraftedFramesAreRefused) {
    ASSERT_TRUE(WriteFrame(file("g.ntf"), file("g.ppm"), {"--ic", "M4", "--absent", "1", "--seed", "8"}));
    const QByteArray good = ReadAll(file("g.ntf"));
    const int hl = 404;
    const int lish = good.mid(363, 6).toInt();
    const int S = hl + lish;
    auto with = [&](int at, const QByteArray& text) { return QByteArray(good).replace(at, text.size(), text); };
    struct Case {
        const char* what;
        QByteArray bytes;
        CadrgResult result;
    } cases[] = {
        {"not NITF", with(0, "XXXX"), CadrgResult::NotAFrame},
        {"no image", with(360, "000"), CadrgResult::NotAFrame},
        {"empty file", QByteArray(), CadrgResult::NotAFrame},
        {"header cut short", good.left(300), CadrgResult::Damaged},
        {"letters in the header length", with(354, "0004X4"), CadrgResult::Damaged},
        {"header length beyond the file", with(354, "999999"), CadrgResult::Damaged},
        {"corners not geographic", with(hl + 371, "U"), CadrgResult::Unsupported},
        {"corners with a trailing blank", with(hl + 372 + 59, " "), CadrgResult::Damaged},
        {"corners with a letter", with(hl + 372 + 3, "x"), CadrgResult::Damaged},
        {"latitude beyond the pole", with(hl + 372, "95"), CadrgResult::Damaged},
        {"another compression", with(hl + 433, "C8"), CadrgResult::Unsupported},
        {"two look-up tables", with(hl + 433 + 19, "2"), CadrgResult::Unsupported},
        {"look-up tables longer than the file", with(hl + 433 + 20, "99999"), CadrgResult::Damaged},
        {"subheader length beyond the file", with(363, "900000"), CadrgResult::Damaged},
        {"codebook beyond the file", with(S, QByteArray("\x00\x00\xff\xf0", 4)), CadrgResult::Damaged},
        {"cut inside the codebook", good.left(S + 155 + 30000), CadrgResult::Damaged},
        {"cut inside a subframe", good.left(good.size() - 100), CadrgResult::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteAll(file("bad.ntf"), c.bytes);
        QImage box;
        const CadrgFrame f = DrawCadrgFrame(file("bad.ntf"), 50.2f, 10.2f, 50.3f, 10.3f, box, kGoOn);
        EXPECT_EQ(f.result, c.result);
        if (c.result == CadrgResult::Damaged || c.result == CadrgResult::Unsupported) EXPECT_FALSE(f.problem.isEmpty());
    }
    QImage box;
    EXPECT_EQ(DrawCadrgFrame(file("none.ntf"), 50, 10, 51, 11, box, kGoOn).result, CadrgResult::NotAFrame);
    EXPECT_EQ(DrawCadrgFrame(tmp.path(), 50, 10, 51, 11, box, kGoOn).result, CadrgResult::NotAFrame);
    EXPECT_EQ(DrawCadrgFrame(QString(), 50, 10, 51, 11, box, kGoOn).result, CadrgResult::NotAFrame);
}

TEST_F(CadrgReaderTest, StopEndsTheFrameAfterTheCurrentSubframe) {
    ASSERT_TRUE(WriteFrame(file("g.ntf"), file("g.ppm"), {"--seed", "9"}));
    int asked = 0;
    QImage box;
    const CadrgFrame f = DrawCadrgFrame(file("g.ntf"), 50.2f, 10.2f, 50.3f, 10.3f, box, [&] { return ++asked < 3; });
    EXPECT_EQ(f.result, CadrgResult::Stopped);
    EXPECT_EQ(asked, 3);  // once before the frame, then after the first and second subframes
    const QImage want = Ppm(file("g.ppm"));
    EXPECT_EQ(box.copy(0, 0, 512, 256), want.copy(0, 0, 512, 256));
    EXPECT_EQ(box.pixel(700, 10), 0xFFFFFFFFu);  // the third subframe was never painted
}

// Every candidate at any depth, a folder's files before its sub-folders, sorted by name; names
// without a three-character extension, hidden folders and links to folders are passed over.
TEST_F(CadrgReaderTest, SearchThroughAChartTree) {
    const QString root = file("rpf");
    for (const char* d : {"rpf/b/deep/deeper", "rpf/a", "rpf/.hidden", "outside"}) QDir().mkpath(file(d));
    for (const char* f : {"rpf/z.toc", "rpf/A.ntf", "rpf/README", "rpf/b/deep/deeper/x1.ntf", "rpf/b/2.ON1",
                          "rpf/b/1.ON1", "rpf/a/f.abc", "rpf/a/.x", "rpf/.hidden/h.ntf", "outside/o.ntf"})
        WriteAll(file(f), "x");
    ASSERT_TRUE(QFile::link(file("outside"), file("rpf/c_link")));
    QStringList list;
    FindCadrgFrames(root, list, kGoOn);
    const QStringList want = {root + "/A.ntf",  root + "/z.toc",  root + "/a/f.abc", root + "/b/1.ON1",
                              root + "/b/2.ON1", root + "/b/deep/deeper/x1.ntf"};
    EXPECT_EQ(list, want);
    // A stop ends the search: nothing more is listed.
    QStringList stopped;
    int asked = 0;
    FindCadrgFrames(root, stopped, [&] { return ++asked < 2; });
    EXPECT_EQ(stopped, QStringList({root + "/A.ntf", root + "/z.toc"}));
}

}  // namespace
