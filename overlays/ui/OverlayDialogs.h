// The dialogs of the grid and range-ring drawings.
#pragma once

#include <QDialog>
#include <QFrame>
#include <array>
#include <cstdint>

#include "CommonDialogs.h"

class QCheckBox;

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orv {

// How the overlay dialogs are run (tests fill them in): modally by default.
void SetOverlayDialogRunner(DialogRunner runner);
int RunOverlayDialog(QDialog& dialog);

// A colour swatch (a Shape of the forms).
class ColourSwatch : public QFrame {
    Q_OBJECT
public:
    explicit ColourSwatch(QWidget* parent = nullptr);
    uint32_t colour() const { return colour_; }
    void setColour(uint32_t c);

private:
    uint32_t colour_ = 0;
};

// "Draw grid": latitude-longitude, locator or UTM grid over the active picture window.
class frmDrawGrid : public QDialog {
    Q_OBJECT
public:
    explicit frmDrawGrid(QWidget* owner = nullptr);
    std::array<QRadioButton*, 3> style{};     // Option1(0..2)
    std::array<QRadioButton*, 5> degrees{};   // Option2(1..4), element 0 unused
    std::array<QRadioButton*, 2> km{};        // Option3(8..9)
    QGroupBox* degreeFrame = nullptr;
    QGroupBox* kmFrame = nullptr;
    QCheckBox* showLabels = nullptr;   // Check1
    QCheckBox* transparent = nullptr;  // Check2
    ColourSwatch* swatch = nullptr;    // Shape1
    QPushButton* applyButton = nullptr;   // Command1
    QPushButton* cancelButton = nullptr;  // Command2
    QPushButton* colourButton = nullptr;  // Command3
    // The grid kind chosen: 1..4, 6, 8 or 9.
    int kind() const;
    // Saves the settings; the caller then draws.
    void apply();

private:
    void arrange();
};

// "Draw range rings".
class frmCircle : public QDialog {
    Q_OBJECT
public:
    explicit frmCircle(QWidget* owner = nullptr);
    QRadioButton* atCursor = nullptr;  // Option3(1)
    QRadioButton* atUnits = nullptr;   // Option3(2)
    QListWidget* unitList = nullptr;   // List1
    std::array<QRadioButton*, 6> unit{};  // Option1(1..5)
    std::array<QRadioButton*, 5> step{};  // Option2(1..4)
    QLineEdit* otherStep = nullptr;    // Text1
    QLineEdit* maxRange = nullptr;     // Text2
    QLabel* maxLabel = nullptr;        // Label1
    QCheckBox* showLabels = nullptr;   // Check1
    QCheckBox* transparent = nullptr;  // Check2
    ColourSwatch* swatch = nullptr;    // Shape1
    QPushButton* applyButton = nullptr;   // Command1
    QPushButton* cancelButton = nullptr;  // Command2
    QPushButton* colourButton = nullptr;  // Command3

    // The drawing's arguments after Apply; nothing to draw when `valid` is false.
    struct Choice {
        bool valid = false;
        int unit = 2;
        float step = 10;
        int style = 1;
        uint32_t colour = 0;
        float maxRange = 0;
    };
    // Stores the unit selection and the settings and returns what to draw.
    Choice apply();

private:
    void arrange();
};

// The commands: the dialogs, then the drawing on the main window's active picture.
void GridCommand();
void RingsCommand();

}  // namespace orv
