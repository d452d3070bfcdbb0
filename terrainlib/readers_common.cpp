// Read-only file access for the elevation-file readers, with every read checked against the file length.
#include "readers_common.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orv::lib {

InputFile::InputFile(const char* path) {
    if (path == nullptr || *path == '\0') return;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // A folder opens on this platform but holds no data: treat it as a file that does not open.
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    length_ = static_cast<int64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

// One positioned read per call, straight into the caller's buffer (no stream buffer in between).
bool InputFile::ReadAt(int64_t offset, void* buffer, size_t size) {
    if (fd_ < 0 || offset < 0 || offset > length_) return false;
    if (static_cast<int64_t>(size) > length_ - offset) return false;
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd_, out, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        out += got;
        offset += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

}  // namespace orv::lib
