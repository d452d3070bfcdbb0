// The current 3D view: the view record, the terms derived from it and the projection of a grid point
// at an elevation onto the picture.
#pragma once

#include <cstdint>

namespace orv {

struct View3DRecord {
    float amplx = 1;    // relief exaggeration
    float phi = 40;     // tilt of the line of sight from straight down, degrees
    float theta = 10;   // compass direction of the line of sight, degrees
    float disto = 850;  // relative distance of the viewer
    float aper = 1;     // perspective effect
    float size = 10;    // north-south extent of the map, km
    float ofx = 0;      // picture column of the map centre
    float ofy = 0;      // picture row of the map centre
    int16_t width = 0;  // picture size, pixels
    int16_t height = 0;
    float hmoy = 0;  // elevation placed at the map centre's depth, metres
};

struct ViewTerms3DRecord {
    float cosT = 1, sinT = 0, hmoy = 0, sTcP = 0, mcTcP = 0, msP = 0, sTsP = 0, mcTsP = 0, cP = 1;
    float ofx = 0, ofy = 0, cx = 0, cy = 0, focal = 1000, depth0 = 850, q3 = 0;
};

extern View3DRecord View3D;
extern ViewTerms3DRecord ViewTerms3D;

// Whether a new 3D picture goes into a new window (true) or re-renders the active 3D picture.
extern bool NewPicture3D;

// The six clamped fields of a view: relief 0.001..10, tilt 0..89, direction 0..359, distance
// 200..2000, perspective 1..5, size 0.1..4000 km. Offsets and picture size are left alone.
void ClampView3D(View3DRecord& view);
// The terms of `view` over a grid whose last column and row index are xl and yl.
ViewTerms3DRecord ComputeViewTerms3D(const View3DRecord& view, int xl, int yl);

// validate true clamps View3D; false sets the defaults (picture size the free map-picture area,
// offsets its centre, hmoy kept). Both recompute ViewTerms3D from View3D and MapGrid.
void SetView3D(bool validate);
// The defaults of `view` for a picture of width x height pixels.
void DefaultView3D(View3DRecord& view, int width, int height);

// Projects grid column x, grid row y (from the south) at elevation z (metres) with `terms`. False,
// leaving the point as it was, when the point lies at or behind the viewer.
bool Project3D(const ViewTerms3DRecord& terms, float x, float y, float z, int32_t& px, int32_t& py);
// The same with ViewTerms3D.
bool Project3D(float x, float y, float z, int32_t& px, int32_t& py);

// Back to the start values (tests).
void ResetView3D();

}  // namespace orv

#include <vector>

namespace orv {

class ElevationGrid;

// Every post (x, y) of `grid` projected with `terms`, row by row from the south (index y * width + x);
// `ok` false where the post lies at or behind the viewer. The rows are spread over `threads` workers
// (<= 0: one per core); any count gives the same table.
struct ProjectedPosts {
    int width = 0, height = 0;
    std::vector<int32_t> px, py;
    std::vector<uint8_t> ok;
};
ProjectedPosts ProjectGridPosts(const ViewTerms3DRecord& terms, const ElevationGrid& grid, int threads);

// The painting order of the cells of a 3D picture by viewing direction: the outer loop runs along
// rows (true) or columns, each loop upward or downward, far cells first.
struct CellOrder3D {
    bool valid = true;  // false for a direction above 360: no cells
    bool rowsOuter = true;
    bool outerUp = false;  // counting upward from 0
    bool innerUp = false;
};
CellOrder3D CellOrderFor(float theta);

}  // namespace orv
