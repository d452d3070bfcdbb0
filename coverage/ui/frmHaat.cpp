/*
 * Collects the inputs of an average terrain report in a dialog, computes the report and opens it
 * in a text viewer. Edits reach pattern_ and antennaHeight_ through the textChanged handlers, so
 * the members hold parsed, bounded values while the boxes hold the text as typed. Filling a box
 * from code takes the same path. apply settles the centre in the shared CurrentUnit, stores the
 * pattern, closes the window and passes plain copies to WriteHaatReport, which needs no dialog and
 * can be called by itself.
 */
#include "frmHaat.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "MsgBox.h"
#include "NetModel.h"
#include "Paths.h"
#include "PicCursor.h"
#include "ReportViewer.h"
#include "Settings.h"
#include "Utilities.h"
#include "frmConversion.h"

namespace orv {

namespace {
// The function-local static is built on first use, so a clock can be set even while other static
// objects are being initialised. It starts empty, which WriteHaatReport takes as a request for the
// real time.
std::function<QDateTime()>& Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}
}  // namespace

void SetHaatClock(std::function<QDateTime()> clock) {
    Clock() = std::move(clock);
}

frmHaat::frmHaat(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHaat"));
    setWindowTitle(QStringLiteral("Heigth Above Average Terrain"));
    const QString degree = QString(QChar(0xB0));

    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int row = 0;
    centreList = new QComboBox(this);
    centreList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    grid->addWidget(new QLabel(QStringLiteral("Centre"), this), row, 0);
    grid->addWidget(centreList, row++, 1);
    // The new box is handed back through the reference, and row moves on in the second addWidget,
    // so a label and its box share a row and the calls below set the order on screen.
    const auto addBox = [&](const QString& caption, QLineEdit*& box) {
        box = new QLineEdit(this);
        box->setAlignment(Qt::AlignRight);
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("000000.000000")) + 12);
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(box, row++, 1);
    };
    addBox(QStringLiteral("Antenna height above ground (m)"), antennaHeightBox);
    addBox(QStringLiteral("Azimuth step (") + degree + QLatin1Char(')'), azimuthStepBox);
    addBox(QStringLiteral("Distance step  (km)"), distanceStepBox);
    addBox(QStringLiteral("Number of points per radial"), pointsBox);
    addBox(QStringLiteral("Start at distance  (km)"), startDistanceBox);
    top->addLayout(grid);

    auto* presets = new QHBoxLayout;
    usaButton = new QPushButton(QStringLiteral("USA default"), this);
    euroButton = new QPushButton(QStringLiteral("Euro default"), this);
    presets->addWidget(usaButton);
    presets->addWidget(euroButton);
    presets->addStretch(1);
    top->addLayout(presets);
    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    top->setSizeConstraint(QLayout::SetFixedSize);
    // With auto-default left on, Enter in a number box would press one of these buttons.
    for (QPushButton* b : {usaButton, euroButton, applyButton, cancelButton}) b->setAutoDefault(false);

    // These handlers must be connected before the load further down, because setText fills
    // pattern_ through them.
    connect(antennaHeightBox, &QLineEdit::textChanged, this,
            [this] { antennaHeight_ = static_cast<float>(ReadNumberBox(0, 100000, antennaHeightBox)); });
    connect(azimuthStepBox, &QLineEdit::textChanged, this,
            [this] { pattern_.azimuthStep = static_cast<float>(ReadNumberBox(1, 90, azimuthStepBox)); });
    connect(distanceStepBox, &QLineEdit::textChanged, this,
            [this] { pattern_.distanceStep = static_cast<float>(ReadNumberBox(0.1, 100, distanceStepBox)); });
    // The number of points is whole. In the default rounding mode nearbyint takes a half to the
    // even neighbour, so 12.5 gives 12 and 13.5 gives 14.
    connect(pointsBox, &QLineEdit::textChanged, this,
            [this] { pattern_.points = static_cast<int>(std::nearbyint(ReadNumberBox(1, 500, pointsBox))); });
    connect(startDistanceBox, &QLineEdit::textChanged, this, [this] {
        pattern_.startDistance = static_cast<float>(ReadNumberBox(0.1, 500, startDistanceBox));
    });
    AttachConversion(antennaHeightBox, ConvHeight);
    AttachConversion(azimuthStepBox, ConvAngle);
    AttachConversion(distanceStepBox, ConvDistance);
    AttachConversion(startDistanceBox, ConvDistance);
    connect(usaButton, &QPushButton::clicked, this, [this] { presetClick(UsaHaatPattern()); });
    connect(euroButton, &QPushButton::clicked, this, [this] { presetClick(EuroHaatPattern()); });
    connect(applyButton, &QPushButton::clicked, this, &frmHaat::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load. The stored pattern is shown in the user's own number form.
    for (int u = 1; u <= Units.upper(); ++u) centreList->addItem(Units(u).Name.trimmed());
    centreList->addItem(QStringLiteral("Cursor"));
    // A list index is the unit number less one, and the number after the last unit means the
    // cursor. With three units, Cursor is number 4 at index 3, and a CurrentUnit of 9 is brought
    // back to 4.
    if (!Units.contains(CurrentUnit)) CurrentUnit = static_cast<int16_t>(Units.upper() + 1);
    centreList->setCurrentIndex(CurrentUnit - 1);
    // The antenna height in its plain form: the shortest text of the single, a point as decimal mark
    // and a blank before it. Its value is the stored one, whatever the locale would make of the text.
    const float sensor = CoverageRecord.SensorHeight;
    // Seven digits drop the tail a single shows when widened: 1.8 is held as about 1.79999995 and
    // comes out as 1.8.
    antennaHeightBox->setText(HaatSettingText(QString::number(sensor, 'g', 7).toDouble()));
    // Has to follow setText, whose handler has just stored its own reading of the text; this
    // assignment replaces it.
    antennaHeight_ = static_cast<float>(Max(0.0, Min(100000.0, static_cast<double>(sensor))));
    const HaatPattern stored = ReadHaatSettings();
    azimuthStepBox->setText(FloatText(stored.azimuthStep));
    distanceStepBox->setText(FloatText(stored.distanceStep));
    pointsBox->setText(NumberText(stored.points));
    startDistanceBox->setText(FloatText(stored.startDistance));
    selectBoxes();
}

void frmHaat::selectBoxes() {
    for (QLineEdit* box : {azimuthStepBox, distanceStepBox, pointsBox, startDistanceBox})
        SetTextSelected(box->text(), box);
}

// The members are not set here: each setText passes through its handler into pattern_. The start
// distance copies the text of the distance step, so the first point lies one step out and
// preset.startDistance is not read.
void frmHaat::presetClick(const HaatPattern& preset) {
    azimuthStepBox->setText(FloatText(preset.azimuthStep));
    distanceStepBox->setText(FloatText(preset.distanceStep));
    pointsBox->setText(NumberText(preset.points));
    startDistanceBox->setText(distanceStepBox->text());
    selectBoxes();
}

// Only the pattern goes to the settings; an edited antenna height serves this one report.
void frmHaat::apply() {
    CurrentUnit = static_cast<int16_t>(centreList->currentIndex() + 1);
    float lat = CursorLat, lon = CursorLon, ground = CursorElevation;
    if (Units.contains(CurrentUnit)) {
        const UnitRecord& u = Units(CurrentUnit);
        lat = u.Latitude, lon = u.Longitude, ground = u.Elevation;
    }
    WriteHaatSettings(pattern_);
    // Copies are taken before accept, so nothing after the close depends on the dialog's members,
    // and any message box of the report appears once the window is gone.
    const float height = antennaHeight_;
    const HaatPattern pattern = pattern_;
    accept();
    WriteHaatReport(lat, lon, ground, height, pattern);
}

void WriteHaatReport(float latitude, float longitude, float groundElevation, float antennaHeight,
                     const HaatPattern& pattern) {
    HaatInputs in;
    in.latitude = latitude;
    in.longitude = longitude;
    in.groundElevation = groundElevation;
    in.antennaHeight = antennaHeight;
    in.pattern = pattern;
    // The inner call fetches the stored clock, the outer one runs it; an empty function would
    // throw if called, hence the test.
    const QDateTime now = Clock() ? Clock()() : QDateTime::currentDateTime();
    const HaatResult report = ComputeHaatReport(in, HaatSample, now);
    const QString path = HaatReportPath();
    if (!SaveFileAtomic(path, report.text)) {
        MsgBox(QStringLiteral("Unable to create Haat report"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The report is already on disk here, so a missing viewer costs nothing but the display, and
    // the message tells where the file is.
    if (!ViewReportFile(path))
        MsgBox(QStringLiteral("No text viewer could be started. The report was written to %1").arg(path),
               MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace orv
