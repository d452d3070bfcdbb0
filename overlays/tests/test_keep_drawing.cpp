// The keep question at the end of a drawing: nothing asked without a running task, each of the four
// answers, the remembered answer, and the new picture that carries the drawing and the corners.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <array>

#include "AppSettings.h"
#include "KeepDrawing.h"
#include "MapData.h"
#include "PictureOpen.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmKeep.h"
#include "frmPic.h"

using namespace orv;

namespace {

const QColor kGround(10, 20, 30);
const QColor kDrawn(250, 0, 0);

class KeepDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetPictureOpen();
        TaskState = 0;
        KeepChoice = 0;
        SetTaskView(&rec);
        MapGrid.allocate(41, 21);
        window = OpenPicture(QString(), -1);
        ASSERT_NE(window, nullptr);
        window->Pictype = PicMap;
        window->lon1 = window->lon4 = 10.0f, window->lon2 = window->lon3 = 14.0f;
        window->lat1 = window->lat2 = 50.0f, window->lat3 = window->lat4 = 48.0f;
        window->Source = "Map source";
        window->PicIsNew = false;
        QImage ground(41, 21, QImage::Format_RGB32);
        ground.fill(kGround);
        window->Picture1->setKept(ground);
        // The drawing: one red pixel at (30, 5) on the volatile layer.
        QPainter(&window->Picture1->layer()).fillRect(30, 5, 1, 1, kDrawn);
    }
    void TearDown() override {
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        TaskState = 0;
        KeepChoice = 0;
    }
    // The user clicks answer `i` (or none) and closes the question with OK.
    void answer(int i) {
        SetKeepDialogRunner([this, i](QDialog& d) {
            ++asked;
            caption = d.windowTitle();
            auto* keep = qobject_cast<frmKeep*>(&d);
            if (keep && i >= 0) keep->answer(i)->click();
            return int(QDialog::Accepted);
        });
    }
    QColor shown(frmPic* w, int x, int y) { return QColor(w->Picture1->currentImage().pixel(x, y)); }

    testkit::RecordingTaskView rec;
    testkit::ScriptedAnswers answers;
    frmPic* window = nullptr;
    int asked = 0;
    QString caption;
};

TEST_F(KeepDrawingTest, WithoutARunningTaskNothingIsAskedOrChanged) {
    answer(0);
    for (int16_t state : {int16_t(0), int16_t(-1)}) {
        TaskState = state;
        EXPECT_FALSE(AskKeepDrawing(window->Picture1, "coverage"));
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(shown(window, 30, 5), kDrawn);
    window->Picture1->clearLayer();
    EXPECT_EQ(shown(window, 30, 5), kGround);  // it was never committed
    EXPECT_FALSE(window->PicIsNew);
}

TEST_F(KeepDrawingTest, KeepInActualPictureCommitsAndMarksThePictureUnsaved) {
    TaskState = 11;
    answer(0);
    EXPECT_TRUE(AskKeepDrawing(window->Picture1, "coverage"));
    EXPECT_EQ(caption, "Keep coverage in picture ?");
    window->Picture1->clearLayer();
    EXPECT_EQ(shown(window, 30, 5), kDrawn);
    EXPECT_TRUE(window->PicIsNew);
    EXPECT_EQ(KeepChoice, 0);
}

TEST_F(KeepDrawingTest, KeepInANewPictureCarriesTheDrawingAndTheCorners) {
    TaskState = 11;
    answer(1);
    EXPECT_FALSE(AskKeepDrawing(window->Picture1, "coverage"));
    ASSERT_EQ(PictureWindows().size(), 2u);
    frmPic* copy = PictureWindows()[1];
    EXPECT_EQ(ActivePicture(), copy);
    EXPECT_TRUE(copy->PicIsNew);
    EXPECT_EQ(copy->Pictype, PicMap);
    EXPECT_EQ(copy->Source, "Map source");
    EXPECT_EQ(copy->lon1, 10.0f);
    EXPECT_EQ(copy->lat3, 48.0f);
    EXPECT_EQ(copy->Picture1->ScaleWidth(), 41);
    copy->Picture1->clearLayer();
    EXPECT_EQ(shown(copy, 30, 5), kDrawn);  // kept in the new picture
    EXPECT_EQ(shown(window, 30, 5), kGround);
    EXPECT_FALSE(window->PicIsNew);
    // A new picture window starts the question over at the first answer.
    EXPECT_EQ(KeepChoice, 0);
}

TEST_F(KeepDrawingTest, KeepInANewPictureWithASelectionTakesThePartAndItsCorners) {
    TaskState = 11;
    window->Picture1->Shape2.visible = true;
    window->Picture1->Shape2.rect = QRect(20, 0, 21, 11);  // the north-east quarter, pixels 20..40, 0..10
    answer(1);
    AskKeepDrawing(window->Picture1, "coverage");
    ASSERT_EQ(PictureWindows().size(), 2u);
    frmPic* copy = PictureWindows()[1];
    EXPECT_EQ(copy->Picture1->ScaleWidth(), 21);
    EXPECT_EQ(copy->Picture1->ScaleHeight(), 11);
    EXPECT_EQ(shown(copy, 10, 5), kDrawn);
    EXPECT_NEAR(copy->lon1, 12.0f, 1e-4);
    EXPECT_NEAR(copy->lon2, 14.0f, 1e-4);
    EXPECT_NEAR(copy->lat1, 50.0f, 1e-4);
    EXPECT_NEAR(copy->lat3, 49.0f, 1e-4);
}

TEST_F(KeepDrawingTest, KeepVolatileLeavesTheDrawingUntilTheNextClear) {
    TaskState = 11;
    answer(2);
    EXPECT_FALSE(AskKeepDrawing(window->Picture1, "rings"));
    EXPECT_EQ(caption, "Keep rings in picture ?");
    EXPECT_EQ(shown(window, 30, 5), kDrawn);
    EXPECT_FALSE(window->PicIsNew);
    window->Picture1->clearLayer();
    EXPECT_EQ(shown(window, 30, 5), kGround);
    EXPECT_EQ(KeepChoice, 2);
}

TEST_F(KeepDrawingTest, DoNotKeepAndUnknownAnswersClearTheDrawing) {
    TaskState = 11;
    answer(3);
    EXPECT_FALSE(AskKeepDrawing(window->Picture1, "coverage"));
    EXPECT_EQ(shown(window, 30, 5), kGround);

    // The next question, and one with a stored answer outside the four (another session's), never
    // preselect throwing the drawing away: OK (Enter) keeps it in the actual picture.
    for (const int16_t stored : {int16_t(3), int16_t(7), int16_t(-1)}) {
        SCOPED_TRACE(stored);
        QPainter(&window->Picture1->layer()).fillRect(30, 5, 1, 1, kDrawn);
        KeepChoice = stored;
        std::array<bool, 4> checked{};
        SetKeepDialogRunner([&](QDialog& d) {
            auto* keep = qobject_cast<frmKeep*>(&d);
            for (int i = 0; i < 4; ++i) checked[size_t(i)] = keep->answer(i)->isChecked();
            return int(QDialog::Accepted);
        });
        EXPECT_TRUE(AskKeepDrawing(window->Picture1, "coverage"));
        EXPECT_EQ(checked, (std::array<bool, 4>{true, false, false, false}));
        EXPECT_EQ(KeepChoice, 0);
        EXPECT_EQ(window->Picture1->kept().pixelColor(30, 5), kDrawn);
        QImage ground = window->Picture1->kept();
        ground.fill(kGround);
        window->Picture1->setKept(ground);
    }
    EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(KeepDrawingTest, TheQuestionPreselectsTheLastAnswerAndClosingCountsAsOk) {
    // "Do not keep" is never preselected: after it the question offers "Keep in actual picture".
    for (int16_t stored : {int16_t(0), int16_t(1), int16_t(2), int16_t(3)}) {
        KeepChoice = stored;
        frmKeep question;
        const int preselected = stored == 3 ? 0 : stored;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(question.answer(i)->isChecked(), i == preselected) << stored;
        EXPECT_EQ(question.answer(0)->text(), "Keep in actual picture");
        EXPECT_EQ(question.answer(3)->text(), "Do not keep");
        EXPECT_EQ(question.okButton()->text(), "OK");
    }
    // The close box: the click already stored the answer, which then applies as with OK.
    TaskState = 11;
    KeepChoice = 0;
    SetKeepDialogRunner([](QDialog& d) {
        qobject_cast<frmKeep*>(&d)->answer(3)->click();
        d.reject();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(AskKeepDrawing(window->Picture1, "coverage"));
    EXPECT_EQ(KeepChoice, 3);
    EXPECT_EQ(shown(window, 30, 5), kGround);
}

}  // namespace

// The question stands in the title; the window is wide enough for the whole of it in the title
// bar's bold face beside the window manager's icon and buttons.
TEST(KeepQuestion, TheWindowIsWideEnoughForItsTitle) {
    frmKeep keep;
    const int narrow = keep.sizeHint().width();
    keep.setWindowTitle(QStringLiteral("Keep coverage in picture ?"));
    keep.show();
    QFont bold = keep.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    EXPECT_GE(keep.width(), metrics.horizontalAdvance(keep.windowTitle()) + 4 * metrics.height());
    EXPECT_GT(keep.width(), narrow);
    // The answers and the button still fit.
    for (int i = 0; i < 4; ++i) EXPECT_GE(keep.answer(i)->width(), keep.answer(i)->sizeHint().width());
}
