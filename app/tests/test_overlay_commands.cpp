// The map overlay commands through the main window on the sample project: none of them is greyed,
// and the grid dialog's Apply draws the grid into the map picture, kept as answered.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include "CommonDialogs.h"
#include "KeepDrawing.h"
#include "OverlayDialogs.h"
#include "ProgramHooks.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "frmKeep.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Each test starts the program anew on the sample project with its first picture window active.
// Two replaceable runners stand in for the user, so no dialog waits for input.
class OverlayCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ConnectProgram();
        SetSplashMs(0);
    }
    void SetUp() override {
        // Set before the program starts, so that a keep question raised at any point is answered.
        // The title is noted first, then the drawing is kept in the picture it was made in.
        SetKeepDialogRunner([this](QDialog& d) {
            questions << d.windowTitle();
            if (auto* keep = qobject_cast<frmKeep*>(&d)) keep->answer(KeepInActualPicture)->click();
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(QFile::exists(kSampleNet));
        answers.setFallback(MsgResult::No);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
        ASSERT_FALSE(PictureWindows().empty());
        map = PictureWindows().front();
        // The commands are given no picture, so the map has to be the active one.
        ActivatePictureWindow(map);
    }
    void TearDown() override {
        // Runs even when SetUp stopped at a failed assertion. The keep runner holds this fixture's
        // address and must not outlive it.
        SetOverlayDialogRunner({});
        SetKeepDialogRunner({});
        main.reset();
    }

    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    frmPic* map = nullptr;
    QStringList questions;
};

TEST_F(OverlayCommands, NoOverlayCommandStaysGreyed) {
    main->refreshCommands();
    for (const char* name :
         {"mnuGRll", "mnuCircle", "mnuObjects(1)", "mnuObjects(2)", "mnuObjects(3)", "mnuObjects(4)",
          "mnuObjects(5)", "mnuImpTxt", "mnuFlood", "mnuStrat", "mnuContour", "mnuGrey", "mnuShadow",
          "mnuDisScale(0)", "mnuDisScale(3)", "mnuCorners", "mnuPeak", "mnuObject"}) {
        QAction* a = main->action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
}

TEST_F(OverlayCommands, GridDialogDrawsIntoTheMap) {
    // QImage shares its pixels until one side is written to, so this copy keeps the state before
    // the grid.
    const QImage before = map->Picture1->kept();
    SetOverlayDialogRunner([](QDialog& d) {
        auto* grid = qobject_cast<frmDrawGrid*>(&d);
        // Any other dialog is turned down, which leaves the picture unchanged and fails the last
        // check.
        if (!grid) return int(QDialog::Rejected);
        grid->style[0]->click();
        grid->degrees[4]->setChecked(true);  // 1 minute: lines on any sample map
        grid->applyButton->click();
        // Hands back the result Apply left in the dialog instead of assuming Accepted.
        return d.result();
    });
    Command c = FindCommand(QStringLiteral("mnuGRll"));
    ASSERT_TRUE(c);
    c(0);
    QApplication::processEvents();
    // Comparing the whole list also proves that the question came exactly once.
    EXPECT_EQ(questions, QStringList{"Keep grid in picture ?"});
    EXPECT_NE(map->Picture1->kept(), before);
}

}  // namespace
