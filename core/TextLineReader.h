// Lines of an 8-bit text file read in bounded steps: the file is taken in blocks of at most 64 KiB,
// and a line longer than the reader's limit is never held, so a file of any size, or one long line
// without an end, costs no more memory than one block and one line.
#pragma once

#include <QByteArray>
#include <QIODevice>

namespace orv {

class TextLineReader {
public:
    static constexpr qint64 BlockBytes = 64 * 1024;

    // `maxLineBytes`: the longest line the caller takes, line end not counted.
    TextLineReader(QIODevice& device, qsizetype maxLineBytes);

    enum class Result {
        Line,     // `line` holds the next line, without its CR, CR LF or LF end
        TooLong,  // the next line is longer than the limit: said as soon as that is known, and the
                  // rest of the line is passed over by the next call
        End,      // no more lines: a last line end gives no empty line after it
        Failed,   // the device could not be read (errorString)
    };
    Result next(QByteArray& line);

    // The number of the line last returned or passed over, from 1.
    int lineNumber() const { return lineNumber_; }
    QString errorString() const { return device_.errorString(); }

private:
    // Takes the next block into the buffer; false at the end of the device or on failure.
    bool fill();
    // The index of the first CR or LF of the block from `from`, or the block's size.
    qsizetype lineEndFrom(qsizetype from) const;
    // Steps over the line end at `at`.
    void stepOverEnd(qsizetype at);

    QIODevice& device_;
    qsizetype maxLine_;
    QByteArray block_;
    qsizetype pos_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool skipLf_ = false;    // a CR ended the last line: an LF right after it belongs to that end
    bool skipping_ = false;  // the rest of a line found too long is still to be passed over
    int lineNumber_ = 0;
};

}  // namespace orv
