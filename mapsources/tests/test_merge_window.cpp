// The merge-pictures window: what it reads and stores, what Apply hands to the source, and source 5
// ("Another picture") checked against gdalwarp of the same picture and corners.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QLocale>
#include <QScrollBar>
#include <QTemporaryDir>
#include <cmath>

#include "../../pictures/tests/GdalTools.h"
#include "AppSettings.h"
#include "ConnectMapSources.h"
#include "MapBuild.h"
#include "ProgramHooks.h"
#include "MapData.h"
#include "MergeSources.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "PictureStore.h"
#include "PictureWarp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "Task.h"
#include "frmMerge.h"
#include "frmPic.h"

using namespace orv;

namespace {

// Fixture with a recording routine behind each of the ten sources, so that Apply can be checked
// without fetching or drawing a map. Most of what SetUp sets is process-wide and must be put back
// in TearDown.
class MergeWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
        ResetMapData();
        ResetPictureOpen();
        TaskState = 0;
        MergeContrast = MergeBrightness = 1;
        LandCoverFile.clear();
        AdrgDrive = QStringLiteral("/home/u");
        SetKeepDrawingQuestion(nullptr);
        SetTaskView(&view);
        // The sources count from 1. Each routine notes what Apply passed on; it captures this
        // fixture, so TearDown has to take it out again.
        for (int16_t k = 1; k <= 10; ++k)
            SetMergeSourceRoutine(k, [this](const MergeChoice& c, frmPic* t) {
                calls.push_back(c);
                targets.push_back(t);
            });
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        for (int16_t k = 1; k <= 10; ++k) SetMergeSourceRoutine(k, nullptr);
        // The view is a member of the fixture and dies with it, so the global pointer must not
        // outlive the test.
        SetTaskView(nullptr);
        TaskState = 0;
        QLocale::setDefault(QLocale::c());
    }
    // Makes a picture window and activates it last of all. The merge window works on the active
    // picture, so a test creates its target after the other pictures.
    frmPic* Picture(const QImage& image, int16_t kind, const GeoCorners& c, const QString& name) {
        frmPic* w = NewPictureWindow();
        w->Picture1->setKept(image);
        w->Pictype = kind;
        c.applyTo(*w);
        w->filename = "/pics/" + name;
        w->setCaption(name);
        ActivatePictureWindow(w);
        return w;
    }
    // Corners clockwise from the north-west, each as longitude, latitude.
    static GeoCorners Box(float lonW, float lonE, float latS, float latN) {
        return {lonW, latN, lonE, latN, lonE, latS, lonW, latS};
    }
    frmPic* Target() {
        QImage grey(60, 40, QImage::Format_RGB32);
        grey.fill(qRgb(128, 128, 128));
        return Picture(grey, PicMap, Box(10, 11, 45, 46), "target.bmp");
    }
    // Index of the chosen operation, or -1 when none is checked, which no window should show.
    int checkedMode(frmMerge& w) {
        for (int i = 0; i < 4; ++i)
            if (w.modeOptions[size_t(i)]->isChecked()) return i;
        return -1;
    }

    testkit::TempWorkspace workspace;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView view;
    std::vector<MergeChoice> calls;
    // Runs parallel to calls while SetUp's routines are in place. The routines that some tests put
    // in their stead record the choice alone.
    std::vector<frmPic*> targets;
};

TEST_F(MergeWindowTest, FirstUseShowsMapQuestWithAddChosenAndAppliesTheAveraging) {
    frmPic* target = Target();
    frmMerge w;
    EXPECT_EQ(w.windowTitle(), "Merge pictures over target.bmp");
    EXPECT_EQ(w.SourceIndex, 1);
    EXPECT_TRUE(w.sourceOptions[1]->isChecked());
    // isHidden and not isVisible: the window itself is not shown in this test, so its children
    // would all count as not visible.
    EXPECT_FALSE(w.sourceFrames[1]->isHidden());
    for (int k = 2; k <= 10; ++k) EXPECT_TRUE(w.sourceFrames[size_t(k)]->isHidden()) << k;
    // An operation is always shown: "Add", which averages as a mode never stored does.
    EXPECT_EQ(checkedMode(w), 1);
    // The bars hold whole steps: contrast in tenths and brightness in twentieths, so a factor of 1
    // stands at 10 and at 20.
    EXPECT_EQ(w.contrastBar->value(), 10);
    EXPECT_EQ(w.brightnessBar->value(), 20);
    EXPECT_EQ(w.contrastLabel->text(), "Contrast=1");
    EXPECT_EQ(w.brightnessLabel->text(), "Brightness=1");
    w.ApplyClick();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].source, 1);
    EXPECT_EQ(calls[0].mode, 1);
    EXPECT_EQ(targets[0], target);
    // Source and option are stored as one number, source * 100 + option: source 1 with option 0
    // gives 100.
    EXPECT_EQ(ReadSetting("MergeSource", {}), "100");
    EXPECT_EQ(ReadSetting("MergeMode", {}), "1");
}

// The window opens on a source that can run: a stored source whose server is not set (greyed)
// gives way to the first of the list that can, and "Another picture" without another map picture
// is greyed too.
TEST_F(MergeWindowTest, OpensOnASourceThatCanRun) {
    Target();
    // The last argument tells whether the source can run at the moment; returning false stands for
    // a server that is not set.
    for (int16_t k : {SourceMapQuest, SourceMapPoint, SourceToporama, SourceTerraserver, SourceTiger, SourceLandsat})
        SetMergeSourceRoutine(k, [this](const MergeChoice& c, frmPic*) { calls.push_back(c); }, [] { return false; });
    struct Case {
        int stored;
        int opens;
    };
    // The list runs 5, 10, 4, 7, 3, 8, 9, 2, 1, 6: with 5 and the online ones greyed, 8 comes first.
    for (const Case c : {Case{0, 8}, Case{100, 8}, Case{412, 8}, Case{500, 8}, Case{900, 9}, Case{600, 6}}) {
        // The setting is read when the window is made, so it has to be written first. 412 means
        // source 4 with option 12, and 500 asks for source 5, greyed because the target is the one
        // picture open.
        WriteSettingInt("MergeSource", c.stored);
        frmMerge w;
        EXPECT_EQ(w.SourceIndex, c.opens) << c.stored;
        EXPECT_TRUE(w.sourceOptions[size_t(c.opens)]->isChecked()) << c.stored;
        // Source 8 is enabled although SetUp cleared the land cover file: a file not yet chosen
        // does not grey a source, it is reported on Apply.
        EXPECT_TRUE(w.sourceOptions[size_t(c.opens)]->isEnabled()) << c.stored;
        EXPECT_FALSE(w.sourceFrames[size_t(c.opens)]->isHidden()) << c.stored;
        EXPECT_FALSE(w.sourceOptions[SourceMapQuest]->isEnabled());
        EXPECT_FALSE(w.sourceOptions[SourceAnotherPicture]->isEnabled());
        EXPECT_FALSE(w.sourceOptions[SourceMapQuest]->toolTip().isEmpty());
        w.reject();
    }
}

// Apply on a source that cannot run says why and leaves the window open; nothing is started.
TEST_F(MergeWindowTest, ApplyRefusesASourceThatCannotRunWithItsReason) {
    Target();
    SetMergeSourceRoutine(SourceTiger, [this](const MergeChoice& c, frmPic*) { calls.push_back(c); }, [] { return false; });
    struct Case {
        int source;
        const char* says;
    };
    const Case cases[] = {{SourceAnotherPicture, "No other map picture is open"},
                          {SourceQuoVadis, "No Quo Vadis map picture is chosen"},
                          {SourceLandCover, "No land cover file is chosen"},
                          {SourceTiger, "no server is set"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        frmMerge w;
        w.show();
        // Calls the handler directly, because click() does nothing on a disabled radio button and
        // some of these sources are greyed.
        w.SourceClick(c.source);
        // Messages from before are dropped, so that the count of one below belongs to Apply alone.
        answers.clear();
        w.ApplyClick();
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(answers.shown().size(), 1u);
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_TRUE(w.isVisible());  // still open to mend the choice
        w.reject();
    }
    // Once the file is chosen the same source runs.
    LandCoverFile = QStringLiteral("/maps/cover.img");
    frmMerge w;
    w.SourceClick(SourceLandCover);
    answers.clear();
    w.ApplyClick();
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(MergeWindowTest, StoredSourcesOpenWithTheirOptionsAndApplyPassesTheirValues) {
    Target();
    struct Case {
        int stored;
        int index;
        int option;
    };
    // Stored numbers split at the hundreds: 412 is source 4, option 12. 1500 would be source 15,
    // past the ten there are, and opens the last one, 10.
    for (const Case c : {Case{412, 4, 12}, Case{1500, 10, 0}, Case{201, 2, 1}, Case{302, 3, 2}}) {
        WriteSettingInt("MergeSource", c.stored);
        frmMerge w;
        EXPECT_EQ(w.SourceIndex, c.index) << c.stored;
        EXPECT_EQ(w.SourceOption[size_t(c.index)], c.option) << c.stored;
        EXPECT_TRUE(w.sourceOptions[size_t(c.index)]->isChecked());
        if (c.index == 2) EXPECT_TRUE(w.mapPointRegions[1]->isChecked());
        if (c.index == 3) EXPECT_TRUE(w.toporamaProducts[2]->isChecked());
        if (c.index == 4) {
            // Source 4's option is theme * 10 + resolution, so 12 checks theme 1 and resolution 2.
            EXPECT_TRUE(w.terraserverThemes[1]->isChecked());  // "Aerial photo B and W"
            EXPECT_TRUE(w.resolutions[2]->isChecked());        // "4m"
            w.terraserverThemes[2]->click();                     // "Topo Map"
            // Changing the theme replaces the tens and keeps the resolution: 12 becomes 22. The
            // resolution click then replaces the units and gives 25.
            EXPECT_EQ(w.SourceOption[4], 22);
            EXPECT_FALSE(w.terraserverThemes[1]->isChecked());
            w.resolutions[5]->click();  // "32m"
            EXPECT_EQ(w.SourceOption[4], 25);
        }
        calls.clear();
        w.ApplyClick();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].source, c.index);
        // Apply must pass on the option as clicked, 25, and not the stored 12.
        EXPECT_EQ(calls[0].option, c.index == 4 ? 25 : c.option);
    }
    // A resolution index the window does not offer (stored 419) opens with none checked.
    WriteSettingInt("MergeSource", 419);
    frmMerge odd;
    EXPECT_EQ(odd.SourceIndex, 4);
    for (QRadioButton* b : odd.resolutions) EXPECT_FALSE(b->isChecked());
}

// Contrast and brightness are kept per source, under keys ending in the two-digit source number.
// The test moves between sources 2 and 5 to show that a change or reset of one leaves the other as
// it was.
TEST_F(MergeWindowTest, EachSourceKeepsItsFactorsResetTouchesOnlyTheShownOneAndCancelStoresThem) {
    // Another map picture, so that "Another picture" can be chosen.
    Picture(QImage(10, 10, QImage::Format_RGB32), PicMap, Box(10, 11, 45, 46), "other.bmp");
    Target();
    // Written by a copy under a comma locale and by one under a dot locale: both read back.
    WriteSetting("MergeCon 02", "2,5");
    WriteSetting("MergeBri 02", "0.5");
    // Switched before the window is made, so that reading the factors, the labels and the storing
    // all happen under a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        frmMerge w;
        w.sourceOptions[2]->click();
        // 2.5 in tenths is 25, and 0.5 in twentieths is 10.
        EXPECT_EQ(w.contrastBar->value(), 25);
        EXPECT_EQ(w.brightnessBar->value(), 10);
        w.sourceOptions[5]->click();
        EXPECT_EQ(w.contrastBar->value(), 10);
        w.contrastBar->setValue(35);
        // The label shows a point even under the German locale.
        EXPECT_EQ(w.contrastLabel->text(), "Contrast=3.5");
        // Reset puts the operation back to 0 and the shown source's factors to 1; source 2 keeps
        // its 2.5.
        w.ResetClick();
        EXPECT_EQ(checkedMode(w), 0);
        EXPECT_EQ(w.SourceContrast[5], 1.0f);
        EXPECT_EQ(w.SourceContrast[2], 2.5f);
        // A change made after the reset, so that the stored 1.5 can come neither from the reset
        // nor from the earlier 3.5.
        w.contrastBar->setValue(15);
        w.reject();  // Cancel: the factors are stored, the source stays as read
    }
    EXPECT_EQ(ReadSetting("MergeCon 05", {}), "1.5");
    // Read as "2,5" and written back with a point, so a stored factor ends up in one form whatever
    // the locale.
    EXPECT_EQ(ReadSetting("MergeCon 02", {}), "2.5");
    EXPECT_EQ(ReadSetting("MergeBri 02", {}), "0.5");
    // Source 5 was clicked but not applied, so the source read at the start is what gets stored.
    // The operation, changed by the reset, is stored as 0.
    EXPECT_EQ(ReadSetting("MergeSource", {}), "0");
    EXPECT_EQ(ReadSetting("MergeMode", {}), "0");
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(ReadMergeFactor("1,25", 1), 1.25f);
    // Text that is no number gives the default passed as the second argument.
    EXPECT_FLOAT_EQ(ReadMergeFactor("junk", 1), 1.0f);
}

TEST_F(MergeWindowTest, LegendFolderAndSourceListAsApplyTakesThem) {
    QImage small(10, 10, QImage::Format_RGB32);
    small.fill(Qt::white);
    frmPic* other = Picture(small, PicCalibrated, Box(10, 11, 45, 46), "other.png");
    // A 3D view has no place on a map and must be missing from the list, as must the target
    // itself; that leaves other.png alone.
    Picture(small, Pic3D, Box(10, 11, 45, 46), "view3d.bmp");
    frmPic* target = Target();
    frmMerge w;
    ASSERT_EQ(w.sourcePictureList->count(), 1);
    EXPECT_EQ(w.sourcePictureList->itemText(0), "other.png");
    EXPECT_TRUE(w.legendCorners[1]->isChecked());
    // The corner choices appear when "Draw legend" is checked.
    EXPECT_TRUE(w.legendFrame->isHidden());
    w.legendCorners[3]->setChecked(true);  // a corner chosen, but "Draw legend" left unchecked
    w.adrgFolderEdit->setText("  /Charts/ADRG  ");
    w.sourceOptions[5]->click();
    w.ApplyClick();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].sourcePicture, other);
    EXPECT_TRUE(calls[0].haveSourcePictures);
    // 0 stands for no legend: the unchecked box outweighs the corner chosen.
    EXPECT_EQ(calls[0].legendCorner, 0);
    EXPECT_EQ(targets[0], target);
    EXPECT_EQ(ReadSetting("LandCoverLegend", {}), "0");
    // The blanks around the folder are trimmed before it is kept.
    EXPECT_EQ(AdrgDrive, "/Charts/ADRG");

    // Without a file Apply would refuse source 8 and no second call would be recorded.
    LandCoverFile = QStringLiteral("/maps/cover.img");
    frmMerge again;
    again.drawLegendCheck->setChecked(true);
    EXPECT_FALSE(again.legendFrame->isHidden());
    again.legendCorners[2]->setChecked(true);
    again.sourceOptions[8]->click();
    again.ApplyClick();
    // The calls of both windows are in the list, so the last one is looked at. With the box
    // checked, the corner's own number is passed on and stored.
    EXPECT_EQ(calls.back().legendCorner, 2);
    EXPECT_EQ(ReadSetting("LandCoverLegend", {}), "2");
}

TEST_F(MergeWindowTest, SourcesWithoutARoutineAreDisabled) {
    Target();
    // Taking the routine out before the window is made is what greys the source; source 8 still
    // has one and stays enabled.
    SetMergeSourceRoutine(SourceAdrg, nullptr);
    SetMergeSourceRoutine(SourceQuoVadis, nullptr);
    frmMerge w;
    EXPECT_FALSE(w.sourceOptions[SourceAdrg]->isEnabled());
    EXPECT_FALSE(w.sourceOptions[SourceQuoVadis]->isEnabled());
    EXPECT_TRUE(w.sourceOptions[SourceLandCover]->isEnabled());
}

// Checks that ConnectMapSources hooks the merge command, the map build service and the sheet
// lookup into the program. The hooks are global, so the test undoes them at its end.
TEST_F(MergeWindowTest, PluggedIntoTheMenuTheMapBuildAndThePictureFiles) {
    ConnectMapSources();
    EXPECT_TRUE(static_cast<bool>(FindCommand("mnuEditMerge")));
    EXPECT_TRUE(static_cast<bool>(GetMapBuildServices().mergePictures));
    // The merge window opens only over a map or calibrated picture; over any other picture the
    // command says why.
    int shown = 0;
    // Takes the place of running the dialog, which would wait for a user. It counts the openings
    // and answers as Cancel would.
    SetMergeDialogRunner([&](frmMerge&) { return ++shown, int(QDialog::Rejected); });
    const struct {
        int16_t kind;
        const char* says;
    } refused[] = {{Pic3D, "is a 3D or observation view"},
                   {PicObservation, "is a 3D or observation view"},
                   {PicNone, "has no georeference"}};
    for (const auto& r : refused) {
        SCOPED_TRACE(r.kind);
        // Each new picture becomes the active one, so the command acts on it. The caption must be
        // in the message to tell the user which picture is meant.
        frmPic* w = Picture(QImage(10, 10, QImage::Format_RGB32), r.kind, Box(10, 11, 45, 46), "view.bmp");
        answers.clear();
        FindCommand("mnuEditMerge")(0);
        EXPECT_EQ(shown, 0);
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(r.says))) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(w->caption())) << answers.last().toStdString();
    }
    answers.clear();
    Target();
    FindCommand("mnuEditMerge")(0);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(answers.shown().isEmpty());
    // The runner holds a reference to the local counter, so it must be gone before the test ends.
    SetMergeDialogRunner(nullptr);

    // A picture named like a 1:50 000 sheet, without side files, is placed on that sheet whatever
    // its extension's length.
    QTemporaryDir dir;
    for (const char* name : {"031g05.png", "031g05.jpeg", "031g05.tiff", "031g05.jpg"}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(name);
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // PNG data is written under every name, so the extension is all that differs between the
        // rounds.
        ASSERT_TRUE(image.save(file, "PNG"));
        frmPic* sheet = OpenPicture(file, 0);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->Pictype, PicCalibrated);
        EXPECT_EQ(sheet->Source, "031g05");
        // Sheet 031g05 has its south edge at 45.25 and its east edge at 75.5 W; a quarter of a
        // degree up and half a degree west give the north-west corner, 45.5 N, 76 W.
        EXPECT_FLOAT_EQ(sheet->lat1, 45.5f);
        EXPECT_FLOAT_EQ(sheet->lat3, 45.25f);
        EXPECT_FLOAT_EQ(sheet->lon1, -76.0f);
        EXPECT_FLOAT_EQ(sheet->lon3, -75.5f);
    }
    SetSheetDecoder(nullptr);
    ResetProgramHooks();
}

// The merge must place the source as GDAL does. Both programs get the same picture and corners,
// and each inner pixel of the result is then looked up in GDAL's output.
TEST_F(MergeWindowTest, AnotherPictureMatchesGdalwarpWithinOnePixel) {
    const QString translate = pictest::GdalTool("gdal_translate"), warp = pictest::GdalTool("gdalwarp");
    if (translate.isEmpty() || warp.isEmpty()) GTEST_SKIP() << "GDAL is not installed";
    // The recorders are cleared first, then ConnectMergeSources puts the real routines in, since
    // this test needs the drawing done.
    for (int16_t k = 1; k <= 10; ++k) SetMergeSourceRoutine(k, nullptr);
    ConnectMergeSources();
    QTemporaryDir dir;
    const int W = 240, H = 180;
    const QImage pattern = pictest::TestPattern(W, H);
    // The source: a turned and sheared picture. The target: a north-up picture inside it.
    const GeoCorners c{10.0f, 46.0f, 11.0f, 46.2f, 11.1f, 45.5f, 10.1f, 45.3f};
    Picture(pattern, PicCalibrated, c, "source.png");
    const int w = 150, h = 100;
    QImage grey(w, h, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    const float lonW = 10.3f, lonE = 10.8f, latS = 45.6f, latN = 45.95f;
    frmPic* target = Picture(grey, PicMap, Box(lonW, lonE, latS, latN), "target.bmp");
    SetMergeDialogRunner([](frmMerge& m) {
        m.sourceOptions[SourceAnotherPicture]->click();
        // Operation 0 is needed for the comparison; averaging with the grey target would shift the
        // colours away from gdalwarp's.
        m.modeOptions[0]->click();
        m.ApplyClick();
        return int(QDialog::Accepted);
    });
    ShowMergeWindow();
    SetMergeDialogRunner(nullptr);
    EXPECT_EQ(view.lastStatus(), "Completed.");
    const QImage ours = target->Picture1->kept();
    // If nothing had been drawn the picture would still be the plain grey, so this fails early
    // with a clear cause.
    ASSERT_NE(ours, grey);

    // GDAL: the source georeferenced by its corner pixels' centres, warped onto the target's grid.
    const QString png = dir.filePath("a.png"), tif = dir.filePath("a.tif"), out = dir.filePath("n.tif");
    ASSERT_TRUE(pattern.save(png));
    // GDAL counts from the outer edge of the first pixel, so pixel centres lie at 0.5 and at W -
    // 0.5 = 239.5. Nine significant digits give a single back exactly.
    auto gcp = [](double px, double py, float lon, float lat) {
        return QStringList{"-gcp", QString::number(px), QString::number(py), QString::number(lon, 'g', 9),
                           QString::number(lat, 'g', 9)};
    };
    QStringList args{"-q", "-of", "GTiff", "-a_srs", "EPSG:4326"};
    args << gcp(0.5, 0.5, c.lon1, c.lat1) << gcp(W - 0.5, 0.5, c.lon2, c.lat2)
         << gcp(W - 0.5, H - 0.5, c.lon3, c.lat3) << gcp(0.5, H - 0.5, c.lon4, c.lat4) << png << tif;
    ASSERT_TRUE(pictest::RunTool(translate, args));
    // The corners sit on pixel centres, so 150 pixels span 149 steps: 0.5 / 149 is about 0.00336
    // degrees.
    const double xres = (double(lonE) - lonW) / (w - 1), yres = (double(latN) - latS) / (h - 1);
    // -te wants the outer edges of the grid, half a pixel beyond the corner centres on each side.
    // A first-order fit is exact for the parallelogram, and -r near takes over colours unmixed, so
    // the two pictures can be compared pixel by pixel.
    ASSERT_TRUE(pictest::RunTool(
        warp, {"-q", "-order", "1", "-r", "near", "-te", QString::number(lonW - xres / 2, 'g', 12),
               QString::number(latS - yres / 2, 'g', 12), QString::number(lonE + xres / 2, 'g', 12),
               QString::number(latN + yres / 2, 'g', 12), "-ts", QString::number(w), QString::number(h), tif,
               out}));
    const QImage theirs = pictest::DecodeWithGdal(out, dir.path());
    ASSERT_EQ(theirs.size(), ours.size());
    // Every pixel of ours is found in GDAL's picture at most one pixel away.
    int compared = 0, far = 0;
    // The outermost ring is left out, so that the search one pixel around stays inside GDAL's
    // picture.
    for (int y = 1; y < h - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const QRgb p = ours.pixel(x, y);
            // Starts above any possible difference; the smallest over the nine neighbours is kept,
            // each measured by its worst colour channel.
            int best = 1 << 30;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const QRgb q = theirs.pixel(x + dx, y + dy);
                    best = std::min(best, std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                                    std::abs(qBlue(p) - qBlue(q))}));
                }
            ++compared;
            // A few levels for the gradients' rounding; a misplaced mark differs by far more.
            if (best > 4) ++far;
        }
    // Guards the loop itself: 148 * 98 = 14504 pixels must have been looked at, or no misplaced
    // pixels would prove nothing.
    EXPECT_EQ(compared, (w - 2) * (h - 2));
    EXPECT_EQ(far, 0);
}

}  // namespace
