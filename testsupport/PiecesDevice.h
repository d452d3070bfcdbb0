// A file held in memory that hands out at most a few bytes at each read, as a slow disk or a pipe
// may: a reader that takes a file piece by piece must read the same from it as from memory.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <algorithm>
#include <cstring>

namespace orv::testkit {

class PiecesDevice : public QIODevice {
public:
    PiecesDevice(const QByteArray& bytes, qint64 piece) : bytes_(bytes), piece_(std::max<qint64>(1, piece)) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return bytes_.size(); }
    bool seek(qint64 to) override {
        at_ = std::clamp<qint64>(to, 0, bytes_.size());
        return QIODevice::seek(to);
    }

protected:
    qint64 readData(char* data, qint64 max) override {
        const qint64 n = std::max<qint64>(0, std::min({max, piece_, bytes_.size() - at_}));
        if (n > 0) std::memcpy(data, bytes_.constData() + at_, static_cast<size_t>(n));
        at_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 piece_;
    qint64 at_ = 0;
};

}  // namespace orv::testkit
