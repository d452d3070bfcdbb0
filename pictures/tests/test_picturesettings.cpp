// The pictures' settings keys: defaults, stored values and the written forms.
#include <gtest/gtest.h>

#include "ColorScale.h"
#include "MapPicture.h"
#include "PictureSettings.h"
#include "ScriptedAnswers.h"
#include "Settings.h"

using namespace orv;

// Reads and writes the contour step and the two colour file names, which live in globals. Each
// read is preceded by a different value in the global, such as the 7 before the first one, so that
// a default of 50 is seen to come from the read. Zero, negative and non-numeric steps give the
// default too.
TEST(PictureSettings, DefaultsAndStoredValues) {
    testkit::TempWorkspace ws;
    ResetMapPicture();
    Contour = 7;
    ReadPictureSettings();
    EXPECT_EQ(ColorFile, DefaultColorFile());
    EXPECT_EQ(ColorFile2, DefaultColorFile());
    EXPECT_EQ(Contour, 50.0f);

    const struct {
        const char* stored;
        float contour;
    } contours[] = {{"25", 25.0f}, {"12.5", 12.5f}, {"0", 50.0f}, {"-5", 50.0f}, {"many", 50.0f}};
    for (const auto& c : contours) {
        WriteSetting("Contour", c.stored);
        ReadPictureSettings();
        EXPECT_EQ(Contour, c.contour) << c.stored;
    }
    WriteSetting("ColorFile", "C:\\Data\\Colors\\Mine.dat");
    WriteSetting("ColorFile2", "");
    ReadPictureSettings();
    EXPECT_EQ(ColorFile, "C:/Data/Colors/Mine.dat");  // case kept, separators normalised
    EXPECT_EQ(ColorFile2, DefaultColorFile());

    ColorFile = ws.file("Elev.dat");
    ColorFile2 = ws.file("Signal.dat");
    Contour = 33;
    WritePictureSettings();
    // Overwritten between writing and reading, so the values checked below can only come from the
    // stored settings.
    ColorFile = ColorFile2 = "";
    Contour = 1;
    ReadPictureSettings();
    EXPECT_EQ(ColorFile, ws.file("Elev.dat"));
    EXPECT_EQ(ColorFile2, ws.file("Signal.dat"));
    EXPECT_EQ(Contour, 33.0f);
}
