// Helpers shared by the elevation-reader tests: a private temporary folder, little files written byte
// by byte, and GDAL run as an independent writer and reader of the same rasters.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "orvesa32.h"

namespace readers_test {

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-readers-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline bool HaveGdal() {
    return std::system("command -v gdal_translate >/dev/null 2>&1") == 0;
}

// Runs a command made of plain arguments (our own temporary paths, no quotes inside).
inline bool Run(const std::vector<std::string>& args) {
    std::string cmd;
    for (const auto& a : args) cmd += "'" + a + "' ";
    cmd += ">/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A raster of 16-bit samples, rows from the north, each row west to east.
struct Raster {
    int cols = 0, rows = 0;
    std::vector<int16_t> v;
    int16_t at(int col, int rowFromNorth) const { return v[static_cast<size_t>(rowFromNorth) * cols + col]; }
};

// Writes an ESRI .hdr describing a BIL raster with 16-bit signed samples.
inline void WriteHdr(const std::string& base, int cols, int rows, bool bigEndian, double ulx, double uly,
                     double xdim, double ydim, int nodata) {
    std::ofstream hdr(base + ".hdr", std::ios::trunc);
    hdr.precision(17);
    hdr << "BYTEORDER " << (bigEndian ? "M" : "I") << "\nLAYOUT BIL\nNROWS " << rows << "\nNCOLS " << cols
        << "\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\nULXMAP " << ulx << "\nULYMAP " << uly << "\nXDIM "
        << xdim << "\nYDIM " << ydim << "\nNODATA " << nodata << "\n";
}

inline void WriteSamples(const std::string& path, const Raster& r, bool bigEndian) {
    std::vector<uint8_t> bytes;
    bytes.reserve(r.v.size() * 2);
    for (int16_t s : r.v) {
        const auto u = static_cast<uint16_t>(s);
        const uint8_t hi = static_cast<uint8_t>(u >> 8), lo = static_cast<uint8_t>(u & 0xFF);
        bytes.push_back(bigEndian ? hi : lo);
        bytes.push_back(bigEndian ? lo : hi);
    }
    WriteBytes(path, bytes);
}

// Has GDAL convert any raster it can read into a little-endian BIL and returns the samples.
inline bool ReadWithGdal(const std::string& source, const std::string& scratchBase, int cols, int rows,
                         Raster& out) {
    if (!Run({"gdal_translate", "-q", "-of", "EHdr", "-ot", "Int16", source, scratchBase + ".bil"}))
        return false;
    const auto bytes = ReadBytes(scratchBase + ".bil");
    if (bytes.size() != static_cast<size_t>(cols) * rows * 2) return false;
    out.cols = cols;
    out.rows = rows;
    out.v.resize(static_cast<size_t>(cols) * rows);
    for (size_t i = 0; i < out.v.size(); ++i)
        out.v[i] = static_cast<int16_t>(static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
    return true;
}

struct TestGrid {
    int w, h;
    std::vector<int16_t> cells;
    TestGrid(int width, int height, int16_t fill)
        : w(width), h(height), cells(static_cast<size_t>(width) * height, fill) {}
    OrvGrid view() { return OrvGrid{2, {0, 0}, {w - 1, h - 1}, cells.data()}; }
    int16_t at(int x, int y) const { return cells[static_cast<size_t>(y) * w + x]; }
};

// Progress recorder: answers "go on" until `stopAt` calls were made (0: never stops).
struct ProgressLog {
    static std::vector<int32_t>& calls() {
        static std::vector<int32_t> c;
        return c;
    }
    static size_t& stopAt() {
        static size_t s = 0;
        return s;
    }
    static int32_t Hook(int32_t index) {
        calls().push_back(index);
        return stopAt() != 0 && calls().size() >= stopAt() ? 0 : 1;
    }
    explicit ProgressLog(size_t stopAfter) {
        calls().clear();
        stopAt() = stopAfter;
        callback(&Hook);
    }
    ~ProgressLog() { callback(nullptr); }
};

}  // namespace readers_test
