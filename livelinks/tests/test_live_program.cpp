// The live links in the program: the main window's start-up step reads the GPS settings as stored,
// arms the poll timer and opens the serial GPS; NMEA fed into the pseudo-terminal then moves my
// unit on the map picture, its lamp shows it, and the exit step closes everything.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <cmath>
#include <QStandardPaths>
#include <QTimer>

#include "AppSettings.h"
#include "ConnectLiveLinks.h"
#include "EventWait.h"
#include "NetModel.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "StatusStrip.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmMain.h"
#include "frmPic.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class LiveProgramTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        ResetProgramHooks();
        ResetWindowRegistry();
        frmMain::SetExitWaitMs(0);
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        ResetProgramHooks();
        ResetWindowRegistry();
        LinkWorld::TearDown();
    }
    // A white map picture over longitudes 11..12 and latitudes 48..48.5, 100 pixels a degree.
    static frmPic* MapPicture() {
        frmPic* w = NewPictureWindow();
        QImage img(101, 51, QImage::Format_RGB32);
        img.fill(Qt::white);
        w->Picture1->setKept(img);
        w->Pictype = 1;
        w->lon1 = w->lon4 = 11;
        w->lon2 = w->lon3 = 12;
        w->lat1 = w->lat2 = 48.5f;
        w->lat3 = w->lat4 = 48;
        return w;
    }
};

}  // namespace

TEST_F(LiveProgramTest, NmeaFedIntoThePseudoTerminalMovesMyUnitOnTheMap) {
    if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
    PtyPair pty;
    ASSERT_TRUE(pty.start(3));
    // As the settings file holds them; a playback left on is never resumed, a damaged port is clamped.
    WriteSetting("GPSstatus", QString::number(GpsUseLocal | GpsChecksum | GpsPlayback));
    WriteSetting("GPSserial", "3");
    WriteSetting("GPSspeed", "9600");
    WriteSetting("GPSunit", "2");
    WriteSetting("GPSport", "70000");
    WriteSetting("GPSplay", "0");

    frmMain main;
    frmPic* map = MapPicture();
    Units(2).Name = FixedName("Rover", UnitRecord::NameLength);
    Units(2).Enabled = -1;
    ConnectLiveLinks();
    ReadSettingsGroupB();
    RunStartupHooks(StartupStep::StartLinks);
    EXPECT_EQ(GPSstatus, GpsUseLocal | GpsChecksum);
    EXPECT_EQ(GPSport, 65535);
    EXPECT_FLOAT_EQ(GPSplay, 0.2f);
    ASSERT_TRUE(main.pollTimer()->isActive());
    ASSERT_TRUE(GpsPortOpen());
    StatusLamp* gpsLamp = main.statusStrip()->lamp(0);
    EXPECT_TRUE(gpsLamp->isVisibleTo(&main));
    EXPECT_FALSE(main.statusStrip()->lamp(1)->isVisibleTo(&main));

    DeviceWriter device(pty.otherSide());
    ASSERT_TRUE(device.isOpen());
    device.write(Sentence("GPRMC,080910,A,4815.000,N,01130.000,E,000.0,000.0,010126,,"));
    // Every position my unit takes, seen after each tick.
    QList<float> latitudes;
    QObject::connect(main.pollTimer(), &QTimer::timeout, &main, [&latitudes] { latitudes << Units(2).Latitude; });
    testkit::WaitUntil([] { return Units(2).Latitude != 0; });
    ASSERT_NEAR(Units(2).Latitude, 48.25, 1e-5);
    EXPECT_NEAR(Units(2).Longitude, 11.5, 1e-5);
    EXPECT_EQ(gpsLamp->colour(), QColor(0, 255, 0));
    QLabel* statusLine = main.statusStrip()->findChild<QLabel*>("Label2");
    ASSERT_NE(statusLine, nullptr);
    EXPECT_EQ(statusLine->text().left(11), "08:09:10UTC");

    // Drawn where it now stands: its label centred over the pixel of 11.5 E, 48.25 N.
    float x = 0, y = 0;
    ASSERT_TRUE(LonLatToPixel(map, 11.5f, 48.25f, x, y));
    UnitOverlaySet* overlays = UnitOverlaysOf(map, false);
    ASSERT_NE(overlays, nullptr);
    QLabel* label = overlays->Label4.at(2);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text().trimmed(), "Rover");
    EXPECT_NEAR(label->x() + label->width() / 2.0, x, 1.5);
    EXPECT_NEAR(label->y(), y, 1.0);

    // A second sentence with a wrong checksum moves nothing: the next good one, read after it, is
    // the only position taken.
    QByteArray wrong = Sentence("GPRMC,080911,A,4820.000,N,01140.000,E,000.0,000.0,010126,,");
    wrong[wrong.indexOf('*') + 2] = wrong[wrong.indexOf('*') + 2] == 'A' ? 'B' : 'A';
    device.write(wrong);
    device.write(Sentence("GPRMC,080912,A,4818.000,N,01130.000,E,000.0,000.0,010126,,"));
    ASSERT_TRUE(testkit::WaitUntil([] { return std::abs(Units(2).Latitude - 48.3f) < 1e-4f; }));
    for (float lat : latitudes) EXPECT_GT(std::abs(lat - 48.33333f), 1e-3f) << lat;

    // The lamp turns dark green once idle; the exit steps close the port and stop the tick.
    testkit::WaitUntil([gpsLamp] { return gpsLamp->colour() == QColor(0, 96, 0); });
    EXPECT_EQ(gpsLamp->colour(), QColor(0, 96, 0));
    RunExitHooks(ExitStep::CloseFiles);
    RunExitHooks(ExitStep::CloseLinks);
    EXPECT_FALSE(GpsPortOpen());
    EXPECT_FALSE(main.pollTimer()->isActive());
    EXPECT_FALSE(gpsLamp->isVisibleTo(&main));
}
