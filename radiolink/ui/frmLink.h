// The radio link window: a transmitter, a receiver and a net they share, shown as a profile with
// its cursor readout and S-meters, as the detail lines, or as the range and distribution charts.
#pragma once

#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;

#include "LinkProfile.h"
#include "ProfileCursor.h"

namespace orv {

// How the profile cursor's readout fits a picture `width` pixels wide: the font its texts take (the
// window's font, made smaller only when the texts would not fit) and the widths of its five
// columns, each as wide as its longer text plus ReadoutPadding, the room left shared out.
struct ReadoutLayout {
    QFont font;
    std::array<int, 5> columns{};
};
constexpr int ReadoutPadding = 6;
ReadoutLayout FitReadout(const CursorReadout& r, int width, QFont font);

class frmLink : public QWidget {
    Q_OBJECT
public:
    explicit frmLink(QWidget* owner = nullptr);

    // View command: 1 Profile, 4 Details, 5 Range, 6 Distribution (the other views are not part of
    // this build).
    void menu2_Click(int index);
    // Draws S-meter `index` (0 transmitter, 1 receiver) for an S-meter code.
    void smeter(float value, int index);
    // The cursor routine: x in profile intervals.
    void cursorAt(int button, int shift, double x);
    // Selects the pair as the unit lists would (0-based list indexes).
    void selectUnits(int txIndex, int rxIndex);
    void selectNet(int listIndex);
    void apply();
    void swap();
    void copy();
    // A long task began (true) or ended: the menus give way to "&Stop", and the controls that would
    // compute another link wait for the end, since the link state then belongs to the task.
    void setTaskBusy(bool busy);
    // True when an end of the shown pair stands elsewhere than when its profile was drawn.
    bool endsMoved() const;

    // For tests and callers.
    QComboBox* txList() const { return unitCombos_[0]; }
    QComboBox* rxList() const { return unitCombos_[1]; }
    QComboBox* netList() const { return netCombo_; }
    QLineEdit* heightBox(int i) const { return heightEdits_[static_cast<size_t>(i)]; }
    QLineEdit* frequencyBox(int i) const { return frequencyEdits_[static_cast<size_t>(i)]; }
    QString valueLabel(int i) const;
    QString meterCaption(int i) const;
    QWidget* netFrame() const { return netFrame_; }
    QMenu* editMenu() const { return editMenu_; }
    QMenu* viewMenu() const { return viewMenu_; }
    QAction* swapAction() const { return swapAction_; }
    QAction* stopAction() const { return stopAction_; }
    QPushButton* applyButton(int i) const { return applyButtons_[static_cast<size_t>(i)]; }
    QAction* viewAction(int i) const { return viewActions_[static_cast<size_t>(i)]; }
    QMenu* observeMenu() const { return observeMenu_; }
    const QImage& picture() const { return picture_; }
    double cursorX() const { return cursorX_; }
    bool cursorShown() const { return cursorShown_; }
    int16_t txUnit() const { return TxUnit; }
    int16_t rxUnit() const { return RxUnit; }
    double requiredField() const { return RequiredField; }
    // An observation view in place of the chart. A click on an Observe item (1-based, separators
    // counted) moves the View menu's check marks to it; beginObservation blanks the cursor, its
    // readout and both meters and holds the lists while the view draws; showObservation shows the
    // view as it grows; endObservation prints the caption in a box at the top of the picture, sets
    // the meters to the link's end levels and gives the lists back.
    QSize pictureSize() const { return picture_.size(); }
    void observeItemClick(int index);
    void beginObservation();
    void showObservation(const QImage& view);
    void endObservation(const QString& caption);
    // Sets both S-meters to the levels at the link's ends, as the Profile view shows them.
    void linkEndMeters();
    // The Observe items in menu order, separators included.
    QAction* observeAction(int index) const;
    // The caption box over the picture (empty when hidden), its place and its text.
    QRect captionBox() const { return captionShown_ ? QRect(overlayAt_, overlay_.size()) : QRect(); }
    QString caption() const { return captionShown_ ? caption_ : QString(); }
    // The picture as shown: the drawing with the cursor line and the box over it.
    QImage shownPicture() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's keys, seen before its controls: true when the key was taken.
    bool windowKey(QKeyEvent* e);
    void hideOverlay();
    void unitSelection();
    void profileView();
    void detailsView();
    void rangeView();
    void distributionView();
    // The net of the selected Combo2 entry; 0 for none or "No common net".
    int16_t selectedNet() const;
    void fillFrames();
    void clearPicture();
    void refreshPicture();
    // True while a long task runs: the shared link state then belongs to the task.
    bool linkStateBusy() const;

    int16_t TxUnit = 0, RxUnit = 0;
    std::vector<int16_t> NetList;
    double RequiredField = 0;

    std::array<QComboBox*, 2> unitCombos_{};      // Combo1(0..1): transmitter, receiver
    QComboBox* netCombo_ = nullptr;               // Combo2
    std::array<QLineEdit*, 2> heightEdits_{};     // Text1(0..1)
    std::array<QLineEdit*, 2> frequencyEdits_{};  // Text2(0..1): minimum, maximum
    std::array<QPushButton*, 3> applyButtons_{};  // Command1(0..2)
    std::array<QLabel*, 18> valueLabels_{};       // Label5(0..17)
    std::array<QLabel*, 2> meters_{};             // Picture2(0..1)
    std::array<QLabel*, 2> meterCaptions_{};      // Label1(0..1)
    QLabel* pictureBox_ = nullptr;                // Picture1
    QImage picture_;                              // the kept drawing
    QImage overlay_;                              // Picture3: readout or caption box over it
    QPoint overlayAt_;
    QString caption_;
    bool captionShown_ = false;
    double cursorX_ = 0;
    bool cursorShown_ = false;
    bool hasReadout_ = false;
    ChartScale scale_;
    std::array<QAction*, 7> viewActions_{};
    QMenu* editMenu_ = nullptr;
    QMenu* viewMenu_ = nullptr;
    QMenu* observeMenu_ = nullptr;
    QAction* swapAction_ = nullptr;
    QAction* stopAction_ = nullptr;
    QGroupBox* netFrame_ = nullptr;  // Frame1
    // Where the two ends stood when the shown profile was drawn: longitude, latitude, elevation.
    std::array<std::array<float, 3>, 2> drawnEnds_{};
    bool selecting_ = false;
};

// The 3D views fill the View > "&Observe" menu of each new window; without them it stays disabled.
using ObserveMenuFiller = std::function<void(frmLink* window, QMenu* menu)>;
void SetObserveMenuFiller(ObserveMenuFiller filler);

// The window, created on first use with the main window as owner.
frmLink* LinkWindow();
// Opens the window on the pair (1-based unit indexes), as two unit-label clicks in a picture do.
void OpenRadioLink(int16_t unitA, int16_t unitB);
// Shows the window on LinkUnitA / LinkUnitB.
void ShowRadioLink();
// Closes the window when it is open (it saves its place as it closes).
void CloseRadioLink();
// The poll timer's refresh after the networks were redrawn: the Profile view when visible.
void RefreshRadioLink();
// The poll timer's tick: the refresh above when an end of the shown pair has moved since its
// profile was drawn (redrawing on every tick would keep throwing the cursor back to the far end).
void PollRadioLink();
// Whether a long task runs, as the task frame last told the radio link code.
void SetLinkTaskBusy(bool busy);

}  // namespace orv
