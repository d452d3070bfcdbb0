// Units on the picture windows: one label and one icon per unit over each two-dimensional picture,
// the same marks painted on its drawing layer, and moving the current unit.
#pragma once

#include <QImage>
#include <QLabel>
#include <QObject>
#include <functional>
#include <vector>

namespace orv {

class frmPic;

// The unit icon store (the main window's icons, 0-based).
void SetUnitIcons(std::vector<QImage> icons);
const std::vector<QImage>& UnitIcons();

// Where a unit's label goes: left edge for the label side in `style` ((style div 2) AND 7: 0 centred,
// 2 left of the site, any other right of it).
int LabelLeft(float x, uint8_t style, int labelWidth);

// The labels (Label4) and icons (Image1) of one picture window, element 0 the hidden template.
// They follow the size of the unit table at every drawing.
class UnitOverlaySet : public QObject {
    Q_OBJECT
public:
    explicit UnitOverlaySet(QWidget* surface);
    std::vector<QLabel*> Label4;
    std::vector<QLabel*> Image1;
    // One element per unit 1..units besides the template.
    void resize(int units);
    void hideAll();

protected:
    // Presses on a unit's label or icon are the unit's, not the picture's beneath them.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* surface_;
};
// The window's overlay set; created on first use when `create` is set, else null when none.
UnitOverlaySet* UnitOverlaysOf(frmPic* window, bool create);

// A press on unit i's label or icon in `window`; `shift` is Shift 1, Ctrl 2, Alt 4. Shift alone
// selects or deselects the unit; the right button otherwise offers to move it to the cursor. The
// window keeps the shift state for the double click that may follow.
void UnitLabelMouseDown(frmPic* window, int unit, Qt::MouseButton button, int shift);
// A Ctrl-press on a unit's label names one end of a radio link: `side` 0 the first unit (left
// button), 1 the second (right button); `open` asks for the link window on the pair once both ends
// are named and differ. Set at start-up by the radio link code, which this folder does not link.
void SetLinkUnitPressHandler(std::function<void(int side, int unit, bool open)> handler);
// What a press on a unit's label shows while APRS is on: `info` gives the text for a unit name (the
// name, a line break and what was heard of it), `shown` notes the time the label appeared. Set by the
// live links, which this folder does not link.
struct UnitInfoServices {
    std::function<QString(const QString& unitName)> info;
    std::function<void()> shown;
};
void SetUnitInfoServices(UnitInfoServices services);
// Shows the information label of `window` for unit i, at the side away from the unit's label.
void ShowUnitInfo(frmPic* window, int unit);
// A double click on unit i's label or icon: the unit window on that unit, unless the press before it
// had a modifier.
void UnitLabelDoubleClick(frmPic* window, int unit);

// A picture window that takes unit overlays: a map or calibrated picture that is not a stereo view.
bool IsTwoDimensionalPicture(const frmPic* window);

// Draws one unit (1..nUnits) or all of them (any other number) on every two-dimensional picture
// window. Mode 0 adds to the drawing layer, 1 first clears the layers, 2 paints a trace dot only.
void DrawUnits(int16_t unit, int16_t mode);
// Hides the marks, unit labels and icons of every picture window and clears their drawing layers.
void ClearOverlays();
// No unit is selected any more: the selected bit of every unit's flags is cleared, the other
// bits stay (Esc in a picture window).
void ClearUnitSelection();
// Moves the current unit to (lon, lat), takes its ground elevation and redraws it.
void PlaceUnit(float lon, float lat);

// What placing a unit needs of other subsystems; each is skipped while not installed.
struct UnitPlacementServices {
    // Elevation from the elevation source files (used while SRTMuse is set); false when none.
    std::function<bool(float lat, float lon, float& elevation)> fileHeight;
    // The live links' follow-up of a moved unit (PositionsChanged, sending the position).
    std::function<void(int unit)> unitMoved;
};
void SetUnitPlacementServices(UnitPlacementServices services);

// Plugs ClearOverlays into the task start and the "Hide networks" command.
void ConnectUnitOverlays();

}  // namespace orv
