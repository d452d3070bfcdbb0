// The terrain effect dialogs and commands: every numeric box of the stratification, flood and contour
// dialogs opens the conversion tool for heights on itself, a box that holds no number is refused by
// name, and the grey-scale question.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "EffectDialogs.h"
#include "OverlayWorld.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "frmConversion.h"

using namespace orv;

namespace {

// Drives the effect dialogs and the grey-scale command through their widgets, then checks the
// settings, the picture and the questions asked. Modal dialogs would block a test, so each is
// answered by something installed beforehand: a zero timer for the conversion tool, scripted
// answers for messages, and the fixture's runner for the keep question. The conversion kind and
// target, the settings file and the message answerer are globals that the tests set and put back.
void DoubleClick(QWidget* w) {
    const QPointF pos(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent ev(QEvent::MouseButtonDblClick, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

class EffectDialogTest : public testkit::OverlayWorld {
protected:
    // The conversion globals are reset before the base class takes the picture window down, so the
    // next test does not start with a height conversion or a box of this one.
    void TearDown() override {
        ConversionKind = ConvDistance;
        ConversionTarget.clear();
        OverlayWorld::TearDown();
    }
};

TEST_F(EffectDialogTest, NumericBoxesOpenTheHeightConversionOnThemselves) {
    frmStrat strat;
    frmFlood flood;
    frmContour contour;
    flood.flatCheck->setChecked(false);
    const struct {
        const char* name;
        QLineEdit* box;
    } boxes[] = {{"minimal elevation", strat.lowEdit},
                 {"maximal elevation", strat.highEdit},
                 {"flood height", flood.heightEdit},
                 {"contour interval", contour.intervalEdit}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        b.box->window()->show();
        b.box->setText("100");
        // Starts from the wrong kind and no target, so the height kind and the box seen later must
        // come from the double click.
        ConversionKind = ConvDistance;
        ConversionTarget.clear();
        bool opened = false;
        QString quantity;
        QLineEdit* target = nullptr;
        int16_t kind = -1;
        // Queued before the double click because that call does not return while the modal dialog
        // is open; the timer fires inside the dialog's own event loop. If no conversion dialog is
        // up, `opened` stays false and the test ends at the assertion below.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<frmConversion*>(QApplication::activeModalWidget());
            if (!d) return;
            opened = true;
            quantity = d->quantityFrame->title();
            // Read while the dialog is open, before Apply is clicked, so the checks see what the
            // double click set.
            target = ConversionTarget.data();
            kind = ConversionKind;
            d->otherValueEdit->setText("1000");
            d->toMetricButton->click();
            d->applyButton->click();
        });
        DoubleClick(b.box);
        ASSERT_TRUE(opened);
        EXPECT_EQ(quantity, QString("Height"));
        EXPECT_EQ(kind, ConvHeight);
        EXPECT_EQ(target, b.box);
        EXPECT_EQ(b.box->text(), QString("304.8"));  // 1000 feet in metres
        b.box->window()->hide();
    }
}

// Execute with a box that holds no number: the user is told which box and what it holds, the dialog
// stays open with that box ready to be typed over, and no setting is written and nothing drawn.
TEST_F(EffectDialogTest, ABoxThatHoldsNoNumberIsRefusedByName) {
    QTemporaryDir settings;
    ASSERT_TRUE(settings.isValid());
    // Points the store at a temporary file, so the writes below do not touch the settings in use
    // before.
    SetSettingsFile(settings.filePath("settings.ini"));
    const QStringList keys = {"Strath1", "Strath2", "Stratcol", "FloodHeight", "FloodCol", "Contour",
                              "ContourCol", "ContourMod", "LightElevation", "LightReduction"};
    // Seeds every key with a known value, so a refused dialog that still stored one of its boxes
    // would show up as something other than 7.
    for (const QString& key : keys) WriteSetting(key, QStringLiteral("7"));
    const QImage before = window->Picture1->currentImage();
    // Shared by all six boxes. The caller fills the dialog's other number box first where there is
    // one, so that the refusal can only concern the box under test.
    const auto check = [&](QDialog& d, QLineEdit* box, QPushButton* execute, const QString& label) {
        SCOPED_TRACE(label.toStdString());
        // A fresh object for each call, hiding the fixture's member of the same name, so the count
        // of one covers this box alone.
        testkit::ScriptedAnswers answers;
        d.show();
        box->setText(QStringLiteral("abc"));
        execute->click();
        // A failed ASSERT leaves only this lambda; the remaining dialogs are still checked.
        ASSERT_EQ(answers.shown().size(), 1) << answers.shown().join(" | ").toStdString();
        EXPECT_TRUE(answers.last().contains(QLatin1Char('"') + label + QLatin1Char('"'))) << answers.last().toStdString();
        EXPECT_TRUE(answers.last().contains(QStringLiteral("\"abc\""))) << answers.last().toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(d.result(), int(QDialog::Accepted));
        EXPECT_EQ(box->selectedText(), QStringLiteral("abc"));
        for (const QString& key : keys) EXPECT_EQ(ReadSetting(key, QString()), QStringLiteral("7")) << key.toStdString();
        EXPECT_TRUE(keepQuestions.isEmpty());
        EXPECT_EQ(window->Picture1->currentImage(), before);
        EXPECT_EQ(TaskState, 0);
    };
    {
        frmStrat d;
        d.highEdit->setText("100");
        check(d, d.lowEdit, d.executeButton, "Minimal elevation (m)");
    }
    {
        frmStrat d;
        d.lowEdit->setText("0");
        check(d, d.highEdit, d.executeButton, "Maximal elevation (m)");
    }
    {
        frmFlood d;
        // The case relies on the flat option being off when the dialog opens, so that is asserted,
        // not set.
        ASSERT_FALSE(d.flatCheck->isChecked());
        check(d, d.heightEdit, d.executeButton, "Height above (m)");
    }
    {
        frmContour d;
        check(d, d.intervalEdit, d.executeButton, "Contour interval (m)");
    }
    {
        frmShadow d;
        d.reductionEdit->setText("30");
        check(d, d.elevationEdit, d.applyButton, QString::fromUtf8("Light elevation angle (°)"));
    }
    {
        frmShadow d;
        d.elevationEdit->setText("15");
        check(d, d.reductionEdit, d.applyButton, "Light reduction factor (%)");
    }
    // The temporary folder is deleted when `settings` goes out of scope, so the store is pointed
    // away from it first.
    SetSettingsFile(QString());
}

TEST_F(EffectDialogTest, GreyScaleQuestionHasNoIconAndNoLeavesThePicture) {
    QStringList texts;
    std::vector<MsgIcon> icons;
    std::vector<MsgButtons> buttons;
    // Records each question and answers No; the lists are captured by reference, so this answerer
    // must be replaced before the test returns.
    SetMsgAnswerer([&](const QString& text, MsgButtons b, MsgIcon icon) {
        texts << text;
        buttons.push_back(b);
        icons.push_back(icon);
        return MsgResult::No;
    });
    // A nonzero mode tells the two outcomes apart: it stays 5 after No and becomes 0 after Yes.
    window->Mapmode = 5;
    GreyCommand();
    // Must be an ASSERT, since buttons[0] and icons[0] exist only if the question was asked.
    ASSERT_EQ(texts, QStringList{"Modify picture to force a gray scale?"});
    EXPECT_EQ(buttons[0], MsgButtons::YesNo);
    EXPECT_EQ(icons[0], MsgIcon::None);
    EXPECT_TRUE(keepQuestions.isEmpty());
    EXPECT_EQ(window->Mapmode, 5);
    // Equal images mean that nothing was left on the volatile layer over the kept picture.
    EXPECT_EQ(window->Picture1->currentImage(), window->Picture1->kept());

    // Yes converts the picture and asks the keep question.
    SetMsgAnswerer([](const QString&, MsgButtons, MsgIcon) { return MsgResult::Yes; });
    GreyCommand();
    EXPECT_EQ(keepQuestions, QStringList{"Keep gray scale in picture ?"});
    EXPECT_EQ(window->Mapmode, 0);
    SetMsgAnswerer(nullptr);
}

}  // namespace
