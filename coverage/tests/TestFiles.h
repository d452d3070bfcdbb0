// Test helpers for the readers of large files: a file made as it is read (never held in memory), a
// file that hands out a few bytes at each read, and the peak memory of the test process.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <cstring>

#include "PiecesDevice.h"

namespace orv::covtest {

// `head`, then `line` `count` times, made as it is read.
class GeneratedFile : public QIODevice {
public:
    GeneratedFile(QByteArray head, QByteArray line, qint64 count)
        : head_(std::move(head)), line_(std::move(line)), count_(count) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return head_.size() + line_.size() * count_; }
    bool seek(qint64 to) override {
        at_ = to;
        return QIODevice::seek(to);
    }
    qint64 largestRead = 0;  // the most bytes asked for at once

protected:
    qint64 readData(char* data, qint64 max) override {
        largestRead = std::max(largestRead, max);
        const qint64 n = std::max<qint64>(0, std::min(max, size() - at_));
        for (qint64 i = 0; i < n; ++i, ++at_)
            data[i] = at_ < head_.size() ? head_[at_] : line_[(at_ - head_.size()) % line_.size()];
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray head_, line_;
    qint64 count_;
    qint64 at_ = 0;
};

// A file that hands out at most `step` bytes at a time.
using TrickleFile = testkit::PiecesDevice;

// The peak resident memory of this process in bytes (Linux; -1 elsewhere), and its reset to the
// present size (false where that cannot be done, and under AddressSanitizer, which holds freed
// memory back for a while).
inline qint64 PeakMemory() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}
inline bool ResetPeakMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#endif
#endif
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 && PeakMemory() > 0;
}

}  // namespace orv::covtest
