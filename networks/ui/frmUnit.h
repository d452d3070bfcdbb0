// "Units properties": edits the units one at a time (name, elevation, position, label style, icon,
// lock), places the shown unit, exchanges its position through the clipboard and the city list,
// and sorts, moves and clears the units. Every edit goes straight into the unit tables.
#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "NetModel.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace orv {

// Reorders the unit tables: mode 1 sorts by name (unnamed units last), 2 moves CurrentUnit one
// place down, 3 one place up. Every per-unit and (net, unit) table moves with its unit and every
// registered unit number is renumbered. Returns p, where new unit k was old unit p[k] (p[0] unused).
std::vector<int> ArrangeUnitTables(int mode);
// Blank names, white on black, enabled, position and style 0; every membership removed.
void ClearAllUnits();
// The unit's colours, enabled state, style and icon copied to every other unit.
void ApplyUnitStyleToAll(int unit);

// The clipboard position: latitude TAB longitude TAB elevation CR LF, in the user's locale.
QString UnitPositionText(float lat, float lon, float elevation);
// Reads a pasted position text. False when it holds no TAB; `positionRead` tells whether both
// numbers were read; `elevationField` is the trimmed third field (empty when absent).
struct PastedPosition {
    bool positionRead = false;
    double lat = 0;
    double lon = 0;
    QString elevationField;
};
bool ParseUnitPositionText(const QString& text, PastedPosition& out);
// A real position: finite latitude within -90..90, longitude within -180..180.
bool PositionInRange(double lat, double lon);

// Appends the unit to a city list ("cities.dat"); false on any file error or missing file.
bool AppendUnitToCities(const QString& path, const UnitRecord& unit);
// The name as a city-list field can hold it: quotes and commas replaced, trimmed.
QString CityListName(const QString& name);

class frmUnit : public QDialog {
    Q_OBJECT
public:
    explicit frmUnit(QWidget* owner = nullptr);

    void updatefields();
    void drawlabel();
    void ArrangeUnits(int mode);

    QListWidget* unitList = nullptr;     // List1
    QLineEdit* nameEdit = nullptr;       // Text1
    QLineEdit* elevationEdit = nullptr;  // Text2
    QGroupBox* positionFrame = nullptr;
    QLabel* locatorLabel = nullptr;                // Label1
    QLabel* latLonLabel = nullptr;                 // Label2
    QPushButton* copyButton = nullptr;             // Command10
    QPushButton* pasteButton = nullptr;            // Command11
    QCheckBox* lockedCheck = nullptr;              // Check4
    QPushButton* coordinateEntryButton = nullptr;  // Command4 "Enter LAT LON or QRA"
    QPushButton* placeUnitButton = nullptr;        // Command5 "Place unit at cursor position"
    QPushButton* placeCursorButton = nullptr;      // Command6 "Place cursor at unit position"
    QPushButton* addToCitiesButton = nullptr;      // Command1 "Add unit to cities.dat"
    QPushButton* getFromCitiesButton = nullptr;    // Command3 "Get unit from cities.dat"
    QGroupBox* styleFrame = nullptr;
    QCheckBox* enabledCheck = nullptr;           // Check1
    QCheckBox* transparentCheck = nullptr;       // Check2
    QCheckBox* noLabelCheck = nullptr;           // Check5
    std::array<QRadioButton*, 3> sideOptions{};  // Option1(0..2): Centre, Right, Left
    QPushButton* backColorButton = nullptr;      // Command8
    QPushButton* foreColorButton = nullptr;      // Command9
    QScrollBar* iconBar = nullptr;               // HScroll1
    QLabel* iconLabel = nullptr;                 // Label6
    QPushButton* applyButton = nullptr;          // Command2
    QPushButton* undoButton = nullptr;           // Command7 "Undo unit"
    QPushButton* moveUpButton = nullptr;         // Command18
    QPushButton* moveDownButton = nullptr;       // Command17
    QPushButton* exportButton = nullptr;         // Command14
    QPushButton* importButton = nullptr;         // Command13
    QPushButton* clearAllButton = nullptr;       // Command12
    QPushButton* sortButton = nullptr;           // Command15
    QPushButton* applyStyleButton = nullptr;     // Command16
    QCheckBox* membersOnlyCheck = nullptr;       // Check3
    QWidget* example = nullptr;                  // where the example label and icon are drawn
    QLabel* exampleLabel = nullptr;              // Label4
    QLabel* exampleIcon = nullptr;               // Image1
    QFrame* exampleVerticalMark = nullptr;       // Line1
    QFrame* exampleHorizontalMark = nullptr;     // Line2

    bool changed() const { return changed_; }

    // Where the example's two markers cross, in the example area.
    QPoint exampleOrigin() const;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void selectRow(int row);
    void lockChanged();
    void edited();
    void nameChanged();
    void elevationChanged();
    void enabledClicked();
    void transparentClicked();
    void noLabelClicked();
    void sideClicked(int index);
    void iconChanged();
    void pickColour(bool back);
    void lockedClicked();
    void placeAtCursor();
    void enterCoordinates();
    void addToCities();
    void getFromCities();
    void copyPosition();
    void pastePosition();
    void undoUnit();
    void sortUnits();
    void applyStyle();
    void clearAll();
    void applyAndClose();
    void exportUnits();
    void importUnits();
    int labelSide() const;
    void placeExample();
    bool current() const { return Units.contains(CurrentUnit); }

    QLabel* exampleCaption_ = nullptr;
    bool refreshing_ = false;
    bool changed_ = false;
    UnitRecord snapshot_;
    uint8_t snapshotIcon_ = 0;
    int16_t snapshotUnit_ = 0;
};

}  // namespace orv
