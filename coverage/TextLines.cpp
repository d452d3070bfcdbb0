// The block-wise line reader.
#include "TextLines.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace orv {

// Splits a device's bytes into lines with one block in memory: next() looks for a line end from
// at_, keeps at most longest_ bytes, and calls fill() when the block is used up, so a line may
// span several blocks. Both sizes are raised to at least 1, as a block of 0 would read nothing and
// pass for the end.
TextLines::TextLines(QIODevice& device, Ends ends, qsizetype longest, qsizetype block)
    : device_(device), ends_(ends), longest_(std::max<qsizetype>(1, longest)), block_(std::max<qsizetype>(1, block)) {}

bool TextLines::fill() {
    if (end_) return false;
    buffer_.resize(block_);
    const qint64 got = device_.read(buffer_.data(), block_);
    if (got <= 0) {
        if (got < 0) failed_ = true;
        buffer_.clear();
        end_ = true;
        return false;
    }
    buffer_.resize(static_cast<qsizetype>(got));
    at_ = 0;
    return true;
}

bool TextLines::next(QByteArray& line) {
    line.resize(0);
    cut_ = false;
    bool any = false;
    const auto dropCarriageReturn = [&] {
        // In a cut line the last byte kept is not the one before the LF, so a CR there is content.
        if (ends_ == Ends::LineFeed && !cut_ && !line.isEmpty() && line.back() == '\r') line.chop(1);
    };
    for (;;) {
        if (at_ >= buffer_.size() && !fill()) {
            dropCarriageReturn();
            return any;
        }
        // Looked at only on the next call, because the CR may be the last byte of a block and its
        // LF the first of the following one.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (buffer_.at(at_) == '\n') {
                ++at_;
                ++consumed_;
                continue;
            }
        }
        any = true;
        const char* from = buffer_.constData() + at_;
        const qsizetype left = buffer_.size() - at_;
        const char* stop = static_cast<const char*>(std::memchr(from, '\n', static_cast<size_t>(left)));
        if (ends_ == Ends::AnyBreak) {
            // Searching only up to the LF makes the earlier break win: "a\rb\n" gives "a", then
            // "b".
            const qsizetype scan = stop ? stop - from : left;
            if (const void* cr = std::memchr(from, '\r', static_cast<size_t>(scan))) stop = static_cast<const char*>(cr);
        }
        const qsizetype take = stop ? stop - from : left;
        const qsizetype room = longest_ - line.size();
        if (take > room) cut_ = true;
        line.append(from, std::min(take, std::max<qsizetype>(0, room)));
        at_ += take;
        consumed_ += take;
        if (!stop) continue;
        const char end = *stop;
        ++at_;
        ++consumed_;
        if (end == '\r')
            skipLineFeed_ = true;
        else
            dropCarriageReturn();
        return true;
    }
}

}  // namespace orv
