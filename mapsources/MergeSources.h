// The ten sources of the merge window and how a choice reaches its routine.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>

namespace orv {

class frmPic;

// MergeSourceKind: the merge window's source numbers.
enum MergeSourceKind : int16_t {
    SourceMapQuest = 1,
    SourceMapPoint = 2,
    SourceToporama = 3,
    SourceTerraserver = 4,
    SourceAnotherPicture = 5,
    SourceQuoVadis = 6,
    SourceTiger = 7,
    SourceLandCover = 8,
    SourceAdrg = 9,
    SourceLandsat = 10,
};

// What Apply takes from the window before it goes.
struct MergeChoice {
    int16_t mode = 5;            // MergeMode
    int16_t source = 1;          // SourceIndex
    int16_t option = 0;          // SourceOption(SourceIndex)
    QPointer<frmPic> sourcePicture;
    bool haveSourcePictures = false;
    QString quovadis;            // Quovadis
    int16_t legendCorner = 0;    // LandCoverLegend
    int16_t cadrg = 0;           // CADRG
};

// The routine of one source, called with the choice and the target picture window.
using MergeSourceRoutine = std::function<void(const MergeChoice& choice, frmPic* target)>;
// Plugs a source in (the chart readers and the calibrated maps plug theirs into 6 and 9); a source
// without a routine is shown disabled in the merge window.
void SetMergeSourceRoutine(int16_t source, MergeSourceRoutine routine);
bool MergeSourceAvailable(int16_t source);
// Calls the chosen source's routine as the merge window's Apply does.
void RunMergeSource(const MergeChoice& choice, frmPic* target);
// The routines of the sources built here (1 to 5, 7, 8, 10) plugged in.
void ConnectMergeSources();

// Source 5: `source` placed over `target` by their corners (keep noun "merged picture").
void MergeAnotherPicture(frmPic* source, frmPic* target, int16_t mode);

}  // namespace orv
