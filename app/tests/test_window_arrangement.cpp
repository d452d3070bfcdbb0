// Window > Cascade on the sample project with more pictures open: every picture window keeps a
// usable size (its whole picture where the frame has room, never less than half the frame's room
// left at its place), lies inside the frame, and stands a step below and right of the one before.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "PictureOpen.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "Task.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

class WindowArrangement : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet)) << kSampleNet.toStdString();
        answers.setFallback(MsgResult::No);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->showNormal();
        main->resize(1000, 700);
        main->show();
        QElapsedTimer t;
        t.start();
        while (TaskState != 0 && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::processEvents();
        ASSERT_EQ(TaskState, 0);
    }
    void TearDown() override { main.reset(); }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
};

TEST_F(WindowArrangement, CascadeGivesEveryPictureWindowAUsableSize) {
    ASSERT_NE(OpenPicture(QString(), -1), nullptr);
    ASSERT_NE(OpenPicture(QString(), -1), nullptr);
    const std::vector<frmPic*> pictures = PictureWindows();
    ASSERT_GE(pictures.size(), 3u);
    QAction* cascade = main->action(QStringLiteral("mnuWindowCascade"));
    ASSERT_NE(cascade, nullptr);
    cascade->trigger();
    QApplication::processEvents();

    const QRect area = main->mdiArea()->viewport()->rect();
    QPoint previous(-1, -1);
    for (frmPic* w : pictures) {
        SCOPED_TRACE(w->caption().toStdString());
        QWidget* frame = w->frame();
        ASSERT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->isMaximized());
        EXPECT_TRUE(area.contains(frame->geometry()))
            << frame->geometry().x() << "," << frame->geometry().y();
        // The room from the window's place to the frame's far corner.
        const QSize room = area.size() - QSize(frame->x(), frame->y());
        const QSize picture = w->Picture1->size();
        EXPECT_GE(w->width(), std::min(picture.width(), room.width() / 2));
        EXPECT_GE(w->height(), std::min(picture.height(), room.height() / 2));
        // A picture the frame has room for shows whole, without scroll bars.
        const QSize decoration = frame->size() - w->QWidget::size();
        if (room.width() >= picture.width() + decoration.width() &&
            room.height() >= picture.height() + decoration.height()) {
            EXPECT_TRUE(w->HScroll1->isHidden());
            EXPECT_TRUE(w->VScroll1->isHidden());
        }
        EXPECT_GT(frame->x(), previous.x());
        EXPECT_GT(frame->y(), previous.y());
        previous = frame->pos();
    }
}

}  // namespace
