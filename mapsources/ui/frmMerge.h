// The merge-pictures window: the user picks an outside picture source, the operation and the
// source's contrast and brightness; Apply closes the window and hands the choice to the source.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

#include "MergeSources.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace orv {

class frmPic;

class frmMerge : public QDialog {
    Q_OBJECT
public:
    explicit frmMerge(QWidget* owner = nullptr);

    // State of the window.
    QPointer<frmPic> TargetWindow;
    std::vector<QPointer<frmPic>> SourcePictures;
    int16_t SourceIndex = 1;
    std::array<int16_t, 11> SourceOption{};
    std::array<float, 11> SourceContrast{};
    std::array<float, 11> SourceBrightness{};
    int16_t MergeMode = 5;
    int16_t MergeSource = 0;
    QString Quovadis;
    int16_t LandCoverLegend = 0;
    int16_t CADRG = 0;

    // Controls (form names in the comments).
    std::array<QRadioButton*, 11> sourceOptions{};  // Source(1..10)
    std::array<QGroupBox*, 11> sourceFrames{};      // Frame3(1..10)
    std::array<QRadioButton*, 3> mapPointRegions{};  // Source(200..202)
    std::array<QRadioButton*, 3> toporamaProducts{};  // Source(300..302)
    std::array<QRadioButton*, 3> terraserverThemes{};  // Source(400, 410, 420)
    std::array<QRadioButton*, 6> resolutions{};        // Option1(0..5)
    QComboBox* sourcePictureList = nullptr;             // Combo1
    QPushButton* quoBrowse = nullptr;                   // QuoBrowse
    QLabel* quoFileLabel = nullptr;                     // Label1
    QPushButton* landCoverBrowse = nullptr;             // Command1
    QLabel* landCoverFileLabel = nullptr;               // Label8
    QCheckBox* drawLegendCheck = nullptr;               // Check1
    QGroupBox* legendFrame = nullptr;                   // Frame5
    std::array<QRadioButton*, 5> legendCorners{};       // Option2(1..4)
    QLineEdit* adrgFolderEdit = nullptr;                // Text6
    QPushButton* adrgBrowse = nullptr;                  // Command2
    QCheckBox* compressedCheck = nullptr;               // Check2
    std::array<QRadioButton*, 4> modeOptions{};         // Mode(0..3)
    QScrollBar* contrastBar = nullptr;                  // HScroll1
    QScrollBar* brightnessBar = nullptr;                // HScroll2
    QLabel* contrastLabel = nullptr;                    // Label9
    QLabel* brightnessLabel = nullptr;                  // Label13
    QPushButton* resetButton = nullptr;                 // Command3
    QPushButton* applyButton = nullptr;                 // Apply
    QPushButton* cancelButton = nullptr;                // Cancel

    // Events.
    void SourceClick(int index);
    void ModeClick(int index);
    void ResolutionClick(int index);
    void ApplyClick();
    void ResetClick();
    // Whether a source can run now, and why the chosen one cannot (empty when it can).
    bool CanRun(int16_t source) const;
    QString WhyNot() const;

protected:
    void done(int result) override;

private:
    void load();
    void saveSettings();
    bool loading_ = false;
    bool settingsRead_ = false;
};

// Why pictures cannot be merged over `active` (no picture, no georeference, a 3D or observation
// view); empty when they can.
QString MergeTargetFault(const frmPic* active);
// Opens the window over the active picture window (only a map or calibrated picture), modally;
// over any other window it says why not.
void ShowMergeWindow();
// How the window is run: modally by default; tests install their own runner.
void SetMergeDialogRunner(std::function<int(frmMerge&)> runner);

// The stored contrast and brightness texts: written with '.', read in either form.
QString MergeFactorText(float value);
float ReadMergeFactor(const QString& text, float fallback);

}  // namespace orv
