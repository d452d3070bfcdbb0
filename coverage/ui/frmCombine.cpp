/*
 * Builds the input window of the combined coverage and edits shared program values directly, not a
 * private copy. loadfields copies those values into the controls, and handlers connected in the
 * constructor write edits back as they happen; the unit ticks, the mobile unit and the net wait
 * for takeChoices. The filling_ flag and signal blockers keep a refill from being taken for an
 * edit. Apply and Load note in next_ what is to run and then accept the dialog, so the caller
 * reads next and plotPath after it has closed.
 */
#include "frmCombine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

#include "AntennaPattern.h"
#include "AppSettings.h"
#include "CellWalker.h"
#include "ColorScale.h"
#include "CombinedSettings.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "CoverageFile.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "Paths.h"
#include "ReadingProgress.h"
#include "PictureSurface.h"
#include "Settings.h"
#include "SignalScale.h"
#include "Utilities.h"
#include "frmAntenna.h"
#include "frmColors.h"
#include "frmConversion.h"
#include "frmPic.h"

namespace orv {

namespace {

// Bounds of the From and To boxes per signal unit.
constexpr std::array<std::array<double, 2>, 4> kRangeBounds{{{1, 60}, {-200, -10}, {1e-20, 1e20}, {-9, 200}}};

// The bounds test comes first, so a pair outside the Membership table counts as not being a member
// instead of being indexed.
bool MemberOf(int net, int unit) {
    return Membership.contains(net, unit) && (Membership(net, unit) & MemberBit) != 0;
}

}  // namespace

// The controls are built, then filled, and connected last. The text box handlers therefore do not
// run during the first fill, while a later loadfields, called by loadSettings, runs with them
// connected.
frmCombine::frmCombine(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCombine"));
    setWindowTitle(QStringLiteral("Combined cartesian Radio coverage"));
    auto* top = new QVBoxLayout(this);

    auto* heads = new QGridLayout;
    mobileList = new QComboBox(this);
    netList = new QComboBox(this);
    for (QComboBox* c : {mobileList, netList}) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    heads->addWidget(new QLabel(QStringLiteral("Mobile unit"), this), 0, 0);
    heads->addWidget(mobileList, 1, 0);
    heads->addWidget(new QLabel(QStringLiteral("In network"), this), 0, 1);
    heads->addWidget(netList, 1, 1);
    top->addLayout(heads);

    // The minimum width is measured with the box's own font, so that text as long as "-0000.000"
    // fits at any font size, with 12 pixels to spare.
    const auto numberBox = [this](QWidget* parent) {
        auto* b = new QLineEdit(parent);
        b->setAlignment(Qt::AlignRight);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-0000.000")) + 12);
        return b;
    };

    auto* fixed = new QGroupBox(QStringLiteral("Fixed unit(s)"), this);
    auto* fl = new QHBoxLayout(fixed);
    unitList = new QListWidget(fixed);
    unitList->setMinimumWidth(unitList->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWWWWWWW")) + 40);
    fl->addWidget(unitList);
    unitFrame = new QGroupBox(fixed);
    auto* ul = new QGridLayout(unitFrame);
    patternList = new QComboBox(unitFrame);
    patternList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    azimuthBox = numberBox(unitFrame);
    drawPatternCheck = new QCheckBox(QStringLiteral("Draw pattern"), unitFrame);
    viewPatternButton = new QPushButton(QStringLiteral("View pattern"), unitFrame);
    heightBox = numberBox(unitFrame);
    // A height belongs to a pair of net and unit, so the box stays disabled until unitListClick
    // has a member pair to show.
    heightBox->setEnabled(false);
    ul->addWidget(new QLabel(QStringLiteral("Antenna pattern"), unitFrame), 0, 0);
    ul->addWidget(patternList, 0, 1);
    ul->addWidget(new QLabel(QString::fromUtf8("Front beam azimuth(\u00B0)"), unitFrame), 1, 0);
    ul->addWidget(azimuthBox, 1, 1);
    ul->addWidget(drawPatternCheck, 2, 0);
    ul->addWidget(viewPatternButton, 2, 1);
    ul->addWidget(new QLabel(QStringLiteral("Antenna height (m)"), unitFrame), 3, 0);
    ul->addWidget(heightBox, 3, 1);
    fl->addWidget(unitFrame);
    top->addWidget(fixed);

    auto* middle = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* direction = new QGroupBox(QStringLiteral("Link Direction"), this);
    auto* dl = new QVBoxLayout(direction);
    auto* directionGroup = new QButtonGroup(this);
    const char* const directions[] = {"Mobile Rx", "Mobile Tx"};
    // The loop index becomes the button id, and the idClicked handler stores that id as
    // CombinedDirection: 0 for "Mobile Rx", 1 for "Mobile Tx". Reordering the captions would
    // change the meaning of stored values.
    for (int i = 0; i < 2; ++i) {
        directionOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(directions[i]), direction);
        directionGroup->addButton(directionOptions[static_cast<size_t>(i)], i);
        dl->addWidget(directionOptions[static_cast<size_t>(i)]);
    }
    left->addWidget(direction);
    auto* mode = new QGroupBox(QStringLiteral("Mode"), this);
    auto* ml = new QVBoxLayout(mode);
    auto* modeGroup = new QButtonGroup(this);
    const char* const modes[] = {"All picture", "Selection"};
    for (int i = 0; i < 2; ++i) {
        modeOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(modes[i]), mode);
        modeGroup->addButton(modeOptions[static_cast<size_t>(i)], i);
        ml->addWidget(modeOptions[static_cast<size_t>(i)]);
    }
    modeOptions[0]->setChecked(true);
    // "Selection" is enabled further down only if the current picture shows a selection shape.
    modeOptions[1]->setEnabled(false);
    left->addWidget(mode);
    rasterCheck = new QCheckBox(QStringLiteral("Save raster data to file"), this);
    framesCheck = new QCheckBox(QStringLiteral("Save coverage pictures in \"frames\" directory"), this);
    left->addWidget(rasterCheck);
    left->addWidget(framesCheck);
    left->addStretch();
    middle->addLayout(left);

    auto* range = new QGroupBox(QStringLiteral("Signal range to draw"), this);
    auto* rl = new QGridLayout(range);
    auto* unitGroup = new QButtonGroup(this);
    const char* const units[] = {"S-Unit", "dBm", "\u00B5V", "dB\u00B5V/m"};
    auto* unitRow = new QHBoxLayout;
    // The id given here is stored as CombinedSignalUnit and picks the row in kRangeBounds and
    // CombinedRange, so the captions must keep the order of those tables.
    for (int i = 0; i < 4; ++i) {
        unitOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromUtf8(units[i]), range);
        unitGroup->addButton(unitOptions[static_cast<size_t>(i)], i);
        unitRow->addWidget(unitOptions[static_cast<size_t>(i)]);
    }
    rl->addLayout(unitRow, 0, 0, 1, 3);
    fromBox = numberBox(range);
    toBox = numberBox(range);
    drawSizeBox = numberBox(range);
    rl->addWidget(new QLabel(QStringLiteral("From ( >= )"), range), 1, 0);
    rl->addWidget(fromBox, 1, 1);
    rl->addWidget(new QLabel(QStringLiteral("To ( < )"), range), 2, 0);
    rl->addWidget(toBox, 2, 1);
    rl->addWidget(new QLabel(QStringLiteral("Draw size (pixels)"), range), 3, 0);
    rl->addWidget(drawSizeBox, 3, 1);
    colorSwatch = new QFrame(range);
    colorSwatch->setFrameShape(QFrame::Box);
    colorSwatch->setMinimumSize(24, 24);
    // A plain frame does not paint its palette's Window colour by itself; showColor relies on this
    // setting.
    colorSwatch->setAutoFillBackground(true);
    colorButton = new QPushButton(QStringLiteral("Color"), range);
    rainbowCheck = new QCheckBox(QStringLiteral("Rainbow"), range);
    rl->addWidget(colorSwatch, 4, 0);
    rl->addWidget(colorButton, 4, 1);
    rl->addWidget(rainbowCheck, 4, 2);
    middle->addWidget(range);
    top->addLayout(middle);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    loadSettingsButton = new QPushButton(QStringLiteral("Load settings"), this);
    saveSettingsButton = new QPushButton(QStringLiteral("Save settings"), this);
    loadDataButton = new QPushButton(QStringLiteral("Load"), this);
    for (QPushButton* b : {applyButton, cancelButton, loadSettingsButton, saveSettingsButton, loadDataButton}) {
        // Without this, Enter pressed in a number box would press one of these buttons, since
        // QDialog passes the key to an auto-default button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    // Opening.
    const frmPic* pic = CurrentPicture;
    // The mode is decided afresh at each opening from the picture's Shape2, so a choice left over
    // from an earlier opening does not survive here.
    if (pic && pic->Picture1 && pic->Picture1->Shape2.visible) {
        modeOptions[1]->setEnabled(true);
        modeOptions[1]->setChecked(true);
        CoverageSelectionOnly = 1;
    } else {
        CoverageSelectionOnly = 0;
    }
    // Must come before loadfields, which ticks Rainbow from LegendKind and not from
    // CombinedRainbow.
    if (CombinedRainbow) LegendKind = 1;
    rasterCheck->setChecked((CombinedOutputs & CombinedExportBit) != 0);
    framesCheck->setChecked((CombinedOutputs & CombinedFramesBit) != 0);
    loadfields();

    // Events.
    connect(unitList, &QListWidget::currentRowChanged, this, [this] { unitListClick(); });
    // Ticking or unticking a row changes whether the unit's frame may be shown, even though the
    // current row stays the same.
    connect(unitList, &QListWidget::itemChanged, this, [this] {
        if (!filling_) unitListClick();
    });
    // activated, like clicked and idClicked below, is emitted for user actions only, so setting
    // these controls from code does not run their handlers. Code that sets them calls the handler
    // itself where its effect is needed.
    connect(netList, &QComboBox::activated, this, [this] { unitListClick(); });
    connect(patternList, &QComboBox::activated, this, [this] { patternClick(); });
    connect(drawPatternCheck, &QCheckBox::clicked, this, [this] { drawPatternClick(); });
    connect(unitGroup, &QButtonGroup::idClicked, this, [this](int i) { signalUnitClick(i); });
    connect(directionGroup, &QButtonGroup::idClicked, this, [](int i) { CombinedDirection = static_cast<int16_t>(i); });
    connect(modeGroup, &QButtonGroup::idClicked, this, [](int i) { CoverageSelectionOnly = i == 1 ? 1 : 0; });
    connect(rainbowCheck, &QCheckBox::clicked, this, [this] { rainbowClick(); });
    // Replaces one bit and keeps the others, because the raster and the frames choice share
    // CombinedOutputs.
    connect(rasterCheck, &QCheckBox::clicked, this, [this](bool on) {
        CombinedOutputs = static_cast<int16_t>((CombinedOutputs & ~CombinedExportBit) | (on ? CombinedExportBit : 0));
    });
    connect(framesCheck, &QCheckBox::clicked, this, [this](bool on) {
        CombinedOutputs = static_cast<int16_t>((CombinedOutputs & ~CombinedFramesBit) | (on ? CombinedFramesBit : 0));
    });
    // textChanged also fires when code sets the text, hence the filling_ test. The signal unit is
    // looked up at the time of the edit, so the number goes to the row of the unit then in force;
    // i is 0 for From and 1 for To.
    for (int i = 0; i < 2; ++i) {
        QLineEdit* box = i == 0 ? fromBox : toBox;
        connect(box, &QLineEdit::textChanged, this, [this, box, i] {
            if (filling_) return;
            const size_t u = static_cast<size_t>(std::clamp<int>(CombinedSignalUnit, 0, 3));
            CombinedRange[u][static_cast<size_t>(i)] =
                static_cast<float>(ReadNumberBox(kRangeBounds[u][0], kRangeBounds[u][1], box));
        });
    }
    // The size is kept as a whole number of pixels: 7.6 is stored as 8.
    connect(drawSizeBox, &QLineEdit::textChanged, this, [this] {
        if (filling_) return;
        CoverageDrawSize = static_cast<int16_t>(std::nearbyint(ReadNumberBox(1, 50, drawSizeBox)));
    });
    // The azimuth belongs to the unit of the current row. Without the filling_ test, showing
    // another unit would count as an edit of that unit.
    connect(azimuthBox, &QLineEdit::textChanged, this, [this] {
        const int u = selectedUnit();
        if (filling_ || u == 0) return;
        UnitAntennaAzimuth(u) = static_cast<float>(ReadNumberBox(0, 359.999, azimuthBox));
    });
    // Heights are stored per net and unit, so both must name an existing entry. A disabled box is
    // ignored because unitListClick disables it while changing its text.
    connect(heightBox, &QLineEdit::textChanged, this, [this] {
        const int u = selectedUnit(), n = netList->currentIndex() + 1;
        if (filling_ || !heightBox->isEnabled() || u == 0 || !MemberHeight.contains(n, u)) return;
        MemberHeight(n, u) = static_cast<float>(ReadNumberBoxKeeping(0.5, 99999, heightBox));
    });
    AttachConversion(azimuthBox, ConvAngle);
    AttachConversion(heightBox, ConvHeight);
    connect(colorButton, &QPushButton::clicked, this, [this] { colorClick(); });
    connect(viewPatternButton, &QPushButton::clicked, this, [this] { viewPatternClick(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(loadSettingsButton, &QPushButton::clicked, this, [this] { loadSettings(); });
    connect(saveSettingsButton, &QPushButton::clicked, this, [this] { saveSettings(); });
    connect(loadDataButton, &QPushButton::clicked, this, [this] { loadData(); });
}

// Escape closes like Cancel and leaves next_ at Nothing. Neither of them takes back values that
// the handlers have already stored.
void frmCombine::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Rows count from 0 and units from 1, so row 0 is unit 1. Without a current row Qt gives -1, which
// becomes 0, and callers must test for that before indexing a unit table.
int frmCombine::selectedUnit() const {
    const int row = unitList->currentRow();
    return row >= 0 && Units.contains(row + 1) ? row + 1 : 0;
}

// Used at opening and again after a settings file was read. The lists are emptied and refilled
// with their signals blocked, since a half-filled list would otherwise run unitListClick on rows
// that do not match the units yet.
void frmCombine::loadfields() {
    filling_ = true;
    {
        const QSignalBlocker b1(mobileList), b2(netList), b3(patternList), b4(unitList);
        mobileList->clear();
        netList->clear();
        patternList->clear();
        unitList->clear();
        // Each unit gets a row, even with a blank name, because selectedUnit and takeChoices work
        // out the unit number from the row position.
        for (int u = 1; u <= Units.upper(); ++u) {
            const QString name = Units(u).Name.trimmed();
            mobileList->addItem(name);
            auto* item = new QListWidgetItem(name, unitList);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            const bool checked = UnitFlags.contains(u) && (UnitFlags(u) & UnitSelectedFlag) != 0;
            item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        for (int n = 1; n <= Nets.upper(); ++n) netList->addItem(Nets(n).Name.trimmed());
        patternList->addItems(ListAntennaPatterns());
        // A stored number outside the list leaves the box without a choice: with 5 units, 3
        // selects index 2, while 0 or 9 gives -1.
        mobileList->setCurrentIndex(CombinedMobile >= 1 && CombinedMobile <= mobileList->count() ? CombinedMobile - 1 : -1);
        netList->setCurrentIndex(CombinedNet >= 1 && CombinedNet <= netList->count() ? CombinedNet - 1 : -1);
    }
    const size_t su = static_cast<size_t>(std::clamp<int>(CombinedSignalUnit, 0, 3));
    unitOptions[su]->setChecked(true);
    directionOptions[static_cast<size_t>(std::clamp<int>(CombinedDirection, 0, 1))]->setChecked(true);
    // Cleared before the draw size is shown, so that with the handlers connected a changed number
    // passes through the box handler and its limits of 1 to 50.
    filling_ = false;
    SetTextSelected(CoverageDrawSize, drawSizeBox);
    {
        const QSignalBlocker b(unitList);
        if (unitList->count() > 0) unitList->setCurrentRow(0);
    }
    // Called by hand because the row was set with signals blocked. With no units it just hides the
    // frame.
    unitListClick();
    signalUnitClick(static_cast<int>(su));
    // setChecked does not emit clicked, so rainbowClick has to be called to bring the swatch in
    // line.
    rainbowCheck->setChecked(LegendKind == 1);
    rainbowClick();
}

// Shows the frame for the current row only if a net is chosen, the unit is ticked and it is a
// member of that net; otherwise the frame is hidden. filling_ is held while the boxes change, so
// that one unit's numbers are not stored as edits.
void frmCombine::unitListClick() {
    const int u = selectedUnit();
    const int n = netList->currentIndex() + 1;
    const QListWidgetItem* item = unitList->currentItem();
    if (n <= 0 || u == 0 || !item || item->checkState() != Qt::Checked || !MemberOf(n, u)) {
        unitFrame->setVisible(false);
        return;
    }
    filling_ = true;
    {
        // The unit's own pattern is looked up before anything is selected: selecting "omni.ant" first
        // would make it the unit's pattern. The list holds the names in lower case and the files are
        // found without regard to case, so the stored name is compared so too; a name the list does
        // not hold (no such file) is "omni.ant", which the coverage takes it for as well.
        const int found =
            patternList->findText(UnitAntennaFile(u).trimmed().toLower(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        const QSignalBlocker b(patternList);
        patternList->setCurrentIndex(std::max(0, found));
    }
    // Stores the name now selected back into the unit. A stored name in capitals is thereby
    // replaced by the lower-case spelling of the list.
    patternClick();
    unitFrame->setTitle(Units(u).Name);
    SetTextSelected(UnitAntennaAzimuth(u), azimuthBox);
    drawPatternCheck->setChecked((UnitFlags(u) & UnitPatternFlag) != 0);
    heightBox->setEnabled(false);
    heightBox->clear();
    SetTextSelected(MemberAntennaHeight(n, u), heightBox);
    heightBox->setEnabled(true);
    filling_ = false;
    unitFrame->setVisible(true);
}

// An index below 0 means an empty list or no choice; the unit then keeps the name it has.
void frmCombine::patternClick() {
    const int u = selectedUnit();
    if (u == 0 || patternList->currentIndex() < 0) return;
    const QString name = patternList->currentText();
    if (UnitAntennaFile(u) != name) UnitAntennaFile(u) = name;
}

void frmCombine::drawPatternClick() {
    const int u = selectedUnit();
    if (u == 0) return;
    if (drawPatternCheck->isChecked())
        UnitFlags(u) |= UnitPatternFlag;
    else
        UnitFlags(u) &= ~UnitPatternFlag;
}

// The new unit is stored before the boxes are filled, because their handlers use
// CombinedSignalUnit to pick the row they write to. In the other order the new numbers would land
// in the previous unit's range.
void frmCombine::signalUnitClick(int index) {
    if (index < 0 || index > 3) return;
    CombinedSignalUnit = static_cast<int16_t>(index);
    // The boxes store what they show back, clamped into this unit's bounds.
    SetTextSelected(CombinedRange[static_cast<size_t>(index)][0], fromBox);
    SetTextSelected(CombinedRange[static_cast<size_t>(index)][1], toBox);
    showColor();
}

void frmCombine::showColor() {
    QPalette pal = colorSwatch->palette();
    pal.setColor(QPalette::Window, QColor(RedOf(CombinedColor), GreenOf(CombinedColor), BlueOf(CombinedColor)));
    colorSwatch->setPalette(pal);
}

// One swatch cannot stand for a scale of colours, so it is hidden while Rainbow is ticked.
void frmCombine::rainbowClick() {
    colorSwatch->setVisible(!rainbowCheck->isChecked());
}

// Fills the 11 limits of the colour scale from From to To. Most units are split evenly: -120 to
// -70 dBm gives -120, -115 and so on up to -70. Microvolts are split by equal ratios and rounded
// to two decimals: 1 to 100 gives 1.58 at step 1 and 10 at step 5. The logarithm needs both ends
// above zero; if either is not, the limits are set to 0.
void frmCombine::fillSignalThresholds() {
    // The boxes' last numbers: text in them that is not a number changed nothing.
    const size_t unit = static_cast<size_t>(std::clamp<int>(CombinedSignalUnit, 0, 3));
    const double a = CombinedRange[unit][0], b = CombinedRange[unit][1];
    const bool microvolt = CombinedSignalUnit == SignalMicrovolt;
    for (int i = 0; i <= 10; ++i) {
        double v = 0;
        if (microvolt)
            v = a > 0 && b > 0 ? std::nearbyint(a * std::pow(10.0, std::log10(b / a) * i / 10.0) * 100.0) / 100.0 : 0;
        else
            v = a + (b - a) * i / 10.0;
        SignalThresholds[static_cast<size_t>(i)] = static_cast<float>(v);
    }
}

// With Rainbow ticked the button opens the window for the scale, whose limits must be filled from
// the current range first. Otherwise it picks the single colour.
void frmCombine::colorClick() {
    if (rainbowCheck->isChecked()) {
        fillSignalThresholds();
        LegendKind = 1;
        frmColors colours(this);
        RunCoverageDialog(colours);
        return;
    }
    CombinedColor = PickColor(this, CombinedColor);
    showColor();
}

// The viewer is given no arguments: azimuth and file name go through CoverageRecord, which the
// polar coverage window uses too, so its values there are overwritten.
void frmCombine::viewPatternClick() {
    CoverageRecord.AntennaAzimuth =
        static_cast<float>(ReadNumberBox(0, 360, azimuthBox));
    CoverageRecord.AntennaFile = FixedName(patternList->currentText(), CoverageSettings::AntennaFileLength);
    frmAntenna viewer(this);
    RunCoverageDialog(viewer);
}

// Only the selected bit is changed, so the draw-pattern bit in the same flags survives. A unit
// without a row in the list counts as not ticked.
void frmCombine::takeChoices() {
    for (int u = 1; u <= UnitFlags.upper(); ++u) {
        const QListWidgetItem* item = unitList->item(u - 1);
        if (item && item->checkState() == Qt::Checked)
            UnitFlags(u) |= UnitSelectedFlag;
        else
            UnitFlags(u) &= ~UnitSelectedFlag;
    }
    // An index of -1, nothing chosen, is stored as 0, which loadfields turns back into no choice.
    CombinedMobile = static_cast<int16_t>(mobileList->currentIndex() + 1);
    CombinedNet = static_cast<int16_t>(netList->currentIndex() + 1);
}

// The caller computes from the shared values, so the ticks, the net and the colour limits must be
// in place before accept closes the window.
void frmCombine::apply() {
    takeChoices();
    if (rainbowCheck->isChecked()) {
        fillSignalThresholds();
        LegendKind = 1;
    } else {
        LegendKind = 0;
    }
    CombinedRainbow = LegendKind == 1;
    next_ = Next::Compute;
    accept();
}

// A cancelled file dialog leaves the window open and changes nothing. takeChoices is not called,
// so ticks, mobile unit and net are not stored on this way out; the data file is painted by the
// caller from plotPath.
void frmCombine::loadData() {
    const QString path = OpenFileDialog(this, QStringLiteral("CoverageData.txt"), QStringLiteral("Text File (TXT)"),
                                        QStringLiteral("*.txt"), QStringLiteral("Load coverage data"),
                                        QStringLiteral("txt"));
    if (path.isEmpty()) return;
    LegendKind = rainbowCheck->isChecked() ? 1 : 0;
    CombinedRainbow = LegendKind == 1;
    plotPath_ = path;
    next_ = Next::LoadPlot;
    accept();
}

// Does nothing unless a mobile unit, a net and at least one ticked unit are chosen. The window
// stays open afterwards.
void frmCombine::saveSettings() {
    bool anyChecked = false;
    for (int i = 0; i < unitList->count(); ++i)
        if (unitList->item(i)->checkState() == Qt::Checked) anyChecked = true;
    if (mobileList->currentIndex() < 0 || netList->currentIndex() < 0 || !anyChecked) return;
    const QString path = SaveFileDialog(this, QString(), QStringLiteral("Coverage file"), QStringLiteral("*.cov"),
                                        QStringLiteral("Save a coverage file"), QStringLiteral("cov"));
    if (path.isEmpty()) return;
    // Comes after the file dialog, so cancelling it stores nothing, and before CoverageFileText,
    // which is given no arguments and so needs the choices in the shared values.
    takeChoices();
    const QByteArray text = CoverageFileText();
    QString error;
    // Empty text is treated as a failure without calling SaveFileAtomic, so an existing file is
    // not replaced by an empty one; the message then ends without a reason.
    if (text.isEmpty() || !SaveFileAtomic(path, text, &error))
        MsgBox(QStringLiteral("The coverage file could not be saved: ") + path + QStringLiteral("\r\n") + error,
               MsgButtons::Ok, MsgIcon::Warning);
}

void frmCombine::loadSettings() {
    const QString path = OpenFileDialog(this, QString(), QStringLiteral("Coverage file (COV)"), QStringLiteral("*.cov"),
                                        QStringLiteral("Open a coverage file"), QStringLiteral("cov"));
    if (path.isEmpty()) return;
    const auto refuse = [&](const QString& reason) {
        MsgBox(QStringLiteral("The coverage file ") + path + QStringLiteral(" was not loaded: ") + reason,
               MsgButtons::Ok, MsgIcon::Warning);
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("it cannot be opened (") + file.errorString() + QStringLiteral(")."));
        return;
    }
    CoverageFileRead read;
    {
        // Read line by line with the per cent done and Stop; nothing changes before the end.
        ReadingProgress progress(this, QStringLiteral("Loading ") + QFileInfo(path).fileName() + QStringLiteral("..."));
        // The progress object ends with this block, before a refusal or a message box can open
        // over it.
        read = ReadCoverageFile(file, progress.sink());
    }
    if (!read.loaded) {
        refuse(read.error);
        return;
    }
    // These messages belong to a file that did load. They are shown one after the other, and the
    // controls are refilled afterwards whichever button is pressed.
    for (const QString& m : read.messages) MsgBox(m, MsgButtons::OkCancel, MsgIcon::Warning);
    loadfields();
}

}  // namespace orv
