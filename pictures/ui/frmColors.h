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

    std::array<QLabel*, 12> Shape1{};
    std::array<QPushButton*, 12> Command1{};
    std::array<QLineEdit*, 11> Text1{};
    QLabel* Label1 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QPushButton* Command2 = nullptr;         // Apply
    QPushButton* Command3 = nullptr;         // Cancel
    QPushButton* Command4 = nullptr;         // Load
    QPushButton* Command5 = nullptr;         // Relative scale
    QPushButton* Command6 = nullptr;         // Absolute scale
    QPushButton* Command7 = nullptr;         // Save
    QCheckBox* Check1 = nullptr;             // Show legend
    QCheckBox* Check4 = nullptr;             // Stratified colors
    QGroupBox* Frame1 = nullptr;             // Location
    std::array<QRadioButton*, 5> Option1{};  // 1..4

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
