// "Heigth Above Average Terrain": the centre, the antenna height and the radial pattern of the HAAT
// report; Apply keeps the pattern, closes the window and writes and opens "Haat.txt".
#pragma once

#include <QDialog>

#include "HaatReport.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orv {

class frmHaat : public QDialog {
    Q_OBJECT
public:
    // Load: the centre list, the antenna height from CoverageRecord's SensorHeight and the stored
    // radial pattern.
    explicit frmHaat(QWidget* owner = nullptr);

    QComboBox* centreList = nullptr;        // Combo1
    QLineEdit* antennaHeightBox = nullptr;  // Text1
    QLineEdit* azimuthStepBox = nullptr;    // Text2
    QLineEdit* distanceStepBox = nullptr;   // Text3
    QLineEdit* pointsBox = nullptr;         // Text4
    QLineEdit* startDistanceBox = nullptr;  // Text5
    QPushButton* usaButton = nullptr;       // Command3
    QPushButton* euroButton = nullptr;      // Command4
    QPushButton* applyButton = nullptr;     // Command1
    QPushButton* cancelButton = nullptr;    // Command2

    // The values the boxes hold, clamped to their bounds.
    float antennaHeight() const { return antennaHeight_; }
    const HaatPattern& pattern() const { return pattern_; }

    // The event handlers, as the controls run them.
    void presetClick(const HaatPattern& preset);
    void apply();

private:
    void selectBoxes();

    float antennaHeight_ = 0;
    HaatPattern pattern_;
};

// Writes "Haat.txt" in the user data folder for the centre and pattern and opens it in the text
// viewer; a file that cannot be written is reported and not opened.
void WriteHaatReport(float latitude, float longitude, float groundElevation, float antennaHeight,
                     const HaatPattern& pattern);

// The clock of the report's time and date (tests); null restores the real one.
void SetHaatClock(std::function<QDateTime()> clock);

}  // namespace orv
