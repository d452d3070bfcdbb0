// The interference coverage on CurrentPicture as task 11: cells painted row by row while they are
// computed on every core, with progress and Stop, then the pattern marks and the keep question.
#pragma once

namespace orv {

// Paints, over CurrentPicture (or its selection), the classes of the interference between Tx #1
// (LinkUnitA) and Tx #2 (IntfUnit) at the mobile LinkUnitB in LinkNet. A transmitter off the
// elevation grid ends it before anything is shown; the unit records and InterferenceMode are never
// changed.
void ComputeInterferenceCoverage();

}  // namespace orv
