// The best-site search on CurrentPicture as task 11: the route read and checked before anything
// starts, the positions computed on every core with progress and Stop, the classes painted with
// their legend, and the keep question.
#pragma once

#include <QString>

namespace orv {

// Rates every cell of CurrentPicture (or of its selection) as a site for LinkUnitA in LinkNet.
// `route` ending in "net" (any case) takes the enabled members of the net as mobile positions;
// otherwise it is the path of a route file along which LinkUnitB is placed. The unit records are
// never moved: every position and cell lives in the search's own link states.
void FindBestSites(const QString& route, float minPercent, bool saveFrames, bool useRouteElevation);

}  // namespace orv
