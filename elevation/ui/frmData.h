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

    std::array<QRadioButton*, 2> Option1{};
    QGroupBox* rulesFrame = nullptr;
    std::array<QComboBox*, 5> Combo1{};
    std::array<QLineEdit*, 5> Text7{};
    std::array<QPushButton*, 5> Command7{};
    QCheckBox* Check1 = nullptr;      // no link without data
    QLineEdit* Text8 = nullptr;       // no-data elevation
    QLineEdit* Text1 = nullptr;       // records given to the model
    QPushButton* Command3 = nullptr;  // Performance test
    QPushButton* Command1 = nullptr;  // Apply
    QPushButton* Command2 = nullptr;  // Cancel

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
