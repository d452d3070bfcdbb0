// The conversion tool: loading from a box, both conversions, Apply and Cancel, the menu form, and
// the double-click on a numeric box of a dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "Utilities.h"
#include "frmConversion.h"

using namespace orv;

namespace {

// Drives the conversion tool as a user would, by setting its boxes and clicking its buttons. The
// dialog takes its input from two globals: ConversionKind selects units and factor, and
// ConversionTarget names the box whose text is loaded and which Apply writes to. Both must
// therefore be set before a frmConversion is constructed, and the fixture resets them around each
// test. The last tests go through the two ways in, the menu form and a double-click on a box,
// where the modal dialog has to be answered from a timer.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ConversionKind = ConvDistance;
        ConversionTarget.clear();
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::system());
        ConversionKind = ConvDistance;
        ConversionTarget.clear();
    }
};

TEST_F(ConversionTest, EachQuantityLoadsItsUnitsAndTheBoxValue) {
    struct Case {
        int16_t kind;
        const char* boxText;
        const char *caption, *left, *right;
        const char* leftValue;
    };
    // The metric box gets the target's text unchanged and the other box the converted value:
    // 16.093 / 1.6093 = 10 miles, 100 / 0.3048 feet, 90 degrees as 1600 mils. Loss divides by
    // 3.28084 rather than using 0.3048, which shows in the last digits of 0.00003047999902464.
    // Text that is no number leaves the other box empty, and an unknown kind falls back to
    // distance.
    const Case cases[] = {
        {ConvDistance, "16.093", "Distance", "Miles", "Kilometers", "10"},
        // Up to 15 significant digits, written out in plain decimals without trailing zeros.
        {ConvHeight, "100", "Height", "Feet", "Metres", "328.083989501312"},
        {ConvHeight, "24.64", "Height", "Feet", "Metres", "80.8398950131234"},
        {ConvLoss, "0.0001", "Loss", "dB/foot", "dB/metre", "0.00003047999902464"},
        {ConvHeight, "30480000000000000", "Height", "Feet", "Metres", "100000000000000000"},
        {ConvHeight, "-0.3048", "Height", "Feet", "Metres", "-1"},
        {ConvDistance, "0", "Distance", "Miles", "Kilometers", "0"},
        {ConvAngle, "90", "Angle", "Mils", "Degrees", "1600"},
        {ConvLoss, "3.28084", "Loss", "dB/foot", "dB/metre", "1"},
        {ConvDistance, "abc", "Distance", "Miles", "Kilometers", ""},
        {ConvHeight, "", "Height", "Feet", "Metres", ""},
        {7, "16.093", "Distance", "Miles", "Kilometers", "10"},  // unknown quantity
    };
    for (const Case& c : cases) {
        QLineEdit box;
        box.setText(c.boxText);
        ConversionKind = c.kind;
        ConversionTarget = &box;
        frmConversion dialog;
        EXPECT_EQ(dialog.windowTitle(), QString("Conversion tool"));
        EXPECT_EQ(dialog.quantityFrame->title(), QString(c.caption)) << c.kind;
        EXPECT_EQ(dialog.otherUnitLabel->text(), QString(c.left)) << c.kind;
        EXPECT_EQ(dialog.metricUnitLabel->text(), QString(c.right)) << c.kind;
        EXPECT_EQ(dialog.otherValueEdit->text(), QString(c.leftValue)) << c.kind << " " << c.boxText;
        EXPECT_EQ(dialog.metricValueEdit->text(), QString(c.boxText)) << c.kind;
        // The loaded value is selected in full, so typing replaces it.
        EXPECT_EQ(dialog.metricValueEdit->selectedText(), QString(c.boxText));
    }
}

TEST_F(ConversionTest, ConvertBothWaysAndApply) {
    QLineEdit box;
    box.setText("100");
    ConversionKind = ConvHeight;
    ConversionTarget = &box;
    frmConversion dialog;
    dialog.otherValueEdit->setText("1000");
    dialog.toMetricButton->click();
    EXPECT_EQ(dialog.metricValueEdit->text(), QString("304.8"));
    dialog.metricValueEdit->setText("3.048");
    dialog.fromMetricButton->click();
    EXPECT_EQ(dialog.otherValueEdit->text(), QString("10"));
    // Text that is not a number leaves the other box alone.
    dialog.otherValueEdit->setText("ten");
    dialog.toMetricButton->click();
    // Still the value from the earlier step, not an empty text or 0. A failed conversion writes
    // nothing, in either direction.
    EXPECT_EQ(dialog.metricValueEdit->text(), QString("3.048"));
    dialog.metricValueEdit->setText("x");
    dialog.fromMetricButton->click();
    EXPECT_EQ(dialog.otherValueEdit->text(), QString("ten"));

    // Set by hand and not converted: Apply takes the metric box as it stands, whatever the other
    // box holds.
    dialog.metricValueEdit->setText("304.8");
    dialog.applyButton->click();
    EXPECT_EQ(box.text(), QString("304.8"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConversionTest, ApplyCopiesUnconvertedTextAndCancelChangesNothing) {
    QLineEdit box;
    box.setText("5");
    ConversionKind = ConvDistance;
    ConversionTarget = &box;
    {
        frmConversion dialog;
        dialog.metricValueEdit->setText("12 km?");
        dialog.cancelButton->click();
        EXPECT_EQ(box.text(), QString("5"));
    }
    {
        frmConversion dialog;
        // Shown first, as otherwise the isVisible check after Escape would hold without the key
        // doing anything.
        dialog.show();
        dialog.metricValueEdit->setText("12 km?");
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(box.text(), QString("5"));
    }
    {
        frmConversion dialog;
        dialog.metricValueEdit->setText("12 km?");
        dialog.applyButton->click();
        // Apply does not check the text. Refusing bad input is left to the window that owns the
        // box.
        EXPECT_EQ(box.text(), QString("12 km?"));
    }
}

TEST_F(ConversionTest, DecimalCommaLocale) {
    // Input and output both follow the default locale: 2,5 * 1,6093 = 4,02325.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLineEdit box;
    box.setText("10");
    ConversionKind = ConvDistance;
    ConversionTarget = &box;
    frmConversion dialog;
    dialog.otherValueEdit->setText("2,5");
    dialog.toMetricButton->click();
    EXPECT_EQ(dialog.metricValueEdit->text(), QString("4,02325"));
    dialog.metricValueEdit->setText("1,6093");
    dialog.fromMetricButton->click();
    EXPECT_EQ(dialog.otherValueEdit->text(), QString("1"));
    // Large values keep every digit before the mark and carry no group separator.
    dialog.otherValueEdit->setText("1000000,5");
    dialog.toMetricButton->click();
    // 1000000.5 * 1.6093 = 1609300.80465. German would group thousands with a dot, which is not
    // wanted in a box that is read back as a number.
    EXPECT_EQ(dialog.metricValueEdit->text(), QString("1609300,80465"));
}

TEST_F(ConversionTest, MenuFormBeforeAnyDoubleClickIsADistanceWithoutTarget) {
    frmConversion* tool = ShowConversionTool();
    ASSERT_NE(tool, nullptr);
    EXPECT_FALSE(tool->isModal());
    EXPECT_EQ(tool->parentWidget(), nullptr);
    EXPECT_EQ(tool->quantityFrame->title(), QString("Distance"));
    EXPECT_TRUE(tool->otherValueEdit->text().isEmpty());
    tool->metricValueEdit->setText("42");
    // Made before the click, because the tool deletes itself on closing; after that only the guard
    // may be looked at, not the pointer tool.
    QPointer<frmConversion> guard(tool);
    tool->applyButton->click();  // nothing to write into; the tool just closes
    // Deletion on close is only posted, and processEvents does not carry out deferred deletes when
    // called outside an event loop, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ConversionTest, ABoxClosedMeanwhileIsLeftAlone) {
    auto owner = std::make_unique<QWidget>();
    auto* box = new QLineEdit(owner.get());
    box->setText("100");
    ConversionKind = ConvHeight;
    ConversionTarget = box;
    // Built while the box still exists, so the dialog has loaded from it and the box disappears
    // only afterwards.
    frmConversion dialog;
    owner.reset();  // the window holding the box closes while the tool is open
    dialog.metricValueEdit->setText("7");
    dialog.applyButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // ConversionTarget is a guarded pointer that turns null when the box is destroyed. With a
    // plain pointer, Apply would write into freed memory.
    EXPECT_TRUE(ConversionTarget.isNull());
}

// Sends the event directly to the widget, so the call returns only after the handlers have
// finished. If a handler opens a modal dialog, that means after the dialog is closed.
void DoubleClick(QWidget* w) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent ev(QEvent::MouseButtonDblClick, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Runs `act` on the modal dialog that the next event-loop turn finds open; records whether one was.
struct ModalResponder {
    frmConversion* seen = nullptr;
    QWidget* owner = nullptr;
    QString frame, left;
    explicit ModalResponder(std::function<void(frmConversion*)> act) {
        QTimer::singleShot(0, [this, act] {
            auto* d = qobject_cast<frmConversion*>(QApplication::activeModalWidget());
            if (!d) return;
            seen = d;
            owner = d->parentWidget();
            // Copied before the action runs, since the action changes the boxes and closes the
            // dialog. Afterwards seen is only good for a comparison with null.
            frame = d->quantityFrame->title();
            left = d->otherValueEdit->text();
            act(d);
        });
    }
};

TEST_F(ConversionTest, DoubleClickOnANumericBoxOfADialogOpensTheToolOnIt) {
    QDialog window;
    auto* height = new QLineEdit(&window);
    auto* plain = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(height);
    layout->addWidget(plain);
    height->setText("100");
    plain->setText("100");
    // The window's change handler: the box is read through the usual range check.
    double stored = -1;
    // Connected after the texts are set, so stored stays at -1 until Apply changes the box.
    QObject::connect(height, &QLineEdit::textChanged, [&] { stored = ReadNumberBox(0, 250, height); });
    AttachConversion(height, ConvHeight);
    window.show();

    ModalResponder responder([](frmConversion* d) {
        d->otherValueEdit->setText("1000");
        d->toMetricButton->click();
        d->applyButton->click();
    });
    DoubleClick(height);
    ASSERT_NE(responder.seen, nullptr);
    EXPECT_EQ(responder.owner, &window);
    EXPECT_EQ(responder.frame, QString("Height"));
    EXPECT_EQ(responder.left, QString("328.083989501312"));
    // The box keeps the text as applied, although 304.8 is above the limit of 250. The range check
    // only limits the value read and turns the text red.
    EXPECT_EQ(height->text(), QString("304.8"));
    EXPECT_DOUBLE_EQ(stored, 250);  // clamped by the box's own handler
    EXPECT_EQ(height->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(ConversionKind, ConvHeight);

    // A box without the conversion does nothing on a double-click.
    ModalResponder none([](frmConversion* d) { d->reject(); });
    DoubleClick(plain);
    // No dialog opened, so no nested loop has run the timer yet. It has to fire here, while the
    // responder still exists, for the null check to mean anything.
    QApplication::processEvents();
    EXPECT_EQ(none.seen, nullptr);
    EXPECT_EQ(plain->text(), QString("100"));

    // Cancel from the double-click leaves the box as it was.
    ModalResponder cancel([](frmConversion* d) {
        d->metricValueEdit->setText("1");
        d->cancelButton->click();
    });
    DoubleClick(height);
    ASSERT_NE(cancel.seen, nullptr);
    EXPECT_EQ(height->text(), QString("304.8"));
}

}  // namespace
