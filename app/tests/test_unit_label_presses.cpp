// Presses on the units' labels and icons over a picture window: selecting with Shift, moving a unit
// to the cursor with the right button (refused for a locked unit), and presses the picture beneath
// must not see.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "AppSettings.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmPic.h"

using namespace orv;

namespace {

class UnitLabelPress : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetPictureOpen();
        ResetCursor();
        TaskState = 0;
        SetUnitIcons({});
        SetUnitPlacementServices({});
        SetTaskView(&view);
        AllocNetworks(2, 6, 2);
        // A map of 21 x 11 cells over longitudes 10..12 and latitudes 50..51, elevation 100 + 10 x column.
        MapGrid.allocate(21, 11);
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 21; ++x) MapGrid.at(x, y) = int16_t(100 + 10 * x);
        MapBounds.lon1 = MapBounds.lon4 = 10;
        MapBounds.lon2 = MapBounds.lon3 = 12;
        MapBounds.lat1 = MapBounds.lat2 = 51;
        MapBounds.lat3 = MapBounds.lat4 = 50;
        window = NewPictureWindow();
        QImage img(201, 101, QImage::Format_RGB32);
        img.fill(Qt::white);
        window->Picture1->setKept(img);
        window->Pictype = PicMap;
        window->lon1 = window->lon4 = 10;
        window->lon2 = window->lon3 = 12;
        window->lat1 = window->lat2 = 51;
        window->lat3 = window->lat4 = 50;
        place(1, 10.5f, 50.5f, "Alpha");
        place(2, 11.5f, 50.25f, "Bravo");
        DrawUnits(0, 0);
    }
    void TearDown() override {
        SetMsgAnswerer(nullptr);
        SetUnitSelectionClearer(nullptr);
        ResetProgramHooks();
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        SetUnitIcons({});
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetCursor();
    }
    static void place(int i, float lon, float lat, const char* name) {
        Units(i).Longitude = lon;
        Units(i).Latitude = lat;
        Units(i).Name = FixedName(name, UnitRecord::NameLength);
        Units(i).ForeColor = 0x0000FF;
        Units(i).BackColor = 0xFFFFFF;
        UnitIcon(i) = NoUnitIcon;
    }
    QLabel* label(int i) const { return UnitOverlaysOf(window, false)->Label4.at(size_t(i)); }
    // A press as the toolkit delivers it; true when the label took it.
    static bool press(QWidget* target, Qt::MouseButton button, Qt::KeyboardModifiers mods,
                      QEvent::Type type = QEvent::MouseButtonPress) {
        const QPointF local(2, 2);
        QMouseEvent e(type, local, target->mapToGlobal(local), button, button, mods);
        e.setAccepted(false);
        QCoreApplication::sendEvent(target, &e);
        return e.isAccepted();
    }

    testkit::RecordingTaskView view;  // records the status line the presses write
    frmPic* window = nullptr;
    testkit::ScriptedAnswers answers;
};

TEST_F(UnitLabelPress, ShiftPressTogglesOnlyTheSelectionBitAndRedrawsBold) {
    UnitFlags(2) = 2;  // another subsystem's bit stays as it is
    ASSERT_FALSE(label(2)->isHidden());
    ASSERT_FALSE(label(2)->font().bold());

    press(label(2), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(UnitFlags(2), 3);
    EXPECT_EQ(view.lastStatus(), "Bravo selected");
    EXPECT_TRUE(label(2)->font().bold());
    EXPECT_EQ(CurrentUnit, 2);
    EXPECT_EQ(window->lastShift, 1);

    press(label(2), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_EQ(UnitFlags(2), 2);
    EXPECT_EQ(view.lastStatus(), "Bravo not selected");
    EXPECT_FALSE(label(2)->font().bold());
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(UnitFlags(1), 0);
}

// Esc in a picture window clears the selection bit of every unit (other bits stay); while a task
// runs it only asks the task to stop.
TEST_F(UnitLabelPress, EscClearsTheSelectionOfEveryUnit) {
    ConnectUnitOverlays();
    UnitFlags(2) = 2;  // another subsystem's bit
    press(label(1), Qt::LeftButton, Qt::ShiftModifier);
    press(label(2), Qt::LeftButton, Qt::ShiftModifier);
    UnitFlags(6) = UnitSelectedFlag;  // a unit not on this picture
    ASSERT_EQ(UnitFlags(1), 1);
    ASSERT_EQ(UnitFlags(2), 3);
    auto esc = [this] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(window->Picture1, &e);
    };

    TaskState = 5;
    esc();
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(UnitFlags(1), 1);
    EXPECT_EQ(UnitFlags(2), 3);

    esc();
    EXPECT_EQ(UnitFlags(1), 0);
    EXPECT_EQ(UnitFlags(2), 2);
    EXPECT_EQ(UnitFlags(6), 0);
}

// A right press on a unit closes the grid and link windows before it asks, locked unit or not.
TEST_F(UnitLabelPress, RightPressClosesTheGridAndLinkWindowsBeforeItsQuestion) {
    QStringList order;
    SetToolWindowCloser(ToolWindow::Grid, [&] { order << "grid"; });
    SetToolWindowCloser(ToolWindow::Link, [&] { order << "link"; });
    SetToolWindowCloser(ToolWindow::MapPro, [&] { order << "map properties"; });
    SetMsgAnswerer([&](const QString& text, MsgButtons, MsgIcon) {
        order << text;
        return MsgResult::No;
    });
    press(label(1), Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(order, QStringList({"grid", "link", "Move Alpha to cursor?"}));

    order.clear();
    Units(2).Locked = 1;
    press(label(2), Qt::RightButton, Qt::NoModifier);
    EXPECT_EQ(order, QStringList({"grid", "link", " Bravo  position is locked"}));

    // Selecting with Shift leaves them open.
    order.clear();
    press(label(1), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(order.isEmpty()) << order.join(" | ").toStdString();
}

TEST_F(UnitLabelPress, RightPressAnsweredYesMovesTheUnitToTheCursorWithItsGroundElevation) {
    MoveCursor(11.0f, 50.75f);
    const float cursorLon = CursorLon, cursorLat = CursorLat;
    float col = 0, row = 0, expected = 0;
    ASSERT_TRUE(GetElevationAt(cursorLon, cursorLat, col, row, expected));
    window->Picture1->layer().fill(Qt::red);  // a drawing left from before
    answers.push(MsgResult::Yes);

    press(label(1), Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown().front(), "Move Alpha to cursor?");
    EXPECT_FLOAT_EQ(Units(1).Longitude, cursorLon);
    EXPECT_FLOAT_EQ(Units(1).Latitude, cursorLat);
    EXPECT_FLOAT_EQ(Units(1).Elevation, expected);
    EXPECT_EQ(CurrentUnit, 1);
    EXPECT_EQ(window->lastShift, 0);
    // The old drawing is gone; the unit's label now stands at the cursor.
    EXPECT_NE(window->Picture1->layer().pixel(0, 0), QColor(Qt::red).rgb());
    float x = 0, y = 0;
    ASSERT_TRUE(LonLatToPixel(window, cursorLon, cursorLat, x, y));
    EXPECT_NEAR(label(1)->geometry().center().x(), x, label(1)->width() / 2.0 + 1);
    // The other unit stays where it was.
    EXPECT_FLOAT_EQ(Units(2).Longitude, 11.5f);
}

TEST_F(UnitLabelPress, RightPressAnsweredNoOrOnALockedUnitLeavesItWhereItIs) {
    MoveCursor(11.0f, 50.75f);
    answers.push(MsgResult::No);
    press(label(1), Qt::RightButton, Qt::NoModifier);
    EXPECT_FLOAT_EQ(Units(1).Longitude, 10.5f);
    EXPECT_FLOAT_EQ(Units(1).Latitude, 50.5f);

    Units(2).Locked = 1;
    answers.clear();
    answers.push(MsgResult::Yes);
    press(label(2), Qt::RightButton, Qt::NoModifier);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.shown().front(), " Bravo  position is locked");
    EXPECT_FLOAT_EQ(Units(2).Longitude, 11.5f);
    EXPECT_FLOAT_EQ(Units(2).Latitude, 50.25f);
}

TEST_F(UnitLabelPress, PressesOnALabelDoNotReachThePictureBeneath) {
    MoveCursor(11.0f, 50.75f);
    const float before = CursorLon;
    ASSERT_FLOAT_EQ(before, 11.0f);
    // A plain left press on a label neither moves the cursor nor asks anything; Ctrl-presses
    // (the link pair) change nothing here either.
    EXPECT_TRUE(press(label(1), Qt::LeftButton, Qt::NoModifier));
    EXPECT_TRUE(press(label(2), Qt::LeftButton, Qt::ControlModifier));
    EXPECT_FLOAT_EQ(CursorLon, before);
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(CurrentUnit, 2);
    EXPECT_EQ(window->lastShift, 2);
    EXPECT_FLOAT_EQ(Units(2).Longitude, 11.5f);
}

TEST_F(UnitLabelPress, DoubleClickOpensTheUnitWindowOnThatUnitOnlyAfterAPlainPress) {
    std::vector<int> opened;  // CurrentUnit each time the unit window was asked for
    RegisterCommand("mnuFileUnit", [&opened](int) { opened.push_back(CurrentUnit); });

    press(label(2), Qt::LeftButton, Qt::NoModifier);
    press(label(2), Qt::LeftButton, Qt::NoModifier, QEvent::MouseButtonDblClick);
    EXPECT_EQ(opened, std::vector<int>{2});

    // After a Shift or Ctrl press the double click is not an edit.
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier}) {
        press(label(1), Qt::LeftButton, mod);
        press(label(1), Qt::LeftButton, mod, QEvent::MouseButtonDblClick);
    }
    EXPECT_EQ(opened, std::vector<int>{2});
}

}  // namespace
