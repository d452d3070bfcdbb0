// The grid and range-ring dialogs and their commands.
#include "OverlayDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "MapAnnotations.h"
#include "NetModel.h"
#include "PicDraw.h"
#include "Settings.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {

// The grid and range-ring dialogs fill their controls from stored settings when built, show or
// hide groups as options change, and turn the final choice into drawing arguments. GridCommand and
// RingsCommand run them through a replaceable runner and draw on the active picture after
// acceptance. Both dialogs share the stored colour, label and transparency settings, so a choice
// saved in one is the starting value in the other. The grid dialog saves in its Apply click, while
// the ring dialog just closes and RingsCommand then calls its apply(). The ring dialog also
// updates CurrentUnit and bit 0 of the UnitFlags entries.
DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

// Read as signed so that values outside 0..0xFFFFFF can be told apart: -1 or 0x1000000 gives the
// default colour, 0 stays black.
uint32_t StoredContourColour() {
    const int32_t v = ReadSettingPoint32(QStringLiteral("ContourCol"), int32_t(kDefaultContourCol));
    return v >= 0 && v <= 0xFFFFFF ? uint32_t(v) : kDefaultContourCol;
}

}  // namespace

void SetOverlayDialogRunner(DialogRunner runner) {
    Runner() = std::move(runner);
}

// An empty runner means the normal modal exec(). The commands compare the result with
// QDialog::Accepted, so a runner has to return that value for anything to be drawn.
int RunOverlayDialog(QDialog& dialog) {
    return Runner() ? Runner()(dialog) : dialog.exec();
}

ColourSwatch::ColourSwatch(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::Box);
    setMinimumSize(32, 20);
    // Without this the frame would not paint its own Window palette colour, and setColour() would
    // have no visible effect.
    setAutoFillBackground(true);
    setColour(0);
}

void ColourSwatch::setColour(uint32_t c) {
    // Bits above the 24 colour bits are dropped here, so colour() returns exactly what is shown
    // and stored.
    colour_ = c & 0xFFFFFF;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BgrColour(colour_));
    setPalette(pal);
}

frmDrawGrid::frmDrawGrid(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Draw grid"));
    auto* styleBox = new QGroupBox(QStringLiteral("Style"), this);
    auto* sl = new QVBoxLayout(styleBox);
    const char* styles[] = {"Lat-Lon", "QRA", "UTM"};
    for (int i = 0; i < 3; ++i) {
        style[size_t(i)] = new QRadioButton(QString::fromLatin1(styles[i]), styleBox);
        sl->addWidget(style[size_t(i)]);
        // clicked fires for the user's clicks but not for setChecked(), so loading the settings
        // does not run arrange(). The constructor therefore calls it once at the end.
        connect(style[size_t(i)], &QRadioButton::clicked, this, [this] { arrange(); });
    }
    degreeFrame = new QGroupBox(QStringLiteral("Spacing"), this);
    auto* dl = new QVBoxLayout(degreeFrame);
    const char* spacing[] = {"", "10 degrees", "1 degree", "15 minutes", "1 minute"};
    // Counting from 1 makes the array index equal to the stored GRDindex value. Element 0 stays
    // null and must not be used.
    for (int i = 1; i <= 4; ++i) {
        degrees[size_t(i)] = new QRadioButton(QString::fromUtf8(spacing[i]), degreeFrame);
        dl->addWidget(degrees[size_t(i)]);
    }
    kmFrame = new QGroupBox(QStringLiteral("Spacing"), this);
    auto* kl = new QVBoxLayout(kmFrame);
    km[0] = new QRadioButton(QStringLiteral("1km"), kmFrame);
    km[1] = new QRadioButton(QStringLiteral("10km"), kmFrame);
    kl->addWidget(km[0]);
    kl->addWidget(km[1]);
    showLabels = new QCheckBox(QStringLiteral("Show labels"), this);
    transparent = new QCheckBox(QStringLiteral("Transparent"), this);
    connect(showLabels, &QCheckBox::clicked, this, [this] { arrange(); });
    swatch = new ColourSwatch(this);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    colourButton = new QPushButton(QStringLiteral("Color"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(styleBox, 0, 0, 2, 1);
    grid->addWidget(degreeFrame, 0, 1, 2, 1);
    grid->addWidget(kmFrame, 0, 2, 2, 1);
    grid->addWidget(showLabels, 2, 0);
    grid->addWidget(transparent, 3, 0);
    grid->addWidget(colourButton, 2, 1);
    grid->addWidget(swatch, 3, 1);
    grid->addWidget(applyButton, 0, 3);
    grid->addWidget(cancelButton, 1, 3);
    connect(colourButton, &QPushButton::clicked, this, [this] { swatch->setColour(PickColor(this, swatch->colour())); });
    // The settings are written by the click itself. A runner that returns Accepted without
    // pressing this button gets a drawing but saves nothing.
    connect(applyButton, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    swatch->setColour(StoredContourColour());
    const int kindRead = ReadSettingPoint16(QStringLiteral("GRDindex"), 1);
    showLabels->setChecked(ReadSettingPoint16(QStringLiteral("CircleLabel"), 1) != 0);
    transparent->setChecked(ReadSettingPoint16(QStringLiteral("CircleTrans"), 0) != 0);
    // GRDindex picks both the style and its spacing. Values up to 4 are degree spacings, with 0
    // and below raised to 1; 6 is QRA; everything else is UTM. The clamp turns 5 or 7 into 8 (1km)
    // and 20 into 9 (10km).
    if (kindRead <= 4) {
        style[0]->setChecked(true);
        degrees[size_t(std::max(1, kindRead))]->setChecked(true);
    } else if (kindRead == 6) {
        style[1]->setChecked(true);
    } else {
        style[2]->setChecked(true);
        km[std::clamp(kindRead, 8, 9) - 8]->setChecked(true);
    }
    // The style that was not loaded also gets a default spacing, so switching to it later finds
    // one button checked. The buttons exclude each other within their own group box, so this does
    // not disturb the other groups.
    if (!degrees[1]->isChecked() && !degrees[2]->isChecked() && !degrees[3]->isChecked() && !degrees[4]->isChecked())
        degrees[1]->setChecked(true);
    if (!km[0]->isChecked() && !km[1]->isChecked()) km[0]->setChecked(true);
    arrange();
}

// Labels do not apply to UTM, and transparency matters only with labels. The hidden state set here
// also decides in apply() which settings are written.
void frmDrawGrid::arrange() {
    const bool utm = style[2]->isChecked();
    degreeFrame->setVisible(style[0]->isChecked());
    kmFrame->setVisible(utm);
    showLabels->setVisible(!utm);
    transparent->setVisible(!utm && showLabels->isChecked());
}

// Gives the same numbers the constructor reads from GRDindex, so a saved choice comes back
// unchanged: UTM with 10km gives 9, Lat-Lon with 15 minutes gives 3. The final 1 covers the case
// of no spacing being checked.
int frmDrawGrid::kind() const {
    if (style[1]->isChecked()) return 6;
    if (style[2]->isChecked()) return km[0]->isChecked() ? 8 : 9;
    for (int i = 1; i <= 4; ++i)
        if (degrees[size_t(i)]->isChecked()) return i;
    return 1;
}

void frmDrawGrid::apply() {
    WriteSettingInt(QStringLiteral("ContourCol"), swatch->colour());
    WriteSettingInt(QStringLiteral("GRDindex"), kind());
    // A hidden option keeps its stored value, so saving a UTM grid leaves the label settings of
    // the other drawings alone. isHidden() reports what arrange() set on the control itself, even
    // when the dialog is not on screen, where isVisible() would be false.
    if (!showLabels->isHidden()) WriteSettingInt(QStringLiteral("CircleLabel"), showLabels->isChecked() ? 1 : 0);
    if (!transparent->isHidden()) WriteSettingInt(QStringLiteral("CircleTrans"), transparent->isChecked() ? 1 : 0);
}

frmCircle::frmCircle(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Draw range rings"));
    auto* centre = new QGroupBox(QStringLiteral("Centre"), this);
    auto* cl = new QVBoxLayout(centre);
    atCursor = new QRadioButton(QStringLiteral("Cursor position"), centre);
    atUnits = new QRadioButton(QStringLiteral("Unit position"), centre);
    unitList = new QListWidget(centre);
    cl->addWidget(atCursor);
    cl->addWidget(atUnits);
    cl->addWidget(unitList);
    auto* units = new QGroupBox(QStringLiteral("Unit of measure"), this);
    auto* ul = new QVBoxLayout(units);
    const char* unitNames[] = {"", "Metre", "Kilometer", "Nautical mile", "Foot", "Mile"};
    for (int i = 1; i <= 5; ++i) {
        unit[size_t(i)] = new QRadioButton(QString::fromLatin1(unitNames[i]), units);
        ul->addWidget(unit[size_t(i)]);
    }
    auto* steps = new QGroupBox(QStringLiteral("Step"), this);
    auto* stl = new QGridLayout(steps);
    const char* stepNames[] = {"", "1", "10", "100", "Other"};
    for (int i = 1; i <= 4; ++i) {
        step[size_t(i)] = new QRadioButton(QString::fromLatin1(stepNames[i]), steps);
        stl->addWidget(step[size_t(i)], i - 1, 0);
        // toggled, unlike clicked, also fires for setChecked(), so arrange() already runs while
        // the settings are loaded. The controls it touches must all exist before the first button
        // is checked.
        connect(step[size_t(i)], &QRadioButton::toggled, this, [this] { arrange(); });
    }
    otherStep = new QLineEdit(steps);
    maxLabel = new QLabel(QStringLiteral("Maximum range"), steps);
    maxRange = new QLineEdit(steps);
    stl->addWidget(otherStep, 3, 1);
    stl->addWidget(maxLabel, 4, 0);
    stl->addWidget(maxRange, 4, 1);
    showLabels = new QCheckBox(QStringLiteral("Show labels"), this);
    transparent = new QCheckBox(QStringLiteral("Transparent"), this);
    swatch = new ColourSwatch(this);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    colourButton = new QPushButton(QStringLiteral("Color"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(centre, 0, 0, 3, 1);
    grid->addWidget(units, 0, 1);
    grid->addWidget(steps, 1, 1);
    grid->addWidget(showLabels, 3, 0);
    grid->addWidget(transparent, 4, 0);
    grid->addWidget(colourButton, 3, 1);
    grid->addWidget(swatch, 4, 1);
    grid->addWidget(applyButton, 0, 2);
    grid->addWidget(cancelButton, 1, 2, Qt::AlignTop);
    connect(atCursor, &QRadioButton::toggled, this, [this] { arrange(); });
    connect(showLabels, &QCheckBox::toggled, this, [this] { arrange(); });
    connect(colourButton, &QPushButton::clicked, this, [this] { swatch->setColour(PickColor(this, swatch->colour())); });
    // This closes the dialog without saving; the controls stay readable until RingsCommand calls
    // apply().
    connect(applyButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Load.
    showLabels->setChecked(ReadSettingPoint16(QStringLiteral("CircleLabel"), 1) != 0);
    transparent->setChecked(ReadSettingPoint16(QStringLiteral("CircleTrans"), 0) != 0);
    // Clamping keeps the index on a real button, as element 0 is null: a stored 0 selects 1 and a
    // stored 9 selects 5.
    unit[size_t(std::clamp<int>(ReadSettingPoint16(QStringLiteral("CircleUnit"), 2), 1, 5))]->setChecked(true);
    step[size_t(std::clamp<int>(ReadSettingPoint16(QStringLiteral("CircleStep"), 2), 1, 4))]->setChecked(true);
    otherStep->setText(ReadSetting(QStringLiteral("CircleOther"), QStringLiteral("1")));
    maxRange->setText(ReadSetting(QStringLiteral("CircleMax"), QStringLiteral("10")));
    swatch->setColour(StoredContourColour());
    // Row i - 1 holds unit i, and apply() relies on that. Sorting or filtering the list would
    // assign the check marks to the wrong units.
    for (int i = 1; i <= Units.upper(); ++i) {
        auto* item = new QListWidgetItem(Units(i).Name.trimmed(), unitList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState((UnitFlags(i) & 1) ? Qt::Checked : Qt::Unchecked);
    }
    // CurrentUnit is the index of a single unit, -1 for several checked units, or 0 for the cursor
    // position. With -1 there is no single row to make current.
    if (Units.contains(CurrentUnit) || CurrentUnit == -1) {
        atUnits->setChecked(true);
        if (Units.contains(CurrentUnit)) unitList->setCurrentRow(CurrentUnit - 1);
    } else {
        atCursor->setChecked(true);
        CurrentUnit = 0;
    }
    arrange();
}

// The maximum range is offered only with the step "Other", because apply() passes 0 for it with
// the fixed steps.
void frmCircle::arrange() {
    unitList->setVisible(atUnits->isChecked());
    const bool other = step[4]->isChecked();
    otherStep->setVisible(other);
    maxRange->setVisible(other);
    maxLabel->setVisible(other);
    transparent->setVisible(showLabels->isChecked());
}

// Copies the check marks to UnitFlags, sets CurrentUnit, saves the settings and builds the drawing
// arguments. The settings are saved before the typed step is checked, so they are kept even when
// the result is not valid.
frmCircle::Choice frmCircle::apply() {
    int checked = 0;
    for (int i = 1; i <= Units.upper(); ++i) {
        QListWidgetItem* item = unitList->item(i - 1);
        if (item && item->checkState() == Qt::Checked) {
            UnitFlags(i) |= 1;
            ++checked;
            CurrentUnit = int16_t(i);
        } else {
            // Clears bit 0 alone; the other flags of the unit are kept.
            UnitFlags(i) &= ~int32_t(1);
        }
    }
    // The loop leaves the last checked unit in CurrentUnit, so this has to follow it. Checking
    // units 2 and 5 gives 5, then -1; checking just unit 3 leaves 3; with none checked the earlier
    // value stays.
    if (checked > 1) CurrentUnit = -1;
    Choice c;
    for (int i = 1; i <= 5; ++i)
        if (unit[size_t(i)]->isChecked()) c.unit = i;
    int choice = 2;
    for (int i = 1; i <= 4; ++i)
        if (step[size_t(i)]->isChecked()) choice = i;
    // Bit 0 is labels and bit 1 transparency, so both give 3. A checked but hidden transparency
    // box still counts, which gives 2 without labels.
    c.style = (showLabels->isChecked() ? 1 : 0) + 2 * (transparent->isChecked() ? 1 : 0);
    c.colour = swatch->colour();
    const auto max = LocaleNumber(maxRange->text());
    // Text that is no finite number counts as 0.
    c.maxRange = max && std::isfinite(*max) ? float(*max) : 0.0f;
    WriteSettingInt(QStringLiteral("CircleUnit"), c.unit);
    WriteSettingInt(QStringLiteral("CircleStep"), choice);
    WriteSettingInt(QStringLiteral("CircleLabel"), showLabels->isChecked() ? 1 : 0);
    WriteSettingInt(QStringLiteral("CircleTrans"), transparent->isChecked() ? 1 : 0);
    WriteSettingInt(QStringLiteral("ContourCol"), c.colour);
    // Stored before the fixed steps reset maxRange to 0, so the typed maximum survives a drawing
    // made with step 1, 10 or 100.
    WriteSetting(QStringLiteral("CircleMax"), FloatText(c.maxRange));
    // The cursor choice overrides the unit found in the loop, yet the check marks remain in
    // UnitFlags for the next time the dialog opens.
    if (atCursor->isChecked()) CurrentUnit = 0;
    c.valid = true;
    if (choice <= 3) {
        c.step = choice == 1 ? 1.0f : choice == 2 ? 10.0f : 100.0f;
        c.maxRange = 0;
    } else {
        // A step must be a number above 0: anything else draws nothing.
        const auto typed = LocaleNumber(otherStep->text());
        // The upper limit lies well inside the range of float, so the conversion below cannot
        // overflow.
        c.valid = typed && std::isfinite(*typed) && *typed > 0 && *typed < 1e30;
        // CircleOther is written only for an accepted step, so a mistyped entry leaves the last
        // good one in place.
        if (c.valid) {
            c.step = float(*typed);
            WriteSetting(QStringLiteral("CircleOther"), FloatText(c.step));
        }
    }
    return c;
}

void GridCommand() {
    frmDrawGrid dialog(MainWindow());
    if (RunOverlayDialog(dialog) != QDialog::Accepted) return;
    frmPic* window = ActivePicture();
    const int kind = dialog.kind();
    const uint32_t colour = dialog.swatch->colour();
    // UTM kinds are passed on as 0 for 1km and 1 for 10km. The other kinds go to DrawGrid with the
    // label and transparency bits combined as in frmCircle::apply().
    if (kind > 7) {
        DrawUtmGridOnPicture(window, int16_t(kind - 8), colour);
    } else {
        const int style = (dialog.showLabels->isChecked() ? 1 : 0) + 2 * (dialog.transparent->isChecked() ? 1 : 0);
        DrawGrid(window, float(kind), colour, style);
    }
}

// Cancel leaves before apply(), so the check marks and settings stay as they were. A step that is
// not valid ends the command after saving, without drawing.
void RingsCommand() {
    frmCircle dialog(MainWindow());
    if (RunOverlayDialog(dialog) != QDialog::Accepted) return;
    const frmCircle::Choice c = dialog.apply();
    if (!c.valid) return;
    DrawRings(ActivePicture(), c.unit, c.step, c.style, c.colour, c.maxRange);
}

}  // namespace orv
