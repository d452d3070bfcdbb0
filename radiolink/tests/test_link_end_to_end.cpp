// From a drawn map to a computed link as a user gets there: two Ctrl-presses on the unit labels of
// the map picture open the link window, whose profile shows the Fresnel zones and the ground in the
// colours of the reception margin, while the map shows the link in the colour of the margin at the
// receiver.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <cmath>

#include "AppSettings.h"
#include "ColorScale.h"
#include "ConnectNetworkWindows.h"
#include "ConnectRadioLink.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "MapData.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmLink.h"
#include "frmPic.h"

using namespace orv;

namespace {

const QRgb Green = qRgb(0, 255, 0), Red = qRgb(255, 0, 0), Zone = qRgb(233, 233, 233);
const QRgb Grey = LinkViewBackground.rgb(), Black = qRgb(0, 0, 0);

// The map: 201 x 101 cells of 250 m. West to east along every row: a hill of 600 m at the
// transmitter falling in a concave curve (every point of it seen from the top) to a valley floor of
// 100 m, a wall of 1500 m across the whole map, and the same valley floor behind it.
constexpr int Width = 201, Height = 101;
constexpr int ColA = 10, ColB = 170, Row = 50;
constexpr int RidgeWest = 110, RidgeEast = 120;

int16_t Terrain(int col) {
    if (col <= ColA) return 600;
    if (col <= 60) {
        const double t = (60.0 - col) / (60.0 - ColA);
        return static_cast<int16_t>(std::lround(100 + 500 * t * t));
    }
    if (col >= RidgeWest && col <= RidgeEast) return 1500;
    return 100;
}

class LinkEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetColorScales();
        ResetMapPicture();
        ResetPictureOpen();
        ResetLinkState();
        ResetTaskState();
        ResetCursor();
        ApplyElevationDefaults();
        SetTaskView(&rec);
        SetUnitIcons({});
        MaxPflPts = 999;

        MapGrid.allocate(Width, Height);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) MapGrid.at(x, y) = Terrain(x);
        MapBounds.lon1 = MapBounds.lon4 = 11.0f;
        MapBounds.lon2 = MapBounds.lon3 = 11.8f;
        MapBounds.lat1 = MapBounds.lat2 = 57.2f;
        MapBounds.lat3 = MapBounds.lat4 = 57.0f;
        MapInfo.heightKm = 25;
        MapInfo.Mapmode = 5;
        MapInfo.bri = 100;
        MapInfo.con = 0;
        MapInfo.minx = 0;
        MapInfo.maxx = 1500;
        CurrentMapFile = "/maps/ridge.map";

        // Two units in one net, 40 km apart; 5 W against a -90 dBm receiver: 127 dB of system gain.
        AllocNetworks(1, 2, 1);
        Place(1, ColA, "Hilltop");
        Place(2, ColB, "Valley");
        Membership(1, 1) = MemberBit;
        Membership(1, 2) = MemberBit | 1;
        Systems(1).TxPower = 5;
        Systems(1).RxThreshold = -90;
        Systems(1).AntennaGain = 0;
        Systems(1).LineLoss = 0;
        Systems(1).AntennaHeight = 10;
        ConnectRadioLink();
        LinkUnitA = LinkUnitB = 0;
    }
    void TearDown() override {
        SetLinkUnitPressHandler(nullptr);
        SetLinkOnMapsDrawer(nullptr);
        ResetProgramHooks();
        RemoveUnitNumberVariable(&LinkUnitA);
        RemoveUnitNumberVariable(&LinkUnitB);
        SetLinkTaskBusy(false);
        QList<QPointer<frmLink>> links;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* link = qobject_cast<frmLink*>(top)) links << link;
        for (const QPointer<frmLink>& link : links) delete link.data();
        for (frmPic* w : PictureWindows()) delete w;
        SetUnitIcons({});
        SetTaskView(nullptr);
        ResetNetworks();
        ResetMapData();
        ResetCursor();
        lib32::Unload();
    }
    static float LonOf(int col) { return 11.0f + 0.8f * col / (Width - 1); }
    static float LatOf(int row) { return 57.0f + 0.2f * row / (Height - 1); }
    static void Place(int u, int col, const char* name) {
        Units(u).Longitude = LonOf(col);
        Units(u).Latitude = LatOf(Row);
        Units(u).Elevation = Terrain(col);
        Units(u).Name = FixedName(name, UnitRecord::NameLength);
        UnitIcon(u) = NoUnitIcon;
    }
    static void CtrlPress(QWidget* target, Qt::MouseButton button) {
        const QPointF local(2, 2);
        QMouseEvent e(QEvent::MouseButtonPress, local, target->mapToGlobal(local), button, button,
                      Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    // The ground in the profile picture at point i (0 at the transmitter, n intervals): the lowest
    // drawn pixel of its column that is neither the earth base line nor a Fresnel zone.
    static QRgb GroundAt(const QImage& img, double i, int n) {
        const int x = static_cast<int>((i + 0.02 * n) / (1.04 * n) * img.width());
        for (int y = img.height() - 1; y >= 0; --y) {
            const QRgb p = img.pixel(x, y) | 0xFF000000;
            if (p != Grey && p != Zone && p != Black) return p;
        }
        return Grey;
    }

    testkit::RecordingTaskView rec;
    testkit::ScriptedAnswers answers;
    testkit::TempWorkspace workspace;
};

TEST_F(LinkEndToEnd, UnitLabelPressesOnTheMapShowTheLinkInProfileAndOnTheMap) {
    ASSERT_TRUE(lib32::Load()) << lib32::LastError().toStdString();
    // The map picture, with the units drawn on it.
    frmPic* map = OpenPicture("", -1);
    ASSERT_TRUE(DrawMapPicture(map, true));
    ASSERT_EQ(map->Pictype, PicMap);
    DrawUnits(0, 0);
    UnitOverlaySet* overlays = UnitOverlaysOf(map, false);
    ASSERT_NE(overlays, nullptr);
    ASSERT_GE(overlays->Label4.size(), 3u);

    // Ctrl+left press on the transmitter's label, Ctrl+right press on the receiver's.
    CtrlPress(overlays->Label4.at(1), Qt::LeftButton);
    CtrlPress(overlays->Label4.at(2), Qt::RightButton);
    frmLink* w = LinkWindow();
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->txUnit(), 1);
    EXPECT_EQ(w->rxUnit(), 2);
    EXPECT_EQ(LinkNet, 1);
    EXPECT_TRUE(answers.shown().isEmpty());
    // The map cursor went to the receiver.
    EXPECT_FLOAT_EQ(CursorLon, Units(2).Longitude);
    EXPECT_FLOAT_EQ(CursorLat, Units(2).Latitude);

    const int n = static_cast<int>(Profile[1]);
    ASSERT_EQ(n, ColB - ColA);
    const QImage& profile = w->picture();

    // The Fresnel zones around the direct ray: above and below it over the valley.
    const int zoneColumn = static_cast<int>((40 + 0.02 * n) / (1.04 * n) * profile.width());
    int zoneRows = 0;
    for (int y = 0; y < profile.height(); ++y)
        if ((profile.pixel(zoneColumn, y) | 0xFF000000) == Zone) ++zoneRows;
    EXPECT_GE(zoneRows, 4);

    // In sight of the hilltop the ground is green; in the shadow of the wall it is red.
    for (double i : {15.5, 30.5, 55.5, 80.5, 95.5})
        EXPECT_EQ(GroundAt(profile, i, n), Green) << "point " << i;
    for (double i : {125.5, 135.5, 145.5, 155.5}) EXPECT_EQ(GroundAt(profile, i, n), Red) << "point " << i;

    // The map's volatile layer shows the link in red, the colour of the margin at the receiver.
    float xa = 0, ya = 0, xb = 0, yb = 0;
    ASSERT_TRUE(LonLatToPixel(map, Units(1).Longitude, Units(1).Latitude, xa, ya));
    ASSERT_TRUE(LonLatToPixel(map, Units(2).Longitude, Units(2).Latitude, xb, yb));
    const QImage& layer = map->Picture1->layer();
    for (double t : {0.3, 0.7}) {
        const int x = static_cast<int>(std::lround(xa + t * (xb - xa)));
        const int y = static_cast<int>(std::lround(ya + t * (yb - ya)));
        ASSERT_TRUE(layer.valid(x, y));
        EXPECT_EQ(layer.pixel(x, y) & 0xFFFFFF, Red & 0xFFFFFF) << "at " << t;
        EXPECT_GT(qAlpha(layer.pixel(x, y)), 0);
    }
    // Nothing of the link beside it.
    EXPECT_EQ(qAlpha(layer.pixel(static_cast<int>(xa + 0.5 * (xb - xa)), static_cast<int>(ya) - 20)), 0);
}

}  // namespace
