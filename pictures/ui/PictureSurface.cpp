// The drawing surface of a picture window.
#include "PictureSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "PictureMemory.h"

namespace orv {

namespace {

// A transparent layer whose memory is taken only where something is drawn (all zero is
// transparent), so a large picture's layer costs nothing until used and is made at once.
QImage TransparentLayer(QSize size) {
    QImage layer = ZeroedImage(size, QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull()) {
        layer = QImage(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    return layer;
}

}  // namespace

PictureSurface::PictureSurface(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // A drawing: what stands on it (unit labels) is placed by map position, not laid out, and may
    // reach past its edges as the map does.
    setProperty("orvCanvas", true);
    QImage black(1, 1, QImage::Format_RGB32);
    black.fill(Qt::black);
    setKept(black);
}

namespace {

constexpr QRgb kGrey = 0xFF808080u;  // the grey of a widened picture, as an RGB32 pixel

}  // namespace

const QImage& PictureSurface::kept() const {
    settleGrey(kept_.rect());
    return kept_;
}

void PictureSurface::settleGrey(const QRect& area) const {
    const QRegion due = greyOwed_ & area;
    if (due.isEmpty()) return;
    greyOwed_ -= due;
    auto* pixels = reinterpret_cast<QRgb*>(kept_.bits());
    const qsizetype stride = kept_.bytesPerLine() / 4;
    for (const QRect& r : due)
        for (int row = r.top(); row <= r.bottom(); ++row)
            std::fill_n(pixels + row * stride + r.left(), r.width(), kGrey);
}

void PictureSurface::setKept(const QImage& image) {
    kept_ = image.convertToFormat(QImage::Format_RGB32);
    greyOwed_ = QRegion();
    layer_ = TransparentLayer(kept_.size());
    layerBlank_ = true;
    layerClipped_ = false;
    layerShown_ = QRegion();
    setFixedSize(kept_.size());
    update();
}

void PictureSurface::resizePicture(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == kept_.width() && height == kept_.height()) {
        clearLayer();
        return;
    }
    // The new part is owed its grey; the old picture, grey still owed included, is copied in.
    const QRect old = kept_.rect();
    const QRegion owed = greyOwed_;
    QImage next = ZeroedImage(QSize(width, height), QImage::Format_RGB32);
    const bool zeroed = !next.isNull();
    if (!zeroed) {
        next = QImage(width, height, QImage::Format_RGB32);
        next.fill(QColor(128, 128, 128));
    }
    QPainter(&next).drawImage(0, 0, kept_);
    setKept(next);
    greyOwed_ = (zeroed ? QRegion(kept_.rect()) - old : QRegion()) + (owed & kept_.rect());
}

QImage PictureSurface::currentImage() const {
    QImage img = kept();
    QPainter(&img).drawImage(0, 0, layer_);
    return img;
}

void PictureSurface::clearLayer() {
    // A fresh layer costs nothing until drawn on; one being painted is cleared where it is.
    if (layer_.paintingActive())
        layer_.fill(Qt::transparent);
    else
        layer_ = TransparentLayer(kept_.size());
    layerBlank_ = true;
    update();
}

void PictureSurface::showLayerWithin(const QRegion& finished) {
    const QRegion added = layerClipped_ ? finished - layerShown_ : finished;
    layerClipped_ = true;
    layerShown_ = finished;
    if (!added.isEmpty()) update(added);
}

void PictureSurface::showWholeLayer() {
    if (!layerClipped_) return;
    layerClipped_ = false;
    layerShown_ = QRegion();
    update();
}

void PictureSurface::commit() {
    // The layer is painted over the kept picture where it lies, unless another image shares the
    // kept picture's pixels: a large picture is not copied whole for it. Either way the kept
    // picture takes a new cache key.
    settleGrey(kept_.rect());
    if (kept_.isDetached())
        QPainter(&kept_).drawImage(0, 0, layer_);
    else
        kept_ = currentImage();
    clearLayer();
}

void PictureSurface::commit(const QRect& drawn) {
    const QRect part = drawn & kept_.rect();
    settleGrey(part);
    // Pixels shared with another image are copied first; painting (or bits()) gives the kept
    // picture a new cache key.
    if (!kept_.isDetached()) kept_ = kept_.copy();
    if (part.isEmpty())
        kept_.bits();
    else
        QPainter(&kept_).drawImage(part.topLeft(), layer_, part);
    clearLayer();
}

void PictureSurface::commitOpaqueLayer() {
    // Opaque pixels painted over the kept picture are the layer's own words, which read the same
    // as RGB32: the layer's pixels are the picture commit() would give.
    if (layer_.size() != kept_.size() || layer_.paintingActive()) {
        commit();
        return;
    }
    QImage picture = std::move(layer_);
    if (!picture.reinterpretAsFormat(QImage::Format_RGB32)) {
        layer_ = std::move(picture);
        commit();
        return;
    }
    kept_ = std::move(picture);
    greyOwed_ = QRegion();
    clearLayer();
}

void PictureSurface::hideMarks() {
    Line1.visible = Line2.visible = Line3.visible = Shape2.visible = false;
    for (Mark& m : Shape1) m.visible = false;
    update();
}

QImage PictureSurface::shownImage() const {
    QImage img = currentImage();
    const bool stereoMarks = Shape1[0].visible || Shape1[1].visible || Shape1[2].visible || Shape1[3].visible;
    if (!stereoMarks) return img;
    QPainter q(&img);
    const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 255, 255), QColor(0, 255, 255), QColor(255, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        if (!Shape1[i].visible) continue;
        q.setCompositionMode(i < 2 ? QPainter::RasterOp_SourceOrDestination
                                   : QPainter::RasterOp_SourceAndDestination);
        q.setPen(QPen(colours[i], 1));
        q.setBrush(Qt::NoBrush);
        q.drawRect(Shape1[i].rect.adjusted(0, 0, -1, -1));
    }
    return img;
}

void PictureSurface::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    if (Shape1[0].visible || Shape1[1].visible || Shape1[2].visible || Shape1[3].visible) {
        p.drawImage(0, 0, shownImage());
    } else {
        p.drawImage(0, 0, kept_);
        // The grey the kept picture is owed, painted here rather than put into its pixels.
        for (const QRect& r : greyOwed_ & e->region()) p.fillRect(r, QColor(128, 128, 128));
        if (layerClipped_) {
            p.save();
            p.setClipRegion(layerShown_);
            p.drawImage(0, 0, layer_);
            p.restore();
        } else {
            p.drawImage(0, 0, layer_);
        }
    }
    QPen red(QColor(255, 0, 0), 1, Qt::DotLine);
    QPen yellow(QColor(255, 255, 0), 1, Qt::DotLine);
    p.setPen(red);
    if (Line1.visible) p.drawLine(Line1.line);
    if (Line2.visible) p.drawLine(Line2.line);
    p.setPen(yellow);
    if (Line3.visible) p.drawLine(Line3.line);
    if (Shape2.visible) p.drawRect(Shape2.rect);
}

void PictureSurface::mousePressEvent(QMouseEvent* e) {
    emit mousePressed(e);
}
void PictureSurface::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved(e);
}

}  // namespace orv
