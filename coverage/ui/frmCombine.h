// "Combined cartesian Radio coverage": the inputs of the combined coverage. Every control stores its
// value at once; Apply closes the window and the caller runs the coverage, "Load" closes it and the
// caller paints the chosen data file; "Save settings" and "Load settings" keep a ".cov" file.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orv {

class frmCombine : public QDialog {
    Q_OBJECT
public:
    // Opening: the selection mode from the picture, the rainbow choice, the output boxes, loadfields.
    explicit frmCombine(QWidget* owner = nullptr);

    QComboBox* mobileList = nullptr;                  // Combo1
    QComboBox* netList = nullptr;                     // Combo2
    QListWidget* unitList = nullptr;                  // List1
    QGroupBox* unitFrame = nullptr;                   // Frame4
    QComboBox* patternList = nullptr;                 // Combo3
    QLineEdit* azimuthBox = nullptr;                  // Text3
    QCheckBox* drawPatternCheck = nullptr;            // Check3
    QPushButton* viewPatternButton = nullptr;         // Command6
    QLineEdit* heightBox = nullptr;                   // Text4
    std::array<QRadioButton*, 2> directionOptions{};  // Option2(0..1)
    std::array<QRadioButton*, 2> modeOptions{};       // Option3(0..1)
    std::array<QRadioButton*, 4> unitOptions{};       // Option1(0..3)
    QLineEdit* fromBox = nullptr;                     // Text1(0)
    QLineEdit* toBox = nullptr;                       // Text1(1)
    QLineEdit* drawSizeBox = nullptr;                 // Text2
    QFrame* colorSwatch = nullptr;                    // Shape1
    QPushButton* colorButton = nullptr;               // Command1
    QCheckBox* rainbowCheck = nullptr;                // Check1
    QCheckBox* rasterCheck = nullptr;                 // Check2
    QCheckBox* framesCheck = nullptr;                 // Check4
    QPushButton* applyButton = nullptr;               // Command2
    QPushButton* cancelButton = nullptr;              // Command3
    QPushButton* loadSettingsButton = nullptr;        // Command4
    QPushButton* saveSettingsButton = nullptr;        // Command5
    QPushButton* loadDataButton = nullptr;            // Command7

    // Fills every list and box from the combined coverage values.
    void loadfields();
    // The handlers, as the controls run them.
    void unitListClick();
    void patternClick();
    void drawPatternClick();
    void signalUnitClick(int index);
    void rainbowClick();
    void colorClick();
    void viewPatternClick();
    void apply();
    void loadData();
    void saveSettings();
    void loadSettings();

    // What the caller runs after the window closed.
    enum class Next { Nothing, Compute, LoadPlot };
    Next next() const { return next_; }
    const QString& plotPath() const { return plotPath_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int selectedUnit() const;  // unit index of the List1 selection, 0 for none
    void takeChoices();         // mobile, net and bit 0 of the flags from the controls
    void fillSignalThresholds();
    void showColor();

    bool filling_ = false;
    Next next_ = Next::Nothing;
    QString plotPath_;
};

}  // namespace orv
