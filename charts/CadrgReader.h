// CADRG frames: NITF files holding one 1536 x 1536 image of 6 x 6 subframes compressed by vector
// quantisation (12-bit codes into a codebook of 4 x 4 kernels whose values index colour look-up
// tables), found anywhere under a chart folder and decoded into a working bitmap.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace orv {

constexpr int kCadrgFrameSide = 1536;

// The bounding box of a frame's four corners, degrees.
struct CadrgFrameBounds {
    float South = 90, West = 180, North = -90, East = -180;
};

enum class CadrgResult {
    Painted,      // the frame overlaps the area and was decoded whole
    Outside,      // a readable frame that does not overlap the area
    NotAFrame,    // not an NITF file, or no image in it
    Damaged,      // an NITF file whose headers or data cannot be read
    Unsupported,  // another compression, or not three look-up tables
    Stopped,      // `keepGoing` answered false
};

struct CadrgFrame {
    CadrgResult result = CadrgResult::NotAFrame;
    CadrgFrameBounds bounds;
    QString problem;  // for Damaged and Unsupported: what is wrong
};

// Appends the candidate frame files under `folder` (names with a three-character extension), a
// folder's files before those of its sub-folders, each folder's entries sorted by name. Links to
// folders and hidden folders are not followed. `keepGoing` is asked at every folder.
void FindCadrgFrames(const QString& folder, QStringList& list, const std::function<bool()>& keepGoing);

// Reads the frame's headers and, when it overlaps the area (south, west, north, east; strictly),
// decodes it into `box` (made 1536 x 1536 and cleared to white first). Only the file's bytes are
// read: every position is checked against the file's size. `keepGoing` is asked after every
// subframe.
CadrgFrame DrawCadrgFrame(const QString& path, float south, float west, float north, float east, QImage& box,
                          const std::function<bool()>& keepGoing);

}  // namespace orv
