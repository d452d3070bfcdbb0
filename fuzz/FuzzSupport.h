// What every harness shares: a private workspace (user data folder, settings file, program folder),
// message boxes answered without a person, input files written into the workspace, and the check
// that ends the run when a written file does not read back as it was.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace orv::fuzz {

// Offscreen application and workspace; called once from LLVMFuzzerInitialize.
void Init(int* argc, char*** argv);

// The workspace folder (with a trailing '/'); it is also the user data folder and the program folder.
QString Workspace();

// Writes `bytes` into the workspace under `name` (sub-folders are made) and returns its path.
QString WriteFile(const QString& name, const QByteArray& bytes);
QString WriteFile(const QString& name, const uint8_t* data, size_t size);
// Removes `name` from the workspace (file or folder).
void Remove(const QString& name);

// Number of message boxes shown since the start (each is answered with the button that changes
// nothing: Cancel, No, Ignore or Ok).
int MessagesShown();
QString LastMessage();

// A file of exactly `size` bytes, all zero (sparse where the file system allows), made once.
QString MakeZeroFile(const QString& name, qint64 size);

// Writes `bytes` into the file at `offset` for the length of one input and zeroes them again
// afterwards, so that every input starts from the same tile.
class Patch {
public:
    Patch(const QString& path, qint64 offset, const QByteArray& bytes);
    ~Patch();
    Patch(const Patch&) = delete;
    Patch& operator=(const Patch&) = delete;

private:
    QString path_;
    qint64 offset_;
    qint64 length_;
};

// Ends the run with `what` when `ok` is false: libFuzzer keeps the input as a crash.
void Check(bool ok, const char* what);
// The same, with the two versions that differ shown.
void CheckSame(const QByteArray& first, const QByteArray& second, const char* what);

// The same for texts that write single-precision values with 7 significant digits, which do not
// always read back to the same float: numbers may differ in their last digit, nothing else may.
void CheckSameText(const QByteArray& first, const QByteArray& second, const char* what);

// The input as bytes (no copy; valid during the call).
inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// A value for an argument or field that usually lies within lo..hi (where the readers do their
// work) and sometimes is any value of its type at all, infinities and not-a-number included.
template <typename T>
T Value(FuzzedDataProvider& in, T lo, T hi) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return in.ConsumeFloatingPoint<T>();
        case 1:
            return std::numeric_limits<T>::quiet_NaN();
        case 2:
            return in.ConsumeBool() ? std::numeric_limits<T>::infinity()
                                    : -std::numeric_limits<T>::infinity();
        default:
            return in.ConsumeFloatingPointInRange<T>(lo, hi);
    }
}

}  // namespace orv::fuzz
