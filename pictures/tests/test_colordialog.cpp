// The colour dialog: opening on either scale, relative and absolute scales, apply, load and save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "ColorScale.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "frmColors.h"
#include "frmConversion.h"

using namespace orv;

namespace {

// Drives the colour dialog through its controls and checks what reaches the global scales:
// thresholds, colours, legend corner and scale mode. A dialog fills its controls from those
// globals when it is constructed, so a test sets LegendKind and any thresholds before it creates a
// frmColors. apply() then carries the edits back, while saveTo() and loadFrom() go through a
// colour file in a temporary workspace. SetUp gives the shared globals known values before each
// test.
class ColorDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetMapData();
        ResetColorScales();
        ApplyElevationDefaults();
        ApplySignalDefaults();
        // The scale mode outlives a dialog, so without this a test would start in the mode the
        // previous one left behind.
        frmColors::ResetScaleMode();
        // Set after the defaults so that these values stand: 0, 50 ... 500. Box 4 therefore opens
        // with 200 and box 10 with 500.
        for (int k = 0; k <= 10; ++k) ElevationThresholds[size_t(k)] = int16_t(50 * k);
        SignalThresholds = {-120, -110, -100, -90, -80, -70, -60, -50, -40, -30, -20.5f};
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

}  // namespace

TEST_F(ColorDialogTest, OpensOnTheRequestedScale) {
    const struct {
        int16_t kind;
        const char* header;
        bool boxesEnabled;
        // LegendKind once the dialog is open: 2 comes back as 1, since both use the signal colours
        // and thresholds.
        int16_t kindAfter;
    } cases[] = {{0, "Elevation (m)", true, 0}, {1, "Signal", false, 1}, {2, "%", false, 1}};
    for (const auto& c : cases) {
        LegendKind = c.kind;
        LegendCorner = 3;
        frmColors d;
        EXPECT_EQ(d.scaleCaptionLabel->text(), c.header);
        EXPECT_EQ(d.thresholdEdits[0]->isEnabled(), c.boxesEnabled);
        EXPECT_EQ(LegendKind, c.kindAfter);
        EXPECT_EQ(d.swatch(0), c.kind == 0 ? ElevationColors[0] : SignalColors[0]);
        EXPECT_EQ(d.thresholdEdits[10]->text(), c.kind == 0 ? "500" : "-20.5");
        EXPECT_EQ(d.belowFirstLabel->text(), "< " + d.thresholdEdits[0]->text());
        EXPECT_TRUE(d.showLegendCheck->isChecked());
        EXPECT_TRUE(d.legendCornerOptions[3]->isChecked());
    }
}

TEST_F(ColorDialogTest, RelativeAndAbsoluteScalesThenApply) {
    // Ten steps over 0..25 are 2.5 each, which puts ties at odd positions. Rounding half up would
    // give 3 for the first; half to even gives 2, then 8 for 7.5.
    MapInfoEdit.minx = 0;
    MapInfoEdit.maxx = 25;
    LegendKind = 0;
    frmColors d;
    d.relativeScale();
    EXPECT_EQ(d.thresholdEdits[1]->text(), "2");  // 2.5 -> 2
    EXPECT_EQ(d.thresholdEdits[3]->text(), "8");  // 7.5 -> 8
    d.absoluteScale();
    EXPECT_EQ(d.thresholdEdits[0]->text(), "1");
    EXPECT_EQ(d.thresholdEdits[10]->text(), "1000");
    // One bad box does not stop apply(): entry 4 keeps its 200 from SetUp while the boxes around
    // it are stored.
    d.thresholdEdits[4]->setText("not a number");
    d.thresholdEdits[5]->setText("612.5");
    d.setSwatch(11, 0x123456);
    d.stratifiedCheck->setChecked(true);
    d.showLegendCheck->setChecked(false);
    d.apply();
    EXPECT_EQ(ColorScaleMode, 1);
    EXPECT_EQ(ColorStratified, 1);
    EXPECT_EQ(LegendCorner, 0);
    EXPECT_EQ(ElevationColors[11], 0x123456u);
    EXPECT_EQ(ElevationThresholds[0], 1);
    EXPECT_EQ(ElevationThresholds[4], 200);  // kept: the box held no number
    EXPECT_EQ(ElevationThresholds[5], 612);  // half to even
    EXPECT_EQ(ElevationThresholds[10], 1000);
    // The dialog's scale mode carries over to the next opening.
    frmColors again;
    again.apply();
    EXPECT_EQ(ColorScaleMode, 1);
}

TEST_F(ColorDialogTest, SignalApplyTouchesOnlySignalColours) {
    LegendKind = 1;
    frmColors d;
    d.setSwatch(0, 0xABCDEF);
    // A copy, not a reference, so the comparison after apply() is with the earlier values.
    const auto thresholds = ElevationThresholds;
    d.apply();
    EXPECT_EQ(SignalColors[0], 0xABCDEFu);
    EXPECT_EQ(ElevationThresholds, thresholds);
    EXPECT_EQ(ElevationColors, DefaultElevationColors());
}

TEST_F(ColorDialogTest, SaveAndLoad) {
    LegendKind = 0;
    frmColors d;
    d.setSwatch(3, 0x0000FF);
    d.thresholdEdits[2]->setText("77");
    ASSERT_TRUE(d.saveTo(ws.file("mine.dat")));
    EXPECT_EQ(ColorFile, ws.file("mine.dat"));
    // Puts the globals back to defaults, so the 77 checked below can only come from the file.
    ApplyElevationDefaults();
    frmColors other;
    ASSERT_TRUE(other.loadFrom(ws.file("mine.dat")));
    EXPECT_EQ(other.swatch(3), 0x0000FFu);
    EXPECT_EQ(other.thresholdEdits[2]->text(), "77");
    // loadFrom() changes the global scale at once, without apply().
    EXPECT_EQ(ElevationThresholds[2], 77);
    // A file that fails leaves the controls as they were.
    QFile bad(ws.file("bad.dat"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Something else\r\n");
    bad.close();
    // Differs from the colour just loaded, so a failed load that refreshed the swatches would be
    // noticed.
    other.setSwatch(3, 0x00FF00);
    EXPECT_FALSE(other.loadFrom(ws.file("bad.dat")));
    EXPECT_EQ(other.swatch(3), 0x00FF00u);
}

TEST_F(ColorDialogTest, SaveRefusesANonNumberWithoutWritingAnything) {
    QFile old(ws.file("keep.dat"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    LegendKind = 0;
    frmColors d;
    // ColorFile names the last file saved or loaded with success; a refused save must not change
    // it.
    const QString before = ColorFile;
    d.thresholdEdits[7]->setText("abc");
    EXPECT_FALSE(d.saveTo(ws.file("keep.dat")));
    EXPECT_EQ(answers.shown().size(), 1);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old contents");
    EXPECT_EQ(ColorFile, before);
    EXPECT_FALSE(d.saveTo(ws.file("nofolder/x.dat")));
}

// A double-click on a threshold box opens the conversion tool on it, as a height in feet.
TEST_F(ColorDialogTest, DoubleClickOnAThresholdOpensTheConversionTool) {
    LegendKind = 0;
    frmColors d;
    d.show();
    QLineEdit* box = d.thresholdEdits[4];
    ASSERT_EQ(box->text(), "200");
    QString caption, feet;
    QWidget* owner = nullptr;
    // The tool is modal, so sendEvent() below does not return until it closes. This callback is
    // queued first and runs inside the tool's own event loop, where it presses the buttons.
    QTimer::singleShot(0, [&] {
        auto* tool = qobject_cast<frmConversion*>(QApplication::activeModalWidget());
        // Leaves the captured values empty, so the expectations after the click fail.
        if (!tool) return;
        caption = tool->quantityFrame->title();
        feet = tool->otherValueEdit->text();
        owner = tool->parentWidget();
        // The order matters: the feet are typed, converted to 1000 x 0.3048 = 304.8 m, and only
        // then applied to the box.
        tool->otherValueEdit->setText("1000");
        tool->toMetricButton->click();
        tool->applyButton->click();
    });
    const QPointF pos(box->width() / 2.0, box->height() / 2.0);
    QMouseEvent click(QEvent::MouseButtonDblClick, pos, box->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(box, &click);
    EXPECT_EQ(caption, "Height");
    EXPECT_EQ(feet, "656.167979002625");  // 200 m
    EXPECT_EQ(owner, &d);
    EXPECT_EQ(box->text(), "304.8");
    d.apply();
    // The box keeps the fraction, but elevation thresholds are whole numbers, so 304.8 is stored
    // as 305.
    EXPECT_EQ(ElevationThresholds[4], 305);
}
