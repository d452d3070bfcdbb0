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

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QListWidget* List1 = nullptr;  // working units
    QListWidget* List2 = nullptr;  // entries of the file
    QGroupBox* Frame1 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* Command2 = nullptr;  // <-
    QLabel* Label3 = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuCancel = nullptr;
    QAction* mnuApply = nullptr;

    const std::vector<ImportedUnit>& imported() const { return imported_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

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
