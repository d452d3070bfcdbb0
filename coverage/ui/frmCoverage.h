// "Single polar Radio coverage": the options of the polar coverage. Apply stores them, closes the
// window and runs the coverage on CurrentPicture; every close saves the window's seven settings.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class frmCoverage : public QDialog {
    Q_OBJECT
public:
    // Load: fills every control from the settings, CoverageRecord and the per-unit memories.
    explicit frmCoverage(QWidget* owner = nullptr);

    QComboBox* centreList = nullptr;                  // Combo2(0)
    QComboBox* mobileList = nullptr;                  // Combo2(1)
    QComboBox* netList = nullptr;                     // Combo3
    std::array<QRadioButton*, 2> directionOptions{};  // Option2(0..1)
    QLineEdit* minRangeBox = nullptr;                 // Text8
    QLineEdit* maxRangeBox = nullptr;                 // Text5
    QLineEdit* azimuthMinBox = nullptr;               // Text1
    QLineEdit* azimuthMaxBox = nullptr;               // Text2
    QLineEdit* azimuthStepBox = nullptr;              // Text3
    QCheckBox* linkAzimuthCheck = nullptr;            // Check2
    QLineEdit* antennaAzimuthBox = nullptr;           // Text4
    QComboBox* patternList = nullptr;                 // Combo1
    QCheckBox* drawPatternCheck = nullptr;            // Check4
    QPushButton* viewPatternButton = nullptr;         // Command5
    std::array<QRadioButton*, 4> unitOptions{};       // Option1(0..3)
    QCheckBox* autoSetCheck = nullptr;                // Check5
    QLineEdit* fromBox = nullptr;                     // Text6
    QLineEdit* toBox = nullptr;                       // Text7
    QCheckBox* contourCheck = nullptr;                // Check1(1)
    QPushButton* contourColorButton = nullptr;        // Command2(1)
    QCheckBox* fillCheck = nullptr;                   // Check1(2)
    QPushButton* fillColorButton = nullptr;           // Command2(2)
    QCheckBox* rainbowCheck = nullptr;                // Check3
    QPushButton* applyButton = nullptr;               // Command1
    QPushButton* cancelButton = nullptr;              // Command3

    // The colours the two plot check boxes show their text in (0 = black, rainbow for the fill).
    uint32_t contourColor() const { return contourColor_; }
    uint32_t fillColor() const { return fillColor_; }
    // Net index of each entry of the net list.
    const std::vector<int16_t>& commonNets() const { return commonNets_; }

    // The event handlers, as the controls run them.
    void unitListsClick();
    void linkAzimuthClick();
    void plotCheckClick(int index);
    void autoSetClick();
    void rainbowClick();
    void unitOptionClick(int index);
    void colorClick(int index);
    void viewPatternClick();
    // Stores everything and closes the window when the coverage can run; the caller then runs it.
    // False when the window stays open.
    bool apply();
    bool started() const { return started_; }

public slots:
    void done(int result) override;

private:
    void setContourColor(uint32_t c);
    void setFillColor(uint32_t c);
    void checkAzimuthBoxes();
    void checkRangeBoxes();
    void checkThresholdBoxes();
    int selectedUnit() const;
    bool patternNameFits();
    void fillSignalThresholds(double from, double to);

    std::vector<int16_t> commonNets_;
    uint32_t contourColor_ = 0, fillColor_ = 0;
    bool saved_ = false;
    bool started_ = false;
};

}  // namespace orv
