// "Network manager": how nets, units and systems are associated, seen from each of the three, and
// the enlargement of the network tables that keeps their contents.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <vector>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace orv {

// The two association lists of one item: view 0 a net, 1 a unit, 2 a system (1-based item).
struct AssociationLists {
    QStringList left;
    std::vector<int> leftValue;  // member system (views 0, 1) or unit number (view 2)
    QStringList right;
    std::vector<int> rightValue;              // system number (views 0, 1) or net number (view 2)
    std::vector<std::vector<uint8_t>> pairs;  // view 2: unit of left line r uses the system in net of line c
};
AssociationLists BuildAssociations(int view, int item);

// Re-allocates the tables with at least their present counts and copies every old record, membership,
// member system and height back by index. False when no count grows (nothing is done).
bool EnlargeNetworks(int nets, int units, int systems);

class frmManager : public QDialog {
    Q_OBJECT
public:
    explicit frmManager(QWidget* owner = nullptr);

    // 0 hides the arrow between the headings, 1 points it right, 2 left.
    void dArrow(int mode);
    int arrowMode() const { return arrow_; }

    std::array<QRadioButton*, 3> viewOptions{};  // Option1(0..2): Network, Unit, System
    QGroupBox* itemFrame = nullptr;              // Frame2
    QListWidget* itemList = nullptr;             // List3
    QGroupBox* associationFrame = nullptr;       // Frame3
    QLabel* leftHeading = nullptr;               // Label1
    QListWidget* leftList = nullptr;             // List1
    QLabel* rightHeading = nullptr;              // Label2
    QListWidget* rightList = nullptr;            // List2
    QFrame* arrowLine = nullptr;                 // Line1
    QLabel* arrowHead = nullptr;
    QLineEdit* netsEdit = nullptr;       // Text1
    QLineEdit* unitsEdit = nullptr;      // Text2
    QLineEdit* systemsEdit = nullptr;    // Text3
    QPushButton* applyButton = nullptr;  // Command1

protected:
    void showEvent(QShowEvent* e) override;

private:
    void chooseView(int v);
    void itemSelected(int row);
    void leftClicked();
    void rightClicked();
    void countsChanged();
    void apply();

    int view_ = -1;
    std::array<int, 3> remembered_{0, 0, 0};
    AssociationLists lists_;
    bool busy_ = false;
    int arrow_ = 0;
    bool placed_ = false;
    int newNets_ = 0, newUnits_ = 0, newSystems_ = 0;
};

}  // namespace orv
