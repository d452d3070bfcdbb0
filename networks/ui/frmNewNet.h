// "New Net initialization": the sizes of a new project's tables with an estimate of the memory they
// take; closing the window, whichever way, re-allocates the tables with the numbers shown.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

// Bytes the tables of N nets, U units and S systems take, in the 32-bit arithmetic of the estimate.
int32_t NetworkMemoryBytes(int32_t nets, int32_t units, int32_t systems);
// The estimate as shown: kilobytes rounded half to even, followed by "K".
QString NetworkMemoryText(int32_t nets, int32_t units, int32_t systems);

class frmNewNet : public QDialog {
    Q_OBJECT
public:
    explicit frmNewNet(QWidget* owner = nullptr);

    QLineEdit* netsEdit = nullptr;         // Text1 "Number of networks"
    QLineEdit* unitsEdit = nullptr;        // Text2 "Number of units"
    QLineEdit* systemsEdit = nullptr;      // Text3 "Number of systems"
    QLabel* memoryLabel = nullptr;         // Label5: the estimate
    QPushButton* applyButton = nullptr;    // Command1
    QPushButton* defaultButton = nullptr;  // Command2

    int32_t nets() const { return nets_; }
    int32_t units() const { return units_; }
    int32_t systems() const { return systems_; }

protected:
    void done(int result) override;

private:
    void UpdateMemory();
    int32_t nets_ = 25, units_ = 50, systems_ = 25;
    bool closed_ = false;
};

}  // namespace orv
