// "Rainbow colors".
#include "frmColors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

#include "ColorScale.h"
#include "CommonDialogs.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Settings.h"
#include "frmConversion.h"

namespace orv {
namespace {

// Edits a working copy of twelve colours and the texts of eleven thresholds, and writes them to
// the program's scales on Apply or to a colour file on Save. Which scale is edited is settled
// once, in the constructor, and kept in signal_ and coverage_. fill() carries the program's values
// into the controls, apply() carries them back, and loading a file goes through fill() again. The
// scale mode below sits outside the dialog object, so it outlives each dialog, and apply() and
// saveTo() take it from here.
int16_t gDialogScaleMode = 0;

// Gives up to seven significant digits in the user's locale without thousands separators, so
// 1234.5 is not broken up by a group sign.
QString LocaleNumberText(double v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 7);
}

}  // namespace

void frmColors::ResetScaleMode() {
    gDialogScaleMode = 0;
}

frmColors::frmColors(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rainbow colors"));
    coverage_ = LegendKind == 2;
    // Coverage is edited through the signal colours: coverage_ remembers the difference, which
    // only changes the caption to "%". LegendKind stays at 1 afterwards, so a caller that needs
    // the old value must restore it.
    if (coverage_) LegendKind = 1;
    signal_ = LegendKind != 0;

    auto* grid = new QGridLayout;
    scaleCaptionLabel = new QLabel;
    colourCaptionLabel = new QLabel(QStringLiteral("Color"));
    belowFirstLabel = new QLabel;
    grid->addWidget(scaleCaptionLabel, 0, 0);
    grid->addWidget(colourCaptionLabel, 0, 1);
    grid->addWidget(belowFirstLabel, 1, 0);
    for (int i = 0; i < 12; ++i) {
        swatches[size_t(i)] = new QLabel;
        swatches[size_t(i)]->setFixedSize(40, 16);
        swatches[size_t(i)]->setAutoFillBackground(true);
        colourButtons[size_t(i)] = new QPushButton(QString::number(i + 1));
        // Colours take the odd rows and thresholds the even ones, so each threshold stands between
        // the two colours it separates: colour 0 is in row 1, threshold 0 in row 2, colour 1 in
        // row 3. Twelve colours therefore need only eleven thresholds.
        grid->addWidget(swatches[size_t(i)], 1 + 2 * i, 1);
        grid->addWidget(colourButtons[size_t(i)], 1 + 2 * i, 2);
        connect(colourButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { setSwatch(i, PickColor(this, colors_[size_t(i)])); });
        if (i < 11) {
            thresholdEdits[size_t(i)] = new QLineEdit;
            // A threshold is a height: a double-click converts it from feet.
            AttachConversion(thresholdEdits[size_t(i)], ConvHeight);
            grid->addWidget(thresholdEdits[size_t(i)], 2 + 2 * i, 0);
        }
    }
    connect(thresholdEdits[0], &QLineEdit::textChanged, this,
            [this](const QString& t) { belowFirstLabel->setText(QStringLiteral("< ") + t); });

    auto* side = new QVBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    stratifiedCheck = new QCheckBox(QStringLiteral("Stratified colors"));
    relativeScaleButton = new QPushButton(QStringLiteral("Relative scale"));
    absoluteScaleButton = new QPushButton(QStringLiteral("Absolute scale"));
    showLegendCheck = new QCheckBox(QStringLiteral("Show legend"));
    legendCornerFrame = new QGroupBox(QStringLiteral("Location"));
    auto* corners = new QGridLayout(legendCornerFrame);
    // The options are numbered from 1 like LegendCorner, where 0 means no legend. Element 0 of the
    // array stays null and must not be used. Options 1 and 2 form the upper row, 3 and 4 the lower
    // one.
    for (int k = 1; k <= 4; ++k) {
        legendCornerOptions[size_t(k)] = new QRadioButton;
        corners->addWidget(legendCornerOptions[size_t(k)], (k - 1) / 2,
                           (k - 1) % 2);  // placed as the corners
    }
    loadButton = new QPushButton(QStringLiteral("Load"));
    saveButton = new QPushButton(QStringLiteral("Save"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             applyButton, cancelButton, stratifiedCheck, relativeScaleButton, absoluteScaleButton,
             showLegendCheck, legendCornerFrame, loadButton, saveButton})
        side->addWidget(w);
    side->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(side);

    connect(showLegendCheck, &QCheckBox::toggled, legendCornerFrame, &QWidget::setVisible);
    connect(applyButton, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(relativeScaleButton, &QPushButton::clicked, this, &frmColors::relativeScale);
    connect(absoluteScaleButton, &QPushButton::clicked, this, &frmColors::absoluteScale);
    const QString filterName = QStringLiteral("Color file (DAT)"), pattern = QStringLiteral("*.dat");
    connect(loadButton, &QPushButton::clicked, this, [=, this] {
        const QString path = OpenFileDialog(this, signal_ ? ColorFile2 : ColorFile, filterName, pattern,
                                            AppTitle(), QStringLiteral("dat"));
        if (!path.isEmpty()) loadFrom(path);
    });
    connect(saveButton, &QPushButton::clicked, this, [=, this] {
        const QString path = SaveFileDialog(this, signal_ ? ColorFile2 : ColorFile, filterName, pattern,
                                            AppTitle(), QStringLiteral("dat"));
        if (!path.isEmpty()) saveTo(path);
    });
    // Comes last because fill() writes to the controls created above and relies on their
    // connections.
    fill();
}

void frmColors::setSwatch(int i, uint32_t color) {
    // colors_ is the working copy that apply() and saveTo() read. The palette only shows it, so a
    // colour must be changed through here to keep the two together.
    colors_[size_t(i)] = color;
    QPalette pal = swatches[size_t(i)]->palette();
    pal.setColor(QPalette::Window, QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    swatches[size_t(i)]->setPalette(pal);
}

void frmColors::fill() {
    const auto& colors = signal_ ? SignalColors : ElevationColors;
    for (int i = 0; i < 12; ++i) setSwatch(i, colors[size_t(i)]);
    scaleCaptionLabel->setText(signal_ ? (coverage_ ? QStringLiteral("%") : QStringLiteral("Signal"))
                                       : QStringLiteral("Elevation (m)"));
    for (int k = 0; k < 11; ++k) {
        thresholdEdits[size_t(k)]->setText(signal_ ? LocaleNumberText(SignalThresholds[size_t(k)])
                                                   : QString::number(ElevationThresholds[size_t(k)]));
        // Signal thresholds are shown but cannot be edited, which matches apply(), where the
        // signal scale takes over colours only.
        thresholdEdits[size_t(k)]->setEnabled(!signal_);
    }
    belowFirstLabel->setText(QStringLiteral("< ") + thresholdEdits[0]->text());
    stratifiedCheck->setVisible(!signal_);
    relativeScaleButton->setVisible(!signal_);
    absoluteScaleButton->setVisible(!signal_);
    stratifiedCheck->setChecked(ColorStratified != 0);
    showLegendCheck->setChecked(LegendCorner > 0);
    // toggled is emitted only when the check box changes state. With the legend off in a new
    // dialog nothing changes, so the frame has to be hidden here directly.
    legendCornerFrame->setVisible(LegendCorner > 0);
    // With the legend off LegendCorner is 0; the clamp then selects corner 1, which avoids the
    // null element and leaves a corner ready if the legend is switched on.
    legendCornerOptions[size_t(std::clamp<int>(LegendCorner, 1, 4))]->setChecked(true);
}

// Spreads the eleven thresholds evenly from the map's lowest to its highest value and rounds them
// to whole numbers. With minx 200 and maxx 1200, box 0 gets 200, box 3 gets 500 and box 10 gets
// 1200. Only the boxes and the dialog's mode change; the scale itself waits for apply().
void frmColors::relativeScale() {
    gDialogScaleMode = 0;
    const double minx = MapInfoEdit.minx, maxx = MapInfoEdit.maxx;
    for (int k = 0; k < 11; ++k)
        thresholdEdits[size_t(k)]->setText(
            QString::number(std::nearbyint(minx + (maxx - minx) * k / 10.0), 'f', 0));
}

// Fills in 1, 100, 200 and so on up to 1000; the first threshold is 1 and not 0.
void frmColors::absoluteScale() {
    gDialogScaleMode = 1;
    for (int k = 0; k < 11; ++k) thresholdEdits[size_t(k)]->setText(QString::number(k == 0 ? 1 : 100 * k));
}

void frmColors::apply() {
    ColorScaleMode = gDialogScaleMode;
    // The check box is hidden for the signal scale but fill() has still set it from
    // ColorStratified, so the setting survives an Apply there.
    ColorStratified = stratifiedCheck->isChecked() ? 1 : 0;
    // Stays 0, meaning no legend, unless the legend is checked and one of the options is selected.
    int16_t corner = 0;
    if (showLegendCheck->isChecked())
        for (int k = 1; k <= 4; ++k)
            if (legendCornerOptions[size_t(k)]->isChecked()) corner = int16_t(k);
    LegendCorner = corner;
    if (signal_) {
        SignalColors = colors_;
        return;
    }
    ElevationColors = colors_;
    for (int k = 0; k < 11; ++k) {
        const auto v = LocaleNumber(thresholdEdits[size_t(k)]->text());
        if (!v || !std::isfinite(*v)) continue;  // not a number: that threshold keeps its value
        // Rounds and limits the value before the conversion, since a number outside the int16_t
        // range could not be converted reliably: 40000 becomes 32767.
        ElevationThresholds[size_t(k)] = int16_t(std::clamp(std::nearbyint(*v), -32768.0, 32767.0));
    }
}

bool frmColors::loadFrom(const QString& path) {
    // A failed read returns before fill(), so the controls keep what the user had in them.
    if (!ReadColorFile(path, signal_ ? 1 : 0)) return false;
    fill();
    return true;
}

// Collects the dialog's state without touching the colour scales in use, so saving does not apply
// anything. Unlike apply(), which skips a box that holds no number, this refuses the whole save
// and names the box, counting from 1.
bool frmColors::saveTo(const QString& path) {
    ColorFileContent c;
    c.scaleMode = gDialogScaleMode;
    c.stratified = stratifiedCheck->isChecked() ? 1 : 0;
    c.colors = colors_;
    c.legendCorner = 0;
    if (showLegendCheck->isChecked())
        for (int k = 1; k <= 4; ++k)
            if (legendCornerOptions[size_t(k)]->isChecked()) c.legendCorner = int16_t(k);
    for (int k = 0; k < 11; ++k) {
        const auto v = LocaleNumber(thresholdEdits[size_t(k)]->text());
        if (!v || !std::isfinite(*v)) {
            MsgBox(
                QStringLiteral("Threshold ") + QString::number(k + 1) + QStringLiteral(" is not a number."),
                MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
        c.thresholds[size_t(k)] = *v;
    }
    // The path becomes the proposal for the next file dialog only after a successful write, so a
    // failed save leaves the earlier file name in place.
    QString error;
    if (!WriteColorFile(path, c, &error)) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    (signal_ ? ColorFile2 : ColorFile) = path;
    return true;
}

}  // namespace orv
