// The networks properties window's records: a net's copy for Cancel, loading the tables into the
// controls and a net's fields, and the membership of the chosen unit.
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

// The master unit is skipped and keeps its role. A member ends up with MemberBit plus role 1. A
// unit outside the net gets role 1 without MemberBit, so it does not become a member here.
void SetOthersSlave(int net, int masterUnit) {
    for (int i = 1; i <= Units.upper(); ++i)
        if (i != masterUnit && Membership.contains(net, i))
            // The role field holds Slave only; other role bits would name a role a star net lacks.
            Membership(net, i) = static_cast<uint8_t>((Membership(net, i) & MemberBit) | 1);
}

// Each list gets one entry per unit, with 0 where a table has no element, so index u - 1 stands
// for unit u in all three. restore relies on that.
frmNet::NetCopy frmNet::copyOf(int net) const {
    NetCopy c;
    c.net = Nets(net);
    c.extraLoss = NetExtraLoss.contains(net) ? NetExtraLoss(net) : 0;
    for (int u = 1; u <= Units.upper(); ++u) {
        c.membership.push_back(Membership.contains(net, u) ? Membership(net, u) : 0);
        c.system.push_back(MemberSystem.contains(net, u) ? MemberSystem(net, u) : 0);
        c.height.push_back(MemberHeight.contains(net, u) ? MemberHeight(net, u) : 0);
    }
    return c;
}

// Writes a copy made by copyOf back into the tables. The loop stops at the shorter of the present
// unit count and the copied one, so a changed number of units cannot index past the copy. Checking
// one list's length is enough because copyOf fills the three in step.
void frmNet::restore(int net, const NetCopy& c) {
    if (!Nets.contains(net)) return;
    Nets(net) = c.net;
    if (NetExtraLoss.contains(net)) NetExtraLoss(net) = c.extraLoss;
    for (int u = 1; u <= Units.upper() && u <= static_cast<int>(c.membership.size()); ++u) {
        if (!Membership.contains(net, u)) continue;
        Membership(net, u) = c.membership[size_t(u - 1)];
        MemberSystem(net, u) = c.system[size_t(u - 1)];
        MemberHeight(net, u) = c.height[size_t(u - 1)];
    }
}

// The opening values are taken before any control is filled, because filling a box runs handlers
// that write to the tables. Taken later, the copies could already hold values that went through
// the boxes.
void frmNet::load() {
    setOthersSlaveCheck->setChecked(ReadSettingBool(QStringLiteral("SetMaster"), false));
    openingModel_ = NetModel;
    openingLinkStyle_ = LinkStyle;
    openingInterferenceMode_ = InterferenceMode;
    RunClearOverlaysHooks();
    // An index outside the table is pulled to the nearest net: 0 becomes 1, and 9 with six nets
    // becomes 6.
    CurrentNet = static_cast<int16_t>(Max(1, Min<int>(CurrentNet, Nets.upper())));
    openingSystems_.clear();
    openingCableLoss_.clear();
    for (int s = 1; s <= Systems.upper(); ++s) {
        openingSystems_.push_back(Systems(s));
        openingCableLoss_.push_back(SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0);
        systemCombo->addItem(Systems(s).Name.trimmed());
        systemList->addItem(Systems(s).Name.trimmed());
    }
    // Entry 0 is a zero-filled placeholder, so openingNets_[n] belongs to net n. openingSystems_
    // and openingCableLoss_ have no such entry and hold system s at s - 1.
    openingNets_.assign(1, NetCopy{});
    openingNets_[0].membership.assign(size_t(Units.upper()), 0);
    openingNets_[0].system.assign(size_t(Units.upper()), 0);
    openingNets_[0].height.assign(size_t(Units.upper()), 0);
    for (int n = 1; n <= Nets.upper(); ++n) {
        openingNets_.push_back(copyOf(n));
        netList->addItem(Nets(n).Name.trimmed());
    }
    for (int u = 1; u <= Units.upper(); ++u) {
        auto* it = new QListWidgetItem(Units(u).Name +
                                       (Units(u).Enabled == 0 ? QStringLiteral(" (Disabled)") : QString()));
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // The mark is set before the item joins the list, so the list emits no itemChanged for it.
        it->setCheckState(Qt::Unchecked);
        unitList->addItem(it);
    }
    // The name boxes, the role caption and the member frame's title show names: room for the
    // longest there is.
    QStringList unitNames, netNames, systemNames;
    for (int u = 1; u <= Units.upper(); ++u) unitNames << Units(u).Name.trimmed();
    for (int n = 1; n <= Nets.upper(); ++n) netNames << Nets(n).Name.trimmed();
    for (int s = 1; s <= Systems.upper(); ++s) systemNames << Systems(s).Name.trimmed();
    // Twenty letters set a least width, so the name boxes stay usable when the names are short or
    // there are none.
    const QString typical(20, QLatin1Char('n'));
    WideEnoughFor(netNameEdit, Widest(netNameEdit, netNames << typical));
    WideEnoughFor(systemNameEdit, Widest(systemNameEdit, systemNames << typical));
    WideEnoughFor(roleLabel, QStringLiteral("Role of ") + Widest(roleLabel, unitNames));
    memberFrame->setMinimumWidth(memberFrame->fontMetrics().horizontalAdvance(QStringLiteral("Member of ") +
                                                                              Widest(memberFrame, netNames)) +
                                 4 * memberFrame->fontMetrics().averageCharWidth());
    fillLibraryBox();
    const auto byte = [](int i) { return int(LinkStyle[size_t(i - 1)]); };
    // The low seven bits hold the threshold plus 50, and the top bit holds the matching rule's
    // check mark. A byte of 181 is 128 + 53: the box shows 3 and the rule is ticked. The boxes can
    // therefore show -50 to 77.
    SetTextSelected(QString::number((byte(1) & 127) - 50), lineThresholdEdits[1]);
    SetTextSelected(QString::number((byte(2) & 127) - 50), lineThresholdEdits[2]);
    for (int i = 1; i <= 3; ++i) lineRuleChecks[size_t(i)]->setChecked((byte(i) & 128) != 0);
    // The third byte carries two marks: its top bit is the third rule and its lowest bit the dark
    // background, so 129 ticks both.
    darkBackgroundCheck->setChecked((byte(3) & 1) != 0);
    propagationModeOptions[size_t(Max(0, Min<int>(1, InterferenceMode)))]->setChecked(true);
    libraryCombo->setCurrentIndex(0);
    if (systemList->count() > 0) SelectRow(systemList, 0);
    // Selecting the net comes last, since showing a net's unit picks a row of systemCombo, which
    // must have its items by then.
    SelectRow(netList, CurrentNet - 1);
}

void frmNet::netClicked(int row) {
    const int n = row + 1;
    if (!Nets.contains(n)) return;
    CurrentNet = static_cast<int16_t>(n);
    updatefields();
}

// Shows the current net in all its controls. Text boxes go through Put and buttons through Choose
// or SetCheck, so change handling runs even where the new net has the same value as the previous
// one.
void frmNet::updatefields() {
    CurrentNet = static_cast<int16_t>(Max(1, Min<int>(CurrentNet, Nets.upper())));
    if (!netOk()) return;
    const int n = CurrentNet;
    const NetRecord net = Nets(n);  // the boxes store as they are filled
    Put(netNameEdit, net.Name.trimmed());
    PutNumber(minFrequencyEdit, net.MinFrequency);
    PutNumber(maxFrequencyEdit, net.MaxFrequency);
    PutNumber(timePercentEdit, net.TimePercent);
    PutNumber(locationPercentEdit, net.LocationPercent);
    PutNumber(situationPercentEdit, net.SituationPercent);
    PutNumber(refractivityEdit, net.Refractivity);
    PutNumber(conductivityEdit, net.Conductivity);
    PutNumber(permittivityEdit, net.Permittivity);
    PutNumber(extraLossEdit, NetExtraLoss.contains(n) ? NetExtraLoss(n) : 0);
    Choose(polarizationOptions[size_t(Max(0, Min<int>(1, Nets(n).Polarization)))]);
    Choose(climateOptions[size_t(Max(1, Min<int>(7, Nets(n).Climate)))]);
    // Only the last two digits of Variability choose the option: 102 gives option 2. The result is
    // then held to 0 to 3, so 12 gives option 3.
    Choose(variabilityOptions[size_t(Max(0, Min<int>(3, Nets(n).Variability % 100)))]);

    // While TaskState is not 0, SetMembership returns at once. Without this, rebuilding the roles
    // and check marks could make it store a half-filled state as the unit's membership.
    TaskState = 1;
    const int remembered = unitList->currentRow();
    roleCombo->clear();
    // The low byte is the kind of net, and a value above 255 means the net is visible: 257 is kind
    // 1 with the visible box ticked. CurrentTopology must be set before NetRoleNames runs, and
    // RoleNames is read after it.
    CurrentTopology = static_cast<int16_t>(Nets(n).Topology & 255);
    NetRoleNames();
    for (const QString& r : RoleNames)
        if (!r.isEmpty()) roleCombo->addItem(r);
    for (int u = 1; u <= Units.upper(); ++u)
        if (QListWidgetItem* it = unitList->item(u - 1))
            it->setCheckState(Membership.contains(n, u) && (Membership(n, u) & MemberBit) ? Qt::Checked
                                                                                          : Qt::Unchecked);
    // The selection is dropped while TaskState still blocks the handling. Selecting the remembered
    // row after the release then counts as a real change and refreshes the member controls for
    // this net.
    unitList->setCurrentRow(-1);
    TaskState = 0;
    if (remembered >= 0) SelectRow(unitList, remembered);

    SetCheck(visibleCheck, Nets(n).Topology > 255);
    const int kind = Nets(n).Topology & 255;
    // A kind above 2 has no button here, so the topology choice stays as it was.
    if (kind <= 2) Choose(topologyOptions[size_t(kind)]);
}

// Gives 0 when no unit is selected, which callers take as nothing to do.
int frmNet::selectedUnit() const {
    const int u = unitList->currentRow() + 1;
    return Units.contains(u) ? u : 0;
}

// Shows a unit's role, system and height in the current net, then stores membership from the
// item's check mark. The mark decides, not the bit already in the table.
void frmNet::SetMembership(int row) {
    const int u = row + 1;
    if (!Units.contains(u) || TaskState != 0 || !netOk()) return;
    int r = Membership(CurrentNet, u) & RoleMask;
    // A role stored under another topology may lie past the present list. With two roles listed, a
    // stored 2 exceeds row 1 and falls back to 0; for a member that 0 is also stored below.
    if (r > roleCombo->count() - 1) r = 0;
    roleCombo->setCurrentIndex(r);
    // Systems count from 1 and combo rows from 0, so a stored 0 becomes -1 and leaves the combo
    // without a choice.
    systemCombo->setCurrentIndex(MemberSystem(CurrentNet, u) - 1);
    updateheight();
    roleLabel->setText(QStringLiteral("Role of ") + Units(u).Name.trimmed());
    QListWidgetItem* it = unitList->item(row);
    if (it && it->checkState() == Qt::Checked) {
        Membership(CurrentNet, u) = static_cast<uint8_t>(r | MemberBit);
        memberFrame->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
        memberFrame->setStyleSheet(QString());
        memberFrame->setEnabled(true);
    } else {
        // Only the role bits stay, so a unit that is ticked again later gets its former role back
        // if the list still has it.
        Membership(CurrentNet, u) = static_cast<uint8_t>(Membership(CurrentNet, u) & RoleMask);
        memberFrame->setTitle(QStringLiteral("Not a member"));
        memberFrame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(200,0,0) }"));
        memberFrame->setEnabled(false);
    }
}

// Stores the chosen row as the role and makes the unit a member in the same write.
void frmNet::roleChosen(int row) {
    const int u = selectedUnit();
    if (u < 1 || row < 0 || !netOk()) return;
    Membership(CurrentNet, u) = static_cast<uint8_t>(MemberBit | row);
    // Row 0 turns the others into slaves only when the lowest topology bit is set, as in 1 and 257
    // but not in 0, 2 or 258, and the user has ticked the option.
    if (row == 0 && (Nets(CurrentNet).Topology & 1) && setOthersSlaveCheck->isChecked())
        SetOthersSlave(CurrentNet, u);
    // The check mark follows: choosing a role makes the unit a member.
    if (QListWidgetItem* it = unitList->item(u - 1)) {
        // With the list's signals blocked, setting the mark does not start the list's own
        // handling, so the frame title is brought up to date below.
        const QSignalBlocker block(unitList);
        it->setCheckState(Qt::Checked);
    }
    memberFrame->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
}

}  // namespace orv
