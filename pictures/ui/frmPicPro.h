// Map picture properties: how the elevation map is drawn into a map picture (draw mode, colour range,
// shading, contours, cities, objects). Edits MapInfoEdit and MapBoundsEdit and hands them over on
// Apply (TaskState 1); the caller draws.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class frmPic;

// The 3D subsystem's openers behind "3D picture" and "Stereo"; a button without one is disabled.
struct PicProServices {
    std::function<void()> open3DPicture;  // NewPicture3D set, the source found, the 3D dialog shown
    std::function<void()> makeStereo;     // the stereo picture of the 2D source
};
void SetPicProServices(PicProServices services);

class frmPicPro : public QDialog {
    Q_OBJECT
public:
    explicit frmPicPro(QWidget* owner = nullptr);

    // Fills the whole dialog from the active picture (or the current map in new-picture mode).
    void updatefields();
    void apply();
    void stereo();
    void picture3D();

    std::array<QRadioButton*, 6> drawModeOptions{};  // Option1(0..5)
    QLineEdit* bottomElevationEdit = nullptr;        // Text1
    QLineEdit* topElevationEdit = nullptr;           // Text2
    QLineEdit* contrastEdit = nullptr;               // Text3
    QLineEdit* brightnessEdit = nullptr;             // Text4
    QLineEdit* lightAzimuthEdit = nullptr;           // Text5
    std::array<QCheckBox*, 4> contourChecks{};       // Check1(0..3)
    QLineEdit* contourIntervalEdit = nullptr;        // Text8
    QCheckBox* drawObjectsCheck = nullptr;           // Check6
    QCheckBox* showCitiesCheck = nullptr;            // Check3
    QCheckBox* transparentCheck = nullptr;           // Check5
    QPushButton* coloursButton = nullptr;            // Command7 "Colors..."
    QPushButton* fontButton = nullptr;               // Command4
    QPushButton* applyButton = nullptr;              // Command2
    QPushButton* cancelButton = nullptr;             // Command5
    QPushButton* picture3DButton = nullptr;          // Command3
    QPushButton* stereoButton = nullptr;             // Command6
    QLineEdit* objectFolderEdit = nullptr;           // Text7
    QPushButton* browseButton = nullptr;             // Command10
    QLabel* statisticsLabel = nullptr;               // Label1

private:
    void modeChosen(int mode);
    void enableFontAndTransparent();
    // Steps shared by Apply and Stereo; false when the contour interval is refused.
    bool takeOver();

    QPointer<frmPic> edited_;  // EditedPicture
};

}  // namespace orv
