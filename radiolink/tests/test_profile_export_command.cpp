// The export dialog's choices and the export command: pair check, save dialog, file, and the
// program or viewer started on it.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "CommonDialogs.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "Paths.h"
#include "ProfileExport.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmExport.h"

using namespace orv;

namespace {

// Builds export dialogs on global link state and checks what they read and write back, then runs
// the whole command with its outside services replaced by test functions. The dialog leaves its
// answer in TaskState and its resolution in ProfileRecords; the command goes on from there to the
// save path, the written file and then OvPath or the viewer. These globals outlive a test, so
// SetUp resets them and TearDown clears TaskState again. The command fixture extends the dialog
// fixture and must run its SetUp first.
class ExportDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetLinkState();
        ResetProfileExport();
        TaskState = 0;
        // Profile[1] counts intervals and a path has one more point than that, so 157 is what
        // makes the dialog say "Original (158)".
        Profile[1] = 157;
    }
    void TearDown() override { TaskState = 0; }
};

TEST_F(ExportDialogTest, LoadsWithOriginalAndOvPath) {
    frmExport d;
    EXPECT_EQ(d.windowTitle(), "Export path profile");
    EXPECT_EQ(d.resolutionFrame()->title(), "Resolution");
    EXPECT_EQ(d.destinationFrame()->title(), "Destination");
    EXPECT_EQ(d.resolutionOption(0)->text(), "Original (158)");
    EXPECT_EQ(d.resolutionOption(1)->text(), "Custom");
    EXPECT_EQ(d.recordsLabel()->text(), "Nb of records");
    EXPECT_EQ(d.destinationOption(0)->text(), "OvPath");
    EXPECT_EQ(d.destinationOption(1)->text(), "Notepad");
    EXPECT_EQ(d.applyButton()->text(), "Apply");
    EXPECT_TRUE(d.resolutionOption(0)->isChecked());
    EXPECT_TRUE(d.destinationOption(0)->isChecked());
    // A record count of 0 stands for Original, so the box shows 0 and stays disabled until Custom
    // is picked.
    EXPECT_FALSE(d.recordsBox()->isEnabled());
    EXPECT_EQ(d.recordsBox()->text(), "0");
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST_F(ExportDialogTest, KeepsTheLastCustomChoice) {
    ProfileRecords = 25;
    frmExport d;
    EXPECT_TRUE(d.resolutionOption(1)->isChecked());
    EXPECT_TRUE(d.recordsBox()->isEnabled());
    EXPECT_EQ(d.recordsBox()->text(), "25");
    EXPECT_EQ(d.recordsBox()->selectedText(), "25");
}

TEST_F(ExportDialogTest, RecordsBoxFollowsTheResolution) {
    frmExport d;
    d.resolutionOption(1)->setChecked(true);
    EXPECT_TRUE(d.recordsBox()->isEnabled());
    d.resolutionOption(0)->setChecked(true);
    EXPECT_FALSE(d.recordsBox()->isEnabled());
}

TEST_F(ExportDialogTest, ApplyStoresTheChoice) {
    struct Case {
        bool custom;
        const char* typed;
        bool viewer;
        int16_t records, answer;
    };
    // Custom counts are held to 3 through 2000: 2500 becomes 2000 and an empty box becomes 3. A
    // fraction is cut, so 10.5 gives 10. With Original the typed 50 is ignored and 0 is stored.
    const Case cases[] = {{true, "2500", false, 2000, ExportToOvPath},
                          {true, "", true, 3, ExportToViewer},
                          {true, "10.5", false, 10, ExportToOvPath},
                          {false, "50", true, 0, ExportToViewer}};
    for (const Case& c : cases) {
        // None of the cases expects 7, so a dialog that stores nothing fails every one of them.
        ProfileRecords = 7;
        frmExport d;
        d.resolutionOption(c.custom ? 1 : 0)->setChecked(true);
        d.recordsBox()->setText(c.typed);
        d.destinationOption(c.viewer ? 1 : 0)->setChecked(true);
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(ProfileRecords, c.records) << c.typed;
        EXPECT_EQ(TaskState, c.answer) << c.typed;
        TaskState = 0;
    }
}

TEST_F(ExportDialogTest, EscapeChangesNothing) {
    ProfileRecords = 40;
    frmExport d;
    d.show();
    // Both options are changed before Escape, which shows that toggling them does not reach the
    // globals until Apply.
    d.resolutionOption(0)->setChecked(true);
    d.destinationOption(1)->setChecked(true);
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_EQ(ProfileRecords, 40);
    EXPECT_EQ(TaskState, 0);
}

// The command with every outside service recorded.
class ExportCommandTest : public ExportDialogTest {
protected:
    void SetUp() override {
        ExportDialogTest::SetUp();
        ResetNetworks();
        NetModel.allocate(1, 10, 10);
        Units(1).Name = QStringLiteral("Alpha");
        Units(2).Name = QStringLiteral("Bravo");
        // Elevations start at index 3, so the 158 points fill entries 3 to 160. With Profile[2] as
        // the spacing in metres, the path is 157 * 50 = 7850 m long.
        for (int i = 0; i <= 157; ++i) Profile[size_t(i + 3)] = 100;
        Profile[2] = 50;
        SetProgramFolder(work_.file("program/"));
        QDir().mkpath(work_.file("program"));
        ProfileExportServices s;
        // Without a chooser the dialog is rejected untouched, as if cancelled. Otherwise the
        // chooser sets the options and apply() stores them and sets the result, so no event loop
        // is needed.
        s.runDialog = [this](frmExport& d) {
            ++dialogs_;
            if (!chooser_) return int(QDialog::Rejected);
            chooser_(d);
            d.apply();
            return d.result();
        };
        s.saveFile = [this](QWidget*, const QString& initial) {
            proposed_ << initial;
            return savePath_;
        };
        s.startProgram = [this](const QString& program, const QStringList& args) {
            started_ << program;
            startArgs_ = args;
            return true;
        };
        s.viewText = [this](const QString& path) {
            viewed_ << path;
            return true;
        };
        SetProfileExportServices(std::move(s));
    }
    void TearDown() override {
        // The service functions capture this fixture, so they are removed before it is destroyed
        // and their pointer dangles.
        SetProfileExportServices({});
        SetProgramFolder(QString());
        ExportDialogTest::TearDown();
    }
    void choose(bool viewer) {
        chooser_ = [viewer](frmExport& d) { d.destinationOption(viewer ? 1 : 0)->setChecked(true); };
    }
    // The command starts OvPath only if the program is in the program folder, so a test that
    // expects a start calls this first. The script itself never runs, since startProgram is
    // replaced. A failed ASSERT here leaves only this helper, not the calling test.
    void installOvPath() {
        QFile f(work_.file("program/ovpath"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // Checked after finished, cancelled and failed runs alike: a leftover answer or override
    // cursor would outlast the command and affect the rest of the application.
    void expectIdle() {
        EXPECT_EQ(TaskState, 0);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    testkit::TempWorkspace work_;
    testkit::ScriptedAnswers answers_;
    std::function<void(frmExport&)> chooser_;
    // What the replaced save dialog returns; empty means the user cancelled.
    QString savePath_;
    int dialogs_ = 0;
    QStringList proposed_, started_, viewed_, startArgs_;
    // Passed to every run and updated by it: the last accepted path, which becomes the next
    // proposal.
    QString exportPath_;
};

TEST_F(ExportCommandTest, CancelledDialogDoesNothing) {
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(proposed_.isEmpty());
    EXPECT_TRUE(exportPath_.isEmpty());
    EXPECT_TRUE(answers_.shown().isEmpty());
    expectIdle();

    // A state left set by someone else is neither taken for an answer nor cleared.
    TaskState = 1;
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_TRUE(proposed_.isEmpty());
    EXPECT_EQ(TaskState, 1);
}

TEST_F(ExportCommandTest, InvalidPairIsRefused) {
    choose(true);
    // A usable path is set so that a command which let a bad pair through would leave a file
    // behind.
    savePath_ = work_.file("never.txt");
    const int16_t pairs[][2] = {{0, 2}, {1, 0}, {3, 3}, {1, 11}};
    for (const auto& p : pairs) {
        answers_.clear();
        RunProfileExport(nullptr, p[0], p[1], 1, exportPath_);
        EXPECT_EQ(answers_.shown(), QStringList{"No valid data to export"}) << p[0] << "-" << p[1];
        expectIdle();
    }
    EXPECT_TRUE(proposed_.isEmpty());
    EXPECT_FALSE(QFile::exists(savePath_));
    EXPECT_TRUE(viewed_.isEmpty());
    EXPECT_TRUE(started_.isEmpty());
}

TEST_F(ExportCommandTest, ViewerExportAndTheNextProposal) {
    choose(true);
    const QString first = work_.file("first profile.txt");
    // The blanks around the answer are trimmed, while the one inside the file name stays.
    savePath_ = "  " + first + " ";
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_EQ(proposed_, QStringList{UserDataFolder() + "profile.txt"});
    EXPECT_EQ(exportPath_, first);
    ASSERT_TRUE(QFile::exists(first));
    EXPECT_EQ(viewed_, QStringList{first});
    EXPECT_TRUE(started_.isEmpty());
    expectIdle();

    savePath_ = work_.file("second.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_EQ(proposed_.value(1), first);
    EXPECT_EQ(exportPath_, savePath_);
    EXPECT_TRUE(QFile::exists(savePath_));
}

TEST_F(ExportCommandTest, CancelledSaveWritesNothing) {
    choose(true);
    savePath_.clear();
    // A path remembered earlier must survive the cancel: it is proposed and kept, but no file
    // appears under it.
    exportPath_ = work_.file("kept.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_EQ(proposed_, QStringList{work_.file("kept.txt")});
    EXPECT_EQ(exportPath_, work_.file("kept.txt"));
    EXPECT_FALSE(QFile::exists(exportPath_));
    EXPECT_TRUE(viewed_.isEmpty());
    expectIdle();
}

TEST_F(ExportCommandTest, OvPathGetsThePathAsOneArgument) {
    installOvPath();
    choose(false);
    // Blanks and shell characters stay inside the one argument.
    savePath_ = work_.file("a b;$(touch x)'.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_EQ(started_, QStringList{work_.file("program/ovpath")});
    EXPECT_EQ(startArgs_, QStringList{savePath_});
    EXPECT_TRUE(QFile::exists(savePath_));
    EXPECT_TRUE(viewed_.isEmpty());
    expectIdle();
}

TEST_F(ExportCommandTest, MissingOvPathIsSkipped) {
    // Without installOvPath the program folder holds no ovpath. The export still counts as done:
    // the file is written and no message appears.
    choose(false);
    savePath_ = work_.file("p.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_TRUE(QFile::exists(savePath_));
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_TRUE(viewed_.isEmpty());
    EXPECT_TRUE(answers_.shown().isEmpty());
    expectIdle();
}

TEST_F(ExportCommandTest, UnwritableFileIsReportedAndNothingStarts) {
    // With OvPath installed, an empty started_ proves that the failed write stopped the command,
    // not a missing program.
    installOvPath();
    choose(false);
    savePath_ = work_.file("no such folder/p.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    ASSERT_EQ(answers_.shown().size(), 1);
    EXPECT_TRUE(answers_.last().startsWith("The profile file " + savePath_ + " could not be written"))
        << answers_.last().toStdString();
    EXPECT_TRUE(started_.isEmpty());
    EXPECT_TRUE(viewed_.isEmpty());
    expectIdle();
}

TEST_F(ExportCommandTest, FailedStartStillEndsTheCommand) {
    installOvPath();
    choose(false);
    // These services replace the fixture's as a whole. The dialog is applied with its defaults,
    // which lead to OvPath, and the program must be installed for a start to be tried at all.
    ProfileExportServices s;
    s.runDialog = [](frmExport& d) {
        d.apply();
        return d.result();
    };
    s.saveFile = [this](QWidget*, const QString&) { return work_.file("p.txt"); };
    s.startProgram = [](const QString&, const QStringList&) { return false; };
    SetProfileExportServices(std::move(s));
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    EXPECT_TRUE(QFile::exists(work_.file("p.txt")));
    EXPECT_TRUE(answers_.shown().isEmpty());
    expectIdle();
}

TEST_F(ExportCommandTest, SaveDialogAsksForATextFile) {
    // saveFile stays unset, so the command builds its own QFileDialog, which the dialog runner
    // below receives.
    ProfileExportServices s;
    s.runDialog = [](frmExport& d) {
        d.destinationOption(1)->setChecked(true);
        d.apply();
        return d.result();
    };
    s.viewText = [this](const QString& path) {
        viewed_ << path;
        return true;
    };
    SetProfileExportServices(std::move(s));
    QString title, filter, suffix;
    QStringList selected;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // Reads the dialog's settings instead of showing it, then rejects it so that the command ends
    // as cancelled.
    SetDialogRunner([&](QDialog& d) {
        auto* f = qobject_cast<QFileDialog*>(&d);
        if (!f) return int(QDialog::Rejected);
        title = f->windowTitle();
        filter = f->nameFilters().value(0);
        suffix = f->defaultSuffix();
        selected = f->selectedFiles();
        mode = f->acceptMode();
        return int(QDialog::Rejected);
    });
    exportPath_ = work_.file("old.txt");
    RunProfileExport(nullptr, 1, 2, 1, exportPath_);
    // The runner holds references to local variables, so it is removed before they go out of
    // scope.
    SetDialogRunner({});
    EXPECT_EQ(title, "Save profile");
    EXPECT_EQ(filter, "Text file (*.TXT)");
    EXPECT_EQ(suffix, "txt");
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(selected, QStringList{work_.file("old.txt")});
    EXPECT_TRUE(viewed_.isEmpty());
    expectIdle();
}

}  // namespace
