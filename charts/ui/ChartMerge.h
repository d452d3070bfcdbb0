// The chart and calibrated-map sources of the merge window: ADRG and CADRG charts under the chart
// folder `AdrgDrive`, and a calibrated map picture with its ".cal" side file, merged into a map
// picture through the merge contract.
#pragma once

#include <QString>
#include <cstdint>

namespace orv {

class frmPic;

// The ADRG distributions in AdrgDrive (or its direct sub-folders) painted into one working bitmap
// covering the target's bounding box at about its scale, then warped onto the target ("ADRG").
void MergeAdrg(int16_t mode, frmPic* picture);

// Every CADRG frame under AdrgDrive that overlaps the target's bounding box, decoded and warped
// onto the target one after the other ("CADRG").
void MergeCadrg(int16_t mode, frmPic* picture);

// A calibrated map picture warped onto the target quad by quad (task 13, "Quo Vadis map").
void MergeCalibratedMap(const QString& path, frmPic* picture, int16_t mode);

// Plugs the sources into the merge window: 6 the calibrated map, 9 ADRG or CADRG.
void ConnectCharts();

}  // namespace orv
