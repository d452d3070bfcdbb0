// "WGS coordinates": one position typed in any of three forms kept in step (degrees-minutes-seconds
// with hemisphere buttons, decimal degrees, locator or grid reference). Exchanges the position
// through MapInfoEdit; Apply sets TaskState to 1.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class frmDMS : public QDialog {
    Q_OBJECT
public:
    explicit frmDMS(QWidget* owner = nullptr);

    // Text1(0..5): 0..2 longitude degrees, minutes, seconds; 3..5 latitude degrees, minutes, seconds.
    std::array<QLineEdit*, 6> dmsEdits{};
    QPushButton* longitudeHemisphereButton = nullptr;  // Command1: "E" or "W"
    QPushButton* latitudeHemisphereButton = nullptr;   // Command2: "N" or "S"
    std::array<QLineEdit*, 2> decimalEdits{};          // Text3(0..1): 0 longitude, 1 latitude
    QLineEdit* locatorEdit = nullptr;                  // Text2: locator or grid reference
    QLabel* locatorLabel = nullptr;                    // Label9: "QRA" or "MGRS"
    QPushButton* applyButton = nullptr;                // Command3
    QPushButton* cancelButton = nullptr;               // Command4

    float workingLon() const { return lon_; }
    float workingLat() const { return lat_; }

private:
    void fillDms();
    void fillDecimal();
    void fillLocator();
    void readDms();
    void readDecimal();
    void readLocator();
    void toggleLongitudeHemisphere();
    void toggleLatitudeHemisphere();
    void apply();

    float lon_ = 0;
    float lat_ = 0;
    bool guard_ = false;  // set while the dialog writes its own boxes
};

}  // namespace orv
