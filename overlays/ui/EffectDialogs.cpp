// The terrain effect dialogs and their commands.
#include "EffectDialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "CommonDialogs.h"
#include "MapAnnotations.h"
#include "MsgBox.h"
#include "OverlayDialogs.h"
#include "Settings.h"
#include "TerrainEffectsRun.h"
#include "frmConversion.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// Reads a colour setting and accepts only 0 to 0xFFFFFF; a stored -1 or 0x1000000 gives the
// fallback instead. The read is signed, so the test for negative values has to come before the
// cast to unsigned.
uint32_t StoredColour(const char* key, uint32_t fallback) {
    const int32_t v = ReadSettingPoint32(QString::fromLatin1(key), int32_t(fallback));
    return v >= 0 && v <= 0xFFFFFF ? uint32_t(v) : fallback;
}

// A box value as a finite number, or nothing.
std::optional<double> BoxNumber(const QLineEdit* box) {
    // A text can parse and still be infinite or not a number; the second test turns those away, so
    // callers never pass them on to an effect.
    const auto v = LocaleNumber(box->text());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// The number in `box`, whose label is `label`; when it holds none, the user is told so and the box
// takes the focus with its text selected, ready to be typed over.
std::optional<double> RequiredNumber(QLineEdit* box, const QString& label, const QString& otherwise = QString()) {
    // A good value returns at once, without a message or a change of focus. An empty result means
    // the user has already been told, so callers just return false and leave the dialog open.
    if (const auto v = BoxNumber(box)) return v;
    // The text in `otherwise` goes between the request and the full stop: the flood dialog passes
    // one that ends the message with: Type a number in it, or tick "Flat at cursor".
    MsgBox(QStringLiteral("\"") + label + QStringLiteral("\" holds \"") + box->text() +
               QStringLiteral("\", which is not a number.\r\nType a number in it") + otherwise +
               QLatin1Char('.'),
           MsgButtons::Ok, MsgIcon::Warning);
    box->setFocus();
    box->selectAll();
    return std::nullopt;
}

// Makes the button that opens the colour picker on the swatch's present colour and puts the result
// back in the swatch. The swatch pointer is copied into the click handler, so the swatch must be
// created before this call and live as long as the owner; both hold when it is a child of the
// dialog.
QPushButton* ColourButton(QWidget* owner, ColourSwatch* swatch) {
    auto* b = new QPushButton(QStringLiteral("Color"), owner);
    QObject::connect(b, &QPushButton::clicked, owner, [owner, swatch] { swatch->setColour(PickColor(owner, swatch->colour())); });
    return b;
}

}  // namespace

frmStrat::frmStrat(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Stratification of image"));
    lowEdit = new QLineEdit(this);
    highEdit = new QLineEdit(this);
    swatch = new ColourSwatch(this);
    colourButton = ColourButton(this, swatch);
    executeButton = new QPushButton(QStringLiteral("Execute"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Minimal elevation (m)"), lowEdit);
    form->addRow(QStringLiteral("Maximal elevation (m)"), highEdit);
    form->addRow(colourButton, swatch);
    form->addRow(executeButton);
    AttachConversion(lowEdit, ConvHeight);
    AttachConversion(highEdit, ConvHeight);
    // The boxes are filled with the stored text itself, not with a parsed number, so a text that
    // is no number shows up again and is only caught on Execute.
    SetTextSelected(ReadSetting(QStringLiteral("Strath1"), QStringLiteral("1")), lowEdit);
    SetTextSelected(ReadSetting(QStringLiteral("Strath2"), QStringLiteral("1")), highEdit);
    swatch->setColour(StoredColour("Stratcol", 0));
    // The dialog is accepted only when execute() returns true; after a refused box it stays open
    // for correction.
    connect(executeButton, &QPushButton::clicked, this, [this] {
        if (execute()) accept();
    });
}

// Both boxes are checked before anything is stored or hidden, so a bad maximum leaves the old
// minimum setting in place too. The order of the two values is not checked here: 300 and 200 are
// passed on as they stand.
bool frmStrat::execute() {
    const auto low = RequiredNumber(lowEdit, QStringLiteral("Minimal elevation (m)"));
    if (!low) return false;
    const auto high = RequiredNumber(highEdit, QStringLiteral("Maximal elevation (m)"));
    if (!high) return false;
    WriteSetting(QStringLiteral("Strath1"), lowEdit->text());
    WriteSetting(QStringLiteral("Strath2"), highEdit->text());
    WriteSettingInt(QStringLiteral("Stratcol"), swatch->colour());
    // The dialog is hidden before the effect starts, so it is out of the way while the picture is
    // painted and any keep question is asked.
    hide();
    Stratify(float(*low), float(*high), swatch->colour());
    return true;
}

frmFlood::frmFlood(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Flood image"));
    heightEdit = new QLineEdit(this);
    flatCheck = new QCheckBox(QStringLiteral("Flat at cursor"), this);
    swatch = new ColourSwatch(this);
    colourButton = ColourButton(this, swatch);
    executeButton = new QPushButton(QStringLiteral("Execute"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Height above (m)"), heightEdit);
    form->addRow(flatCheck);
    form->addRow(colourButton, swatch);
    form->addRow(executeButton);
    AttachConversion(heightEdit, ConvHeight);
    // Connected before the check box gets its first state below, so that a dialog opening with the
    // box ticked also disables the height box.
    connect(flatCheck, &QCheckBox::toggled, this, [this](bool on) { heightEdit->setEnabled(!on); });
    SetTextSelected(ReadSetting(QStringLiteral("FloodHeight"), QStringLiteral("1")), heightEdit);
    const auto h = BoxNumber(heightEdit);
    // A stored height that is negative or no number opens the dialog as a flat flood: "-1" ticks
    // the box, "5" leaves it clear.
    flatCheck->setChecked(!h || *h < 0);
    swatch->setColour(StoredColour("FloodCol", 0xFF0000));
    connect(executeButton, &QPushButton::clicked, this, [this] {
        if (execute()) accept();
    });
}

bool frmFlood::execute() {
    // A flat flood takes no height: whatever the box holds is kept for the next time.
    std::optional<double> height = -1;
    // With the box ticked the height box is not read at all, and the -1 set above goes to Flood as
    // the mark of a flat flood. Otherwise a number is required.
    if (!flatCheck->isChecked())
        height = RequiredNumber(heightEdit, QStringLiteral("Height above (m)"),
                                QStringLiteral(", or tick \"Flat at cursor\""));
    if (!height) return false;
    // Stored before the box is overwritten with -1 below; the other way round, a flat flood would
    // replace the user's last height.
    WriteSetting(QStringLiteral("FloodHeight"), heightEdit->text());
    WriteSettingInt(QStringLiteral("FloodCol"), swatch->colour());
    if (flatCheck->isChecked()) heightEdit->setText(QStringLiteral("-1"));
    hide();
    Flood(swatch->colour(), float(*height));
    return true;
}

frmContour::frmContour(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Custom elevation countour"));
    intervalEdit = new QLineEdit(this);
    swatch = new ColourSwatch(this);
    // The two radio buttons share this dialog as parent, so Qt makes them exclusive: ticking Add
    // clears Multiply, and no code has to do it.
    addOption = new QRadioButton(QStringLiteral("Add"), this);
    multiplyOption = new QRadioButton(QStringLiteral("Multiply"), this);
    multiplyOption->setChecked(true);
    executeButton = new QPushButton(QStringLiteral("Execute"), this);
    colourButton = ColourButton(this, swatch);
    defaultButton = new QPushButton(QStringLiteral("Default"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Contour interval (m)"), intervalEdit);
    form->addRow(colourButton, swatch);
    form->addRow(addOption, multiplyOption);
    form->addRow(defaultButton, executeButton);
    AttachConversion(intervalEdit, ConvHeight);
    intervalEdit->setText(ReadSetting(QStringLiteral("Contour"), QStringLiteral("50")));
    swatch->setColour(StoredColour("ContourCol", kDefaultContourCol));
    // Only a stored value of exactly 1 selects Add; anything else leaves Multiply, ticked above,
    // as the choice.
    if (PointNumber(ReadSetting(QStringLiteral("ContourMod"), QStringLiteral("0"))) == 1) addOption->setChecked(true);
    // Default changes only what the dialog shows. The settings keep their old values until Execute
    // stores the new ones.
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        SetTextSelected(50, intervalEdit);
        swatch->setColour(kDefaultContourCol);
        multiplyOption->setChecked(true);
    });
    connect(executeButton, &QPushButton::clicked, this, [this] {
        if (execute()) accept();
    });
}

bool frmContour::execute() {
    // Any finite number passes here, zero included; whether an interval can be drawn is left to
    // DrawContour.
    const auto interval = RequiredNumber(intervalEdit, QStringLiteral("Contour interval (m)"));
    if (!interval) return false;
    WriteSetting(QStringLiteral("Contour"), intervalEdit->text().trimmed());
    WriteSettingInt(QStringLiteral("ContourCol"), swatch->colour());
    // Written as "1" for Add and "0" for Multiply, the form the constructor reads back.
    WriteSetting(QStringLiteral("ContourMod"), addOption->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    hide();
    DrawContour(float(*interval), swatch->colour(), addOption->isChecked());
    return true;
}

frmShadow::frmShadow(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Shadow"));
    elevationEdit = new QLineEdit(this);
    reductionEdit = new QLineEdit(this);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8("Light elevation angle (°)"), elevationEdit);
    form->addRow(QStringLiteral("Light reduction factor (%)"), reductionEdit);
    form->addRow(applyButton, cancelButton);
    const double e = PointNumber(ReadSetting(QStringLiteral("LightElevation"), QStringLiteral("15")));
    const double r = PointNumber(ReadSetting(QStringLiteral("LightReduction"), QStringLiteral("30")));
    // Stored values are brought into range before they are shown: an elevation of 95 appears as
    // 80, a reduction of -5 as 0. These limits apply to filling the boxes, not to what is typed
    // later.
    SetTextSelected(std::max(0.0, std::min(80.0, e)), elevationEdit);
    SetTextSelected(std::max(0.0, std::min(100.0, r)), reductionEdit);
    connect(applyButton, &QPushButton::clicked, this, [this] {
        if (execute()) accept();
    });
    // Cancel leaves the settings as they were, since only execute() writes them.
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Both numbers must be good before the dialog hides, so a refused box can still take the focus in
// a visible window.
bool frmShadow::execute() {
    const auto elevation = RequiredNumber(elevationEdit, QString::fromUtf8("Light elevation angle (°)"));
    if (!elevation) return false;
    const auto reduction = RequiredNumber(reductionEdit, QStringLiteral("Light reduction factor (%)"));
    if (!reduction) return false;
    hide();
    WriteSetting(QStringLiteral("LightElevation"), elevationEdit->text());
    WriteSetting(QStringLiteral("LightReduction"), reductionEdit->text());
    DrawShadow(*elevation, *reduction);
    return true;
}

// Without a picture to work on, the command ends before any dialog is built. The dialog is a local
// object, so each run reads the settings afresh and nothing may keep a pointer to it after
// RunOverlayDialog returns.
void StratCommand() {
    if (!FindEffectPicture()) return;
    frmStrat d(MainWindow());
    RunOverlayDialog(d);
}

void FloodCommand() {
    frmFlood d(MainWindow());
    RunOverlayDialog(d);
}

void ContourCommand() {
    if (!FindEffectPicture()) return;
    frmContour d(MainWindow());
    RunOverlayDialog(d);
}

void ShadowCommand() {
    frmShadow d(MainWindow());
    RunOverlayDialog(d);
}

void GreyCommand() {
    frmPic* w = ActivePicture();
    if (!w) return;
    // ForceGrayScale takes no argument, so the picture is chosen through this global. It is set
    // before the question and stays set when the answer is No.
    CurrentPicture = w;
    if (MsgBox(QStringLiteral("Modify picture to force a gray scale?"), MsgButtons::YesNo) == MsgResult::Yes)
        ForceGrayScale();
}

}  // namespace orv
