// The radio link window's Observe items that end the window ("Large window", "Stereo view"), clicked
// in its own menu as a user clicks them on the sample project: the window is not deleted while its
// menu handles the click, the view comes up in a new picture window, and the program answers
// afterwards (the main window's commands run, the link window opens again).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include "LinkModel.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "Task.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Lets events run until `done` holds, for at most `ms` milliseconds.
template <typename Done>
bool WaitFor(Done done, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Clicks `item` of the pop-up `menu` with the mouse, as a user does: the menu handles the press and
// the release itself.
void ClickMenuItem(QMenu* menu, QAction* item) {
    menu->popup(QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    const QPoint at = menu->actionGeometry(item).center();
    QTest::mouseMove(menu, at);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
}

class LinkWindowEnds : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet)) << kSampleNet.toStdString();
        answers.setFallback(MsgResult::No);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        ASSERT_TRUE(WaitFor([] { return TaskState == 0; }));
        ASSERT_FALSE(PictureWindows().empty());
    }
    void TearDown() override { main.reset(); }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
};

TEST_P(LinkWindowEnds, TheViewOpensAndTheProgramAnswersAfterwards) {
    const bool stereo = GetParam();
    OpenRadioLink(1, 2);
    QPointer<frmLink> link = LinkWindow();
    ASSERT_TRUE(link && link->isVisible());
    QAction* item = link->observeAction(stereo ? 7 : 6);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->text(), stereo ? "&Stereo view" : "&Large window");
    const std::vector<frmPic*> before = PictureWindows();

    ClickMenuItem(link->observeMenu(), item);
    // The menu has returned: the window it belongs to is still there.
    EXPECT_FALSE(link.isNull());

    // The view is drawn into a new picture window; the link window has gone.
    ASSERT_TRUE(WaitFor([&] { return PictureWindows().size() > before.size() && TaskState == 0; }));
    ASSERT_TRUE(WaitFor([&] { return link.isNull(); }));
    frmPic* view = PictureWindows().back();
    EXPECT_EQ(view->Pictype, PicObservation);
    EXPECT_TRUE(view->Source.startsWith("Observation view from ")) << view->Source.toStdString();

    // The program answers: a command of the main window runs, and the link window opens again
    // and computes its pair.
    QAction* statusBar = main->action(QStringLiteral("mnuViewStatusBar"));
    ASSERT_NE(statusBar, nullptr);
    const bool shown = statusBar->isChecked();
    statusBar->trigger();
    EXPECT_NE(statusBar->isChecked(), shown);
    statusBar->trigger();
    OpenRadioLink(1, 2);
    ASSERT_TRUE(LinkWindow());
    EXPECT_TRUE(LinkWindow()->isVisible());
    EXPECT_EQ(LinkWindow()->txUnit(), 1);
    EXPECT_EQ(LinkWindow()->rxUnit(), 2);
    CloseRadioLink();
    QApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(LargeAndStereo, LinkWindowEnds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "StereoView" : "LargeWindow"; });

}  // namespace
