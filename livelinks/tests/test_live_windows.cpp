// The GPS options window and the multicast channel monitor: what they load, what they take back and
// clamp, the links they restart, the monitor's rows, counters and placement, and that the main
// window's commands, lamps and tool-window closing reach them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "ConnectLiveLinks.h"
#include "NetModel.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "StatusStrip.h"
#include "WindowRegistry.h"
#include "frmDebug.h"
#include "frmGPS.h"
#include "frmMain.h"
#include "frmPic.h"
#include "link_support.h"

using namespace orv;
using namespace orv::linktest;

namespace {

// A fixture for the options window and the channel monitor. Both work on settings and windows that
// outlive a single test, so the clean-up lives in TearDown, which runs even when a failed ASSERT
// leaves a test body early.
class WindowsTest : public LinkWorld {
protected:
    void TearDown() override {
        CloseMulticastMonitor();
        // An empty runner takes away the one a test installed. That one may hold a reference to a
        // local of the finished test, so it must not stay in place.
        SetLiveLinkDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        LinkWorld::TearDown();
    }
};

}  // namespace

TEST_F(WindowsTest, OptionsLoadEveryValue) {
    GPSstatus = GpsUseLocal | GpsRecord | GpsTrace | GpsRecordAll | GpsUseGga | GpsNetSource | GpsNetUdp;
    GPSserial = 3;
    GPSspeed = 9600;
    GPSunit = 2;
    GPSport = 3500;
    GPStx = 60;
    GPSplay = 0.2f;
    // The blanks around the group address are deliberate: the box must show it trimmed.
    GPSudp = " 231.31.31.31 ";
    frmGPS w;
    EXPECT_EQ(w.windowTitle(), "GPS options");
    EXPECT_TRUE(w.useLocalGps()->isChecked());
    EXPECT_FALSE(w.sendMine()->isChecked());
    EXPECT_TRUE(w.record()->isChecked());
    EXPECT_TRUE(w.trace()->isChecked());
    EXPECT_TRUE(w.recordAll()->isChecked());
    EXPECT_TRUE(w.source(2)->isChecked());
    EXPECT_TRUE(w.sentence(1)->isChecked());
    EXPECT_TRUE(w.speed(1)->isChecked());
    // The window is never shown here, so isVisible would be false for both frames. isHidden tells
    // which of them was hidden explicitly.
    EXPECT_TRUE(w.serialFrame()->isHidden());
    EXPECT_FALSE(w.networkFrame()->isHidden());
    EXPECT_EQ(w.serialPortBox()->text(), "3");
    EXPECT_EQ(w.groupBox()->text(), "231.31.31.31");
    // Widened to a double, 0.2f is about 0.200000003. The box must show the short form, not those
    // digits.
    EXPECT_EQ(w.readIntervalBox()->text(), "0.2");
    // "None" comes first and the units 1 to 10 follow, so the index in the list equals the unit
    // number and 0 means no unit.
    EXPECT_EQ(w.myUnit()->count(), 11);
    EXPECT_EQ(w.myUnit()->itemText(0), "None");
    EXPECT_EQ(w.myUnit()->itemText(3), "Unit 3");
    EXPECT_EQ(w.myUnit()->currentIndex(), 2);
    // Choosing the serial port shows its box instead of the network's.
    w.source(0)->click();
    EXPECT_FALSE(w.serialFrame()->isHidden());
    EXPECT_TRUE(w.networkFrame()->isHidden());
}

// update() takes the boxes back without closing the window, so one window serves two rounds. The
// second round starts from what the first left in the boxes and in the settings.
TEST_F(WindowsTest, OptionsTakeBackClampedValuesAndSourceBits) {
    frmGPS w;
    // Each text lies just outside its range or far beyond it, and the value ends at the nearer
    // limit: 0.05 rises to 0.2, 70000 falls to 65535, -3 rises to 0, 1 rises to 2, 4000 falls to
    // 3600 and port 0 becomes 1.
    w.readIntervalBox()->setText("0.05");
    w.channelPortBox()->setText("70000");
    w.ttlBox()->setText("-3");
    w.txIntervalBox()->setText("1");
    w.rxIntervalBox()->setText("4000");
    w.gpsPortBox()->setText("0");
    w.serialPortBox()->setText("2.5");  // halves to even
    w.source(1)->click();
    w.update();
    EXPECT_FLOAT_EQ(GPSplay, 0.2f);
    EXPECT_EQ(GPSport, 65535);
    EXPECT_EQ(GPSTTL, 0);
    EXPECT_FLOAT_EQ(GPStx, 2);
    EXPECT_FLOAT_EQ(GPSdraw, 3600);
    EXPECT_EQ(LocalGPSport, 1);
    EXPECT_EQ(GPSserial, 2);
    EXPECT_EQ(GPSstatus, GpsNetSource);  // TCP client: bit 11 alone
    // Text that holds no number must not get through as a zero interval. The 0.2 expected below is
    // both the lowest interval and the value already held from the first round.
    w.readIntervalBox()->setText("not a number");
    // The 1 that is read is then raised to the lower limit of 2. Were the comma skipped or taken
    // as a decimal point, the result would be far larger and the check on GPStx would fail.
    w.txIntervalBox()->setText("1,5e3");  // a comma ends the number: 1
    w.source(2)->click();
    w.sendMine()->setChecked(true);
    w.update();
    EXPECT_FLOAT_EQ(GPSplay, 0.2f);
    EXPECT_FLOAT_EQ(GPStx, 2);
    EXPECT_EQ(GPSstatus, GpsNetSource | GpsNetUdp | GpsSendMine);  // 6144 with the other bits
    // A value the window wrote is read back unchanged, whatever the locale.
    QLocale::setDefault(QLocale(QLocale::German));
    // Under the German locale these would be written "1,5" and "2,5". As a comma ends the number
    // when read, they would come back as 1 and 2, so a window merely opened and confirmed would
    // change the settings.
    GPSplay = 1.5f;
    GPStx = 2.5f;
    {
        // The window is built after the default locale has changed, so its boxes are filled under
        // that locale. The block destroys it before the locale is put back.
        frmGPS again;
        EXPECT_EQ(again.readIntervalBox()->text(), "1.5");
        again.update();
    }
    // The default locale belongs to the whole process, and later tests would inherit the German
    // one.
    QLocale::setDefault(QLocale::c());
    EXPECT_FLOAT_EQ(GPSplay, 1.5f);
    EXPECT_FLOAT_EQ(GPStx, 2.5f);
}

// The table ends at unit 10, so 12 selects the last entry. Cancelling does not bring the 12 back:
// the setting stays within the table whichever way the window is left.
TEST_F(WindowsTest, MyUnitBeyondTheTableIsBroughtInEvenOnCancel) {
    GPSunit = 12;
    {
        frmGPS w;
        EXPECT_EQ(w.myUnit()->currentIndex(), 10);
        w.reject();
    }
    EXPECT_EQ(GPSunit, 10);
}

TEST_F(WindowsTest, ApplyRestartsTheLinksAndPlayBackPlaysTheLog) {
    // A playback running: Apply stops it, because the rebuilt bits have no playback bit.
    QFile log(ws.file("t.txt"));
    // The log needs a complete sentence on disk before playback starts, hence the close before
    // StartGps. Without a log being read, the later check that Apply stops it would prove nothing.
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("$GPRMC,100000,A,4807.038,N,01131.000,E,,,230394,,6A\r\n");
    log.close();
    GPSlog = ws.file("t.txt");
    GPSstatus = GpsPlayback;
    StartGps();
    ASSERT_TRUE(GpsLogReading());
    frmPic* pic = NewPictureWindow();
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    pic->Picture1->setKept(white);
    // The red pixel goes on the drawing layer over the kept white image. The ASSERT below makes
    // sure it shows, so that finding plain white after Apply really means the layer was cleared.
    pic->Picture1->layer().setPixel(5, 5, qRgb(255, 0, 0));
    ASSERT_NE(pic->Picture1->currentImage(), white);
    {
        frmGPS w;
        w.multicast()->setChecked(true);
        w.trace()->setChecked(true);
        // apply() rebuilds GPSstatus from the controls, restarts the links by the new bits and
        // closes the window as accepted. All the checks after the block depend on that restart.
        w.apply();
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    EXPECT_FALSE(GpsBit(GpsPlayback));
    EXPECT_FALSE(GpsLogReading());
    EXPECT_TRUE(MulticastOpen());
    // With the trace on, the picture's drawing is cleared so the trace starts afresh.
    EXPECT_EQ(pic->Picture1->currentImage(), white);

    // Play back with recording ticked: both bits, but the log is only read.
    {
        // A new window loads the status Apply has just left, so the multicast choice is carried
        // into it. Playing back still closes the channel, as the last check shows, though nothing
        // here unticks it.
        frmGPS w;
        w.record()->setChecked(true);
        w.playBack();
    }
    EXPECT_TRUE(GpsBit(GpsPlayback));
    EXPECT_TRUE(GpsBit(GpsRecord));
    EXPECT_TRUE(GpsLogReading());
    EXPECT_FALSE(MulticastOpen());
}

TEST_F(WindowsTest, MonitorRowsAndCounters) {
    // The fixture's recorder stands in for the program's hooks. They are cleared so that
    // ConnectLiveLinks can route LogMulticast to the real window, and the recorder is installed
    // again at the end for the fixture's own clean-up.
    ResetProgramHooks();
    ConnectLiveLinks();
    ShowMulticastMonitor();
    frmDebug* m = MulticastMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(MonitorOpen);
    EXPECT_EQ(m->windowTitle(), "Multicast channel monitor");
    // Row 0 takes the lines that name no unit, and rows 1 to 10 belong to the units. An untouched
    // unit row shows its number in four digits.
    ASSERT_EQ(m->list()->count(), 11);
    EXPECT_EQ(m->list()->item(0)->text(), "");
    EXPECT_EQ(m->list()->item(7)->text(), "0007");
    // A fixed-width face: the columns of the monitor lines align.
    const QFontMetrics fm(m->list()->font());
    // The narrowest and the widest letter having the same advance is what shows that the face is
    // fixed-width.
    EXPECT_EQ(fm.horizontalAdvance(QLatin1Char('i')), fm.horizontalAdvance(QLatin1Char('W')));
    EXPECT_TRUE(m->list()->font().bold());
    // A second open does nothing.
    ShowMulticastMonitor();
    EXPECT_EQ(MulticastMonitor(), m);

    // The leading number picks the row, the TAB turns into a blank, and LogMulticast adds one
    // blank after the text before the row appends its count. With the line's own trailing blank
    // that makes two blanks before the 1.
    LogMulticast("0007\tline one ");
    EXPECT_EQ(m->list()->item(7)->text(), "0007 line one  1");
    LogMulticast("0007\tline two ");
    EXPECT_EQ(m->list()->item(7)->text(), "0007 line two  2");
    LogMulticast("$GPRMC,1");
    LogMulticast("$GPGGA,2");
    // Both sentences went to row 0: the second replaced the text of the first, but the count went
    // on to 2.
    EXPECT_EQ(m->list()->item(0)->text(), "$GPGGA,2 2");
    LogMulticast("0012\tno such row");
    EXPECT_EQ(m->list()->count(), 11);
    // Rows outside 0 to 10 are ignored rather than added or brought into range. The loop below
    // would find the text if it had landed in a neighbouring row.
    m->change(-1, "negative");
    m->change(11, "beyond");
    for (int r = 1; r <= 10; ++r) {
        if (r != 7) {
            EXPECT_EQ(m->list()->item(r)->text(), QString::number(r).rightJustified(4, '0'));
        }
    }
    ResetProgramHooks();
    ResetWindowRegistry();
    rec.install();
}

// CountModulus is 2 to the 20th, 1048576. The loop makes 1048575 calls, the highest count a row
// can hold, and one more brings it to 0. Calling change directly adds no blank before the count,
// hence "x0".
TEST_F(WindowsTest, MonitorCountersWrapAtTwoToTheTwentieth) {
    frmDebug m;
    for (uint32_t i = 0; i < frmDebug::CountModulus - 1; ++i) m.change(3, "x");
    EXPECT_EQ(m.count(3), frmDebug::CountModulus - 1);
    m.change(3, "x");
    EXPECT_EQ(m.count(3), 0u);
    EXPECT_EQ(m.list()->item(3)->text(), "x0");
}

TEST_F(WindowsTest, MonitorPlacementIsKeptAndCheckedWhenRead) {
    ShowMulticastMonitor();
    // Sizes and places are stored at 15 units a pixel: 500 by 200 pixels become 7500 by 3000, and
    // the place 30, 40 becomes 450, 600, the values the good case below uses.
    MulticastMonitor()->move(30, 40);
    MulticastMonitor()->resize(500, 200);
    CloseMulticastMonitor();
    EXPECT_FALSE(MonitorOpen);
    EXPECT_EQ(ReadSetting("DebugWidth", "0"), "7500");
    EXPECT_EQ(ReadSetting("DebugHeight", "0"), "3000");
    struct Case {
        const char *left, *top, *width, *height;
        bool used;
    } cases[] = {
        {"450", "600", "7500", "3000", true},      {"-15", "600", "7500", "3000", false},  // negative left
        {"450", "99999999", "7500", "3000", false},  // the top below the screen
        {"450", "1e300", "7500", "3000", false},     // a damaged top
        {"450", "-600", "7500", "3000", false},      // the top above the screen
        {"99999999", "600", "7500", "3000", false},  // the left beyond the screen
        {"450", "600", "0", "3000", false},        {"450", "600", "abc", "3000", false},
    };
    // Every pass writes all four values, so nothing carries over from the case before. They must
    // be in place before the window is built, because that is when it reads them.
    for (const Case& c : cases) {
        WriteSetting("DebugLeft", c.left);
        WriteSetting("DebugTop", c.top);
        WriteSetting("DebugWidth", c.width);
        WriteSetting("DebugHeight", c.height);
        frmDebug m;
        // The width alone tells whether the stored placement was used. A bad left or top must
        // therefore also discard the good width: the four values are taken together or not at all.
        EXPECT_EQ(m.width() == 500, c.used) << c.left << ' ' << c.top << ' ' << c.width << ' ' << c.height;
    }
}

TEST_F(WindowsTest, MainWindowCommandsLampsAndToolWindowClosing) {
    ResetProgramHooks();
    ResetWindowRegistry();
    frmMain main;
    ConnectLiveLinks();
    // The commands are looked at again after ConnectLiveLinks, so that they are enabled according
    // to the handlers now present.
    main.refreshCommands();
    ASSERT_NE(main.action("mnuGPS"), nullptr);
    EXPECT_TRUE(main.action("mnuGPS")->isEnabled());
    EXPECT_TRUE(main.action("mnuMonitor")->isEnabled());
    QStringList windows;
    for (const WindowFactory& f : RegisteredWindows()) windows << f.name;
    EXPECT_TRUE(windows.contains("frmGPS"));
    EXPECT_TRUE(windows.contains("frmDebug"));

    int shown = 0;
    // The runner replaces the dialog's own modal loop, which would wait for a user. It counts the
    // calls and answers as if the window had been cancelled, so no setting changes.
    SetLiveLinkDialogRunner([&shown](QDialog& d) {
        ++shown;
        EXPECT_EQ(d.windowTitle(), "GPS options");
        return int(QDialog::Rejected);
    });
    main.runMenuCommand("mnuGPS");
    EXPECT_EQ(shown, 1);
    main.statusStrip()->lamp(0)->onDoubleClick();
    EXPECT_EQ(shown, 2);
    // The monitor is no dialog, so this does not pass through the runner. It opens as an ordinary
    // window and stays until CloseToolWindows.
    main.statusStrip()->lamp(2)->onDoubleClick();
    ASSERT_NE(MulticastMonitor(), nullptr);
    EXPECT_TRUE(MulticastMonitor()->isVisible());
    CloseToolWindows();
    EXPECT_FALSE(MonitorOpen);

    // The lamps on the status bar follow the links.
    GPSstatus = GpsMulticast;
    // StartGps sets the lamps by the status bits: with multicast receiving alone, lamp 2 shows and
    // lamp 0 does not. isVisibleTo is asked because the main window itself is never shown.
    StartGps();
    EXPECT_TRUE(main.statusStrip()->lamp(2)->isVisibleTo(&main));
    EXPECT_FALSE(main.statusStrip()->lamp(0)->isVisibleTo(&main));
    EXPECT_EQ(main.statusStrip()->lamp(2)->colour(), QColor(160, 0, 0));
    LogMulticast("x");  // nothing visible changes for the lamps
    ColourLamp(2, LampActive);
    EXPECT_EQ(main.statusStrip()->lamp(2)->colour(), QColor(0, 255, 0));
    // Start and exit steps arm and stop the tick and close the links.
    RunStartupHooks(StartupStep::StartLinks);
    EXPECT_TRUE(main.pollTimer()->isActive());
    EXPECT_EQ(main.pollTimer()->interval(), 200);
    RunExitHooks(ExitStep::CloseLinks);
    EXPECT_FALSE(main.pollTimer()->isActive());
    EXPECT_FALSE(MulticastOpen());
    ResetProgramHooks();
    ResetWindowRegistry();
    rec.install();
}

TEST_F(WindowsTest, WindowsShowTheirTextsWhole) {
    // Wide letters in a name of full length make the unit list ask for about as much room as it
    // ever can. The long path and host name do the same for the boxes.
    Units(3).Name = FixedName("WWWWMMMMWWWWMMMMWWWW", UnitRecord::NameLength);
    GPSunit = 3;
    GPSlog = QStringLiteral("/home/user/Radio projects/Coastal exercise/logs/GPS track.txt");
    LocalGPSHost = QStringLiteral("gps-relay.harbour-office.example.org");
    const QFont appFont = QApplication::font();
    for (double scale : {1.0, 1.5}) {
        QFont f = appFont;
        // A font set in pixels reports a point size of -1, so it has to be scaled through its
        // pixel size instead.
        if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * scale);
        else
            f.setPixelSize(static_cast<int>(f.pixelSize() * scale));
        QApplication::setFont(f);
        // The two sources show different frames in the options window, so both are needed to
        // measure the controls of each.
        for (int32_t source : {0, GpsNetSource}) {
            GPSstatus = source;
            for (QWidget* w : {static_cast<QWidget*>(new frmGPS), static_cast<QWidget*>(new frmDebug)}) {
                SCOPED_TRACE(w->objectName().toStdString() + " at " + std::to_string(scale));
                w->show();
                // Layouts settle through posted requests, and one that changes a size can cause
                // another. Several rounds are sent so that the measuring below sees final
                // geometry.
                for (int round = 0; round < 4; ++round)
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                for (QWidget* c : w->findChildren<QWidget*>()) {
                    // The frame of the source not chosen is hidden, and its controls need not have
                    // been laid out.
                    if (!c->isVisible()) continue;
                    QString text;
                    if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
                    if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
                    if (auto* g = qobject_cast<QGroupBox*>(c)) text = g->title();
                    if (auto* e = qobject_cast<QLineEdit*>(c)) {
                        // The box keeps 2 pixels either side of its text.
                        EXPECT_GE(e->contentsRect().width() - 4,
                                  e->fontMetrics().horizontalAdvance(e->text()))
                            << e->text().toStdString();
                        continue;
                    }
                    // Plain containers have no text to measure. A combo box has none here either,
                    // but its minimum size follows from its entries, so it is kept.
                    if (text.isEmpty() && !qobject_cast<QComboBox*>(c)) continue;
                    // Every caption, option and the unit list get at least the room they ask for.
                    EXPECT_GE(c->width(), c->minimumSizeHint().width())
                        << c->metaObject()->className() << " \"" << text.toStdString() << '"';
                    EXPECT_GE(c->height(), c->minimumSizeHint().height()) << text.toStdString();
                    // A label that may wrap reports a minimum narrower than its whole text, so the
                    // text is measured on one line as well.
                    if (auto* l = qobject_cast<QLabel*>(c)) {
                        EXPECT_GE(l->contentsRect().width(), l->fontMetrics().horizontalAdvance(text))
                            << text.toStdString();
                    }
                    if (auto* g = qobject_cast<QGroupBox*>(c)) {
                        EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(text) +
                                                  2 * g->fontMetrics().averageCharWidth())
                            << text.toStdString();
                    }
                }
                // No control lies over another.
                QList<QWidget*> parents = w->findChildren<QWidget*>();
                // findChildren leaves out the window itself, whose direct children must be
                // compared too.
                parents << w;
                for (QWidget* parent : parents) {
                    QList<QWidget*> shown;
                    for (QObject* o : parent->children())
                        if (auto* c = qobject_cast<QWidget*>(o); c && c->isVisible() && !c->isWindow())
                            shown << c;
                    // Only siblings are compared, because their geometries share one coordinate
                    // system. Starting j after i takes each pair once and never a control against
                    // itself.
                    for (int i = 0; i < shown.size(); ++i)
                        for (int j = i + 1; j < shown.size(); ++j)
                            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                                << shown[i]->metaObject()->className() << " and "
                                << shown[j]->metaObject()->className() << " in "
                                << parent->metaObject()->className();
                }
                delete w;
            }
        }
    }
    // The font is application-wide. The checks above are EXPECTs, which do not leave the test, so
    // this line is reached even after a failure.
    QApplication::setFont(appFont);
}
