// Observation views: the terrain seen from one unit toward another, mono or as a red/cyan pair, in
// the radio link window, the animation window or a new picture window; flights recorded from them.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace orv {

class frmPic;

// Where an observation view goes: its size and how a (partial or final) view is shown.
struct ObservationCanvas {
    QSize size;
    std::function<void(const QImage& view, bool final)> show;
    // A flight's frame caption (the animation window's caption); may be null.
    std::function<void(const QString& caption)> setCaption;
    // A picture window receiving the view (null otherwise).
    frmPic* window = nullptr;
};

// The geometry of a view from A toward B over the source picture: pixel positions (column, row from
// the north), heights above sea level and the stereo eye offset in grid cells.
struct ObservationSetup {
    float xA = 0, yA = 0, hA = 0, xB = 0, yB = 0, hB = 0;
    double az = 0;    // A->B in picture pixels, clockwise from the x axis, 0 .. 2 pi
    double eye = 0;   // offset of each eye from the observer, grid cells
};

// One view drawn with the library from `s` (source texture of the grid's size): mono, or red eye
// then cyan eye ORed together; with the target mark when the ground at the target's distance lies
// at or below the centre row. `row` receives the target row; false when stopped between the eyes.
bool RenderObservation(const ObservationSetup& s, const QImage& texture, float fovDeg, bool stereo, QImage& view,
                       int32_t& row);

// The view (or with frames > 0 a flight) from unit A toward unit B. With DrawToNewPicture the view
// goes into a new observation picture window, else onto `canvas`. Task 9.
void DrawObservationView(ObservationCanvas canvas, int16_t net, int16_t unitA, int16_t unitB, float fovDeg,
                         bool stereo, int16_t frames);

// The field of view of the radio link window's observe items (degrees).
extern float LastObserveAngle;

// Back to the start values (tests).
void ResetObservationViews();

}  // namespace orv
