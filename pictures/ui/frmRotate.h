// "Rotate/Stretch (into a new picture)": an angle and a stretch factor for RotatePicture.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace orv {

class frmRotate : public QDialog {
    Q_OBJECT
public:
    explicit frmRotate(QWidget* owner = nullptr);

    QLineEdit* angleEdit = nullptr;       // Text1 "Rotation (° clockwise)"
    QLineEdit* stretchEdit = nullptr;     // Text2 "Stretch factor"
    QPushButton* applyButton = nullptr;   // Command1
    QPushButton* cancelButton = nullptr;  // Command2

    // Apply: the angle (-360..360) and the stretch (0.05..20), unreadable text as 0 before the clamp;
    // the dialog closes and the active picture is rotated unless the angle is 0 and the stretch 1.
    void apply();
};

}  // namespace orv
