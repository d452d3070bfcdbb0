// The combined cartesian coverage on CurrentPicture as task 11, its data export and the signal plot
// that paints an exported file again.
#pragma once

#include <QString>

namespace orv {

// Runs the combined coverage of the fixed units (UnitFlags bit 0) for CombinedMobile in CombinedNet:
// one pass per fixed unit (a frame each when asked), the combined picture, legend, pattern marks,
// the completion sound and the keep question; the covered area in the status bar and the coverage
// log; then the data export when asked.
void ComputeCombinedCoverage();

// Paints the cells of a "CoverageData.txt" file onto CurrentPicture and asks whether to keep them.
void LoadSignalPlot(const QString& path);

// The sound played when a combined coverage ends: "complete.wav" beside the program, or empty.
QString CompletionSoundPath();

}  // namespace orv
