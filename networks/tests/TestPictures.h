// The picture window the networks tests draw on.
#pragma once

#include <QImage>

#include "PictureSurface.h"
#include "frmPic.h"

namespace orv::nettest {

// A white 201 x 101 picture of `kind` over longitudes -1..1 and latitudes -0.5..0.5: 100 pixels a
// degree.
inline frmPic* WhiteTestPicture(int16_t kind, const QString& source = QString()) {
    frmPic* w = NewPictureWindow();
    QImage img(201, 101, QImage::Format_RGB32);
    img.fill(Qt::white);
    w->Picture1->setKept(img);
    w->Pictype = kind;
    w->Source = source;
    w->lon1 = w->lon4 = -1;
    w->lon2 = w->lon3 = 1;
    w->lat1 = w->lat2 = 0.5f;
    w->lat3 = w->lat4 = -0.5f;
    return w;
}

}  // namespace orv::nettest
