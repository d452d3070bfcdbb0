// The menu commands of the network windows: which are offered, and the New networks command's
// question, re-allocation and new project.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include "AppSettings.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "frmNet.h"
#include "frmNewNet.h"

using namespace orv;
using orv::testkit::ScriptedAnswers;
using orv::testkit::TempWorkspace;

namespace {

// The hooks are reset before ConnectNetworkWindows registers the commands, so each test finds only
// what that call connected. The fixed project name lets the test check the question word for word.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramHooks();
        ResetNetworks();
        ResetMapData();
        AllocNetworks(3, 10, 10);
        CurrentNetFile = QStringLiteral("old.net");
        ConnectNetworkWindows();
    }
    void TearDown() override {
        // A runner may capture locals of its test by reference, so it is removed as soon as the
        // test body has ended.
        SetNetworkDialogRunner({});
        ResetProgramHooks();
        ResetNetworks();
        ResetMapData();
    }
    TempWorkspace ws;
};

TEST_F(CommandsTest, EveryWindowHasItsCommand) {
    for (const char* name : {"mnuFileUnit", "mnuFileNet", "mnuFileNewNet", "mnuFileSaveAll", "mnuManager"})
        EXPECT_TRUE(FindCommand(QString::fromLatin1(name))) << name;
}

TEST_F(CommandsTest, NewNetworksAsksThenReallocatesFromTheWindow) {
    int shown = 0;
    SetNetworkDialogRunner([&shown](QDialog& d) {
        ++shown;
        // The cast gives null for any other dialog, which would still be counted in shown.
        if (auto* w = qobject_cast<frmNewNet*>(&d)) {
            w->netsEdit->setText(QStringLiteral("7"));
            w->unitsEdit->setText(QStringLiteral("30"));
            w->systemsEdit->setText(QStringLiteral("12"));
            w->applyButton->click();
        }
        return int(QDialog::Accepted);
    });
    ScriptedAnswers answers;
    answers.push(MsgResult::No);
    FindCommand(QStringLiteral("mnuFileNewNet"))(0);
    EXPECT_EQ(answers.last(), QStringLiteral("Erase all data in memory for network \r\nold.net?"));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(Nets.upper(), 3);
    answers.push(MsgResult::Yes);
    FindCommand(QStringLiteral("mnuFileNewNet"))(0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Nets.upper(), 7);
    EXPECT_EQ(Units.upper(), 30);
    EXPECT_EQ(Systems.upper(), 12);
    EXPECT_NE(CurrentNetFile, QStringLiteral("old.net"));
    EXPECT_TRUE(CurrentNetFile.endsWith(QStringLiteral(".net")));
}

// Three passes through the same command: a change that is cancelled, OK without a change, and OK
// with one. Only the last may set NetChanged, so the flag must follow a real difference and not
// the button pressed. The order matters, as the flag is cleared just once, before the first pass.
TEST_F(CommandsTest, NetworksPropertiesCancelFromTheMenu) {
    SetNetworkDialogRunner([](QDialog& d) {
        if (auto* w = qobject_cast<frmNet*>(&d)) {
            // The name is edited before Cancel is pressed, so the unchanged name afterwards shows
            // that the edit was dropped or undone.
            w->netNameEdit->setText(QStringLiteral("Changed"));
            w->cancelButton->click();
        }
        return int(QDialog::Rejected);
    });
    const QString before = Nets(1).Name;
    NetChanged = false;
    FindCommand(QStringLiteral("mnuFileNet"))(0);
    EXPECT_EQ(Nets(1).Name, before);
    // Cancelled, the project is as it was: nothing to save.
    EXPECT_FALSE(NetChanged);
    // Looked at and closed with OK: still nothing; a change kept with OK is.
    SetNetworkDialogRunner([](QDialog& d) {
        if (auto* w = qobject_cast<frmNet*>(&d)) w->applyButton->click();
        return int(QDialog::Accepted);
    });
    FindCommand(QStringLiteral("mnuFileNet"))(0);
    EXPECT_FALSE(NetChanged);
    SetNetworkDialogRunner([](QDialog& d) {
        if (auto* w = qobject_cast<frmNet*>(&d)) {
            w->netNameEdit->setText(QStringLiteral("Changed"));
            w->applyButton->click();
        }
        return int(QDialog::Accepted);
    });
    FindCommand(QStringLiteral("mnuFileNet"))(0);
    EXPECT_TRUE(NetChanged);
}

}  // namespace
