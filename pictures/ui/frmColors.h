// "Rainbow colors": edits the elevation or the signal colour scale, its legend and its colour file.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class frmColors : public QDialog {
    Q_OBJECT
public:
    // Opens on the scale named by LegendKind (2 becomes 1).
    explicit frmColors(QWidget* parent = nullptr);

    std::array<QLabel*, 12> swatches{};                  // Shape1(0..11)
    std::array<QPushButton*, 12> colourButtons{};        // Command1(0..11)
    std::array<QLineEdit*, 11> thresholdEdits{};         // Text1(0..10)
    QLabel* scaleCaptionLabel = nullptr;                 // Label1: "Elevation (m)", "Signal" or "%"
    QLabel* colourCaptionLabel = nullptr;                // Label7 "Color"
    QLabel* belowFirstLabel = nullptr;                   // Label8: "< " and the first threshold
    QPushButton* applyButton = nullptr;                  // Command2
    QPushButton* cancelButton = nullptr;                 // Command3
    QPushButton* loadButton = nullptr;                   // Command4
    QPushButton* relativeScaleButton = nullptr;          // Command5
    QPushButton* absoluteScaleButton = nullptr;          // Command6
    QPushButton* saveButton = nullptr;                   // Command7
    QCheckBox* showLegendCheck = nullptr;                // Check1
    QCheckBox* stratifiedCheck = nullptr;                // Check4
    QGroupBox* legendCornerFrame = nullptr;              // Frame1 "Location"
    std::array<QRadioButton*, 5> legendCornerOptions{};  // Option1(1..4), placed as the corners

    // The colour shown by swatch i.
    uint32_t swatch(int i) const { return colors_[size_t(i)]; }
    void setSwatch(int i, uint32_t color);

    // The buttons' work, after their file dialogs.
    void relativeScale();
    void absoluteScale();
    void apply();
    // True when the file was read (the controls then show it).
    bool loadFrom(const QString& path);
    // False, with a message and no file written, when a threshold box holds no number.
    bool saveTo(const QString& path);

    // The dialog's own scale mode, kept for the run (tests reset it).
    static void ResetScaleMode();

private:
    void fill();
    bool signal_ = false;
    bool coverage_ = false;
    std::array<uint32_t, 12> colors_{};
};

}  // namespace orv
