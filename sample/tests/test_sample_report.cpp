// The sample opened in the program's own windows, its networks shown with "Show networks" > All:
// the network report computes every net, and the map picture keeps the units and net lines it
// showed before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "ConnectRadioLink.h"
#include "LinkMatrix.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "OrvLibrary.h"
#include "PictureSurface.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmMain.h"
#include "frmPic.h"
#include "frmReport.h"

using namespace orv;

namespace {

// Units whose label shows over the window, by unit number.
std::vector<int> ShownLabels(frmPic* window) {
    std::vector<int> shown;
    if (UnitOverlaySet* set = UnitOverlaysOf(window, false))
        for (size_t i = 1; i < set->Label4.size(); ++i)
            if (set->Label4[i]->isVisibleTo(window->Picture1)) shown.push_back(static_cast<int>(i));
    return shown;
}

int DrawnPixels(const QImage& layer) {
    int n = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) n += qAlpha(layer.pixel(x, y)) != 0;
    return n;
}

TEST(SampleReport, NetworkReportLeavesTheUnitsAndNetLinesOnTheMap) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    ResetProgramHooks();
    ResetTaskState();
    auto main = std::make_unique<frmMain>();
    ConnectNetworks();
    ConnectRadioLink();
    ASSERT_TRUE(OpenNetworks(QStringLiteral(ORV_BIN_DIR "/sample/Sample.net")));
    FindCommand("mnuShowNet")(0);

    const std::vector<frmPic*> pictures = PictureWindows();
    ASSERT_EQ(pictures.size(), 1u);
    frmPic* map = pictures.front();
    const QImage before = map->Picture1->layer().copy();
    const std::vector<int> labelsBefore = ShownLabels(map);
    ASSERT_GT(DrawnPixels(before), 0) << "no net lines or unit marks drawn";
    ASSERT_FALSE(labelsBefore.empty()) << "no unit labels shown";

    // The report window is modal: note that it opened and close it.
    bool reported = false;
    std::function<void(int)> watch = [&](int turns) {
        QTimer::singleShot(10, [&, turns] {
            if (auto* w = qobject_cast<frmReport*>(QApplication::activeModalWidget())) {
                reported = true;
                w->close();
            } else if (turns > 0) {
                watch(turns - 1);
            }
        });
    };
    watch(6000);  // up to a minute: the report opens once the command has worked out the links
    FindCommand("mnuReport")(0);
    ASSERT_TRUE(reported);
    EXPECT_EQ(TaskState, 0);

    EXPECT_TRUE(map->Picture1->layer() == before) << "the net lines and unit marks changed";
    EXPECT_EQ(ShownLabels(map), labelsBefore);

    for (frmPic* p : PictureWindows()) delete p->frame();
    main.reset();
    ResetProgramHooks();
    ClearNewProjectSteps();
    LinkMatrix.shrink();
    lib32::Unload();
}

}  // namespace
