/*
 * Builds the input window of the single polar coverage, fills it from the stored settings and
 * checks the boxes against each other while the user types. Choosing units rebuilds the list of
 * nets they share, with commonNets_ mapping its rows to net numbers. Unlike the combined window,
 * it keeps most edits in the controls until apply reads them, limits them and writes them to
 * CoverageRecord and the shared link and threshold values. apply returns false and leaves the
 * window open when a choice is missing. Both ways of closing pass through done, which writes the
 * settings once.
 */
#include "frmCoverage.h"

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
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "CoverageSettings.h"
#include "LinkModel.h"
#include "LinkReport.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "Settings.h"
#include "SignalScale.h"
#include "Utilities.h"
#include "frmAntenna.h"
#include "frmColors.h"
#include "frmConversion.h"
#include "frmPic.h"

namespace orv {

namespace {

// The lower limit wins if the limits cross: Clamp(5, 10, 3) takes Min(3, 5) = 3 and then Max(10,
// 3) = 10. Callers that pass another box's value as a limit depend on this, where std::clamp would
// be undefined.
double Clamp(double x, double lo, double hi) {
    return Max(lo, Min(hi, x));
}

// Yields no value for text that is not a number, so callers can tell that from a typed 0 and
// choose their own fallback.
std::optional<double> NumberIn(const QLineEdit* box) {
    return LocaleNumber(box->text());
}

void SetText(QLineEdit* box, const QString& text) {
    SetTextSelected(text, box);
}

// Sets both text roles, so the label takes the colour whichever of the two the widget style draws
// it with.
void SetTextColor(QCheckBox* box, uint32_t c) {
    QPalette pal = box->palette();
    const QColor colour(RedOf(c), GreenOf(c), BlueOf(c));
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::ButtonText, colour);
    box->setPalette(pal);
}

}  // namespace

frmCoverage::frmCoverage(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCoverage"));
    setWindowTitle(QStringLiteral("Single polar Radio coverage"));
    auto* top = new QVBoxLayout(this);

    // Units and net.
    auto* units = new QGridLayout;
    centreList = new QComboBox(this);
    mobileList = new QComboBox(this);
    netList = new QComboBox(this);
    for (QComboBox* c : {centreList, mobileList, netList})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    units->addWidget(new QLabel(QStringLiteral("Centre unit"), this), 0, 0);
    units->addWidget(centreList, 1, 0);
    units->addWidget(new QLabel(QStringLiteral("Mobile unit"), this), 0, 1);
    units->addWidget(mobileList, 1, 1);
    units->addWidget(new QLabel(QStringLiteral("Network"), this), 2, 0, 1, 2);
    units->addWidget(netList, 3, 0, 1, 2);
    top->addLayout(units);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* direction = new QGroupBox(QStringLiteral("Link Direction"), this);
    auto* dl = new QVBoxLayout(direction);
    auto* directionGroup = new QButtonGroup(this);
    const char* const directions[] = {"Centre Tx - Mobile Rx", "Centre Rx - Mobile Tx"};
    // The index is also the value of CovDir: 0 when the centre transmits, 1 when it receives.
    // apply derives the receiving unit from it.
    for (int i = 0; i < 2; ++i) {
        directionOptions[static_cast<size_t>(i)] =
            new QRadioButton(QString::fromLatin1(directions[i]), direction);
        directionGroup->addButton(directionOptions[static_cast<size_t>(i)], i);
        dl->addWidget(directionOptions[static_cast<size_t>(i)]);
    }
    left->addWidget(direction);

    const auto numberBox = [this] {
        auto* b = new QLineEdit(this);
        b->setAlignment(Qt::AlignRight);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
        return b;
    };
    auto* radial = new QGroupBox(QStringLiteral("Radial Range (km)"), this);
    auto* rl = new QGridLayout(radial);
    minRangeBox = numberBox();
    maxRangeBox = numberBox();
    rl->addWidget(new QLabel(QStringLiteral("Minimum"), radial), 0, 0);
    rl->addWidget(minRangeBox, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("Maximum"), radial), 1, 0);
    rl->addWidget(maxRangeBox, 1, 1);
    left->addWidget(radial);

    auto* azimuth = new QGroupBox(QString::fromUtf8("Azimuth Range (\u00B0)"), this);
    auto* al = new QGridLayout(azimuth);
    azimuthMinBox = numberBox();
    azimuthMaxBox = numberBox();
    azimuthStepBox = numberBox();
    al->addWidget(new QLabel(QStringLiteral("Minimum"), azimuth), 0, 0);
    al->addWidget(azimuthMinBox, 0, 1);
    al->addWidget(new QLabel(QStringLiteral("Maximum"), azimuth), 1, 0);
    al->addWidget(azimuthMaxBox, 1, 1);
    al->addWidget(new QLabel(QStringLiteral("Step"), azimuth), 2, 0);
    al->addWidget(azimuthStepBox, 2, 1);
    left->addWidget(azimuth);
    middle->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* antenna = new QGroupBox(QStringLiteral("Antenna"), this);
    auto* anl = new QGridLayout(antenna);
    linkAzimuthCheck = new QCheckBox(QStringLiteral("Use link azimuth"), antenna);
    antennaAzimuthBox = numberBox();
    patternList = new QComboBox(antenna);
    patternList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    drawPatternCheck = new QCheckBox(QStringLiteral("Draw"), antenna);
    drawPatternCheck->setChecked(true);
    viewPatternButton = new QPushButton(QStringLiteral("View pattern"), antenna);
    anl->addWidget(linkAzimuthCheck, 0, 0, 1, 2);
    anl->addWidget(new QLabel(QString::fromUtf8("Azimuth(\u00B0)"), antenna), 1, 0);
    anl->addWidget(antennaAzimuthBox, 1, 1);
    anl->addWidget(new QLabel(QStringLiteral("Filename"), antenna), 2, 0);
    anl->addWidget(patternList, 2, 1);
    anl->addWidget(drawPatternCheck, 3, 0);
    anl->addWidget(viewPatternButton, 3, 1);
    right->addWidget(antenna);

    auto* threshold = new QGroupBox(QStringLiteral("Threshold"), this);
    auto* tl = new QGridLayout(threshold);
    auto* unitGroup = new QButtonGroup(this);
    const QString unitNames[] = {QStringLiteral("S-Unit"), QStringLiteral("dBm"),
                                 QString::fromUtf8("\u00B5V"), QString::fromUtf8("dB\u00B5V/m")};
    // The id is the threshold unit kept in CoverageRecord and the index into kStart. i / 2 and i %
    // 2 place the four buttons in two rows of two.
    for (int i = 0; i < 4; ++i) {
        unitOptions[static_cast<size_t>(i)] = new QRadioButton(unitNames[i], threshold);
        unitGroup->addButton(unitOptions[static_cast<size_t>(i)], i);
        tl->addWidget(unitOptions[static_cast<size_t>(i)], i / 2, i % 2);
    }
    autoSetCheck = new QCheckBox(QStringLiteral("Auto set"), threshold);
    tl->addWidget(autoSetCheck, 2, 0, 1, 2);
    fromBox = numberBox();
    toBox = numberBox();
    tl->addWidget(new QLabel(QStringLiteral("From"), threshold), 3, 0);
    tl->addWidget(fromBox, 3, 1);
    tl->addWidget(new QLabel(QStringLiteral("To"), threshold), 4, 0);
    tl->addWidget(toBox, 4, 1);
    right->addWidget(threshold);

    auto* plot = new QGroupBox(QStringLiteral("Plot"), this);
    auto* pl = new QGridLayout(plot);
    contourCheck = new QCheckBox(QStringLiteral("Contour line"), plot);
    contourColorButton = new QPushButton(QStringLiteral("Color"), plot);
    fillCheck = new QCheckBox(QStringLiteral("Fill area"), plot);
    fillColorButton = new QPushButton(QStringLiteral("Color"), plot);
    rainbowCheck = new QCheckBox(QStringLiteral("Rainbow"), plot);
    pl->addWidget(contourCheck, 0, 0);
    pl->addWidget(contourColorButton, 0, 1);
    pl->addWidget(fillCheck, 1, 0);
    pl->addWidget(fillColorButton, 1, 1);
    pl->addWidget(rainbowCheck, 2, 0, 1, 2);
    right->addWidget(plot);
    middle->addLayout(right);
    top->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    // The window takes its size from the layout and follows it when the lists grow wider, and the
    // user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Load.
    ReadCoverageSettings();
    for (int u = 1; u <= Units.upper(); ++u) {
        centreList->addItem(Units(u).Name.trimmed());
        mobileList->addItem(Units(u).Name.trimmed());
    }
    autoSetCheck->setChecked(CovAutoset == 1);
    directionOptions[CovDir != 0 ? 1 : 0]->setChecked(true);
    // linkAzimuthClick is called by hand because setChecked does not emit clicked. What lasts from
    // it here is the disabled box; its text is set again below.
    if (CovAnt != 0) {
        linkAzimuthCheck->setChecked(true);
        linkAzimuthClick();
    }
    drawPatternCheck->setChecked(CovAntDraw != 0);
    // The stored unit is limited before it is used as an index. The button must be checked before
    // unitOptionClick, which goes through plotCheckClick and so through selectedUnit.
    const int unit = std::clamp<int>(CoverageRecord.ThresholdUnit, 0, 3);
    unitOptions[static_cast<size_t>(unit)]->setChecked(true);
    unitOptionClick(unit);
    contourCheck->setChecked(CoverageRecord.ContourLine != 0);
    fillCheck->setChecked(CoverageRecord.FillArea != 0);
    const CoverageSettings& c = CoverageRecord;
    SetText(azimuthMinBox, FloatText(static_cast<float>(Clamp(c.AzimuthMin, 0, 359))));
    // The lower limit is the minimum as shown: a stored 90 to 45 appears as 90 to 90.
    SetText(azimuthMaxBox,
            FloatText(static_cast<float>(Clamp(c.AzimuthMax, Clamp(c.AzimuthMin, 0, 359), 360))));
    SetText(azimuthStepBox, FloatText(static_cast<float>(Clamp(c.AzimuthStep, 0.01, 10))));
    SetText(antennaAzimuthBox, FloatText(static_cast<float>(Clamp(c.AntennaAzimuth, 0, 359.99))));
    SetText(maxRangeBox, FloatText(c.MaxRange));
    SetText(minRangeBox, FloatText(c.MinRange));
    setContourColor(c.ContourColor);
    contourColorButton->setEnabled(contourCheck->isChecked());
    fillColorButton->setEnabled(fillCheck->isChecked());
    rainbowCheck->setEnabled(fillCheck->isChecked());
    setFillColor(c.FillColor);
    // A fill colour of 0 stands for Rainbow in the settings, the same mark that rainbowClick and
    // apply write.
    rainbowCheck->setChecked(c.FillColor == 0);
    patternList->addItems(ListAntennaPatterns());
    // Unit numbers start at 1 and indexes at 0. A stored unit that no longer exists falls back to
    // the nearest row: with 4 units, 0 shows the first and 9 the last.
    if (centreList->count() > 0)
        centreList->setCurrentIndex(std::clamp<int>(LinkUnitA - 1, 0, centreList->count() - 1));
    if (mobileList->count() > 0)
        mobileList->setCurrentIndex(std::clamp<int>(LinkUnitB - 1, 0, mobileList->count() - 1));
    // Needs the pattern list and both units in place, because it looks up the centre unit's
    // pattern and then the nets the two share.
    unitListsClick();
    // Needed again although unitOptionClick has already called it, because the contour and fill
    // boxes were not yet set at that time.
    plotCheckClick(0);

    // Events.
    connect(centreList, &QComboBox::activated, this, [this] { unitListsClick(); });
    connect(mobileList, &QComboBox::activated, this, [this] { unitListsClick(); });
    connect(linkAzimuthCheck, &QCheckBox::clicked, this, [this] { linkAzimuthClick(); });
    connect(contourCheck, &QCheckBox::clicked, this, [this] { plotCheckClick(1); });
    connect(fillCheck, &QCheckBox::clicked, this, [this] { plotCheckClick(2); });
    connect(autoSetCheck, &QCheckBox::clicked, this, [this] { autoSetClick(); });
    connect(rainbowCheck, &QCheckBox::clicked, this, [this] { rainbowClick(); });
    connect(unitGroup, &QButtonGroup::idClicked, this, [this](int i) { unitOptionClick(i); });
    // Either box is a limit of the other, so a change in one checks both. The range and threshold
    // pairs below work in the same way.
    connect(azimuthMinBox, &QLineEdit::textChanged, this, [this] { checkAzimuthBoxes(); });
    connect(azimuthMaxBox, &QLineEdit::textChanged, this, [this] { checkAzimuthBoxes(); });
    connect(azimuthStepBox, &QLineEdit::textChanged, this,
            [this] { ReadNumberBox(0.01, 10, azimuthStepBox); });
    connect(antennaAzimuthBox, &QLineEdit::textChanged, this,
            [this] { ReadNumberBox(0, 360, antennaAzimuthBox); });
    connect(minRangeBox, &QLineEdit::textChanged, this, [this] { checkRangeBoxes(); });
    connect(maxRangeBox, &QLineEdit::textChanged, this, [this] { checkRangeBoxes(); });
    connect(fromBox, &QLineEdit::textChanged, this, [this] { checkThresholdBoxes(); });
    connect(toBox, &QLineEdit::textChanged, this, [this] { checkThresholdBoxes(); });
    for (QLineEdit* b : {azimuthMinBox, azimuthMaxBox, azimuthStepBox, antennaAzimuthBox})
        AttachConversion(b, ConvAngle);
    for (QLineEdit* b : {minRangeBox, maxRangeBox}) AttachConversion(b, ConvDistance);
    connect(contourColorButton, &QPushButton::clicked, this, [this] { colorClick(1); });
    connect(fillColorButton, &QPushButton::clicked, this, [this] { colorClick(2); });
    connect(viewPatternButton, &QPushButton::clicked, this, [this] { viewPatternClick(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes were filled before their handlers were connected, so the first check has to be
    // made by hand.
    checkAzimuthBoxes();
    checkRangeBoxes();
    checkThresholdBoxes();
}

// The colour is kept in the member, which apply and the colour dialog read; the tinted label just
// shows it.
void frmCoverage::setContourColor(uint32_t c) {
    contourColor_ = c;
    SetTextColor(contourCheck, c);
}

void frmCoverage::setFillColor(uint32_t c) {
    fillColor_ = c;
    SetTextColor(fillCheck, c);
}

int frmCoverage::selectedUnit() const {
    for (int i = 0; i < 4; ++i)
        if (unitOptions[static_cast<size_t>(i)]->isChecked()) return i;
    return 0;
}

// Rebuilds what depends on the two units: pattern and azimuth of the centre, and the common nets.
// commonNets_ is reset to zeros with room for one entry per net, so a row that stands for no net
// reads as 0, which apply refuses.
void frmCoverage::unitListsClick() {
    commonNets_.assign(static_cast<size_t>(Nets.upper()) + 1, 0);
    netList->clear();
    const int centre = centreList->currentIndex() + 1;
    const int mobile = mobileList->currentIndex() + 1;
    if (centre > 0 && Units.contains(centre)) {
        // The first pattern is the fallback. The unit's own azimuth is shown only if its pattern
        // is found in the list.
        patternList->setCurrentIndex(0);
        const QString stored =
            UnitAntennaFile.contains(centre) ? UnitAntennaFile(centre).trimmed().toLower() : QString();
        const int at = stored.isEmpty() ? -1 : patternList->findText(stored, Qt::MatchExactly);
        if (at >= 0) {
            patternList->setCurrentIndex(at);
            SetText(antennaAzimuthBox, FloatText(UnitAntennaAzimuth(centre)));
        }
    }
    // The placeholder row keeps the list from being empty, but its entry in commonNets_ stays 0,
    // so it cannot be applied as a net.
    const auto noNet = [this] {
        if (netList->count() == 0) netList->addItem(QStringLiteral("No common net"));
        netList->setCurrentIndex(0);
    };
    if (centre < 1 || mobile < 1 || centre == mobile || !Units.contains(centre) || !Units.contains(mobile)) {
        // The list stays empty until two different units are chosen.
        return;
    }
    // The direction towards the mobile unit replaces the azimuth just shown. It is worked out in
    // picture pixels: with the centre at (100, 300) and the mobile at (200, 200), both differences
    // are 100. The division turns radians into degrees. Without a picture, or if a position cannot
    // be converted, the azimuth above stays.
    if (linkAzimuthCheck->isChecked()) {
        float xc, yc, xm, ym;
        frmPic* pic = CurrentPicture;
        if (pic && LonLatToPixel(pic, Units(centre).Longitude, Units(centre).Latitude, xc, yc) &&
            LonLatToPixel(pic, Units(mobile).Longitude, Units(mobile).Latitude, xm, ym))
            SetText(antennaAzimuthBox, FormatFixed(Azimuth(yc - ym, xm - xc) / 0.017453292519943278, 1));
    }
    // Stays at -1 if the net of the last link is not among the common ones; the first row is then
    // chosen.
    int remembered = -1;
    if (Units(centre).Enabled != 0 && Units(mobile).Enabled != 0) {
        for (int j = 1; j <= Nets.upper(); ++j) {
            if (!Membership.contains(j, centre) || !Membership.contains(j, mobile)) continue;
            if (!(Membership(j, centre) & MemberBit) || !(Membership(j, mobile) & MemberBit)) continue;
            // The count is read before the row is added, so it is the index the new row will get.
            // With nets 2 and 5 in common, rows 0 and 1 map to 2 and 5, and a LinkNet of 5 selects
            // row 1.
            commonNets_[static_cast<size_t>(netList->count())] = static_cast<int16_t>(j);
            if (j == LinkNet) remembered = netList->count();
            netList->addItem(Nets(j).Name);
        }
    }
    noNet();
    netList->setCurrentIndex(remembered >= 0 ? remembered : 0);
}

// While the link azimuth is used the box is locked, since its number follows from the positions of
// the two units. Unticking brings back the centre unit's stored azimuth and unlocks the box.
void frmCoverage::linkAzimuthClick() {
    const int centre = centreList->currentIndex() + 1;
    const int mobile = mobileList->currentIndex() + 1;
    if (linkAzimuthCheck->isChecked()) {
        antennaAzimuthBox->setEnabled(false);
        float xc, yc, xm, ym;
        frmPic* pic = CurrentPicture;
        if (Units.contains(centre) && Units.contains(mobile) && pic &&
            LonLatToPixel(pic, Units(centre).Longitude, Units(centre).Latitude, xc, yc) &&
            LonLatToPixel(pic, Units(mobile).Longitude, Units(mobile).Latitude, xm, ym))
            antennaAzimuthBox->setText(FormatFixed(Azimuth(yc - ym, xm - xc) / 0.017453292519943278, 1));
    } else {
        if (UnitAntennaAzimuth.contains(centre))
            antennaAzimuthBox->setText(FloatText(UnitAntennaAzimuth(centre)));
        antennaAzimuthBox->setEnabled(true);
    }
    SetText(antennaAzimuthBox, antennaAzimuthBox->text());
}

// Sets which controls can be used. An index of 1 or 2 names the box that was clicked, contour or
// fill, and also updates its colour button; 0 refreshes the rest. From serves both contour and
// fill, To serves fill alone, and both are locked while Auto set is in force, which happens only
// in dBm and microvolts.
void frmCoverage::plotCheckClick(int index) {
    const int unit = selectedUnit();
    const bool dbmOrUv = unit == SignalDbm || unit == SignalMicrovolt;
    autoSetCheck->setEnabled(dbmOrUv);
    const bool automatic = CovAutoset == 1 && dbmOrUv;
    if (index == 1) contourColorButton->setEnabled(contourCheck->isChecked());
    if (index == 2) fillColorButton->setEnabled(fillCheck->isChecked());
    fromBox->setEnabled((contourCheck->isChecked() || fillCheck->isChecked()) && !automatic);
    toBox->setEnabled(fillCheck->isChecked() && !automatic);
    rainbowCheck->setEnabled(fillCheck->isChecked());
}

// CovAutoset is stored at once, not at Apply, and must be stored before plotCheckClick, which
// reads it and not the check box.
void frmCoverage::autoSetClick() {
    CovAutoset = autoSetCheck->isChecked() ? 1 : 0;
    plotCheckClick(0);
}

// Unticking Rainbow cannot bring back an earlier colour, as 0 has taken its place, so the fill
// starts again from yellow.
void frmCoverage::rainbowClick() {
    setFillColor(rainbowCheck->isChecked() ? 0 : Rgb(255, 255, 0));
}

// Shows the stored thresholds in the chosen unit, not what was typed in the boxes. CoverageLow
// carries no unit of its own, so its value decides whether it can belong to this one: -120 cannot
// be an S-unit, which gives the start values 1 and 40. Units 1 and 2 share one branch because
// microvolt thresholds are kept in dBm.
void frmCoverage::unitOptionClick(int index) {
    plotCheckClick(0);
    index = std::clamp(index, 0, 3);
    // Each unit's start values, for thresholds that do not belong to it.
    static constexpr double kStart[4][2] = {{1, 40}, {-107, -67}, {-107, -67}, {50, 200}};
    double lo = kStart[index][0], hi = kStart[index][1];
    if (index == 0 && CoverageLow > 0) {
        lo = Clamp(CoverageLow, 1, 60);
        hi = Clamp(CoverageHigh, lo, 60);
    } else if ((index == 1 || index == 2) && CoverageLow < 0) {
        // The upper value is held at or above the lower one: -50 and -60 become -50 and -50, which
        // the test further down replaces with the start values.
        lo = Clamp(CoverageLow, -200, -10);
        hi = Clamp(CoverageHigh, lo, -10);
    } else if (index == 3 && CoverageLow > -10) {
        lo = Clamp(CoverageLow, -9, 200);
        hi = Clamp(CoverageHigh, lo, 200);
    }
    // The thresholds are shared with the interference window, which keeps only From, in its own
    // unit: a pair that leaves no range in this unit is shown as this unit's start values, so that
    // Apply can run.
    if (!(lo < hi)) lo = kStart[index][0], hi = kStart[index][1];
    switch (index) {
        case 0:
        case 3:
            fromBox->setText(FormatFixed(lo, 0));
            toBox->setText(FormatFixed(hi, 0));
            break;
        case 1:
            fromBox->setText(FormatFixed(lo, 1));
            toBox->setText(FormatFixed(hi, 1));
            break;
        default:
            // Microvolts are worked out from dBm as 10 to the power (dBm + 107) / 20: the start
            // values -107 and -67 are shown as 1.000 and 100.000. Three decimals keep small
            // voltages readable.
            fromBox->setText(FormatFixed(std::pow(10.0, (lo + 107) / 20), 3));
            toBox->setText(FormatFixed(std::pow(10.0, (hi + 107) / 20), 3));
            break;
    }
    SetText(fromBox, fromBox->text());
    SetText(toBox, toBox->text());
}

// Keeps the two at least 0.1 degree apart. With 10 and 90 typed, the minimum may go up to 89.9 and
// the maximum down to 10.1. Both numbers are read before either check is made.
void frmCoverage::checkAzimuthBoxes() {
    const double mx = NumberIn(azimuthMaxBox).value_or(0), mn = NumberIn(azimuthMinBox).value_or(0);
    ReadNumberBox(0, mx - 0.1, azimuthMinBox);
    ReadNumberBox(mn + 0.1, 360, azimuthMaxBox);
}

// The same scheme in kilometres with a gap of 0.001: for 1 and 50, the minimum is checked against
// 0.001 to 49.999 and the maximum against 1.001 to 1000.
void frmCoverage::checkRangeBoxes() {
    const double mx = NumberIn(maxRangeBox).value_or(0), mn = NumberIn(minRangeBox).value_or(0);
    ReadNumberBox(0.001, mx - 0.001, minRangeBox);
    ReadNumberBox(mn + 0.001, 1000, maxRangeBox);
}

// The outer limits per unit equal kRangeBounds of the combined window. From must stay below To by
// 0.1, or by 0.0001 in microvolts, where whole ranges can be much smaller.
void frmCoverage::checkThresholdBoxes() {
    const double to = NumberIn(toBox).value_or(0), from = NumberIn(fromBox).value_or(0);
    switch (selectedUnit()) {
        case 0:
            ReadNumberBox(1, to - 0.1, fromBox);
            ReadNumberBox(from + 0.1, 60, toBox);
            break;
        case 1:
            ReadNumberBox(-200, to - 0.1, fromBox);
            ReadNumberBox(from + 0.1, -10, toBox);
            break;
        case 2:
            ReadNumberBox(1e-20, to - 0.0001, fromBox);
            ReadNumberBox(from + 0.0001, 1e20, toBox);
            break;
        default:
            ReadNumberBox(-9, to - 0.1, fromBox);
            ReadNumberBox(from + 0.1, 200, toBox);
            break;
    }
}

// Fills the 11 limits of the colour scale, evenly or, for microvolts, by equal ratios. From -107
// to -67 dBm the limits lie 4 apart; from 10 to 1000 microvolts, step 1 is 15.85 and step 5 is
// 100. The values stay in the unit of the boxes.
void frmCoverage::fillSignalThresholds(double from, double to) {
    const bool microvolt = selectedUnit() == SignalMicrovolt;
    for (int i = 0; i <= 10; ++i) {
        double v;
        if (microvolt)
            v = std::nearbyint(from * std::pow(10.0, std::log10(to / from) * i / 10.0) * 100.0) / 100.0;
        else
            v = from + (to - from) * i / 10.0;
        SignalThresholds[static_cast<size_t>(i)] = static_cast<float>(v);
    }
}

// Index 1 is the contour colour; any other index is the fill.
void frmCoverage::colorClick(int index) {
    if (index == 1) {
        setContourColor(PickColor(this, contourColor_));
        return;
    }
    if (rainbowCheck->isChecked()) {
        // The scale needs both ends, so the colour window does not open while either box holds no
        // number.
        const auto from = NumberIn(fromBox), to = NumberIn(toBox);
        if (!from || !to) return;
        fillSignalThresholds(*from, *to);
        LegendKind = 1;
        frmColors colours(this);
        RunCoverageDialog(colours);
        return;
    }
    setFillColor(PickColor(this, fillColor_));
}

// A name of exactly PatternNameLength characters still fits. Callers ask before they write the
// name to CoverageRecord, so a name that is too long is reported rather than stored.
bool frmCoverage::patternNameFits() {
    const QString name = patternList->currentText().trimmed();
    if (name.size() <= PatternNameLength) return true;
    MsgBox(QStringLiteral("The pattern name \"") + name + QStringLiteral("\" is longer than ") +
               QString::number(PatternNameLength) +
               QStringLiteral(" characters, which the coverage settings cannot keep. Rename the file."),
           MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

// The viewer takes its azimuth and file from CoverageRecord, so both are written there before it
// opens and remain there after it closes. An azimuth that is not a number is viewed as 0.
void frmCoverage::viewPatternClick() {
    if (!patternNameFits()) return;
    CoverageRecord.AntennaAzimuth =
        static_cast<float>(Clamp(NumberIn(antennaAzimuthBox).value_or(0), 0, 360));
    CoverageRecord.AntennaFile = FixedName(patternList->currentText(), CoverageSettings::AntennaFileLength);
    frmAntenna viewer(this);
    RunCoverageDialog(viewer);
}

// Returns true only when the window has been accepted. The checks come in stages between the
// assignments, so a false return can leave some shared values already updated.
bool frmCoverage::apply() {
    const int centre = centreList->currentIndex() + 1;
    const int mobile = mobileList->currentIndex() + 1;
    if (netList->currentIndex() < 0 || centre < 1 || mobile < 1 || centre == mobile) return false;
    if (!patternNameFits()) return false;
    LinkUnitA = static_cast<int16_t>(centre);
    LinkUnitB = static_cast<int16_t>(mobile);
    const size_t pos = static_cast<size_t>(netList->currentIndex());
    // Turns the chosen row into a net number. The placeholder row gives 0 and is refused on the
    // next line.
    LinkNet = pos < commonNets_.size() ? commonNets_[pos] : 0;
    if (LinkNet < 1) return false;

    const double from = NumberIn(fromBox).value_or(0), to = NumberIn(toBox).value_or(0);
    CovDir = directionOptions[0]->isChecked() ? 0 : 1;
    // The receiver is the mobile unit when the centre transmits, otherwise the centre. Its
    // system's threshold in the chosen net is what Auto set starts from; without a valid system it
    // stays 0.
    const int receiver = CovDir == 0 ? mobile : centre;
    float thr = 0;
    if (MemberSystem.contains(LinkNet, receiver) && Systems.contains(MemberSystem(LinkNet, receiver)))
        thr = Systems(MemberSystem(LinkNet, receiver)).RxThreshold;
    CovAnt = linkAzimuthCheck->isChecked() ? 1 : 0;
    CovAntDraw = drawPatternCheck->isChecked() ? 1 : 0;
    CovIndex = static_cast<int16_t>(patternList->currentIndex());
    CoverageSettings& c = CoverageRecord;
    // Flags are stored as -1 or 0, and the constructor reads them back by testing for anything
    // other than 0.
    c.ContourLine = contourCheck->isChecked() ? -1 : 0;
    c.FillArea = fillCheck->isChecked() ? -1 : 0;
    c.ContourColor = contourColor_;
    c.ThresholdUnit = static_cast<int16_t>(selectedUnit());
    if (rainbowCheck->isChecked()) {
        c.FillColor = 0;
        fillSignalThresholds(from, to);
        LegendKind = 1;
    } else {
        c.FillColor = fillColor_;
        LegendKind = 0;
    }
    // With neither contour nor fill there is nothing to draw.
    if (!fillCheck->isChecked() && !contourCheck->isChecked()) return false;

    // Text that is not a number leaves the earlier setting as it is. The order matters: the
    // minimum azimuth is set first because it limits the maximum, and the maximum range before the
    // minimum range. A range of 8 to 5 km becomes 5 to 5.
    if (auto v = NumberIn(azimuthMinBox)) c.AzimuthMin = static_cast<float>(Clamp(*v, 0, 359.9));
    if (auto v = NumberIn(azimuthMaxBox)) c.AzimuthMax = static_cast<float>(Clamp(*v, c.AzimuthMin, 360));
    if (auto v = NumberIn(azimuthStepBox)) c.AzimuthStep = static_cast<float>(Clamp(*v, 0.01, 10));
    if (auto v = NumberIn(antennaAzimuthBox)) c.AntennaAzimuth = static_cast<float>(Clamp(*v, 0, 360));
    if (auto v = NumberIn(maxRangeBox)) c.MaxRange = static_cast<float>(Clamp(*v, 0.01, 1000));
    if (auto v = NumberIn(minRangeBox)) c.MinRange = static_cast<float>(Clamp(*v, 0.001, c.MaxRange));

    // Moves the pair so that it starts at the receiver's threshold and keeps its width: -107 to
    // -67 with a threshold of -110 becomes -110 to -70. The width must be taken before CoverageLow
    // changes. It is called only where the pair is in dBm.
    const auto autoSet = [&] {
        if (CovAutoset == 0) return;
        const float d = CoverageHigh - CoverageLow;
        CoverageLow = thr;
        CoverageHigh = thr + d;
    };
    switch (c.ThresholdUnit) {
        case 0:
            CoverageLow = static_cast<float>(Clamp(from, 1, 60));
            CoverageHigh = static_cast<float>(Clamp(to, 1, 60));
            break;
        case 1:
            CoverageLow = static_cast<float>(Clamp(from, -200, -10));
            CoverageHigh = static_cast<float>(Clamp(to, -200, -10));
            autoSet();
            break;
        // Stores microvolts as dBm, the reverse of unitOptionClick: 1 becomes -107 and 100 becomes
        // -67. The inner limits keep the logarithm's argument above zero, so a From of 0 gives
        // -507 and is then raised to -200.
        case 2:
            CoverageLow =
                static_cast<float>(Clamp(20 * std::log10(Clamp(from, 1e-20, 1e20)) - 107, -200, -10));
            CoverageHigh =
                static_cast<float>(Clamp(20 * std::log10(Clamp(to, 1e-20, 1e20)) - 107, -200, -10));
            autoSet();
            break;
        default:
            CoverageLow = static_cast<float>(Clamp(from, -9, 200));
            CoverageHigh = static_cast<float>(Clamp(to, -9, 200));
            break;
    }
    // Filled cells need a range between From and To (one colour with contour lines only needs From):
    // the window stays open so that the thresholds can be mended.
    if (fillCheck->isChecked() && (rainbowCheck->isChecked() || !contourCheck->isChecked()) &&
        !(CoverageLow != CoverageHigh)) {
        MsgBox(QStringLiteral("From and To are equal: there is no range of signal to paint."), MsgButtons::Ok,
               MsgIcon::Warning);
        return false;
    }
    c.AntennaFile = FixedName(patternList->currentText().trimmed(), CoverageSettings::AntennaFileLength);
    // The choice is also kept for the centre unit, so unitListsClick and the combined window show
    // the same pattern and azimuth for it next time.
    if (UnitAntennaFile.contains(centre)) UnitAntennaFile(centre) = c.AntennaFile;
    if (UnitAntennaAzimuth.contains(centre)) UnitAntennaAzimuth(centre) = c.AntennaAzimuth;
    started_ = true;
    accept();
    return true;
}

// QDialog sends accept and reject alike through done, so the settings are written after Cancel as
// well as after Apply. They are written before the base call finishes the dialog, and saved_ keeps
// a second call from writing again.
void frmCoverage::done(int result) {
    if (!saved_) {
        saved_ = true;
        WriteCoverageSettings();
    }
    QDialog::done(result);
}

}  // namespace orv
