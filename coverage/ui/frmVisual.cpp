/*
 * Builds the options dialog in code, fills it from the shared settings and writes the values back
 * on Apply. The constructor creates and connects the controls, then loads the values and calls the
 * click handlers itself, so that captions and enabled buttons match what was loaded. Picked
 * colours wait in contourColor_ and fillColor_ until apply copies them into CoverageRecord, so
 * Cancel drops them. The target option and a corrected CurrentUnit go straight to the shared state
 * and outlive a Cancel.
 */
#include "frmVisual.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ColorScale.h"
#include "CommonDialogs.h"
#include "NetModel.h"
#include "Settings.h"
#include "Utilities.h"
#include "VisualCoverage.h"
#include "frmConversion.h"

namespace orv {

namespace {

// Both text roles are set because styles differ in which one they use for a check box caption.
void SetTextColor(QCheckBox* box, uint32_t c) {
    QPalette pal = box->palette();
    const QColor colour(RedOf(c), GreenOf(c), BlueOf(c));
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::ButtonText, colour);
    box->setPalette(pal);
}

// The box's number, or the value it stands for when its text is not a number.
float BoxValue(const QLineEdit* box, float unchanged) {
    // The test is for presence, not for the value: a typed 0 comes back as 0, not as `unchanged`.
    const std::optional<double> v = LocaleNumber(box->text());
    return v ? static_cast<float>(*v) : unchanged;
}

}  // namespace

frmVisual::frmVisual(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmVisual"));
    setWindowTitle(QStringLiteral("Visual coverage"));
    const QString degree = QString(QChar(0xB0));

    const auto numberBox = [this] {
        auto* b = new QLineEdit(this);
        b->setAlignment(Qt::AlignRight);
        // The width is measured in the box's own font, so ten characters such as "-00000.000" fit
        // whatever the font size. It is a minimum and does not limit what can be typed.
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-00000.000")) + 12);
        return b;
    };
    // A box under its caption.
    const auto captioned = [this](QGridLayout* grid, int column, const QString& caption, QLineEdit* box) {
        grid->addWidget(new QLabel(caption, this), 0, column);
        grid->addWidget(box, 1, column);
    };

    auto* top = new QVBoxLayout(this);
    // These three layouts start without a parent; the addLayout calls further down hand them to
    // `top`, and Qt then deletes them with the window.
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;

    auto* observer = new QGroupBox(QStringLiteral("Observer"), this);
    auto* ol = new QGridLayout(observer);
    observerList = new QComboBox(observer);
    observerList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    sensorLabel = new QLabel(observer);
    sensorHeightBox = numberBox();
    ol->addWidget(observerList, 0, 0, 1, 2);
    ol->addWidget(sensorLabel, 1, 0);
    ol->addWidget(sensorHeightBox, 1, 1);
    left->addWidget(observer);

    auto* target = new QGroupBox(QStringLiteral("Target"), this);
    auto* tl = new QGridLayout(target);
    napOption = new QRadioButton(QStringLiteral("Nap-of-the-earth"), target);
    fixedOption = new QRadioButton(QStringLiteral("Fixed altitude"), target);
    auto* targetGroup = new QButtonGroup(this);
    // The ids are what idClicked passes to targetOptionClick: 0 for nap-of-the-earth, 1 for fixed
    // altitude.
    targetGroup->addButton(napOption, 0);
    targetGroup->addButton(fixedOption, 1);
    targetLabel = new QLabel(target);
    targetHeightBox = numberBox();
    tl->addWidget(napOption, 0, 0, 1, 2);
    tl->addWidget(fixedOption, 1, 0, 1, 2);
    tl->addWidget(targetLabel, 2, 0);
    tl->addWidget(targetHeightBox, 2, 1);
    left->addWidget(target);

    auto* plot = new QGroupBox(QStringLiteral("Plot"), this);
    auto* pl = new QGridLayout(plot);
    contourCheck = new QCheckBox(QStringLiteral("Contour line"), plot);
    contourColorButton = new QPushButton(QStringLiteral("Color"), plot);
    fillCheck = new QCheckBox(QStringLiteral("Fill area"), plot);
    fillColorButton = new QPushButton(QStringLiteral("Color"), plot);
    // Both start disabled; the plotCheckClick calls at the end of the constructor enable them when
    // the loaded check boxes are ticked.
    contourColorButton->setEnabled(false);
    fillColorButton->setEnabled(false);
    pl->addWidget(contourCheck, 0, 0);
    pl->addWidget(contourColorButton, 0, 1);
    pl->addWidget(fillCheck, 1, 0);
    pl->addWidget(fillColorButton, 1, 1);
    left->addWidget(plot);
    left->addStretch(1);

    auto* azimuth = new QGroupBox(QStringLiteral("Azimuth range"), this);
    auto* al = new QGridLayout(azimuth);
    azimuthMinBox = numberBox();
    azimuthMaxBox = numberBox();
    azimuthStepBox = numberBox();
    captioned(al, 0, QStringLiteral("Minimum (") + degree + QLatin1Char(')'), azimuthMinBox);
    captioned(al, 1, QStringLiteral("Maximum (") + degree + QLatin1Char(')'), azimuthMaxBox);
    captioned(al, 2, QStringLiteral("Step (") + degree + QLatin1Char(')'), azimuthStepBox);
    right->addWidget(azimuth);

    auto* radial = new QGroupBox(QStringLiteral("Radial range"), this);
    auto* rl = new QGridLayout(radial);
    minRangeBox = numberBox();
    maxRangeBox = numberBox();
    captioned(rl, 0, QStringLiteral("Min. (km)"), minRangeBox);
    captioned(rl, 1, QStringLiteral("Max. (km)"), maxRangeBox);
    right->addWidget(radial);

    auto* angle = new QGroupBox(QStringLiteral("Elevation angle range"), this);
    auto* el = new QGridLayout(angle);
    angleMinBox = numberBox();
    angleMaxBox = numberBox();
    captioned(el, 0, QStringLiteral("Min. (") + degree + QLatin1Char(')'), angleMinBox);
    captioned(el, 1, QStringLiteral("Max. (") + degree + QLatin1Char(')'), angleMaxBox);
    right->addWidget(angle);
    right->addStretch(1);

    columns->addLayout(left);
    columns->addLayout(right);
    top->addLayout(columns);
    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    applyButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    // Ties the window to its layout's size hint, so it refits itself when targetOptionClick swaps
    // in a longer or shorter caption.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // These signals come from user clicks, not from setChecked. The load below therefore has to
    // call the handlers itself.
    connect(targetGroup, &QButtonGroup::idClicked, this, &frmVisual::targetOptionClick);
    connect(contourCheck, &QCheckBox::clicked, this, [this] { plotCheckClick(1); });
    connect(fillCheck, &QCheckBox::clicked, this, [this] { plotCheckClick(2); });
    connect(contourColorButton, &QPushButton::clicked, this, [this] { colorClick(1); });
    connect(fillColorButton, &QPushButton::clicked, this, [this] { colorClick(2); });
    connect(applyButton, &QPushButton::clicked, this, &frmVisual::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    for (QLineEdit* box : {sensorHeightBox, targetHeightBox}) AttachConversion(box, ConvHeight);
    for (QLineEdit* box : {azimuthMinBox, azimuthMaxBox, azimuthStepBox, angleMinBox, angleMaxBox})
        AttachConversion(box, ConvAngle);
    for (QLineEdit* box : {minRangeBox, maxRangeBox}) AttachConversion(box, ConvDistance);

    // Load.
    for (int u = 1; u <= Units.upper(); ++u) observerList->addItem(Units(u).Name.trimmed());
    // "Cursor" follows the units, so its number is one past the last unit: with 3 units it is row
    // 3 and CurrentUnit 4.
    observerList->addItem(QStringLiteral("Cursor"));
    // A number that matches no unit falls back to "Cursor". With 3 units, a CurrentUnit of 9
    // becomes 4 and selects row 3.
    if (!Units.contains(CurrentUnit)) CurrentUnit = static_cast<int16_t>(Units.upper() + 1);
    observerList->setCurrentIndex(CurrentUnit - 1);
    const CoverageSettings& c = CoverageRecord;
    SetTextSelected(FloatText(c.SensorHeight), sensorHeightBox);
    SetTextSelected(FloatText(c.TargetHeight), targetHeightBox);
    SetTextSelected(FloatText(c.AzimuthMin), azimuthMinBox);
    SetTextSelected(FloatText(c.AzimuthMax), azimuthMaxBox);
    SetTextSelected(FloatText(c.AzimuthStep), azimuthStepBox);
    SetTextSelected(FloatText(c.MinRange), minRangeBox);
    SetTextSelected(FloatText(c.MaxRange), maxRangeBox);
    SetTextSelected(FloatText(VisualAngleMin), angleMinBox);
    SetTextSelected(FloatText(VisualAngleMax), angleMaxBox);
    const int option = VisualNapOfEarth ? 0 : 1;
    (option == 0 ? napOption : fixedOption)->setChecked(true);
    // Must follow setChecked: the handler stores the state of napOption, and with the button still
    // unset it would overwrite VisualNapOfEarth with false.
    targetOptionClick(option);
    // The setters are used, not the members, so that the captions take the loaded colours too.
    setContourColor(c.ContourColor);
    setFillColor(c.VisualFillColor);
    contourCheck->setChecked(c.ContourLine != 0);
    fillCheck->setChecked(c.FillArea != 0);
    plotCheckClick(1);
    plotCheckClick(2);
}

// The index chooses only the caption; the stored flag is read from napOption. The two agree on a
// click because the button group has already switched the buttons when it sends the id.
void frmVisual::targetOptionClick(int index) {
    targetLabel->setText(index == 1 ? QStringLiteral("Target elevation above sea level (m)")
                                    : QStringLiteral("Target height above ground (m)"));
    sensorLabel->setText(QStringLiteral("Sensor height above ground (m)"));
    VisualNapOfEarth = napOption->isChecked();
}

// Index 1 is the contour line and any other value the fill. Unticking a box only disables its
// colour button; the colour is kept and apply still stores it.
void frmVisual::plotCheckClick(int index) {
    if (index == 1)
        contourColorButton->setEnabled(contourCheck->isChecked());
    else
        fillColorButton->setEnabled(fillCheck->isChecked());
}

// The picker receives the present colour, and what it returns replaces the member and repaints the
// caption. CoverageRecord stays as it is until apply.
void frmVisual::colorClick(int index) {
    if (index == 1)
        setContourColor(PickColor(this, contourColor_));
    else
        setFillColor(PickColor(this, fillColor_));
}

// Keeps the member and the caption's colour in step; assigning the member alone would leave the
// text in the old colour.
void frmVisual::setContourColor(uint32_t c) {
    contourColor_ = c;
    SetTextColor(contourCheck, c);
}

void frmVisual::setFillColor(uint32_t c) {
    fillColor_ = c;
    SetTextColor(fillCheck, c);
}

// A number outside its range does not keep the window open: it is moved to the nearer bound and
// stored.
void frmVisual::apply() {
    CoverageSettings& c = CoverageRecord;
    // Rows count from 0 and CurrentUnit from 1. The last row gives Units.upper() + 1, the same
    // number the constructor uses for "Cursor".
    CurrentUnit = static_cast<int16_t>(observerList->currentIndex() + 1);
    // The heights are stored unclamped here and clamped further down, so a value kept because of
    // unreadable text is brought into range as well.
    c.SensorHeight = BoxValue(sensorHeightBox, c.SensorHeight);
    c.TargetHeight = BoxValue(targetHeightBox, c.TargetHeight);
    // A box that is not a number leaves its value as it was.
    if (const auto v = LocaleNumber(azimuthMinBox->text()))
        c.AzimuthMin = static_cast<float>(Max(0.0, Min(360.0, *v)));
    // Each azimuth is clamped on its own and not against the other, so 350 to 10 is stored in that
    // order.
    if (const auto v = LocaleNumber(azimuthMaxBox->text()))
        c.AzimuthMax = static_cast<float>(Max(0.0, Min(360.0, *v)));
    // A typed step of 0 or -5 becomes 0.01, so no zero or negative step is taken from the box.
    if (const auto v = LocaleNumber(azimuthStepBox->text()))
        c.AzimuthStep = static_cast<float>(Max(0.01, Min(10.0, *v)));
    // The maximum goes first because it is the upper bound of the minimum. Typing 50 for the
    // minimum and 20 for the maximum stores 20 for both; in the other order 50 would be compared
    // with the previous maximum.
    if (const auto v = LocaleNumber(maxRangeBox->text()))
        c.MaxRange = static_cast<float>(Max(1.0, Min(1000.0, *v)));
    if (const auto v = LocaleNumber(minRangeBox->text()))
        c.MinRange = static_cast<float>(Max(0.1, Min(static_cast<double>(c.MaxRange), *v)));
    c.SensorHeight = Max(0.1f, Min(99999.0f, c.SensorHeight));
    c.TargetHeight = Max(0.1f, Min(99999.0f, c.TargetHeight));
    // Ticked is stored as -1; the constructor tests for non-zero, so any other non-zero value also
    // loads as ticked.
    c.ContourLine = contourCheck->isChecked() ? -1 : 0;
    c.FillArea = fillCheck->isChecked() ? -1 : 0;
    c.ContourColor = contourColor_;
    c.VisualFillColor = fillColor_;
    // Here the minimum goes first, as it is the lower bound of the maximum: 10 and 5 typed as
    // minimum and maximum store 10 for both.
    if (const auto v = LocaleNumber(angleMinBox->text()))
        VisualAngleMin = static_cast<float>(Max(-89.0, Min(89.0, *v)));
    if (const auto v = LocaleNumber(angleMaxBox->text()))
        VisualAngleMax = static_cast<float>(Max(static_cast<double>(VisualAngleMin), Min(89.0, *v)));
    // Set before accept, which ends the dialog and notifies its listeners, so that code running
    // then already sees started() as true. Cancel goes through reject and leaves it false.
    started_ = true;
    accept();
}

}  // namespace orv
