// Map picture drawing: 256 x 256 tiles through fastdraw, then the legend.
#include "MapPicture.h"

#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "ColorLegend.h"
#include "ColorScale.h"
#include "MapData.h"
#include "MapTiles.h"
#include "MsgBox.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {

float Contour = 50;
bool DrawToNewPicture = false;
int MapDrawingThreads = 0;

namespace {

bool gLowColourWarned = false;
std::function<int16_t()> gLegendUnit;
std::function<void(frmPic*, bool)> gMapObjects;

constexpr int kTile = kMapTile;

}  // namespace

void SetLegendUnitSource(std::function<int16_t()> source) {
    gLegendUnit = std::move(source);
}

void SetMapObjectDrawer(std::function<void(frmPic* window, bool commit)> drawer) {
    gMapObjects = std::move(drawer);
}

namespace {
std::function<void(frmPic*)>& PictureRedrawnHook() {
    static std::function<void(frmPic*)> hook;
    return hook;
}
}  // namespace

void ResetMapPicture() {
    Contour = 50;
    DrawToNewPicture = false;
    MapDrawingThreads = 0;
    gLowColourWarned = false;
}

QRect DrawLegend(frmPic* window) {
    if (!window) return QRect();
    const QRect painted =
        DrawLegend(window->Picture1->layer(), window->bri, gLegendUnit ? gLegendUnit() : int16_t(0));
    window->Picture1->update();
    return painted;
}

MapTileJob MapTileJobOfTheMap() {
    MapTileJob job;
    job.grid = MapGrid.descriptor();
    job.record = MapInfo.toLibrary();
    job.thresholds = ElevationThresholds;
    for (int i = 0; i < 12; ++i) {
        job.red[i] = int16_t(RedOf(ElevationColors[i]));
        job.green[i] = int16_t(GreenOf(ElevationColors[i]));
        job.blue[i] = int16_t(BlueOf(ElevationColors[i]));
    }
    job.interpolate = ColorStratified > 0 ? 0 : -1;
    job.contour = Contour;
    return job;
}

bool DrawMapPicture(frmPic* window, bool commit) {
    // A map too large for a picture window is refused before any picture is made for it.
    if (!MapGrid.empty()) {
        if (const QString why = PictureSizeRefusal(MapGrid.width(), MapGrid.height()); !why.isEmpty()) {
            MsgBox(why, MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
    }
    if (!window || DrawToNewPicture) window = OpenPicture(QString(), -1);
    if (!window) return false;
    // No map, or one beyond the library's 16-bit tile bounds: nothing can be drawn.
    const int W = MapGrid.upperX(), H = MapGrid.upperY();
    if (MapGrid.empty() || W + kTile > INT16_MAX || H + kTile > INT16_MAX) return false;
    CurrentPicture = window;
    window->HoldsKeptCoverage = false;
    PictureSurface* s = window->Picture1;
    s->setEnabled(false);
    s->hideMarks();
    if (commit) {
        QImage blank(1, 1, QImage::Format_RGB32);
        blank.fill(Qt::black);
        s->setKept(blank);
    }
    s->resizePicture(W + 1, H + 1);
    ArrangePicture(window);

    BeginTask(1);
    if (lib32::translate(0) == 256 && !gLowColourWarned) {
        gLowColourWarned = true;
        MsgBox(QStringLiteral("Your screen is low in colors, 16 bits colors are recommanded"),
               MsgButtons::OkCancel, MsgIcon::Warning);
    }
    const MapTileJob job = MapTileJobOfTheMap();
    TaskPartDone = 0;

    // Every tile drawn: the layer is opaque wherever the tiles reach (the drawing's pixels and the
    // black beyond the grid have alpha 255).
    bool whole = false;
    if (TaskState != 0) {
        // The workers call the library's fastdraw directly; without it the tiles are black. The
        // progress function is taken out of the library meanwhile, since it lets window events run
        // and belongs to this thread: this thread calls it between tiles instead. The workers draw
        // into the layer while the window may repaint between tiles, so the window shows only the
        // tiles handed over; the layer is transparent before the drawing.
        FastdrawFunction draw = lib32::fastdrawExport();
        if (draw == nullptr)
            draw = [](OrvMapRecord*, const OrvGrid*, OrvSurface* surface, int16_t, int16_t, int16_t, int16_t,
                      const int16_t*, const int16_t*, const int16_t*, const int16_t*, int16_t,
                      float) -> int32_t {
                for (int32_t row = 0; row < surface->height; ++row)
                    std::fill_n(surface->pixels + static_cast<qsizetype>(row) * surface->stride, surface->width,
                                0xFF000000u);
                return 0;
            };
        lib32::callback(nullptr);
        s->showLayerWithin(QRegion());
        whole = DrawMapTiles(
            job, draw, MapDrawingThreads, s->layer(), 0u,
            [s, W](int x, int y, const OrvMapRecord& rec) {
                MapInfo.fromLibrary(rec);
                // Every row of tiles above this one, and this row up to this tile.
                QRegion shown(0, 0, W + 1, y);
                shown += QRect(0, y, x + kTile, kTile);
                s->showLayerWithin(shown);
                ++TaskPartDone;
            },
            [] { return ProgressCallback(0) > 0; });
        s->showWholeLayer();
        lib32::callback(&ProgressCallback);
    }

    if (TaskState != 0) {
        // A whole drawing whose tiles cover the picture replaces every pixel of the kept picture:
        // the layer becomes it, with no copy, and none of the new picture's grey is ever filled in.
        const int across = (job.grid.upper[0] - job.grid.lower[0]) / kTile + 1;
        const int down = (job.grid.upper[1] - job.grid.lower[1]) / kTile + 1;
        const bool covered = QRect(0, 0, across * kTile, down * kTile).contains(QRect(0, 0, W + 1, H + 1));
        if (commit) {
            if (whole && covered)
                s->commitOpaqueLayer();
            else
                s->commit();
        }
        window->lon1 = MapBounds.lon1, window->lat1 = MapBounds.lat1;
        window->lon2 = MapBounds.lon2, window->lat2 = MapBounds.lat2;
        window->lon3 = MapBounds.lon3, window->lat3 = MapBounds.lat3;
        window->lon4 = MapBounds.lon4, window->lat4 = MapBounds.lat4;
        window->Pictype = PicMap;
        window->Source = CurrentMapFile;
        window->Mapmode = MapInfo.Mapmode;
        window->minx = MapInfo.minx, window->maxx = MapInfo.maxx;
        window->light = MapInfo.light, window->con = MapInfo.con, window->bri = MapInfo.bri;
        window->c1 = MapInfo.c1, window->adjust = MapInfo.adjust;
        window->city = MapBounds.city != 0 ? 255 : 0;
        window->hmin = MapInfo.hmin, window->hmax = MapInfo.hmax, window->hmoy = MapInfo.hmoy;
        window->PicIsNew = true;
        if (gMapObjects) gMapObjects(window, commit);
        if (MapInfo.Mapmode == 5 && LegendCorner > 0) {
            // The map's legend is the elevation legend, whatever legend a coverage has asked for:
            // that request stays for the coverage.
            const int16_t asked = LegendKind;
            LegendKind = 0;
            // On a layer blank before it, only the legend's part needs committing.
            const bool blank = s->layerBlank();
            const QRect legend = DrawLegend(window);
            LegendKind = asked;
            if (commit) {
                if (blank)
                    s->commit(legend);
                else
                    s->commit();
            }
        }
        window->DrawnMapKey = commit ? s->kept().cacheKey() : 0;
        s->setEnabled(true);
    }
    const bool running = TaskState > 0;
    if (commit) EndTask();
    if (commit && running) PictureRedrawn(window);
    return running;
}

void SetPictureRedrawnHook(std::function<void(frmPic*)> hook) {
    PictureRedrawnHook() = std::move(hook);
}

void PictureRedrawn(frmPic* window) {
    if (window && PictureRedrawnHook()) PictureRedrawnHook()(window);
}

}  // namespace orv
