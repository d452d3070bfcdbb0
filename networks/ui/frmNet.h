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
class QStackedWidget;

namespace orv {

// The star-net master rule: every other unit's role becomes Slave, its member bit kept.
void SetOthersSlave(int net, int masterUnit);

class frmNet : public QDialog {
    Q_OBJECT
public:
    explicit frmNet(QWidget* owner = nullptr);

    void updatefields();
    void updateheight();

    QPushButton* applyButton = nullptr;        // Command1
    QPushButton* defaultsButton = nullptr;     // Command2 "Default parameters"
    QPushButton* cancelButton = nullptr;       // Command3
    std::array<QPushButton*, 5> tabButtons{};  // Command4(0..4)
    QPushButton* copyNetButton = nullptr;      // Command5
    QPushButton* pasteNetButton = nullptr;     // Command6
    QLabel* netListLabel = nullptr;            // Label13
    QListWidget* netList = nullptr;            // List1
    QLabel* systemListLabel = nullptr;         // Label12
    QListWidget* systemList = nullptr;         // List5
    std::array<QFrame*, 5> tabFrames{};        // tabframe(0..4)

    // Parameters
    QLineEdit* netNameEdit = nullptr;                    // Text1
    QLineEdit* minFrequencyEdit = nullptr;               // Text2
    QLineEdit* maxFrequencyEdit = nullptr;               // Text3
    QLineEdit* refractivityEdit = nullptr;               // Text7
    QLineEdit* conductivityEdit = nullptr;               // Text8
    QLineEdit* permittivityEdit = nullptr;               // Text9
    QLineEdit* timePercentEdit = nullptr;                // Text4
    QLineEdit* locationPercentEdit = nullptr;            // Text5
    QLineEdit* situationPercentEdit = nullptr;           // Text6
    QLineEdit* extraLossEdit = nullptr;                  // Text20
    std::array<QRadioButton*, 2> polarizationOptions{};  // Option1(0..1)
    std::array<QRadioButton*, 8> climateOptions{};       // Option3(1..7)
    std::array<QRadioButton*, 4> variabilityOptions{};   // Option2(0..3)
    std::array<QRadioButton*, 3> lossKindOptions{};      // Option7(1..2): City, Forest
    // Topology
    QCheckBox* visibleCheck = nullptr;               // Check1
    std::array<QRadioButton*, 3> topologyOptions{};  // Option4(0..2)
    QLabel* maxRebroadcastsLabel = nullptr;          // Label14
    QLineEdit* maxRebroadcastsEdit = nullptr;        // Text11
    QCheckBox* setOthersSlaveCheck = nullptr;        // Check2
    // Membership
    QListWidget* unitList = nullptr;               // List2
    QGroupBox* memberFrame = nullptr;              // Frame1
    QLabel* roleLabel = nullptr;                   // Label10
    QComboBox* roleCombo = nullptr;                // Combo2
    QComboBox* systemCombo = nullptr;              // Combo3
    std::array<QRadioButton*, 2> heightOptions{};  // Option5(0..1): System, Other
    QLabel* systemHeightLabel = nullptr;           // Label20
    QLineEdit* otherHeightEdit = nullptr;          // Text17
    // Systems
    QComboBox* libraryCombo = nullptr;               // Combo1
    QLineEdit* systemNameEdit = nullptr;             // Text10
    QLineEdit* powerWattEdit = nullptr;              // Text12
    QLineEdit* powerDbmEdit = nullptr;               // Text21
    QLineEdit* thresholdUvEdit = nullptr;            // Text13
    QLineEdit* thresholdDbmEdit = nullptr;           // Text22
    QLineEdit* lineLossEdit = nullptr;               // Text14
    QLineEdit* gainDbiEdit = nullptr;                // Text15
    QLineEdit* gainDbdEdit = nullptr;                // Text23
    QLineEdit* antennaHeightEdit = nullptr;          // Text16
    QLineEdit* cableLossEdit = nullptr;              // Text19
    QPushButton* addToLibraryButton = nullptr;       // Command7 "Add to radiosys.dat"
    QPushButton* removeFromLibraryButton = nullptr;  // Command8 "Remove from radiosys.dat"
    // Style
    std::array<QCheckBox*, 4> lineRuleChecks{};             // Check3(1..3): red, yellow, green
    std::array<QLineEdit*, 3> lineThresholdEdits{};         // Text18(1..2): yellow, green
    QCheckBox* darkBackgroundCheck = nullptr;               // Check4
    std::array<QRadioButton*, 2> propagationModeOptions{};  // Option6(0..1)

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
    // The project as the window found it: only a window that changed it leaves it unsaved.
    NetworkModel openingModel_;
    LinkStyleBytes openingLinkStyle_{};
    int32_t openingInterferenceMode_ = 0;
    bool pairing_ = false;
    QStackedWidget* listPages_ = nullptr;  // the nets, the systems or no list beside the tab
    QStackedWidget* tabPages_ = nullptr;
    int tab_ = 0;
};

}  // namespace orv
