// "Cities": the city list of "cities.dat", sorted by name; Apply hands the chosen city's position
// (MapInfoEdit) and name (CityName) back to the window that showed it.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace orv {

class frmCity : public QDialog {
    Q_OBJECT
public:
    // Loads the list from `path` (the program's city list when empty).
    explicit frmCity(QWidget* owner = nullptr, const QString& path = QString());

    QListWidget* cityList = nullptr;      // List1
    QLabel* detailsLabel = nullptr;       // Label1: the count, then the chosen city
    QPushButton* applyButton = nullptr;   // Command3
    QPushButton* cancelButton = nullptr;  // Command4

    // What a click on row `row` keeps (as the user's click does).
    void chooseRow(int row);
    void apply();

private:
    void load(const QString& path);

    float lon_ = 0;
    float lat_ = 0;
    QString name_;
};

// Shows the city list modally over `owner`; true when a city was applied (MapInfoEdit and CityName
// then hold it).
bool ChooseCity(QWidget* owner);

}  // namespace orv
