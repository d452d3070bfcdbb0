// The observation options dialog. The boxes show and read numbers in the user's locale (a point is
// accepted too), so opening the dialog leaves the values as they were.
#include "frmObs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Flight.h"
#include "Utilities.h"
#include "frmConversion.h"

namespace orv {

// Edits three shared settings, the eye distance, the flight frame rate and the flight speed, and
// stores each one as its text changes. The initialiser list copies the old values before the boxes
// are connected, and cancel puts those copies back. Apply therefore has nothing left to store and
// simply accepts.
frmObs::frmObs(QWidget* owner) : QDialog(owner), eye_(EyeDistance), rate_(FlightFrameRate), speed_(FlightSpeed) {
    setWindowTitle(QStringLiteral("Options"));
    auto* top = new QGridLayout(this);
    auto* stereo = new QGroupBox(QStringLiteral("Stereoscopic view"), this);
    auto* sg = new QGridLayout(stereo);
    eyeDistanceEdit = new QLineEdit(stereo);
    sg->addWidget(new QLabel(QStringLiteral("Distance between eyes (m)"), stereo), 0, 0);
    sg->addWidget(eyeDistanceEdit, 0, 1);
    auto* flight = new QGroupBox(QStringLiteral("Flight"), this);
    auto* fg = new QGridLayout(flight);
    frameRateEdit = new QLineEdit(flight);
    speedEdit = new QLineEdit(flight);
    fg->addWidget(new QLabel(QStringLiteral("Frames per second"), flight), 0, 0);
    fg->addWidget(frameRateEdit, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("Speed (m/s)"), flight), 1, 0);
    fg->addWidget(speedEdit, 1, 1);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    top->addWidget(stereo, 0, 0, 1, 2);
    top->addWidget(flight, 1, 0, 1, 2);
    top->addWidget(applyButton, 2, 0);
    top->addWidget(cancelButton, 2, 1);

    // The boxes are filled before their signals are connected, because textChanged also fires for
    // text set by code and would write the displayed number back over the setting.
    SetTextSelected(double(EyeDistance), eyeDistanceEdit);
    SetTextSelected(double(FlightFrameRate), frameRateEdit);
    SetTextSelected(double(FlightSpeed), speedEdit);
    connect(eyeDistanceEdit, &QLineEdit::textChanged, this,
            [this] { EyeDistance = float(ReadNumberBox(0.01, 10000, eyeDistanceEdit)); });
    // The limits of 0.1 and 10 passed here match the rates the animation window plays.
    connect(frameRateEdit, &QLineEdit::textChanged, this,
            [this] { FlightFrameRate = float(ReadNumberBox(0.1, 10, frameRateEdit)); });
    connect(speedEdit, &QLineEdit::textChanged, this,
            [this] { FlightSpeed = float(ReadNumberBox(0.1, 100000, speedEdit)); });
    AttachConversion(eyeDistanceEdit, ConvHeight);
    connect(applyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &frmObs::cancel);
    // Taken last, when the layout holds all its widgets and the size hint covers them.
    setFixedSize(sizeHint());
}

// Restores the settings before closing, so code that runs after the dialog already finds the old
// values.
void frmObs::cancel() {
    EyeDistance = eye_;
    FlightFrameRate = rate_;
    FlightSpeed = speed_;
    reject();
}

}  // namespace orv
