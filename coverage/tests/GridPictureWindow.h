// The command tests' map picture: a picture window over the whole test grid, of the grid's size,
// filled with one colour, active and current.
#pragma once

#include <QColor>
#include <QImage>

#include "InterferenceWorld.h"
#include "PictureOpen.h"
#include "frmPic.h"

namespace orv::covtest {

inline frmPic* OpenGridPictureWindow(const QColor& fill) {
    frmPic* w = OpenPicture(QString(), -1);
    static_cast<PicData&>(*w) = GridPicture();
    QImage img(kCells, kCells, QImage::Format_RGB32);
    img.fill(fill);
    w->Picture1->setKept(img);
    ActivatePictureWindow(w);
    CurrentPicture = w;
    return w;
}

}  // namespace orv::covtest
