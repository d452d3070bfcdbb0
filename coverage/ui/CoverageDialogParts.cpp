/*
 * Builds the small widgets shared by the coverage windows, and carries the area choice from the
 * radio buttons into the global CoverageSelectionOnly.
 */
#include "CoverageDialogParts.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "CellWalker.h"
#include "ColorScale.h"

namespace orv {

// With red in the low byte, 0x000000FF gives rgb(255,0,0).
QString SwatchStyle(uint32_t c) {
    return QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;")
        .arg(RedOf(c))
        .arg(GreenOf(c))
        .arg(BlueOf(c));
}

QGroupBox* AreaModeBox(QWidget* owner, std::array<QRadioButton*, 2>& options) {
    auto* area = new QGroupBox(QStringLiteral("Mode"), owner);
    auto* al = new QHBoxLayout(area);
    auto* areaGroup = new QButtonGroup(owner);
    options[0] = new QRadioButton(QStringLiteral("All picture"), area);
    options[1] = new QRadioButton(QStringLiteral("Selection"), area);
    for (int i = 0; i < 2; ++i) {
        // The index becomes the button's id, which the click handler below receives: 1 means
        // selection only.
        areaGroup->addButton(options[static_cast<size_t>(i)], i);
        al->addWidget(options[static_cast<size_t>(i)]);
    }
    // setChecked emits no idClicked, so building the box leaves CoverageSelectionOnly as it was.
    options[0]->setChecked(true);
    options[1]->setEnabled(false);
    QObject::connect(areaGroup, &QButtonGroup::idClicked, area,
                     [](int i) { CoverageSelectionOnly = i == 1 ? 1 : 0; });
    return area;
}

}  // namespace orv
