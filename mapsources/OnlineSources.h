// The merge sources that fetch their pictures from online map services: each follows the shared
// merge steps (MergeContract.h) and asks its service as set in MapServices (MapRequests.h).
#pragma once

#include <cstdint>

namespace orv {

class frmPic;

// Street map by centre and altitude; region 1 North America, 2 Europe, 3 the world.
void GetStreetMap(int16_t mode, frmPic* target, int16_t region);
// Street map by extent (with the service's token and client number).
void GetStreetMapBox(int16_t mode, frmPic* target);
// Street map by extent, United States.
void GetUsaStreetMap(int16_t mode, frmPic* target);
// Topographic map sheets of Canada; product 0 1:250 000, 1 1:50 000, 2 orthoimage.
void GetTopoTiles(int16_t mode, int16_t product, frmPic* window);
// Aerial and topographic tiles of the United States; option 10 x theme + resolution index.
void GetAerialTiles(int16_t mode, frmPic* window, int16_t option);
// Satellite mosaic of the world (WMS GetMap).
void GetSatelliteMap(int16_t mode, frmPic* window);
// Whether the tiled sources can get anything: a server set, or a local folder of sheets or tiles.
bool ToporamaCanRun();
bool TerraserverCanRun();

}  // namespace orv
