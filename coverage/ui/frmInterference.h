// "Interference Radio coverage": the two transmitters with their patterns and azimuths, the mobile
// and the net they share, the minimum signal, the required S/I, the cell size, the area, the three
// class colours and the time-delay criterion. Apply stores everything, saves the settings and
// closes the window; the command then runs the coverage.
#pragma once

#include <QDialog>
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

class frmInterference : public QDialog {
    Q_OBJECT
public:
    explicit frmInterference(QWidget* owner = nullptr);

    std::array<QRadioButton*, 4> unitOptions{};  // Option1(0..3)
    QLineEdit* minimumBox = nullptr;             // Text1
    QLineEdit* ratioBox = nullptr;               // Text2
    QLineEdit* drawSizeBox = nullptr;            // Text3
    QLabel* delayLabel = nullptr;
    QLineEdit* delayBox = nullptr;               // Text6
    QCheckBox* timeDelayCheck = nullptr;         // Check3
    std::array<QLabel*, 3> swatches{};           // Shape1(0..2)
    std::array<QPushButton*, 3> colorButtons{};  // Command1(0..2)
    QLabel* delayClassLabel = nullptr;
    std::array<QGroupBox*, 2> txFrames{};
    std::array<QComboBox*, 3> unitLists{};          // Combo1(0..2): Tx #1, Tx #2, mobile
    std::array<QComboBox*, 2> patternLists{};       // Combo4, Combo5
    std::array<QLineEdit*, 2> azimuthBoxes{};       // Text4, Text5
    std::array<QCheckBox*, 2> drawPatternChecks{};  // Check1, Check2
    std::array<QPushButton*, 2> viewButtons{};      // Command4, Command5
    std::array<QLabel*, 2> takeOffLabels{};
    std::array<QLineEdit*, 2> takeOffBoxes{};    // Text7, Text8
    QComboBox* netList = nullptr;                // Combo6
    QLabel* netCountLabel = nullptr;             // Label1
    std::array<QRadioButton*, 2> areaOptions{};  // Option3(0..1)
    QPushButton* applyButton = nullptr;          // Command2
    QPushButton* cancelButton = nullptr;         // Command3
    QPushButton* swapButton = nullptr;           // Command6

    const std::vector<int16_t>& commonNets() const { return commonNets_; }
    uint32_t swatchColor(int i) const { return colors_[static_cast<size_t>(i)]; }

    void unitChoice();
    void patternClick(int tx);
    void unitOptionClick(int index);
    void timeDelayClick();
    void colorClick(int i);
    void viewPatternClick(int tx);
    void swapClick();
    // The Apply steps; true when the window closed and the coverage is to run.
    bool apply();
    bool started() const { return started_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setSwatch(int i, uint32_t c);
    int selectedUnitOption() const;
    void selectRememberedPattern(int tx);

    std::vector<int16_t> commonNets_;
    std::array<uint32_t, 3> colors_{};
    bool started_ = false;
};

}  // namespace orv
