// "User defined picture": a georeference typed or picked for a picture, by its four corners or by a
// centre and a vertical size, with its calibration file. A modeless tool window of the main window.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class frmPic;

class frmCustom : public QDialog {
    Q_OBJECT
public:
    // Loads from the active picture window.
    explicit frmCustom(QWidget* owner = nullptr);

    // Method 0 four corners, 1 centre and size (CustomMethod).
    int16_t method() const { return method_; }
    void chooseMethod(int16_t method);
    // Validates, then georeferences the picture and offers its calibration file; false (the dialog
    // stays open and the picture unchanged) when the input cannot make a georeference.
    bool apply();

    // Index 0..3 the corners (upper left, upper right, lower right, lower left), 4 the centre.
    std::array<QLineEdit*, 5> lonEdits{};         // lon(0..4)
    std::array<QLineEdit*, 5> latEdits{};         // lat(0..4)
    std::array<QPushButton*, 5> cursorButtons{};  // Command3(0..4) "Cursor"
    std::array<QPushButton*, 5> modifyButtons{};  // Command6(0..4) "Modify"
    QLineEdit* sizeKmEdit = nullptr;              // SizeKm "Vertical size (km)"
    QLineEdit* sourceEdit = nullptr;              // Text1 "Data source"
    std::array<QPushButton*, 2> methodButtons{};  // Command7(0..1)
    std::array<QGroupBox*, 2> methodFrames{};     // Frame(0..1)
    QPushButton* applyButton = nullptr;           // Command8
    QPushButton* cancelButton = nullptr;          // Command4
    QLabel* shapeLabel = nullptr;                 // Label5

private:
    void load();
    void modify(int k);

    QPointer<frmPic> edited_;  // EditedPicture
    int16_t method_ = 0;
};

// Opens the dialog on the active picture (one at a time) and closes it.
frmCustom* ShowCustomGeoref();
void CloseCustomGeoref();

}  // namespace orv
