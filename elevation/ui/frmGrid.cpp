// "Elevation grid (m)": the 25 cells around the cursor, the zoom view, the window's keys, clicks and
// placement.
#include "frmGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "CoordText.h"
#include "MapData.h"
#include "ProgramHooks.h"
#include "ToolStrip.h"
#include "frmMain.h"

namespace orv {

// Shows the map elevations around the cursor and turns arrow keys and cell clicks into cursor
// moves. Control runs in a circle through gServices: a key or click asks for a move, and the code
// that moves the cursor writes the new cells and position back with showCells() and
// showPosition(). The window is deleted when it closes, so what must outlast it stands in these
// three variables: closeEvent() saves the place, toggleZoom() the zoom state, and the next
// constructor reads them.
bool GridZoom = false;
int32_t GridWindowLeft = 0;
int32_t GridWindowTop = 0;

namespace {
// Its functions are empty until SetElevationGridServices() is called, and calling an empty
// std::function throws; so test a function before using it, as the methods below do.
ElevationGridServices gServices;
// Becomes null by itself when the window is deleted, so it needs no clearing on closing.
QPointer<frmGrid> gWindow;

// Used both for saving and for reading the place, so a window at pixel 100 is kept as 1500 and
// comes back to 100.
constexpr int kTwipsPerPixel = 15;
constexpr int kZoomSide = 151;
constexpr int kCrossHair = 76;

// Picture1: the magnified picture with its two red dotted cross-hair lines.
class GridZoomView : public QWidget {
public:
    explicit GridZoomView(QWidget* parent) : QWidget(parent) {
        setObjectName("Picture1");
        setFixedSize(kZoomSide, kZoomSide);
    }
    void setPicture(const QImage& picture) {
        picture_ = picture;
        update();
    }
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Black remains wherever the picture does not reach: everywhere before the first one is
        // set, and in the last column and row beside a picture of 150 x 150. The lines are drawn
        // last to lie on top.
        p.fillRect(rect(), Qt::black);
        if (!picture_.isNull()) p.drawImage(0, 0, picture_);
        p.setPen(QPen(Qt::red, 1, Qt::DotLine));
        p.drawLine(kCrossHair, 0, kCrossHair, kZoomSide - 1);  // Line1
        p.drawLine(0, kCrossHair, kZoomSide - 1, kCrossHair);  // Line2
    }

private:
    QImage picture_;
};

QScreen* ScreenOf(const QWidget* w) {
    if (w && w->screen()) return w->screen();
    return QGuiApplication::primaryScreen();
}

// The available area leaves out task bars and the like; the fixed size serves when there is no
// screen at all.
QRect ScreenArea(const QWidget* w) {
    const QScreen* s = ScreenOf(w);
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The main window's picture area and its menu bar and toolbar, on the screen; the screen and no
// bars while the main window is not shown.
struct MainPlaces {
    QRect screen, area, bars;
};

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

MainPlaces PlacesBeside(const QWidget* window) {
    const frmMain* main = MainWindow();
    // A minimized window still counts as visible in Qt, so it has to be ruled out separately.
    const bool shown = main && main->isVisible() && !main->isMinimized();
    MainPlaces p;
    p.screen = ScreenArea(shown ? main : window);
    p.area = p.screen;
    if (!shown) return p;
    // Uniting with the empty starting rectangle gives the bar itself, so one visible bar or two
    // need no special case; with none, bars stays empty.
    for (const QWidget* bar :
         {static_cast<const QWidget*>(main->menuBar()), static_cast<const QWidget*>(main->toolStrip())})
        if (bar && bar->isVisible()) p.bars |= GlobalRect(bar);
    // Cut to the screen because the main window may hang over its edge. If nothing of the picture
    // area is left, the whole screen keeps standing in for it.
    const QRect area = GlobalRect(main->mdiArea()->viewport()) & p.screen;
    if (!area.isEmpty()) p.area = area;
    return p;
}

// The size of the window's frame; until the window is shown its frame is not known, and the main
// window's stands for it.
QSize FrameSize(const QWidget* window) {
    if (window->isVisible()) return window->frameGeometry().size();
    const frmMain* main = MainWindow();
    // The main window's frame size less its inner size is the width of its borders and title bar,
    // which is added to this window's own size.
    return window->size() + (main ? main->frameGeometry().size() - main->size() : QSize(0, 0));
}

// Can be null, for instance before there is a main window, so callers test the result.
QAction* ViewGridItem() {
    frmMain* main = MainWindow();
    return main ? main->action(QStringLiteral("mnuViewGrid")) : nullptr;
}
}  // namespace

void SetElevationGridServices(ElevationGridServices services) {
    gServices = std::move(services);
}

std::array<QString, 25> GridCellTexts(double col, double row) {
    std::array<QString, 25> texts;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            // Rows count northwards, so dy = 2 is the top line: dx = -2, dy = 2 gives label 12 - 2
            // - 10 = 0, and dx = 2, dy = -2 gives 24. Fractions are cut off after the range test,
            // which therefore still rejects -0.5 instead of showing it as cell 0.
            const double c = col + dx, r = row + dy;
            QString& t = texts[static_cast<size_t>(12 + dx - 5 * dy)];
            // Compared as doubles: a cursor far off the map gives indices beyond any integer.
            if (c >= 0 && r >= 0 && c < MapGrid.width() && r < MapGrid.height())
                t = QString::number(MapGrid.at(static_cast<int>(c), static_cast<int>(r)));
            else
                t = QStringLiteral("-");
        }
    }
    return texts;
}

QPoint KeepOnScreen(const QRect& screen, const QSize& window, QPoint at) {
    // The upper limit is applied first and the left edge last, so a window wider than the screen
    // starts at the left edge and runs over on the right. On a screen 1920 wide from 0, a window
    // of 300 asked to stand at 1800 is moved to 1620.
    at.setX(std::max(screen.left(), std::min(at.x(), screen.left() + screen.width() - window.width())));
    at.setY(std::max(screen.top(), std::min(at.y(), screen.top() + screen.height() - window.height())));
    return at;
}

QPoint GridWindowPosition(const QRect& screen, const QRect& area, const QRect& bars, const QSize& window,
                          int32_t leftTwips, int32_t topTwips) {
    QPoint at(leftTwips / kTwipsPerPixel, topTwips / kTwipsPerPixel);
    // When no bar is shown, bars is a null rectangle, which intersects nothing, and the saved
    // place is kept.
    if (leftTwips == 0 || QRect(at, window).intersects(bars)) {
        // In an area 1000 x 800 at the origin, a window of 300 x 200 gets 970 - 300 = 670 across
        // and 760 - 200 = 560 down.
        at = QPoint(area.left() + static_cast<int>(std::lround(0.97 * area.width())) - window.width(),
                    area.top() + static_cast<int>(std::lround(0.95 * area.height())) - window.height());
        at = KeepOnScreen(area, window, at);
    }
    // Applied last, so the screen has the final word over both the saved place and the picture
    // area.
    return KeepOnScreen(screen, window, at);
}

// Builds the controls, brings back the zoom view if it was on, and places the window last, because
// its place depends on its final size.
frmGrid::frmGrid(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("frmGrid");
    setWindowTitle(QStringLiteral("Elevation grid (m)"));
    // The window takes the keys; its controls never hold the focus.
    setFocusPolicy(Qt::StrongFocus);

    cellFrame = new QFrame(this);
    auto* cells = new QGridLayout(cellFrame);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(1);
    // Room for a sign and five digits, so the columns do not change width as the values change.
    const int cellWidth = fontMetrics().horizontalAdvance(QStringLiteral("-32768")) + 8;
    for (int k = 0; k < 25; ++k) {
        auto* cell = new QLabel(cellFrame);
        cell->setObjectName(QStringLiteral("Label1(%1)").arg(k));
        cell->setFrameStyle(QFrame::Box | QFrame::Plain);
        cell->setAlignment(Qt::AlignCenter);
        cell->setMinimumWidth(cellWidth);
        // A label has no click signal; eventFilter() catches the mouse presses on it.
        cell->installEventFilter(this);
        // Label 12 is row 2, column 2 of the five by five, the middle cell. Without auto-fill the
        // label would not paint its white background.
        if (k == 12) {
            cell->setAutoFillBackground(true);
            QPalette pal = cell->palette();
            pal.setColor(QPalette::Window, Qt::white);
            pal.setColor(QPalette::WindowText, Qt::black);
            cell->setPalette(pal);
        }
        cellLabels[static_cast<size_t>(k)] = cell;
        // Follows the numbering of GridCellTexts(): label 7 lies in row 1, column 2, straight
        // above the middle.
        cells->addWidget(cell, k / 5, k % 5);
    }
    positionLabel = new QLabel(this);
    locatorLabel = new QLabel(this);
    zoomButton = new QPushButton(QStringLiteral(">"), this);
    zoomButton->setFocusPolicy(Qt::NoFocus);
    zoomButton->setToolTip(QStringLiteral("Zoom view"));
    zoomView = new GridZoomView(this);
    zoomView->setVisible(false);

    auto* left = new QVBoxLayout;
    left->addWidget(cellFrame);
    auto* readout = new QGridLayout;
    readout->addWidget(positionLabel, 0, 0);
    readout->addWidget(locatorLabel, 1, 0);
    readout->addWidget(zoomButton, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    readout->setColumnStretch(0, 1);
    left->addLayout(readout);
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addWidget(zoomView, 0, Qt::AlignVCenter);
    // The window is always as large as its contents: showing the zoom view widens it, hiding it
    // narrows it back to the cells.
    row->setSizeConstraint(QLayout::SetFixedSize);

    // Texts as wide as they get, so that the window keeps its width as the cursor moves.
    positionLabel->setMinimumWidth(fontMetrics().horizontalAdvance(
        FormatLatDms(-89.99f) + QStringLiteral("  ") + FormatLonDms(-179.99f)));
    connect(zoomButton, &QPushButton::clicked, this, [this] { toggleZoom(); });

    // Set directly and not through toggleZoom(), which would flip the state and also move the
    // cursor.
    if (GridZoom) {
        zoomButton->setText(QStringLiteral("<"));
        zoomView->setVisible(true);
    }
    placeOnOpening();
}

void frmGrid::placeOnOpening() {
    // The layout must settle the size first, since the place is reckoned from the bottom-right
    // corner.
    adjustSize();
    const MainPlaces p = PlacesBeside(this);
    move(GridWindowPosition(p.screen, p.area, p.bars, FrameSize(this), GridWindowLeft, GridWindowTop));
}

void frmGrid::keepInPlace(const QRect& before) {
    const MainPlaces p = PlacesBeside(this);
    // A window that lay wholly inside the picture area must stay inside it; one the user had put
    // partly or wholly outside is held by the screen alone.
    const QRect within = p.area.contains(before) ? p.area : p.screen;
    move(KeepOnScreen(p.screen, FrameSize(this), KeepOnScreen(within, FrameSize(this), pos())));
}

// Changes just the labels whose text differs, which spares repainting on small cursor moves. The
// cell is remembered as given, also off the map, and from then on centre() returns it instead of
// asking for the cursor's cell.
void frmGrid::showCells(double col, double row) {
    const std::array<QString, 25> texts = GridCellTexts(col, row);
    for (size_t k = 0; k < texts.size(); ++k)
        if (cellLabels[k]->text() != texts[k]) cellLabels[k]->setText(texts[k]);
    shown_ = true;
    centreCol_ = col;
    centreRow_ = row;
}

std::pair<double, double> frmGrid::centre() const {
    if (shown_) return {centreCol_, centreRow_};
    // Without a cursor service the window starts from cell (0, 0).
    if (!gServices.cursor) return {0, 0};
    const auto c = gServices.cursor();
    return {double(c.col), double(c.row)};
}

void frmGrid::showPosition(float lon, float lat) {
    positionLabel->setText(FormatLatDms(lat) + QStringLiteral("  ") + FormatLonDms(lon));
    locatorLabel->setText(FormatLocator(lon, lat));
}

void frmGrid::setZoomPicture(const QImage& picture) {
    // The cast holds because the constructor makes zoomView a GridZoomView; the header knows it
    // only as a QWidget, as the class is local to this file. Anything else put into zoomView would
    // break it.
    static_cast<GridZoomView*>(zoomView)->setPicture(picture);
}

QImage frmGrid::zoomPicture() const {
    return static_cast<const GridZoomView*>(zoomView)->picture();
}

void frmGrid::toggleZoom() {
    // Hiding needs no new placing: the window shrinks towards its top-left corner and so stays
    // within the space it had.
    if (GridZoom) {
        GridZoom = false;
        zoomButton->setText(QStringLiteral(">"));
        zoomView->setVisible(false);
        adjustSize();
        return;
    }
    // Set before the cursor move below, so that code run by the move already finds the zoom view
    // on.
    GridZoom = true;
    // Taken before the window widens, because keepInPlace() has to know where it lay until now.
    const QRect before(pos(), FrameSize(this));
    if (gServices.cursor && gServices.moveCursor) {
        const auto c = gServices.cursor();
        // Moves the cursor to where it already is, so that the usual cursor move runs and can
        // supply the picture.
        gServices.moveCursor(c.lon, c.lat);
    }
    zoomButton->setText(QStringLiteral("<"));
    zoomView->setVisible(true);
    adjustSize();
    // The wider window must not reach past the picture area it lay in, nor past the screen's edge.
    keepInPlace(before);
}

void frmGrid::moveToCell(double col, double row) {
    const int w1 = MapGrid.width() - 1, h1 = MapGrid.height() - 1;
    // A grid with fewer than two columns or rows has no cell spacing, and the division below would
    // be by zero.
    if (w1 <= 0 || h1 <= 0 || !gServices.moveCursor) return;
    const MapCorners& b = MapBounds;
    // Column 0 lies on lon1 and the last on lon2, row 0 on lat3 and the last on lat2. With 101
    // columns from 10 to 12 degrees, column 25 gives 10 + 25 / 100 * 2 = 10.5. Columns and rows
    // off the map continue the same line.
    gServices.moveCursor(static_cast<float>(b.lon1 + col / w1 * (b.lon2 - b.lon1)),
                         static_cast<float>(b.lat3 + row / h1 * (b.lat2 - b.lat3)));
}

void frmGrid::cellClicked(int k) {
    if (k < 0 || k > 24) return;
    // From the cell shown in the middle: off the map the cursor's last cell on it is another one,
    // and a click must land on the cell it was given.
    const auto [col, row] = centre();
    // Reverses the label numbering: label 0 is two columns west and two rows north of the middle,
    // label 24 two east and two south.
    moveToCell(col + (k % 5) - 2, row + 2 - (k / 5));
}

// Ctrl with a digit picks a picture by number, Page Up and Page Down go to its neighbour. True
// means that the key was of this kind, even when no picture changed.
bool frmGrid::switchPicture(int key, Qt::KeyboardModifiers modifiers) {
    // Digits and page keys on the number pad carry this modifier and would otherwise fail the
    // exact comparisons below.
    modifiers &= ~Qt::KeypadModifier;
    const bool ctrl = modifiers == Qt::ControlModifier && key > 48;
    const bool page = modifiers == Qt::NoModifier && (key == Qt::Key_PageUp || key == Qt::Key_PageDown);
    if (!ctrl && !page) return false;
    if (!gServices.pictureCount || !gServices.activePictureNumber || !gServices.bringPictureToFront)
        return true;
    const int count = gServices.pictureCount();
    const int active = gServices.activePictureNumber();
    int target = 0;
    // 48 is the code of "0", so Ctrl+3 gives 51 - 48 = 3.
    if (ctrl)
        target = key - 48;
    else
        target = key == Qt::Key_PageUp ? active - 1 : active + 1;
    // The ends do not wrap: Page Up on picture 1 asks for 0 and is dropped. When none is active
    // (0), Page Down brings up picture 1. Ctrl with an arrow gives a huge number and is dropped
    // here too, after which the arrow still moves the cursor.
    if (target >= 1 && target <= count) gServices.bringPictureToFront(target);
    return true;
}

void frmGrid::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    switchPicture(key, e->modifiers());
    if (key == Qt::Key_Escape) {
        closeByProgram();
        return;
    }
    if (!gServices.cursor || !gServices.moveCursor) return;
    const auto c = gServices.cursor();
    const auto [centreCol, centreRow] = centre();
    const int w1 = MapGrid.width() - 1, h1 = MapGrid.height() - 1;
    const MapCorners& b = MapBounds;
    // The arrows snap the cursor onto a column (or row) centre and keep the other coordinate; they
    // step from the cell shown, so that off the map they go on stepping.
    if ((key == Qt::Key_Left || key == Qt::Key_Right) && w1 > 0) {
        const double col = centreCol + (key == Qt::Key_Left ? -1 : 1);
        gServices.moveCursor(static_cast<float>(b.lon1 + col / w1 * (b.lon2 - b.lon1)), c.lat);
    } else if ((key == Qt::Key_Up || key == Qt::Key_Down) && h1 > 0) {
        // Up adds a row because rows count from south to north.
        const double row = centreRow + (key == Qt::Key_Up ? 1 : -1);
        gServices.moveCursor(c.lon, static_cast<float>(b.lat3 + row / h1 * (b.lat2 - b.lat3)));
    }
}

bool frmGrid::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        for (size_t k = 0; k < cellLabels.size(); ++k) {
            if (watched == cellLabels[k]) {
                cellClicked(static_cast<int>(k));
                // The press ends here and is not passed on to the label.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmGrid::closeByProgram() {
    // close() runs closeEvent() before it returns, so the flag covers just this closing. Clearing
    // it afterwards is possible because delete-on-close waits for the event loop, and the object
    // still exists.
    closingByProgram_ = true;
    close();
    closingByProgram_ = false;
}

void frmGrid::closeEvent(QCloseEvent* e) {
    // pos() includes the frame, as move() does, so the window reopens at the same spot. Saved
    // whoever closes the window.
    GridWindowLeft = static_cast<int32_t>(pos().x()) * kTwipsPerPixel;
    GridWindowTop = static_cast<int32_t>(pos().y()) * kTwipsPerPixel;
    // Only the user's own closing turns the grid off; otherwise the next cursor move reopens it.
    if (!closingByProgram_)
        if (QAction* item = ViewGridItem()) item->setChecked(false);
    e->accept();
}

frmGrid* ElevationGridWindow() {
    return gWindow.data();
}

frmGrid* OpenElevationGridWindow() {
    // A closed window is deleted, so a later opening builds a new one that takes its state from
    // the saved variables.
    if (!gWindow) {
        auto* window = new frmGrid(MainWindow());
        window->setAttribute(Qt::WA_DeleteOnClose);
        gWindow = window;
    }
    return gWindow.data();
}

bool ElevationGridOn() {
    const QAction* item = ViewGridItem();
    return item && item->isChecked();
}

void RegisterElevationGridWindow() {
    // Looks gWindow up when it is called, so one registration serves windows opened later as well.
    SetToolWindowCloser(ToolWindow::Grid, [] {
        if (gWindow) gWindow->closeByProgram();
    });
}

void ResetElevationGrid() {
    if (gWindow) {
        gWindow->closeByProgram();
        // close() merely schedules the deletion; this carries it out at once.
        delete gWindow.data();
    }
    GridZoom = false;
    // Cleared after the closing, which has just saved the window's place here.
    GridWindowLeft = GridWindowTop = 0;
}

}  // namespace orv
