// The radio link window's records: the pair and net chosen in the lists, the frames filled from the
// unit, system and net records, and Apply writing the heights and frequencies back.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <cmath>

#include "AppSettings.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "LinkReport.h"
#include "NetModel.h"
#include "Task.h"
#include "Utilities.h"
#include "frmLink.h"
#include "frmLinkShared.h"

namespace orv {

using linkwindow::TaskBusy;

namespace {

// x rounded to k decimals (halves to even), without trailing zeros, in the user's locale.
QString R(double x, int k) {
    const double p = std::pow(10.0, k);
    QString t = FormatFixed(std::nearbyint(x * p) / p, k);
    const QChar dot = QLocale().decimalPoint().at(0);
    // Zeros are cut only behind a decimal point, so that 100 with no decimals does not shrink to
    // 1. The point goes too once no digit follows it, as when 3.00 becomes 3.
    if (t.contains(dot)) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith(dot)) t.chop(1);
    }
    return t;
}

// The system's loss, then how far the member's departs from it: 1 and 1.5 give "1 + 0.5", 1 and
// 0.8 give "1 - 0.2", equal losses just the first number. The separator carries the sign, hence
// the absolute value.
QString LineLossText(double system, double member) {
    const double d = member - system;
    QString t = R(system, 2);
    if (d > 0) t += QStringLiteral(" + ") + R(d, 3);
    if (d < 0) t += QStringLiteral(" - ") + R(std::fabs(d), 3);
    return t;
}

}  // namespace

// Compares with the ends that profileView stored, exactly and without a tolerance, so the smallest
// step in position or elevation counts. Without two different known units there is no profile to
// redraw, and the answer is false.
bool frmLink::endsMoved() const {
    if (TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return false;
    const int16_t ends[2] = {TxUnit, RxUnit};
    for (size_t i = 0; i < 2; ++i) {
        if (!Units.contains(ends[i])) return false;
        const UnitRecord& u = Units(ends[i]);
        if (drawnEnds_[i] != std::array<float, 3>{u.Longitude, u.Latitude, u.Elevation}) return true;
    }
    return false;
}

bool frmLink::linkStateBusy() const {
    return TaskState > 0;
}

QString frmLink::valueLabel(int i) const {
    return i >= 0 && i < static_cast<int>(valueLabels_.size()) ? valueLabels_[static_cast<size_t>(i)]->text()
                                                               : QString();
}

QString frmLink::meterCaption(int i) const {
    return meterCaptions_[static_cast<size_t>(i)]->text();
}

// The two steps run one after the other, so the first works with the new transmitter and the old
// receiver. An index past the end leaves that list as it is; -1 deselects, which makes the unit 0.
void frmLink::selectUnits(int txIndex, int rxIndex) {
    if (txIndex < unitCombos_[0]->count()) unitCombos_[0]->setCurrentIndex(txIndex);
    unitSelection();
    if (rxIndex < unitCombos_[1]->count()) unitCombos_[1]->setCurrentIndex(rxIndex);
    unitSelection();
}

void frmLink::selectNet(int listIndex) {
    if (listIndex < 0 || listIndex >= netCombo_->count()) return;
    netCombo_->setCurrentIndex(listIndex);
    menu2_Click(1);
}

void frmLink::unitSelection() {
    // The link state belongs to the running task until it ends.
    if (linkStateBusy()) return;
    // One slot for each possible net, all 0, so that the "No common net" entry at position 0 reads
    // as net 0 through the same lookup as a real net.
    NetList.assign(static_cast<size_t>(Nets.upper()) + 1, 0);
    netCombo_->clear();
    TxUnit = static_cast<int16_t>(unitCombos_[0]->currentIndex() + 1);
    RxUnit = static_cast<int16_t>(unitCombos_[1]->currentIndex() + 1);
    for (QString& line : LinkReport) line.clear();
    smeter(0, 0);
    smeter(0, 1);
    if (TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit || !Units.contains(TxUnit) || !Units.contains(RxUnit)) {
        clearPicture();
        return;
    }
    int remembered = 0, pos = 0;
    if ((Units(TxUnit).Enabled & Units(RxUnit).Enabled) != 0) {
        for (int net = 1; net <= Nets.upper(); ++net) {
            if (!Membership.contains(net, TxUnit) || !Membership.contains(net, RxUnit)) continue;
            if (!(Membership(net, TxUnit) & MemberBit) || !(Membership(net, RxUnit) & MemberBit)) continue;
            netCombo_->addItem(Nets(net).Name.trimmed());
            // List positions and net numbers differ: a pair sharing nets 2 and 5 gets a NetList of
            // 2, 5, 0 and so on. The net last linked stays selected when the new pair shares it
            // too; otherwise the first entry is taken.
            NetList[static_cast<size_t>(pos)] = static_cast<int16_t>(net);
            if (net == LinkNet) remembered = pos;
            ++pos;
        }
    }
    if (pos == 0) netCombo_->addItem(QStringLiteral("No common net"));
    netCombo_->setCurrentIndex(remembered);
    menu2_Click(1);
}

int16_t frmLink::selectedNet() const {
    const int entry = netCombo_->currentIndex();
    return entry >= 0 && entry < static_cast<int>(NetList.size()) ? NetList[static_cast<size_t>(entry)] : 0;
}

void frmLink::fillFrames() {
    const int net = LinkNet;
    // Without a net the height boxes show the default heights, which apply() then writes back, and
    // the frequencies are locked, as they belong to a net record.
    if (net < 1 || !LinkIndexesValid(TxUnit, RxUnit, net)) {
        for (int i = 0; i <= 17; ++i)
            if (i != 9) valueLabels_[static_cast<size_t>(i)]->clear();
        SetTextSelected(static_cast<double>(DefaultHeightA), heightEdits_[0]);
        SetTextSelected(static_cast<double>(DefaultHeightB), heightEdits_[1]);
        frequencyEdits_[0]->clear();
        frequencyEdits_[1]->clear();
        frequencyEdits_[0]->setEnabled(false);
        frequencyEdits_[1]->setEnabled(false);
        applyButtons_[2]->setEnabled(false);
        return;
    }
    const SystemRecord& SA = Systems(MemberSystem(net, TxUnit));
    const SystemRecord& SB = Systems(MemberSystem(net, RxUnit));
    CurrentTopology = static_cast<int16_t>(Nets(net).Topology & 0xFF);
    NetRoleNames();
    const auto L = [this](int i, const QString& t) { valueLabels_[static_cast<size_t>(i)]->setText(t); };
    // Role code 3 has no name: its label keeps what it showed.
    const auto roleLabel = [&](int i, int16_t unit) {
        const size_t role = Membership(net, unit) & 3;
        if (role < RoleNames.size()) L(i, RoleNames[role]);
    };
    roleLabel(0, TxUnit);
    L(1, SA.Name.trimmed());
    const double P = SA.TxPower;
    L(2, P > 1000 ? R(P / 1000, 4) + QStringLiteral(" kW") : R(P, 4) + QStringLiteral(" W"));
    // A 0 W transmitter has no level in dBm: the label keeps its text.
    if (P > 0) L(3, R(10 * std::log10(P) + 30, 2) + QStringLiteral(" dBm"));
    const double LA = MemberLineLoss(net, TxUnit);
    // Gain less line loss, in dB, becomes a power factor: 50 W with 6 dBi and 1 dB of loss is 50 *
    // 10^0.5, shown as 158.11 W, with an ERP of 96.41 W.
    double E = P * std::pow(10.0, (SA.AntennaGain - LA) / 10.0);
    QString u = QStringLiteral(" W");
    if (E >= 1000) {
        E /= 1000;
        u = QStringLiteral(" kW");
    }
    L(7, QStringLiteral("EIRP=") + R(E, 2) + u);
    // 0.60976 is 1 / 1.64, which takes off the half-wave dipole's gain of 2.15 dB. E may already
    // be in kW, so both share the unit: an EIRP of 1 kW comes with an ERP of 0.61 kW.
    L(8, QStringLiteral("ERP=") + R(0.60976 * E, 2) + u);
    L(4, LineLossText(SA.LineLoss, LA) + QStringLiteral(" dB"));
    L(5, R(SA.AntennaGain, 2) + QStringLiteral(" dBi"));
    L(6, R(SA.AntennaGain - 2.15, 2) + QStringLiteral(" dBd"));
    SetTextSelected(R(MemberAntennaHeight(net, TxUnit), 2), heightEdits_[0]);
    roleLabel(10, RxUnit);
    L(11, SB.Name.trimmed());
    L(13, R(SB.AntennaGain, 2) + QStringLiteral(" dBi"));
    L(14, R(SB.AntennaGain - 2.15, 2) + QStringLiteral(" dBd"));
    L(15, LineLossText(SB.LineLoss, MemberLineLoss(net, RxUnit)) + QStringLiteral(" dB"));
    // Across 50 ohms 1 microvolt is -107 dBm, and 20 dB is a factor of ten in voltage, so a
    // threshold of -87 dBm reads 10.
    L(16, R(std::pow(10.0, (SB.RxThreshold + 107.0) / 20.0), 3) + QString::fromUtf8(" \u00B5V"));
    L(17, R(SB.RxThreshold, 2) + QStringLiteral(" dBm"));
    L(12, R(RequiredField, 2) + QString::fromUtf8(" dB\u00B5V/m"));
    SetTextSelected(R(MemberAntennaHeight(net, RxUnit), 2), heightEdits_[1]);
    SetTextSelected(R(Nets(net).MinFrequency, 4), frequencyEdits_[0]);
    SetTextSelected(R(Nets(net).MaxFrequency, 4), frequencyEdits_[1]);
    frequencyEdits_[0]->setEnabled(true);
    frequencyEdits_[1]->setEnabled(true);
    // A task under way keeps this button off; setTaskBusy(false) turns it on later, going by the
    // boxes enabled above.
    applyButtons_[2]->setEnabled(!TaskBusy());
}

void frmLink::apply() {
    if (linkStateBusy()) return;
    const double hA = ReadNumberBoxKeeping(0.5, 99999, heightEdits_[0]);
    const double hB = ReadNumberBoxKeeping(0.5, 99999, heightEdits_[1]);
    if (LinkNet < 1) {
        DefaultHeightA = static_cast<float>(hA);
        DefaultHeightB = static_cast<float>(hB);
    } else if (Nets.contains(LinkNet) && MemberHeight.contains(LinkNet, TxUnit) &&
               MemberHeight.contains(LinkNet, RxUnit)) {
        MemberHeight(LinkNet, TxUnit) = static_cast<float>(hA);
        MemberHeight(LinkNet, RxUnit) = static_cast<float>(hB);
        NetRecord& n = Nets(LinkNet);
        bool ok = false;
        // Read in the user's locale, as R wrote it. Text that is not a number leaves the record's
        // value alone.
        const double fMin = QLocale().toDouble(frequencyEdits_[0]->text().trimmed(), &ok);
        if (ok) n.MinFrequency = static_cast<float>(std::max(0.1, std::min(100000.0, fMin)));
        const double fMax = QLocale().toDouble(frequencyEdits_[1]->text().trimmed(), &ok);
        // The maximum is held at or above the minimum now in the record: entering 400 and 300
        // stores 400 for both.
        if (ok)
            n.MaxFrequency =
                static_cast<float>(std::max(static_cast<double>(n.MinFrequency), std::min(100000.0, fMax)));
        NetChanged = true;
    }
    menu2_Click(1);
}

void frmLink::swap() {
    if (linkStateBusy() || RxUnit < 1 || TxUnit < 1 || netCombo_->currentIndex() < 0) return;
    // For units 2 and 5 the first step of selectUnits makes 5 both ends, which only clears the
    // picture. profileView does not run, so LinkNet stays, and the second step selects the same
    // net again.
    const int tx = TxUnit, rx = RxUnit;
    selectUnits(rx - 1, tx - 1);
}

}  // namespace orv
