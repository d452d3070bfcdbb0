// The terrain effects on the picture: task frame, pixel writes on the volatile layer, progress,
// Stop and the keep question.


#include "KeepDrawing.h"
#include "MapData.h"
#include "MapPicture.h"
#include "PicCursor.h"
#include "PicDraw.h"
#include "Task.h"
#include "TerrainEffects.h"
#include "TerrainEffectsRun.h"
#include "frmPic.h"
#include <QElapsedTimer>
#include <QLocale>
#include <QPainter>
#include <cmath>

namespace orv {

namespace {

// Each effect runs in one frame: choose the target picture, begin a task, write single pixels on
// its volatile layer, then put the keep question and end the task. TaskState is shared with the
// code that stops a task: once it is 0 the loops leave early and the question is skipped. Grid
// rows run opposite to picture rows, so code that goes from one to the other subtracts from the
// highest row index. The peak search stands apart: it draws nothing and moves the cursor.
std::function<bool()> gFinder;

std::optional<QRect> SelectionOf(const frmPic* w) {
    if (!w->Picture1->Shape2.visible) return std::nullopt;
    return w->Picture1->Shape2.rect;
}

bool InPicture(const PictureSurface* s, int x, int y) {
    return x >= 0 && y >= 0 && x < s->ScaleWidth() && y < s->ScaleHeight();
}

// Drops a cell outside the picture, so callers may pass grid positions without checking that the
// picture is as large as the grid.
void Paint(PictureSurface* s, int x, int y, uint32_t colour) {
    if (InPicture(s, x, y)) SetLayerPixel(s, x, y, colour);
}

// Paints the effect's range row by row on the window thread: `cell(x, g, y)` for every cell (g the
// grid row of picture row y), then the progress and the picture every 8 rows. False when stopped.
template <class Cell>
bool PaintRows(PictureSurface* P, const EffectRange& r, Cell cell) {
    // With 600 grid rows Hmax is 599: picture row 0 reads grid row 599 and picture row 599 reads
    // grid row 0.
    const int Hmax = MapGrid.upperY();
    // The state is tested once per row, so a stop takes effect at the next row and leaves the rows
    // painted so far.
    for (int y = r.y0; y <= r.y1 && TaskState != 0; ++y) {
        const int g = Hmax - y;
        for (int x = r.x0; x <= r.x1; ++x) cell(x, g, y);
        // Counted on the picture row, not from the start of the range: rows 3 to 20 report at 8
        // and 16.
        if (y % 8 == 0) {
            ProgressCallback(y);
            P->update();
        }
    }
    // A stop during the last row leaves the loop just as a finished range does, so the state
    // decides the result here.
    if (TaskState == 0) return false;
    P->update();
    // Reports the row after the range as done; a range ending above the picture (y1 below -1)
    // reports 0 instead of a negative row.
    ProgressCallback(std::max(r.y1 + 1, 0));
    return true;
}

frmPic* EffectPicture() {
    frmPic* w = CurrentPicture;
    if (w) w->setFocus();
    return w;
}

}  // namespace

void SetSourcePictureFinder(std::function<bool()> finder) {
    gFinder = std::move(finder);
}

// An installed finder replaces the search below entirely. Callers go on with CurrentPicture after
// true; the fallback leaves it unchanged when it fails.
bool FindEffectPicture() {
    if (gFinder) return gFinder();
    frmPic* w = ActivePicture();
    if (!w || w->Pictype != PicMap) return false;
    CurrentPicture = w;
    return true;
}

void Stratify(float low, float high, uint32_t colour) {
    frmPic* w = EffectPicture();
    if (!w || MapGrid.empty()) return;
    PictureSurface* P = w->Picture1;
    const EffectRange r = EffectRangeOf(MapGrid, SelectionOf(w));
    BeginTask(18);
    const bool done = PaintRows(P, r, [&](int x, int g, int y) {
        const float e = MapGrid.at(x, g);
        // Both limits belong to the band. An elevation that is NaN fails the comparisons and stays
        // unpainted, and low above high paints nothing.
        if (low <= e && e <= high) Paint(P, x, y, colour);
    });
    if (done) AskKeepDrawing(P, QStringLiteral("colors"));
    EndTask();
}

void Flood(uint32_t colour, float height) {
    if (!FindEffectPicture() || MapGrid.empty()) {
        EndTask();
        return;
    }
    frmPic* w = EffectPicture();
    PictureSurface* P = w->Picture1;
    BeginTask(18);
    // The effect has no row count to report, so it works in percent: 40 once the mask is ready, 60
    // once it is painted, 100 before the question.
    TaskStepTotal = 100;
    const int Hmax = MapGrid.upperY(), W = MapGrid.width();
    const std::vector<uint8_t> mask = FloodMask(MapGrid, CursorCol, CursorRow, height);
    ProgressCallback(40);
    // The mask is row by row in grid order. With W = 10 and Hmax = 9, index 23 is column 3 of grid
    // row 2, painted at picture row 7.
    for (size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) Paint(P, int(i % size_t(W)), Hmax - int(i / size_t(W)), colour);
    P->update();
    ProgressCallback(60);
    if (TaskState > 0) {
        ProgressCallback(100);
        YieldToEvents();
        AskKeepDrawing(P, QStringLiteral("color"));
    }
    EndTask();
}

void DrawContour(float interval, uint32_t colour, bool add) {
    frmPic* w = EffectPicture();
    if (!w || MapGrid.empty()) return;
    PictureSurface* P = w->Picture1;
    const EffectRange r = EffectRangeOf(MapGrid, SelectionOf(w));
    BeginTask(18);
    // Written as a negated test so that NaN is refused too. It stands after BeginTask because the
    // refusal is given as the task's closing message.
    if (!(interval > 0) || !std::isfinite(interval)) {
        EndTaskSaying(QStringLiteral("Contour interval must be above 0"));
        return;
    }
    const bool done = PaintRows(P, r, [&](int x, int g, int y) {
        // The blend needs the pixel as shown, so the bounds are tested before it is read and not
        // left to Paint.
        if (ContourEdge(MapGrid, x, g, interval) && InPicture(P, x, y))
            SetLayerPixel(P, x, y, ContourBlend(colour, ShownPixel(P, x, y), add));
    });
    if (done) {
        QLocale locale;
        // An interval of 1000 is named with 1000 and two decimals, in the locale's decimal mark
        // but without a thousands mark.
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        AskKeepDrawing(P, locale.toString(double(interval), 'f', 2) + QStringLiteral(" (m) contour"));
    }
    EndTask();
}

void DrawShadow(double elevationDeg, double reductionPercent) {
    if (!FindEffectPicture() || MapGrid.empty()) {
        EndTask();
        return;
    }
    frmPic* w = CurrentPicture;
    PictureSurface* P = w->Picture1;
    BeginTask(1);
    TaskStepTotal = 100;
    const int Wmax = MapGrid.upperX(), Hmax = MapGrid.upperY();
    // Both highest indices must be at least 1: Hmax divides the cell size and the progress below.
    if (Hmax < 1 || Wmax < 1) {
        EndTask();
        return;
    }
    // Hmax is the number of steps between rows: 30 km over 1000 steps gives cells of 30 m.
    const double cellM = double(MapInfo.heightKm) / Hmax * 1000;
    QElapsedTimer clock;
    bool first = true;
    const std::vector<uint8_t> mask = ShadowMask(MapGrid, w->light, elevationDeg, cellM, [&](int ray, int rays) {
        // The first call goes straight to the yield; later ones return at once until more than a
        // second has passed, which keeps event handling from slowing the ray loop.
        if (!first && clock.isValid() && clock.elapsed() <= 1000) return true;
        first = false;
        YieldToEvents();
        if (TaskState == 0) return false;
        // The mask takes the first half of the progress: ray 99 of 100 gives 50. The lower bound
        // of 1 keeps a single ray from dividing by zero.
        SetProgress(float(double(ray) / std::max(1, rays - 1) * 50));
        clock.start();
        return true;
    });
    if (mask.empty() || TaskState == 0) {
        EndTask();
        return;
    }
    clock.start();
    const size_t stride = size_t(Wmax) + 1;
    // This mask is indexed by picture row, so no row is turned over here, unlike in Flood. Each
    // pixel is visited once, so none is darkened twice.
    for (int y = 0; y <= Hmax; ++y) {
        for (int x = 0; x <= Wmax; ++x)
            if (mask[size_t(y) * stride + size_t(x)] && InPicture(P, x, y))
                SetLayerPixel(P, x, y, Darken(ShownPixel(P, x, y), reductionPercent));
        if (clock.elapsed() > 1000) {
            YieldToEvents();
            if (TaskState == 0) {
                EndTask();
                return;
            }
            P->update();
            // Painting fills the second half: halfway down the grid gives 75.
            SetProgress(float((double(y) / Hmax + 1) * 50));
            clock.start();
        }
    }
    P->update();
    SetProgress(100);
    AskKeepDrawing(P, QStringLiteral("shadow"));
    EndTask();
}

void ForceGrayScale() {
    frmPic* w = CurrentPicture;
    if (!w) return;
    PictureSurface* P1 = w->Picture1;
    const int W = P1->ScaleWidth(), H = P1->ScaleHeight();
    BeginTask(15);
    // Progress counts tiles of 256 pixels: a picture of 600 by 500 has 3 times 2, so 6.
    TaskStepTotal = float((W / 256 + 1) * (H / 256 + 1));
    TaskPartDone = 0;
    for (int ty = 0; ty < H && TaskState != 0; ty += 256) {
        for (int tx = 0; tx < W && TaskState != 0; tx += 256) {
            QImage tile(256, 256, QImage::Format_RGB32);
            tile.fill(Qt::black);
            for (int i = 0; i < 256; ++i) {
                for (int j = 0; j < 256; ++j) {
                    // Edge tiles reach past the picture; those pixels are not read and stay black
                    // in the tile.
                    if (tx + j >= W || ty + i >= H) continue;
                    const uint32_t c = ShownPixel(P1, tx + j, ty + i);
                    const int v = GreyLevel(int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
                    tile.setPixel(j, i, qRgb(v, v, v));
                }
                // Eight times per tile the events run, and a stop they bring is seen at the next
                // test.
                if (i % 32 == 0) {
                    if (TaskState == 0) break;
                    YieldToEvents();
                    SetProgress(float(i / 256.0 + TaskPartDone + 0.001));
                }
            }
            // A stopped tile is dropped whole, so the layer never receives a half-filled one.
            if (TaskState == 0) break;
            {
                QPainter p(&P1->layer());
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.drawImage(tx, ty, tile);
            }
            P1->update();
            ++TaskPartDone;
        }
    }
    // Kept in a variable because the redraw notice comes after EndTask, when the task's state no
    // longer has to tell how the loop ended.
    const bool done = TaskState > 0;
    if (done) {
        AskKeepDrawing(P1, QStringLiteral("gray scale"));
        w->Mapmode = 0;
    }
    EndTask();
    if (done) PictureRedrawn(w);
}

void FindPeak(frmPic* window) {
    if (!window || window->Pictype < PicMap || window->Pictype > PicCalibrated || MapGrid.empty()) return;
    const PictureSurface* s = window->Picture1;
    const int SW = s->ScaleWidth(), SH = s->ScaleHeight();
    // The search area is the whole picture unless a selection is shown; a selection reaching
    // outside is clamped to the edge pixels.
    int x1 = 0, y1 = 0, x2 = SW - 1, y2 = SH - 1;
    if (s->Shape2.visible) {
        const QRect r = s->Shape2.rect;
        x1 = std::min(SW - 1, std::max(0, r.left()));
        y1 = std::min(SH - 1, std::max(0, r.top()));
        x2 = std::min(SW - 1, std::max(0, r.left() + r.width()));
        y2 = std::min(SH - 1, std::max(0, r.top() + r.height()));
    }
    // The limits start crossed, minimum at the top and maximum at 0, so the first corner found
    // sets both.
    int minCol = MapGrid.upperX(), minRow = MapGrid.upperY(), maxCol = 0, maxRow = 0;
    bool any = false;
    const int corners[4][2] = {{x1, y1}, {x1, y2}, {x2, y1}, {x2, y2}};
    for (const auto& c : corners) {
        float lon = 0, lat = 0, col = 0, row = 0, elev = 0;
        PixelToLonLat(window, float(c[0]), float(c[1]), lon, lat);
        // A corner off the grid is left out and the others span the box; a single one gives a box
        // of one cell.
        if (!GetElevationAt(lon, lat, col, row, elev)) continue;
        const int ci = int(std::nearbyint(col)), ri = int(std::nearbyint(row));
        minCol = std::min(minCol, ci), maxCol = std::max(maxCol, ci);
        minRow = std::min(minRow, ri), maxRow = std::max(maxRow, ri);
        any = true;
    }
    if (!any) return;  // no corner on the grid: nothing to search
    const auto peak = FindPeakCell(MapGrid, minCol, maxCol, minRow, maxRow);
    if (!peak) return;
    // At least 1, as both are divisors. Column 50 of 100 lies halfway from lon1 to lon2; row 0
    // lies on lat3 and the highest row on lat2.
    const int Wmax = std::max(1, MapGrid.upperX()), Hmax = std::max(1, MapGrid.upperY());
    MoveCursor(MapBounds.lon1 + float(peak->col) / Wmax * (MapBounds.lon2 - MapBounds.lon1),
               MapBounds.lat3 + float(peak->row) / Hmax * (MapBounds.lat2 - MapBounds.lat3));
}

}  // namespace orv
