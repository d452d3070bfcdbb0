// "Elevation grid (m)": the elevations of the 5 x 5 map cells around the program cursor, its
// position and locator, and on demand a magnified view of the picture around it. The cursor moves
// fill it (while View > Elevation grid is checked); its keys and cell clicks move the cursor.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace orv {

// Program-wide state of the window, kept for the run: the zoom view is shown, and where the window
// stood when it last closed (twips; GridWindowLeft 0: never placed).
extern bool GridZoom;
extern int32_t GridWindowLeft;
extern int32_t GridWindowTop;

// What the window needs of the picture windows and the program cursor, which live outside this
// folder.
struct ElevationGridServices {
    struct Cursor {
        float lon = 0;
        float lat = 0;
        int32_t col = 0;  // the map cell under the cursor
        int32_t row = 0;
    };
    std::function<Cursor()> cursor;
    std::function<void(float lon, float lat)> moveCursor;
    // The open picture windows in opening order, numbered from 1: how many there are, the number of
    // the main window's active one (0 when the active window is none of them), and bringing one to
    // the front.
    std::function<int()> pictureCount;
    std::function<int()> activePictureNumber;
    std::function<void(int number)> bringPictureToFront;
};
void SetElevationGridServices(ElevationGridServices services);

// The texts of the 25 cells around cell (col, row) of MapGrid: label k shows cell
// (col + dx, row + dy) with k = 12 + dx - 5 dy, so the top row is the northernmost; "-" off the grid.
std::array<QString, 25> GridCellTexts(double col, double row);

// Where a window of `window` (its frame) opens, top-left in pixels: where it last closed, while that
// leaves the main window's menu bar and toolbar (`bars`) free; the first time, and when it would
// cover them, with its bottom-right corner at 97 % and 95 % of `area` (the main window's picture
// area; the screen when there is none), moved as little as needed to lie within it. In either case
// moved as little as needed to lie wholly on `screen`.
QPoint GridWindowPosition(const QRect& screen, const QRect& area, const QRect& bars, const QSize& window,
                          int32_t leftTwips, int32_t topTwips);
// `at` moved as little as needed for a window of `window` to lie wholly on `screen`.
QPoint KeepOnScreen(const QRect& screen, const QSize& window, QPoint at);

class frmGrid : public QWidget {
    Q_OBJECT
public:
    explicit frmGrid(QWidget* owner = nullptr);

    std::array<QLabel*, 25> cellLabels{};  // Label1(0..24), five rows of five, north row first
    QFrame* cellFrame = nullptr;           // the frame that holds them
    QLabel* positionLabel = nullptr;       // Label2: latitude and longitude
    QLabel* locatorLabel = nullptr;        // Label4
    QPushButton* zoomButton = nullptr;     // Command1: ">" hidden, "<" shown
    QWidget* zoomView = nullptr;           // Picture1: 151 x 151, red dotted cross-hairs at 76

    // The cursor's read-outs (the cursor moves write them): the cells around cell (col, row), which
    // the cell clicks and the arrow keys then start from, also when it lies off the map.
    void showCells(double col, double row);
    void showPosition(float lon, float lat);
    // The zoom view's picture: 150 x 150 pixels painted from its top-left corner over black.
    void setZoomPicture(const QImage& picture);
    QImage zoomPicture() const;

    // Command1: shows or hides the zoom view, keeping the window in the picture area it lay in and on
    // the screen.
    void toggleZoom();
    // Cell k clicked: the cursor to the centre of that cell.
    void cellClicked(int k);
    // Closed by the program (Esc, the tool-window rule): View > Elevation grid keeps its mark.
    void closeByProgram();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeOnOpening();
    // After a change of width: the window moved as little as needed to stay within what held it
    // before (the picture area, or else the screen).
    void keepInPlace(const QRect& before);
    bool switchPicture(int key, Qt::KeyboardModifiers modifiers);
    void moveToCell(double col, double row);
    // The cell the window shows in its middle (the cursor's, until a move fills the window).
    std::pair<double, double> centre() const;

    bool closingByProgram_ = false;
    bool shown_ = false;
    double centreCol_ = 0;
    double centreRow_ = 0;
};

// The open window, if any.
frmGrid* ElevationGridWindow();
// The open window, or a new one (hidden, placed and sized as it opens).
frmGrid* OpenElevationGridWindow();
// Whether the cursor moves fill the window: the mark of View > Elevation grid.
bool ElevationGridOn();
// The tool-window rule's closing of the window.
void RegisterElevationGridWindow();

// Back to the start values (tests); closes an open window.
void ResetElevationGrid();

}  // namespace orv
