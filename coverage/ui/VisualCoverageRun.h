// The visual coverage on the picture windows: the run of the engine on CurrentPicture as task 11,
// painting while the radials are computed, with progress, Stop and the keep question.
#pragma once

namespace orv {

// The area visible from the observer (the unit CurrentUnit, or the cursor for any other value) over
// CurrentPicture. An observer outside the picture ends it before anything is drawn or asked.
void ComputeVisualCoverage();

}  // namespace orv
