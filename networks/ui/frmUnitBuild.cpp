// The unit window: building its controls and wiring them to their handlers.
#include "frmUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "CityList.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "CoordText.h"
#include "Geodesy.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Paths.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "Task.h"
#include "UnitList.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmCity.h"
#include "frmConversion.h"
#include "frmDMS.h"
#include "frmUnitEx.h"
#include "frmUnitParts.h"

namespace orv {

using namespace unitwindow;

// Works in three steps: the widgets are made and laid out, then their signals are connected, and
// last load() fills them from the unit tables. Most widgets are made without a parent; the layouts
// that end in the window's own grid make them its children, so the dialog deletes them.
frmUnit::frmUnit(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Units properties"));
    // CustomizeWindowHint drops the default title bar buttons, so only the title and the close
    // button named here remain.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    unitList = new QListWidget;
    KeepRowsWhole(unitList);
    ShowRows(unitList, 16);

    nameEdit = new QLineEdit;
    elevationEdit = new QLineEdit;
    elevationEdit->setToolTip(QStringLiteral("-999 to 9999m"));
    WideEnoughFor(elevationEdit, QStringLiteral("-999.999"));
    AttachConversion(elevationEdit, ConvHeight);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    boxes->addWidget(nameEdit, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("Elevation (m)")), 0, 1);
    boxes->addWidget(elevationEdit, 1, 1);
    boxes->setColumnStretch(0, 1);

    positionFrame = new QGroupBox(QStringLiteral("Position"));
    latLonLabel = new QLabel;
    latLonLabel->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
    // Room for the widest position and locator texts, so that moving the unit moves no control.
    FormatLatDms(-88.8888f);
    FormatLonDms(-177.7777f);
    // The format functions leave their texts in the shared LatDmsTenths and LonDmsTenths, so both
    // must run before this line, as in updatefields.
    WideEnoughFor(latLonLabel, LatDmsTenths + QLatin1Char(' ') + LonDmsTenths);
    locatorLabel = new QLabel;
    locatorLabel->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    // FormatLocator takes the longitude first, unlike the latitude-first text above; both are
    // plain numbers, so exchanged arguments would still compile.
    WideEnoughFor(locatorLabel, FormatLocator(-177.7777f, -77.7777f));
    // Button() switches off auto-default, which a QDialog would otherwise give its push buttons,
    // so Enter in the name or elevation box presses none of them.
    copyButton = Button(QStringLiteral("Copy"));
    pasteButton = Button(QStringLiteral("Paste"));
    lockedCheck = new QCheckBox(QStringLiteral("Locked"));
    coordinateEntryButton = Button(QStringLiteral("Enter LAT LON or MGRS"));
    placeUnitButton = Button(QStringLiteral("Place unit at cursor position"));
    placeCursorButton = Button(QStringLiteral("Place cursor at unit position"));
    addToCitiesButton = Button(QStringLiteral("Add unit to cities.dat"));
    getFromCitiesButton = Button(QStringLiteral("Get unit from cities.dat"));
    // Four columns let one grid hold full-width buttons (span 4), pairs of equal span (2 and 2)
    // and the locator with two small buttons beside it (2, 1, 1).
    auto* position = new QGridLayout(positionFrame);
    position->addWidget(latLonLabel, 0, 0, 1, 4);
    position->addWidget(locatorLabel, 1, 0, 1, 2);
    position->addWidget(copyButton, 1, 2);
    position->addWidget(pasteButton, 1, 3);
    position->addWidget(lockedCheck, 2, 0);
    position->addWidget(coordinateEntryButton, 2, 1, 1, 3);
    position->addWidget(placeUnitButton, 3, 0, 1, 4);
    position->addWidget(placeCursorButton, 4, 0, 1, 4);
    position->addWidget(addToCitiesButton, 5, 0, 1, 2);
    position->addWidget(getFromCitiesButton, 5, 2, 1, 2);

    styleFrame = new QGroupBox(QStringLiteral("Style"));
    // updatefields sets these from the unit record: Enabled from its own field, Transparent from
    // the bit of value 1 in Style and No label from the bit of value 128.
    enabledCheck = new QCheckBox(QStringLiteral("Enabled"));
    transparentCheck = new QCheckBox(QStringLiteral("Transparent"));
    noLabelCheck = new QCheckBox(QStringLiteral("No label"));
    auto* style = new QGridLayout(styleFrame);
    style->addWidget(enabledCheck, 0, 0);
    style->addWidget(transparentCheck, 1, 0);
    style->addWidget(noLabelCheck, 2, 0);
    // The group keeps one side chosen at a time. It is no widget and enters no layout, so it needs
    // the window as parent to be deleted with it.
    auto* sides = new QButtonGroup(this);
    // The order is fixed by the data: the index is the side number that labelSide() reads from
    // Style, 0 centre, 1 right, 2 left, and placeExample positions the label by the same numbers.
    const char* sideNames[3] = {"Centre", "Right", "Left"};
    for (int i = 0; i < 3; ++i) {
        sideOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(sideNames[i]));
        sides->addButton(sideOptions[static_cast<size_t>(i)], i);
        style->addWidget(sideOptions[static_cast<size_t>(i)], i, 1);
    }
    backColorButton = Button(QStringLiteral("BackColor"));
    foreColorButton = Button(QStringLiteral("ForeColor"));
    style->addWidget(backColorButton, 0, 2);
    style->addWidget(foreColorButton, 1, 2);
    // Position 0 means no icon and position n stands for icon n - 1, so icon 4 is shown as
    // position 5. The maximum is the number of icons and is set in load().
    iconBar = new QScrollBar(Qt::Horizontal);
    iconBar->setPageStep(5);
    iconBar->setMinimum(0);
    iconLabel = new QLabel(QStringLiteral("Icon"));
    WideEnoughFor(iconLabel, QStringLiteral("Icon 888x888 pixels"));
    style->addWidget(iconBar, 3, 0, 1, 2);
    style->addWidget(iconLabel, 3, 2);

    auto* middle = new QVBoxLayout;
    middle->addLayout(boxes);
    middle->addWidget(positionFrame);
    middle->addWidget(styleFrame);
    middle->addStretch();

    applyButton = Button(QStringLiteral("Apply"));
    undoButton = Button(QStringLiteral("Undo unit"));
    undoButton->setEnabled(false);
    moveUpButton = Button(QStringLiteral("Move up"));
    moveDownButton = Button(QStringLiteral("Move down"));
    exportButton = Button(QStringLiteral("Export"));
    importButton = Button(QStringLiteral("Import"));
    clearAllButton = Button(QStringLiteral("Clear all"));
    sortButton = Button(QStringLiteral("Sort"));
    applyStyleButton = Button(QStringLiteral("Apply style"));
    // The command buttons keep their width however wide the example below them grows.
    auto* commandColumn = new QWidget;
    auto* buttons = new QVBoxLayout(commandColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {applyButton, undoButton, moveUpButton, moveDownButton, exportButton, importButton,
                           clearAllButton, sortButton, applyStyleButton})
        buttons->addWidget(b);
    auto* commands = new QVBoxLayout;
    commands->addWidget(commandColumn, 0, Qt::AlignLeft);
    commands->addStretch();

    // The example in the lower right corner: the label and icon as the maps show them, placed
    // against two yellow markers.
    example = new QWidget;
    // The example is a plain QWidget without a subclass, so its events are handed to this window's
    // eventFilter first.
    example->installEventFilter(this);
    // The children of the example have no layout; placeExample moves the others by hand.
    // adjustSize gives the caption its height now, because exampleOrigin() measures from it.
    exampleCaption_ = new QLabel(QStringLiteral("Example"), example);
    exampleCaption_->adjustSize();
    // Siblings made later are drawn on top, so the markers come before the icon and the label,
    // which may cover them.
    exampleVerticalMark = new QFrame(example);
    exampleVerticalMark->setStyleSheet(QStringLiteral("border-left: 1px dotted yellow"));
    exampleHorizontalMark = new QFrame(example);
    exampleHorizontalMark->setStyleSheet(QStringLiteral("border-top: 1px dotted yellow"));
    exampleIcon = new QLabel(example);
    exampleLabel = new QLabel(example);
    exampleLabel->setFrameShape(QFrame::NoFrame);
    commands->addWidget(example);

    membersOnlyCheck = new QCheckBox(QStringLiteral("Show only units that are members of a visible network"));

    auto* top = new QGridLayout(this);
    // Fixed, as the design wants, at the size that shows everything whole in the current font.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(unitList, 0, 0);
    top->addLayout(middle, 0, 1);
    top->addLayout(commands, 0, 2);
    top->addWidget(membersOnlyCheck, 1, 0, 1, 3);

    // Row, text, toggle and value signals also fire when the program sets a control, not only when
    // the user does. refreshing_ is true while updatefields fills them, and selectRow returns at
    // once when it is set.
    connect(unitList, &QListWidget::currentRowChanged, this, &frmUnit::selectRow);
    connect(nameEdit, &QLineEdit::textChanged, this, &frmUnit::nameChanged);
    connect(elevationEdit, &QLineEdit::textChanged, this, &frmUnit::elevationChanged);
    connect(enabledCheck, &QCheckBox::toggled, this, &frmUnit::enabledClicked);
    connect(transparentCheck, &QCheckBox::toggled, this, &frmUnit::transparentClicked);
    connect(noLabelCheck, &QCheckBox::toggled, this, &frmUnit::noLabelClicked);
    connect(lockedCheck, &QCheckBox::toggled, this, &frmUnit::lockedClicked);
    for (int i = 0; i < 3; ++i)
        connect(sideOptions[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // A change of side toggles two radio buttons, one off and one on; acting only on the
            // one switched on runs sideClicked once, with the new side.
            if (on) sideClicked(i);
        });
    connect(iconBar, &QScrollBar::valueChanged, this, &frmUnit::iconChanged);
    connect(backColorButton, &QPushButton::clicked, this, [this] { pickColour(true); });
    connect(foreColorButton, &QPushButton::clicked, this, [this] { pickColour(false); });
    connect(copyButton, &QPushButton::clicked, this, &frmUnit::copyPosition);
    connect(pasteButton, &QPushButton::clicked, this, &frmUnit::pastePosition);
    connect(coordinateEntryButton, &QPushButton::clicked, this, &frmUnit::enterCoordinates);
    connect(placeUnitButton, &QPushButton::clicked, this, &frmUnit::placeAtCursor);
    connect(placeCursorButton, &QPushButton::clicked, this, [this] {
        if (current()) MoveCursor(Units(CurrentUnit).Longitude, Units(CurrentUnit).Latitude);
    });
    connect(addToCitiesButton, &QPushButton::clicked, this, &frmUnit::addToCities);
    connect(getFromCitiesButton, &QPushButton::clicked, this, &frmUnit::getFromCities);
    connect(applyButton, &QPushButton::clicked, this, &frmUnit::applyAndClose);
    connect(undoButton, &QPushButton::clicked, this, &frmUnit::undoUnit);
    // The numbers are the modes of ArrangeUnitTables: 3 exchanges the current unit with the one
    // before it, 2 with the one after it.
    connect(moveUpButton, &QPushButton::clicked, this, [this] { ArrangeUnits(3); });
    connect(moveDownButton, &QPushButton::clicked, this, [this] { ArrangeUnits(2); });
    connect(sortButton, &QPushButton::clicked, this, &frmUnit::sortUnits);
    connect(applyStyleButton, &QPushButton::clicked, this, &frmUnit::applyStyle);
    connect(clearAllButton, &QPushButton::clicked, this, &frmUnit::clearAll);
    connect(exportButton, &QPushButton::clicked, this, &frmUnit::exportUnits);
    connect(importButton, &QPushButton::clicked, this, &frmUnit::importUnits);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this), &QShortcut::activated, this,
            &frmUnit::copyPosition);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this), &QShortcut::activated, this,
            &frmUnit::pastePosition);

    // Last, because load() writes to the lists, boxes and example made above and selects the
    // current unit.
    load();
}

}  // namespace orv
