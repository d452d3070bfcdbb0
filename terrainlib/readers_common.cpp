// Read-only file access for the elevation-file readers, with every read checked against the file length.
#include "readers_common.h"

#include <sys/stat.h>

namespace orv::lib {

InputFile::InputFile(const char* path) {
    if (path == nullptr || *path == '\0') return;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return;
    // A folder opens on this platform but holds no data: treat it as a file that does not open.
    struct stat st {};
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return;
    }
    file_ = f;
    length_ = static_cast<int64_t>(st.st_size);
}

InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::ReadAt(int64_t offset, void* buffer, size_t size) {
    if (file_ == nullptr || offset < 0 || offset > length_) return false;
    if (static_cast<int64_t>(size) > length_ - offset) return false;
    if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, size, file_) == size;
}

}  // namespace orv::lib
