// The main window's saved placement and the toolbar layout.
#include <gtest/gtest.h>

#include <QLocale>

#include "Placement.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "ToolStrip.h"

using namespace orv;

// Sizes are in twips at 15 to the pixel, so the screen here is 15360 by 11520. The left edge must
// be from 0 up to but not including the screen width, the top must not be negative, and width and
// height must be positive. Only the height is held below the screen's: the window at sw - 15 runs
// far past the right edge and is still accepted.
TEST(Placement, AcceptedOnlyWhenItStartsOnTheScreenAndIsLowerThanIt) {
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
        {{0, sh * 3, 6500, 100}, true},  // the top is not compared with the screen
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

TEST(Placement, ReadWriteDefaultsAndUnreadableValues) {
    testkit::TempWorkspace ws;
    // Needs the new workspace above: a value saved earlier would replace these defaults.
    auto p = ReadPlacement();  // nothing saved yet: the defaults
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 1000);
    EXPECT_EQ(p->top, 1000);
    EXPECT_EQ(p->width, 6500);
    EXPECT_EQ(p->height, 6500);
    // The half twip in the height checks that fractions survive the round trip through the store.
    // Leaving out the second argument records the window as not maximised.
    WritePlacement(Placement{15, 30, 9000, 7500.5});
    p = ReadPlacement();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->left, 15);
    EXPECT_EQ(p->top, 30);
    EXPECT_EQ(p->width, 9000);
    EXPECT_EQ(p->height, 7500.5);
    EXPECT_FALSE(PlacementMaximised());
    // Written while maximised: the normal placement stays, and the state says maximised.
    WritePlacement(Placement{150, 300, 9000, 6000}, true);
    EXPECT_TRUE(PlacementMaximised());
    p = ReadPlacement();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 9000);
    EXPECT_EQ(p->height, 6000);
    EXPECT_TRUE(PlacementAccepted(*p, 1024 * 15.0, 768 * 15.0));
    // The zeros an older exit wrote while maximised are refused.
    for (const char* k : {"MainLeft", "MainTop", "MainWidth", "MainHeight"}) WriteSetting(k, "0");
    p = ReadPlacement();
    ASSERT_TRUE(p);
    // Zero is a readable number, so reading still succeeds. It is the separate acceptance check
    // that turns the placement down, because its width and height are not positive.
    EXPECT_FALSE(PlacementAccepted(*p, 1024 * 15.0, 768 * 15.0));
    WriteSetting("MainTop", "somewhere");
    // One unreadable value is enough to make the whole read come back empty, although the other
    // three still hold a valid "0".
    EXPECT_FALSE(ReadPlacement());
}

TEST(Placement, SavedOnlyOnceWrittenAndTheDefaultTakesThreeQuartersOfTheFreeArea) {
    testkit::TempWorkspace ws;
    EXPECT_FALSE(PlacementSaved());
    // Even a default-constructed placement counts as saved once written, so the test is whether
    // something was stored and not whether it differs from the defaults.
    WritePlacement(Placement{});
    EXPECT_TRUE(PlacementSaved());
    // The free area is in pixels and the result in twips. Fractions of a pixel are dropped before
    // the scaling: 738 high gives 553, not 553.5, and the 185 left over puts the top 92 below the
    // area's own top of 30, so 122 * 15. The area's origin is added, which keeps the window on a
    // second screen starting at 1920.
    const struct {
        QRect free;
        Placement expected;  // twips
    } cases[] = {
        {QRect(0, 0, 1600, 1000), {200 * 15, 125 * 15, 1200 * 15, 750 * 15}},
        {QRect(0, 30, 1024, 738), {128 * 15, (30 + 92) * 15, 768 * 15, 553 * 15}},
        {QRect(1920, 0, 1280, 1024), {(1920 + 160) * 15, 128 * 15, 960 * 15, 768 * 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.free.width() << "x" << c.free.height());
        const Placement p = DefaultPlacement(c.free);
        EXPECT_EQ(p.left, c.expected.left);
        EXPECT_EQ(p.top, c.expected.top);
        EXPECT_EQ(p.width, c.expected.width);
        EXPECT_EQ(p.height, c.expected.height);
    }
}

TEST(ToolbarLayout, OneRowFromSevenHundredFortyPixels) {
    const ToolbarLayout wide = LayoutToolbar(740);
    EXPECT_EQ(wide.height, 26);
    // Neighbouring icons are 23 apart. The step from 96 to 126 is 30, which leaves 7 pixels for a
    // separator.
    const int expectedLeft[] = {4, 27, 50, 73, 96, 126};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(wide.left[i], expectedLeft[i]) << i;
    EXPECT_EQ(wide.left[29], 727);
    for (int i = 0; i < ToolIconCount; ++i) EXPECT_EQ(wide.top[i], 5);
    // One pixel less moves icon 29 to a second row 21 pixels lower, at 5 + 21 = 26, and the strip
    // grows by the same 21, from 26 to 47. Icon 28 stays in the first row.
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
    // A zone reaches 3 pixels left of its icon and 2 above it, and is 23 wide and 21 high. Icon 4
    // at left 96 therefore owns x from 93 to 115, and icon 5 at 126 starts at 123, leaving 116 to
    // 122 with no icon. Vertically, top 5 gives y from 3 to 23.
    const Case cases[] = {{92, 10, 3}, {93, 10, 4}, {115, 10, 4}, {116, 10, -1}, {122, 10, -1}, {123, 10, 5},
                          {10, 2, -1},  {10, 3, 0},  {10, 23, 0},  {10, 24, -1},  {1, 10, 0},    {0, 10, -1}};
    for (const auto& c : cases) EXPECT_EQ(StripHitTest(l, c.x, c.y), c.icon) << c.x << "," << c.y;
    // Two rows: the zones of one row meet those of the next.
    const ToolbarLayout two = LayoutToolbar(739);
    EXPECT_EQ(StripHitTest(two, 5, 23), 0);
    EXPECT_EQ(StripHitTest(two, 5, 24), 29);
}

TEST(ToolbarLayout, ReleaseMarginAroundAnIcon) {
    // Coordinates count from the icon's own corner, so small negative values are still on it.
    // Across, the accepted range is -2 to 17, narrower than the 23 pixels of the strip's hit zone.
    EXPECT_TRUE(OnIcon(-2, 0));
    EXPECT_FALSE(OnIcon(-3, 0));
    EXPECT_TRUE(OnIcon(17, 17));
    EXPECT_FALSE(OnIcon(18, 5));
    EXPECT_FALSE(OnIcon(5, 19));
}
