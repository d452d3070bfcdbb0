// The program cursor.
#include "PicCursor.h"

#include "Angles.h"
#include <QElapsedTimer>
#include <QPainter>

#include "AppSettings.h"
#include "CoordText.h"
#include "DirectElevation.h"
#include "MapData.h"
#include "Task.h"
#include "frmGrid.h"
#include "frmPic.h"

namespace orv {

float CursorLon = 0;
float CursorLat = 0;
int32_t CursorCol = 0;
int32_t CursorRow = 0;
float CursorElevation = 0;

namespace {

MapTo3DFn gMapTo3D;

// The zoom view is repainted at most every quarter of a second, however fast the cursor moves.
constexpr qint64 kZoomRepaintMs = 250;
QElapsedTimer gZoomClock;
qint64 gGridZoomTime = 0;  // clock reading before which the zoom view is not repainted

bool ZoomRepaintDue() {
    if (!gZoomClock.isValid()) gZoomClock.start();
    const qint64 now = gZoomClock.elapsed();
    if (now < gGridZoomTime) return false;
    gGridZoomTime = now + kZoomRepaintMs;
    return true;
}

// The 50 x 50 pixels of the active picture around the cursor, three times enlarged; black where
// the square reaches past the picture, all black when the cursor is off it.
QImage ZoomPicture(frmPic* active, float lon, float lat) {
    QImage zoom(150, 150, QImage::Format_RGB32);
    zoom.fill(Qt::black);
    float x = 0, y = 0;
    if (!LonLatToPixel(active, lon, lat, x, y)) return zoom;
    // copy() gives the part beyond the picture's edges as zeros, which show black.
    const QImage square = active->Picture1->kept().copy(QRect(int(x) - 25, int(y) - 25, 50, 50));
    QPainter p(&zoom);
    p.drawImage(QRect(0, 0, 150, 150), square);
    return zoom;
}

// The elevation grid window, while View > Elevation grid is checked: the cells around (col, row),
// the position, the zoom view; shown when hidden.
void FillElevationGrid(float col, float row, float lon, float lat) {
    if (!ElevationGridOn()) return;
    frmGrid* grid = OpenElevationGridWindow();
    grid->showCells(col, row);
    grid->showPosition(lon, lat);
    if (GridZoom && ZoomRepaintDue())
        if (frmPic* active = ActivePicture()) grid->setZoomPicture(ZoomPicture(active, lon, lat));
    if (!grid->isVisible()) grid->show();
}

QString Trimmed(double v) {
    return QString::number(v, 'g', 7);
}

}  // namespace

void ResetCursor() {
    CursorLon = CursorLat = 0;
    CursorCol = CursorRow = 0;
    CursorElevation = 0;
    gGridZoomTime = 0;
    gZoomClock.invalidate();
}

void SetMapTo3DPicture(MapTo3DFn fn) {
    gMapTo3D = std::move(fn);
}
const MapTo3DFn& MapTo3DPictureHook() {
    return gMapTo3D;
}

namespace {
StereoCursorFn gStereoCursor;
}
void SetStereoCursorMover(StereoCursorFn fn) {
    gStereoCursor = std::move(fn);
}
void MoveStereoCursorHook(frmPic* window, float x, float y, float dz, bool relative) {
    if (gStereoCursor) gStereoCursor(window, x, y, dz, relative);
}

void MoveCursor(float lon, float lat) {
    if (TaskState > 0) return;
    float col = 0, row = 0, elev = 0;
    QString text;
    if (GetElevationAt(lon, lat, col, row, elev)) {
        CursorCol = int32_t(col);
        CursorRow = int32_t(row);
        CursorElevation = elev;
        text = QStringLiteral("x=") + Trimmed(col) + QStringLiteral(" y=") + Trimmed(row) +
               QStringLiteral(" Map= ") + Trimmed(elev) + QStringLiteral("m");
    } else {
        text = QStringLiteral("<Out of map bounds>");
    }
    if (SRTMuse > 0) {
        // The elevation files' own answer beside the grid's, with the kind of source that gave it.
        float direct = 0;
        const int16_t slot = FileHeight(lat, lon, direct);
        if (slot >= 0 && slot < LayerSlotCount) {
            static const char* const kinds[] = {"", "SRTM", "DTED", "GTOPO30"};
            const int kind = SourceKind[size_t(slot)];
            text += QStringLiteral(" Direct=") + QString::number(direct, 'f', 2) + QStringLiteral("m ") +
                    QString::fromLatin1(kind >= 1 && kind <= 3 ? kinds[kind] : "");
        }
    }
    if (TaskView* view = CurrentTaskView())
        view->setProgressText(FormatLatDms(lat) + QStringLiteral("  ") + FormatLonDms(lon) +
                              QStringLiteral("  ") + text);

    CursorLon = static_cast<float>(WrapLongitude(lon));
    CursorLat = lat;

    FillElevationGrid(col, row, lon, lat);

    for (frmPic* f : PictureWindows()) {
        PictureSurface* s = f->Picture1;
        if (f->Pictype == Pic3D) {
            // Only the vertical line, from the top edge down to the cursor's point.
            float x = 0, y = 0;
            if (gMapTo3D && gMapTo3D(f, lon, lat, CursorElevation, x, y)) {
                s->Line1.line = QLine(int(x), 0, int(x), int(y));
                s->Line1.visible = true;
                s->Line2.visible = false;
                s->updateMarks();
            } else {
                s->hideMarks();
            }
            continue;
        }
        float x = 0, y = 0;
        if (LonLatToPixel(f, lon, lat, x, y)) {
            const int ix = int(x), iy = int(y);
            s->Line1.line = QLine(ix, 0, ix, s->ScaleHeight());
            s->Line2.line = QLine(0, iy, s->ScaleWidth(), iy);
            const bool show = !f->isStereo();
            s->Line1.visible = s->Line2.visible = show;
            s->updateMarks();
        } else {
            s->hideMarks();
        }
    }
}

}  // namespace orv
