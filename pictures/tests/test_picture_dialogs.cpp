// The picture tools' dialogs: map picture properties, the user georeference, rotate/stretch, the world
// map with map fitting and areas, and the full-screen view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "GdalTools.h"
#include "MapData.h"
#include "MapFit.h"
#include "MapPicture.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "WorldMap.h"
#include "frmColors.h"
#include "frmCustom.h"
#include "frmFull.h"
#include "frmMapPro.h"
#include "frmPic.h"
#include "frmPicPro.h"
#include "frmRotate.h"

using namespace orv;

namespace {

// These tests open the picture dialogs on an active picture, fill their boxes or press their
// buttons, and compare the result with the picture's fields, the map globals and the stored
// settings. The property and georeference dialogs take their values when they are constructed, so
// the picture and globals have to be set up before that. Dialogs that block in their own event
// loop are answered by a timer queued beforehand, file dialogs by a dialog runner. The full-screen
// view is driven with simulated keys and mouse events.
class PictureDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected texts are written with a decimal point, so the number format must not
        // depend on the machine's locale.
        QLocale::setDefault(QLocale::c());
        // ORV_BIN_DIR has to be defined by the build as a quoted string, because it is joined to
        // the literal that follows it.
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetPictureOpen();
        ResetMapPicture();
        ResetCursor();
        // 21 x 21 cells over one degree each way. A 21 x 21 picture with the same corners
        // therefore matches the elevation data, and other sizes do not.
        MapGrid.allocate(21, 21);
        MapBounds.lon1 = MapBounds.lon4 = 10, MapBounds.lon2 = MapBounds.lon3 = 11;
        MapBounds.lat1 = MapBounds.lat2 = 46, MapBounds.lat3 = MapBounds.lat4 = 45;
        // The values differ from one another, so a test can tell from a box which field it was
        // filled from.
        MapInfo.Mapmode = 1, MapInfo.minx = 100, MapInfo.maxx = 900, MapInfo.con = 50, MapInfo.bri = 40;
        MapInfo.light = 315, MapInfo.hmin = 12, MapInfo.hmax = 880, MapInfo.hmoy = 300.3f;
        CurrentMapFile = QStringLiteral("/maps/alps.map");
        TaskState = 0;
        DrawToNewPicture = false;
        DrawObject = DrawTransparent = false;
        ObjectDrive = QStringLiteral("/objects");
        MergeContrast = MergeBrightness = 1;
        SetTaskView(&view);
        WriteSetting(QStringLiteral("Contour"), QStringLiteral("50"));
    }
    void TearDown() override {
        // The runner may hold references to a test's local variables, which no longer exist once
        // the test body has ended.
        SetDialogRunner(nullptr);
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        DrawToNewPicture = false;
        QLocale::setDefault(QLocale::system());
    }
    // Builds a picture window of the given size and kind. Without corners it gets the default
    // GeoCorners, whose coordinates are zero. The file name is only a label: nothing is saved
    // under it, so tests that need a real file set their own path.
    frmPic* Picture(int w, int h, int16_t kind, const GeoCorners& c = {}) {
        frmPic* f = NewPictureWindow();
        f->Picture1->setKept(pictest::TestPattern(w, h));
        f->Pictype = kind;
        c.applyTo(*f);
        f->filename = QStringLiteral("/pictures/shown.bmp");
        f->Source = QStringLiteral("Some source");
        // The dialogs are constructed without an argument and work on the active picture, so this
        // must come before any of them.
        ActivatePictureWindow(f);
        return f;
    }
    static GeoCorners Box(float lonW, float lonE, float latS, float latN) {
        // The order is longitude then latitude for each corner, clockwise from the top left.
        return {lonW, latN, lonE, latN, lonE, latS, lonW, latS};
    }
    // Red text marks a box whose value is out of range. It does not stop the dialog from using a
    // clamped value.
    static bool Red(const QLineEdit* e) { return e->palette().color(QPalette::Text) == QColor(Qt::red); }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
};

TEST_F(PictureDialogs, PicProInNewPictureModeShowsTheCurrentMap) {
    Picture(21, 21, PicMap, Box(10, 11, 45, 46));
    // The flag is read while the dialog is being constructed, so it has to be set first.
    DrawToNewPicture = true;
    frmPicPro d;
    EXPECT_EQ(d.windowTitle(), "../New picture properties");
    // The statistics are one label with CR LF between its lines. Splitting on both characters
    // leaves no stray CR at the line ends.
    const QStringList lines = d.statisticsLabel->text().split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Elevation data source: /maps/alps.map");
    EXPECT_EQ(lines[1], "Map statistics: Minimum 12.0 m - Maximum 880.0 m - Average 300.3 m");
    EXPECT_EQ(lines[2], "Fits elevation data in memory");
    EXPECT_EQ(lines[3], "Width=21 Pixels  Height=21 Pixels");
    EXPECT_EQ(lines[4], "Path: ");
    EXPECT_TRUE(d.drawModeOptions[1]->isChecked());
    EXPECT_EQ(d.bottomElevationEdit->text(), "100.00");
    EXPECT_EQ(d.topElevationEdit->text(), "900.00");
    EXPECT_EQ(d.contourIntervalEdit->text(), "50");
}

TEST_F(PictureDialogs, PicProEditsThePicturesOwnValuesAndTellsWhetherItFits) {
    frmPic* p = Picture(30, 30, PicMap, Box(10, 11, 45, 46));
    // Equal minimum and maximum mean that the picture has no statistics. The dialog then takes the
    // map's drawing mode as well, so mode 1 is checked and not the picture's own 4.
    p->hmin = p->hmax = 0;  // no statistics of its own: the current map's values show
    p->Mapmode = 4;
    {
        frmPicPro d;
        EXPECT_TRUE(d.drawModeOptions[1]->isChecked());
        EXPECT_TRUE(d.statisticsLabel->text().contains("Does not fit elevation data in memory"));  // 30 wide
        EXPECT_EQ(d.windowTitle(), "../shown.bmp properties");
        EXPECT_TRUE(d.statisticsLabel->text().endsWith("Path: /pictures/"));
    }
    // With real statistics the picture's own fields count: mode 5 and a bottom of 7 replace the
    // map's 1 and 100. A fresh dialog is needed to see them.
    p->hmin = 5, p->hmax = 50, p->Mapmode = 5, p->minx = 7, p->city = 255;
    frmPicPro d;
    EXPECT_TRUE(d.drawModeOptions[5]->isChecked());
    EXPECT_TRUE(d.coloursButton->isEnabled());
    EXPECT_EQ(d.bottomElevationEdit->text(), "7.00");
    EXPECT_TRUE(d.showCitiesCheck->isChecked());
    // Size and corners match the grid again from here on, so the source name alone makes the
    // picture unfit.
    p->Source = QStringLiteral("World Map");
    p->Picture1->setKept(pictest::TestPattern(21, 21));
    frmPicPro world;
    EXPECT_TRUE(world.statisticsLabel->text().contains("Does not fit"));
}

TEST_F(PictureDialogs, PicProBoxesClampAndTheModesEnableTheirControls) {
    Picture(21, 21, PicMap, Box(10, 11, 45, 46));
    frmPicPro d;
    // Each change of text is clamped and written straight to MapInfoEdit, a working copy: -1000
    // becomes -999, 100000 becomes 99999 and 361 becomes 360. MapInfo keeps its values until the
    // dialog is applied.
    d.bottomElevationEdit->setText("-1000");
    EXPECT_EQ(MapInfoEdit.minx, -999);
    EXPECT_TRUE(Red(d.bottomElevationEdit));
    d.topElevationEdit->setText("100000");
    EXPECT_EQ(MapInfoEdit.maxx, 99999);
    d.lightAzimuthEdit->setText("361");
    EXPECT_EQ(MapInfoEdit.light, 360);
    d.drawModeOptions[3]->click();
    EXPECT_FALSE(d.contrastEdit->isEnabled());
    EXPECT_FALSE(d.lightAzimuthEdit->isEnabled());
    EXPECT_FALSE(d.coloursButton->isEnabled());
    d.drawModeOptions[5]->click();
    EXPECT_TRUE(d.contrastEdit->isEnabled());
    EXPECT_TRUE(d.coloursButton->isEnabled());
    d.showCitiesCheck->setChecked(true);
    // Transparency matters to cities and objects alike, so one of the two is enough to keep its
    // box enabled. Only when both are off is it disabled, together with the font button.
    d.drawObjectsCheck->setChecked(false);
    EXPECT_TRUE(d.transparentCheck->isEnabled());
    d.showCitiesCheck->setChecked(false);
    EXPECT_FALSE(d.transparentCheck->isEnabled());
    EXPECT_FALSE(d.fontButton->isEnabled());
    // "Transparent" takes effect at once; Cancel does not undo it.
    d.showCitiesCheck->setChecked(true);
    d.transparentCheck->click();
    d.cancelButton->click();
    EXPECT_TRUE(DrawTransparent);
    EXPECT_EQ(MapInfo.minx, 100);  // nothing else reached the map record
}

TEST_F(PictureDialogs, PicProApplyHandsOverTheContourFlagsAndInterval) {
    frmPic* p = Picture(21, 21, PicMap, Box(10, 11, 45, 46));
    frmPicPro d;
    // The boxes may start out checked, so all are cleared to make the resulting flags depend only
    // on the two set next.
    for (QCheckBox* c : d.contourChecks) c->setChecked(false);
    d.contourChecks[0]->setChecked(true);
    d.contourChecks[3]->setChecked(true);
    d.contourIntervalEdit->setText("25");
    d.objectFolderEdit->setText("  /My Objects  ");
    d.apply();
    EXPECT_EQ(TaskState, 1);
    // Each box is one bit, lowest first: box 0 gives 1 and box 3 gives 8, together 9.
    EXPECT_EQ(MapInfo.c1, 9);
    // The interval goes to two places, the global used for drawing and the stored setting that
    // outlives the dialog.
    EXPECT_EQ(Contour, 25.0f);
    EXPECT_EQ(ReadSetting("Contour", ""), "25");
    EXPECT_EQ(ObjectDrive, "/My Objects");  // the folder keeps its case
    // The trimmed folder is kept with the picture as well as in the global.
    EXPECT_EQ(p->ObjDrive, "/My Objects");
}

TEST_F(PictureDialogs, PicProColoursOpensTheElevationScale) {
    Picture(21, 21, PicMap, Box(10, 11, 45, 46));
    frmPicPro d;
    d.drawModeOptions[5]->click();
    // Starts at a value other than 0, so that the reset to 0 by the colours button can be seen.
    LegendKind = 1;
    QString caption;
    // The click below does not return until the colour dialog closes. The timer must be queued
    // before it, and fires inside that dialog's own event loop to read the caption and cancel.
    QTimer::singleShot(0, [&] {
        if (auto* c = qobject_cast<frmColors*>(QApplication::activeModalWidget())) {
            caption = c->scaleCaptionLabel->text();
            c->cancelButton->click();
        }
    });
    d.coloursButton->click();
    EXPECT_EQ(caption, "Elevation (m)");
    EXPECT_EQ(LegendKind, 0);
}

TEST_F(PictureDialogs, PicProRefusesAContourIntervalThatIsNotAboveZero) {
    Picture(21, 21, PicMap, Box(10, 11, 45, 46));
    for (const char* bad : {"0", "-5", "abc"}) {
        SCOPED_TRACE(bad);
        answers.clear();
        // The previous pass ended with a drawing started, so TaskState has to go back to 0 or the
        // refusal could not be recognised.
        TaskState = 0;
        frmPicPro d;
        // Box 3 is "Other (m)", the only one that uses the typed interval; without it the text is
        // not checked.
        d.contourChecks[3]->setChecked(true);
        d.contourIntervalEdit->setText(bad);
        d.apply();
        EXPECT_EQ(TaskState, 0);
        EXPECT_EQ(answers.last(), "The contour interval must be greater than 0");
        // Without "Other (m)" the drawing goes ahead with the interval in force.
        d.contourChecks[3]->setChecked(false);
        d.apply();
        EXPECT_EQ(TaskState, 1);
        // The bad text is still in the box, yet the interval stays at the 50 that SetUp stored.
        EXPECT_EQ(Contour, 50.0f);
    }
}

TEST_F(PictureDialogs, CustomOnANeverGeoreferencedPictureRefusesASizeOfZero) {
    frmPic* p = Picture(501, 401, PicNone);
    frmCustom d;
    // Method 1 is centre and size, method 0 the four corners. Zero corners count as a rectangle,
    // so the dialog opens on method 1 with a height of 0 km.
    EXPECT_EQ(d.method(), 1);
    EXPECT_TRUE(d.shapeLabel->text().startsWith("Rectangular - Width=501 Pixels  Height=401 Pixels"));
    EXPECT_EQ(d.sizeKmEdit->text(), "0.000");
    EXPECT_TRUE(Red(d.sizeKmEdit));
    EXPECT_FALSE(d.apply());
    EXPECT_EQ(answers.last(), "The vertical size must be greater than 0");
    EXPECT_EQ(p->Pictype, PicNone);  // nothing applied
    EXPECT_EQ(p->lat1, 0);
}

TEST_F(PictureDialogs, CustomCentreAndSizeMakesSquareDegreePixels) {
    frmPic* p = Picture(501, 401, PicCalibrated, Box(10, 11, 45, 46));
    frmCustom d;
    EXPECT_EQ(d.method(), 1);
    // 6367 km x pi / 180 = 111.125 km.
    EXPECT_EQ(d.sizeKmEdit->text(), "111.125");  // one degree of latitude
    // Boxes 0 to 3 belong to the corners, box 4 to the centre.
    d.lonEdits[4]->setText("10");
    d.latEdits[4]->setText("45");
    d.sizeKmEdit->setText("100");
    d.sourceEdit->setText("  My scan ");
    ASSERT_TRUE(d.apply());
    EXPECT_EQ(p->Pictype, PicCalibrated);
    // 100 km are 100 / 111.125 = 0.9 degree of latitude, so the edges lie 0.45 either side of 45.
    EXPECT_NEAR(p->lat1, 45.45, 0.005);
    EXPECT_NEAR(p->lat4, 44.55, 0.005);
    // A plain latitude-longitude picture: 500 pixels across step as many degrees each as 400 down.
    EXPECT_NEAR((p->lon3 - p->lon1) / 500, (p->lat1 - p->lat4) / 400, 1e-6);
    EXPECT_NEAR((p->lon1 + p->lon3) / 2, 10, 1e-4);
    EXPECT_EQ(p->Source, "My scan");
    // A centre near the pole with the picture reaching past it is refused.
    frmCustom polar;
    // Half the height is again 0.45 degree, and 89.9 + 0.45 = 90.35 lies beyond the pole. The
    // centre alone would still be valid.
    polar.latEdits[4]->setText("89.9");
    polar.sizeKmEdit->setText("100");
    EXPECT_FALSE(polar.apply());
    EXPECT_TRUE(answers.last().startsWith("The picture must lie between the poles"));
    EXPECT_NEAR(p->lat1, 45.45, 0.005);
}

// The position boxes take typing; a typed text that is not a number is refused with its box, and the
// picture keeps its corners.
TEST_F(PictureDialogs, CustomPositionBoxesTakeTyping) {
    frmPic* p = Picture(501, 401, PicCalibrated, Box(10, 11, 45, 46));
    frmCustom d;
    d.show();
    ASSERT_EQ(d.method(), 1);
    // The boxes already hold formatted numbers, so they are emptied first; otherwise the typed
    // characters would be mixed with the old text.
    for (QLineEdit* box : {d.lonEdits[4], d.latEdits[4], d.sizeKmEdit}) {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
    }
    // Simulated keys pass through the box's input checks, which setText bypasses. A box that
    // rejected characters or rewrote the text during typing would fail the comparisons below.
    QTest::keyClicks(d.lonEdits[4], "20.5");
    QTest::keyClicks(d.latEdits[4], "-30");
    QTest::keyClicks(d.sizeKmEdit, "50");
    EXPECT_EQ(d.lonEdits[4]->text(), "20.5");
    EXPECT_EQ(d.latEdits[4]->text(), "-30");
    ASSERT_TRUE(d.apply());
    EXPECT_NEAR((p->lon1 + p->lon3) / 2, 20.5, 1e-4);
    EXPECT_NEAR((p->lat1 + p->lat4) / 2, -30, 1e-4);

    frmCustom corners;
    corners.show();
    // The picture is still a rectangle and opens on centre and size, so the corner boxes have to
    // be chosen by hand.
    corners.chooseMethod(0);
    corners.lonEdits[2]->selectAll();
    QTest::keyClicks(corners.lonEdits[2], "abc");
    EXPECT_EQ(corners.lonEdits[2]->text(), "abc");
    const GeoCorners before = GeoCorners::Of(*p);
    answers.clear();
    EXPECT_FALSE(corners.apply());
    // Corner boxes run clockwise from the top left, so index 2 is the lower right.
    EXPECT_EQ(answers.last(), "The longitude of the lower right corner is not a number: \"abc\"");
    EXPECT_EQ(p->lon3, before.lon3);
    // The refusal covers the whole entry: the valid corners are not applied either.
    EXPECT_EQ(p->lat1, before.lat1);
}

TEST_F(PictureDialogs, CustomCursorTakesTheCursorPositionUnformatted) {
    Picture(40, 30, PicCalibrated, GeoCorners{10, 46, 11, 46.3f, 11.2f, 45.2f, 10.1f, 45});
    // Both values are exact in binary, so their shortest text is just "10.25" and "45.5". Corners
    // shown from the picture are padded to five decimals instead; a cursor button fills its box
    // without that padding.
    CursorLon = 10.25f, CursorLat = 45.5f;
    frmCustom d;
    d.cursorButtons[0]->click();
    EXPECT_EQ(d.lonEdits[0]->text(), "10.25");
    EXPECT_EQ(d.latEdits[0]->text(), "45.5");
}

TEST_F(PictureDialogs, CustomFourCornersAreValidatedAndTheCalibrationFileOffered) {
    const QString path = ws.file("scan.jpeg");
    ASSERT_TRUE(pictest::TestPattern(40, 30).save(path, "JPEG"));
    // The corners are skewed on purpose: no two latitudes agree, so the dialog opens on the
    // four-corner method.
    frmPic* p = Picture(40, 30, PicCalibrated, GeoCorners{10, 46, 11, 46.3f, 11.2f, 45.2f, 10.1f, 45});
    p->filename = path;
    frmCustom d;
    EXPECT_EQ(d.method(), 0);
    EXPECT_TRUE(d.shapeLabel->text().startsWith("Non rectangular"));
    // Longitudes are padded with zeros to three digits before the point, latitudes with a space.
    EXPECT_EQ(d.lonEdits[0]->text(), "010.00000");
    EXPECT_EQ(d.latEdits[1]->text(), " 46.30000");
    d.latEdits[0]->setText("95");  // beyond 89: red, applied as 90
    EXPECT_TRUE(Red(d.latEdits[0]));
    QString proposed;
    // The runner stands in for showing the dialog: it receives the dialog, may change its state,
    // and its return value counts as the user's choice. Anything but a file dialog is declined.
    SetDialogRunner([&](QDialog& dialog) {
        auto* f = qobject_cast<QFileDialog*>(&dialog);
        if (!f) return int(QDialog::Rejected);
        // The proposed name must be read before the next line replaces the selection.
        proposed = f->selectedFiles().value(0);
        f->selectFile(ws.file("scan.dat"));
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(d.apply());
    EXPECT_EQ(p->lat1, 90);
    EXPECT_FLOAT_EQ(p->lon3, 11.2f);
    // The proposal keeps the picture's base name and swaps the extension, scan.jpeg to scan.dat.
    EXPECT_EQ(QFileInfo(proposed).fileName(), "scan.dat");
    EXPECT_TRUE(QFile::exists(ws.file("scan.dat")));

    // Corners all at zero make no georeference.
    frmPic* blank = Picture(40, 30, PicCalibrated, Box(10, 11, 45, 46));
    blank->filename.clear();
    frmCustom zero;
    zero.chooseMethod(0);
    for (int k = 0; k < 4; ++k)
        zero.lonEdits[size_t(k)]->setText("0"), zero.latEdits[size_t(k)]->setText("0");
    // Zeros are valid numbers, so it is the corners as a whole that are refused, and the picture
    // keeps its old ones.
    EXPECT_FALSE(zero.apply());
    EXPECT_TRUE(answers.last().startsWith("Set the four corners first"));
    EXPECT_FLOAT_EQ(blank->lon2, 11);
}

TEST_F(PictureDialogs, RotateDialogClampsAndDoesNothingForNoChange) {
    Picture(100, 100, PicMap, Box(10, 11, 45, 46));
    const size_t before = PictureWindows().size();
    {
        frmRotate d;
        // Angle 0 with stretch 1 would only copy the picture, so no window is made.
        d.apply();  // 0 and 1
    }
    EXPECT_EQ(PictureWindows().size(), before);
    frmRotate d;
    // Empty text counts as too small and becomes the lower limit of 0.05; the angle of 400 becomes
    // 360. A full turn alone changes nothing, but the stretch does, so a window appears with sides
    // of 100 x 0.05 = 5.
    d.stretchEdit->setText("");
    d.angleEdit->setText("400");
    d.apply();
    ASSERT_EQ(PictureWindows().size(), before + 1);
    EXPECT_EQ(PictureWindows().back()->Picture1->kept().size(), QSize(5, 5));  // 360 degrees, stretch 0.05
}

TEST_F(PictureDialogs, WorldMapOpensOnceWithTheCursorAndItsBitmap) {
    // Placed before the map opens, to show that a new window picks up the cursor that is already
    // set.
    MoveCursor(10, 25);
    frmPic* w = ShowWorldMap();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->caption(), "World Map");
    EXPECT_EQ(w->Pictype, PicMap);
    EXPECT_EQ(w->Picture1->kept().size(), QSize(721, 361));
    EXPECT_EQ(w->lon1, -180);
    EXPECT_EQ(w->lat3, -90);
    EXPECT_TRUE(w->Picture1->Line1.visible);
    // 721 pixels over 360 degrees make two steps per degree: (10 + 180) x 2 = 380.
    EXPECT_EQ(w->Picture1->Line1.line.x1(), 380);
    // Sea in the South Atlantic, land in the Sahara.
    EXPECT_EQ(w->Picture1->kept().pixel(310, 200), qRgb(86, 134, 196));
    // This is also the cursor's own pixel, as row (90 - 25) x 2 = 130. Finding the land colour
    // there shows that the cursor lines are not painted into the kept image.
    EXPECT_EQ(w->Picture1->kept().pixel(380, 130), qRgb(206, 196, 150));
    // A second call returns the window that is already open instead of adding another.
    EXPECT_EQ(ShowWorldMap(), w);
    EXPECT_EQ(PictureWindows().size(), 1u);
    EXPECT_EQ(PictureAreaKm2(w), 0);
}

TEST_F(PictureDialogs, FitMapToTheWorldMapEntersItsWholeExtent) {
    frmPic* w = ShowWorldMap();
    QStringList shown;
    // FitMapToPicture blocks while its dialog is open, so the reader is queued first. It copies
    // the boxes and cancels, which lets the call return.
    QTimer::singleShot(0, [&] {
        auto* m = qobject_cast<frmMapPro*>(QApplication::activeModalWidget());
        if (!m) return;
        shown << m->longitudeEdit->text() << m->latitudeEdit->text() << m->widthCellsEdit->text()
              << m->heightCellsEdit->text() << m->heightKmEdit->text();
        m->cancelButton->click();
    });
    FitMapToPicture(w);
    // From pole to pole is half the circumference, pi x 6367 km. The expected text is made by the
    // program's own formatter, so the test does not fix the number of decimals.
    EXPECT_EQ(shown, (QStringList{"0", "0", "721", "361", MapFitHeightText(M_PI * 6367)}));
    // A picture with all latitudes equal opens nothing.
    frmPic* flat = Picture(50, 50, PicMap, Box(10, 11, 45, 45));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* m = qobject_cast<frmMapPro*>(QApplication::activeModalWidget())) {
            opened = true;
            m->cancelButton->click();
        }
    });
    FitMapToPicture(flat);
    // No dialog has run an event loop this time, so the timer is still pending. It must fire here,
    // both for the check to mean anything and because it refers to a local variable.
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

TEST_F(PictureDialogs, FullScreenPansAWideImageOnlyAcross) {
    QImage wide(3000, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    auto* v = new frmFull(wide);
    v->showFullScreen();
    // The window gets its full-screen size through events, so its width may be read only after
    // they are handled.
    QApplication::processEvents();
    const int W = v->width();
    // The test needs an image wider than the screen; on a wider one there would be nothing to pan.
    ASSERT_LT(W, 3000);
    v->centre();
    EXPECT_TRUE(v->panHorizontal());
    EXPECT_FALSE(v->panVertical());
    const QPoint start = v->imagePosition();
    // The position is the image's left edge in the window and is negative for a wider image: on a
    // screen of 1920 it is (1920 - 3000) / 2 = -540.
    EXPECT_EQ(start.x(), (W - 3000) / 2);
    QTest::keyClick(v, Qt::Key_Left);
    // Left moves the image itself left by 10 pixels, or by 1 with Shift.
    EXPECT_EQ(v->imagePosition().x(), start.x() - 10);
    QTest::keyClick(v, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(v->imagePosition().x(), start.x() - 11);
    QTest::keyClick(v, Qt::Key_Up);
    EXPECT_EQ(v->imagePosition().y(), start.y());
    // 400 steps of 10 are 4000 pixels, more than the image is wide, so the limit is reached from
    // any start. At 0 the image's left edge meets the screen's.
    for (int i = 0; i < 400; ++i) QTest::keyClick(v, Qt::Key_Right);
    EXPECT_EQ(v->imagePosition().x(), 0);
    for (int i = 0; i < 400; ++i) QTest::keyClick(v, Qt::Key_Left);
    // At the other limit the image's right edge meets the screen's, so no empty strip appears on
    // either side.
    EXPECT_EQ(v->imagePosition().x(), W - 3000);
    // A drag moves the image once, at the release, by the mouse's way across the image.
    const QPoint before = v->imagePosition();
    // The image rests at its leftmost position, so a drag to the right has room. It moves by 560 -
    // 500 = 60; the 2 pixels down are dropped because the height already fits.
    QTest::mousePress(v->picture1, Qt::LeftButton, {}, QPoint(500, 50));
    QTest::mouseMove(v->picture1, QPoint(560, 52));
    QTest::mouseRelease(v->picture1, Qt::LeftButton, {}, QPoint(560, 52));
    EXPECT_EQ(v->imagePosition(), QPoint(before.x() + 60, before.y()));
    // A modifier alone keeps the view; Esc ends it.
    QPointer<frmFull> alive(v);
    QTest::keyClick(v, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::processEvents();
    EXPECT_TRUE(alive && alive->isVisible());
    QTest::keyClick(v, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(!alive || !alive->isVisible());
    delete alive.data();
}

TEST_F(PictureDialogs, FullScreenKeepsASmallImageCentredAndEndsOnAnyKey) {
    QImage small(50, 40, QImage::Format_RGB32);
    small.fill(Qt::blue);
    QPointer<frmFull> v = new frmFull(small);
    v->showFullScreen();
    QApplication::processEvents();
    v->centre();
    EXPECT_FALSE(v->panHorizontal());
    EXPECT_FALSE(v->panVertical());
    const QPoint start = v->imagePosition();
    // An image smaller than the screen is centred both ways, with a positive offset.
    EXPECT_EQ(start, QPoint((v->width() - 50) / 2, (v->height() - 40) / 2));
    // Arrow keys neither move a small image nor end the view; it must still be there for the next
    // checks.
    QTest::keyClick(v, Qt::Key_Left);
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(v->imagePosition(), start);
    // A key with no panning role closes the view, just as Esc does.
    QTest::keyClick(v, Qt::Key_A);
    QApplication::processEvents();
    EXPECT_TRUE(!v || !v->isVisible());
    delete v.data();
}

}  // namespace
