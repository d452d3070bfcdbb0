// The drawing surface of a picture window: a kept image, a volatile layer drawn over it, and the
// cursor, rubber-band and selection marks.
#pragma once

#include <QImage>
#include <QLine>
#include <QRect>
#include <QRegion>
#include <QWidget>

namespace orv {

class PictureSurface : public QWidget {
    Q_OBJECT
public:
    explicit PictureSurface(QWidget* parent = nullptr);

    int ScaleWidth() const { return kept_.width(); }
    int ScaleHeight() const { return kept_.height(); }

    // The committed picture; the widget takes its size. The volatile layer is dropped.
    const QImage& kept() const;
    void setKept(const QImage& image);
    // New size: the kept picture is cut or widened (grey), the layer dropped. The grey of a new
    // part is put into the kept picture's pixels only when they are first asked for (the window
    // paints it meanwhile), so that a picture drawn over whole costs no fill.
    void resizePicture(int width, int height);
    // The volatile layer, to draw on (transparent where nothing was drawn).
    QImage& layer() {
        layerBlank_ = false;
        return layer_;
    }
    const QImage& layer() const { return layer_; }
    // True while the layer has not been handed out to draw on since it was made or cleared: it is
    // transparent everywhere.
    bool layerBlank() const { return layerBlank_; }
    // Kept picture with the layer over it.
    QImage currentImage() const;
    // What the window shows of the picture: the current image with the stereo marks over it.
    QImage shownImage() const;
    // Drops the volatile drawings.
    void clearLayer();
    // While the layer is drawn on by other threads: the window shows only this part of it (what is
    // finished), until showWholeLayer() or a new kept picture.
    void showLayerWithin(const QRegion& finished);
    void showWholeLayer();
    // The current image becomes the kept picture.
    void commit();
    // The same, when the layer is transparent outside `drawn`: only that part is painted over the
    // kept picture, however large the picture.
    void commit(const QRect& drawn);
    // The same, when the layer is opaque over every pixel (alpha 255, as a drawing of the whole
    // picture leaves it): the layer's pixels become the kept picture as they are, without a copy.
    void commitOpaqueLayer();

    // The cursor's cross-hairs (Line1 vertical, Line2 horizontal), the rubber band (Line3) and the
    // selection frame (Shape2).
    struct Mark {
        bool visible = false;
        QLine line;
        QRect rect;
    };
    Mark Line1, Line2, Line3, Shape2;
    // The stereo cursor's marks (Shape1(0..3)): square outlines at `rect`, 0 and 1 ORed with the
    // picture (red, cyan), 2 and 3 ANDed with it (cyan, red), so that each eye sees its own mark.
    Mark Shape1[4];
    void hideMarks();
    void updateMarks() { update(); }

signals:
    void mousePressed(QMouseEvent* e);
    void mouseMoved(QMouseEvent* e);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    // Puts the grey still owed to the kept picture into its pixels, within `area`.
    void settleGrey(const QRect& area) const;

    // The kept picture's pixels are grey wherever `greyOwed_` lies, whatever they hold.
    mutable QImage kept_;
    mutable QRegion greyOwed_;
    QImage layer_;
    bool layerBlank_ = true;
    bool layerClipped_ = false;
    QRegion layerShown_;  // when clipped
};

}  // namespace orv
