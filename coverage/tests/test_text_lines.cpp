// The block-wise line reader: the same lines whatever the block size (line ends split between
// blocks included), both kinds of line end, lines longer than kept, and a device that fails.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArrayList>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

#include "TextLines.h"

using namespace orv;

namespace {

// The lines as a plain split gives them: LF ends a line (a CR before it goes), or any of CR LF, CR
// and LF; nothing after the last end is no line.
QByteArrayList Expected(const QByteArray& text, TextLines::Ends ends) {
    QByteArrayList out;
    if (text.isEmpty()) return out;
    if (ends == TextLines::Ends::LineFeed) {
        out = text.split('\n');
        for (QByteArray& l : out)
            if (l.endsWith('\r')) l.chop(1);
    } else {
        for (const QString& l : QString::fromLatin1(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
            out << l.toLatin1();
    }
    if (text.endsWith('\n') || (ends == TextLines::Ends::AnyBreak && text.endsWith('\r'))) out.removeLast();
    return out;
}

QByteArrayList ReadAll(const QByteArray& text, TextLines::Ends ends, qsizetype block, qsizetype longest = 4096) {
    QByteArray data = text;
    QBuffer buffer(&data);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    TextLines lines(buffer, ends, longest, block);
    QByteArrayList out;
    QByteArray line;
    while (lines.next(line)) out << line;
    EXPECT_FALSE(lines.failed());
    EXPECT_EQ(lines.consumed(), text.size());
    return out;
}

TEST(TextLines, TheSameLinesWhateverTheBlocks) {
    const QByteArray texts[] = {
        "",
        "one line without end",
        "a\r\nb\r\n",
        "a\nb\n\nc",
        "\r\n\r\n",
        "lone\rcarriage\rreturns\r",
        "mixed\r\n\rends\n\r\r\nlast",
        "\r",
        "\n",
        "1223.122\r\nSample VHF net                \r\nCar\r\n\r\n5\r\n",
        "tab\tseparated\tfields\r\nand a line \"quoted\"\r\n",
    };
    for (const QByteArray& text : texts) {
        for (const TextLines::Ends ends : {TextLines::Ends::LineFeed, TextLines::Ends::AnyBreak}) {
            const QByteArrayList expected = Expected(text, ends);
            for (const qsizetype block : {1, 2, 3, 5, 64 * 1024}) {
                SCOPED_TRACE(text.toStdString() + " / " + std::to_string(int(ends)) + " / " + std::to_string(block));
                EXPECT_EQ(ReadAll(text, ends, block), expected);
            }
        }
    }
}

// A line longer than kept gives its first bytes and says it was cut; the next line is whole.
TEST(TextLines, LongLinesAreCutAndTheRestPassedOver) {
    const QByteArray longLine(100000, 'x');
    QByteArray text = "short\r\n" + longLine + "\r\nafter\r\n";
    for (const qsizetype block : {7, 4096, 64 * 1024}) {
        SCOPED_TRACE(block);
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        TextLines lines(buffer, TextLines::Ends::LineFeed, 100, block);
        QByteArray line;
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line, "short");
        EXPECT_FALSE(lines.cut());
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line, QByteArray(100, 'x'));
        EXPECT_TRUE(lines.cut());
        ASSERT_TRUE(lines.next(line));
        EXPECT_EQ(line, "after");
        EXPECT_FALSE(lines.cut());
        EXPECT_FALSE(lines.next(line));
        EXPECT_EQ(lines.consumed(), text.size());
    }
    // A line exactly as long as kept is whole.
    EXPECT_EQ(ReadAll("12345\r\n", TextLines::Ends::LineFeed, 3, 5), QByteArrayList{"12345"});
    EXPECT_EQ(ReadAll("123456\r\n", TextLines::Ends::LineFeed, 3, 5), QByteArrayList{"12345"});
}

// A device that cannot be read ends the lines and says so.
TEST(TextLines, ADeviceThatFailsEndsTheLines) {
    class Failing : public QIODevice {
    public:
        Failing() { open(QIODevice::ReadOnly); }

    protected:
        qint64 readData(char* data, qint64 max) override {
            if (given_) return -1;
            given_ = true;
            const QByteArray first = "first\r\nsec";
            const qint64 n = std::min<qint64>(max, first.size());
            std::memcpy(data, first.constData(), static_cast<size_t>(n));
            return n;
        }
        qint64 writeData(const char*, qint64) override { return -1; }

    private:
        bool given_ = false;
    } device;
    TextLines lines(device, TextLines::Ends::LineFeed, 4096, 64);
    QByteArray line;
    ASSERT_TRUE(lines.next(line));
    EXPECT_EQ(line, "first");
    EXPECT_TRUE(lines.next(line));  // what came before the failure
    EXPECT_EQ(line, "sec");
    EXPECT_TRUE(lines.failed());
    EXPECT_FALSE(lines.next(line));
}

}  // namespace
