// The SRTM layer of the map build: finds each tile that covers the map (layer folder, plain or
// zipped, the local tile folder, or a download) and reads it into the grid.
#pragma once

#include <QString>
#include <cstdint>

#include "LayerCommon.h"

namespace orv {

// Settings of the tile search and download (section "Settings").
extern QString SRTMlocalPath;     // local tile folder
extern QString SRTMinternetPath;  // server base address; empty: the built-in server
extern int16_t SRTMinternet;      // low two bits: 0 download, 1 download and keep, 2 (3) local only
extern int16_t SRTMunzip;         // 1: the server holds ".zip" archives
void LoadSrtmSettings();
void ResetSrtmSettings();

// The built-in tile server, used when SRTMinternetPath is empty (tests point it elsewhere; an
// empty address restores the built-in one).
QString BuiltInSrtmServer();
void SetBuiltInSrtmServer(const QString& address);

// Fills MapGrid from every SRTM tile covering the map of MapInfo (task 14). False when the task was
// stopped (Stop or Abort); tiles found but unusable are listed in `report`.
bool ExtractSrtm(const QString& path, LayerReport* report = nullptr);

}  // namespace orv
