// The land cover merged into a picture window, one whole-degree block at a time.
#include "LandCoverMerge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "LandCover.h"
#include "MsgBox.h"
#include "MergeContract.h"
#include "frmPic.h"

namespace orv {

namespace {
// Red sits in the lowest byte and blue in the third: 0xff8040 gives red 64, green 128, blue 255.
// The top byte is ignored.
QColor ColorOf(uint32_t c) {
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}
}  // namespace

// Measures all labels first, since the widest one sets the box width and the right-hand corners
// are placed from that width. Then it paints the frame and the fourteen rows straight into
// `picture`.
void DrawLandCoverLegend(QImage& picture, int16_t legendCorner) {
    if (legendCorner <= 0) return;
    QPainter p(&picture);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(9);  // "Small Fonts" at 7 points
    font.setBold(false);
    font.setItalic(false);
    p.setFont(font);
    const QFontMetrics fm(font, &picture);
    QString labels[14];
    int w = 0;
    for (int i = 0; i < 14; ++i) {
        labels[i] = CoverName(int16_t(i)) + " (" + QString::number(double(ClutterHeight(int16_t(i))), 'f', 1) + "m)";
        w = std::max(w, fm.horizontalAdvance(labels[i]));
    }
    // Each row is the text height plus 4, and the box adds 2 pixels above and below the rows. With
    // a text height of 11 a row is 15 and H is 214.
    const int h = fm.height() + 4;
    const int W = w + 4, H = 14 * h + 4;
    const int sw = picture.width(), sh = picture.height();
    // Top-left is the starting case; the others move one or both coordinates. In a picture 800
    // wide with W 100, a right-hand box runs from x 696 to 796.
    int x0 = 2, y0 = 2;
    if (legendCorner == 2) {
        x0 = sw - 4 - W;
    } else if (legendCorner == 3) {
        x0 = sw - 4 - W;
        y0 = sh - 4 - H;
    } else if (legendCorner >= 4) {
        y0 = sh - 4 - H;
    }
    const int x1 = x0 + W, y1 = y0 + H;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(QRect(x0, y0, x1 - x0, y1 - y0));  // the outline runs through both corners
    p.setPen(QPen(Qt::white, 1));
    // The white line lies one pixel inside the black one, so the frame shows on dark and light
    // pictures alike.
    p.drawRect(QRect(x0 + 1, y0 + 1, x1 - x0 - 2, y1 - y0 - 2));
    for (int i = 0; i < 14; ++i) {
        const int yi = y0 + 2 + i * h;
        const uint32_t c = CoverColor(uint8_t(i));
        const QColor fill = ColorOf(c);
        // A QRect made from two points includes both, so each fill reaches one pixel into the next
        // row, which then paints over it. The last fill ends at y1 - 2, just inside the white
        // line.
        p.fillRect(QRect(QPoint(x0 + 2, yi), QPoint(x1 - 2, yi + h)), fill);
        // The text takes the complement of the fill, 0xff0000 on 0x00ffff for example; the mask
        // drops the top byte that the inversion sets.
        p.setPen(ColorOf(~c & 0xffffffu));
        const int tw = fm.horizontalAdvance(labels[i]);
        // Centres the label in the column of the widest one: with w 80 and tw 40 it starts 20
        // pixels further right than the widest. drawText() takes the baseline, hence the ascent.
        p.drawText(x1 - (w + tw) / 2 - 2, yi + 1 + fm.ascent(), labels[i]);
    }
}

void GetLandCoverMap(int16_t mergeMode, frmPic* window, int16_t legendCorner) {
    // Waiting events run first, so Accepts() judges the window as they leave it.
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(window)) return;
    // Without a readable file nothing can be drawn: refused before anything starts.
    if (LandCoverFile.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("No land cover file is chosen: choose one with Browse in the Land Cover source of "
                              "the merge window."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (!QFileInfo(LandCoverFile).isFile() || !QFileInfo(LandCoverFile).isReadable()) {
        MsgBox(QStringLiteral("The land cover file %1 cannot be read.").arg(QDir::toNativeSeparators(LandCoverFile)),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    MergeRun run(window, QStringLiteral("Land Cover"));
    run.beginTask(10);
    if (run.stopped()) return;
    // The picture may be turned, so any corner can be the extreme one; the blocks are chosen from
    // the box around all four.
    const float lats[4] = {window->lat1, window->lat2, window->lat3, window->lat4};
    const float lons[4] = {window->lon1, window->lon2, window->lon3, window->lon4};
    const double latMax = *std::max_element(lats, lats + 4), latMin = *std::min_element(lats, lats + 4);
    const double lonMax = *std::max_element(lons, lons + 4), lonMin = *std::min_element(lons, lons + 4);
    // One infinite or NaN extreme spoils the sum, so a single test covers all four before they are
    // turned into int.
    if (!std::isfinite(latMax + latMin + lonMax + lonMin)) {
        run.failSaying(QStringLiteral("The picture's corners are not valid positions."));
        return;
    }
    // Whole degrees towards minus infinity, held to the globe.
    const int top = int(std::clamp(std::floor(latMax), -90.0, 89.0)), bottom = int(std::clamp(std::floor(latMin), -90.0, 89.0));
    // East goes up to 359, not 179, so a picture across the date line keeps one rising range:
    // 181.5 gives column 181, read from the file as -179.
    const int west = int(std::clamp(std::floor(lonMin), -180.0, 359.0)), east = int(std::clamp(std::floor(lonMax), -180.0, 359.0));
    QImage cell;
    int merged = 0;
    // Blocks are named by their south-west corner and both ends are included, running north to
    // south and west to east.
    for (int lat = top; lat >= bottom; --lat) {
        for (int lon = west; lon <= east; ++lon) {
            // Longitudes past 180 E (a picture across the date line) read the blocks from 180 W on.
            const int readLon = lon >= 180 ? lon - 360 : lon;
            if (DrawCoverCell(cell, int16_t(lat), int16_t(readLon))) {
                run.setWork(cell);
                WarpCorners c;
                for (int k = 0; k < 4; ++k) {
                    // The picture's corners in block units, 120 to the degree, x from the west
                    // edge and y down from the north edge. For block 45 N 10 E a corner at 45.75 N
                    // 10.5 E gives 60 and 30; corners outside the block fall below 0 or above 120.
                    // `lon`, not `readLon`, keeps the block on the picture's side of the date
                    // line.
                    c.x[size_t(k)] = float((double(lons[k]) - lon) * 120);
                    c.y[size_t(k)] = float((lat + 1 - double(lats[k])) * 120);
                }
                run.warp(c, mergeMode);
                ++merged;
            }
            // Asked after every block, drawn or not, so a stop also works over areas the file does
            // not cover.
            if (run.stopped()) return;
        }
    }
    if (merged == 0) {
        // Nothing drawn: no keep question over the unchanged picture.
        MsgBox(QStringLiteral("The land cover file %1 holds no block under this picture: nothing was merged.")
                   .arg(QDir::toNativeSeparators(LandCoverFile)),
               MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("No land cover merged."));
        return;
    }
    // Drawn after the last block, or later blocks could cover it.
    if (legendCorner > 0) {
        DrawLandCoverLegend(run.drawn(), legendCorner);
        run.showDrawn();
    }
    run.finish();
}

}  // namespace orv
