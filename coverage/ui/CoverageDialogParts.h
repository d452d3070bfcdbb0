// Pieces the cartesian coverage windows share: the colour swatch and the "Mode" box of the area.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class QGroupBox;
class QRadioButton;
class QWidget;

namespace orv {

// The style sheet of a swatch showing the colour `c` (0x00BBGGRR) with a black border.
QString SwatchStyle(uint32_t c);

// The "Mode" box with "All picture" (checked) and "Selection" (disabled until the picture has
// one), their buttons in `options` as options 0 and 1 of one group. A click sets
// `CoverageSelectionOnly`.
QGroupBox* AreaModeBox(QWidget* owner, std::array<QRadioButton*, 2>& options);

}  // namespace orv
