// The "Network report" command: the link table of every net, the modal window unless stopped, and
// the table given back in every case.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ConnectNetReport.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "frmReport.h"
#include "net_report_fixture.h"

using namespace orv;
using namespace orv::testkit;

namespace {

class ReportCommand : public NetReportTest {
protected:
    void SetUp() override {
        NetReportTest::SetUp();
        ResetProgramHooks();
        ResetTaskState();
    }
    void TearDown() override {
        SetLinkMatrixComputer(nullptr);
        ResetProgramHooks();
        ResetTaskState();
        NetReportTest::TearDown();
    }

    // A computation that fills the table as the fixture does, seen by the command as task 20.
    void InstallComputer(bool stop) {
        SetLinkMatrixComputer([this, stop](bool allNets) {
            ++computed;
            sawAllNets = allNets;
            BuildProject();
            TaskState = stop ? 0 : 20;
        });
    }

    // Notes the modal window once the event loop finds one open, then closes it. The window's own
    // report lets events run before it is shown, so the watch looks again on later turns.
    void WatchForWindow(int turns = 200) {
        QTimer::singleShot(0, [this, turns] {
            auto* w = qobject_cast<frmReport*>(QApplication::activeModalWidget());
            if (!w) {
                if (turns > 0) WatchForWindow(turns - 1);
                return;
            }
            opened = true;
            shownRuns = static_cast<int>(w->surface()->runs().size());
            matrixNets = LinkMatrix.nets();
            w->close();
        });
    }

    int computed = 0;
    bool sawAllNets = false;
    bool opened = false;
    int shownRuns = 0;
    int matrixNets = 0;
};

TEST_F(ReportCommand, RegisteredOnlyWithTheLinkComputation) {
    ConnectNetReport();
    EXPECT_FALSE(FindCommand("mnuReport"));
    InstallComputer(false);
    ConnectNetReport();
    EXPECT_TRUE(FindCommand("mnuReport"));
}

TEST_F(ReportCommand, ComputesEveryNetShowsTheWindowAndShrinksTheTable) {
    InstallComputer(false);
    ConnectNetReport();
    CurrentNet = 2;
    WatchForWindow();
    FindCommand("mnuReport")(0);
    EXPECT_EQ(computed, 1);
    EXPECT_TRUE(sawAllNets);
    EXPECT_TRUE(opened);
    EXPECT_GT(shownRuns, 0);
    EXPECT_EQ(matrixNets, 3);
    EXPECT_EQ(TaskState, 0);
    EXPECT_EQ(LinkMatrix.nets(), 1);
    EXPECT_EQ(LinkMatrix.units(), 1);
}

TEST_F(ReportCommand, AStoppedComputationOpensNoWindow) {
    InstallComputer(true);
    ConnectNetReport();
    WatchForWindow();
    FindCommand("mnuReport")(0);
    EXPECT_EQ(computed, 1);
    EXPECT_FALSE(opened);
    EXPECT_EQ(LinkMatrix.nets(), 1);
    EXPECT_EQ(LinkMatrix.units(), 1);
}

}  // namespace
