// "APRS options": the packet-node link on or off with its host and port, the map filter, the first
// of the units kept for APRS stations, the heard stations with their last report, assigning a station
// to a unit by hand, and clearing the stations with their units.
#pragma once

#include <QDialog>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orv {

class frmAPRS : public QDialog {
    Q_OBJECT
public:
    explicit frmAPRS(QWidget* owner = nullptr);

    // Both lists again from the heard stations and the units.
    void update();
    void apply();          // Apply
    void clearStations();  // Clear
    void assign();         // "->"
    void showStation();    // a click in the list of stations

    QCheckBox* enableBox() const { return enableCheck_; }
    QLineEdit* hostBox() const { return hostEdit_; }
    QLineEdit* portBox() const { return portEdit_; }
    QListWidget* stationList() const { return stationList_; }
    QListWidget* unitList() const { return unitList_; }
    QPushButton* assignButton() const { return assignButton_; }
    QPushButton* heardButton() const { return heardButton_; }
    QPushButton* clearButton() const { return clearButton_; }
    QLabel* infoLabel() const { return infoLabel_; }
    QCheckBox* filterBox() const { return filterCheck_; }
    int16_t pendingFirstUnit() const { return pendingFirstUnit_; }

private:
    void enableChanged();
    void unitChecked(QListWidgetItem* item);

    QCheckBox* enableCheck_ = nullptr;     // Check1 "Enable APRS"
    QLineEdit* hostEdit_ = nullptr;        // Text1
    QLineEdit* portEdit_ = nullptr;        // Text2
    QPushButton* heardButton_ = nullptr;   // Command3 "APRS stations heard"
    QPushButton* clearButton_ = nullptr;   // Command4 "Clear"
    QLabel* unitsCaption_ = nullptr;       // Label3
    QListWidget* stationList_ = nullptr;   // List1
    QPushButton* assignButton_ = nullptr;  // Command2 "->"
    QListWidget* unitList_ = nullptr;      // List2
    QLabel* infoLabel_ = nullptr;          // Label5
    QCheckBox* filterCheck_ = nullptr;     // Check2
    QPushButton* applyButton_ = nullptr;   // Command1
    QPushButton* cancelButton_ = nullptr;  // Command5

    int16_t pendingFirstUnit_ = 0;  // the unit of the first checked line; AprsMinUnit on Apply
    bool busy_ = false;             // the check marks are being rewritten
};

}  // namespace orv
