// What the picture and map commands offer and say: the save dialog's proposed name and filter
// order, and the message of a map read from the File menu.
#include <gtest/gtest.h>

#include "ConnectPictures.h"

using namespace orv;

namespace {

struct SaveCase {
    const char* filename;
    const char* initial;
    std::vector<const char*> patterns;
    const char* firstDescription;
};

TEST(SavePictureChoice, ProposesTheNameAndListsTheOwnTypeFirst) {
    const std::vector<SaveCase> cases = {
        {"/data/site.jpeg",
         "/data/site",
         {"*.jpeg", "*.bmp", "*.jpg", "*.png", "*.tif", "*.tiff"},
         "Picture File (JPEG)"},
        {"/data/scan.gif",
         "/data/scan.gif",
         {"*.gif", "*.bmp", "*.jpeg", "*.jpg", "*.png", "*.tif", "*.tiff"},
         "Picture (gif)"},
        {"/data/plain",
         "/data/plain",
         {"*.bmp", "*.jpeg", "*.jpg", "*.png", "*.tif", "*.tiff"},
         "Picture File (BMP)"},
        {"/data/Photo.TIFF",
         "/data/Photo",
         {"*.tiff", "*.bmp", "*.jpeg", "*.jpg", "*.png", "*.tif"},
         "Picture File (TIFF)"},
        // Only a full stop within the last five characters of the name starts the type.
        {"/my.folder/longname",
         "/my.folder/longname",
         {"*.bmp", "*.jpeg", "*.jpg", "*.png", "*.tif", "*.tiff"},
         "Picture File (BMP)"},
        {"a.b.png", "a.b", {"*.png", "*.bmp", "*.jpeg", "*.jpg", "*.tif", "*.tiff"}, "Picture File (PNG)"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.filename);
        const SavePictureChoice choice = SavePictureChoiceFor(QString::fromUtf8(c.filename));
        EXPECT_EQ(choice.initialName, QString::fromUtf8(c.initial));
        QStringList patterns;
        for (const char* p : c.patterns) patterns << QString::fromUtf8(p);
        EXPECT_EQ(choice.patterns, patterns);
        ASSERT_EQ(choice.descriptions.size(), choice.patterns.size());
        EXPECT_EQ(choice.descriptions.front(), QString::fromUtf8(c.firstDescription));
        // Every entry but a foreign first one is described by its own type in capitals.
        for (qsizetype i = 1; i < choice.patterns.size(); ++i)
            EXPECT_EQ(choice.descriptions[i],
                      QStringLiteral("Picture File (") + choice.patterns[i].mid(2).toUpper() + ')');
    }
}

TEST(MapLoadedMessage, GivesTheGridSizeWithTheSignsPlace) {
    EXPECT_EQ(MapLoadedMessage("/maps/a.map", 1201, 1201),
              "/maps/a.map\r\nWidth= 1201\r\nHeight= 1201\r\nElevation data was successfully loaded");
    EXPECT_EQ(MapLoadedMessage("b.map", 300, 20),
              "b.map\r\nWidth= 300\r\nHeight= 20\r\nElevation data was successfully loaded");
}

}  // namespace
