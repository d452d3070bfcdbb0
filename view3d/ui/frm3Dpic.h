// The 3D picture dialog: viewing angles, distance, exaggeration, perspective, offsets, picture size
// and the networks' height, with a live wireframe preview of the map's footprint.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>

#include "View3D.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace orv {

class frmPic;

class frm3Dpic : public QDialog {
    Q_OBJECT
public:
    explicit frm3Dpic(QWidget* owner = nullptr);

    // Fills the controls from View3D (clamped) and redraws the preview; their handlers stay quiet.
    void updatectl();
    // The preview and the value labels from View3D and ViewTerms3D.
    void DrawPreview3D();

    void apply();
    void cancel();
    void defaults();
    void showNets();

    QScrollBar* offsetXBar = nullptr;        // HScroll1 (ofx)
    QScrollBar* offsetYBar = nullptr;        // VScroll1 (ofy)
    QScrollBar* horizontalAngleBar = nullptr;  // HScroll2 (theta)
    QScrollBar* verticalAngleBar = nullptr;    // VScroll2 (phi)
    QScrollBar* distanceBar = nullptr;         // HScroll3 (disto)
    QScrollBar* reliefBar = nullptr;           // HScroll4 (amplx)
    QScrollBar* perspectiveBar = nullptr;      // HScroll5 (aper)
    QScrollBar* netsElevationBar = nullptr;    // HScroll6 (NetworksElevation)
    QLineEdit* widthEdit = nullptr;            // Text1 "Width (Pixels)"
    QLineEdit* heightEdit = nullptr;           // Text2 "Height (Pixels)"
    QLabel* preview = nullptr;                 // Picture3
    std::array<QLabel*, 6> valueLabels{};      // Label1(0..5)
    QPushButton* applyButton = nullptr;        // Command1
    QPushButton* cancelButton = nullptr;       // Command2
    QPushButton* defaultButton = nullptr;      // Command3
    QPushButton* showNetsButton = nullptr;     // Command4

private:
    void barMoved(QScrollBar* bar, float& field);
    void sizeTyped(bool width);
    void showNetsElevation();

    View3DRecord saved_;
    bool filling_ = false;
};

// Where the dialog reaches outside the 3D views: the 2D source search, the networks drawing.
struct View3DDialogServices {
    std::function<bool()> findSource;   // FindSourcePicture
    std::function<void()> drawNetworks;  // DrawNetworks(0)
};
void SetView3DDialogServices(View3DDialogServices services);

// The preview box inside its 209 x 145 area at (8, 8) for a picture of width x height pixels.
QRect PreviewBox3D(int width, int height);

// Opens the dialog: true for a new 3D picture, false on the active 3D picture (which is also the
// window it will redraw).
void Show3DDialog(bool newPicture);

}  // namespace orv
