// The progress hook: `callback` answers the interface version and keeps the last function given.
#include <gtest/gtest.h>

#include "OrvPrimitives.h"
#include "orvesa32.h"

namespace {
int calls = 0;
int32_t CountingHook(int32_t) {
    ++calls;
    return 0;
}
}  // namespace

TEST(Callback, AnswersFifteenAndKeepsOrClearsTheHook) {
    calls = 0;
    EXPECT_EQ(callback(&CountingHook), 15);
    EXPECT_FALSE(orv::lib::ReportProgress(3));  // the hook said stop
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(callback(nullptr), 15);
    EXPECT_TRUE(orv::lib::ReportProgress(4));  // no hook: loops run on
    EXPECT_EQ(calls, 1);
}

TEST(Surface, ColorrefRoundTripAndOutsidePixels) {
    uint32_t px[4] = {};
    OrvSurface s{2, 2, 2, px};
    orv::lib::SetPixel(&s, 1, 0, 0x00332211u);  // red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(px[1], 0xFF112233u);
    EXPECT_EQ(orv::lib::GetPixel(&s, 1, 0), 0x00332211u);
    EXPECT_EQ(orv::lib::GetPixel(&s, 2, 0), ORV_CLR_INVALID);
    orv::lib::SetPixel(&s, -1, 0, 0xFFFFFFu);  // ignored, no write outside
    EXPECT_EQ(px[0], 0u);
}
