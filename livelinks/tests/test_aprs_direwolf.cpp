// End to end with a real packet node: direwolf's AGW server on the loopback interface, with no radio,
// hears APRS frames from gen_packets audio fed to its standard input; the program asks it for monitor
// frames, lists the stations, places them as units on the map picture and draws their paths.
#include <gtest/gtest.h>

#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "AppSettings.h"
#include "ConnectLiveLinks.h"
#include "EventWait.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "StatusStrip.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmAPRS.h"
#include "frmMain.h"
#include "frmPic.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

class DirewolfTest : public LinkWorld {
protected:
    void SetUp() override {
        LinkWorld::SetUp();
        ResetProgramHooks();
        ResetWindowRegistry();
        frmMain::SetExitWaitMs(0);
    }
    void TearDown() override {
        if (direwolf.state() != QProcess::NotRunning) {
            direwolf.kill();
            direwolf.waitForFinished(3000);
        }
        for (frmPic* w : PictureWindows()) delete w;
        ResetProgramHooks();
        ResetWindowRegistry();
        LinkWorld::TearDown();
    }
    // Waits until direwolf has written `text` (its output is kept in `output`), within a generous
    // limit.
    bool waitForOutput(const QString& text) {
        return testkit::WaitUntil([this, &text] {
            output += QString::fromLatin1(direwolf.readAllStandardOutput());
            return output.contains(text);
        });
    }
    // A white map picture over longitudes 11..12 and latitudes 48..48.5, 400 pixels a degree.
    static frmPic* MapPicture() {
        frmPic* w = NewPictureWindow();
        QImage img(401, 201, QImage::Format_RGB32);
        img.fill(Qt::white);
        w->Picture1->setKept(img);
        w->Pictype = 1;
        w->lon1 = w->lon4 = 11;
        w->lon2 = w->lon3 = 12;
        w->lat1 = w->lat2 = 48.5f;
        w->lat3 = w->lat4 = 48;
        return w;
    }
    QProcess direwolf;
    QString output;
};

// Whether the layer holds `colour` within 3 pixels of (x, y).
bool ColourNear(const QImage& layer, int x, int y, QRgb colour) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            if (layer.valid(x + dx, y + dy) &&
                (layer.pixel(x + dx, y + dy) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

}  // namespace

TEST_F(DirewolfTest, StationsHeardByDirewolfBecomeUnitsWithTheirPaths) {
    ASSERT_FALSE(QStandardPaths::findExecutable("direwolf").isEmpty()) << "scripts/deps.sh installs direwolf";
    ASSERT_FALSE(QStandardPaths::findExecutable("gen_packets").isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const quint16 agwPort = FreeTcpPort();
    {
        QFile conf(dir.filePath("direwolf.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        // Audio from standard input, nothing sent anywhere, only the AGW port open.
        conf.write(QStringLiteral("ADEVICE stdin null\nARATE 44100\nACHANNELS 1\nCHANNEL 0\nMYCALL N0CALL\n"
                                  "MODEM 1200\nAGWPORT %1\nKISSPORT 0\n")
                       .arg(agwPort)
                       .toLatin1());
        QFile packets(dir.filePath("packets.txt"));
        ASSERT_TRUE(packets.open(QIODevice::WriteOnly));
        packets.write(
            "DIGI1>APRS,WIDE2-1:!4820.00N/01140.00E#digipeater\n"
            "BAD>APRS,WIDE2-1:!4815.00E/01130.00N-wrong order\n"
            "N0CALL-9>APRS,WIDE1-1,DIGI1*:!4815.00N/01130.00E>car\n"
            "W1MIC>T2SP0W:'c.l+ Lk/]\"4U}\n");
    }
    QProcess gen;
    gen.setWorkingDirectory(dir.path());
    gen.start("gen_packets", {"-r", "44100", "-o", "packets.wav", "packets.txt"});
    ASSERT_TRUE(gen.waitForFinished(20000));
    QFile wav(dir.filePath("packets.wav"));
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QByteArray audio = wav.readAll().mid(44);  // the samples after the WAV header
    ASSERT_GT(audio.size(), 10000);

    direwolf.setWorkingDirectory(dir.path());
    direwolf.setProcessChannelMode(QProcess::MergedChannels);
    direwolf.start("direwolf", {"-c", "direwolf.conf", "-t", "0", "-d", "a"});
    ASSERT_TRUE(direwolf.waitForStarted(testkit::kEventWaitMs));
    ASSERT_TRUE(waitForOutput(QStringLiteral("Ready to accept AGW client"))) << output.toStdString();

    frmMain main;
    frmPic* map = MapPicture();
    ConnectLiveLinks();
    AprsMode = 1;
    AprsHost = QStringLiteral("127.0.0.1");
    AprsPort = agwPort;
    AprsMinUnit = 5;
    AprsFilter = 0;  // no elevation map is loaded
    RunStartupHooks(StartupStep::StartLinks);
    RunStartupHooks(StartupStep::PacketNode);
    ASSERT_TRUE(WaitForPacketNode());
    QLabel* statusLine = main.statusStrip()->findChild<QLabel*>("Label2");
    ASSERT_NE(statusLine, nullptr);
    EXPECT_EQ(statusLine->text(), "Listening to Packet node");
    EXPECT_TRUE(main.statusStrip()->lamp(2)->isVisibleTo(&main));
    // Direwolf read our monitor request as one well-formed header.
    ASSERT_TRUE(waitForOutput(QStringLiteral("Enable Reception of Monitoring Frames")))
        << output.toStdString();
    EXPECT_TRUE(waitForOutput(QStringLiteral("data_len = 0"))) << output.toStdString();

    direwolf.write(audio + QByteArray(88200, '\0'));
    testkit::WaitUntil([] { return HeardStations.size() >= 3; });
    output += QString::fromLatin1(direwolf.readAllStandardOutput());
    ASSERT_EQ(HeardStations.size(), 3u) << output.toStdString();
    EXPECT_EQ(HeardStations[0].Call, "DIGI1");
    EXPECT_EQ(HeardStations[1].Call, "N0CALL-9");
    EXPECT_EQ(HeardStations[2].Call, "W1MIC");
    // Direwolf's monitor header names the path without marking the digipeater that passed it on.
    EXPECT_TRUE(HeardStations[1].Info.contains(" Via WIDE1-1,DIGI1 <UI"))
        << HeardStations[1].Info.toStdString();

    // Units 5, 6 and 7 in the order heard; the malformed frame took none.
    EXPECT_EQ(Units(5).Name.trimmed(), "DIGI1");
    EXPECT_EQ(Units(6).Name.trimmed(), "N0CALL-9");
    EXPECT_EQ(Units(7).Name.trimmed(), "W1MIC");
    EXPECT_NEAR(Units(6).Latitude, 48.25, 1e-4);
    EXPECT_NEAR(Units(6).Longitude, 11.5, 1e-4);
    EXPECT_NEAR(Units(7).Latitude, 42 + 30.07 / 60, 1e-4);
    EXPECT_NEAR(Units(7).Longitude, -(71 + 18.8 / 60), 1e-4);
    EXPECT_EQ(UnitIcon(5), 22);
    EXPECT_EQ(UnitIcon(6), 1);
    for (int i = 1; i <= 10; ++i) EXPECT_NE(Units(i).Name.trimmed(), "BAD");

    // On the map: the car's label where it stands, its ring light green (no digipeater is marked as
    // having passed it on) and the digipeater's light yellow; the generic alias between them, which
    // is nowhere, leaves them unjoined.
    UnitOverlaySet* overlays = UnitOverlaysOf(map, false);
    ASSERT_NE(overlays, nullptr);
    EXPECT_FALSE(overlays->Label4.at(6)->isHidden());
    EXPECT_EQ(overlays->Label4.at(6)->text().trimmed(), "N0CALL-9");
    float cx = 0, cy = 0, dx = 0, dy = 0;
    ASSERT_TRUE(LonLatToPixel(map, 11.5f, 48.25f, cx, cy));
    ASSERT_TRUE(LonLatToPixel(map, 11 + 40 / 60.0f, 48 + 20 / 60.0f, dx, dy));
    const QImage& layer = map->Picture1->layer();
    EXPECT_TRUE(ColourNear(layer, int(cx), int(cy) + 25, qRgb(128, 255, 128)));
    EXPECT_TRUE(ColourNear(layer, int(dx), int(dy) - 25, qRgb(255, 255, 128)));
    EXPECT_FALSE(ColourNear(layer, int((cx + dx) / 2), int((cy + dy) / 2), qRgb(255, 255, 128)));

    // The options window lists what was heard.
    frmAPRS window(&main);
    QStringList calls;
    for (int i = 0; i < window.stationList()->count(); ++i) calls << window.stationList()->item(i)->text();
    EXPECT_EQ(calls, QStringList({"DIGI1", "N0CALL-9", "W1MIC"}));

    // Direwolf going away is noticed.
    direwolf.kill();
    direwolf.waitForFinished(testkit::kEventWaitMs);
    testkit::WaitUntil([] { return !PacketNodeOpen(); });
    EXPECT_FALSE(PacketNodeOpen());
    EXPECT_EQ(statusLine->text(), "Packet link error");
    EXPECT_EQ(main.statusStrip()->lamp(2)->colour(), QColor(160, 0, 0));
    RunExitHooks(ExitStep::CloseLinks);
}
