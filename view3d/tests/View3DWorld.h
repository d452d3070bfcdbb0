// The starting point of the 3D view tests: the real library, tables back to their start, a square
// map of 101 x 101 cells of 100 m at sea level (or with a cone in the middle), and two units on it.
#pragma once

#include <QImage>
#include <QLocale>
#include <cmath>

#include "AppSettings.h"
#include "Flight.h"
#include "LinkModel.h"
#include "MapData.h"
#include "MapPicture.h"
#include "NetModel.h"
#include "ObservationView.h"
#include "OrvLibrary.h"
#include "PicCursor.h"
#include "Picture3D.h"
#include "PictureOpen.h"
#include "PictureSurface.h"
#include "StereoCursor.h"
#include "Task.h"
#include "View3D.h"
#include "frmPic.h"

namespace orv::v3test {

constexpr int kCells = 101;
constexpr float kHeightKm = 10.0f;  // 0.1 km a cell
constexpr float kWest = 8.0f, kEast = 8.1f, kNorth = 46.1f, kSouth = 46.0f;

inline void StartWorld() {
    QLocale::setDefault(QLocale::c());
    lib32::SetLibraryPath(QString(ORV_BIN_DIR) + "/liborvesa32.so");
    ResetNetworks();
    ResetMapData();
    ResetLinkState();
    ResetTaskState();
    ResetCursor();
    ResetView3D();
    ResetPicture3D();
    ResetObservationViews();
    ResetObservationOptions();
    ResetStereoCursor();
    ResetPictureOpen();
    MapGrid.allocate(kCells, kCells);
    MapBounds.lon1 = MapBounds.lon4 = kWest;
    MapBounds.lon2 = MapBounds.lon3 = kEast;
    MapBounds.lat1 = MapBounds.lat2 = kNorth;
    MapBounds.lat3 = MapBounds.lat4 = kSouth;
    MapInfo.heightKm = kHeightKm;
    MapInfo.lat = (kNorth + kSouth) / 2;
    MapInfo.lon = (kWest + kEast) / 2;
    MapInfo.minx = 0, MapInfo.maxx = 1000;
    AllocNetworks(1, 4, 4);
    DefaultHeightA = 10;
    DefaultHeightB = 10;
}

// A cone of `top` metres over the centre cell falling to 0 at `radius` cells.
inline void MakeCone(float top, float radius) {
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const float d = std::hypot(float(x - 50), float(y - 50));
            MapGrid.at(x, y) = int16_t(std::lround(std::max(0.0f, top * (1 - d / radius))));
        }
    MapInfo.hmin = 0, MapInfo.hmax = top, MapInfo.hmoy = 0;
}

// Unit i at grid cell (column, row from the south).
inline void PlaceUnitAt(int i, int column, int row, const QString& name) {
    Units(i).Longitude = kWest + (kEast - kWest) * float(column) / (kCells - 1);
    Units(i).Latitude = kSouth + (kNorth - kSouth) * float(row) / (kCells - 1);
    Units(i).Elevation = MapGrid.at(column, row);
    Units(i).Name = FixedName(name, UnitRecord::NameLength);
}

// A map picture of the grid's size that the 3D views take as their source, filled by `colour`
// (grid column, grid row from the south).
template <typename Colour>
frmPic* SourcePicture(Colour colour) {
    frmPic* w = OpenPicture(QString(), -1);
    QImage img(kCells, kCells, QImage::Format_RGB32);
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) img.setPixel(x, y, colour(x, kCells - 1 - y));
    w->Picture1->setKept(img);
    w->Pictype = PicMap;
    w->Source = "test map";
    w->lon1 = w->lon4 = kWest, w->lon2 = w->lon3 = kEast;
    w->lat1 = w->lat2 = kNorth, w->lat3 = w->lat4 = kSouth;
    return w;
}

}  // namespace orv::v3test
