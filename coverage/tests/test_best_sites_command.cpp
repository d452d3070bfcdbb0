// The best-site search on a picture and its window: network and route runs that paint classes, draw
// the legend and ask to keep while the unit records stay where they are; routes that cannot be used
// said so before any task starts; a track altitude of -777 ft taken from the grid; the window's
// nets, number boxes, route kinds, the route drawn as a map object (or the failure said), and the
// hidden window kept with its choices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "BestSites.h"
#include "BestSitesRun.h"
#include "ColorScale.h"
#include "ConnectCoverage.h"
#include "GridPictureWindow.h"
#include "InterferenceWorld.h"
#include "KeepDrawing.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "RecordingTaskView.h"
#include "RouteFile.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "frmBestSites.h"
#include "frmPic.h"

using namespace orv;
using namespace orv::covtest;

namespace {

class BestSitesCommand : public ::testing::Test {
protected:
    void SetUp() override {
        StartCoverageWorld();
        ResetBestSitesSettings();
        SetProgramFolder(ws.path());
        ResetPictureOpen();
        SetTaskView(&rec);
        for (int u = 3; u <= 5; ++u) {
            Membership(1, u) = MemberBit;
            MemberSystem(1, u) = 2;
            Units(u).Enabled = -1;
            Units(u).Longitude = ColumnLon(40.0f + 70 * (u - 3));
            Units(u).Latitude = RowLat(50.0f + 60 * (u - 3));
            Units(u).Elevation = HillAt(40 + 70 * (u - 3), 240 - (50 + 60 * (u - 3)));
        }
        Units(1).Enabled = Units(2).Enabled = -1;
        CoverageDrawSize = 16;
        LegendCorner = 1;
        SetKeepDialogRunner([this](QDialog& d) {
            keepCaptions << d.windowTitle();
            KeepChoice = KeepInActualPicture;
            return int(QDialog::Accepted);
        });
        answers.setFallback(MsgResult::Ok);
    }
    void TearDown() override {
        SetCoverageDialogRunner({});
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        SetProgramFolder(QString());
        lib32::Unload();
    }
    frmPic* mapPicture() {
        frmPic* w = OpenGridPictureWindow(QColor(255, 255, 255));
        rec.status.clear();
        return w;
    }
    QString file(const QString& name, const QByteArray& bytes) {
        QFile f(ws.file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ws.file(name);
    }
    // A track of the given points; `style` is the header line of the pen width and colour.
    static QByteArray Track(const std::vector<std::array<double, 3>>& points,
                            const QByteArray& style = "0,2,255,Track,0,0,2,8421376") {
        QByteArray b =
            "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\n"
            "Reserved 3\r\n" + style + "\r\n" + QByteArray::number(qsizetype(points.size())) + "\r\n";
        for (const auto& p : points)
            b += QByteArray::number(p[0], 'f', 6) + "," + QByteArray::number(p[1], 'f', 6) + ",0," +
                 QByteArray::number(p[2], 'f', 1) + ",0,,\r\n";
        return b;
    }
    int painted(frmPic* w) {
        int n = 0;
        const QImage img = w->Picture1->kept();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    QStringList keepCaptions;
};

}  // namespace

TEST_F(BestSitesCommand, ANetworkRunPaintsTheClassesWithTheirLegend) {
    frmPic* map = mapPicture();
    const UnitRecord centre = Units(1);
    FindBestSites("NeT", 50, false, false);
    EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_GT(painted(map), 1000);
    EXPECT_EQ(LegendKind, 0);  // drawn
    EXPECT_FLOAT_EQ(SignalThresholds[0], 50);
    EXPECT_FLOAT_EQ(SignalThresholds[5], 75);
    EXPECT_EQ(Units(1).Longitude, centre.Longitude);
    EXPECT_EQ(Units(1).Latitude, centre.Latitude);
    EXPECT_EQ(LinkUnitB, 2);  // the program's pair is not touched
}

TEST_F(BestSitesCommand, ARouteRunLeavesTheMobileWhereItStands) {
    frmPic* map = mapPicture();
    const UnitRecord mobile = Units(2);
    const QString route = file("walk.plt", Track({{RowLat(60), ColumnLon(60), 300},
                                                  {RowLat(120), ColumnLon(200), -777},
                                                  {kNorth + 1, ColumnLon(60), 0}}));
    FindBestSites(route, 0, false, true);
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_EQ(keepCaptions.size(), 1);
    // With a minimum of 0 every rated cell gets a class of at least 1.
    EXPECT_GT(painted(map), 200 * 200);
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);
    EXPECT_EQ(Units(2).Elevation, mobile.Elevation);
}

TEST_F(BestSitesCommand, RoutesThatCannotBeUsedAreSaidSoBeforeAnyTask) {
    mapPicture();
    std::vector<std::array<double, 3>> many;
    for (int k = 0; k < 1025; ++k) many.push_back({RowLat(100), ColumnLon(20.0f + k * 0.1f), 0});
    const struct {
        const char* name;
        QByteArray bytes;
        const char* message;
    } cases[] = {{"many.plt", Track(many), "Too many waypoints (max=1024)"},
                 {"walk.gpx", Track({{RowLat(60), ColumnLon(60), 0}}), "A route file must be"},
                 {"units.txt", "Title\r\nA\t1\tnorth\t8.1\t5\t0\t0\t0\t0\r\n", "Line 2 of the route file"}};
    for (const auto& c : cases) {
        answers.clear();
        rec.status.clear();
        FindBestSites(file(c.name, c.bytes), 90, false, false);
        ASSERT_EQ(answers.shown().size(), 1) << c.name;
        EXPECT_TRUE(answers.last().startsWith(c.message)) << answers.last().toStdString();
        EXPECT_TRUE(rec.status.isEmpty()) << c.name;  // no task, so never "Completed."
    }
    EXPECT_TRUE(keepCaptions.isEmpty());
    // A route that does not exist, or the centre as its own mobile: nothing at all.
    answers.clear();
    FindBestSites(ws.file("none.plt"), 90, false, false);
    LinkUnitB = LinkUnitA;
    FindBestSites(file("one.plt", Track({{RowLat(60), ColumnLon(60), 0}})), 90, false, false);
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(rec.status.isEmpty());
}

TEST_F(BestSitesCommand, TheTrackMarkForNoAltitudeTakesTheGridsElevation) {
    mapPicture();
    LegendCorner = 0;
    // The same point with the altitude mark and with no altitude use at all reach the same cells;
    // the same point at -777 ft taken literally would stand 236 m below sea level.
    const auto run = [&](const QByteArray& track, bool useElevation) {
        frmPic* w = CurrentPicture;
        w->Picture1->clearLayer();
        QImage img(kCells, kCells, QImage::Format_RGB32);
        img.fill(QColor(255, 255, 255));
        w->Picture1->setKept(img);
        FindBestSites(file("mark.plt", track), 50, false, useElevation);
        return w->Picture1->kept();
    };
    const QImage marked = run(Track({{RowLat(100), ColumnLon(150), -777}}), true);
    const QImage grid = run(Track({{RowLat(100), ColumnLon(150), 0}}), false);
    const QImage low = run(Track({{RowLat(100), ColumnLon(150), -776.9}}), true);
    EXPECT_EQ(marked, grid);
    EXPECT_NE(marked, low);
}

TEST_F(BestSitesCommand, TheWindowsNetsAndBoxes) {
    mapPicture();
    {
        frmBestSites w;
        EXPECT_TRUE(w.modeOptions[0]->isChecked());
        EXPECT_TRUE(w.mobileList->isHidden());
        ASSERT_EQ(w.netIndexes(), std::vector<int16_t>{1});
        // With waypoints, the centre unit as mobile gives "No net".
        w.modeOptions[1]->click();
        EXPECT_FALSE(w.mobileList->isHidden());
        w.mobileList->setCurrentIndex(0);
        w.rebuildNetList();
        EXPECT_EQ(w.netList->currentText(), "No net");
        const struct {
            const char* text;
            float stored;
            bool red;
        } coverage[] = {{"99.5", 99, true}, {"12.5", 12, false}, {"13.5", 14, false}, {"-1", 0, true}};
        for (const auto& c : coverage) {
            w.minCoverageBox->setText(c.text);
            EXPECT_FLOAT_EQ(MinCovPer, c.stored) << c.text;
            EXPECT_EQ(w.minCoverageBox->palette().color(QPalette::Text) == QColor(255, 0, 0), c.red)
                << c.text;
        }
        for (const auto& [text, size] : {std::pair{"0", 1}, std::pair{"75", 50}, std::pair{"8", 8}}) {
            w.drawSizeBox->setText(text);
            EXPECT_EQ(CoverageDrawSize, size) << text;
        }
        w.routeBox->setText("route.txt");
        EXPECT_FALSE(w.drawButton->isEnabled());
        EXPECT_TRUE(w.routeElevationCheck->isEnabled());
        w.routeBox->setText("route.DAT");
        EXPECT_TRUE(w.drawButton->isEnabled());
        EXPECT_FALSE(w.routeElevationCheck->isEnabled());
        w.routeBox->setText("picture.bmp");
        EXPECT_TRUE(w.drawButton->isEnabled());
        EXPECT_FALSE(w.routeElevationCheck->isEnabled());
    }
    // A centre unit in no net.
    Membership(1, 1) = 0;
    frmBestSites w;
    EXPECT_EQ(w.netList->currentText(), "No net");
    EXPECT_FALSE(w.apply());
    EXPECT_TRUE(w.keptHidden());
    EXPECT_EQ(ReadSetting("WayUseNet", ""), "0");  // settings saved all the same
}

TEST_F(BestSitesCommand, DrawShowsTheRouteAsAMapObject) {
    frmPic* map = mapPicture();
    const auto pixel = [map](int column, int row) { return QColor(map->Picture1->kept().pixel(column, row)); };
    frmBestSites w;
    const auto draw = [&](const QString& route) {
        keepCaptions.clear();
        rec.status.clear();
        w.routeBox->setText(route);
        w.drawButton->click();
        EXPECT_TRUE(w.isVisible()) << route.toStdString();
        EXPECT_FALSE(w.isModal());
    };
    // A track is a line in its header's pen: 3 pixels wide, 16711680 is blue.
    draw(file("walk.plt", Track({{RowLat(60), ColumnLon(60), 0}, {RowLat(60), ColumnLon(200), 0}},
                                "0,3,16711680,Track,0,0,2,8421376")));
    EXPECT_EQ(keepCaptions, QStringList{"Keep route in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    for (int column : {70, 130, 190}) {
        EXPECT_EQ(pixel(column, 60), QColor(0, 0, 255)) << column;
        EXPECT_EQ(pixel(column, 61), QColor(0, 0, 255)) << column;
    }
    EXPECT_EQ(pixel(130, 64), QColor(255, 255, 255));
    // A label file shows its labels: the cross in the label's colour (FF00 is green).
    draw(file("stops.dat", "Orvessa Labels\r\nFF00," + QByteArray::number(RowLat(150), 'f', 6) + "," +
                               QByteArray::number(ColumnLon(100), 'f', 6) + ",Stop,0,-1\r\n"));
    EXPECT_EQ(keepCaptions, QStringList{"Keep route in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_EQ(pixel(98, 150), QColor(0, 255, 0));
    EXPECT_EQ(pixel(100, 152), QColor(0, 255, 0));
    // Failures end the task with what went wrong, never "Completed.".
    const struct {
        QString route;
        QString status;
    } failures[] = {
        {ws.file("none.plt"), "Cannot open the route file " + ws.file("none.plt")},
        {file("walk.gpx", Track({{RowLat(60), ColumnLon(60), 0}})), RouteKindText()},
        {file("bad.plt", Track({{RowLat(60), ColumnLon(60), 0}}, "0,2,red,Track")), "bad.plt, line 5"},
    };
    for (const auto& f : failures) {
        draw(f.route);
        EXPECT_TRUE(rec.lastStatus().startsWith(f.status)) << rec.lastStatus().toStdString();
        EXPECT_EQ(TaskState, 0);
    }
}

TEST_F(BestSitesCommand, ApplyRunsTheSearchAndAHiddenWindowComesBackWithItsChoices) {
    mapPicture();
    QList<frmBestSites*> opened;
    SetCoverageDialogRunner([&](QDialog& d) {
        if (auto* w = qobject_cast<frmBestSites*>(&d)) {
            opened << w;
            if (opened.size() == 1) {
                w->modeOptions[1]->click();  // waypoints, with the centre as mobile: no net
                w->mobileList->setCurrentIndex(0);
                w->rebuildNetList();
            } else if (opened.size() == 2) {
                EXPECT_TRUE(w->modeOptions[1]->isChecked());  // as it was left
                w->mobileList->setCurrentIndex(1);
                w->rebuildNetList();
                w->routeBox->setText(file("walk.plt", Track({{RowLat(60), ColumnLon(60), 0}})));
            }
            w->applyButton->click();
        }
        return int(QDialog::Accepted);
    });
    OpenBestSites();
    EXPECT_TRUE(keepCaptions.isEmpty());
    OpenBestSites();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], opened[1]);
    EXPECT_EQ(keepCaptions.size(), 1);
    EXPECT_EQ(ReadSetting("WayUseNet", ""), "1");
    EXPECT_TRUE(ReadSetting("MobileRoute", "").endsWith("walk.plt"));
}

// The route drawn from the window first, then Apply from the window shown again: the search runs on
// that route and paints its classes.
TEST_F(BestSitesCommand, DrawingTheRouteThenApplyRunsTheSearch) {
    frmPic* map = mapPicture();
    const QString route = file("walk.plt", Track({{RowLat(60), ColumnLon(60), 0}, {RowLat(120), ColumnLon(200), 0}}));
    QPointer<frmBestSites> shown;
    // The window runs modally as for the user, who sets the route and presses "Draw" in it.
    SetCoverageDialogRunner([&](QDialog& d) {
        auto* w = qobject_cast<frmBestSites*>(&d);
        if (!w) return int(QDialog::Rejected);
        shown = w;
        QTimer::singleShot(0, w, [w, route] {
            w->modeOptions[1]->click();
            w->mobileList->setCurrentIndex(1);
            w->rebuildNetList();
            w->routeBox->setText(route);
            w->drawButton->click();
        });
        return d.exec();
    });
    OpenBestSites();
    ASSERT_FALSE(shown.isNull());
    ASSERT_TRUE(shown->isVisible());
    EXPECT_EQ(keepCaptions, QStringList{"Keep route in picture ?"});
    const int withRoute = painted(map);
    keepCaptions.clear();
    rec.status.clear();
    shown->applyButton->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(keepCaptions, QStringList{"Keep coverage in picture ?"});
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    EXPECT_GT(painted(map), withRoute + 1000);
    EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join('|').toStdString();
    // The window closed and goes away; the next opening makes a fresh one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

TEST_F(BestSitesCommand, AFramePictureForEveryPositionUsed) {
    frmPic* map = mapPicture();
    CoverageRecord.FillColor = Rgb(0, 0, 255);
    // The mobile's label box in a colour of its own.
    Units(2).Name = FixedName("Rover", UnitRecord::NameLength);
    Units(2).Style = 0;
    Units(2).BackColor = Rgb(255, 0, 255);
    Units(2).ForeColor = Rgb(0, 0, 0);
    const UnitRecord mobile = Units(2);
    const QString route = file("two.plt", Track({{RowLat(60), ColumnLon(60), 0},
                                                 {kNorth + 1, ColumnLon(60), 0},  // off the picture
                                                 {RowLat(180), ColumnLon(200), 0}}));
    FindBestSites(route, 50, true, false);
    EXPECT_EQ(rec.lastStatus(), "Completed.");
    const QString folder = UserDataFolder() + "frames001/";
    const QImage first(folder + "cov0001.bmp"), second(folder + "cov0002.bmp");
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    EXPECT_FALSE(QFile::exists(folder + "cov0003.bmp"));
    // Served cells in the fill colour over the white map, and a frame of its own for each position.
    int blue = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x) blue += first.pixel(x, y) == qRgb(0, 0, 255);
    EXPECT_GT(blue, 16 * 16 * 4);
    EXPECT_NE(first, second);
    // Each frame shows the mobile's label at its own route point, as the pictures draw units.
    const auto labelNear = [&](const QImage& frame, float lat, float lon) {
        float x = 0, y = 0;
        EXPECT_TRUE(LonLatToPixel(map, lon, lat, x, y));
        int n = 0;
        for (int py = std::max(0, int(y)); py < std::min(frame.height(), int(y) + 30); ++py)
            for (int px = std::max(0, int(x) - 40); px < std::min(frame.width(), int(x) + 40); ++px)
                n += frame.pixel(px, py) == qRgb(255, 0, 255);
        return n;
    };
    EXPECT_GT(labelNear(first, RowLat(60), ColumnLon(60)), 20);
    EXPECT_EQ(labelNear(first, RowLat(180), ColumnLon(200)), 0);
    EXPECT_GT(labelNear(second, RowLat(180), ColumnLon(200)), 20);
    EXPECT_EQ(labelNear(second, RowLat(60), ColumnLon(60)), 0);
    EXPECT_EQ(Units(2).Longitude, mobile.Longitude);
    EXPECT_EQ(Units(2).Latitude, mobile.Latitude);
    // A second run takes the next folder.
    FindBestSites(route, 50, true, false);
    EXPECT_TRUE(QFile::exists(UserDataFolder() + "frames002/cov0002.bmp"));
}
