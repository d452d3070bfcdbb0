// Shared pieces of the elevation-file readers: a read-only file that refuses reads beyond its end,
// and the checks a grid must pass before a reader writes into it.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "orvesa32.h"

namespace orv::lib {

// A regular file opened read-only for the duration of one export call. Every read names its offset
// and size and is refused when the file does not hold all of those bytes, so a short or damaged file
// can never make a reader use bytes it did not get.
class InputFile {
public:
    explicit InputFile(const char* path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int64_t Length() const { return length_; }

    // Reads exactly `size` bytes at `offset`; false when the file does not hold all of them.
    bool ReadAt(int64_t offset, void* buffer, size_t size);

private:
    int fd_ = -1;
    int64_t length_ = 0;
};

// A grid the readers may write: two dimensions, storage present, each side countable in 32 bits. An
// empty grid (upper below lower) passes and simply receives nothing.
inline bool IsUsableGrid(const OrvGrid* g) {
    if (g == nullptr || g->dims != 2 || g->elements == nullptr) return false;
    for (int d = 0; d < 2; ++d)
        if (static_cast<int64_t>(g->upper[d]) - g->lower[d] >= INT32_MAX) return false;
    return true;
}
inline bool IsEmptyGrid(const OrvGrid& g) {
    return g.upper[0] < g.lower[0] || g.upper[1] < g.lower[1];
}

}  // namespace orv::lib
