// The networks properties window's handlers: heights, losses, variability, pages, copy and paste
// of a net, Apply and Cancel.
#include "frmNet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmConversion.h"
#include "frmNetParts.h"

namespace orv {

using namespace netwindow;

// Carries edits between the window's controls and the network tables. The height, loss and
// variability handlers write at once to the record of CurrentNet after checking that it exists,
// while the line rules and propagation mode are read from their controls only when applied. One
// set of net copies serves two purposes: slot 0 holds the copied net for pasting, and the slots
// from 1 hold the nets to restore on cancel. Accepting and rejecting both end in done, which
// compares the model with its opening state, so cancel must restore the tables before it rejects.
void frmNet::updateheight() {
    const int u = selectedUnit();
    const int row = systemCombo->currentIndex();
    if (u < 1 || row < 0 || !netOk() || !Systems.contains(row + 1)) return;
    MemberSystem(CurrentNet, u) = static_cast<uint8_t>(Max(1, row + 1));
    systemHeightLabel->setText(SingleText(Systems(row + 1).AntennaHeight));
    const float override = MemberHeight(CurrentNet, u);
    for (auto* b : heightOptions) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    {
        const QSignalBlocker block(otherHeightEdit);
        SetTextSelected(SingleText(Max(0.5f, override)), otherHeightEdit);
    }
    ReadNumberBox(0.5, 99999, otherHeightEdit);
    Choose(heightOptions[override != 0 ? 1 : 0]);
}

// The two height buttons are not auto-exclusive, so this clears its partner by hand, with signals
// blocked.
void frmNet::otherHeight() {
    const QSignalBlocker block(heightOptions[0]);
    heightOptions[0]->setChecked(false);
    otherHeightEdit->setEnabled(true);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    MemberHeight(CurrentNet, u) =
        static_cast<float>(ReadNumberBoxKeeping(0.5, 99999, otherHeightEdit));
}

void frmNet::systemHeight() {
    const QSignalBlocker block(heightOptions[1]);
    heightOptions[1]->setChecked(false);
    otherHeightEdit->setEnabled(false);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    // Zero means no override: updateheight then selects the System button, while any other value
    // selects Other.
    MemberHeight(CurrentNet, u) = 0;
}

void frmNet::extraLossChanged() {
    if (!netOk()) return;
    const double v = ReadNumberBox(0, 100, extraLossEdit);
    if (NetExtraLoss.contains(CurrentNet)) NetExtraLoss(CurrentNet) = v;
    // The hundreds of Variability hold the loss kind and the rest the mode: 203 is Forest with
    // mode 3.
    const int kind = Nets(CurrentNet).Variability / 100;
    if (v > 0) {
        if (kind >= 1 && kind <= 2) Choose(lossKindOptions[size_t(kind)]);
        if (!lossKindOptions[1]->isChecked() && !lossKindOptions[2]->isChecked())
            lossKindOptions[1]->setChecked(true);
    } else {
        // Only the buttons are cleared; the record keeps its kind, so 203 still yields kind 2 when
        // a loss is typed again.
        for (int i = 1; i <= 2; ++i) {
            const QSignalBlocker block(lossKindOptions[size_t(i)]);
            lossKindOptions[size_t(i)]->setChecked(false);
        }
    }
}

void frmNet::variabilityChosen(int k) {
    if (netOk()) {
        NetRecord& n = Nets(CurrentNet);
        // Swaps the mode and keeps the loss kind: 203 with k = 1 becomes 201.
        n.Variability = static_cast<int16_t>((n.Variability / 100) * 100 + k);
    }
    timePercentEdit->setEnabled(k == 2 || k == 3);
    locationPercentEdit->setEnabled(k == 1 || k == 3);
}

void frmNet::chooseTab(int t) {
    tab_ = t;
    for (int i = 0; i < 5; ++i) {
        QFont f = tabButtons[size_t(i)]->font();
        f.setBold(i == t);
        tabButtons[size_t(i)]->setFont(f);
        tabFrames[size_t(i)]->setEnabled(i == t);
    }
    tabPages_->setCurrentIndex(t);
    updatefields();
    listPages_->setCurrentIndex(t == 3 ? 1 : (t == 4 ? 2 : 0));
}

void frmNet::copyNet() {
    if (tab_ == 3 || !netOk()) return;
    pasteNetButton->setEnabled(true);
    openingNets_[0] = copyOf(CurrentNet);
}

void frmNet::pasteNet() {
    if (tab_ == 3 || !pasteNetButton->isEnabled() || !netOk()) return;
    restore(CurrentNet, openingNets_[0]);
    if (QListWidgetItem* it = netList->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
    updatefields();
}

void frmNet::apply() {
    // A dB limit is stored plus 50, held to 1 to 99: 10 gives 60 and -60 gives 1. A box without a
    // number leaves the old limit.
    auto threshold = [](QLineEdit* box) -> std::optional<int> {
        const auto v = BoxNumber(box);
        if (!v) return std::nullopt;
        return static_cast<int>(std::nearbyint(Min(99.0, Max(1.0, *v + 50))));
    };
    LinkStyleBytes s = LinkStyle;
    s[2] = 0;
    if (const auto g = threshold(lineThresholdEdits[2])) s[1] = static_cast<uint8_t>(*g);
    // The top bit is a rule flag, so it must go before the yellow limit is compared with the green
    // one.
    s[1] &= 127;
    if (const auto y = threshold(lineThresholdEdits[1])) s[0] = static_cast<uint8_t>(Min<int>(s[1], *y));
    s[0] &= 127;
    // Red, yellow and green flags go into bytes 0, 1 and 2, so a red rule with yellow limit 53
    // makes byte 0 181.
    for (int i = 1; i <= 3; ++i)
        if (lineRuleChecks[size_t(i)]->isChecked()) s[size_t(i - 1)] |= 128;
    if (darkBackgroundCheck->isChecked()) s[2] |= 1;
    LinkStyle = s;
    InterferenceMode = propagationModeOptions[1]->isChecked() ? 1 : 0;
    accept();
}

void frmNet::cancel() {
    // Stops at the shorter of table and copy, so neither is indexed past its end.
    for (int s = 1; s <= Systems.upper() && s <= static_cast<int>(openingSystems_.size()); ++s) {
        Systems(s) = openingSystems_[size_t(s - 1)];
        if (SystemCableLoss.contains(s)) SystemCableLoss(s) = openingCableLoss_[size_t(s - 1)];
    }
    for (int n = 1; n < static_cast<int>(openingNets_.size()); ++n) restore(n, openingNets_[size_t(n)]);
    reject();
}

void frmNet::done(int result) {
    WriteSettingBool(QStringLiteral("SetMaster"), setOthersSlaveCheck->isChecked());
    // Looking at the project is no change to save; what was changed here (and not cancelled) is.
    if (!(NetModel == openingModel_) || LinkStyle != openingLinkStyle_ || InterferenceMode != openingInterferenceMode_)
        NetChanged = true;
    QDialog::done(result);
}

}  // namespace orv
