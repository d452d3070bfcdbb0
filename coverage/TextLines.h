// Reading a text file of any size line by line in bounded memory: the file is taken in blocks, and
// what a line holds beyond its longest useful length is passed over, so that neither a large file nor
// a line without end is ever held whole.
#pragma once

#include <QByteArray>
#include <QtGlobal>

class QIODevice;

namespace orv {

class TextLines {
public:
    // How lines end: at LF (a CR that ends a line is dropped), or at CR LF, a lone CR or a lone LF.
    enum class Ends { LineFeed, AnyBreak };

    // `longest`: bytes of a line kept (at least 1); `block`: bytes taken from the device at a time.
    TextLines(QIODevice& device, Ends ends, qsizetype longest = 4096, qsizetype block = 64 * 1024);

    // The next line without its end; false when the file has no further line (or cannot be read:
    // see failed()). A last line without its end is a line; a file ending in a line end has no
    // empty line after it.
    bool next(QByteArray& line);
    // True when the last line was longer than `longest` and was cut.
    bool cut() const { return cut_; }
    // True when the device reported an error.
    bool failed() const { return failed_; }
    // Bytes taken from the device and read into lines so far.
    qint64 consumed() const { return consumed_; }

private:
    bool fill();

    QIODevice& device_;
    Ends ends_;
    qsizetype longest_, block_;
    QByteArray buffer_;
    qsizetype at_ = 0;
    qint64 consumed_ = 0;
    bool end_ = false, failed_ = false, cut_ = false;
    bool skipLineFeed_ = false;  // a CR ended the last line: an LF right after it belongs to it
};

}  // namespace orv
