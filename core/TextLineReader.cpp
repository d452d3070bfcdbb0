#include "TextLineReader.h"

namespace orv {

TextLineReader::TextLineReader(QIODevice& device, qsizetype maxLineBytes)
    : device_(device), maxLine_(maxLineBytes) {}

bool TextLineReader::fill() {
    if (ended_ || failed_) return false;
    block_.resize(BlockBytes);
    const qint64 n = device_.read(block_.data(), BlockBytes);
    pos_ = 0;
    if (n <= 0) {
        block_.clear();
        (n < 0 ? failed_ : ended_) = true;
        return false;
    }
    block_.resize(n);
    return true;
}

qsizetype TextLineReader::lineEndFrom(qsizetype from) const {
    const char* d = block_.constData();
    qsizetype i = from;
    while (i < block_.size() && d[i] != '\r' && d[i] != '\n') ++i;
    return i;
}

void TextLineReader::stepOverEnd(qsizetype at) {
    skipLf_ = block_[at] == '\r';
    pos_ = at + 1;
}

TextLineReader::Result TextLineReader::next(QByteArray& line) {
    line.clear();
    // The rest of a line found too long is passed over first, without being kept.
    while (skipping_) {
        if (pos_ >= block_.size() && !fill()) {
            skipping_ = false;
            return failed_ ? Result::Failed : Result::End;
        }
        const qsizetype i = lineEndFrom(pos_);
        if (i < block_.size()) {
            skipping_ = false;
            stepOverEnd(i);
        } else {
            pos_ = i;
        }
    }
    bool any = false;  // bytes of this line were seen
    for (;;) {
        if (pos_ >= block_.size() && !fill()) {
            if (failed_) return Result::Failed;
            if (!any) return Result::End;
            // The last line, without an end.
            ++lineNumber_;
            return Result::Line;
        }
        if (skipLf_) {
            skipLf_ = false;
            if (block_[pos_] == '\n') {
                ++pos_;
                continue;
            }
        }
        const qsizetype i = lineEndFrom(pos_);
        const qsizetype n = i - pos_;
        any = any || n > 0;
        if (line.size() + n > maxLine_) {
            // Said at once: the caller need not wait until a line of any length has gone by.
            line.clear();
            ++lineNumber_;
            if (i < block_.size())
                stepOverEnd(i);
            else
                pos_ = i, skipping_ = true;
            return Result::TooLong;
        }
        line.append(block_.constData() + pos_, n);
        pos_ = i;
        if (i < block_.size()) {
            stepOverEnd(i);
            ++lineNumber_;
            return Result::Line;
        }
    }
}

}  // namespace orv
