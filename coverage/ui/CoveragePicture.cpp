/*
 * Decides whether a picture can hold a coverage, and prepares it by asking about a kept coverage
 * or redrawing the map in gray. CoveragePictureOrSay guards the start of a command,
 * OfferFreshMapUnderCoverage comes before painting, and AfterCoverageKeepQuestion follows the keep
 * question. The gray redraw works through the globals MapInfo and MapBounds, which it restores
 * before returning.
 */
#include "CoveragePicture.h"

#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "KeepDrawing.h"
#include "MapData.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "PictureSurface.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {

namespace {

struct Extent {
    double west = 0, east = 0, south = 0, north = 0;
};

// Takes the smallest and largest of the four corners, so a tilted picture is represented by its
// enclosing box.
Extent ExtentOf(float lon1, float lon2, float lon3, float lon4, float lat1, float lat2, float lat3, float lat4) {
    Extent e;
    e.west = std::min({lon1, lon2, lon3, lon4});
    e.east = std::max({lon1, lon2, lon3, lon4});
    e.south = std::min({lat1, lat2, lat3, lat4});
    e.north = std::max({lat1, lat2, lat3, lat4});
    return e;
}

// True when the two areas share ground (a longitude a whole turn away counts as the same).
bool Overlap(const Extent& a, const Extent& b) {
    // Strict comparisons: areas that merely touch along an edge count as overlapping.
    if (a.south > b.north || b.south > a.north) return false;
    // Example: a from 179 to 181 and b from -180 to -178 meet at shift -360, where a becomes -181
    // to -179.
    for (const double shift : {-360.0, 0.0, 360.0})
        if (a.west + shift <= b.east && b.west <= a.east + shift) return true;
    return false;
}

// The picture is the map in memory drawn at its own size.
bool ShowsMapInMemory(const frmPic* w) {
    if (!w || w->Pictype != PicMap || MapGrid.empty()) return false;
    const auto near = [](float a, float b) { return std::fabs(a - b) < 0.0001f; };
    // Corners 1 and 3 stand for the whole outline. Sizes may differ by less than 2: with upperX
    // 1200, a width of 1199 passes and 1198 does not.
    return near(w->lon1, MapBounds.lon1) && near(w->lon3, MapBounds.lon3) && near(w->lat1, MapBounds.lat1) &&
           near(w->lat3, MapBounds.lat3) && std::abs(MapGrid.upperX() - w->Picture1->ScaleWidth()) < 2 &&
           std::abs(MapGrid.upperY() - w->Picture1->ScaleHeight()) < 2;
}

}  // namespace

// The tests run in a fixed order: the null check guards every later access to the window, and the
// map must be known to exist before its bounds are compared. An empty string means no fault.
QString CoveragePictureFault(const frmPic* w, const QString& command) {
    if (!w) return command.left(1).toUpper() + command.mid(1) + QStringLiteral(" runs on a picture window: open a map picture or draw the map first.");
    const QString name = QLatin1Char('"') + w->caption() + QLatin1Char('"');
    if (w->Pictype != PicMap && w->Pictype != PicCalibrated)
        return QStringLiteral("The picture ") + name + QStringLiteral(" has no georeference (no positions for its "
                                                                       "corners), so ") +
               command +
               QStringLiteral(" cannot place its cells on it.\r\nGive the picture its corners in Picture "
                              "properties, or run it on a map picture.");
    if (MapGrid.empty())
        return QStringLiteral("There is no elevation map in memory, so ") + command +
               QStringLiteral(" has no terrain to compute over.\r\nOpen or build a map first.");
    const Extent picture = ExtentOf(w->lon1, w->lon2, w->lon3, w->lon4, w->lat1, w->lat2, w->lat3, w->lat4);
    const Extent map = ExtentOf(MapBounds.lon1, MapBounds.lon2, MapBounds.lon3, MapBounds.lon4, MapBounds.lat1,
                                MapBounds.lat2, MapBounds.lat3, MapBounds.lat4);
    if (!Overlap(picture, map))
        return QStringLiteral("The picture ") + name +
               QStringLiteral(" shows an area outside the elevation map in memory, so ") + command +
               QStringLiteral(" would find no terrain under any of its cells.\r\nOpen the map of this picture, or "
                              "run it on a picture of the map in memory.");
    return QString();
}

frmPic* CoveragePictureOrSay(const QString& command) {
    frmPic* active = ActivePicture();
    const QString fault = CoveragePictureFault(active, command);
    if (fault.isEmpty()) return active;
    MsgBox(fault, MsgButtons::Ok, MsgIcon::Warning);
    return nullptr;
}

bool DrawGrayMap(frmPic* pic, bool endTask) {
    // The picture's own values are put into the globals for the drawing, so both records are saved
    // whole and put back whether or not the drawing completes.
    const MapRecord savedInfo = MapInfo;
    const MapCorners savedBounds = MapBounds;
    MapInfo.minx = pic->minx, MapInfo.maxx = pic->maxx, MapInfo.light = pic->light;
    MapInfo.con = pic->con, MapInfo.bri = pic->bri, MapInfo.c1 = pic->c1, MapInfo.adjust = pic->adjust;
    MapBounds.city = pic->city != 0 ? 1 : 0;
    // Mode 0 is the gray mode; GrayRedrawOffered treats any other value as coloured.
    MapInfo.Mapmode = 0;
    const bool drawn = DrawMapPicture(pic, false);
    if (drawn) {
        pic->Picture1->commit();
        pic->Mapmode = 0;
        // Taken after commit(), so that the key belongs to the kept picture holding the new
        // drawing.
        pic->DrawnMapKey = pic->Picture1->kept().cacheKey();
    }
    // Restored before the task ends and PictureRedrawn runs, so both work with the map's own
    // record again.
    MapInfo = savedInfo;
    MapBounds = savedBounds;
    if (endTask) {
        EndTask();
        if (drawn) PictureRedrawn(pic);
    }
    return drawn;
}

FreshMapAnswer AskFreshMapUnderCoverage(frmPic* w) {
    // A null window also gives NotAsked, which OfferFreshMapUnderCoverage takes as leave to go on.
    if (!w || !w->HoldsKeptCoverage) return FreshMapAnswer::NotAsked;
    const QString kept = QStringLiteral("The picture \"") + w->caption() +
                         QStringLiteral("\" already holds a kept coverage: a new one painted over it mixes the "
                                        "colours of both.");
    if (ShowsMapInMemory(w)) {
        const MsgResult answer = MsgBox(kept + QStringLiteral("\r\nRedraw the map in gray mode first?"),
                                        MsgButtons::YesNoCancel, MsgIcon::Question);
        if (answer == MsgResult::Cancel) return FreshMapAnswer::Cancel;
        // No means paint over here, whereas in the question below, which offers no redraw, No
        // means Cancel.
        return answer == MsgResult::Yes ? FreshMapAnswer::Redraw : FreshMapAnswer::PaintOver;
    }
    return MsgBox(kept + QStringLiteral("\r\nThis picture is not the map in memory and cannot be redrawn. Paint over "
                                        "it all the same?"),
                  MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes
               ? FreshMapAnswer::PaintOver
               : FreshMapAnswer::Cancel;
}

bool OfferFreshMapUnderCoverage(frmPic* w) {
    switch (AskFreshMapUnderCoverage(w)) {
        case FreshMapAnswer::Cancel:
            return false;
        case FreshMapAnswer::Redraw:
            // A redraw stopped halfway returns false, so the coverage does not start on an
            // incomplete map.
            return DrawGrayMap(w, true);
        // Covers NotAsked and PaintOver: the picture stays as it is and the run may go on.
        default:
            return true;
    }
}

bool GrayRedrawOffered(const frmPic* w) {
    return w && w->Mapmode != 0 && !w->HoldsKeptCoverage && ShowsMapInMemory(w);
}

void AfterCoverageKeepQuestion(frmPic* w) {
    // KeepChoice is read at the moment of the call, so call this before another keep question can
    // change it.
    if (KeepChoice != KeepVolatile) PictureRedrawn(w);
}

}  // namespace orv
