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
    std::function<bool(float& lon, float& lat)> chooseCity;  // the city list (modal)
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

    QLineEdit* Text1 = nullptr;       // longitude
    QLineEdit* Text2 = nullptr;       // latitude
    QLabel* Label1 = nullptr;         // degrees, minutes, tenths of seconds
    QLabel* Label2 = nullptr;         // locator
    QPushButton* Command3 = nullptr;  // Use cursor position
    QPushButton* Command1 = nullptr;  // World map
    QPushButton* Command2 = nullptr;  // Select a city name
    QPushButton* Command4 = nullptr;  // Enter LAT LON or ...
    QComboBox* Combo2 = nullptr;      // units
    QLineEdit* Text3 = nullptr;       // W
    QLineEdit* Text4 = nullptr;       // H
    QLabel* Label14 = nullptr;        // size warning
    QLineEdit* Text5 = nullptr;       // width in km
    QLineEdit* Text6 = nullptr;       // height in km
    std::array<QComboBox*, 5> Combo1{};
    std::array<QLineEdit*, 5> Text7{};
    std::array<QPushButton*, 5> Command7{};
    QCheckBox* Check2 = nullptr;      // Ignore missing files
    QLineEdit* Text8 = nullptr;       // no-data elevation
    QCheckBox* Check1 = nullptr;      // Adjust units elevation
    QCheckBox* Check3 = nullptr;      // Merge pictures
    QCheckBox* Check4 = nullptr;      // Force gray scale
    QLabel* Label10 = nullptr;        // corners
    QPushButton* Command5 = nullptr;  // Apply
    QPushButton* Command6 = nullptr;  // Cancel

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
