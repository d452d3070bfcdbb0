/*
 * Gathers the inputs of the best-site search and starts it. OpenBestSites runs the window modally,
 * apply() stores and checks the choices and records the outcome in flags, and OpenBestSites then
 * reads the flags, deletes the window and calls FindBestSites. Drawing the route changes this
 * path: drawClick shows the window again without blocking, OpenBestSites returns, and apply()
 * itself later starts the search and disposes of the window. The flags started_, keptHidden_ and
 * onItsOwn_ therefore decide who deletes the window.
 */
#include "frmBestSites.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "BestSites.h"
#include "BestSitesRun.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "CoverageDialogParts.h"
#include "CoveragePicture.h"
#include "KeepDrawing.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "ObjectDrawing.h"
#include "RouteFile.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "frmColors.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

// These defaults are repeated in ReadBestSitesSettings and ResetBestSitesSettings, so a change has
// to be made in all three places.
QString MobileRoute = QStringLiteral("L1.plt");
float MinCovPer = 90;
int16_t UseMobElv = 0;
int16_t SavMobPic = 0;
int16_t WayUseNet = 0;

void ReadBestSitesSettings() {
    MobileRoute = ReadSetting(QStringLiteral("MobileRoute"), QStringLiteral("L1.plt"));
    MinCovPer = ReadSettingLocaleFloat(QStringLiteral("MinCovPer"), 90);
    UseMobElv = ReadSettingPoint16(QStringLiteral("UseMobElv"), 0, 0, 1);
    SavMobPic = ReadSettingPoint16(QStringLiteral("SavMobPic"), 0, 0, 1);
    WayUseNet = ReadSettingPoint16(QStringLiteral("WayUseNet"), 0, 0, 1);
}

// apply() calls this before it checks the units and the net, so the settings are stored even when
// the search cannot start.
void WriteBestSitesSettings() {
    WriteSetting(QStringLiteral("MobileRoute"), MobileRoute);
    WriteSettingFloat(QStringLiteral("MinCovPer"), MinCovPer);
    WriteSettingInt(QStringLiteral("UseMobElv"), UseMobElv);
    WriteSettingInt(QStringLiteral("SavMobPic"), SavMobPic);
    WriteSettingInt(QStringLiteral("WayUseNet"), WayUseNet);
}

// Resets only the variables; the stored settings change at the next WriteBestSitesSettings.
void ResetBestSitesSettings() {
    MobileRoute = QStringLiteral("L1.plt");
    MinCovPer = 90;
    UseMobElv = SavMobPic = WayUseNet = 0;
}

// Builds the controls, connects them, then loads the values. The idClicked, activated and clicked
// signals come from the user only, so loading does not raise them and has to call modeClick
// itself.
frmBestSites::frmBestSites(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBestSites"));
    setWindowTitle(QStringLiteral("Find best potential sites for centre unit"));
    auto* top = new QVBoxLayout(this);

    auto* modes = new QHBoxLayout;
    auto* modeGroup = new QButtonGroup(this);
    const char* const modeNames[] = {"Within a network", "With waypoints"};
    for (int i = 0; i < 2; ++i) {
        modeOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(modeNames[i]), this);
        modeGroup->addButton(modeOptions[static_cast<size_t>(i)], i);
        modes->addWidget(modeOptions[static_cast<size_t>(i)]);
    }
    top->addLayout(modes);

    auto* units = new QGridLayout;
    centreList = new QComboBox(this);
    mobileList = new QComboBox(this);
    netList = new QComboBox(this);
    for (QComboBox* c : {centreList, mobileList, netList})
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    mobileLabel = new QLabel(QStringLiteral("Mobile unit"), this);
    units->addWidget(new QLabel(QStringLiteral("Centre unit"), this), 0, 0);
    units->addWidget(centreList, 1, 0);
    units->addWidget(mobileLabel, 0, 1);
    units->addWidget(mobileList, 1, 1);
    units->addWidget(new QLabel(QStringLiteral("Network"), this), 2, 0, 1, 2);
    units->addWidget(netList, 3, 0, 1, 2);
    top->addLayout(units);

    const auto numberBox = [this] {
        auto* b = new QLineEdit(this);
        b->setAlignment(Qt::AlignRight);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("00000.0")) + 12);
        return b;
    };
    auto* values = new QGridLayout;
    minCoverageBox = numberBox();
    drawSizeBox = numberBox();
    classColorButton = new QPushButton(QStringLiteral("Color"), this);
    frameColorButton = new QPushButton(QStringLiteral("Color"), this);
    frameColorSwatch = new QLabel(this);
    frameColorSwatch->setMinimumSize(24, 16);
    values->addWidget(new QLabel(QStringLiteral("Minimum coverage (%)"), this), 0, 0);
    values->addWidget(minCoverageBox, 0, 1);
    values->addWidget(classColorButton, 0, 2);
    values->addWidget(new QLabel(QStringLiteral("Draw size (pixels)"), this), 1, 0);
    values->addWidget(drawSizeBox, 1, 1);
    values->addWidget(frameColorButton, 1, 2);
    values->addWidget(frameColorSwatch, 1, 3);
    top->addLayout(values);

    top->addWidget(AreaModeBox(this, areaOptions));

    saveFramesCheck = new QCheckBox(QStringLiteral("Save coverage pictures in \"frames\" directory"), this);
    top->addWidget(saveFramesCheck);

    routeFrame = new QGroupBox(QStringLiteral("Mobile route or waypoints file"), this);
    auto* rl = new QGridLayout(routeFrame);
    routeElevationCheck = new QCheckBox(QStringLiteral("Use elevation provided with route file"), routeFrame);
    routeBox = new QLineEdit(routeFrame);
    routeBox->setMinimumWidth(routeBox->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 40);
    browseButton = new QPushButton(QStringLiteral("Browse"), routeFrame);
    drawButton = new QPushButton(QStringLiteral("Draw"), routeFrame);
    rl->addWidget(routeElevationCheck, 0, 0, 1, 3);
    rl->addWidget(new QLabel(QStringLiteral("File path (PLT line or DAT label or TXT unit)"), routeFrame), 1,
                  0, 1, 3);
    rl->addWidget(routeBox, 2, 0);
    rl->addWidget(browseButton, 2, 1);
    rl->addWidget(drawButton, 2, 2);
    top->addWidget(routeFrame);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(modeGroup, &QButtonGroup::idClicked, this, [this](int i) { modeClick(i); });
    connect(centreList, &QComboBox::activated, this, [this] { rebuildNetList(); });
    connect(mobileList, &QComboBox::activated, this, [this] { rebuildNetList(); });
    connect(routeBox, &QLineEdit::textChanged, this, [this] { routeChanged(); });
    // Kept as a whole percentage, 87.4 becoming 87, and written to the shared variable at once, so
    // the class colours use the value on screen even before Apply.
    connect(minCoverageBox, &QLineEdit::textChanged, this,
            [this] { MinCovPer = static_cast<float>(std::nearbyint(ReadNumberBox(0, 99, minCoverageBox))); });
    connect(drawSizeBox, &QLineEdit::textChanged, this, [this] {
        CoverageDrawSize = static_cast<int16_t>(std::nearbyint(ReadNumberBox(1, 50, drawSizeBox)));
    });
    connect(saveFramesCheck, &QCheckBox::clicked, this,
            [this] { SavMobPic = saveFramesCheck->isChecked() ? 1 : 0; });
    connect(routeElevationCheck, &QCheckBox::clicked, this,
            [this] { UseMobElv = routeElevationCheck->isChecked() ? 1 : 0; });
    connect(browseButton, &QPushButton::clicked, this, [this] { browseClick(); });
    connect(classColorButton, &QPushButton::clicked, this, [this] { classColorClick(); });
    connect(frameColorButton, &QPushButton::clicked, this, [this] { frameColorClick(); });
    connect(drawButton, &QPushButton::clicked, this, [this] { drawClick(); });
    connect(applyButton, &QPushButton::clicked, this, [this] {
        if (apply()) accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    for (int u = 1; u <= Units.upper(); ++u) {
        centreList->addItem(Units(u).Name.trimmed());
        mobileList->addItem(Units(u).Name.trimmed());
    }
    ReadBestSitesSettings();
    const int mode = WayUseNet != 0 ? 1 : 0;
    // Checked before modeClick runs, because rebuildNetList reads the mode from these buttons.
    modeOptions[static_cast<size_t>(mode)]->setChecked(true);
    saveFramesCheck->setChecked(SavMobPic != 0);
    routeElevationCheck->setChecked(UseMobElv != 0);
    // The unit is held within the rows: LinkUnitA 3 selects row 2, 0 selects row 0, and a number
    // beyond the list selects the last row.
    if (centreList->count() > 0)
        centreList->setCurrentIndex(std::min<int>(Max(0, LinkUnitA - 1), centreList->count() - 1));
    if (mobileList->count() > 0)
        mobileList->setCurrentIndex(std::min<int>(Max(0, LinkUnitB - 1), mobileList->count() - 1));
    modeClick(mode);
    frmPic* pic = CurrentPicture;
    if (pic && pic->Picture1 && pic->Picture1->Shape2.visible) {
        areaOptions[1]->setEnabled(true);
        areaOptions[1]->setChecked(true);
        CoverageSelectionOnly = 1;
    } else {
        // Set back here, so that a choice left from an earlier opening does not carry over.
        CoverageSelectionOnly = 0;
    }
    SetTextSelected(MobileRoute, routeBox);
    routeChanged();
    SetTextSelected(static_cast<double>(MinCovPer), minCoverageBox);
    SetTextSelected(static_cast<int>(CoverageDrawSize), drawSizeBox);
    setFrameColor(CoverageRecord.FillColor);
}

// Keeps the value and its swatch in step. The colour is copied to CoverageRecord only in apply(),
// so Cancel leaves the record as it was.
void frmBestSites::setFrameColor(uint32_t c) {
    frameColor_ = c;
    frameColorSwatch->setStyleSheet(SwatchStyle(c));
}

// The net list is rebuilt here because the modes accept different nets: within a network only the
// centre unit has to be a member, with waypoints the mobile unit as well.
void frmBestSites::modeClick(int index) {
    const bool waypoints = index == 1;
    mobileList->setVisible(waypoints);
    mobileLabel->setVisible(waypoints);
    routeFrame->setVisible(waypoints);
    rebuildNetList();
}

// Fills netList and netIndexes_ side by side: the row of a name is the index of its net number,
// which apply() relies on. Without a valid centre unit both stay empty, and apply() then refuses
// to start.
void frmBestSites::rebuildNetList() {
    netIndexes_.clear();
    netList->clear();
    // No selection is row -1 and gives 0, which counts as no unit.
    centreUnit_ = static_cast<int16_t>(centreList->currentIndex() + 1);
    mobileUnit_ = static_cast<int16_t>(mobileList->currentIndex() + 1);
    if (centreUnit_ <= 0 || !Units.contains(centreUnit_)) return;
    const bool waypoints = !modeOptions[0]->isChecked();
    // The contains tests come first, so Membership and Units are not indexed with numbers they do
    // not hold.
    const auto member = [](int net, int unit) {
        return Units.contains(unit) && Membership.contains(net, unit) &&
               (Membership(net, unit) & MemberBit) != 0 && Units(unit).Enabled != 0;
    };
    int remembered = 0;
    for (int j = 1; j <= Nets.upper(); ++j) {
        if (!member(j, centreUnit_)) continue;
        // With the same unit chosen as centre and mobile, every net is skipped and the list ends
        // as "No net".
        if (waypoints && (mobileUnit_ <= 0 || mobileUnit_ == centreUnit_ || !member(j, mobileUnit_)))
            continue;
        // Taken before the net is added, so the count is the row it is about to get. If nets 2, 5
        // and 7 qualify and LinkNet is 5, row 1 is selected; a LinkNet that does not qualify
        // leaves row 0.
        if (j == LinkNet) remembered = netList->count();
        netList->addItem(Nets(j).Name);
        netIndexes_.push_back(static_cast<int16_t>(j));
    }
    if (netIndexes_.empty()) {
        netList->addItem(QStringLiteral("No net"));
        // Net 0 keeps the two lists equal in length and is turned down by apply().
        netIndexes_.push_back(0);
    }
    netList->setCurrentIndex(remembered);
}

// The last three characters decide what is offered: a PLT file can be drawn and can supply
// elevations, a DAT file can only be drawn, a TXT file can only supply elevations. Any other
// ending, such as a name half typed, leaves the controls as they were.
void frmBestSites::routeChanged() {
    const QString tail = routeBox->text().right(3).toLower().trimmed();
    if (tail == QLatin1String("plt")) {
        drawButton->setEnabled(true);
        routeElevationCheck->setEnabled(true);
    } else if (tail == QLatin1String("dat")) {
        drawButton->setEnabled(true);
        routeElevationCheck->setEnabled(false);
    } else if (tail == QLatin1String("txt")) {
        drawButton->setEnabled(false);
        routeElevationCheck->setEnabled(true);
    }
}

void frmBestSites::browseClick() {
    const QString path = OpenFileDialog(
        this, MobileRoute, QStringLiteral("File with waypoints (PLT DAT TXT)"),
        QStringLiteral("*.plt;*.dat;*.txt"), QStringLiteral("Load route"), QStringLiteral("plt"));
    if (!path.isEmpty()) SetTextSelected(path, routeBox);
}

void frmBestSites::classColorClick() {
    // These shared variables are set before the dialog is created, so that it finds the classes of
    // the current MinCovPer.
    SignalThresholds = BestSitesThresholds(MinCovPer);
    LegendKind = 2;
    frmColors colors(this);
    RunCoverageDialog(colors);
}

void frmBestSites::frameColorClick() {
    setFrameColor(PickColor(this, frameColor_));
}

// Hiding the window ends its modal run once this handler returns. By then show() has made it
// visible again, which is how OpenBestSites tells this case from Apply and Cancel.
void frmBestSites::drawClick() {
    frmPic* pic = CurrentPicture;
    if (!pic) return;
    hide();
    const QString path = routeBox->text().trimmed();
    BeginTask(1);
    if (RouteKindOf(path) == RouteKind::Other) {
        EndTaskSaying(RouteKindText());
    } else {
        // A track is drawn as its line, a label file as its labels.
        ResetObjectErrors();
        const int drawn = DrawObjects(pic, path, false);
        if (drawn > 0) AskKeepDrawing(pic->Picture1, QStringLiteral("route"));
        // With TaskState at 0 or below the task ends without a message. Otherwise a recorded
        // object error takes precedence over the general text for a file that gave no drawing.
        if (TaskState > 0 && !LastObjectError().isEmpty())
            EndTaskSaying(LastObjectError());
        else if (TaskState > 0 && drawn == 0)
            EndTaskSaying(RouteOpenText(path));
        else
            EndTask();
    }
    // A change of modality takes effect only when a window is next shown, so it is made while this
    // one is hidden.
    setModal(false);
    onItsOwn_ = true;
    show();
}

// Accepting, rejecting and closing the visible window all end here.
void frmBestSites::done(int result) {
    QDialog::done(result);
    // Cancelled while shown without blocking: nothing waits for the window any more.
    if (onItsOwn_ && !started_ && !keptHidden_) deleteLater();
}

// Stores the choices and hides the window before checking them. The hide ends a modal run whether
// or not the search can start, so the flags, not the dialog result, tell OpenBestSites what
// happened.
bool frmBestSites::apply() {
    keptHidden_ = false;
    MobileRoute = routeBox->text().trimmed();
    if (modeOptions[0]->isChecked()) {
        // The search gets "net" in place of a path, while the typed path stays in MobileRoute for
        // the next opening.
        route_ = QStringLiteral("net");
        WayUseNet = 0;
    } else {
        route_ = MobileRoute;
        WayUseNet = 1;
    }
    WriteBestSitesSettings();
    CoverageRecord.FillColor = frameColor_;
    hide();
    // A search that cannot start leaves the window hidden with its choices.
    keptHidden_ = true;
    const int entry = netList->currentIndex();
    // An empty net list has row -1 and stops here. The early returns from here on leave
    // keptHidden_ set.
    if (entry < 0 || entry >= static_cast<int>(netIndexes_.size()) || centreUnit_ <= 0) return false;
    if (!modeOptions[0]->isChecked() && (mobileUnit_ <= 0 || mobileUnit_ == centreUnit_)) return false;
    LinkUnitA = centreUnit_;
    LinkUnitB = mobileUnit_;
    LinkNet = netIndexes_[static_cast<size_t>(entry)];
    // Net 0 comes from the "No net" row. The three Link variables already hold the new choice at
    // this point, even though the search is refused.
    if (LinkNet <= 0) return false;
    keptHidden_ = false;
    // Set before the window closes, so that done() leaves the deletion to the code that starts the
    // search.
    started_ = true;
    if (onItsOwn_) {
        // Shown again after drawing the route: the search runs from here and the window closes.
        const QString route = route_;
        close();
        // deleteLater acts only when control is back in the event loop, so the object is still
        // valid for the accept() that follows this return.
        deleteLater();
        FindBestSites(route, MinCovPer, SavMobPic == 1, UseMobElv == 1);
    }
    return true;
}

namespace {
// The pointer becomes null by itself when the window is deleted, and OpenBestSites then creates a
// new one.
QPointer<frmBestSites>& KeptWindow() {
    static QPointer<frmBestSites> window;
    return window;
}
}  // namespace

void OpenBestSites() {
    frmPic* active = CoveragePictureOrSay(QStringLiteral("the best-site search"));
    if (!active) return;
    CurrentPicture = active;
    QPointer<frmBestSites>& kept = KeptWindow();
    // A window that Apply only hid comes back with its choices, without loading again.
    if (!kept) kept = new frmBestSites(MainWindow());
    QPointer<frmBestSites> window = kept;
    // Undoes what drawClick may have left on a kept window, since this call waits for it again.
    window->setModal(true);
    window->setWaitedFor();
    RunCoverageDialog(*window);
    if (!window) return;
    if (window->isVisible()) return;  // shown again without blocking after drawing the route
    if (window->started()) {
        // Copied first, because the member goes with the window; the other arguments are shared
        // variables and outlast it.
        const QString route = window->route();
        delete window.data();
        FindBestSites(route, MinCovPer, SavMobPic == 1, UseMobElv == 1);
    } else if (!window->keptHidden()) {
        delete window.data();
    }
}

}  // namespace orv
