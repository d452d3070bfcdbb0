// The 3D views as the program connects them: View > "Flight", the picture properties' "3D picture"
// and "Stereo", and the radio link window's Observe items, none of them greyed.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include "ConnectProgram.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "View3DWorld.h"
#include "frmLink.h"
#include "frmPicPro.h"

using namespace orv;

namespace {

TEST(View3DCommands, NothingOfTheSubsystemStaysGreyed) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    ConnectProgram();
    EXPECT_TRUE(static_cast<bool>(FindCommand("mnuViewFlight")));
    {
        frmPicPro pro;
        EXPECT_TRUE(pro.picture3DButton->isEnabled());
        EXPECT_TRUE(pro.stereoButton->isEnabled());
    }
    frmLink link;
    QMenu* observe = link.observeMenu();
    EXPECT_TRUE(observe->isEnabled());
    QStringList items;
    for (QAction* a : observe->actions())
        if (!a->isSeparator()) {
            items << a->text();
            EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
        }
    const QString deg = QString(QChar(0xB0));
    EXPECT_EQ(items, (QStringList{"5" + deg, "10" + deg, "20" + deg, "40" + deg, "80" + deg, "&Large window",
                                  "&Stereo view", "Create normal flight", "Create stereo flight", "&View flight",
                                  "&Options"}));
    ResetProgramHooks();
}

}  // namespace
