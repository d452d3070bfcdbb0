// The terrain effect dialogs: each loads its values from the settings, and Execute (Apply) saves
// them and runs its effect on the picture. A box that does not hold a number is refused: the user is
// told which box and what it holds, the dialog stays open and nothing is saved or drawn.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

class ColourSwatch;

// "Stratification of image".
class frmStrat : public QDialog {
    Q_OBJECT
public:
    explicit frmStrat(QWidget* owner = nullptr);
    QLineEdit* lowEdit = nullptr;          // Text1
    QLineEdit* highEdit = nullptr;         // Text2
    ColourSwatch* swatch = nullptr;        // Shape1
    QPushButton* colourButton = nullptr;   // Command1
    QPushButton* executeButton = nullptr;  // Command2
    // False when a box was refused (the dialog then stays open).
    bool execute();
};

// "Flood image".
class frmFlood : public QDialog {
    Q_OBJECT
public:
    explicit frmFlood(QWidget* owner = nullptr);
    QLineEdit* heightEdit = nullptr;       // Text1
    QCheckBox* flatCheck = nullptr;        // Check1
    ColourSwatch* swatch = nullptr;        // Shape1
    QPushButton* colourButton = nullptr;   // Command1
    QPushButton* executeButton = nullptr;  // Command2
    // False when a box was refused (the dialog then stays open).
    bool execute();
};

// "Custom elevation countour".
class frmContour : public QDialog {
    Q_OBJECT
public:
    explicit frmContour(QWidget* owner = nullptr);
    QLineEdit* intervalEdit = nullptr;     // Text1
    ColourSwatch* swatch = nullptr;        // Shape1
    QRadioButton* addOption = nullptr;     // Option1(0)
    QRadioButton* multiplyOption = nullptr;  // Option1(1)
    QPushButton* executeButton = nullptr;  // Command1
    QPushButton* colourButton = nullptr;   // Command2
    QPushButton* defaultButton = nullptr;  // Command3
    // False when a box was refused (the dialog then stays open).
    bool execute();
};

// "Shadow".
class frmShadow : public QDialog {
    Q_OBJECT
public:
    explicit frmShadow(QWidget* owner = nullptr);
    QLineEdit* elevationEdit = nullptr;  // Text1
    QLineEdit* reductionEdit = nullptr;  // Text2
    QPushButton* applyButton = nullptr;  // Command1
    QPushButton* cancelButton = nullptr;  // Command2
    // False when a box was refused (the dialog then stays open).
    bool execute();
};

// The menu commands.
void StratCommand();
void FloodCommand();
void ContourCommand();
void ShadowCommand();
void GreyCommand();

}  // namespace orv
