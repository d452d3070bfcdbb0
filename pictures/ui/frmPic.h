// The picture window: the document window that shows a map, a calibrated or loaded picture or a
// view, with its georeference (the PicData members) and its drawing surface Picture1.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "PicData.h"
#include "PictureSurface.h"

class QLabel;
class QMdiArea;
class QScrollBar;
class QSizeGrip;

namespace orv {

class frmPic : public QWidget, public PicData {
    Q_OBJECT
public:
    explicit frmPic(QWidget* parent = nullptr);
    ~frmPic() override;

    PictureSurface* Picture1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QSizeGrip* Picture2 = nullptr;
    // The APRS information of a unit: light yellow, bordered, sized to its text, hidden; a click
    // hides it. It lies on Picture1, its top 10 pixels below the picture's top.
    QLabel* Label1 = nullptr;

    // Private drag state, kept between input events.
    int32_t dragX0 = 0, dragY0 = 0, dragX1 = 0, dragY1 = 0;
    int16_t lastShift = 0;
    bool linkToggle = false;
    QString selectionText;
    float lastMouseLon = 0, lastMouseLat = 0;
    // A coverage was kept in the picture since the map was last drawn into it: a new coverage
    // painted over it would mix the colours of both.
    bool HoldsKeptCoverage = false;
    // The kept picture as the map drawing left it (its cache key; 0 when none): while the picture
    // is still that, it holds no work of the user's that a save would keep, since the map in its
    // file draws it again.
    qint64 DrawnMapKey = 0;
    bool HoldsOnlyTheDrawnMap() const { return DrawnMapKey != 0 && Picture1 && Picture1->kept().cacheKey() == DrawnMapKey; }

    // The window's caption (its sub-window's title inside the main window).
    void setCaption(const QString& caption);
    QString caption() const;
    // The window frame: the sub-window inside the main window, or this widget alone.
    QWidget* frame() const;
    // The size that shows the whole picture.
    QSize sizeHint() const override;

    // Activation: shows Source in the status line while no task runs.
    void Activate();

    // Input (keys of the whole window, presses and moves on Picture1). Buttons and modifiers are
    // Qt's; `shift` is the state as Shift 1, Ctrl 2, Alt 4.
    void KeyDown(int key, int shift);
    void PictureMouseDown(Qt::MouseButton button, int shift, float x, float y);
    void PictureMouseMove(Qt::MouseButtons buttons, int shift, float x, float y);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// Lays out Picture1, the scroll bars and the size grip of a picture window.
void ArrangePicture(frmPic* window);

// The picture window the running command works on.
extern QPointer<frmPic> CurrentPicture;

// What the main window lends the picture windows: the frame they open in and its ChildState
// (0 normal, 2 maximised). Without a frame, picture windows open on their own (tests).
struct PictureHost {
    QMdiArea* mdiArea = nullptr;
    int16_t* childState = nullptr;
};
void SetPictureHost(const PictureHost& host);
const PictureHost& GetPictureHost();

// Creates a picture window and shows it in the host frame.
frmPic* NewPictureWindow();
// Gives a picture window in the host frame, once its picture is in it, the size that shows the whole
// picture as far as the frame has room, and a place where all of it lies inside the frame: a title
// bar below and right of the window opened just before it, else the frame's top-left corner. A
// maximised or minimised window, or one outside a frame, is left as it is.
void PlacePictureWindow(frmPic* window);
// The open picture windows in the order they were opened.
std::vector<frmPic*> PictureWindows();
// The active picture window, or null when the active child is not one.
frmPic* ActivePicture();
// Brings a picture window to the front and makes it the active child.
void ActivatePictureWindow(frmPic* window);

// The busy state of a task: every picture's drawing surface takes no mouse input (keys still reach
// the window, so that Esc stops the task); afterwards the active picture's surface has the focus.
void SetPicturesBusy(bool busy);

// Every picture window loses its volatile drawings, its selection and its rubber band (the
// pictures' part of clearing the overlays).
void ClearPictureLayers();

// Whether the main window's mouse-coordinate read-out is on (its "mnuMouseCoor" item).
void SetMouseCoordinatesSource(std::function<bool()> source);

// What Esc does to the unit selection before it clears the overlays: installed by the networks
// code, which owns the units (null: nothing).
void SetUnitSelectionClearer(std::function<void()> clearer);

// What a press on a picture, or Enter with the cursor inside it, hands to the object editor: the
// position and the pixel where the added point is marked. Installed by the editor's code, which
// acts only while its add mode is on (null: nothing).
void SetObjectPointHandler(std::function<void(frmPic* window, float lon, float lat, float x, float y)> handler);

// The conversions on a window's current picture size.
bool LonLatToPixel(const frmPic* window, float lon, float lat, float& x, float& y);
bool PixelToLonLat(const frmPic* window, float x, float y, float& lon, float& lat);

}  // namespace orv
