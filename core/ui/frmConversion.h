// "Conversion tool": enters a metric value in miles, feet, mils or dB per foot. Opened on a numeric
// box by double-clicking it (AttachConversion), or as a free calculator from the main menu.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

// The quantity of the box last chosen: 0 distance, 1 height, 2 angle, 3 loss per length.
enum ConversionKinds : int16_t { ConvDistance = 0, ConvHeight = 1, ConvAngle = 2, ConvLoss = 3 };
extern int16_t ConversionKind;
// The box the result goes to; a box that has been destroyed since reads as null.
extern QPointer<QLineEdit> ConversionTarget;

class frmConversion : public QDialog {
    Q_OBJECT
public:
    explicit frmConversion(QWidget* owner = nullptr);

    QGroupBox* quantityFrame = nullptr;       // Frame1: the quantity's caption
    QLabel* otherUnitLabel = nullptr;         // Label1: miles, feet, mils or dB/foot
    QLabel* metricUnitLabel = nullptr;        // Label2
    QLineEdit* otherValueEdit = nullptr;      // Text1
    QLineEdit* metricValueEdit = nullptr;     // Text2
    QPushButton* toMetricButton = nullptr;    // Command1 "-->"
    QPushButton* fromMetricButton = nullptr;  // Command2 "<--"
    QPushButton* applyButton = nullptr;       // Command4
    QPushButton* cancelButton = nullptr;      // Command5

    double factor() const { return factor_; }

private:
    void convertRight();
    void convertLeft();
    void apply();

    double factor_ = 1;
    QPointer<QLineEdit> target_;
};

// A converted value as the tool shows it: up to 15 significant digits in plain decimal form,
// trailing zeros dropped, with the user's decimal mark.
QString ConvertedText(double value);

// Makes a double-click on `box` set the quantity and target and show the tool modally over the
// box's window; the box's own change handler then reads what Apply wrote.
void AttachConversion(QLineEdit* box, int16_t kind);

// The menu form: modeless, without owner, on the quantity and target of the last double-click.
frmConversion* ShowConversionTool();

}  // namespace orv
