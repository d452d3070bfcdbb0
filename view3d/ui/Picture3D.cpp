// Draw3DPicture: every grid cell a filled quadrilateral in the colour of the source picture's pixel
// on its south-west post, painted from the far side of the map to the near side so that near terrain
// covers far terrain without a depth buffer. The posts are projected first, on every core.
#include "Picture3D.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPointer>
#include <cmath>

#include "MapData.h"
#include "PictureSurface.h"
#include "Task.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

// Thread count handed to ProjectGridPosts; it affects speed, not the projected posts.
int Picture3DThreads = 0;

namespace {
int16_t gPicture3DNumber = 0;
// A QPointer turns null when its window is deleted, and drawing then falls back to the active
// picture.
QPointer<frmPic> gTarget;

void StatusText(const QString& text) {
    if (TaskView* v = CurrentTaskView()) v->setStatusText(text);
}

// Corners run north-west, north-east, south-east, south-west. MapTo3DPicture relies on this: it
// measures longitude from corner 1 to 2 and latitude from corner 4 to 1.
void WriteCorners(frmPic* w) {
    w->lon1 = MapBounds.lon1, w->lat1 = MapBounds.lat1;
    w->lon2 = MapBounds.lon2, w->lat2 = MapBounds.lat2;
    w->lon3 = MapBounds.lon3, w->lat3 = MapBounds.lat3;
    w->lon4 = MapBounds.lon4, w->lat4 = MapBounds.lat4;
}
}  // namespace

void SetPicture3DTarget(frmPic* window) {
    gTarget = window;
}

View3DRecord WindowView3D(const frmPic& w) {
    View3DRecord v;
    v.amplx = w.amplx, v.aper = w.aper, v.disto = w.disto, v.ofx = w.ofx, v.ofy = w.ofy;
    v.phi = w.phi, v.size = w.PicData::size, v.theta = w.theta, v.hmoy = w.hmoy;
    return v;
}

// Works from the values stored in the window, so editing View3D does not move what is projected
// onto a finished picture. The centre and q3 are then replaced by those of the grid the picture
// was drawn from, as the loaded map may differ in size: w3 = 513 gives 256.5, rounded to 256.
ViewTerms3DRecord WindowViewTerms3D(const frmPic& w) {
    View3DRecord v = WindowView3D(w);
    ClampView3D(v);
    ViewTerms3DRecord t = ComputeViewTerms3D(v, MapGrid.upperX(), MapGrid.upperY());
    t.cx = std::nearbyint(0.5f * w.w3);
    t.cy = std::nearbyint(0.5f * w.h3);
    t.q3 = w.q3;
    return t;
}

bool MapTo3DPicture(const frmPic* w, float lon, float lat, float elevation, float& x, float& y) {
    if (!w || w->Pictype != Pic3D) return false;
    const float u = (lon - w->lon1) / (w->lon2 - w->lon1);
    const float v = (lat - w->lat4) / (w->lat1 - w->lat4);
    // Written as a negated test so that NaN, which 0/0 gives when corners coincide, is refused
    // too.
    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return false;
    int32_t px = 0, py = 0;
    // Fails for a point behind the viewer; x and y are then left as they were.
    if (!Project3D(WindowViewTerms3D(*w), w->w3 * u, w->h3 * v, elevation, px, py)) return false;
    x = float(px), y = float(py);
    return true;
}

// Picks the destination, lays a grey background, fixes the view, projects the posts and paints the
// cells into the layer, committing only a finished drawing. CurrentPicture must already be the 2D
// source when this is called.
void Draw3DPicture() {
    frmPic* dest = nullptr;
    const bool newWindow = NewPicture3D;
    if (newWindow) {
        dest = NewPictureWindow();
        if (dest) {
            ++gPicture3DNumber;
            dest->Source = QStringLiteral("3D picture");
            dest->filename = QStringLiteral("Pic3D") + QString::number(gPicture3DNumber) + QStringLiteral(".bmp");
            dest->setCaption(FileNamePart(dest->filename));
        }
    } else {
        dest = gTarget ? gTarget.data() : ActivePicture();
        // Only a 3D picture may be redrawn in place; a map picture would be overwritten.
        if (dest && dest->Pictype != Pic3D) dest = nullptr;
    }
    if (!dest) {
        // No destination: the task frame ends it as the routine's other failures do.
        BeginTask(7);
        TaskState = 0;
        EndTask();
        return;
    }
    frmPic* source = CurrentPicture;
    if (!source || !source->Picture1 || source->Picture1->kept().isNull() || View3D.width < 1 ||
        View3D.height < 1) {
        StatusText(QStringLiteral("No valid 2D source picture"));
        return;
    }
    const QImage texture = source->Picture1->currentImage();
    dest->Pictype = Pic3D;
    // Drawn anew, saved nowhere yet: the save list at exit offers it.
    dest->PicIsNew = true;
    PictureSurface* s = dest->Picture1;
    s->hideMarks();
    QImage grey(View3D.width, View3D.height, QImage::Format_RGB32);
    if (grey.isNull()) {
        StatusText(QStringLiteral("No valid 2D source picture"));
        return;
    }
    grey.fill(QColor(128, 128, 128));
    s->setKept(grey);
    ArrangePicture(dest);
    if (newWindow) PlacePictureWindow(dest);

    BeginTask(7);
    // Scale and mean elevation come from the loaded map and must be set before SetView3D, which
    // clamps the fields and computes the ViewTerms3D used below.
    View3D.size = MapInfo.heightKm;
    View3D.hmoy = MapInfo.hmoy;
    SetView3D(true);
    s->update();
    QCoreApplication::processEvents();

    const int XL = MapGrid.upperX(), YL = MapGrid.upperY();
    WriteCorners(dest);
    // Stores the clamped view with the picture, so that MapTo3DPicture later repeats the same
    // projection.
    dest->amplx = View3D.amplx, dest->phi = View3D.phi, dest->theta = View3D.theta;
    dest->disto = View3D.disto, dest->aper = View3D.aper, dest->PicData::size = View3D.size;
    dest->ofx = View3D.ofx, dest->ofy = View3D.ofy, dest->hmoy = View3D.hmoy;
    dest->w3 = float(XL), dest->h3 = float(YL), dest->q3 = ViewTerms3D.q3;

    const CellOrder3D order = CellOrderFor(View3D.theta);
    if (TaskState != 0 && order.valid && XL > 0 && YL > 0) {
        const ProjectedPosts posts = ProjectGridPosts(ViewTerms3D, MapGrid, Picture3DThreads);
        // The upper index equals the number of cells, one less than the posts: 513 posts make 512
        // cells.
        const int outerCount = order.rowsOuter ? YL : XL;
        const int innerCount = order.rowsOuter ? XL : YL;
        QPointer<frmPic> alive = dest;
        QPainter* painter = nullptr;
        auto cell = [&](int j, int i) {
            // Grid rows count from the south, image rows from the north. With YL = 512, row i = 0
            // reads image row 512 and i = 511 reads row 1. Cells outside a smaller texture are
            // skipped.
            const int tx = j, ty = YL - i;
            if (tx >= texture.width() || ty < 0 || ty >= texture.height()) return;
            const QRgb c = texture.pixel(tx, ty);
            QPoint q[4];
            // The corners go round the cell in order; any crossing order would fold the
            // quadrilateral.
            const int idx[4][2] = {{j, i}, {j + 1, i}, {j + 1, i + 1}, {j, i + 1}};
            for (int k = 0; k < 4; ++k) {
                const size_t at = size_t(idx[k][1]) * size_t(posts.width) + size_t(idx[k][0]);
                // One post behind the viewer drops the whole cell, since its screen position is
                // unusable.
                if (!posts.ok[at]) return;
                q[k] = QPoint(posts.px[at], posts.py[at]);
            }
            painter->setBrush(QColor(qRed(c), qGreen(c), qBlue(c)));
            painter->drawPolygon(q, 4, Qt::OddEvenFill);
        };
        for (int o = 0; o < outerCount; ++o) {
            const int outer = order.outerUp ? o : outerCount - 1 - o;
            // One painter per line, ended before events are processed: they may repaint or delete
            // the surface, which must not happen with a painter still active on it.
            QPainter line(&s->layer());
            line.setPen(Qt::NoPen);
            painter = &line;
            for (int n = 0; n < innerCount; ++n) {
                const int inner = order.innerUp ? n : innerCount - 1 - n;
                if (order.rowsOuter) cell(inner, outer);
                else cell(outer, inner);
            }
            if (outer % 10 == 0) {
                s->update();
                double progress = 0;
                // Counts cells painted. With 100 by 100 cells and rows running down, reaching row
                // 90 gives 100 * (100 - 90) = 1000, the ten rows 99 to 90.
                if (order.rowsOuter) progress = order.outerUp ? double(XL) * outer : double(XL) * (YL - outer);
                else progress = order.outerUp ? double(outer) * YL : double(XL - outer) * YL;
                SetProgress(float(progress));
            }
            line.end();
            QCoreApplication::processEvents();
            // `dest` and `s` are dangling once the window is gone, so this path leaves without
            // touching them.
            if (!alive) {
                // The window was closed under the drawing.
                TaskState = 0;
                EndTask();
                return;
            }
            if (TaskState == 0) break;
        }
    }
    // A stopped drawing stays in the layer and is not committed to the kept image.
    if (TaskState != 0) {
        s->update();
        s->commit();
        WriteCorners(dest);
    }
    s->update();
    EndTask();
}

void ResetPicture3D() {
    gPicture3DNumber = 0;
    gTarget = nullptr;
    Picture3DThreads = 0;
}

}  // namespace orv
