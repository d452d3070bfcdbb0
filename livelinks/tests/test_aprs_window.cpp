// The APRS options window, the unit info label of the picture windows with its 20 s expiry, the
// drawing of a report's path, and the menu command.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTcpServer>

#include "AppSettings.h"
#include "AprsDrawing.h"
#include "ConnectLiveLinks.h"
#include "LinkClock.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "UnitOverlays.h"
#include "WindowRegistry.h"
#include "frmAPRS.h"
#include "frmMain.h"
#include "frmPic.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

// These tests drive the APRS options window and the picture windows directly, with the settings in
// globals such as AprsMode, AprsPort and AprsMinUnit as their shared state. The window shows those
// globals as soon as it is built, so a test sets them first, and apply() writes the edits back and
// tries the link. Stations come from Hear(), which needs no packet node. Tests that call
// ConnectLiveLinks() reset the hooks and window registry and install the recorder again before
// they end.
class AprsWindowTest : public LinkWorld {
protected:
    // The base runs first because it puts the settings back to their defaults, which would undo
    // the values set here. With ten units, a first unit of 8 gives a block of units 8 to 10.
    void SetUp() override {
        LinkWorld::SetUp();
        AprsMode = 1;
        AprsHost = QStringLiteral("127.0.0.1");
        AprsPort = FreeTcpPort();  // nobody listens there
        AprsMinUnit = 8;
        AprsFilter = 1;
    }
    // The dialog runner goes first: the one a test installs holds a reference to a local of that
    // test, which is gone by now.
    void TearDown() override {
        SetLiveLinkDialogRunner({});
        SetUnitInfoServices({});
        for (frmPic* w : PictureWindows()) delete w;
        LinkWorld::TearDown();
    }
    // Corners run clockwise from the top left, so lon1 and lon4 are the left edge and lat1 and
    // lat2 the top. One degree spans 400 pixels both ways: 11.5 E, 48.25 N lies at pixel (200,
    // 100).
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
    // Puts a report into HeardStations without giving it a unit. TaskState must be back at 0
    // afterwards, or later calls would run in the listing-only state. The payload "!x" and icon 24
    // are what the assign test looks for.
    static void Hear(const QString& call, float lat, float lon) {
        AprsStationReport r;
        r.source = call;
        r.latitude = lat;
        r.longitude = lon;
        r.payload = "!x";
        r.icon = 24;
        TaskState = 3;  // listed only
        PlaceAprsStation(r);
        TaskState = 0;
    }
    // Rows count from 0 and units from 1, so row 7 stands for unit 8.
    static QList<int> Checked(const frmAPRS& w) {
        QList<int> rows;
        for (int i = 0; i < w.unitList()->count(); ++i)
            if (w.unitList()->item(i)->checkState() == Qt::Checked) rows << i;
        return rows;
    }
};

}  // namespace

TEST_F(AprsWindowTest, OpensWithEveryValueAndTheBlockChecked) {
    Hear("N0CALL", 48.25f, 11.5f);
    frmAPRS w;
    EXPECT_EQ(w.windowTitle(), "APRS options");
    EXPECT_EQ(w.hostBox()->text(), "127.0.0.1");
    EXPECT_EQ(w.portBox()->text(), QString::number(AprsPort));
    EXPECT_TRUE(w.enableBox()->isChecked());
    EXPECT_TRUE(w.filterBox()->isChecked());
    for (QWidget* c :
         std::initializer_list<QWidget*>{w.stationList(), w.unitList(), w.assignButton(), w.heardButton(),
                                         w.clearButton(), w.hostBox(), w.portBox()})
        EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(w.infoLabel()->text(), " 1 entrées");
    ASSERT_EQ(w.unitList()->count(), 10);
    EXPECT_EQ(w.unitList()->item(0)->text(), Units(1).Name);
    EXPECT_EQ(Checked(w), QList<int>({7, 8, 9}));
    EXPECT_EQ(w.pendingFirstUnit(), 8);
    // Disabled: the lists, the buttons and the boxes go grey.
    w.enableBox()->setChecked(false);
    EXPECT_FALSE(w.stationList()->isEnabled());
    EXPECT_FALSE(w.hostBox()->isEnabled());
    EXPECT_TRUE(w.filterBox()->isEnabled());
}

TEST_F(AprsWindowTest, CheckMarksRunFromOneLineToTheEnd) {
    frmAPRS w;
    // Changing a mark in code runs the same handling as a click: row 4 becomes the start, rows 5
    // to 9 follow, and the pending first unit is 4 + 1 = 5.
    w.unitList()->item(4)->setCheckState(Qt::Checked);
    EXPECT_EQ(Checked(w), QList<int>({4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(w.pendingFirstUnit(), 5);
    // Unchecking a checked line checks it again, with all after it.
    w.unitList()->item(6)->setCheckState(Qt::Unchecked);
    // The line touched becomes the new start, so rows 4 and 5 before it lose their marks.
    EXPECT_EQ(Checked(w), QList<int>({6, 7, 8, 9}));
    w.unitList()->item(4)->setCheckState(Qt::Checked);
    w.apply();
    EXPECT_EQ(AprsMinUnit, 5);
    // The connect finishes in the event loop, so the failure text can be checked only after this
    // wait.
    EXPECT_FALSE(WaitForPacketNode());
    EXPECT_EQ(rec.status.last(), "Not able to connect to Packet node");
}

TEST_F(AprsWindowTest, ApplyTakesPortsWithinRangeOnly) {
    struct Case {
        QString text;
        int32_t port;
    };
    QTcpServer server;
    // Port 0 lets the system pick a free port, which gives the valid cases below something to
    // connect to.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString open = QString::number(server.serverPort());
    // Text that is no number, or lies outside 1 to 65535, is stored as port 0 and the link fails.
    // Spaces around a number are ignored and a fraction is cut off.
    for (const Case& c : {Case{"70000", 0}, Case{"0", 0}, Case{"-1", 0}, Case{"abc", 0}, Case{"65536", 0},
                          Case{" " + open + " ", int32_t(server.serverPort())},
                          Case{open + ".4", int32_t(server.serverPort())}}) {
        frmAPRS w;
        w.hostBox()->setText("  127.0.0.1 ");
        w.portBox()->setText(c.text);
        // Emptied each round, so that the last status checked below cannot come from the case
        // before.
        rec.status.clear();
        w.apply();
        EXPECT_EQ(AprsPort, c.port) << c.text.toStdString();
        EXPECT_EQ(AprsHost, "127.0.0.1");
        EXPECT_EQ(WaitForPacketNode(), c.port != 0) << c.text.toStdString();
        EXPECT_EQ(rec.status.last(),
                  c.port ? "Listening to Packet node" : "Not able to connect to Packet node");
    }
    // No line checked keeps the block; APRS disabled keeps host and port and closes the link.
    AprsMinUnit = 99;
    frmAPRS w;
    // 99 lies beyond the ten units, so no row belongs to the block.
    EXPECT_TRUE(Checked(w).isEmpty());
    w.apply();
    EXPECT_EQ(AprsMinUnit, 99);
    w.enableBox()->setChecked(false);
    // A disabled box still takes text set in code, which shows that apply() itself leaves the host
    // alone while APRS is off.
    w.hostBox()->setText("elsewhere");
    w.apply();
    EXPECT_EQ(AprsMode, 0);
    EXPECT_EQ(AprsHost, "127.0.0.1");
    EXPECT_FALSE(PacketNodeOpen());
}

TEST_F(AprsWindowTest, AssignAndClear) {
    Hear("N0CALL", 48.25f, 11.5f);
    Hear("DIGI1", 48.3f, 11.6f);
    frmAPRS w;
    // Nothing selected: nothing changes.
    w.stationList()->setCurrentRow(-1);
    w.assign();
    EXPECT_EQ(Units(1).Name.trimmed(), "Unit 1");
    ASSERT_EQ(w.stationList()->count(), 2);
    EXPECT_EQ(w.stationList()->item(0)->text(), "DIGI1");  // sorted
    // N0CALL was heard first but sorts after DIGI1, so it is row 1. Row 2 of the unit list is unit
    // 3.
    w.stationList()->setCurrentRow(1);
    w.unitList()->setCurrentRow(2);
    w.showStation();
    EXPECT_TRUE(w.infoLabel()->text().contains("!x"));
    w.assign();
    EXPECT_EQ(Units(3).Name.trimmed(), "N0CALL");
    EXPECT_NEAR(Units(3).Latitude, 48.25, 1e-6);
    EXPECT_EQ(UnitIcon(3), 24);
    EXPECT_EQ(w.unitList()->item(2)->text().trimmed(), "N0CALL");
    // From then on its reports move unit 3.
    EXPECT_EQ(FindUnitByName("n0call "), 3);

    // Unit 9 lies inside the block that starts at 8, so clearing the stations blanks its name and
    // position. Unit 3 lies below the block and keeps its assigned call, and the next unit to hand
    // out is 8 again.
    Units(9).Name = FixedName("X", 20);
    Units(9).Latitude = 1;
    w.clearStations();
    EXPECT_TRUE(HeardStations.empty());
    EXPECT_EQ(w.stationList()->count(), 0);
    EXPECT_EQ(w.infoLabel()->text(), " 0 entrées");
    EXPECT_EQ(Units(9).Name, QString(20, ' '));
    EXPECT_EQ(Units(9).Latitude, 0);
    EXPECT_EQ(Units(3).Name.trimmed(), "N0CALL");
    EXPECT_EQ(AprsNextUnit, 8);
}

TEST_F(AprsWindowTest, InfoLabelShowsWhatWasHeardAndExpires) {
    double now = 100;
    // The label's age is measured on this clock, so moving `now` expires it without any real
    // waiting.
    SetLinkClock([&now] { return now; });
    frmMain main;
    ConnectLiveLinks();
    frmPic* map = MapPicture();
    Units(2).Name = FixedName("n0call", 20);
    Units(2).Latitude = 48.25f;
    Units(2).Longitude = 11.2f;  // left half: the label goes to the right
    Units(3).Latitude = 48.25f;
    Units(3).Longitude = 11.8f;
    DrawUnits(0, 1);
    Hear("N0CALL", 48.25f, 11.2f);
    UnitLabelMouseDown(map, 2, Qt::LeftButton, 0);
    ASSERT_TRUE(map->Label1->isVisibleTo(map));
    // 48.25 degrees is 48°15' and 11.2 degrees is 11°12' (0.2 × 60). The name shown is the unit's
    // own spelling, although the station was heard in capitals.
    EXPECT_TRUE(map->Label1->text().startsWith("n0call\n48°15'00\"N/011°12'00\"E\n"));
    // Ten pixels are kept free at the right edge; a label wider than the picture starts at 0
    // instead of a negative position.
    EXPECT_EQ(map->Label1->x(), std::max(0, map->Picture1->ScaleWidth() - map->Label1->width() - 10));
    EXPECT_EQ(map->Label1->y(), 10);
    EXPECT_EQ(InfoLabelTime, 100);
    UnitLabelMouseDown(map, 3, Qt::LeftButton, 0);
    // Unit 3 has a position, but no heard station bears its name. It stands in the right half, so
    // its label goes to the left.
    EXPECT_EQ(map->Label1->text(), Units(3).Name + "\nNot received yet");
    EXPECT_EQ(map->Label1->x(), 10);
    // The tick hides it after 20 s.
    now = 119;
    // Both presses came at 100, so the label is 19 s old here and 21 s old at the next tick.
    PollTick();
    EXPECT_TRUE(map->Label1->isVisibleTo(map));
    now = 121;
    PollTick();
    EXPECT_FALSE(map->Label1->isVisibleTo(map));
    // Zero means that no label is waiting to expire.
    EXPECT_EQ(InfoLabelTime, 0);
    // With APRS off the press shows nothing; a click on the label hides it.
    AprsMode = 0;
    UnitLabelMouseDown(map, 2, Qt::LeftButton, 0);
    EXPECT_FALSE(map->Label1->isVisibleTo(map));
    map->Label1->show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(map->Label1, &press);
    EXPECT_FALSE(map->Label1->isVisibleTo(map));
    ResetProgramHooks();
    ResetWindowRegistry();
    rec.install();
}

TEST_F(AprsWindowTest, PathRingsLabelsAndLines) {
    frmPic* map = MapPicture();
    AprsPath path;
    path[0] = {48.25f, 11.5f, 0, {}, false};        // heard through a digipeater
    path[1] = {48.375f, 11.75f, 0, "DIGI2", true};  // the one that passed it on
    path[2] = {60, 30, 0, {}, false};               // outside the picture: breaks the line
    path[3] = {48.125f, 11.25f, 0, {}, false};
    DrawAprsPath(path);
    const QImage& layer = map->Picture1->layer();
    // Reads the layer at an offset in pixels from a map position, without the alpha byte, so the
    // expected colours are masked the same way.
    auto at = [&](float lon, float lat, int dx, int dy) {
        float x = 0, y = 0;
        LonLatToPixel(map, lon, lat, x, y);
        return QColor(layer.pixel(int(std::lround(x)) + dx, int(std::lround(y)) + dy)).rgb() & 0xFFFFFF;
    };
    // The ring has a radius of 25 pixels: its centre is (200, 100) and its top (200, 75). It is
    // light yellow because path[1] is marked as having passed the report on.
    EXPECT_EQ(at(11.5f, 48.25f, 0, -25), qRgb(255, 255, 128) & 0xFFFFFF);
    // The label's black box starts at the point, its text over it.
    int black = 0, white = 0;
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 20; ++dx) {
            const QRgb c = at(11.75f, 48.375f, dx, dy);
            black += c == 0;
            white += qGray(c) > 128;
        }
    EXPECT_GT(black, 40);
    EXPECT_GT(white, 5);
    // Joined: the midpoint of the first two lies on the dotted line (black edge or yellow core).
    const QRgb mid = at(11.625f, 48.3125f, 0, 0);
    const QRgb mid2 = at(11.625f, 48.3125f, 1, 0);
    EXPECT_TRUE(mid == 0 || mid == (qRgb(255, 255, 128) & 0xFFFFFF) || mid2 == 0 ||
                mid2 == (qRgb(255, 255, 128) & 0xFFFFFF));
    // Not joined across the point outside the picture.
    EXPECT_EQ(at(11.5f, 48.25f, -50, 25), qRgba(0, 0, 0, 0) & 0xFFFFFF);
}

TEST_F(AprsWindowTest, MenuCommandAndWindowRegistered) {
    ResetProgramHooks();
    ResetWindowRegistry();
    frmMain main;
    ConnectLiveLinks();
    main.refreshCommands();
    ASSERT_NE(main.action("mnuAPRS"), nullptr);
    EXPECT_TRUE(main.action("mnuAPRS")->isEnabled());
    QStringList windows;
    for (const WindowFactory& f : RegisteredWindows()) windows << f.name;
    EXPECT_TRUE(windows.contains("frmAPRS"));
    int shown = 0;
    // The runner takes the place of the dialog's own modal loop, so the menu command returns
    // without anyone closing the window.
    SetLiveLinkDialogRunner([&shown](QDialog& d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), "APRS options");
        return int(QDialog::Rejected);
    });
    main.runMenuCommand("mnuAPRS");
    EXPECT_EQ(shown, 1);
    ResetProgramHooks();
    ResetWindowRegistry();
    rec.install();
}

TEST_F(AprsWindowTest, ShowsItsTextsWhole) {
    // Twenty wide letters fill the name to its full length, close to the widest a unit line can
    // get.
    Units(3).Name = FixedName("WWWWMMMMWWWWMMMMWWWW", UnitRecord::NameLength);
    AprsHost = QStringLiteral("aprs-relay.harbour-office.example.org");
    const QFont appFont = QApplication::font();
    for (double scale : {1.0, 1.5}) {
        QFont f = appFont;
        // Qt gives a point size of -1 for a font set in pixels, so such a font is scaled by its
        // pixel size. Each round starts from appFont, so the scales do not multiply.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * scale);
        else
            f.setPixelSize(static_cast<int>(f.pixelSize() * scale));
        QApplication::setFont(f);
        frmAPRS w;
        w.show();
        // Laying out one widget can post a new layout request for another, so several rounds let
        // the sizes settle before they are measured.
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (QWidget* c : w.findChildren<QWidget*>()) {
            if (!c->isVisible()) continue;
            QString text;
            if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
            if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
            if (text.isEmpty()) continue;
            // One pixel of slack allows for rounding of the text width.
            EXPECT_GE(c->contentsRect().width(), c->fontMetrics().horizontalAdvance(text) - 1)
                << text.toStdString();
        }
        const QListWidget* units = w.unitList();
        EXPECT_GE(units->viewport()->width(), units->fontMetrics().horizontalAdvance(Units(3).Name));
        EXPECT_GE(w.hostBox()->contentsRect().width() - 4,
                  w.hostBox()->fontMetrics().horizontalAdvance(AprsHost));
    }
    // The font belongs to the whole application, and later tests in this program would otherwise
    // run with the enlarged one.
    QApplication::setFont(appFont);
}
