// "Data options": where links take their ground elevations, the direct-extraction layer slots, the
// profile length given to the propagation model, and a speed measurement of that model.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

// Times of 5 LR calls on flat 100 km profiles of 50·k intervals, k = 1..20, stopping after the
// round in which more than `budgetSeconds` have passed. Each time is at least 1e-6 s. Empty when
// the library cannot compute (no library, or a refused profile).
std::vector<double> MeasureLrTimes(double budgetSeconds = 10.0);
// "Computer performance" and one line per round: points and time relative to the last round.
QString PerformanceReport(const std::vector<double>& times);

class frmData : public QDialog {
    Q_OBJECT
public:
    explicit frmData(QWidget* owner = nullptr);

    void apply();
    void performanceTest();

    std::array<QRadioButton*, 2> methodOptions{};      // Option1(0..1): grid in memory, database
    QGroupBox* rulesFrame = nullptr;                   // the database extraction rules
    std::array<QComboBox*, 5> layerKindCombos{};       // Combo1(0..4), slot 4 at the top
    std::array<QLineEdit*, 5> layerPathEdits{};        // Text7(0..4)
    std::array<QPushButton*, 5> layerBrowseButtons{};  // Command7(0..4)
    QCheckBox* noLinkWithoutDataCheck = nullptr;       // Check1
    QLineEdit* noDataElevationEdit = nullptr;          // Text8
    QLineEdit* recordsEdit = nullptr;                  // Text1: records given to the model
    QPushButton* performanceButton = nullptr;          // Command3
    QPushButton* applyButton = nullptr;                // Command1
    QPushButton* cancelButton = nullptr;               // Command2

    int32_t records() const { return records_; }
    int16_t noData() const { return noData_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void kindChosen(int slot);
    void browse(int slot);

    int32_t records_ = 50;
    int16_t noData_ = 0;
};

// "&Elevation data" in the Options menu.
void RegisterDataOptionsCommand();

}  // namespace orv
