// "Import units": loads a unit list, lets the user pick entries and overwrite chosen unit slots of
// a working copy of the units, which "&Apply" writes back.
#pragma once

#include <QDialog>
#include <QString>
#include <vector>

#include "UnitList.h"

class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace orv {

class frmUnitEx : public QDialog {
    Q_OBJECT
public:
    explicit frmUnitEx(QWidget* owner = nullptr);

    void LoadUnit(const QString& path);

    QLabel* unitsCaption = nullptr;          // Label1: "<program> list of units"
    QLabel* fileCaption = nullptr;           // Label2: the file's name and its number of entries
    QListWidget* unitList = nullptr;         // List1: the working units
    QListWidget* fileList = nullptr;         // List2: the entries of the file
    QGroupBox* overwriteFrame = nullptr;     // Frame1
    QLabel* selectionLabel = nullptr;        // Label4
    QPushButton* overwriteButton = nullptr;  // Command2 "<-"
    QLabel* startLabel = nullptr;            // Label3
    QAction* loadAction = nullptr;           // mnuLoad
    QAction* exitAction = nullptr;           // mnuExit
    QAction* cancelAction = nullptr;         // mnuCancel
    QAction* applyAction = nullptr;          // mnuApply

    const std::vector<ImportedUnit>& imported() const { return imported_; }

private:
    void startSlotChosen();
    void entriesChosen();
    void overwrite();
    void load();
    void apply();

    std::vector<UnitRecord> working_;
    std::vector<uint8_t> workingIcons_;
    std::vector<ImportedUnit> imported_;
    QString unitFile_;
};

}  // namespace orv
