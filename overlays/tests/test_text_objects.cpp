// The text-object import: sections and keywords, styles, polylines across the picture's edge, notes
// only inside, and a bad value that ends the import without the keep question.
#include <QFile>

#include "ObjectFiles.h"
#include "OverlayWorld.h"
#include "PicDraw.h"
#include "TextObjects.h"

using namespace orv;

TEST(TextObjectReader, SectionsStylesAndKeywords) {
    const QByteArray text =
        "ignored,1,2\r\n  begin style \r\n255,3,1,65280\r\n0,2\r\nBEGIN LINE\r\n49,11\r\n49,12\r\nBegin Line\r\n48,11\r\n"
        "BEGIN NOTE\r\n48.5,12,  spaced  \r\nEND\r\n49,13\r\nBEGIN SYMBOL\r\n49,13,S,x,y,z\r\n";
    const TextObjectData d = ParseTextObjects(text, "t.txt");
    EXPECT_TRUE(d.error.isEmpty());
    ASSERT_EQ(d.steps.size(), 9u);
    EXPECT_EQ(d.steps[0].kind, TextObjectStep::Style);
    EXPECT_EQ(d.steps[0].colour, 255u);
    EXPECT_EQ(d.steps[0].penWidth, 3);
    EXPECT_TRUE(d.steps[0].box);
    EXPECT_EQ(d.steps[0].boxColour, 65280u);
    EXPECT_FALSE(d.steps[1].box);  // two fields: no box, black box colour
    EXPECT_EQ(d.steps[1].boxColour, 0u);
    EXPECT_EQ(d.steps[2].kind, TextObjectStep::LineStart);
    EXPECT_EQ(d.steps[5].kind, TextObjectStep::LineStart);
    EXPECT_EQ(d.steps[7].text, "  spaced  ");  // only the keyword test trims
    EXPECT_EQ(d.steps[8].text, "S");

    const TextObjectData bad = ParseTextObjects("BEGIN STYLE\r\n99999999999,1\r\n", "b.txt");
    EXPECT_EQ(bad.error.left(14), "b.txt, line 2:");
}

class TextObjectTest : public testkit::OverlayWorld {};

TEST_F(TextObjectTest, LinesAcrossTheEdgeAndNotesInside) {
    const QString path = write("draw.txt", {"BEGIN STYLE", "255,1,1,16777215", "BEGIN LINE", "49,11", "49,40",
                                            "BEGIN LINE", "48.4,11", "48.4,13", "BEGIN NOTE", "49.6,12,N", "70,12,Far"});
    ImportTextObjects(window, path);
    EXPECT_EQ(keepQuestions, QStringList{"Keep objects in picture ?"});
    EXPECT_EQ(shown(90, py(49)), QColor(255, 0, 0));  // toward a point far outside
    EXPECT_EQ(shown(px(12), py(48.4)), QColor(255, 0, 0));
    EXPECT_EQ(shown(px(12), py(48.7)), kGround);  // two separate polylines
    const QSize t = TextSize(window->Picture1, SmallFont(), "N");
    EXPECT_EQ(shown(px(12) - t.width() / 2, py(49.6) - t.height() / 2), QColor(255, 255, 255));
}

// An import that draws nothing says why (no text, no object, nothing on the picture); it never asks
// to keep an unchanged picture nor ends "Completed.".
TEST_F(TextObjectTest, AnImportThatDrawsNothingSaysWhy) {
    QFile binary(user.path() + "/photo.txt");
    ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
    binary.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0", 20) + QByteArray(300, '\x01'));
    binary.close();
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {binary.fileName(), "is not a text file of objects"},
        {write("none.txt", {"nothing here"}), "holds no line, symbol or note"},
        {write("styles.txt", {"BEGIN STYLE", "255,2"}), "holds no line, symbol or note"},
        {write("away.txt", {"BEGIN LINE", "10,100", "11,101", "BEGIN NOTE", "10,100,far"}),
         "None of the lines, symbols and notes of"},
    };
    const QImage before = window->Picture1->currentImage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        answers.clear();
        ImportTextObjects(window, c.path);
        EXPECT_TRUE(keepQuestions.isEmpty());
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(answers.last().contains(c.path)) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QString::fromLatin1(c.says))) << answers.last().toStdString();
        EXPECT_NE(rec.lastStatus(), "Completed.");
        EXPECT_EQ(window->Picture1->currentImage(), before);
        EXPECT_EQ(TaskState, 0);
    }
}

TEST_F(TextObjectTest, BadValueEndsWithoutQuestion) {
    ImportTextObjects(window, write("bad.txt", {"BEGIN LINE", "49,11", "49,12", "BEGIN STYLE", "-5,1"}));
    EXPECT_EQ(keepQuestions.size(), 0);
    EXPECT_TRUE(rec.lastStatus().startsWith("bad.txt, line 5")) << rec.lastStatus().toStdString();
    EXPECT_EQ(shown(px(11.5), py(49)), QColor(0, 0, 0));  // what was drawn stays
    ImportTextObjects(window, user.path() + "/missing.txt");
    EXPECT_EQ(keepQuestions.size(), 0);
    EXPECT_EQ(TaskState, 0);
}
