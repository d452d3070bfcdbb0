// "Options" of the observation views: the stereo eye distance and the flight's frame rate and speed.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orv {

class frmObs : public QDialog {
    Q_OBJECT
public:
    explicit frmObs(QWidget* owner = nullptr);

    QLineEdit* eyeDistanceEdit = nullptr;  // Text1 "Distance between eyes (m)"
    QLineEdit* frameRateEdit = nullptr;    // Text2 "Frames per second"
    QLineEdit* speedEdit = nullptr;        // Text3 "Speed (m/s)"
    QPushButton* applyButton = nullptr;
    QPushButton* cancelButton = nullptr;

    void cancel();

private:
    float eye_, rate_, speed_;
};

}  // namespace orv
