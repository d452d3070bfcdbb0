// The sources of the merge window, and source 5: another open picture window.
#include "MergeSources.h"

#include <array>

#include "LandCoverMerge.h"
#include "MapRequests.h"
#include "MergeContract.h"
#include "OnlineSources.h"
#include "PicTransform.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {
// Merge sources are dispatched through two parallel tables indexed by source number: one holds the
// routine, the other an optional test of whether it can run now. They have 11 slots so that
// numbers 1 to 10 index directly, and slot 0 stays empty. Being function-local statics, they are
// built on first use, whichever caller comes first.
std::array<MergeSourceRoutine, 11>& Routines() {
    static std::array<MergeSourceRoutine, 11> routines;
    return routines;
}
std::array<std::function<bool()>, 11>& Availability() {
    static std::array<std::function<bool()>, 11> available;
    return available;
}
}  // namespace

// Numbers outside 1 to 10 are ignored. A second call for the same number replaces both entries,
// and an empty routine makes the source unavailable again.
void SetMergeSourceRoutine(int16_t source, MergeSourceRoutine routine, std::function<bool()> available) {
    if (source < 1 || source > 10) return;
    Routines()[size_t(source)] = std::move(routine);
    Availability()[size_t(source)] = std::move(available);
}

bool MergeSourceAvailable(int16_t source) {
    if (source < 1 || source > 10 || !Routines()[size_t(source)]) return false;
    const auto& available = Availability()[size_t(source)];
    // A source plugged in without a test counts as available.
    return !available || available();
}

void RunMergeSource(const MergeChoice& choice, frmPic* target) {
    if (!MergeSourceAvailable(choice.source)) return;
    Routines()[size_t(choice.source)](choice, target);
}

void MergeAnotherPicture(frmPic* source, frmPic* target, int16_t mode) {
    if (!source || !MergeRun::Accepts(target)) return;
    MergeRun run(target, QStringLiteral("merged picture"));
    // The source's volatile drawings are dropped: only its picture is merged.
    source->Picture1->clearLayer();
    // The work picture is filled before the task begins, and its size, not the source window's, is
    // what the corner arithmetic below uses.
    run.setWork(source->Picture1->kept());
    run.beginTask(10);
    // Returning here is enough: the run's destructor ends the task.
    if (run.stopped()) return;
    const int sw = run.work().width(), sh = run.work().height();
    WarpCorners c;
    c.x.fill(-1);
    c.y.fill(-1);
    if (source->Pictype == PicMap || source->Pictype == PicCalibrated) {
        const float lon[4] = {target->lon1, target->lon2, target->lon3, target->lon4};
        const float lat[4] = {target->lat1, target->lat2, target->lat3, target->lat4};
        // Each target corner is looked up in the source picture, because the warp wants source
        // pixels for the destination's corners, in the same order. For other picture types all
        // eight values stay -1.
        for (int k = 0; k < 4; ++k) LonLatToPixel(*source, sw, sh, lon[k], lat[k], c.x[k], c.y[k]);
    }
    run.warp(c, mode);
    run.finish();
}

void ConnectMergeSources() {
    SetMergeSourceRoutine(SourceAnotherPicture, [](const MergeChoice& m, frmPic* target) {
        if (m.haveSourcePictures && m.sourcePicture) MergeAnotherPicture(m.sourcePicture, target, m.mode);
    });
    SetMergeSourceRoutine(SourceLandCover, [](const MergeChoice& m, frmPic* target) {
        GetLandCoverMap(m.mode, target, m.legendCorner);
    });
    // The test reads the address whenever it is asked, so a changed setting counts without
    // connecting again.
    SetMergeSourceRoutine(SourceMapQuest, [](const MergeChoice& m, frmPic* target) {
        GetStreetMapBox(m.mode, target);
    }, [] { return !MapServices.mapQuest.isEmpty(); });
    SetMergeSourceRoutine(SourceMapPoint, [](const MergeChoice& m, frmPic* target) {
        // Options 0, 1, 2 become regions 1, 2, 3; an option of 7 is held at 3.
        GetStreetMap(m.mode, target, Max<int16_t>(1, Min<int16_t>(3, int16_t(m.option + 1))));
    }, [] { return !MapServices.mapPoint.isEmpty(); });
    SetMergeSourceRoutine(SourceToporama, [](const MergeChoice& m, frmPic* target) {
        // The order is reversed: option 0 gives product 2, and option 2 gives product 0, the 1 by
        // 2 degree sheets.
        GetTopoTiles(m.mode, int16_t(2 - Max<int16_t>(0, Min<int16_t>(2, m.option))), target);
    }, ToporamaCanRun);
    SetMergeSourceRoutine(SourceTerraserver, [](const MergeChoice& m, frmPic* target) {
        // Two digits are kept because the units choose the resolution: 23 starts at index 3.
        GetAerialTiles(m.mode, target, Max<int16_t>(0, Min<int16_t>(99, m.option)));
    }, TerraserverCanRun);
    SetMergeSourceRoutine(SourceTiger, [](const MergeChoice& m, frmPic* target) {
        GetUsaStreetMap(m.mode, target);
    }, [] { return !MapServices.tiger.isEmpty(); });
    SetMergeSourceRoutine(SourceLandsat, [](const MergeChoice& m, frmPic* target) {
        GetSatelliteMap(m.mode, target);
    }, [] { return !MapServices.landsat.isEmpty(); });
}

}  // namespace orv
