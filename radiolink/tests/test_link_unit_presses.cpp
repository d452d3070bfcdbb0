// Ctrl-presses on the units' labels over a picture window name the two ends of a radio link; every
// second one opens the link window on the pair.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "AppSettings.h"
#include "ConnectRadioLink.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmLink.h"
#include "frmPic.h"

using namespace orv;

namespace {

class LinkUnitPress : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetPictureOpen();
        ResetCursor();
        TaskState = 0;
        SetUnitIcons({});
        AllocNetworks(2, 6, 2);
        MapGrid.allocate(21, 11);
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
        ConnectRadioLink();
        LinkUnitA = LinkUnitB = 0;
    }
    void TearDown() override {
        SetLinkUnitPressHandler(nullptr);
        ResetProgramHooks();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLink*>(w)) w->hide();
        for (frmPic* w : PictureWindows()) delete w;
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
        UnitIcon(i) = NoUnitIcon;
    }
    QLabel* label(int i) const { return UnitOverlaysOf(window, false)->Label4.at(size_t(i)); }
    static void ctrlPress(QWidget* target, Qt::MouseButton button) {
        const QPointF local(2, 2);
        QMouseEvent e(QEvent::MouseButtonPress, local, target->mapToGlobal(local), button, button,
                      Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &e);
    }
    static bool linkShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmLink*>(w) && w->isVisible()) return true;
        return false;
    }

    frmPic* window = nullptr;
    testkit::ScriptedAnswers answers;
};

TEST_F(LinkUnitPress, EverySecondCtrlPressOpensTheLinkWindowOnThePair) {
    ASSERT_FALSE(linkShown());
    // Left names the first unit, right the second; the window opens on the second press.
    ctrlPress(label(1), Qt::LeftButton);
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_FALSE(linkShown());
    ctrlPress(label(2), Qt::RightButton);
    EXPECT_EQ(LinkUnitB, 2);
    EXPECT_TRUE(linkShown());
    EXPECT_EQ(LinkUnitA, 1);
    LinkWindow()->hide();

    // The third press only names an end.
    ctrlPress(label(2), Qt::LeftButton);
    EXPECT_EQ(LinkUnitA, 2);
    EXPECT_FALSE(linkShown());
    // The fourth would open, but both ends are now the same unit.
    ctrlPress(label(2), Qt::RightButton);
    EXPECT_FALSE(linkShown());
    // The fifth only names an end again, the sixth opens on the new pair.
    ctrlPress(label(1), Qt::RightButton);
    EXPECT_FALSE(linkShown());
    ctrlPress(label(1), Qt::RightButton);
    EXPECT_TRUE(linkShown());
    EXPECT_EQ(LinkUnitA, 2);
    EXPECT_EQ(LinkUnitB, 1);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(LinkUnitPress, EachPictureWindowCountsItsOwnPresses) {
    frmPic* other = NewPictureWindow();
    other->Picture1->setKept(window->Picture1->kept());
    other->Pictype = PicMap;
    other->lon1 = other->lon4 = 10;
    other->lon2 = other->lon3 = 12;
    other->lat1 = other->lat2 = 51;
    other->lat3 = other->lat4 = 50;
    DrawUnits(0, 0);
    ctrlPress(label(1), Qt::LeftButton);
    ctrlPress(UnitOverlaysOf(other, false)->Label4.at(2), Qt::RightButton);  // first press there
    EXPECT_FALSE(linkShown());
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(LinkUnitB, 2);
    ctrlPress(label(2), Qt::RightButton);  // second press in the first window
    EXPECT_TRUE(linkShown());
}

}  // namespace
