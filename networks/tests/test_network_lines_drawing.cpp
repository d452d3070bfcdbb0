// Network links on the picture windows: the painted lines of each class, which windows get them,
// the three drawing modes, stopping, and the menu command.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppSettings.h"
#include "LinkMatrix.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetworkLines.h"
#include "NetworksFile.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "Task.h"
#include "TestPictures.h"
#include "UnitOverlays.h"
#include "frmPic.h"

using namespace orv;

namespace {

// The test pictures start out white, so the helpers below take a pixel of another colour as
// painted.
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);
const QRgb Green = qRgb(0, 255, 0);

// The table holds the margin plus 50: 12 dB is stored as 62 and -10 dB as 40. Margins start at
// -49, because 0 stands for a pair that was not computed.
uint8_t Direct(int marginDb) {
    return static_cast<uint8_t>(50 + marginDb);
}

// Replaces the link analysis with a function that hands over a prepared table. A test places
// units, fills links, calls DrawNetworks and then looks at the pixels, the labels and the recorded
// status.
class NetworkLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetPictureOpen();
        ResetTaskState();
        SetTaskView(&view);
        SetUnitIcons({});
        AllocNetworks(2, 10, 10);
        for (NetRecord& n : Nets.elements()) n.Topology = 256;
        links.allocate(2, 10);
        SetLinkMatrixComputer([this](bool allNets) {
            ++computed;
            allNetsAsked = allNets;
            // The task is begun in here, so a drawing that does not compute leaves the status list
            // empty.
            BeginTask(20);
            // Handing over a copy leaves links intact, since DrawNetworks shrinks LinkMatrix
            // afterwards and a test may draw several times.
            LinkMatrix = links;
            if (onComputed) onComputed();
        });
        map = picture(PicMap);
    }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
        // The function holds a pointer to this fixture, and the task view below is one of its
        // members. Both must be disconnected before the fixture is destroyed.
        SetLinkMatrixComputer({});
        SetTaskView(nullptr);
        // Removes the clock that the stopping test installs, so later tests do not run on it.
        SetTaskClock(nullptr);
        ResetTaskState();
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        LinkMatrix.shrink();
    }
    static frmPic* picture(int16_t kind, const QString& source = QString()) {
        return nettest::WhiteTestPicture(kind, source);
    }
    static void place(int i, float lon, float lat) {
        Units(i).Longitude = lon;
        Units(i).Latitude = lat;
        UnitIcon(i) = NoUnitIcon;
    }
    // Units 1 and 2 on the row y = 50, x = 50 and 150.
    void placeRow() {
        place(1, -0.5f, 0);
        place(2, 0.5f, 0);
    }
    // Expects a < b. The direct value goes below the diagonal and the relay value above it, so
    // with a > b the two would change places.
    void link(int n, int a, int b, uint8_t direct, uint8_t relay = 0) {
        links(n, b, a) = direct;
        links(n, a, b) = relay;
    }
    static QRgb at(frmPic* w, int x, int y) { return w->Picture1->currentImage().pixel(x, y); }
    // The colours painted in column x, top to bottom.
    static std::vector<QRgb> column(frmPic* w, int x) {
        const QImage img = w->Picture1->currentImage();
        std::vector<QRgb> out;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(x, y) != White) out.push_back(img.pixel(x, y));
        return out;
    }
    static bool painted(frmPic* w) {
        const QImage img = w->Picture1->currentImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != White) return true;
        return false;
    }
    // Answers false when the window has no unit overlays. The labels are numbered by unit from 1,
    // so element 0 is passed over.
    static bool anyLabelShown(frmPic* w) {
        UnitOverlaySet* set = UnitOverlaysOf(w, false);
        if (!set) return false;
        for (size_t i = 1; i < set->Label4.size(); ++i)
            if (!set->Label4[i]->isHidden()) return true;
        return false;
    }

    testkit::RecordingTaskView view;
    LinkMatrixTable links;
    int computed = 0;
    // Starts as true so that a false afterwards proves the drawing passed false.
    bool allNetsAsked = true;
    // Runs when the table is ready but before the lines are drawn, which lets a test act during
    // the drawing alone.
    std::function<void()> onComputed;
    frmPic* map = nullptr;
};

// Checks the line column by column, once with and once without the dark line beneath it. One
// margin is taken from each of the six classes.
TEST_F(NetworkLinesTest, EachClassHasItsColourDashAndWidth) {
    struct Case {
        int marginDb;
        QRgb line, dark;
        bool dotted;
        int width, darkWidth;
    };
    const Case cases[] = {
        {-10, Red, qRgb(200, 0, 0), false, 2, 3}, {-5, Red, qRgb(60, 0, 0), true, 1, 3},
        {0, Yellow, qRgb(80, 60, 0), true, 1, 3}, {4, Green, qRgb(0, 60, 0), true, 1, 3},
        {7, Green, qRgb(0, 60, 0), false, 1, 3},  {12, Green, qRgb(0, 60, 0), false, 2, 4},
    };
    placeRow();
    for (bool darkBackground : {true, false}) {
        // The low bit asks for the dark background. The high bit stays set in both cases because
        // it keeps green switched on.
        LinkStyle[2] = darkBackground ? 0x81 : 0x80;
        for (const Case& c : cases) {
            link(1, 1, 2, Direct(c.marginDb));
            DrawNetworks(NetDrawNeedlines);
            // Rows painted in a column that the line crosses. At 12 dB that is 4 with the dark
            // line, 2 green and 2 dark, and 2 without it.
            const int rows = darkBackground ? c.darkWidth : c.width;
            bool dot = false, gap = false;
            // Stays 10 pixels away from the units at 50 and 150, so the line ends do not disturb
            // the count.
            for (int x = 60; x <= 140; ++x) {
                const std::vector<QRgb> col = column(map, x);
                const auto lineRows = std::count(col.begin(), col.end(), c.line);
                const auto darkRows = std::count(col.begin(), col.end(), c.dark);
                // A gap of a dotted line shows the dark line or the picture.
                if (c.dotted && lineRows == 0) {
                    gap = true;
                    // In a gap the dark line shows at its full width; without a dark background
                    // the column is still white.
                    EXPECT_EQ(col.size(), darkBackground ? size_t(rows) : 0u) << c.marginDb << " x " << x;
                    EXPECT_EQ(darkRows, static_cast<long>(col.size())) << c.marginDb << " x " << x;
                    continue;
                }
                dot = true;
                // Has to be an ASSERT: front() and back() below may not be called on an empty
                // column.
                ASSERT_EQ(col.size(), size_t(rows)) << c.marginDb << " x " << x;
                EXPECT_EQ(lineRows, c.width) << c.marginDb << " x " << x;
                EXPECT_EQ(darkRows, rows - c.width) << c.marginDb << " x " << x;
                // The line on the row of its ends, the dark line beneath it on both sides.
                EXPECT_EQ(at(map, x, 50), c.line) << c.marginDb << " x " << x;
                // A 2-pixel line over a 3-pixel one leaves a dark edge on one side only.
                if (darkBackground) {
                    // At -10 dB a 2-pixel line lies on a 3-pixel one. The single dark row left
                    // over may be on either side.
                    EXPECT_TRUE(col.front() == c.dark || col.back() == c.dark) << c.marginDb << " x " << x;
                    // From two spare rows on, as with 1 over 3 or 2 over 4, the dark line must
                    // show on both sides.
                    if (rows - c.width >= 2) {
                        EXPECT_EQ(col.front(), c.dark) << c.marginDb << " x " << x;
                        EXPECT_EQ(col.back(), c.dark) << c.marginDb << " x " << x;
                    }
                }
            }
            EXPECT_TRUE(dot) << c.marginDb;
            // A dotted class needs at least one gap column. A solid class has already failed above
            // at the first column without its line.
            EXPECT_EQ(gap, c.dotted) << c.marginDb;
        }
    }
}

TEST_F(NetworkLinesTest, LinesGoOnMapPicturesThatHoldBothEnds) {
    frmPic* calibrated = picture(PicCalibrated);
    // The kind is that of a map picture, so the source text is what keeps the links off this
    // window.
    frmPic* stereo = picture(PicMap, "Stereo view");
    frmPic* observation = picture(PicObservation);
    frmPic* view3d = picture(Pic3D);
    frmPic* half = picture(PicMap);  // holds unit 1 only
    // The window now reaches from longitude -0.9 to 0.1. Unit 1 at -0.5 is inside and unit 2 at
    // 0.5 is outside, so the link is left out entirely.
    half->lon1 = half->lon4 = -0.9f;
    half->lon2 = half->lon3 = 0.1f;
    placeRow();
    // Only net 2 has a value. Net 1 still holds 0 for this pair and must not keep the line from
    // being drawn.
    link(2, 1, 2, Direct(12));
    DrawNetworks(NetDrawNeedlines);
    EXPECT_EQ(at(map, 100, 50), Green);
    EXPECT_EQ(at(calibrated, 100, 50), Green);
    for (frmPic* w : {stereo, observation, view3d, half}) EXPECT_FALSE(painted(w)) << w->Pictype;
}

TEST_F(NetworkLinesTest, ModesAllAndNeedlines) {
    placeRow();
    link(1, 1, 2, Direct(12));
    // 7 and -1 are no known modes and must act like 0, drawing both links and units.
    for (int16_t mode : {int16_t(0), int16_t(7), int16_t(-1)}) {
        view.status.clear();
        DrawNetworks(mode);
        EXPECT_EQ(at(map, 100, 50), Green) << mode;
        EXPECT_TRUE(anyLabelShown(map)) << mode;
        EXPECT_EQ(view.lastStatus(), QString("Completed.")) << mode;
    }
    // One calculation for each of the three drawings; no table is kept for the next one.
    EXPECT_EQ(computed, 3);
    EXPECT_FALSE(allNetsAsked);
    EXPECT_EQ(TaskState, 0);
    // Only the lines: the unit labels of the drawing before go.
    DrawNetworks(NetDrawNeedlines);
    EXPECT_EQ(at(map, 100, 50), Green);
    EXPECT_FALSE(anyLabelShown(map));
    // The table is given back after every drawing.
    EXPECT_EQ(LinkMatrix.nets(), 1);
    EXPECT_EQ(LinkMatrix.units(), 1);
    // Lines of a drawing before go too.
    links.allocate(2, 10);
    DrawNetworks(NetDrawNeedlines);
    EXPECT_FALSE(painted(map));
}

TEST_F(NetworkLinesTest, UnitsModeComputesNothing) {
    placeRow();
    link(1, 1, 2, Direct(12));
    // Would add the interference message if this mode reported anything. The empty status below
    // shows that it does not.
    InterferenceMode = 1;
    // Made large beforehand, so that the size of 1 by 1 afterwards proves the units mode shrinks
    // the table too.
    LinkMatrix.allocate(2, 10);
    DrawNetworks(NetDrawUnits);
    EXPECT_EQ(computed, 0);
    EXPECT_TRUE(anyLabelShown(map));
    EXPECT_NE(at(map, 100, 50), Green);
    EXPECT_EQ(LinkMatrix.nets(), 1);
    EXPECT_EQ(LinkMatrix.units(), 1);
    // No task begun, none ended.
    EXPECT_TRUE(view.status.isEmpty());
    EXPECT_EQ(TaskState, 0);
}

TEST_F(NetworkLinesTest, InterferenceModeIsShownAfterTheDrawing) {
    placeRow();
    InterferenceMode = 1;
    DrawNetworks(NetDrawAll);
    // The order matters: the interference message comes after the end of the task, so it is the
    // one that stays on view.
    EXPECT_EQ(view.status, QStringList({"Extracting elevation data and computing network links...",
                                        "Completed.", "Interference propagation mode"}));
    InterferenceMode = 0;
    view.status.clear();
    DrawNetworks(NetDrawNeedlines);
    EXPECT_EQ(view.lastStatus(), QString("Completed."));
}

TEST_F(NetworkLinesTest, WithoutTheLinkAnalysisOnlyUnitsAreDrawn) {
    SetLinkMatrixComputer({});
    placeRow();
    // Mode 0 comes first and leaves labels behind. Mode 2 must remove them even though it has no
    // lines to draw.
    for (int16_t mode : {int16_t(0), int16_t(2)}) {
        DrawNetworks(mode);
        EXPECT_EQ(anyLabelShown(map), mode == 0);
        EXPECT_NE(at(map, 100, 50), Green);
        EXPECT_TRUE(view.status.isEmpty());
        EXPECT_EQ(LinkMatrix.units(), 1);
    }
}

TEST_F(NetworkLinesTest, StoppingKeepsTheLinesSoFarAndDrawsNoUnits) {
    // Four corners; every pair linked, the pairs of unit 1 first.
    const QPointF corner[] = {{-0.8, 0.3}, {0.8, 0.3}, {-0.8, -0.3}, {0.8, -0.3}};
    for (int i = 1; i <= 4; ++i) {
        place(i, static_cast<float>(corner[i - 1].x()), static_cast<float>(corner[i - 1].y()));
        for (int j = i + 1; j <= 4; ++j) link(1, i, j, Direct(12));
    }
    InterferenceMode = 1;
    // Every progress step is shown, and the user stops when unit 2's links begin.
    SetTaskClock([] {
        static int64_t t = 0;
        return t += 1000;
    });
    int steps = 0;
    // The percent handler is set only once the table is ready, so progress reported earlier is not
    // counted. Setting TaskState to 0 at the second step above 0 is the user's stop.
    onComputed = [&] {
        view.onPercent = [&](int percent) {
            if (percent > 0 && ++steps == 2) TaskState = 0;
        };
    };
    DrawNetworks(NetDrawAll);
    // The handler refers to the local variable steps, so it must not outlive this test body.
    view.onPercent = nullptr;
    // A point a quarter of the way from a to b, on the line.
    auto onLine = [&](int a, int b) {
        float xa = 0, ya = 0, xb = 0, yb = 0;
        EXPECT_TRUE(LonLatToPixel(map, Units(a).Longitude, Units(a).Latitude, xa, ya));
        EXPECT_TRUE(LonLatToPixel(map, Units(b).Longitude, Units(b).Latitude, xb, yb));
        const int x = qRound(xa + (xb - xa) / 4), y = qRound(ya + (yb - ya) / 4);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (at(map, x + dx, y + dy) == Green) return true;
        return false;
    };
    EXPECT_TRUE(onLine(1, 2));
    EXPECT_TRUE(onLine(1, 3));
    EXPECT_TRUE(onLine(1, 4));
    EXPECT_FALSE(onLine(2, 3));
    EXPECT_FALSE(onLine(2, 4));
    EXPECT_FALSE(onLine(3, 4));
    EXPECT_FALSE(anyLabelShown(map));
    // InterferenceMode is on, yet its message must not replace the one about stopping.
    EXPECT_EQ(view.lastStatus(), QString("Stopped by user."));
    EXPECT_EQ(LinkMatrix.units(), 1);
    EXPECT_EQ(TaskState, 0);
}

// No unit is placed here, so the height has to come from the unit table and not from what appears
// on a picture. It only rises: unit 1 at 90 leaves the 100 alone.
TEST_F(NetworkLinesTest, DrawnUnitsRaiseTheNetworksHeight) {
    NetworksElevation = 100;
    Units(1).Elevation = 90;
    Units(2).Elevation = 400;
    // Unit 2 is the highest of the first three but switched off, so the result is the 250 of unit
    // 3.
    Units(2).Enabled = 0;
    Units(3).Elevation = 250;
    DrawNetworks(NetDrawNeedlines);
    EXPECT_EQ(NetworksElevation, 100.0f);
    DrawNetworks(NetDrawUnits);
    EXPECT_EQ(NetworksElevation, 250.0f);
    // Members only: unit 4 of a visible net raises it, unit 5 of none does not.
    ShowMembersOnly = 1;
    Units(4).Elevation = 300;
    Units(5).Elevation = 500;
    Membership(1, 4) = MemberBit;
    // Unit 5 does have the member bit, but its net is hidden in the next line. That leaves unit 4
    // with 300 to decide, not the 500.
    Membership(2, 5) = MemberBit;
    Nets(2).Topology = 0;
    DrawNetworks(NetDrawAll);
    EXPECT_EQ(NetworksElevation, 300.0f);
}

TEST_F(NetworkLinesTest, ShowNetworksCommandsAndRedrawService) {
    ResetProgramHooks();
    ConnectNetworks();
    placeRow();
    link(1, 1, 2, Direct(12));
    const Command show = FindCommand("mnuShowNet");
    // Stops the test if the command was not registered, since calling an empty one would throw.
    ASSERT_TRUE(static_cast<bool>(show));
    show(1);
    EXPECT_EQ(computed, 0);
    EXPECT_TRUE(anyLabelShown(map));
    // Mode 2 draws the links and must also take away the labels that the units command has just
    // shown.
    show(2);
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(anyLabelShown(map));
    EXPECT_EQ(at(map, 100, 50), Green);
    // The networks' redraw draws the links too.
    PictureWindowServices().drawNetworks(0);
    EXPECT_EQ(computed, 2);
    EXPECT_EQ(at(map, 100, 50), Green);
    EXPECT_TRUE(anyLabelShown(map));
    // The fixture's TearDown does not reset the program hooks or the network services, so this
    // test undoes its own connections.
    ResetProgramHooks();
    SetNetworkServices({});
}

}  // namespace
