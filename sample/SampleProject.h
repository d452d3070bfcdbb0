// The sample project's content: a synthetic map of smooth hills and a ridge, and a net of units
// placed on it. Plain data, no files and no windows.
#pragma once

#include <QByteArray>

#include "MapData.h"
#include "NetModel.h"

namespace orv {

struct SampleMap {
    ElevationGrid grid;
    MapRecord record;
    MapCorners corners;
};

// Cells a side of the sample map.
constexpr int SampleMapSide = 300;

SampleMap MakeSampleMap();

// The map file's bytes.
QByteArray SampleMapFileBytes(const SampleMap& map);

// Units on `map`, two VHF systems and one net holding every placed unit.
NetworkModel MakeSampleModel(const SampleMap& map);

// The networks file's bytes: the model, with "Sample.map" as its map and "Sample.bmp" as its
// picture, both found beside the networks file.
QByteArray SampleNetworksFileBytes(const SampleMap& map);

}  // namespace orv
