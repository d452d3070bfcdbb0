// The main window's saved placement and the toolbar layout.
#include <gtest/gtest.h>

#include <QLocale>

#include "Placement.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "ToolStrip.h"

using namespace orv;

TEST(Placement, AcceptedOnlyWhenItStartsOnTheScreenAndFits) {
    const double sw = 1024 * 15.0, sh = 768 * 15.0;
    struct Case {
        Placement p;
        bool accepted;
    };
    const Case cases[] = {
        {{1000, 1000, 6500, 6500}, true},
        {{0, 0, 6500, sh - 1}, true},
        {{0, 0, 6500, sh}, false},     // height equal to the screen height
        {{sw, 0, 6500, 6500}, false},  // left equal to the screen width
        {{sw - 15, 0, 6500, 6500}, true},
        {{0, sh * 3, 6500, 100}, false},  // top far below the screen: it would not be seen
        {{0, sh - 15, 6500, 100}, true},
        {{-15, 0, 6500, 6500}, false},
        {{0, -15, 6500, 6500}, false},
        {{0, 0, 0, 6500}, false},
        {{0, 0, 6500, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.p.left << "," << c.p.top << " " << c.p.width << "x" << c.p.height);
        EXPECT_EQ(PlacementAccepted(c.p, sw, sh), c.accepted);
    }
}

TEST(Placement, ReadWriteAndUnreadableValues) {
    testkit::TempWorkspace ws;
    const double sw = 1024 * 15.0, sh = 768 * 15.0;
    EXPECT_FALSE(ReadPlacement());  // nothing saved yet
    EXPECT_TRUE(WritePlacement(Placement{15, 30, 9000, 7500.5}, sw, sh));
    auto p = ReadPlacement();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 15);
    EXPECT_EQ(p->top, 30);
    EXPECT_EQ(p->width, 9000);
    EXPECT_EQ(p->height, 7500.5);
    WriteSetting("MainTop", "somewhere");
    EXPECT_FALSE(ReadPlacement());
}

TEST(Placement, ZeroNegativeOrOffScreenSizesAreNeverWritten) {
    testkit::TempWorkspace ws;
    const double sw = 1024 * 15.0, sh = 768 * 15.0;
    ASSERT_TRUE(WritePlacement(Placement{150, 300, 9000, 7500}, sw, sh));
    const Placement refused[] = {
        {150, 300, 0, 7500}, {150, 300, 9000, 0},  {150, 300, -15, 7500}, {150, 300, 9000, -15},
        {-30, 300, 9000, 7500}, {sw, 300, 9000, 7500}, {150, sh * 2, 9000, 7500}, {150, 300, 9000, sh},
    };
    for (const Placement& r : refused) {
        SCOPED_TRACE(testing::Message() << r.left << "," << r.top << " " << r.width << "x" << r.height);
        EXPECT_FALSE(WritePlacement(r, sw, sh));
        // The placement saved before stays as it was.
        auto p = ReadPlacement();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->left, 150);
        EXPECT_EQ(p->top, 300);
        EXPECT_EQ(p->width, 9000);
        EXPECT_EQ(p->height, 7500);
    }
}

TEST(Placement, DefaultIsThreeQuartersOfTheFreeAreaCentred) {
    struct Case {
        QRect area;
        Placement expected;  // twips
    };
    const Case cases[] = {
        {{0, 0, 1600, 1000}, {200 * 15.0, 125 * 15.0, 1200 * 15.0, 750 * 15.0}},
        // A panel on the left and one at the top: the window centres on what is left.
        {{64, 32, 1856, 1048}, {(64 + 232) * 15.0, (32 + 131) * 15.0, 1392 * 15.0, 786 * 15.0}},
    };
    for (const auto& c : cases) {
        const Placement p = DefaultPlacement(c.area);
        EXPECT_EQ(p.left, c.expected.left);
        EXPECT_EQ(p.top, c.expected.top);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
        EXPECT_TRUE(PlacementAccepted(p, (c.area.right() + 1) * 15.0, (c.area.bottom() + 1) * 15.0));
    }
}

TEST(ToolbarLayout, OneRowFromSevenHundredFortyPixels) {
    const ToolbarLayout wide = LayoutToolbar(740);
    EXPECT_EQ(wide.height, 26);
    const int expectedLeft[] = {4, 27, 50, 73, 96, 126};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wide.left[i], expectedLeft[i]) << i;
    EXPECT_EQ(wide.left[29], 727);
    for (int i = 0; i < ToolIconCount; ++i) EXPECT_EQ(wide.top[i], 5);
    const ToolbarLayout narrow = LayoutToolbar(739);
    EXPECT_EQ(narrow.height, 47);
    EXPECT_EQ(narrow.top[29], 26);
    EXPECT_EQ(narrow.left[29], 1);
    EXPECT_EQ(narrow.top[28], 5);
}

TEST(ToolbarLayout, StripZonesMeetAndSeparatorsLeaveAGap) {
    const ToolbarLayout l = LayoutToolbar(740);
    struct Case {
        int x, y, icon;
    };
    const Case cases[] = {{92, 10, 3}, {93, 10, 4}, {115, 10, 4}, {116, 10, -1}, {122, 10, -1}, {123, 10, 5},
                          {10, 2, -1},  {10, 3, 0},  {10, 23, 0},  {10, 24, -1},  {1, 10, 0},    {0, 10, -1}};
    for (const auto& c : cases) EXPECT_EQ(StripHitTest(l, c.x, c.y), c.icon) << c.x << "," << c.y;
    // Two rows: the zones of one row meet those of the next.
    const ToolbarLayout two = LayoutToolbar(739);
    EXPECT_EQ(StripHitTest(two, 5, 23), 0);
    EXPECT_EQ(StripHitTest(two, 5, 24), 29);
}

TEST(ToolbarLayout, ReleaseMarginAroundAnIcon) {
    EXPECT_TRUE(OnIcon(-2, 0));
    EXPECT_FALSE(OnIcon(-3, 0));
    EXPECT_TRUE(OnIcon(17, 17));
    EXPECT_FALSE(OnIcon(18, 5));
    EXPECT_FALSE(OnIcon(5, 19));
}
