// Picture windows: opening, layout, closing, the kept picture and its layer, and the cursor.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSizeGrip>
#include <utility>
#include <vector>

#include "AppSettings.h"
#include "ClaimingPng.h"
#include "DirectElevation.h"
#include "GdalTools.h"
#include "ImageFiles.h"
#include "MapData.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmPic.h"

using namespace orv;

namespace {

class PicWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetCursor();
        ResetPictureOpen();
        TaskState = 0;
        SetTaskView(&rec);
        MapGrid.allocate(11, 11);
        MapBounds.lon1 = MapBounds.lon4 = 5, MapBounds.lon2 = MapBounds.lon3 = 6;
        MapBounds.lat1 = MapBounds.lat2 = 46, MapBounds.lat3 = MapBounds.lat4 = 45;
        MapGrid.at(5, 5) = 123;
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(ws.file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
};

}  // namespace

TEST_F(PicWindowTest, BlankPicturesTakeGeneratedNamesAndTheGridSize) {
    frmPic* a = OpenPicture("", -1);
    frmPic* b = OpenPicture("", -1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->filename, "Picture1.bmp");
    EXPECT_EQ(b->filename, "Picture2.bmp");
    EXPECT_EQ(b->caption(), "../Picture2.bmp");
    for (frmPic* w : {a, b}) {
        EXPECT_EQ(w->Pictype, PicMap);
        EXPECT_EQ(w->lon2, 0.0f);
        EXPECT_EQ(w->Source, "Custom picture");
        EXPECT_EQ(w->Picture1->ScaleWidth(), 11);
        EXPECT_EQ(w->Picture1->ScaleHeight(), 11);
    }
    EXPECT_EQ(CurrentPicture, b);
    EXPECT_EQ(PictureWindows(), (std::vector<frmPic*>{a, b}));
}

TEST_F(PicWindowTest, PictureWithItsCalibrationFile) {
    ASSERT_TRUE(SaveImageFile(pictest::TestPattern(201, 101), ws.file("chart.png")));
    write("chart.dat", "2\r\n5,46\r\n7,46\r\n7,45\r\n5,45\r\nHarbour\r\n");
    frmPic* w = OpenPicture("\"" + ws.file("chart.png") + "\"", 2);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Pictype, PicCalibrated);
    EXPECT_EQ(w->Source, "Harbour");
    EXPECT_EQ(w->Picture1->ScaleWidth(), 201);
    float lon = 0, lat = 0;
    EXPECT_TRUE(PixelToLonLat(w, 100, 50, lon, lat));
    EXPECT_FLOAT_EQ(lon, 6.0f);
    EXPECT_FLOAT_EQ(lat, 45.5f);
    // The same file again reuses the window and reads its side file again.
    write("chart.dat", "2\r\n5,47\r\n7,47\r\n7,45\r\n5,45\r\nHarbour\r\n");
    EXPECT_EQ(OpenPicture(ws.file("chart.png"), 2), w);
    EXPECT_EQ(PictureWindows().size(), 1u);
    EXPECT_FLOAT_EQ(w->lat1, 47.0f);
}

TEST_F(PicWindowTest, KindsWithoutSideFiles) {
    ASSERT_TRUE(SaveImageFile(pictest::TestPattern(20, 10), ws.file("plain.png")));
    const struct { int16_t asked, result; } cases[] = {{2, PicNone}, {1, PicMap}, {0, PicNone}};
    for (const auto& c : cases) {
        frmPic* w = OpenPicture(ws.file("plain.png"), c.asked);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->Pictype, c.result) << c.asked;
        EXPECT_EQ(w->lon1, 0.0f);
    }
    // Missing files open nothing for kinds 0 and above; a blank picture of that name for -1.
    EXPECT_EQ(OpenPicture(ws.file("absent.png"), 0), nullptr);
    frmPic* blank = OpenPicture(ws.file("absent.png"), -1);
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->filename, "absent.png");
    EXPECT_EQ(blank->Pictype, PicMap);
}

TEST_F(PicWindowTest, AMissingPictureIsLookedForBesideTheNetworksFileInUseNow) {
    QDir(ws.path()).mkpath("first");
    QDir(ws.path()).mkpath("second");
    ASSERT_TRUE(SaveImageFile(pictest::TestPattern(20, 10), ws.file("first/a.png")));
    ASSERT_TRUE(SaveImageFile(pictest::TestPattern(30, 10), ws.file("second/b.png")));
    const QString saved = CurrentNetFile;
    // Opened while the first networks file is in use: found beside it.
    CurrentNetFile = ws.file("first/one.net");
    frmPic* a = OpenPicture(ws.file("elsewhere/a.png"), 2);
    ASSERT_TRUE(a);
    EXPECT_EQ(QFileInfo(a->filename).canonicalFilePath(), QFileInfo(ws.file("first/a.png")).canonicalFilePath());
    // Another networks file now in use (a new one, or the same saved under another name): its
    // folder is searched, the first one no longer.
    CurrentNetFile = ws.file("second/two.net");
    delete a;
    EXPECT_EQ(OpenPicture(ws.file("elsewhere/a.png"), 2), nullptr);
    frmPic* b = OpenPicture(ws.file("elsewhere/b.png"), 2);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Picture1->ScaleWidth(), 30);
    CurrentNetFile = saved;
}

// A picture that cannot be read, or whose header claims more pixels than the program holds, is
// reported and opens no window; the window already showing that file keeps its picture.
TEST_F(PicWindowTest, UnreadableOrTooLargePictureIsReportedAndOpensNoWindow) {
    write("bad.jpg", "not a jpeg at all");
    write("bad.png", "not a png either");
    ASSERT_TRUE(testkit::WriteClaimingPng(ws.file("huge.png"), 60000, 60000));
    frmPic* before = OpenPicture("", -1);
    struct Case {
        const char* name;
        const char* says;
    } cases[] = {{"bad.jpg", "bad.jpg"}, {"bad.png", "bad.png"}, {"huge.png", "too large (60000 x 60000 pixels; the limit is 400 million pixels)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        EXPECT_EQ(OpenPicture(ws.file(c.name), 0), nullptr);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.shown()[0].contains(QLatin1String(c.says))) << answers.shown()[0].toStdString();
        EXPECT_EQ(PictureWindows().size(), 1u);
        EXPECT_EQ(CurrentPicture, before);
    }
    // The same file in a window already: a failed reload leaves that window as it was.
    QImage small(4, 3, QImage::Format_RGB32);
    small.fill(Qt::red);
    ASSERT_TRUE(SaveImageFile(small, ws.file("shown.png")));
    frmPic* shown = OpenPicture(ws.file("shown.png"), 0);
    ASSERT_TRUE(shown);
    const QString caption = shown->caption();
    ASSERT_TRUE(testkit::WriteClaimingPng(ws.file("shown.png"), 60000, 60000));
    answers.clear();
    EXPECT_EQ(OpenPicture(ws.file("shown.png"), 0), nullptr);
    EXPECT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(shown->Picture1->kept().size(), QSize(4, 3));
    EXPECT_EQ(shown->caption(), caption);
    EXPECT_EQ(PictureWindows().size(), 2u);
}

TEST_F(PicWindowTest, ClosingDuringATaskStopsItAndKeepsTheWindow) {
    frmPic* w = OpenPicture("", -1);
    TaskState = 1;
    EXPECT_FALSE(w->close());
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(PictureWindows().size(), 1u);
    EXPECT_EQ(CurrentPicture, w);
    EXPECT_TRUE(w->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(PictureWindows().empty());
    EXPECT_TRUE(CurrentPicture.isNull());
}

TEST_F(PicWindowTest, LayoutCentresOrScrolls) {
    frmPic* w = NewPictureWindow();
    const int bar = w->HScroll1->sizeHint().height();
    const int vbar = w->VScroll1->sizeHint().width();
    const struct {
        const char* name;
        int pw, ph;
        bool h, v, grip;
    } cases[] = {
        {"smaller: centred", 200, 100, false, false, false},
        {"wider only", 600, 100, true, false, false},
        {"wider, and too tall once the bar is in", 600, 300 - bar / 2, true, true, true},
        {"both larger", 900, 900, true, true, true},
        {"taller only", 200, 500, false, true, false},
    };
    for (const auto& c : cases) {
        w->resize(400, 300);
        w->Picture1->setKept(pictest::TestPattern(c.pw, c.ph));
        w->Picture1->move(0, 0);
        ArrangePicture(w);
        EXPECT_EQ(!w->HScroll1->isHidden(), c.h) << c.name;
        EXPECT_EQ(!w->VScroll1->isHidden(), c.v) << c.name;
        EXPECT_EQ(!w->Picture2->isHidden(), c.grip) << c.name;
        if (!c.h) EXPECT_EQ(w->Picture1->x(), ((c.v ? 400 - vbar : 400) - c.pw) / 2) << c.name;
        if (c.h) EXPECT_EQ(w->HScroll1->maximum(), c.pw - w->HScroll1->width()) << c.name;
    }
    // Scrolling moves the picture.
    w->VScroll1->setValue(50);
    EXPECT_EQ(w->Picture1->y(), -50);
}

// A bar hidden by a later layout keeps no range: no value left from the time it showed, nor one set
// while it is hidden, moves the picture away from the centre; shown again, each bar tells where the
// picture stands.
TEST_F(PicWindowTest, AHiddenBarNeverMovesThePicture) {
    frmPic* w = NewPictureWindow();
    w->resize(200, 150);
    w->Picture1->setKept(pictest::TestPattern(300, 300));
    ArrangePicture(w);
    ASSERT_FALSE(w->HScroll1->isHidden());
    ASSERT_FALSE(w->VScroll1->isHidden());
    w->HScroll1->setValue(w->HScroll1->maximum() / 2);
    w->VScroll1->setValue(w->VScroll1->maximum() / 2);
    ASSERT_LT(w->Picture1->x(), 0);

    w->resize(600, 500);
    ArrangePicture(w);  // as the window's resize handler does
    EXPECT_TRUE(w->HScroll1->isHidden());
    EXPECT_TRUE(w->VScroll1->isHidden());
    const QPoint centred((600 - 300) / 2, (500 - 300) / 2);
    EXPECT_EQ(w->Picture1->pos(), centred);
    w->HScroll1->setValue(48);
    w->VScroll1->setValue(49);
    EXPECT_EQ(w->Picture1->pos(), centred);

    w->resize(200, 150);
    ArrangePicture(w);
    ASSERT_FALSE(w->HScroll1->isHidden());
    ASSERT_FALSE(w->VScroll1->isHidden());
    EXPECT_EQ(w->HScroll1->value(), -w->Picture1->x());
    EXPECT_EQ(w->VScroll1->value(), -w->Picture1->y());
}

// Opened inside the main window's frame, a picture larger than its window shows its middle: each
// bar that shows stands at the middle of its range (its maximum halved), and opening it again
// brings it back there; one smaller than its window is centred without bars.
TEST_F(PicWindowTest, AnOpenedPictureShowsItsMiddle) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    int16_t childState = 0;
    SetPictureHost({&area, &childState});
    for (QSize size : {QSize(1500, 1200), QSize(2400, 900), QSize(900, 2400)}) {
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height());
        const QString file = ws.file(QStringLiteral("large%1.png").arg(size.width()));
        ASSERT_TRUE(pictest::TestPattern(size.width(), size.height()).save(file));
        frmPic* pic = OpenPicture(file, 2);
        ASSERT_TRUE(pic);
        QApplication::processEvents();
        for (int again = 0; again < 2; ++again) {
            SCOPED_TRACE(again);
            EXPECT_FALSE(pic->HScroll1->isHidden() && pic->VScroll1->isHidden());
            if (!pic->HScroll1->isHidden()) {
                EXPECT_GT(pic->HScroll1->maximum(), 0);
                EXPECT_EQ(pic->HScroll1->value(), pic->HScroll1->maximum() / 2);
                EXPECT_EQ(pic->Picture1->x(), -(pic->HScroll1->maximum() / 2));
                pic->HScroll1->setValue(0);  // scrolled to a corner before it is opened again
            }
            if (!pic->VScroll1->isHidden()) {
                EXPECT_GT(pic->VScroll1->maximum(), 0);
                EXPECT_EQ(pic->VScroll1->value(), pic->VScroll1->maximum() / 2);
                EXPECT_EQ(pic->Picture1->y(), -(pic->VScroll1->maximum() / 2));
                pic->VScroll1->setValue(pic->VScroll1->maximum());
            }
            EXPECT_EQ(OpenPicture(file, 2), pic);
            QApplication::processEvents();
        }
    }

    ASSERT_TRUE(pictest::TestPattern(60, 40).save(ws.file("small.png")));
    frmPic* small = OpenPicture(ws.file("small.png"), 2);
    EXPECT_TRUE(small);
    if (small) {
        small->frame()->resize(400, 300);
        QApplication::processEvents();
        EXPECT_TRUE(small->HScroll1->isHidden());
        EXPECT_TRUE(small->VScroll1->isHidden());
        EXPECT_EQ(small->Picture1->pos(), QPoint((small->width() - 60) / 2, (small->height() - 40) / 2));
    }
    for (frmPic* w : PictureWindows()) delete w->frame();
    SetPictureHost({});
}

TEST_F(PicWindowTest, LayoutOfAWindowSmallerThanAScrollBarEnds) {
    frmPic* w = NewPictureWindow();
    const int hbar = w->HScroll1->sizeHint().height();
    const int vbar = w->VScroll1->sizeHint().width();
    ASSERT_GT(hbar, 2);
    ASSERT_GT(vbar, 2);
    // One side narrower than its scroll bar while the other still has room, each way round, and both.
    const struct {
        const char* name;
        int ww, wh;
    } cases[] = {
        {"narrower than the bar", vbar / 2, 300},
        {"lower than the bar", 400, hbar / 2},
        {"both", vbar / 2, hbar / 2},
    };
    for (const auto& c : cases) {
        w->resize(c.ww, c.wh);
        ASSERT_EQ(w->QWidget::size(), QSize(c.ww, c.wh)) << c.name;
        w->Picture1->setKept(pictest::TestPattern(600, 500));
        w->Picture1->move(0, 0);
        ArrangePicture(w);
        EXPECT_FALSE(w->HScroll1->isHidden()) << c.name;
        EXPECT_FALSE(w->VScroll1->isHidden()) << c.name;
        // Scrolling still reaches every part of the picture.
        EXPECT_GE(w->HScroll1->maximum(), 600 - c.ww) << c.name;
        EXPECT_GE(w->VScroll1->maximum(), 500 - c.wh) << c.name;
    }
    // Back to a normal size, the layout is as before.
    w->resize(400, 300);
    w->Picture1->setKept(pictest::TestPattern(200, 100));
    ArrangePicture(w);
    EXPECT_TRUE(w->HScroll1->isHidden());
    EXPECT_TRUE(w->VScroll1->isHidden());
}

TEST_F(PicWindowTest, KeptPictureAndVolatileLayer) {
    frmPic* w = NewPictureWindow();
    QImage base(10, 10, QImage::Format_RGB32);
    base.fill(Qt::blue);
    w->Picture1->setKept(base);
    w->Picture1->layer().setPixel(3, 3, qRgb(255, 0, 0));
    EXPECT_EQ(w->Picture1->currentImage().pixel(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(w->Picture1->kept().pixel(3, 3), qRgb(0, 0, 255));
    w->Picture1->clearLayer();
    EXPECT_EQ(w->Picture1->currentImage().pixel(3, 3), qRgb(0, 0, 255));
    w->Picture1->layer().setPixel(4, 4, qRgb(0, 255, 0));
    w->Picture1->commit();
    w->Picture1->clearLayer();
    EXPECT_EQ(w->Picture1->kept().pixel(4, 4), qRgb(0, 255, 0));
}

TEST_F(PicWindowTest, ACommitKeepsWhatOthersHoldAndRenewsTheKey) {
    // Small and large pictures (a large one's layer lies on a mapping of its own), the kept
    // picture held elsewhere or not.
    for (QSize size : {QSize(10, 10), QSize(1500, 1000)})
        for (bool held : {false, true}) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height() << (held ? " held" : ""));
            frmPic* w = NewPictureWindow();
            QImage base(size, QImage::Format_RGB32);
            base.fill(Qt::blue);
            w->Picture1->setKept(base);
            base = QImage();
            QImage holder;
            if (held) holder = w->Picture1->kept();
            const qint64 key = w->Picture1->kept().cacheKey();
            w->Picture1->layer().setPixel(3, 3, qRgb(255, 0, 0));
            {
                QPainter p(&w->Picture1->layer());
                p.fillRect(QRect(size.width() - 4, size.height() - 2, 4, 2), QColor(0, 255, 0, 128));
            }
            QImage want(size, QImage::Format_RGB32);
            want.fill(Qt::blue);
            QPainter(&want).drawImage(0, 0, w->Picture1->layer());
            EXPECT_EQ(w->Picture1->currentImage(), want);
            w->Picture1->commit();
            EXPECT_EQ(w->Picture1->kept(), want);
            EXPECT_NE(w->Picture1->kept().cacheKey(), key);
            EXPECT_EQ(w->Picture1->currentImage(), want);
            if (held) {
                EXPECT_EQ(holder.pixel(3, 3), qRgb(0, 0, 255));
                EXPECT_EQ(holder.pixel(size.width() - 1, size.height() - 1), qRgb(0, 0, 255));
            }
        }
}

// What a window shows and what its picture reads as, against the picture made by hand: filled grey
// at its new size, then the old picture over its north-west corner.
TEST_F(PicWindowTest, AWidenedPictureIsGreyWhereverItIsShownOrRead) {
    // Small pictures and large ones (on mappings of their own); each step from the one before, with
    // the grey of the earlier steps not yet read.
    const std::vector<std::vector<QSize>> runs = {
        {{30, 25}, {40, 12}, {15, 30}, {15, 30}},
        {{1200, 1100}, {600, 1500}, {2100, 700}},
        {{1, 1}, {1300, 1000}},
    };
    for (const auto& run : runs) {
        frmPic* w = NewPictureWindow();
        QImage want(20, 10, QImage::Format_RGB32);
        want.fill(Qt::magenta);
        w->Picture1->setKept(want);
        for (const QSize size : run) {
            SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
            QImage next(size, QImage::Format_RGB32);
            next.fill(QColor(128, 128, 128));
            QPainter(&next).drawImage(0, 0, want);
            want = next;
            w->Picture1->resizePicture(size.width(), size.height());
            EXPECT_EQ(w->Picture1->ScaleWidth(), size.width());
            EXPECT_EQ(w->Picture1->ScaleHeight(), size.height());
        }
        // Shown before the picture is read, then read.
        EXPECT_EQ(w->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32), want);
        EXPECT_EQ(w->Picture1->currentImage(), want);
        EXPECT_EQ(w->Picture1->kept(), want);
    }
}

// A commit of the part where the layer was drawn, and one of a layer drawn opaque all over, against
// the whole commit of the same layer, on pictures whose grey is not yet read.
TEST_F(PicWindowTest, APartOrAnOpaqueLayerCommitsAsAWholeCommitDoes) {
    for (QSize size : {QSize(30, 20), QSize(1500, 1000)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        QImage base(10, 10, QImage::Format_RGB32);
        base.fill(Qt::blue);
        QImage grey(size, QImage::Format_RGB32);
        grey.fill(QColor(128, 128, 128));
        QPainter(&grey).drawImage(0, 0, base);
        // Opaque, translucent and transparent pixels, across the old picture's edge.
        const QRect part(5, 4, 12, 9);
        const auto drawPart = [&](QImage& layer) {
            QPainter p(&layer);
            p.fillRect(QRect(5, 4, 12, 3), QColor(255, 0, 0));
            p.fillRect(QRect(5, 7, 12, 6), QColor(0, 255, 0, 100));
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRect(9, 9, 2, 2), Qt::transparent);
        };
        QImage want = grey;
        {
            QImage layer(size, QImage::Format_ARGB32_Premultiplied);
            layer.fill(Qt::transparent);
            drawPart(layer);
            QPainter(&want).drawImage(0, 0, layer);
        }
        for (bool held : {false, true}) {
            frmPic* w = NewPictureWindow();
            PictureSurface* s = w->Picture1;
            s->setKept(base);
            s->resizePicture(size.width(), size.height());
            EXPECT_TRUE(s->layerBlank());
            drawPart(s->layer());
            EXPECT_FALSE(s->layerBlank());
            QImage holder;
            if (held) holder = s->kept();
            const qint64 key = s->kept().cacheKey();
            s->commit(part);
            EXPECT_TRUE(s->layerBlank());
            EXPECT_EQ(s->kept(), want) << held;
            EXPECT_EQ(s->currentImage(), want) << held;
            EXPECT_NE(s->kept().cacheKey(), key) << held;
            if (held) EXPECT_EQ(holder, grey);
            // Nothing drawn: the picture stays, with a new key.
            const qint64 again = s->kept().cacheKey();
            s->commit(QRect());
            EXPECT_EQ(s->kept(), want);
            EXPECT_NE(s->kept().cacheKey(), again);
        }
        // An opaque layer over the whole picture becomes the picture, its pixels not copied.
        QImage layerWant(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                layerWant.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, (x + y) & 255));
        want = grey;
        QPainter(&want).drawImage(0, 0, layerWant);
        for (bool held : {false, true}) {
            frmPic* w = NewPictureWindow();
            PictureSurface* s = w->Picture1;
            s->setKept(base);
            s->resizePicture(size.width(), size.height());
            QImage& layer = s->layer();
            QPainter(&layer).drawImage(0, 0, layerWant);
            const uchar* pixels = std::as_const(*s).layer().constBits();
            QImage holder;
            if (held) holder = layer;
            const qint64 key = s->kept().cacheKey();
            s->commitOpaqueLayer();
            EXPECT_EQ(s->kept(), want) << held;
            EXPECT_EQ(s->kept().format(), QImage::Format_RGB32);
            EXPECT_EQ(s->kept().constBits() == pixels, !held);
            EXPECT_NE(s->kept().cacheKey(), key);
            EXPECT_TRUE(s->layerBlank());
            EXPECT_EQ(s->currentImage(), want);
            if (held) EXPECT_EQ(holder, layerWant);
        }
    }
}

TEST_F(PicWindowTest, WhileTheLayerIsDrawnTheWindowShowsOnlyItsFinishedPart) {
    frmPic* w = NewPictureWindow();
    QImage base(20, 10, QImage::Format_RGB32);
    base.fill(Qt::blue);
    w->Picture1->setKept(base);
    w->Picture1->layer().fill(QColor(255, 0, 0));
    const auto shown = [w](int x, int y) { return w->Picture1->grab().toImage().pixel(x, y); };
    EXPECT_EQ(shown(15, 5), qRgb(255, 0, 0));
    // Finished: the west half and one pixel of the east half.
    QRegion finished(0, 0, 10, 10);
    finished += QRect(12, 2, 1, 1);
    w->Picture1->showLayerWithin(finished);
    EXPECT_EQ(shown(3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(shown(12, 2), qRgb(255, 0, 0));
    EXPECT_EQ(shown(15, 5), qRgb(0, 0, 255));
    EXPECT_EQ(shown(19, 9), qRgb(0, 0, 255));
    // The picture itself is whole all the while.
    EXPECT_EQ(w->Picture1->currentImage().pixel(15, 5), qRgb(255, 0, 0));
    w->Picture1->showLayerWithin(QRegion());
    EXPECT_EQ(shown(3, 3), qRgb(0, 0, 255));
    w->Picture1->showWholeLayer();
    EXPECT_EQ(shown(15, 5), qRgb(255, 0, 0));
    // A new picture shows its whole layer.
    w->Picture1->showLayerWithin(QRegion());
    w->Picture1->setKept(base);
    w->Picture1->layer().fill(QColor(0, 255, 0));
    EXPECT_EQ(shown(15, 5), qRgb(0, 255, 0));
}

TEST_F(PicWindowTest, SavingRenamesTheWindow) {
    frmPic* w = OpenPicture("", -1);
    w->PicIsNew = true;
    SavePicture(w, ws.file("saved.png"));
    EXPECT_EQ(w->caption(), "../saved.png");
    EXPECT_EQ(w->filename, ws.file("saved.png"));
    EXPECT_FALSE(w->PicIsNew);
    EXPECT_TRUE(QFile::exists(ws.file("saved.dat")));
}

TEST_F(PicWindowTest, CursorOnAndOffTheMap) {
    MoveCursor(5.5f, 45.5f);
    EXPECT_EQ(CursorCol, 5);
    EXPECT_EQ(CursorRow, 5);
    EXPECT_EQ(CursorElevation, 123.0f);
    EXPECT_TRUE(rec.progressText.endsWith("  x=5 y=5 Map= 123m")) << rec.progressText.toStdString();
    MoveCursor(190.0f, 10.0f);
    EXPECT_FLOAT_EQ(CursorLon, -170.0f);
    EXPECT_FLOAT_EQ(CursorLat, 10.0f);
    EXPECT_TRUE(rec.progressText.endsWith("<Out of map bounds>"));
    EXPECT_EQ(CursorCol, 5);
    EXPECT_EQ(CursorRow, 5);
    EXPECT_EQ(CursorElevation, 123.0f);
    // While a task runs nothing moves.
    TaskState = 1;
    rec.progressText.clear();
    MoveCursor(5.5f, 45.5f);
    EXPECT_FLOAT_EQ(CursorLon, -170.0f);
    EXPECT_TRUE(rec.progressText.isEmpty());
}

TEST_F(PicWindowTest, CursorAddsTheElevationFilesAnswerWhileTheyAreInUse) {
    // The real SRTM3 tile N57E011 as the bottom layer.
    SourceKind[0] = int16_t(ElevationSource::SRTM);
    SourcePath[0] = QStringLiteral(ORV_TEST_DATA "/srtm3");
    const QRegularExpression direct(QStringLiteral(" Direct=-?\\d+\\.\\d\\dm SRTM$"));
    SRTMuse = 0;
    MoveCursor(11.5f, 57.5f);
    EXPECT_FALSE(rec.progressText.contains("Direct=")) << rec.progressText.toStdString();
    SRTMuse = 1;
    MoveCursor(11.5f, 57.5f);
    EXPECT_TRUE(rec.progressText.contains(direct)) << rec.progressText.toStdString();
    // No tile answers here: nothing is added.
    MoveCursor(5.5f, 45.5f);
    EXPECT_FALSE(rec.progressText.contains("Direct=")) << rec.progressText.toStdString();
    SRTMuse = 0;
    SourceKind[0] = 0;
    SourcePath[0].clear();
    ResetDirectElevation();
}

TEST_F(PicWindowTest, CrossHairs) {
    frmPic* map = OpenPicture("", -1);
    map->Picture1->setKept(pictest::TestPattern(201, 101));
    map->lon1 = map->lon4 = 5, map->lon2 = map->lon3 = 7, map->lat1 = map->lat2 = 46,
    map->lat3 = map->lat4 = 45;
    frmPic* stereo = OpenPicture("", -1);
    stereo->Picture1->setKept(pictest::TestPattern(201, 101));
    static_cast<PicData&>(*stereo) = static_cast<const PicData&>(*map);
    stereo->Source = "Stereo pair";
    MoveCursor(6.0f, 45.5f);
    EXPECT_TRUE(map->Picture1->Line1.visible);
    EXPECT_TRUE(map->Picture1->Line2.visible);
    EXPECT_EQ(map->Picture1->Line1.line.x1(), 100);
    EXPECT_EQ(map->Picture1->Line2.line.y1(), 50);
    EXPECT_FALSE(stereo->Picture1->Line1.visible);
    EXPECT_FALSE(stereo->Picture1->Line2.visible);
    // A visible selection disappears with the cursor leaving the picture.
    map->Picture1->Shape2.visible = true;
    MoveCursor(9.0f, 45.5f);
    EXPECT_FALSE(map->Picture1->Line1.visible);
    EXPECT_FALSE(map->Picture1->Shape2.visible);
}

TEST_F(PicWindowTest, InsideTheMainWindowFrame) {
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    int16_t childState = 0;
    SetPictureHost({&area, &childState});
    frmPic* a = OpenPicture("", -1);
    ASSERT_TRUE(a);
    auto* sub = qobject_cast<QMdiSubWindow*>(a->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->windowTitle(), "../Picture1.bmp");
    // Maximising one makes the next open maximised; restoring makes the next open normal.
    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(childState, 2);
    frmPic* b = OpenPicture("", -1);
    EXPECT_TRUE(b->frame()->isMaximized());
    b->frame()->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(childState, 0);
    frmPic* c = OpenPicture("", -1);
    EXPECT_FALSE(c->frame()->isMaximized());
    // Activation shows the picture's source in the status line.
    b->Source = "source of b";
    area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    EXPECT_EQ(ActivePicture(), b);
    EXPECT_EQ(rec.lastStatus(), "source of b");
    for (frmPic* w : PictureWindows()) delete w->frame();
    SetPictureHost({});
}

TEST_F(PicWindowTest, ThreeDViewsShowOnlyTheVerticalLine) {
    frmPic* view = OpenPicture("", -1);
    view->Picture1->setKept(pictest::TestPattern(100, 80));
    view->Pictype = Pic3D;
    MoveCursor(5.5f, 45.5f);  // no projection installed: hidden
    EXPECT_FALSE(view->Picture1->Line1.visible);
    SetMapTo3DPicture([](frmPic*, float, float, float elev, float& x, float& y) {
        x = 40;
        y = elev / 10;  // 123 m -> row 12.3
        return true;
    });
    MoveCursor(5.5f, 45.5f);
    EXPECT_TRUE(view->Picture1->Line1.visible);
    EXPECT_FALSE(view->Picture1->Line2.visible);
    EXPECT_EQ(view->Picture1->Line1.line, QLine(40, 0, 40, 12));
    SetMapTo3DPicture([](frmPic*, float, float, float, float&, float&) { return false; });
    MoveCursor(5.5f, 45.5f);
    EXPECT_FALSE(view->Picture1->Line1.visible);
    SetMapTo3DPicture(nullptr);
}
