// The world map, map fitting and picture areas.
#include "WorldMap.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "MapFit.h"
#include "PicCursor.h"
#include "PicGeometry.h"
#include "frmMain.h"
#include "frmMapPro.h"
#include "frmPic.h"

namespace orv {
namespace {
// Opens the world map as a picture window, and hands a picture's position to the map properties
// window or to the area calculation. The caption below is both the window's title and the mark by
// which an open world map is found again, so the two uses must stay the same text.
const QString kWorldMap = QStringLiteral("World Map");
}

frmPic* ShowWorldMap() {
    for (frmPic* w : PictureWindows()) {
        if (w->caption() != kWorldMap) continue;
        if (w->frame()->isMinimized()) w->frame()->showNormal();
        ActivatePictureWindow(w);
        w->setFocus();
        return w;
    }
    frmPic* w = NewPictureWindow();
    w->filename = w->Source = kWorldMap;
    w->setCaption(kWorldMap);
    w->Pictype = PicMap;
    // Corners run clockwise from the upper left: (-180, 90), (180, 90), (180, -90), (-180, -90).
    w->lon1 = -180, w->lat1 = 90, w->lon2 = 180, w->lat2 = 90;
    w->lon3 = 180, w->lat3 = -90, w->lon4 = -180, w->lat4 = -90;
    w->Picture1->setKept(QImage(QStringLiteral(":/pictures/worldmap.png")));
    ArrangePicture(w);
    PlacePictureWindow(w);
    ActivatePictureWindow(w);
    MoveCursor(CursorLon, CursorLat);
    return w;
}

void FitMapToPicture(frmPic* picture) {
    if (!picture) return;
    const PictureSurface* s = picture->Picture1;
    std::optional<QRect> selection;
    // A selection dragged up or to the left has a negative width or height; normalized() swaps its
    // edges.
    if (s->Shape2.visible) selection = s->Shape2.rect.normalized();
    const auto fit = FitMapToPictureValues(*picture, s->ScaleWidth(), s->ScaleHeight(), selection);
    if (!fit) return;
    frmMapPro window(MainWindow());
    // The boxes' own change handlers take the values over, as the user's typing would.
    window.longitudeEdit->setText(MapFitCoordinateText(float(fit->lon)));
    window.latitudeEdit->setText(MapFitCoordinateText(float(fit->lat)));
    window.widthCellsEdit->setText(QString::number(fit->width));
    window.heightCellsEdit->setText(QString::number(fit->height));
    window.heightKmEdit->setText(MapFitHeightText(fit->heightKm));
    window.exec();
}

// Takes the pixel size from the picture's surface and leaves the calculation to the overload that
// works on the picture's values.
double PictureAreaKm2(frmPic* picture) {
    if (!picture) return 0;
    return PictureAreaKm2(*picture, picture->Picture1->ScaleWidth(), picture->Picture1->ScaleHeight());
}

}  // namespace orv
