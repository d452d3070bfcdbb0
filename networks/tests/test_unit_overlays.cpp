// Units over the picture windows: which units show, where labels and icons go, what is painted on
// the drawing layer in each mode, clearing, and placing the current unit.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <utility>

#include "AppSettings.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "TestPictures.h"
#include "UnitOverlays.h"
#include "frmPic.h"

using namespace orv;

namespace {

// Draws units on real picture windows, then checks both the label and icon widgets and the pixels
// painted beneath them. A test fills the global unit table, calls DrawUnits with a unit number (0
// for all) and a mode, and works out the expected spot with the same projection the pictures use.
// Tables, settings, services and windows are shared by the whole process, so the fixture resets
// them around each test. The table must be allocated before a unit is placed, and a window must
// have been drawn on before its overlays are read.
constexpr uint32_t Fore = 0x0000FF;  // red
// Unit colours keep red in the low byte, the reverse of QRgb, so this value is expected on the
// layer as qRgb(0, 0, 255).
constexpr uint32_t Back = 0xFF0000;  // blue

class UnitOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetPictureOpen();
        TaskState = 0;
        SetUnitIcons({});
        SetUnitPlacementServices({});
        // Units 1 to 10 exist in most tests; number 11 later serves as one outside the table.
        AllocNetworks(2, 10, 10);
        map = picture(PicMap);
    }
    // Deletes every open picture window, including those a test opened itself, so map needs no
    // delete of its own.
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        SetUnitIcons({});
        SetUnitPlacementServices({});
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
    }
    static frmPic* picture(int16_t kind, const QString& source = QString()) {
        return nettest::WhiteTestPicture(kind, source);
    }
    // Clears the unit's icon, so a test that wants one must set UnitIcon after this call. Style,
    // flags and the enabled state are left as they were.
    static void place(int i, float lon, float lat, const char* name = "Alpha") {
        Units(i).Longitude = lon;
        Units(i).Latitude = lat;
        Units(i).Name = FixedName(name, UnitRecord::NameLength);
        Units(i).ForeColor = Fore;
        Units(i).BackColor = Back;
        UnitIcon(i) = NoUnitIcon;
    }
    // Truncates to whole pixels, with y growing downwards. It uses EXPECT because a fatal
    // assertion cannot stand in a function that returns a value.
    QPoint pixelOf(frmPic* w, int i) {
        float x = 0, y = 0;
        EXPECT_TRUE(LonLatToPixel(w, Units(i).Longitude, Units(i).Latitude, x, y));
        return {static_cast<int>(x), static_cast<int>(y)};
    }
    // Reads the picture together with what is painted on its layer; spots with no paint are white.
    static QRgb layerAt(frmPic* w, QPoint p) { return w->Picture1->currentImage().pixel(p); }
    // The unit number is the index. The window must already have overlays, since the lookup with
    // false returns null for one without them.
    static QLabel* label(frmPic* w, int i) {
        return UnitOverlaysOf(w, false)->Label4.at(static_cast<size_t>(i));
    }
    static QLabel* image(frmPic* w, int i) {
        return UnitOverlaysOf(w, false)->Image1.at(static_cast<size_t>(i));
    }

    frmPic* map = nullptr;
};

TEST_F(UnitOverlayTest, PlacedUnitsGetLabelAndCross) {
    place(1, 0.5f, 0.25f, "  Alpha  ");
    place(2, 0.5f, 0.0f);    // latitude 0 alone: still placed
    place(3, 0.0f, 0.0f);    // both 0: never drawn
    place(4, 0.0f, -0.25f);  // longitude 0 alone: placed
    // Mode 0 for all units paints crosses and label boxes and places the widgets.
    DrawUnits(0, 0);
    const QPoint p = pixelOf(map, 1);
    QLabel* L = label(map, 1);
    // isHidden reads the label's own state; isVisible would also depend on whether the parent
    // window is shown.
    EXPECT_TRUE(!L->isHidden());
    EXPECT_TRUE(L->isEnabled());
    // The outer blanks are trimmed from the name and a single one is added at the end.
    EXPECT_EQ(L->text(), QString("Alpha "));
    EXPECT_EQ(L->y(), p.y());
    EXPECT_NEAR(L->x() + L->width() / 2.0, p.x(), 1.0);  // side 0: centred
    EXPECT_FALSE(!image(map, 1)->isHidden());
    // The cross is painted in the unit's colour; the label box, painted after it, starts on its row.
    for (QPoint d : {QPoint(0, -2), QPoint(0, -1)})
        EXPECT_EQ(layerAt(map, p + d), qRgb(255, 0, 0)) << d.x() << "," << d.y();
    // The cross arm is two pixels long, so the third pixel up is still white.
    EXPECT_EQ(layerAt(map, p + QPoint(0, -3)), qRgb(255, 255, 255));
    // Samples near the box's lower left corner, where the back colour shows clear of the
    // lettering.
    EXPECT_EQ(layerAt(map, QPoint(L->x() + 1, L->y() + L->height() - 2)), qRgb(0, 0, 255));
    EXPECT_TRUE(!label(map, 2)->isHidden());
    EXPECT_FALSE(!label(map, 3)->isHidden());
    EXPECT_TRUE(!label(map, 4)->isHidden());
    EXPECT_EQ(layerAt(map, pixelOf(map, 3)), qRgb(255, 255, 255));
}

TEST_F(UnitOverlayTest, LabelSides) {
    struct Case {
        uint8_t style;
        int side;  // 0 centred, 1 right, 2 left
    };
    // The cases fit a side taken from bits 1 to 3: none set centres the label, 4 alone puts it
    // left, any other mix puts it right. So 5 is 4 plus bit 0 and goes left, 6 is 4 plus 2 and
    // goes right, and 16 leaves those bits clear and stays centred.
    const Case cases[] = {{0, 0},  {2, 1},  {4, 2}, {6, 1}, {8, 1}, {10, 1},
                          {12, 1}, {14, 1}, {1, 0}, {5, 2}, {16, 0}};
    place(1, 0.2f, 0.1f);
    for (const Case& c : cases) {
        Units(1).Style = c.style;
        DrawUnits(1, 1);
        const QPoint p = pixelOf(map, 1);
        QLabel* L = label(map, 1);
        ASSERT_TRUE(!L->isHidden()) << int(c.style);
        if (c.side == 1) EXPECT_EQ(L->x(), p.x()) << int(c.style);
        if (c.side == 2) EXPECT_EQ(L->x() + L->width(), p.x()) << int(c.style);
        // Halving an odd width leaves half a pixel, hence the tolerance of one.
        if (c.side == 0) EXPECT_NEAR(L->x() + L->width() / 2.0, p.x(), 1.0) << int(c.style);
        // Bit 0: transparent label, no box painted.
        EXPECT_EQ(L->autoFillBackground(), (c.style & 1) == 0) << int(c.style);
    }
}

TEST_F(UnitOverlayTest, NoLabelTextStillShowsTheIcon) {
    QImage icon(8, 8, QImage::Format_RGB32);
    icon.fill(Qt::green);
    SetUnitIcons({icon});
    place(1, 0.5f, 0.2f);
    // This style suppresses the label although the unit has a name; unit 2 gets none because its
    // name is blank.
    Units(1).Style = 0x80;
    // Icon numbers start at 0, so this is the first stored icon.
    UnitIcon(1) = 0;
    place(2, -0.5f, -0.2f, "");  // blank name
    DrawUnits(0, 0);
    EXPECT_FALSE(!label(map, 1)->isHidden());
    EXPECT_FALSE(!label(map, 2)->isHidden());
    EXPECT_TRUE(!image(map, 1)->isHidden());
    const QPoint p = pixelOf(map, 1);
    // The icon hangs centred on the site; the label, were there one, starts below it.
    EXPECT_EQ(image(map, 1)->pos(), QPoint(p.x() - 4, p.y() + 4 - 8));
    EXPECT_EQ(layerAt(map, p), qRgb(0, 255, 0));
    // No box painted under where the label would be.
    EXPECT_EQ(layerAt(map, p + QPoint(1, 6)), qRgb(255, 255, 255));
}

TEST_F(UnitOverlayTest, IconBeyondTheStoreShowsTheLast) {
    QImage small(8, 8, QImage::Format_RGB32), big(16, 16, QImage::Format_RGB32);
    small.fill(Qt::green);
    big.fill(Qt::yellow);
    SetUnitIcons({small, big});
    place(1, 0.5f, 0.2f);
    // Only icons 0 and 1 exist, so 200 is brought down to 1, the yellow one.
    UnitIcon(1) = 200;
    DrawUnits(1, 0);
    const QPoint p = pixelOf(map, 1);
    EXPECT_EQ(image(map, 1)->size(), QSize(16, 16));
    // Both icon sizes would cover this pixel, so the colour tells which was painted.
    EXPECT_EQ(layerAt(map, p + QPoint(0, -4)), qRgb(255, 255, 0));
    // Half the icon's 16 pixels lie below the site, which moves the label down by 8.
    EXPECT_EQ(label(map, 1)->y(), p.y() + 8);
}

TEST_F(UnitOverlayTest, OneUnitInModeOneClearsTheLayersButNotTheOverlays) {
    place(1, 0.5f, 0.2f);
    place(2, -0.5f, -0.2f);
    frmPic* second = picture(PicCalibrated);
    DrawUnits(0, 0);
    second->Picture1->layer().setPixel(3, 3, qRgb(0, 255, 0));  // a painted network line
    // Proves unit 2's cross was there, so the white found after the next draw means it was wiped.
    ASSERT_EQ(layerAt(map, pixelOf(map, 2) + QPoint(0, -2)), qRgb(255, 0, 0));
    // Mode 1 wipes the layer of every unit picture and then paints unit 1 alone. Labels are
    // widgets, not paint, so unit 2 keeps its label in both windows.
    DrawUnits(1, 1);
    EXPECT_EQ(layerAt(second, QPoint(3, 3)), qRgb(255, 255, 255));
    EXPECT_EQ(layerAt(map, pixelOf(map, 2) + QPoint(0, -2)), qRgb(255, 255, 255));
    EXPECT_EQ(layerAt(map, pixelOf(map, 1) + QPoint(0, -2)), qRgb(255, 0, 0));
    EXPECT_TRUE(!label(map, 2)->isHidden());
    EXPECT_TRUE(!label(second, 2)->isHidden());
}

TEST_F(UnitOverlayTest, MembersOnlyAndDisabledUnits) {
    place(1, 0.5f, 0.2f);
    place(2, -0.5f, -0.2f);
    place(3, 0.1f, 0.1f);
    Membership(1, 1) = MemberBit;
    // Unit 3 belongs to net 2 alone, and membership of a hidden net does not count, so it is left
    // out like unit 2, which has no net.
    Membership(2, 3) = MemberBit;
    Nets(2).Topology = 1;  // a hidden net
    ShowMembersOnly = -1;
    DrawUnits(0, 0);
    EXPECT_TRUE(!label(map, 1)->isHidden());
    EXPECT_FALSE(!label(map, 2)->isHidden());
    EXPECT_FALSE(!label(map, 3)->isHidden());
    DrawUnits(2, 0);  // alone, a non-member is drawn
    EXPECT_TRUE(!label(map, 2)->isHidden());
    // Being disabled wins even when the unit is drawn alone. Its label was showing from the first
    // draw, so this draw has to hide it.
    Units(1).Enabled = 0;
    DrawUnits(1, 0);
    EXPECT_FALSE(!label(map, 1)->isHidden());
    EXPECT_FALSE(label(map, 1)->isEnabled());
    EXPECT_FALSE(!image(map, 1)->isHidden());
}

TEST_F(UnitOverlayTest, TraceModePaintsDotsOnly) {
    place(1, 0.5f, 0.2f);
    // Mode 2 leaves a trail: a dot is added at each position and the layer is not wiped.
    DrawUnits(1, 2);
    const QPoint first = pixelOf(map, 1);
    EXPECT_EQ(layerAt(map, first), qRgb(0, 0, 255));                  // filled with the back colour
    EXPECT_EQ(layerAt(map, first + QPoint(0, -2)), qRgb(255, 0, 0));  // outlined in the fore colour
    EXPECT_EQ(label(map, 1)->y(), first.y());
    // No label box was painted.
    QLabel* L = label(map, 1);
    EXPECT_EQ(layerAt(map, QPoint(L->x() + L->width() - 2, L->y() + L->height() - 2)), qRgb(255, 255, 255));
    Units(1).Longitude = -0.5f;
    DrawUnits(1, 7);  // above 2 behaves as 2
    const QPoint second = pixelOf(map, 1);
    // The first dot survives the move, while the same label widget, still held in L, has followed
    // the unit.
    EXPECT_EQ(layerAt(map, first), qRgb(0, 0, 255));
    EXPECT_EQ(layerAt(map, second), qRgb(0, 0, 255));
    EXPECT_EQ(L->y(), second.y());
    EXPECT_NEAR(L->x() + L->width() / 2.0, second.x(), 1.0);
}

TEST_F(UnitOverlayTest, OnlyTwoDimensionalPicturesGetUnits) {
    place(1, 0.5f, 0.2f);
    // The kind is an ordinary map; the source text alone marks this picture as stereo and keeps
    // units off it.
    frmPic* stereo = picture(PicMap, "Stereo pair");
    frmPic* view3d = picture(Pic3D);
    frmPic* calibrated = picture(PicCalibrated, "photo");
    DrawUnits(0, 0);
    // Null shows that drawing did not even create overlays for this window.
    EXPECT_EQ(UnitOverlaysOf(stereo, false), nullptr);
    EXPECT_EQ(UnitOverlaysOf(view3d, false), nullptr);
    ASSERT_NE(UnitOverlaysOf(calibrated, false), nullptr);
    EXPECT_TRUE(!label(calibrated, 1)->isHidden());
    // Clearing reaches every window, stereo ones included.
    stereo->Picture1->layer().setPixel(1, 1, qRgb(0, 0, 0));
    stereo->Picture1->Line1.visible = true;
    map->Picture1->Shape2.visible = true;
    map->Picture1->Line3.visible = true;
    ClearOverlays();
    EXPECT_EQ(layerAt(stereo, QPoint(1, 1)), qRgb(255, 255, 255));
    EXPECT_FALSE(stereo->Picture1->Line1.visible);
    EXPECT_FALSE(map->Picture1->Shape2.visible);
    EXPECT_FALSE(map->Picture1->Line3.visible);
    // Clearing hides the labels but keeps the overlay arrays, so they can still be looked up here.
    EXPECT_FALSE(!label(map, 1)->isHidden());
    EXPECT_FALSE(!label(calibrated, 1)->isHidden());
    EXPECT_EQ(layerAt(map, pixelOf(map, 1) + QPoint(0, -2)), qRgb(255, 255, 255));
}

TEST_F(UnitOverlayTest, SelectedUnitsAreBold) {
    place(1, 0.5f, 0.2f);
    place(2, -0.5f, 0.2f);
    // The flag is read when drawing, and both units are drawn in one pass, so only it can account
    // for the difference.
    UnitFlags(1) = UnitSelectedFlag;
    DrawUnits(0, 0);
    EXPECT_TRUE(label(map, 1)->font().bold());
    EXPECT_FALSE(label(map, 2)->font().bold());
}

TEST_F(UnitOverlayTest, OverlayArraysFollowTheUnitTable) {
    // Keeps the size from SetUp, then grows, then shrinks, all on the same window, so arrays left
    // at an earlier size would be caught.
    for (int units : {10, 40, 12}) {
        AllocNetworks(1, static_cast<int16_t>(units), 10);
        place(units, 0.5f, 0.2f);
        DrawUnits(0, 0);
        // The extra element lets unit numbers from 1 index the arrays directly; the last unit
        // needs it.
        ASSERT_EQ(UnitOverlaysOf(map, false)->Label4.size(), static_cast<size_t>(units) + 1);
        ASSERT_EQ(UnitOverlaysOf(map, false)->Image1.size(), static_cast<size_t>(units) + 1);
        EXPECT_TRUE(!label(map, units)->isHidden());
    }
}

TEST_F(UnitOverlayTest, PlacingTakesTheElevation) {
    MapGrid.allocate(21, 11);
    // With every cell at 250, any position on the map gives the same height.
    for (int16_t& c : MapGrid.cells()) c = 250;
    MapBounds.lon1 = MapBounds.lon4 = -1;
    MapBounds.lon2 = MapBounds.lon3 = 1;
    MapBounds.lat1 = MapBounds.lat2 = 0.5f;
    MapBounds.lat3 = MapBounds.lat4 = -0.5f;
    QList<int> moved;
    float fileElevation = 0;
    bool fileFound = false;
    UnitPlacementServices s;
    // The callbacks hold references to locals, so the loop can change the answer without
    // installing them again. They must not run once the test body has ended.
    s.fileHeight = [&](float, float, float& e) {
        e = fileElevation;
        return fileFound;
    };
    s.unitMoved = [&](int u) { moved << u; };
    SetUnitPlacementServices(s);
    struct Case {
        int16_t srtm;
        float lon, lat;
        bool fileFound;
        float fileElevation;
        float want;
    };
    const Case cases[] = {
        {0, 0.2f, 0.1f, false, 0, 250},   // the grid cell
        {0, 5.0f, 5.0f, false, 0, 0},     // off the grid
        {1, 0.2f, 0.1f, true, 812, 812},  // the elevation files
        {1, 0.2f, 0.1f, false, 0, 0},     // no data in the files: the grid is not asked
        {1, 0.2f, 0.1f, true, -12, -12},  // below sea level is an elevation too
    };
    CurrentUnit = 3;
    for (const Case& c : cases) {
        SRTMuse = c.srtm;
        fileFound = c.fileFound;
        fileElevation = c.fileElevation;
        // None of the cases expects 99, so a stale elevation cannot pass, not even where 0 is
        // wanted.
        Units(3).Elevation = 99;
        PlaceUnit(c.lon, c.lat);
        EXPECT_EQ(Units(3).Longitude, c.lon);
        EXPECT_EQ(Units(3).Latitude, c.lat);
        EXPECT_EQ(Units(3).Elevation, c.want) << c.srtm << " " << c.lon;
    }
    // One notice for each placement, including those that found no elevation.
    EXPECT_EQ(moved, QList<int>({3, 3, 3, 3, 3}));
    // The moved unit is drawn at its new place.
    EXPECT_TRUE(!label(map, 3)->isHidden());
    // A current unit outside the table changes nothing.
    const NetworkModel before = NetModel;
    // Just past the ten units allocated; the whole model is compared, so a stray write to another
    // unit would show too.
    CurrentUnit = 11;
    PlaceUnit(0.3f, 0.3f);
    EXPECT_TRUE(NetModel == before);
    EXPECT_EQ(moved.size(), 5);
    // Nor does a position a networks file could not hold (a pasted number, a cursor beyond the pole
    // of a map near it): the unit stays where it was.
    CurrentUnit = 3;
    // NaN fails every ordered comparison, so a check that only asks whether a value is too small
    // or too large would let it through.
    for (auto [lon, lat] : {std::pair{1e30f, 0.0f}, {0.0f, 95.0f}, {-361.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
        PlaceUnit(lon, lat);
        EXPECT_TRUE(NetModel == before) << lon << " " << lat;
    }
    // A refused position must not send a move notice either.
    EXPECT_EQ(moved.size(), 5);
}

TEST_F(UnitOverlayTest, PictureServicesListOpenPicturesInOpeningOrder) {
    map->filename = "/maps/One Sheet.BMP";
    frmPic* world = picture(PicMap);
    // This caption keeps the window out of the file list even though it has a filename.
    world->setCaption("World Map");
    world->filename = "/prog/world.bmp";
    frmPic* photo = picture(PicCalibrated);
    photo->filename = "/photos/Two.jpg";
    const NetworkServices s = PictureWindowServices();
    EXPECT_EQ(s.pictureFiles(), (QStringList{"/maps/One Sheet.BMP", "/photos/Two.jpg"}));
    // The redraw shows the units on every two-dimensional picture.
    place(1, 0.5f, 0.2f);
    // Called through the service table, as the networks code would, with no direct call to
    // DrawUnits.
    s.drawNetworks(0);
    EXPECT_FALSE(label(map, 1)->isHidden());
    EXPECT_FALSE(label(photo, 1)->isHidden());
}

TEST_F(UnitOverlayTest, ConnectingPlugsIntoTheCore) {
    ResetProgramHooks();
    ConnectNetworks();
    // A small table first, so the 50 units found below must come from the new-project step.
    AllocNetworks(1, 10, 10);
    RunStartupHooks(StartupStep::NewProject);
    EXPECT_EQ(NetModel.nUnits(), 50);
    EXPECT_EQ(CurrentNetFile, QString("default.net"));
    EXPECT_TRUE(static_cast<bool>(GetStartFileOpener(StartFileKind::Networks)));
    for (const char* name : {"mnuFileOpenNet", "mnuFileSaveNet", "mnuViewHideNet"})
        EXPECT_TRUE(static_cast<bool>(FindCommand(name))) << name;
    // The task start clears the unit overlays.
    place(1, 0.5f, 0.2f);
    DrawUnits(0, 0);
    ASSERT_FALSE(label(map, 1)->isHidden());
    // Goes through the registered hooks, so it passes only if connecting has installed the
    // clearing.
    RunClearOverlaysHooks();
    EXPECT_TRUE(label(map, 1)->isHidden());
    // TearDown resets neither the hooks nor the network services, so they are unplugged here
    // before they can reach later tests.
    ResetProgramHooks();
    SetNetworkServices({});
}

TEST_F(UnitOverlayTest, LabelDoubleClickClosesGridAndLinkWindowsThenEditsTheUnit) {
    ResetProgramHooks();
    QStringList calls;
    SetToolWindowCloser(ToolWindow::Grid, [&] { calls << "grid"; });
    SetToolWindowCloser(ToolWindow::Link, [&] { calls << "link"; });
    // Registered only to show that this window is left open: "mappro" must not turn up in the
    // calls.
    SetToolWindowCloser(ToolWindow::MapPro, [&] { calls << "mappro"; });
    // CurrentUnit is read when the command runs, so "unit 3" proves the double-click set it
    // beforehand.
    RegisterCommand("mnuFileUnit", [&](int) { calls << QString("unit %1").arg(CurrentUnit); });
    map->lastShift = 0;
    UnitLabelDoubleClick(map, 3);
    // The order matters too: both windows are closed before the edit command starts.
    EXPECT_EQ(calls, (QStringList{"grid", "link", "unit 3"}));
    // After a modifier press the double-click was part of a selection: nothing happens.
    calls.clear();
    map->lastShift = 2;
    UnitLabelDoubleClick(map, 2);
    EXPECT_TRUE(calls.isEmpty());
    // The registered callbacks refer to the local list, so they are dropped before it goes out of
    // scope.
    ResetProgramHooks();
}

}  // namespace
