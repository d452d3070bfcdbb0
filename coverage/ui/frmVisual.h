// "Visual coverage": the options of the visual coverage. Apply stores them into the coverage values,
// clamped, and closes the window; the command then runs the coverage on CurrentPicture. The target
// option is stored the moment it is clicked.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class frmVisual : public QDialog {
    Q_OBJECT
public:
    // Load: the observer list, the boxes from CoverageRecord and the visual settings, the target
    // option and the two plot check boxes with their colours.
    explicit frmVisual(QWidget* owner = nullptr);

    QComboBox* observerList = nullptr;          // Combo1
    QLabel* sensorLabel = nullptr;              // Label3
    QLineEdit* sensorHeightBox = nullptr;       // Text1
    QRadioButton* napOption = nullptr;          // Option2(0)
    QRadioButton* fixedOption = nullptr;        // Option2(1)
    QLabel* targetLabel = nullptr;              // Label1
    QLineEdit* targetHeightBox = nullptr;       // Text2
    QLineEdit* azimuthMinBox = nullptr;         // Text3
    QLineEdit* azimuthMaxBox = nullptr;         // Text4
    QLineEdit* azimuthStepBox = nullptr;        // Text5
    QLineEdit* minRangeBox = nullptr;           // Text6
    QLineEdit* maxRangeBox = nullptr;           // Text7
    QLineEdit* angleMinBox = nullptr;           // Text8
    QLineEdit* angleMaxBox = nullptr;           // Text9
    QCheckBox* contourCheck = nullptr;          // Check1(1)
    QPushButton* contourColorButton = nullptr;  // Command2(1)
    QCheckBox* fillCheck = nullptr;             // Check1(2)
    QPushButton* fillColorButton = nullptr;     // Command2(2)
    QPushButton* applyButton = nullptr;         // Apply(0)
    QPushButton* cancelButton = nullptr;        // Cancel

    // The colours the two plot check boxes show their text in.
    uint32_t contourColor() const { return contourColor_; }
    uint32_t fillColor() const { return fillColor_; }

    // The event handlers, as the controls run them.
    void targetOptionClick(int index);
    void plotCheckClick(int index);
    void colorClick(int index);
    // Stores everything and closes the window; the caller then runs the coverage.
    void apply();
    bool started() const { return started_; }

private:
    void setContourColor(uint32_t c);
    void setFillColor(uint32_t c);

    uint32_t contourColor_ = 0, fillColor_ = 0;
    bool started_ = false;
};

}  // namespace orv
