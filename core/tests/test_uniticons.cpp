// The unit icon store: built-in pictures, then the icon files in name order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "Paths.h"
#include "ScriptedAnswers.h"
#include "UnitIcons.h"

using namespace orv;

// Checks how LoadImgIcons fills ImgIcons from a program folder made for the test. Two good
// pictures and an unreadable one go in as .ico files, one of them in the Icon subfolder, beside a
// .png that must not be counted, and the list is then checked by index.
TEST(UnitIcons, IconFilesFollowTheBuiltInsAndBadFilesKeepTheirIndex) {
    testkit::TempWorkspace ws;
    const QString program = ws.file("program");
    QDir().mkpath(program + "/Icon");
    SetProgramFolder(program);
    auto writePicture = [](const QString& path, QColor colour) {
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(colour);
        ASSERT_TRUE(img.save(path, "PNG"));
    };
    writePicture(program + "/c.ico", Qt::red);
    {
        QFile bad(program + "/B.ICO");
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
    }
    writePicture(program + "/Icon/a.ico", Qt::green);
    writePicture(program + "/readme.png", Qt::blue);  // not an icon file
    LoadImgIcons();
    ASSERT_EQ(ImgIcons.size(), size_t(BuiltInIconCount + 3));
    for (int i = 0; i < BuiltInIconCount; ++i) {
        const int side = (i == 7 || i == 8 || (i >= 15 && i <= 21)) ? 32 : 16;
        EXPECT_EQ(ImgIcons[size_t(i)].width(), side) << i;
    }
    // The Icon subfolder's file comes after both files of the program folder, though a.ico would
    // sort first by name alone.
    EXPECT_TRUE(ImgIcons[89].isNull());  // B.ICO sorts before c.ico
    EXPECT_EQ(ImgIcons[90].toImage().pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(ImgIcons[91].toImage().pixelColor(8, 8), QColor(Qt::green));
    SetProgramFolder(QString());
}
