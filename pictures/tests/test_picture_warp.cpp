// Pictures made from pictures by their corners: the merge of one map picture into another, rotation
// checked against ImageMagick, orthorectification checked against gdalwarp, projection, "Fit to a
// window", and an unreferenced source that is turned on the unit square.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>

#include "AppSettings.h"
#include "GdalTools.h"
#include "MapData.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PicTransform.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {

// Builds small pictures in memory, runs one operation on them and checks the pixels, size, kind
// and corners that come out. Merging is given its source and target; the other operations work on
// the active window, which is why the fixture activates each picture it makes. Results are checked
// by corner arithmetic or, where ImageMagick or GDAL is installed, by pixel comparison with their
// output, summed up in this struct. Windows, the task state, the task view and the keep question
// are globals, so they are put back to a known state around each test.
struct Difference {
    // Averaged over single colour channels, not pixels. It stays 0 when no pixel was compared, so
    // a test that trusts it must also check the count.
    double mean = 0;
    int max = 0;
    int compared = 0;
};

class PictureWarpTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetPictureOpen();
        MapGrid.allocate(20, 20);
        TaskState = 0;
        // Neutral values: the merge tests expect the source's colours to arrive unchanged but for
        // rounding.
        MergeContrast = MergeBrightness = 1;
        // A question left by an earlier test may hold references to that test's locals, so it is
        // dropped before anything can call it.
        SetKeepDrawingQuestion(nullptr);
        SetTaskView(&view);
    }
    void TearDown() override {
        // Tests leave their windows open; removing them here keeps them out of the next test's
        // window list and counts.
        for (frmPic* w : PictureWindows()) delete w;
        // The view is a member of the fixture and is destroyed with it, so the global pointer must
        // be dropped first.
        SetTaskView(nullptr);
        TaskState = 0;
    }

    // A picture window holding `image` with kind and corners, made the active one.
    frmPic* Picture(const QImage& image, int16_t kind, const GeoCorners& c = {}) {
        frmPic* w = NewPictureWindow();
        w->Picture1->setKept(image);
        w->Pictype = kind;
        c.applyTo(*w);
        w->Source = QStringLiteral("test source");
        // The picture made last is the active one. A test that makes several must activate the one
        // it wants before calling an operation that takes no window.
        ActivatePictureWindow(w);
        return w;
    }
    static GeoCorners Box(float lonW, float lonE, float latS, float latN) {
        // Corners run clockwise from the top left, as longitude and latitude pairs: Box(10, 11,
        // 45, 46) gives 10,46, 11,46, 11,45 and 10,45.
        return {lonW, latN, lonE, latN, lonE, latS, lonW, latS};
    }
    // Channel differences of two images over the pixels `use` accepts.
    template <typename Use>
    static Difference Compare(const QImage& a, const QImage& b, QPoint offsetInB, Use use) {
        Difference d;
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const int bx = x + offsetInB.x(), by = y + offsetInB.y();
                // Pixels that are refused by the filter or fall outside the second image are
                // skipped, not counted as differences. The count therefore tells how much of the
                // picture a small mean really covers.
                if (!use(x, y) || bx < 0 || by < 0 || bx >= b.width() || by >= b.height()) continue;
                const QRgb p = a.pixel(x, y), q = b.pixel(bx, by);
                // Signed differences of the three channels; alpha is ignored.
                for (int c : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    sum += std::abs(c);
                    d.max = std::max(d.max, std::abs(c));
                }
                ++d.compared;
            }
        // Each compared pixel added three values to the sum, hence the 3.
        if (d.compared) d.mean = sum / (3.0 * d.compared);
        return d;
    }

    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
};

TEST_F(PictureWarpTest, AMapPictureMergedIntoAnotherTakesTheSourcePixelsAtItsCorners) {
    const QImage pattern = pictest::TestPattern(201, 201);
    // 201 pixels span 200 steps over one degree, 0.005 degrees each. The target's west edge at
    // 10.25 is thus 50 steps in, and its 101 pixels have the same step, so no resampling is
    // needed.
    frmPic* source = Picture(pattern, PicMap, Box(10, 11, 45, 46));
    // The target covers the middle half of the source: pixel (c, r) is source pixel (50 + c, 50 + r).
    QImage grey(101, 101, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    frmPic* target = Picture(grey, PicMap, Box(10.25f, 10.75f, 45.25f, 45.75f));
    MergePicture(source, target, 0);
    // Positions along a row are accumulated in single precision: a level of difference is allowed.
    const Difference d =
        Compare(target->Picture1->kept(), pattern, QPoint(50, 50), [](int, int) { return true; });
    // Each target pixel found a partner in the pattern, so the limit on the largest difference
    // holds for the whole picture.
    EXPECT_EQ(d.compared, 101 * 101);
    EXPECT_LE(d.max, 1);
    EXPECT_TRUE(view.status.contains("Merging pictures..."));
    EXPECT_EQ(view.lastStatus(), "Completed.");
    EXPECT_EQ(TaskState, 0);
    EXPECT_TRUE(target->PicIsNew);

    // A source without georeference lands nowhere.
    frmPic* plain = Picture(pattern, PicNone);
    QImage blank(50, 50, QImage::Format_RGB32);
    blank.fill(qRgb(1, 2, 3));
    frmPic* other = Picture(blank, PicMap, Box(10.25f, 10.75f, 45.25f, 45.75f));
    MergePicture(plain, other, 0);
    EXPECT_EQ(other->Picture1->kept(), blank);
}

TEST_F(PictureWarpTest, AMergeOrARotationClearsOnlyTheDrawingsOfItsTargetAndSource) {
    // The main window's part of a task's start: every picture's drawings go, unless kept.
    struct ClearingView : testkit::RecordingTaskView {
        void clearOverlays() override { ClearPictureLayers(); }
    } clearing;
    // Stands in for the fixture's view during this test, so that a task's start reaches the
    // picture layers.
    SetTaskView(&clearing);
    // The comma expression commits the drawing to the kept picture and then answers true, meaning
    // keep.
    SetKeepDrawingQuestion([](PictureSurface* box, const QString&) { return box->commit(), true; });
    const QRgb mark = qRgb(250, 0, 250);
    auto draw = [mark](frmPic* w) {
        // One layer pixel and one shape are marked, since the two are stored apart and could be
        // cleared apart.
        w->Picture1->layer().setPixel(3, 3, mark);
        w->Picture1->Shape2.visible = true;
    };
    auto drawn = [mark](frmPic* w) { return w->Picture1->layer().pixel(3, 3) == mark; };
    struct Case {
        const char* what;
        bool rotate;
    };
    for (const Case c : {Case{"merge", false}, Case{"rotation", true}}) {
        SCOPED_TRACE(c.what);
        // Lies at longitudes 20 to 21, away from the other pictures' 10 to 11, so no pixel of the
        // merge can fall on it.
        frmPic* bystander = Picture(pictest::TestPattern(30, 30), PicMap, Box(20, 21, 45, 46));
        frmPic* source = Picture(pictest::TestPattern(41, 41), PicMap, Box(10, 11, 45, 46));
        QImage grey(21, 21, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        // A rotation makes its own target window, so there is none to prepare and the pointer is
        // filled by the call below.
        frmPic* target = c.rotate ? nullptr : Picture(grey, PicMap, Box(10.25f, 10.75f, 45.25f, 45.75f));
        for (frmPic* w : {bystander, source}) draw(w);
        if (c.rotate) {
            ActivatePictureWindow(source);
            target = RotatePicture(30, 1);
        } else {
            MergePicture(source, target, 0);
        }
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(clearing.lastStatus(), "Completed.");
        EXPECT_TRUE(drawn(bystander));
        EXPECT_TRUE(bystander->Picture1->Shape2.visible);
        EXPECT_FALSE(drawn(source));
        // The second case must start without the first one's windows.
        for (frmPic* w : PictureWindows()) delete w;
    }
    // The local view ends with this function, while TearDown still deletes windows before it drops
    // the view. The fixture's own view has to be back by then.
    SetTaskView(&view);
}

TEST_F(PictureWarpTest, TheKeepQuestionDecidesWhereTheMergedPictureGoes) {
    frmPic* source = Picture(pictest::TestPattern(41, 41), PicMap, Box(10, 11, 45, 46));
    QImage grey(21, 21, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    frmPic* target = Picture(grey, PicMap, Box(10.25f, 10.75f, 45.25f, 45.75f));
    QString asked;
    SetKeepDrawingQuestion([&](PictureSurface* box, const QString& what) {
        asked = what;
        EXPECT_EQ(box, target->Picture1);
        // The question comes while the task is still running; the state returns to 0 only
        // afterwards.
        EXPECT_GT(TaskState, 0);
        return false;  // left volatile
    });
    MergePicture(source, target, 0);
    EXPECT_EQ(asked, "merged picture");
    // Refusing to keep leaves the stored picture grey, while the displayed image already shows the
    // merged pixels.
    EXPECT_EQ(target->Picture1->kept(), grey);
    EXPECT_NE(target->Picture1->currentImage(), grey);
}

TEST_F(PictureWarpTest, RotationMatchesImageMagickAndPutsAnUnreferencedSourceOnTheUnitSquare) {
    QString convert = QStandardPaths::findExecutable("convert");
    if (convert.isEmpty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
    const QImage pattern = pictest::TestPattern(300, 200);
    const QString src = dir.filePath("src.png");
    ASSERT_TRUE(pattern.save(src));
    frmPic* a = Picture(pattern, PicNone);

    struct Case {
        float angle;
        bool sizesExact;
    };
    // Quarter and half turns map the pixel grid onto itself, so their sizes must agree exactly. At
    // 30 degrees the size depends on how each program rounds the turned box.
    for (const Case c : {Case{90, true}, Case{180, true}, Case{-90, true}, Case{30, false}}) {
        SCOPED_TRACE(c.angle);
        // Each pass turns the same source again, whichever window the previous pass left active.
        ActivatePictureWindow(a);
        frmPic* n = RotatePicture(c.angle, 1);
        ASSERT_NE(n, nullptr);
        const QImage ours = n->Picture1->kept();
        // The angle in the name gives each pass its own output file, such as im-90.png.
        const QString out = dir.filePath(QStringLiteral("im%1.png").arg(c.angle));
        ASSERT_TRUE(pictest::RunTool(
            convert, {src, "-background", "white", "-rotate", QString::number(c.angle), out}));
        const QImage theirs(out);
        ASSERT_FALSE(theirs.isNull());
        if (c.sizesExact) {
            EXPECT_EQ(ours.size(), theirs.size());
        } else {
            // ImageMagick's shears leave a margin of a few pixels around the turned box.
            EXPECT_GE(theirs.width(), ours.width());
            EXPECT_LE(theirs.width(), ours.width() + 4);
            EXPECT_GE(theirs.height(), ours.height());
            EXPECT_LE(theirs.height(), ours.height() + 4);
        }
        // Content within the source's inscribed circle, both images centred on each other.
        const QPoint offset((theirs.width() - ours.width()) / 2, (theirs.height() - ours.height()) / 2);
        // For 300 by 200 pixels the radius is 100 - 6 = 94. That disc stays inside the picture at
        // any angle, and the 6 pixels keep blended edges out of the comparison.
        const double r = 0.5 * std::min(pattern.width(), pattern.height()) - 6;
        const QPointF centre(ours.width() / 2.0, ours.height() / 2.0);
        const Difference d = Compare(ours, theirs, offset, [&](int x, int y) {
            return std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) < r;
        });
        // The disc holds about 27,700 pixels, so this fails if the images are misplaced enough to
        // lose a good part of it.
        EXPECT_GT(d.compared, 20000);
        EXPECT_LT(d.mean, 4.0);
        EXPECT_LE(d.max, 32);
        // The source now lies on the unit square, and the new picture's corners are in its units.
        EXPECT_EQ(a->Pictype, PicCalibrated);
        // Clockwise from the top left at 0,1. The values are assigned, not computed, so they are
        // compared exactly, and they must stay the same through the later turns.
        const float unit[8] = {0, 1, 1, 1, 1, 0, 0, 0};
        const float got[8] = {a->lon1, a->lat1, a->lon2, a->lat2, a->lon3, a->lat3, a->lon4, a->lat4};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], unit[i]) << i;
        EXPECT_EQ(n->Pictype, PicCalibrated);
        if (c.angle == 90) {
            // Turned clockwise: the new top-left corner is the source's bottom-left, one pixel beyond.
            EXPECT_NEAR(n->lon1, 0, 1e-4);
            // 200 rows span 199 steps of the unit square. One pixel beyond the bottom is 200 steps
            // down, at 1 - 200/199 = -1/199. In the same way, column 300 lies at 300/299.
            EXPECT_NEAR(n->lat1, -1.0 / 199, 1e-4);
            EXPECT_NEAR(n->lon2, 0, 1e-4);
            EXPECT_NEAR(n->lat2, 1, 1e-4);
            EXPECT_NEAR(n->lon3, 300.0 / 299, 1e-4);
            EXPECT_NEAR(n->lat3, 1, 1e-4);
        }
    }
    // The turns changed the source's kind and corners but not its pixels. The pattern is converted
    // because images of different formats do not compare equal.
    EXPECT_EQ(a->Picture1->kept(), pattern.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PictureWarpTest, FittingAPlainPictureGivesItTheUnitSquare) {
    frmPic* a = Picture(pictest::TestPattern(100, 50), PicNone);
    // The fit uses one pixel less than the window each way: 200 by 100, twice the picture's 100 by
    // 50.
    a->resize(201, 101);
    frmPic* n = FitPictureToWindow();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Picture1->kept().size(), QSize(200, 100));
    EXPECT_EQ(a->Pictype, PicCalibrated);
    EXPECT_EQ(a->lon1, 0);
    EXPECT_EQ(a->lat1, 1);
    EXPECT_EQ(a->lon3, 1);
    EXPECT_EQ(a->lat3, 0);
    // The new picture spans the source and one pixel beyond it, in the source's units.
    EXPECT_EQ(n->Pictype, PicCalibrated);
    EXPECT_NEAR(n->lon1, 0, 1e-6);
    EXPECT_NEAR(n->lat1, 1, 1e-6);
    // 100 columns span 99 steps, so the column just beyond the last lies at 100/99, about 1.0101.
    // For the 50 rows the bottom is 1 - 50/49, about -0.0204.
    EXPECT_NEAR(n->lon3, 100.0 / 99, 1e-5);
    EXPECT_NEAR(n->lat3, 1 - 50.0 / 49, 1e-5);
    // A second turn starts from those corners.
    ActivatePictureWindow(a);
    // No turn and no stretch, yet the result again reaches 100/99: the source kept its unit square
    // and did not take over the wider corners of the fitted picture.
    frmPic* again = RotatePicture(0, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->lon3, 100.0 / 99, 1e-5);
}

TEST_F(PictureWarpTest, StretchWithoutTurnEnlargesAMapAndReachesOnePixelBeyondIt) {
    frmPic* a = Picture(pictest::TestPattern(101, 51), PicMap, Box(10, 11, 45, 45.5f));
    frmPic* n = RotatePicture(0, 2);
    ASSERT_NE(n, nullptr);
    // The stretch multiplies the pixel counts, 101 by 51 becoming 202 by 102, not the steps
    // between pixels.
    EXPECT_EQ(n->Picture1->kept().size(), QSize(202, 102));
    EXPECT_EQ(n->Pictype, PicCalibrated);
    EXPECT_FLOAT_EQ(n->lon1, 10);
    EXPECT_FLOAT_EQ(n->lat1, 45.5f);
    // One step is 0.01 degrees, and 101 steps from 10 end at 11.01. The bottom ends likewise at
    // 45.5 - 0.51 = 44.99.
    EXPECT_NEAR(n->lon2, 10 + 101.0 / 100, 1e-5);
    EXPECT_NEAR(n->lat3, 45.5 - 0.5 * 51.0 / 50, 1e-5);
    // Only the new picture becomes calibrated; a source that already has corners keeps its kind.
    EXPECT_EQ(a->Pictype, PicMap);
}

TEST_F(PictureWarpTest, FitToAWindowScalesByTheSmallerRatio) {
    frmPic* a = Picture(pictest::TestPattern(1000, 800), PicMap, Box(10, 11, 45, 46));
    a->resize(601, 401);
    frmPic* n = FitPictureToWindow();
    ASSERT_NE(n, nullptr);
    // The usable window is 600 by 400. The ratios are 0.6 across and 0.5 down, and the smaller one
    // gives 500 by 400 with the proportions kept.
    EXPECT_EQ(n->Picture1->kept().size(), QSize(500, 400));
}

TEST_F(PictureWarpTest, OrthorectificationMatchesGdalwarp) {
    const QString translate = pictest::GdalTool("gdal_translate"), warp = pictest::GdalTool("gdalwarp");
    if (translate.isEmpty() || warp.isEmpty()) GTEST_SKIP() << "GDAL is not installed";
    const int W = 240, H = 180;
    const QImage pattern = pictest::TestPattern(W, H);
    // A parallelogram (turned and sheared), so that the four corners describe an affine mapping.
    const GeoCorners c{10.0f, 46.0f, 11.0f, 46.2f, 11.1f, 45.5f, 10.1f, 45.3f};
    frmPic* a = Picture(pattern, PicCalibrated, c);
    frmPic* n = OrthorectifyPicture();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Pictype, PicMap);
    EXPECT_EQ(n->Source, "test source (Orthorectified)");
    // The result is the upright box around the four corners, and each side comes from a different
    // corner: west from the first, north from the second, east from the third and south from the
    // fourth.
    EXPECT_FLOAT_EQ(n->lon1, 10.0f);
    EXPECT_FLOAT_EQ(n->lon2, 11.1f);
    EXPECT_FLOAT_EQ(n->lat1, 46.2f);
    EXPECT_FLOAT_EQ(n->lat4, 45.3f);
    const QImage ours = n->Picture1->kept();
    const int w = ours.width(), h = ours.height();
    // The planner is asked again with the same corners and size, so this checks that the picture
    // follows the plan, not that the plan itself is right.
    const auto plan = PlanOrthorectify(*a, W, H);
    ASSERT_TRUE(plan);
    EXPECT_EQ(ours.size(), plan->size);

    // The same picture georeferenced by its corner pixels' centres, warped onto the same grid.
    const QString png = dir.filePath("a.png"), tif = dir.filePath("a.tif"), out = dir.filePath("n.tif");
    ASSERT_TRUE(pattern.save(png));
    // Nine significant digits are enough to write a float and read the same value back.
    auto gcp = [](double px, double py, float lon, float lat) {
        return QStringList{"-gcp", QString::number(px), QString::number(py), QString::number(lon, 'g', 9),
                           QString::number(lat, 'g', 9)};
    };
    QStringList args{"-q", "-of", "GTiff", "-a_srs", "EPSG:4326"};
    // GDAL counts pixel positions from the outer edge, so the first pixel's centre is at 0.5 and
    // the last column's at 239.5.
    args << gcp(0.5, 0.5, c.lon1, c.lat1) << gcp(W - 0.5, 0.5, c.lon2, c.lat2)
         << gcp(W - 0.5, H - 0.5, c.lon3, c.lat3) << gcp(0.5, H - 0.5, c.lon4, c.lat4) << png << tif;
    ASSERT_TRUE(pictest::RunTool(translate, args));
    // Our corners name pixel centres, so w pixels span w - 1 steps.
    const double xres = (double(n->lon2) - n->lon1) / (w - 1), yres = (double(n->lat1) - n->lat4) / (h - 1);
    // The extent given to gdalwarp runs along the outer edges of the pixels, half a step beyond
    // the centres on each side. Without that half step the two grids would be shifted and scaled
    // against each other.
    ASSERT_TRUE(pictest::RunTool(
        warp, {"-q", "-order", "1", "-r", "bilinear", "-te", QString::number(n->lon1 - xres / 2, 'g', 12),
               QString::number(n->lat4 - yres / 2, 'g', 12), QString::number(n->lon2 + xres / 2, 'g', 12),
               QString::number(n->lat1 + yres / 2, 'g', 12), "-ts", QString::number(w), QString::number(h),
               tif, out}));
    const QImage theirs = pictest::DecodeWithGdal(out, dir.path());
    ASSERT_EQ(theirs.size(), ours.size());

    // Interior pixels only: those whose source point lies three pixels or more inside the picture.
    const double ax = c.lon2 - c.lon1, ay = c.lat2 - c.lat1, bx = c.lon4 - c.lon1, by = c.lat4 - c.lat1;
    const double det = ax * by - ay * bx;
    const Difference d = Compare(ours, theirs, QPoint(0, 0), [&](int x, int y) {
        const double lon = n->lon1 + x * xres - c.lon1, lat = n->lat1 - y * yres - c.lat1;
        // Solves the point as u along the top edge plus v along the left edge. For the third
        // corner the offset is 1.1, -0.5 and the determinant -0.72, which gives u = 1 and v = 1.
        const double u = (lon * by - lat * bx) / det, v = (ax * lat - ay * lon) / det;
        const double sx = u * (W - 1), sy = v * (H - 1);
        return sx >= 3 && sy >= 3 && sx <= W - 4 && sy <= H - 4;
    });
    // The parallelogram fills about 73 percent of its box (0.72 of 0.99), so a quarter is a loose
    // floor that only catches a nearly empty comparison.
    EXPECT_GT(d.compared, w * h / 4);
    EXPECT_LT(d.mean, 1.5);
    EXPECT_LE(d.max, 8);
}

TEST_F(PictureWarpTest, ProjectionWidensThePolarEdge) {
    frmPic* a = Picture(pictest::TestPattern(200, 150), PicMap, Box(10, 11, 45, 46));
    frmPic* n = ProjectPicture();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Picture1->kept().size(), QSize(201, 150));
    EXPECT_EQ(n->Pictype, PicCalibrated);
    // The bottom corners keep their longitudes while the top ones move outward, so the top row
    // spans more than the source does and its ends stay blank.
    EXPECT_LT(n->lon1, 10);
    EXPECT_GT(n->lon2, 11);
    EXPECT_FLOAT_EQ(n->lon3, 11);
    EXPECT_FLOAT_EQ(n->lon4, 10);
    // The top corners show the grey of the blank picture, the bottom ones the source.
    const QImage img = n->Picture1->kept();
    EXPECT_EQ(img.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_NE(img.pixel(1, 148), qRgb(128, 128, 128));
    EXPECT_EQ(a->Pictype, PicMap);

    // Nothing for a picture without georeference or wider than 180 degrees.
    const auto before = PictureWindows().size();
    Picture(pictest::TestPattern(20, 20), PicNone);
    EXPECT_EQ(ProjectPicture(), nullptr);
    // 200 degrees wide, past the limit. It also stays the active picture for the
    // orthorectification below.
    Picture(pictest::TestPattern(20, 20), PicMap, Box(-100, 100, 0, 10));
    EXPECT_EQ(ProjectPicture(), nullptr);
    EXPECT_EQ(OrthorectifyPicture(), nullptr);  // kind 1 is refused as well
    // The two added windows are the ones made here; a refused operation must leave no window
    // behind.
    EXPECT_EQ(PictureWindows().size(), before + 2);
}

}  // namespace
