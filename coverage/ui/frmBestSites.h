// "Find best potential sites for centre unit": the inputs of the best-site search, the drawing of
// the route on the picture and the colours of the classes and of the frame pictures. Apply saves
// the five settings and starts the search; when it cannot start the window is only hidden and keeps
// its choices for the next opening.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

// The window's settings, with their defaults beside the keys.
extern QString MobileRoute;  // "MobileRoute"
extern float MinCovPer;      // "MinCovPer"
extern int16_t UseMobElv;    // "UseMobElv"
extern int16_t SavMobPic;    // "SavMobPic"
extern int16_t WayUseNet;    // "WayUseNet"
void ReadBestSitesSettings();
void WriteBestSitesSettings();
void ResetBestSitesSettings();

class frmBestSites : public QDialog {
    Q_OBJECT
public:
    explicit frmBestSites(QWidget* owner = nullptr);

    std::array<QRadioButton*, 2> modeOptions{};  // Option1(0..1)
    QComboBox* centreList = nullptr;             // Combo2(0)
    QLabel* mobileLabel = nullptr;
    QComboBox* mobileList = nullptr;             // Combo2(1)
    QComboBox* netList = nullptr;                // Combo3
    QLineEdit* minCoverageBox = nullptr;         // Text2
    QPushButton* classColorButton = nullptr;     // Command2
    QLineEdit* drawSizeBox = nullptr;            // Text3
    QPushButton* frameColorButton = nullptr;     // Command5
    QLabel* frameColorSwatch = nullptr;          // Shape1
    std::array<QRadioButton*, 2> areaOptions{};  // Option3(0..1)
    QCheckBox* saveFramesCheck = nullptr;        // Check1
    QGroupBox* routeFrame = nullptr;             // "Mobile route or waypoints file"
    QCheckBox* routeElevationCheck = nullptr;    // Check2
    QLineEdit* routeBox = nullptr;               // Text1
    QPushButton* browseButton = nullptr;         // Command1
    QPushButton* drawButton = nullptr;           // Command6
    QPushButton* applyButton = nullptr;          // Command3
    QPushButton* cancelButton = nullptr;         // Command4

    int16_t centreUnit() const { return centreUnit_; }
    int16_t mobileUnit() const { return mobileUnit_; }
    const std::vector<int16_t>& netIndexes() const { return netIndexes_; }
    uint32_t frameColor() const { return frameColor_; }

    void modeClick(int index);
    void rebuildNetList();
    void routeChanged();
    void browseClick();
    void classColorClick();
    void frameColorClick();
    void drawClick();
    // The Apply steps: true when the search may start (the window is then closed by the caller).
    bool apply();

    // Set by Apply when the search is to run, with its arguments.
    bool started() const { return started_; }
    QString route() const { return route_; }
    // Apply could not start the search: the window is hidden and keeps its choices.
    bool keptHidden() const { return keptHidden_; }
    // Shown again on its own after "Draw": no caller waits for it, so Apply runs the search itself.
    // Opened by the command, it is waited for again.
    bool shownOnItsOwn() const { return onItsOwn_; }
    void setWaitedFor() { onItsOwn_ = false; }

public slots:
    void done(int result) override;

private:
    void setFrameColor(uint32_t c);

    int16_t centreUnit_ = 0, mobileUnit_ = 0;
    std::vector<int16_t> netIndexes_;
    uint32_t frameColor_ = 0xFFFFFF;
    bool started_ = false;
    bool keptHidden_ = false;
    // Not the window's modality: running it modally restores that when its loop ends, also after
    // "Draw" has shown it again without blocking.
    bool onItsOwn_ = false;
    QString route_;
};

// Tools, Radio coverage, Find best sites: the active picture window of kind 1 or 2 becomes
// CurrentPicture, the window opens (again with its previous choices when Apply only hid it), and
// the search runs after Apply.
void OpenBestSites();

}  // namespace orv
