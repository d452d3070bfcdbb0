// "Networks properties": the nets' propagation parameters, topology and visibility, the members
// of each net with role, system and antenna height, the radio systems with the system library,
// and the network-line rules. Edits go straight into the tables; "Cancel" puts back the tables as
// they were when the window opened; the line rules and propagation mode wait for "Apply".
#pragma once

#include <QDialog>
#include <array>
#include <vector>

#include "NetModel.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace orv {

// The star-net master rule: every other unit's role becomes Slave, its member bit kept.
void SetOthersSlave(int net, int masterUnit);

class frmNet : public QDialog {
    Q_OBJECT
public:
    explicit frmNet(QWidget* owner = nullptr);

    void updatefields();
    void updateheight();

    QPushButton* Command1 = nullptr;  // Apply
    QPushButton* Command2 = nullptr;  // Default parameters
    QPushButton* Command3 = nullptr;  // Cancel
    std::array<QPushButton*, 5> Command4{};
    QPushButton* Command5 = nullptr;  // Copy Net
    QPushButton* Command6 = nullptr;  // Paste Net
    QLabel* Label13 = nullptr;
    QListWidget* List1 = nullptr;
    QLabel* Label12 = nullptr;
    QListWidget* List5 = nullptr;
    std::array<QFrame*, 5> tabframe{};

    // Parameters
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr, *Text20 = nullptr;
    std::array<QRadioButton*, 2> Option1{};
    std::array<QRadioButton*, 8> Option3{};  // 1..7
    std::array<QRadioButton*, 4> Option2{};
    std::array<QRadioButton*, 3> Option7{};  // 1..2
    // Topology
    QCheckBox* Check1 = nullptr;
    std::array<QRadioButton*, 3> Option4{};
    QLabel* Label14 = nullptr;
    QLineEdit* Text11 = nullptr;
    QCheckBox* Check2 = nullptr;
    // Membership
    QListWidget* List2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* Combo2 = nullptr;
    QComboBox* Combo3 = nullptr;
    std::array<QRadioButton*, 2> Option5{};
    QLabel* Label20 = nullptr;
    QLineEdit* Text17 = nullptr;
    // Systems
    QComboBox* Combo1 = nullptr;
    QLineEdit *Text10 = nullptr, *Text12 = nullptr, *Text13 = nullptr, *Text14 = nullptr, *Text15 = nullptr,
              *Text16 = nullptr, *Text19 = nullptr, *Text21 = nullptr, *Text22 = nullptr, *Text23 = nullptr;
    QPushButton* Command7 = nullptr;  // Add to radiosys.dat
    QPushButton* Command8 = nullptr;  // Remove from radiosys.dat
    // Style
    std::array<QCheckBox*, 4> Check3{};  // 1..3
    std::array<QLineEdit*, 3> Text18{};  // 1..2
    QCheckBox* Check4 = nullptr;
    std::array<QRadioButton*, 2> Option6{};

    int chosenTab() const { return tab_; }

protected:
    void done(int result) override;

private:
    void buildParameters();
    void buildTopology();
    void buildMembership();
    void buildSystems();
    void buildStyle();
    void load();
    void chooseTab(int t);
    void netClicked(int row);
    void SetMembership(int row);
    int selectedUnit() const;
    void roleChosen(int row);
    void otherHeight();
    void systemHeight();
    void extraLossChanged();
    void variabilityChosen(int k);
    void copyNet();
    void pasteNet();
    void apply();
    void cancel();
    // Systems tab
    int shownSystem() const;
    void showSystem(int row);
    void systemNameChanged();
    void powerWattChanged();
    void powerDbmChanged();
    void thresholdUvChanged();
    void thresholdDbmChanged();
    void gainDbiChanged();
    void gainDbdChanged();
    void fillLibraryBox();
    void libraryPicked(int row);
    void addToLibrary();
    void removeFromLibrary();

    bool netOk() const { return Nets.contains(CurrentNet); }

    struct NetCopy {
        NetRecord net;
        double extraLoss = 0;
        std::vector<uint8_t> membership, system;
        std::vector<float> height;
    };
    NetCopy copyOf(int net) const;
    void restore(int net, const NetCopy& c);
    std::vector<NetCopy> openingNets_;  // index 0: the Copy Net buffer
    std::vector<SystemRecord> openingSystems_;
    std::vector<float> openingCableLoss_;
    bool pairing_ = false;
    int tab_ = 0;
};

}  // namespace orv
