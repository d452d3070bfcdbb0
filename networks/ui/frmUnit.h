// "Units properties": edits the units one at a time (name, elevation, position, label style, icon,
// lock), places the shown unit, exchanges its position through the clipboard and the city list,
// and sorts, moves and clears the units. Every edit goes straight into the unit tables.
#pragma once

#include <QDialog>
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

    QListWidget* List1 = nullptr;
    QLineEdit* Text1 = nullptr;  // name
    QLineEdit* Text2 = nullptr;  // elevation
    QGroupBox* PositionFrame = nullptr;
    QLabel* Label1 = nullptr;          // locator
    QLabel* Label2 = nullptr;          // latitude and longitude
    QPushButton* Command10 = nullptr;  // Copy
    QPushButton* Command11 = nullptr;  // Paste
    QCheckBox* Check4 = nullptr;       // Locked
    QPushButton* Command4 = nullptr;   // coordinate entry
    QPushButton* Command5 = nullptr;   // place unit at cursor
    QPushButton* Command6 = nullptr;   // place cursor at unit
    QPushButton* Command1 = nullptr;   // add unit to cities.dat
    QPushButton* Command3 = nullptr;   // get unit from cities.dat
    QGroupBox* StyleFrame = nullptr;
    QCheckBox* Check1 = nullptr;  // Enabled
    QCheckBox* Check2 = nullptr;  // Transparent
    QCheckBox* Check5 = nullptr;  // No label
    std::array<QRadioButton*, 3> Option1{};
    QPushButton* Command8 = nullptr;  // BackColor
    QPushButton* Command9 = nullptr;  // ForeColor
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* Command2 = nullptr;   // Apply
    QPushButton* Command7 = nullptr;   // Undo unit
    QPushButton* Command18 = nullptr;  // Move up
    QPushButton* Command17 = nullptr;  // Move down
    QPushButton* Command14 = nullptr;  // Export
    QPushButton* Command13 = nullptr;  // Import
    QPushButton* Command12 = nullptr;  // Clear all
    QPushButton* Command15 = nullptr;  // Sort
    QPushButton* Command16 = nullptr;  // Apply style
    QCheckBox* Check3 = nullptr;
    QLabel* Label4 = nullptr;  // example label
    QLabel* Image1 = nullptr;  // example icon
    QFrame* Line1 = nullptr;
    QFrame* Line2 = nullptr;

    bool changed() const { return changed_; }

    // The example's marker position in pixels.
    static constexpr int X0 = 7920 / 15;
    static constexpr int Y0 = 5760 / 15;

protected:
    void done(int result) override;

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
    bool current() const { return Units.contains(CurrentUnit); }

    bool refreshing_ = false;
    bool changed_ = false;
    UnitRecord snapshot_;
    uint8_t snapshotIcon_ = 0;
    int16_t snapshotUnit_ = 0;
};

}  // namespace orv
