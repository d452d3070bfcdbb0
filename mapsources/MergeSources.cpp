// The sources of the merge window, and source 5: another open picture window.
#include "MergeSources.h"

#include <array>

#include "LandCoverMerge.h"
#include "MergeContract.h"
#include "PicTransform.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {
std::array<MergeSourceRoutine, 11>& Routines() {
    static std::array<MergeSourceRoutine, 11> routines;
    return routines;
}
}  // namespace

void SetMergeSourceRoutine(int16_t source, MergeSourceRoutine routine) {
    if (source >= 1 && source <= 10) Routines()[size_t(source)] = std::move(routine);
}

bool MergeSourceAvailable(int16_t source) {
    return source >= 1 && source <= 10 && static_cast<bool>(Routines()[size_t(source)]);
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
    run.setWork(source->Picture1->kept());
    run.beginTask(10);
    if (run.stopped()) return;
    const int sw = run.work().width(), sh = run.work().height();
    WarpCorners c;
    c.x.fill(-1);
    c.y.fill(-1);
    if (source->Pictype == PicMap || source->Pictype == PicCalibrated) {
        const float lon[4] = {target->lon1, target->lon2, target->lon3, target->lon4};
        const float lat[4] = {target->lat1, target->lat2, target->lat3, target->lat4};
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
}

}  // namespace orv
