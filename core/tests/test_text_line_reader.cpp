// Lines read in bounded steps: every kind of line end, ends that fall between two blocks, lines
// over the limit passed over whole, and a long file without a line end read without holding it.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryFile>

#include "TextLineReader.h"

using namespace orv;

namespace {

struct Read {
    TextLineReader::Result result;
    QByteArray line;
    int number;
};

std::vector<Read> ReadAll(const QByteArray& bytes, qsizetype limit) {
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TextLineReader reader(buffer, limit);
    std::vector<Read> out;
    for (;;) {
        QByteArray line;
        const auto r = reader.next(line);
        if (r == TextLineReader::Result::End) break;
        out.push_back({r, line, reader.lineNumber()});
        if (out.size() > 100) break;
    }
    return out;
}

using R = TextLineReader::Result;

}  // namespace

TEST(TextLineReader, LineEndsOfEveryKind) {
    const struct {
        QByteArray bytes;
        std::vector<QByteArray> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\nc\r\n\r\nd", {"a", "b", "c", "", "d"}},
        {"\n\n", {"", ""}},
        {"\r\r\n", {"", ""}},
        {"a\n\r", {"a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        const std::vector<Read> got = ReadAll(c.bytes, 100);
        ASSERT_EQ(got.size(), c.lines.size());
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].result, R::Line);
            EXPECT_EQ(got[k].line, c.lines[k]);
            EXPECT_EQ(got[k].number, int(k + 1));
        }
    }
}

TEST(TextLineReader, EndsAndLinesAcrossBlocks) {
    // A CR as the last byte of a block and its LF as the first of the next: one line end.
    const qsizetype block = TextLineReader::BlockBytes;
    QByteArray bytes(block - 1, 'x');
    bytes += "\r\nsecond\r\n";
    bytes += QByteArray(block, 'y') + "\nlast";
    const std::vector<Read> got = ReadAll(bytes, 2 * block);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].line, QByteArray(block - 1, 'x'));
    EXPECT_EQ(got[1].line, "second");
    EXPECT_EQ(got[2].line, QByteArray(block, 'y'));
    EXPECT_EQ(got[3].line, "last");
}

TEST(TextLineReader, LinesOverTheLimitArePassedOverWhole) {
    const std::vector<Read> got = ReadAll("12345\r\n123456\r\n" + QByteArray(200000, 'z') + "\r\nok\r\n1234567", 6);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].result, R::Line);
    EXPECT_EQ(got[0].line, "12345");
    EXPECT_EQ(got[1].result, R::Line);
    EXPECT_EQ(got[1].line, "123456");
    EXPECT_EQ(got[2].result, R::TooLong);
    EXPECT_TRUE(got[2].line.isEmpty());
    EXPECT_EQ(got[2].number, 3);
    EXPECT_EQ(got[3].line, "ok");
    EXPECT_EQ(got[3].number, 4);
    EXPECT_EQ(got[4].result, R::TooLong);  // the last line, without an end, over the limit too
    EXPECT_EQ(got[4].number, 5);
}

// A file of 64 MiB without a line end: one line passed over, read block by block.
TEST(TextLineReader, AFileWithoutLineEndsIsNeverHeldWhole) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.resize(qint64(64) << 20));  // zero bytes, sparse
    ASSERT_TRUE(file.seek(0));
    TextLineReader reader(file, 4096);
    QByteArray line;
    EXPECT_EQ(reader.next(line), R::TooLong);
    // Said after the first block, not after the whole line.
    EXPECT_EQ(file.pos(), TextLineReader::BlockBytes);
    EXPECT_LE(line.capacity(), 4096 + TextLineReader::BlockBytes);
    EXPECT_EQ(reader.next(line), R::End);
    EXPECT_EQ(file.pos(), qint64(64) << 20);
}

TEST(TextLineReader, AFailedReadIsSaid) {
    QBuffer closed;  // never opened: every read fails
    TextLineReader reader(closed, 10);
    QByteArray line;
    EXPECT_EQ(reader.next(line), R::Failed);
}
