// "Map properties": the centre, size and layer slots of the map to build; Apply builds it.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

struct MapHistoryEntry;

// What the window shows from subsystems outside this folder; a missing one disables its control.
struct MapPropertiesServices {
    struct UnitPlace {
        QString name;
        float lon = 0;
        float lat = 0;
    };
    std::function<std::vector<UnitPlace>()> units;           // the unit table in its order
    std::function<bool(float& lon, float& lat)> cursor;      // the program cursor
    std::function<void()> showWorldMap;                      // the world-map picture window
};
void SetMapPropertiesServices(MapPropertiesServices services);

class frmMapPro : public QDialog {
    Q_OBJECT
public:
    // Loads the window from the current map (MapInfo, MapGrid, the layer slots).
    explicit frmMapPro(QWidget* owner = nullptr);

    void updatefields();
    void updatesize();
    // Apply: builds the map (nothing at all while every slot is "None").
    void apply();

    int16_t W = 0;  // cells
    int16_t H = 0;
    int16_t noDataEdit() const { return noData_; }

    QLineEdit* longitudeEdit = nullptr;                // Text1
    QLineEdit* latitudeEdit = nullptr;                 // Text2
    QLabel* dmsLabel = nullptr;                        // Label1: degrees, minutes, tenths of seconds
    QLabel* locatorLabel = nullptr;                    // Label2
    QPushButton* cursorButton = nullptr;               // Command3 "Use cursor position"
    QPushButton* worldMapButton = nullptr;             // Command1
    QPushButton* cityButton = nullptr;                 // Command2 "Select a city name"
    QPushButton* coordinateEntryButton = nullptr;      // Command4 "Enter LAT LON or ..."
    QComboBox* unitCombo = nullptr;                    // Combo2
    QLineEdit* widthCellsEdit = nullptr;               // Text3: W
    QLineEdit* heightCellsEdit = nullptr;              // Text4: H
    QLabel* sizeWarningLabel = nullptr;                // Label14
    QLineEdit* widthKmEdit = nullptr;                  // Text5
    QLineEdit* heightKmEdit = nullptr;                 // Text6
    std::array<QComboBox*, 5> layerKindCombos{};       // Combo1(0..4), slot 4 at the top
    std::array<QLineEdit*, 5> layerPathEdits{};        // Text7(0..4)
    std::array<QPushButton*, 5> layerBrowseButtons{};  // Command7(0..4)
    QCheckBox* ignoreMissingCheck = nullptr;           // Check2
    QLineEdit* noDataElevationEdit = nullptr;          // Text8: "Initialize matrix with elevation (m)"
    QCheckBox* adjustUnitsCheck = nullptr;             // Check1
    QCheckBox* mergePicturesCheck = nullptr;           // Check3
    QCheckBox* grayScaleCheck = nullptr;               // Check4
    QLabel* cornersLabel = nullptr;                    // Label10
    QPushButton* applyButton = nullptr;                // Command5
    QPushButton* cancelButton = nullptr;               // Command6

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void load();
    void centreChanged();
    void browse(int slot);
    void chooseUnit(int index);
    void cancel();

    int16_t noData_ = 0;
    std::vector<std::pair<float, float>> unitPlaces_;
};

// The open window, if any.
frmMapPro* MapPropertiesWindow();
// Opens the window fresh (closing one already open), modeless over the main window.
frmMapPro* ShowMapProperties();
// Opens it on a history entry: caption "Map#<index> ..\<name> properties" and the entry's values.
frmMapPro* ShowMapPropertiesOn(int16_t index, const MapHistoryEntry& entry);
// The menu commands "Map properties", "Previous map" and "Next map", and the tool-window closer.
void RegisterMapPropertiesCommands();

}  // namespace orv
