// The grid, ring, corner and scale drawings.
#include "MapAnnotations.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <cmath>

#include "CoordText.h"
#include "GridPlan.h"
#include "KeepDrawing.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "PicDraw.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "UtmGrid.h"
#include "frmPic.h"

namespace orv {

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

bool IsGeoPicture(const frmPic* w) {
    return w && (w->Pictype == PicMap || w->Pictype == PicCalibrated);
}

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int Round(double v) {
    return int(std::nearbyint(v));
}

// The picture window seen by the UTM grid.
class PictureGrid : public GridPicture {
public:
    // Keeps the pointer without owning it, so the window must be non-null and outlive the adapter.
    // DrawUtmGridOnPicture checks for null and keeps the adapter on its stack.
    explicit PictureGrid(frmPic* w) : w_(w) {}
    int16_t pictureType() const override { return w_->Pictype; }
    double scaleWidth() const override { return w_->Picture1->ScaleWidth(); }
    double scaleHeight() const override { return w_->Picture1->ScaleHeight(); }
    std::array<float, 4> cornerLon() const override { return {w_->lon1, w_->lon2, w_->lon3, w_->lon4}; }
    std::array<float, 4> cornerLat() const override { return {w_->lat1, w_->lat2, w_->lat3, w_->lat4}; }
    // The picture functions work in float, so coordinates are narrowed on the way in and widened
    // on the way out. The outputs are written even when the result is false.
    bool pixelToLonLat(double x, double y, double& lon, double& lat) const override {
        float lo = 0, la = 0;
        const bool in = PixelToLonLat(w_, float(x), float(y), lo, la);
        lon = lo, lat = la;
        return in;
    }
    bool lonLatToPixel(double lon, double lat, double& x, double& y) const override {
        float px = 0, py = 0;
        const bool in = LonLatToPixel(w_, float(lon), float(lat), px, py);
        x = px, y = py;
        return in;
    }
    void clearVolatileLayer() override { RunClearOverlaysHooks(); }
    void drawLine(double x1, double y1, double x2, double y2, uint32_t colour) override {
        DrawLineColor(w_->Picture1, float(x1), float(y1), float(x2), float(y2), colour);
    }
    bool askKeepDrawing(const QString& noun) override { return AskKeepDrawing(w_->Picture1, noun); }

private:
    frmPic* w_;
};

// Draws a label text at (x, y), with its box unless transparent.
void Label(PictureSurface* s, const QFont& font, int x, int y, const QString& text, uint32_t textBgr,
           std::optional<uint32_t> box) {
    DrawTextAt(s, font, x, y, text, textBgr, box);
}

}  // namespace

void DrawLineColor(PictureSurface* box, float x1, float y1, float x2, float y2, uint32_t colour, int width) {
    // The clip area reaches 4 + width pixels past each edge, so a cut end stays out of sight. For
    // width 1 on a picture 800 wide it runs from -5 to 805.
    const QRectF area(-4.0 - width, -4.0 - width, box->ScaleWidth() + 8.0 + 2 * width, box->ScaleHeight() + 8.0 + 2 * width);
    // Cut far ends first, so that only picture-sized numbers are rounded.
    const auto cut = ClipSegment(area, QPointF(x1, y1), QPointF(x2, y2));
    if (!cut) return;
    const QPoint a(Round(cut->first.x()), Round(cut->first.y())), b(Round(cut->second.x()), Round(cut->second.y()));
    // A horizontal or vertical line has a rectangle with no height or no breadth; widening it by
    // the pen width makes it cover the painted pixels.
    const QRectF bounds = QRectF(a, b).normalized().adjusted(-width, -width, width, width);
    PaintShape(box, colour, false, bounds, [&](QPainter& p) {
        QPen pen = p.pen();
        pen.setWidth(width);
        p.setPen(pen);
        // Besides drawing nothing for a line without length, this keeps n above zero for the
        // divisions below.
        if (a == b) return;
        // The end pixel is not drawn: stop one pixel short along the major axis.
        const int dx = b.x() - a.x(), dy = b.y() - a.y();
        const int n = std::max(std::abs(dx), std::abs(dy));
        // From (0, 0) to (10, 4), n is 10 and the end becomes (9, 3.6). Only lines of width 1 or
        // less use it; wider ones run to b.
        const QPointF end(a.x() + dx * double(n - 1) / n, a.y() + dy * double(n - 1) / n);
        if (width <= 1)
            p.drawLine(QLineF(a, end));
        else
            p.drawLine(QLineF(a, b));
    });
}

void DrawUtmGridOnPicture(frmPic* window, int16_t spacing, uint32_t colour) {
    if (!window) return;
    PictureGrid grid(window);
    DrawUtmGrid(&grid, spacing, colour);
    window->Picture1->update();
}

// Works in stages: parallels, meridians, then the optional labels, and last the keep question.
// Earlier overlays are cleared before the plan is made, so they are gone even when PlanGrid
// returns nothing.
void DrawGrid(frmPic* window, float kind, uint32_t colour, int labelStyle) {
    if (!IsGeoPicture(window)) return;
    RunClearOverlaysHooks();
    const float lons[4] = {window->lon1, window->lon2, window->lon3, window->lon4};
    const float lats[4] = {window->lat1, window->lat2, window->lat3, window->lat4};
    const auto plan = PlanGrid(int(std::nearbyint(kind)), lons, lats);
    if (!plan) return;
    PictureSurface* s = window->Picture1;
    const QFont font = UnitLabelFont(window);
    const uint32_t text = ContrastColour(colour);
    const double lonC = (plan->lonMin + plan->lonMax) / 2, latC = (plan->latMin + plan->latMax) / 2;
    BeginTask(1);
    // Run after each line and label. It lets the events in, and a TaskState of 0 afterwards means
    // the user stopped: the task is ended and the caller returns, leaving what is drawn so far
    // without asking the keep question.
    const auto stopped = [] {
        YieldToEvents();
        if (TaskState != 0) return false;
        EndTask();
        return true;
    };
    // Parallels start at the first planned meridian instead of the picture's edge, and meridians
    // likewise at the first parallel. The edge serves only when the other set is empty.
    const double lonStart = plan->meridians.empty() ? plan->lonMin : plan->meridians.front().value;
    for (const GridLine& l : plan->parallels) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        // The result is ignored on purpose: an end outside the picture is still needed for the
        // line's direction, and DrawLineColor cuts the line to size.
        LonLatToPixel(window, float(lonStart), float(l.value), x1, y1);
        LonLatToPixel(window, float(plan->lonMax), float(l.value), x2, y2);
        DrawLineColor(s, x1, y1, x2, y2, colour, l.wide ? 2 : 1);
        if (stopped()) return;
    }
    const double latStart = plan->parallels.empty() ? plan->latMin : plan->parallels.front().value;
    for (const GridLine& m : plan->meridians) {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        LonLatToPixel(window, float(m.value), float(latStart), x1, y1);
        LonLatToPixel(window, float(m.value), float(plan->latMax), x2, y2);
        DrawLineColor(s, x1, y1, x2, y2, colour, m.wide ? 2 : 1);
        if (stopped()) return;
    }
    s->update();
    // Bit 1 alone has no effect: style 1 gives boxed labels, 3 gives bare text, and 0 or 2 gives
    // no labels.
    if (labelStyle & 1) {
        const bool transparent = labelStyle & 2;
        const std::optional<uint32_t> box = transparent ? std::nullopt : std::optional<uint32_t>(colour);
        // Remembers the horizontal span of the latitude label drawn last, so that longitude labels
        // can keep clear of that column.
        int columnLeft = 0, columnRight = -1;
        bool haveColumn = false;
        for (const GridLine& l : plan->parallels) {
            float x = 0, y = 0;
            LonLatToPixel(window, float(lonC), float(l.value), x, y);
            const QSize t = TextSize(s, font, l.label);
            const int w = t.width(), h = t.height();
            // On a PicMap picture the latitude labels line the left edge; on a calibrated one they
            // are centred on the middle longitude. The longitude labels below follow the same rule
            // with the top edge and the middle latitude.
            const int x1 = window->Pictype == PicMap ? 0 : Round(x - w / 2.0);
            const int y1 = Round(y - h / 2.0);
            if (std::abs(y) < 1e6 && std::abs(x) < 1e6) {
                Label(s, font, x1, y1, l.label, text, box);
                columnLeft = x1, columnRight = x1 + w, haveColumn = true;
            }
            if (stopped()) return;
        }
        // Longitude labels read downward: drawn on a work image, then turned a quarter clockwise.
        QFont plain = font;
        // Without antialiasing each text pixel has exactly the ink colour. The transparent case
        // relies on this, because it copies only pixels equal to the ink; blended edge pixels
        // would be lost.
        plain.setStyleStrategy(QFont::NoAntialias);
        for (const GridLine& m : plan->meridians) {
            const QSize t = TextSize(s, plain, m.label);
            const int w = t.width(), h = t.height();
            if (w > 0 && h > 0) {
                QImage work(w, h, QImage::Format_RGB32);
                work.fill(BgrColour(colour));
                {
                    QPainter p(&work);
                    p.setFont(plain);
                    p.setPen(BgrColour(text));
                    p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, m.label);
                }
                float x = 0, y = 0;
                LonLatToPixel(window, float(m.value), float(latC), x, y);
                // Also false for NaN, so Round below only gets values that fit an int.
                if (std::abs(x) < 1e6 && std::abs(y) < 1e6) {
                    // The turn sends work column px downward and work row py leftward from (X0,
                    // Y0). With x = 100, w = 40 and h = 12, X0 is 106, and the work image's last
                    // pixel (39, 11) lands at (95, Y0 + 39).
                    const int X0 = Round(x + h / 2.0);
                    const int Y0 = window->Pictype == PicMap ? 0 : Round(y - w / 2.0);
                    // A longitude label whose span touches the latitude column is left out whole.
                    // With the column at 0 to 45 and h = 12, X0 = 50 spans 38 to 50 and is
                    // skipped.
                    const bool meets = haveColumn && X0 >= columnLeft && X0 - h <= columnRight;
                    if (!meets) {
                        const QRgb ink = BgrColour(text).rgb();
                        for (int px = 0; px < w; ++px)
                            for (int py = 0; py < h; ++py) {
                                const QRgb c = work.pixel(px, py);
                                if (transparent && c != ink) continue;
                                const int tx = X0 - py, ty = Y0 + px;
                                // The label may hang over the picture's edge, and QImage::setPixel
                                // must not be given a position outside the image.
                                if (tx >= 0 && ty >= 0 && tx < s->ScaleWidth() && ty < s->ScaleHeight())
                                    s->layer().setPixel(tx, ty, c);
                            }
                        s->update();
                    }
                }
            }
            if (stopped()) return;
        }
    }
    // Must come before EndTask, since AskKeepDrawing asks nothing once TaskState is 0.
    AskKeepDrawing(s, QStringLiteral("grid"));
    EndTask();
}

void DrawRings(frmPic* window, int unit, float step, int style, uint32_t colour, float maxRange) {
    if (!IsGeoPicture(window)) {
        EndTask();
        return;
    }
    double lon0 = CursorLon, lat0 = CursorLat;
    int first = 0, last = 0;
    // A positive CurrentUnit gives one pass for that unit, a negative one walks from 1 to
    // Units.upper(). Zero leaves both ends at 0: one pass, centred on the cursor as long as Units
    // holds no entry 0.
    if (CurrentUnit > 0) first = last = CurrentUnit;
    if (CurrentUnit < 0) first = 1, last = Units.upper();
    RunClearOverlaysHooks();
    BeginTask(1);
    PictureSurface* s = window->Picture1;
    const double perUnit = MetresPerUnit(unit);
    const double stepM = double(step) * perUnit;
    const float lons[4] = {window->lon1, window->lon2, window->lon3, window->lon4};
    const float lats[4] = {window->lat1, window->lat2, window->lat3, window->lat4};
    const double lonMin = *std::min_element(lons, lons + 4), lonMax = *std::max_element(lons, lons + 4);
    const double latMin = *std::min_element(lats, lats + 4), latMax = *std::max_element(lats, lats + 4);
    // A degree of longitude shrinks with latitude; one factor taken at the middle latitude serves
    // the whole picture. For latitudes 40 to 60 it is cos 50°, about 0.643.
    const double C = std::cos((latMin + latMax) * kDeg / 2);
    const QFont font = UnitLabelFont(window);
    const uint32_t text = ContrastColour(colour);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    for (int i = first; i <= last; ++i) {
        bool valid = true;
        if (Units.contains(i)) {
            // In a walk over several units only those with flag bit 0 set get rings. A unit asked
            // for by itself gets them whatever its flag.
            valid = (UnitFlags(i) & 1) != 0 || first == last;
            if (valid) lon0 = Units(i).Longitude, lat0 = Units(i).Latitude;
        }
        float x = 0, y = 0;
        if (!valid || !LonLatToPixel(window, float(lon0), float(lat0), x, y)) continue;
        // Takes the farther picture edge on each axis, so that maxDist reaches the most distant
        // corner of the bounding box. Both values are in degrees of latitude.
        const double dx = std::max(std::abs(lon0 - lonMax), std::abs(lon0 - lonMin)) * C;
        const double dy = std::max(std::abs(lat0 - latMax), std::abs(lat0 - latMin));
        // Degrees become metres on a sphere of radius 6367 km: one degree is about 111,125 m.
        double maxDist = std::sqrt(dx * dx + dy * dy) * 6367 * kDeg * 1000;
        {
            QPainter p(&s->layer());
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setPen(BgrColour(colour));
            p.setBrush(BgrColour(colour));
            p.drawEllipse(QPointF(x, y), 3, 3);
        }
        // The range limit never drops below one step, and the added 0.01 m keeps rounding from
        // losing a ring exactly at the limit. With 1000 m per unit and step 5, a range of 20 gives
        // 20000.01 m and a range of 2 gives 5000 m.
        if (maxRange > 0) maxDist = std::min(maxDist, std::max(stepM, double(maxRange) * perUnit + 0.01));
        int n = 1;
        for (const double r : RingRadii(stepM, maxDist)) {
            // The label counts steps instead of converting r back, so it shows the user's own
            // numbers: the third ring at step 2.5 reads 7.5 plus the suffix.
            const QString label = locale.toString(double(n) * double(step), 'g', 7) + UnitSuffix(unit);
            ++n;
            const std::vector<RingPoint> pts = RingPoints(lon0, lat0, r, C);
            bool started = false;
            float px = 0, py = 0;
            for (const RingPoint& p : pts) {
                float qx = 0, qy = 0;
                LonLatToPixel(window, float(p.lon), float(p.lat), qx, qy);
                // The first point only sets the start; each later one is joined to its
                // predecessor, even off the picture, as DrawLineColor clips.
                if (started) DrawLineColor(s, px, py, qx, qy, colour);
                px = qx, py = qy, started = true;
            }
            if (style & 1) {
                for (int a : {0, 90, 180, 270}) {
                    // Angle 0 is east and 90 north. The factor turns metres into degrees, 1000 m
                    // being about 0.009, and the longitude is divided by C to undo the shrinking.
                    const double lat = lat0 + r * std::sin(a * kDeg) * (0.001 / 6367 / kDeg);
                    const double lon = lon0 + r * std::cos(a * kDeg) * (0.001 / 6367 / kDeg) / C;
                    float lx = 0, ly = 0;
                    LonLatToPixel(window, float(lon), float(lat), lx, ly);
                    if (!(std::abs(lx) < 1e6 && std::abs(ly) < 1e6)) continue;
                    const QSize t = TextSize(s, font, label);
                    const std::optional<uint32_t> box = (style & 2) ? std::nullopt : std::optional<uint32_t>(colour);
                    Label(s, font, Round(lx - t.width() / 2.0), Round(ly - t.height() / 2.0), label, text, box);
                }
            }
            s->update();
            YieldToEvents();
            if (TaskState == 0) {
                EndTask();
                return;
            }
        }
    }
    AskKeepDrawing(s, QStringLiteral("rings"));
    EndTask();
}

void DrawCornerCoordinates(frmPic* window) {
    if (TaskState > 0) return;  // a running task owns the pictures
    // Becomes the current picture even if it turns out below to have no coordinates.
    if (window) CurrentPicture = window;
    if (!IsGeoPicture(window)) {
        TaskState = 0;
        return;
    }
    RunClearOverlaysHooks();
    TaskState = 1;
    PictureSurface* s = window->Picture1;
    const QFont font = SmallFont();
    const float lon[4] = {window->lon1, window->lon2, window->lon3, window->lon4};
    const float lat[4] = {window->lat1, window->lat2, window->lat3, window->lat4};
    // Corners run clockwise from the top left, the order in which lon1 to lon4 and lat1 to lat4
    // are stored.
    const int cx[4] = {0, 1, 1, 0}, cy[4] = {0, 0, 1, 1};
    for (int c = 0; c < 4; ++c) {
        // The formatters leave their text in the shared LatDmsTenths and LonDmsTenths, which are
        // copied before the next corner overwrites them.
        FormatLatDms(lat[c]);
        FormatLonDms(lon[c]);
        const QString A = LatDmsTenths, B = LonDmsTenths;
        const QSize ta = TextSize(s, font, A), tb = TextSize(s, font, B);
        const int w = std::max(ta.width(), tb.width()), h = ta.height() + tb.height();
        // The box is w + 1 pixels wide and ends on the last column: a picture 800 wide with w = 90
        // gives x = 709 and fills 709 to 799.
        const int x = cx[c] == 0 ? 0 : s->ScaleWidth() - 1 - w;
        const int y = cy[c] == 0 ? 0 : s->ScaleHeight() - 1 - h;
        {
            QPainter p(&s->layer());
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.fillRect(QRect(x, y, w + 1, h + 1), Qt::white);
        }
        const int ax = cx[c] == 0 ? 0 : x + w - ta.width();
        const int bx = cx[c] == 0 ? 0 : x + w - tb.width();
        DrawTextAt(s, font, ax, y, A, 0, std::nullopt);
        DrawTextAt(s, font, bx, y + ta.height(), B, 0, std::nullopt);
    }
    s->update();
    AskKeepDrawing(s, QStringLiteral("corners coordinates"));
    TaskState = 0;
}

void DrawDistanceScale(frmPic* window, int where) {
    if (TaskState > 0) return;
    TaskState = 1;
    const auto done = [] { TaskState = 0; };
    if (!IsGeoPicture(window)) return done();
    PictureSurface* s = window->Picture1;
    const float W = float(s->ScaleWidth()), H = float(s->ScaleHeight());
    float lonA = 0, latA = 0, lonB = 0, latB = 0;
    // Measures the ground distance across 50 pixels at the picture's centre. Both sample points
    // must have coordinates, or no scale is drawn.
    if (!PixelToLonLat(window, W / 2 - 25, H / 2, lonA, latA) || !PixelToLonLat(window, W / 2 + 25, H / 2, lonB, latB))
        return done();
    const double dlon = (double(lonB) - lonA) * std::cos((double(latA) + latB) / 2 * kDeg);
    const double d = std::sqrt(dlon * dlon + (double(latB) - latA) * (double(latB) - latA)) * kDeg * 6367;
    const auto rung = ChooseScale(d);
    if (!rung) return done();  // no finite distance, no scale
    // With d = 10 km over the 50 pixels there are 5 pixels to a kilometre, so a 20 km rung would
    // be 100 pixels long.
    const double pxPerKm = 50 / d;
    const double len = pxPerKm * rung->km;
    // Two samples at the same place give d = 0 and an infinite pixel rate, which must not reach
    // Round.
    if (!std::isfinite(len)) return done();
    const QFont font = SmallFont();
    const QSize t = TextSize(s, font, rung->label);
    const double sw = len;
    double x = 8, y = 8;
    // Starts from the top left, place 3; places 0 and 2 move the bar right, 0 and 1 move it down,
    // each 8 pixels from the edge.
    if (where == 0 || where == 2) x = W - 8 - sw;
    if (where == 0 || where == 1) y = H - 8 - t.height();
    {
        QPainter p(&s->layer());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(Round(x), Round(y), Round(sw), t.height() + 2));
    }
    // Centres the text on the bar; a label wider than the bar sticks out equally at both ends.
    DrawTextAt(s, font, Round((x + (x + sw) - t.width()) / 2), Round(y + 1), rung->label, 0, std::nullopt);
    s->update();
    AskKeepDrawing(s, QStringLiteral("legend"));
    done();
}

}  // namespace orv
