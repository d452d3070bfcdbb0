/*
 * Sets up and starts an interference coverage calculation for two transmitters and a mobile
 * receiver that share a network. The constructor builds the controls, connects them, then fills
 * them from the shared settings, so the text handlers already run during filling. Ratio, draw size
 * and azimuths go into those settings as the text changes, while the signal level, colors, units,
 * net and delay times wait for apply(). Choosing units runs unitChoice(), which rebuilds the
 * common nets and recalls each transmitter's antenna. apply() needs at least one common net; it
 * then writes the settings and closes the dialog with started_ set.
 */
#include "frmInterference.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "AntennaPattern.h"
#include "AppSettings.h"
#include "CellWalker.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "CoverageDialogParts.h"
#include "CoverageSettings.h"
#include "InterferenceCoverage.h"
#include "LinkModel.h"
#include "LinkReport.h"
#include "NetModel.h"
#include "Settings.h"
#include "SignalScale.h"
#include "Utilities.h"
#include "frmAntenna.h"
#include "frmConversion.h"
#include "frmPic.h"

namespace orv {

namespace {

// The lower bound is applied last, so it wins if the bounds ever cross. The result is a double;
// callers narrow it to float themselves.
double Clamp(double x, double lo, double hi) {
    return Max(lo, Min(hi, x));
}

// Bounds of the minimum signal box by unit option.
constexpr double kLow[] = {1, -200, 1e-20, -9};
constexpr double kHigh[] = {60, -10, 1e20, 200};

}  // namespace

// Works in a fixed order: controls, layout, connections, then stored values. Setting a list, check
// box or radio button from code does not emit activated, clicked or idClicked, so the opening part
// calls the matching handlers itself; textChanged does fire for text set from code.
frmInterference::frmInterference(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmInterference"));
    setWindowTitle(QStringLiteral("Interference Radio coverage"));
    auto* top = new QHBoxLayout(this);
    // Sized for the widest expected number plus a margin. The box starts as a child of the dialog
    // and moves to the group box when that box's layout takes it in.
    const auto numberBox = [this] {
        auto* b = new QLineEdit(this);
        b->setAlignment(Qt::AlignRight);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
        return b;
    };

    // Criteria.
    auto* criteria = new QGroupBox(
        QStringLiteral(
            "Coverage based on  required Signal to Interference ratio (S/I) or acceptable time delay "),
        this);
    auto* cl = new QGridLayout(criteria);
    // The button ids 0 to 3 are the values stored in ThresholdUnit and the index into kLow and
    // kHigh, so the order of the names must not change.
    auto* unitGroup = new QButtonGroup(this);
    const QString unitNames[] = {QStringLiteral("S-Unit"), QStringLiteral("dBm"),
                                 QString::fromUtf8("\u00B5V"), QString::fromUtf8("dB\u00B5V/m")};
    auto* units = new QHBoxLayout;
    for (int i = 0; i < 4; ++i) {
        unitOptions[static_cast<size_t>(i)] = new QRadioButton(unitNames[i], criteria);
        unitGroup->addButton(unitOptions[static_cast<size_t>(i)], i);
        units->addWidget(unitOptions[static_cast<size_t>(i)]);
    }
    cl->addLayout(units, 0, 0, 1, 3);
    minimumBox = numberBox();
    ratioBox = numberBox();
    drawSizeBox = numberBox();
    delayBox = numberBox();
    delayLabel = new QLabel(QStringLiteral("Maximum delay (sec)"), criteria);
    cl->addWidget(new QLabel(QStringLiteral("Minimum Signal ( >= )"), criteria), 1, 0);
    cl->addWidget(minimumBox, 1, 1);
    cl->addWidget(new QLabel(QStringLiteral("Minimum S/I (dB)"), criteria), 2, 0);
    cl->addWidget(ratioBox, 2, 1);
    cl->addWidget(new QLabel(QStringLiteral("Draw size (pixels)"), criteria), 3, 0);
    cl->addWidget(drawSizeBox, 3, 1);
    timeDelayCheck = new QCheckBox(QStringLiteral("Time delay"), criteria);
    cl->addWidget(timeDelayCheck, 4, 0);
    cl->addWidget(delayLabel, 5, 0);
    cl->addWidget(delayBox, 5, 1);
    const char* const classNames[] = {"Required S/I is met", "Required S/I is not met",
                                      "S/I is not met, but with acceptable delay"};
    // Rows 6 to 8 hold the color classes: 0 is FillColor, 1 is IntfColor, 2 is IntfADcol. The
    // third label is kept in a member because its row is shown and hidden with the time delay
    // option.
    for (int i = 0; i < 3; ++i) {
        swatches[static_cast<size_t>(i)] = new QLabel(criteria);
        swatches[static_cast<size_t>(i)]->setMinimumSize(24, 16);
        colorButtons[static_cast<size_t>(i)] = new QPushButton(QStringLiteral("Color"), criteria);
        auto* label = new QLabel(QString::fromLatin1(classNames[i]), criteria);
        if (i == 2) delayClassLabel = label;
        cl->addWidget(swatches[static_cast<size_t>(i)], 6 + i, 0);
        cl->addWidget(label, 6 + i, 1);
        cl->addWidget(colorButtons[static_cast<size_t>(i)], 6 + i, 2);
    }
    cl->addWidget(new QLabel(QStringLiteral("No color"), criteria), 9, 0);
    cl->addWidget(new QLabel(QStringLiteral("Minimum signal is not met"), criteria), 9, 1);
    top->addWidget(criteria);

    // Transmitters, mobile, mode, buttons.
    auto* right = new QVBoxLayout;
    // Index 0 is the first transmitter (LinkUnitA), index 1 the second (IntfUnit). The frames get
    // no title here, since it depends on the mode and timeDelayClick() sets it.
    for (int t = 0; t < 2; ++t) {
        auto* frame = new QGroupBox(this);
        txFrames[static_cast<size_t>(t)] = frame;
        auto* fl = new QGridLayout(frame);
        unitLists[static_cast<size_t>(t)] = new QComboBox(frame);
        patternLists[static_cast<size_t>(t)] = new QComboBox(frame);
        azimuthBoxes[static_cast<size_t>(t)] = numberBox();
        drawPatternChecks[static_cast<size_t>(t)] = new QCheckBox(QStringLiteral("Draw pattern"), frame);
        viewButtons[static_cast<size_t>(t)] = new QPushButton(QStringLiteral("View pattern"), frame);
        takeOffLabels[static_cast<size_t>(t)] = new QLabel(QStringLiteral("Take off time (sec)"), frame);
        takeOffBoxes[static_cast<size_t>(t)] = numberBox();
        fl->addWidget(new QLabel(QStringLiteral("Tx Unit"), frame), 0, 0);
        fl->addWidget(unitLists[static_cast<size_t>(t)], 0, 1);
        fl->addWidget(new QLabel(QStringLiteral("Antenna pattern"), frame), 1, 0);
        fl->addWidget(patternLists[static_cast<size_t>(t)], 1, 1);
        fl->addWidget(new QLabel(QString::fromUtf8("Front beam azimuth(\u00B0)"), frame), 2, 0);
        fl->addWidget(azimuthBoxes[static_cast<size_t>(t)], 2, 1);
        fl->addWidget(drawPatternChecks[static_cast<size_t>(t)], 3, 0);
        fl->addWidget(viewButtons[static_cast<size_t>(t)], 3, 1);
        fl->addWidget(takeOffLabels[static_cast<size_t>(t)], 4, 0);
        fl->addWidget(takeOffBoxes[static_cast<size_t>(t)], 4, 1);
        right->addWidget(frame);
    }
    auto* mobile = new QGroupBox(QStringLiteral("Mobile"), this);
    auto* ml = new QGridLayout(mobile);
    // The mobile shares the unitLists array as entry 2, so one loop can fill and connect the three
    // lists, but it has no pattern or azimuth controls.
    unitLists[2] = new QComboBox(mobile);
    netList = new QComboBox(mobile);
    netCountLabel = new QLabel(mobile);
    netCountLabel->setStyleSheet(QStringLiteral("color: blue;"));
    ml->addWidget(new QLabel(QStringLiteral("Mobile Rx Unit"), mobile), 0, 0);
    ml->addWidget(unitLists[2], 0, 1);
    ml->addWidget(new QLabel(QStringLiteral("In network"), mobile), 1, 0);
    ml->addWidget(netList, 1, 1);
    ml->addWidget(netCountLabel, 2, 0, 1, 2);
    right->addWidget(mobile);
    for (QComboBox* c : {unitLists[0], unitLists[1], unitLists[2], patternLists[0], patternLists[1], netList})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);

    right->addWidget(AreaModeBox(this, areaOptions));

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    swapButton = new QPushButton(QStringLiteral("Swap"), this);
    buttons->addWidget(swapButton);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    right->addLayout(buttons);
    top->addLayout(right);
    // The dialog follows its size hint, so it shrinks and grows by itself when the time delay rows
    // are hidden or shown.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Events.
    for (QComboBox* c : unitLists) connect(c, &QComboBox::activated, this, [this] { unitChoice(); });
    for (int t = 0; t < 2; ++t) {
        connect(patternLists[static_cast<size_t>(t)], &QComboBox::activated, this,
                [this, t] { patternClick(t); });
        connect(viewButtons[static_cast<size_t>(t)], &QPushButton::clicked, this,
                [this, t] { viewPatternClick(t); });
        AttachConversion(azimuthBoxes[static_cast<size_t>(t)], ConvAngle);
    }
    // idClicked comes after the button has been checked, so the bounds that the minimum box looks
    // up during unitOptionClick() are already those of the new unit.
    connect(unitGroup, &QButtonGroup::idClicked, this, [this](int i) { unitOptionClick(i); });
    connect(timeDelayCheck, &QCheckBox::clicked, this, [this] { timeDelayClick(); });
    for (int i = 0; i < 3; ++i)
        connect(colorButtons[static_cast<size_t>(i)], &QPushButton::clicked, this,
                [this, i] { colorClick(i); });
    // The value read is not stored here. CoverageLow changes in apply(), so switching units
    // converts the last applied level and not the text being typed.
    connect(minimumBox, &QLineEdit::textChanged, this, [this] {
        const int u = selectedUnitOption();
        ReadNumberBox(kLow[u], kHigh[u], minimumBox);
    });
    connect(ratioBox, &QLineEdit::textChanged, this,
            [this] { IntfSI = static_cast<float>(ReadNumberBox(-50, 50, ratioBox)); });
    // nearbyint rounds halves to the even number in the default rounding mode: 2.5 gives 2 and 3.5
    // gives 4.
    connect(drawSizeBox, &QLineEdit::textChanged, this, [this] {
        CoverageDrawSize = static_cast<int16_t>(std::nearbyint(ReadNumberBox(1, 50, drawSizeBox)));
    });
    connect(azimuthBoxes[0], &QLineEdit::textChanged, this, [this] {
        CoverageRecord.AntennaAzimuth = static_cast<float>(ReadNumberBox(0, 359.999, azimuthBoxes[0]));
    });
    // This handler is what keeps IntfAntAzt current; apply() uses that value without reading the
    // second azimuth box again.
    connect(azimuthBoxes[1], &QLineEdit::textChanged, this,
            [this] { IntfAntAzt = static_cast<float>(ReadNumberBox(0, 359.999, azimuthBoxes[1])); });
    connect(swapButton, &QPushButton::clicked, this, [this] { swapClick(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    ReadInterferenceSettings();
    drawPatternChecks[0]->setChecked(CovAntDraw == 1);
    drawPatternChecks[1]->setChecked(IntfAntDraw == 1);
    // The stored unit is used as an array index below, so it is forced into 0 to 3 first. The
    // button must be checked before unitOptionClick() fills the box, because the text handler
    // takes its bounds from the checked button.
    const int unit = std::clamp<int>(CoverageRecord.ThresholdUnit, 0, 3);
    unitOptions[static_cast<size_t>(unit)]->setChecked(true);
    unitOptionClick(unit);
    // Each unit is added, enabled or not, so that list index + 1 is the unit number. Leaving out
    // entries would break that relation here, in unitChoice() and in apply().
    for (int u = 1; u <= Units.upper(); ++u)
        for (QComboBox* c : unitLists) c->addItem(Units(u).Name.trimmed());
    for (int j = 1; j <= Nets.upper(); ++j) netList->addItem(Nets(j).Name.trimmed());
    // The patterns have to be in the lists before unitChoice() runs below, because
    // selectRememberedPattern() gives up on an empty list.
    for (QComboBox* c : patternLists) c->addItems(ListAntennaPatterns());
    // In the order of unitLists: first transmitter, second transmitter, mobile.
    const std::array<int16_t, 3> chosen{LinkUnitA, IntfUnit, LinkUnitB};
    for (int i = 0; i < 3; ++i) {
        // Unit 5 selects index 4, and a stored 0 falls back to the first entry. A number beyond
        // the list clears the selection, which leaves no common net.
        const int at = Max(0, chosen[static_cast<size_t>(i)] - 1);
        if (at < unitLists[static_cast<size_t>(i)]->count())
            unitLists[static_cast<size_t>(i)]->setCurrentIndex(at);
        else
            unitLists[static_cast<size_t>(i)]->setCurrentIndex(-1);
        // The last pass counts: by then the three lists hold their final choice, and the net list
        // is rebuilt from scratch on each call.
        unitChoice();
    }
    SetTextSelected(static_cast<double>(Clamp(IntfSI, -50, 50)), ratioBox);
    SetTextSelected(static_cast<int>(CoverageDrawSize), drawSizeBox);
    // Comes after unitChoice(), which may have put the unit's remembered azimuth into the box and,
    // through the text handler, into CoverageRecord.
    SetTextSelected(static_cast<double>(static_cast<float>(Clamp(CoverageRecord.AntennaAzimuth, 0, 359.99))),
                    azimuthBoxes[0]);
    SetTextSelected(static_cast<double>(static_cast<float>(Clamp(IntfAntAzt, 0, 359.99))), azimuthBoxes[1]);
    setSwatch(0, CoverageRecord.FillColor);
    setSwatch(1, IntfColor);
    setSwatch(2, IntfADcol);
    // With a visible selection rectangle on the current picture the calculation defaults to that
    // area; without a picture or a selection the flag is cleared, so no earlier choice lingers.
    frmPic* pic = CurrentPicture;
    if (pic && pic->Picture1 && pic->Picture1->Shape2.visible) {
        areaOptions[1]->setEnabled(true);
        areaOptions[1]->setChecked(true);
        CoverageSelectionOnly = 1;
    } else {
        CoverageSelectionOnly = 0;
    }
    delayBox->setText(FloatText(IntfAD));
    takeOffBoxes[0]->setText(FloatText(IntfTO1));
    takeOffBoxes[1]->setText(FloatText(IntfTO2));
    // The time-delay rows stay hidden until the box is ticked; the frames get their captions then.
    timeDelayCheck->setChecked(false);
    delayLabel->setVisible(false);
    delayBox->setVisible(false);
    delayClassLabel->setVisible(false);
    swatches[2]->setVisible(false);
    colorButtons[2]->setVisible(false);
    for (int t = 0; t < 2; ++t) {
        takeOffLabels[static_cast<size_t>(t)]->setVisible(false);
        takeOffBoxes[static_cast<size_t>(t)]->setVisible(false);
    }
    // A delay of 0 doubles as "option off", which is how apply() stores an unticked box. Ticking
    // the box but entering 0 therefore reopens the dialog unticked.
    if (IntfAD > 0) {
        timeDelayCheck->setChecked(true);
        timeDelayClick();
    }
}

// Keeps the color and its sample in step. colors_ is copied to the shared settings in apply(), so
// a picked color has no effect there before that.
void frmInterference::setSwatch(int i, uint32_t c) {
    colors_[static_cast<size_t>(i)] = c;
    swatches[static_cast<size_t>(i)]->setStyleSheet(SwatchStyle(c));
}

// Falls back to 1, dBm, when no button is checked, so the result can always be used as an index
// into the bounds.
int frmInterference::selectedUnitOption() const {
    for (int i = 0; i < 4; ++i)
        if (unitOptions[static_cast<size_t>(i)]->isChecked()) return i;
    return 1;
}

// Recalls the pattern and azimuth that apply() stored for the transmitter's unit. With no unit
// chosen or no patterns listed, nothing changes.
void frmInterference::selectRememberedPattern(int tx) {
    QComboBox* list = patternLists[static_cast<size_t>(tx)];
    const int unit = unitLists[static_cast<size_t>(tx)]->currentIndex() + 1;
    if (unit < 1 || list->count() == 0) return;
    // Start from the first entry, so a unit with no remembered pattern does not inherit that of
    // the unit chosen before.
    list->setCurrentIndex(0);
    if (UnitAntennaFile.contains(unit)) {
        // MatchFixedString compares the whole name without regard to case. The azimuth is restored
        // along with a pattern that was found; otherwise the box keeps its text.
        const int at = list->findText(UnitAntennaFile(unit).trimmed(), Qt::MatchFixedString);
        if (at >= 0 && !UnitAntennaFile(unit).trimmed().isEmpty()) {
            list->setCurrentIndex(at);
            if (UnitAntennaAzimuth.contains(unit))
                azimuthBoxes[static_cast<size_t>(tx)]->setText(FloatText(UnitAntennaAzimuth(unit)));
        }
    }
    patternClick(tx);
}

// Rebuilds the nets common to the three chosen units and recalls both transmitters' antennas. Both
// are refreshed whichever list changed, so a pattern picked by hand gives way to the remembered
// one; swapClick() depends on knowing this.
void frmInterference::unitChoice() {
    const int tx1 = unitLists[0]->currentIndex() + 1, tx2 = unitLists[1]->currentIndex() + 1;
    const int mobile = unitLists[2]->currentIndex() + 1;
    netList->clear();
    commonNets_.clear();
    int preselected = 0;
    const bool chosen = tx1 > 0 && tx2 > 0 && mobile > 0;
    // The three units must be different, exist and be enabled. The bitwise AND is nonzero only
    // when the three flags share a set bit, so a single 0 leaves the net list empty.
    if (chosen && tx1 != tx2 && tx1 != mobile && tx2 != mobile && Units.contains(tx1) &&
        Units.contains(tx2) && Units.contains(mobile) &&
        (Units(tx1).Enabled & Units(tx2).Enabled & Units(mobile).Enabled) != 0) {
        const auto member = [](int net, int unit) {
            return Membership.contains(net, unit) && (Membership(net, unit) & MemberBit) != 0;
        };
        for (int n = 1; n <= Nets.upper(); ++n) {
            if (!member(n, tx1) || !member(n, tx2) || !member(n, mobile)) continue;
            // The size before the push is the index this net is about to get. With common nets 2
            // and 5 and LinkNet 5, preselected becomes 1; if LinkNet is not common, the first
            // entry is taken.
            if (n == LinkNet) preselected = static_cast<int>(commonNets_.size());
            netList->addItem(Nets(n).Name.trimmed());
            // commonNets_ runs parallel to netList and turns a list entry back into a net number,
            // so both must be filled together.
            commonNets_.push_back(static_cast<int16_t>(n));
        }
    }
    if (tx1 > 0) selectRememberedPattern(0);
    if (tx2 > 0) selectRememberedPattern(1);
    if (commonNets_.empty()) {
        netCountLabel->setText(QStringLiteral("No common net"));
    } else {
        netCountLabel->setText(QString::number(commonNets_.size()) + QStringLiteral(" common net(s)"));
        netList->setCurrentIndex(preselected);
    }
}

// Entry 0, like an empty selection, leaves the azimuth box disabled; a later entry enables it.
void frmInterference::patternClick(int tx) {
    azimuthBoxes[static_cast<size_t>(tx)]->setEnabled(patternLists[static_cast<size_t>(tx)]->currentIndex() >
                                                      0);
}

void frmInterference::unitOptionClick(int index) {
    QString text;
    const double dbm = CoverageLow >= 0 ? -107.0 : Clamp(CoverageLow, -200, -10);
    switch (index) {
        case 0:
            text = FormatFixed(CoverageLow > 0 ? Clamp(CoverageLow, 1, 60) : 1.0, 0);
            break;
        case 1:
            text = FormatFixed(dbm, 1);
            break;
        case 2:
            text = FormatFixed(std::pow(10.0, (dbm + 107.0) / 20.0), 3);
            break;
        default:
            text = FormatFixed(CoverageLow > -10 ? Clamp(CoverageLow, -9, 200) : 50.0, 0);
            break;
    }
    SetTextSelected(text, minimumBox);
}

// Switches between the wanted/interferer view and the time delay view. Swap is hidden in the
// latter, and swapClick() accordingly does not exchange the take off times.
void frmInterference::timeDelayClick() {
    const bool on = timeDelayCheck->isChecked();
    swapButton->setVisible(!on);
    delayLabel->setVisible(on);
    delayBox->setVisible(on);
    delayClassLabel->setVisible(on);
    swatches[2]->setVisible(on);
    colorButtons[2]->setVisible(on);
    for (int t = 0; t < 2; ++t) {
        takeOffLabels[static_cast<size_t>(t)]->setVisible(on);
        takeOffBoxes[static_cast<size_t>(t)]->setVisible(on);
    }
    txFrames[0]->setTitle(on ? QStringLiteral("Tx #1") : QStringLiteral("Wanted"));
    txFrames[1]->setTitle(on ? QStringLiteral("Tx #2") : QStringLiteral("Interferer"));
}

void frmInterference::colorClick(int i) {
    setSwatch(i, PickColor(this, colors_[static_cast<size_t>(i)]));
}

// The viewer is constructed with just its owner, so pattern and azimuth are placed in
// CoverageRecord first, for either transmitter. apply() later sets both fields again from the
// first transmitter's controls. Text that is not a number leaves the azimuth as it was.
void frmInterference::viewPatternClick(int tx) {
    if (const std::optional<double> a = LocaleNumber(azimuthBoxes[static_cast<size_t>(tx)]->text()))
        CoverageRecord.AntennaAzimuth = static_cast<float>(Clamp(*a, 0, 360));
    CoverageRecord.AntennaFile =
        FixedName(patternLists[static_cast<size_t>(tx)]->currentText(), CoverageSettings::AntennaFileLength);
    frmAntenna viewer(this);
    RunCoverageDialog(viewer);
}

// Reads everything before changing anything, because unitChoice() overwrites patterns and azimuths
// with the remembered ones. The exchanged values must therefore be set after that call; azimuths
// 90 and 270 end up as 270 and 90.
void frmInterference::swapClick() {
    const int u0 = unitLists[0]->currentIndex(), u1 = unitLists[1]->currentIndex();
    const int p0 = patternLists[0]->currentIndex(), p1 = patternLists[1]->currentIndex();
    const QString a0 = azimuthBoxes[0]->text(), a1 = azimuthBoxes[1]->text();
    const bool d0 = drawPatternChecks[0]->isChecked(), d1 = drawPatternChecks[1]->isChecked();
    unitLists[0]->setCurrentIndex(u1);
    unitLists[1]->setCurrentIndex(u0);
    unitChoice();
    patternLists[0]->setCurrentIndex(p1);
    patternLists[1]->setCurrentIndex(p0);
    patternClick(0);
    patternClick(1);
    azimuthBoxes[0]->setText(a1);
    azimuthBoxes[1]->setText(a0);
    drawPatternChecks[0]->setChecked(d1);
    drawPatternChecks[1]->setChecked(d0);
}

bool frmInterference::apply() {
    // Leaves the dialog open. A common net also implies three different, valid units, so the index
    // + 1 values below are real unit numbers, and the net entry can be clamped to a range that is
    // not empty.
    if (commonNets_.empty()) return false;
    const int unit = selectedUnitOption();
    CoverageRecord.ThresholdUnit = static_cast<int16_t>(unit);
    // If the text is not a number, the previous CoverageLow stays.
    if (const std::optional<double> v = LocaleNumber(minimumBox->text())) {
        switch (unit) {
            case 0:
                CoverageLow = static_cast<float>(Clamp(*v, 1, 60));
                break;
            case 1:
                CoverageLow = static_cast<float>(Clamp(*v, -200, -10));
                break;
            case 2:
                CoverageLow = static_cast<float>(20.0 * std::log10(Clamp(*v, 1e-20, 1e20)) - 107.0);
                break;
            default:
                CoverageLow = static_cast<float>(Clamp(*v, -9, 200));
                break;
        }
    }
    if (unit == 2) CoverageLow = static_cast<float>(Clamp(CoverageLow, -200, -10));
    CovAntDraw = drawPatternChecks[0]->isChecked() ? 1 : 0;
    IntfAntDraw = drawPatternChecks[1]->isChecked() ? 1 : 0;
    CoverageRecord.AntennaFile =
        FixedName(patternLists[0]->currentText(), CoverageSettings::AntennaFileLength);
    IntfFile = patternLists[1]->currentText();
    // Read again from the box, since viewing the second transmitter's pattern may have left that
    // azimuth in the record.
    CoverageRecord.AntennaAzimuth = static_cast<float>(ReadNumberBox(0, 359.999, azimuthBoxes[0]));
    CoverageRecord.FillColor = colors_[0];
    IntfColor = colors_[1];
    IntfADcol = colors_[2];
    LinkUnitA = static_cast<int16_t>(unitLists[0]->currentIndex() + 1);
    LinkUnitB = static_cast<int16_t>(unitLists[2]->currentIndex() + 1);
    IntfUnit = static_cast<int16_t>(unitLists[1]->currentIndex() + 1);
    // Remembers the antenna per unit for selectRememberedPattern(). Needs the unit numbers and
    // both azimuths set above; units without an entry are skipped.
    if (UnitAntennaAzimuth.contains(LinkUnitA)) UnitAntennaAzimuth(LinkUnitA) = CoverageRecord.AntennaAzimuth;
    if (UnitAntennaAzimuth.contains(IntfUnit)) UnitAntennaAzimuth(IntfUnit) = IntfAntAzt;
    if (UnitAntennaFile.contains(LinkUnitA))
        UnitAntennaFile(LinkUnitA) = CoverageRecord.AntennaFile.trimmed();
    if (UnitAntennaFile.contains(IntfUnit)) UnitAntennaFile(IntfUnit) = IntfFile;
    // No selection, index -1, counts as the first common net.
    const int entry = std::clamp(netList->currentIndex(), 0, static_cast<int>(commonNets_.size()) - 1);
    LinkNet = commonNets_[static_cast<size_t>(entry)];
    if (!timeDelayCheck->isChecked()) {
        IntfAD = 0;
    } else {
        // A time that is not a number, negative or not finite counts as none.
        const auto seconds = [](const QLineEdit* box, float old) {
            const std::optional<double> v = LocaleNumber(box->text());
            if (!v) return old;
            // A parsed time is held to 0 through 1e6 seconds, so -3 becomes 0; text that does not
            // parse returned the former time above.
            return static_cast<float>(std::clamp(*v, 0.0, 1e6));
        };
        IntfAD = seconds(delayBox, IntfAD);
        IntfTO1 = seconds(takeOffBoxes[0], IntfTO1);
        IntfTO2 = seconds(takeOffBoxes[1], IntfTO2);
    }
    // Settings and started_ come before accept(), because accept() emits its signals at once and a
    // connected slot must find the final state.
    WriteInterferenceSettings();
    started_ = true;
    accept();
    return true;
}

// Escape ends the dialog as Cancel does, leaving started_ untouched; other keys keep the usual
// QDialog handling.
void frmInterference::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace orv
