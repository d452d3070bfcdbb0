// The fixture of the whole-program walks: the program started on the sample project (or on a
// command line of the test's own), its windows worked by the test or cancelled, every window's class
// recorded, and menu items run to the end of their task.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <functional>
#include <memory>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectCoverage.h"
#include "ConnectLiveLinks.h"
#include "ConnectNetworkWindows.h"
#include "KeepDrawing.h"
#include "MapHistory.h"
#include "OverlayDialogs.h"
#include "ProgramHooks.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "StatusStrip.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmMain.h"
#include "frmMerge.h"
#include "frmPic.h"

namespace orv::testkit {

class ProgramWalk : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareProgram(); }

    // Message boxes are cancelled unless a test scripts them; windows go to `onDialog` (cancelled
    // without it) and the merge window is cancelled; every window's class is recorded in `dialogs`.
    // The keep question is the test's own (`keepRunner`): by default it keeps the drawing as a volatile one.
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet)) << kSampleNet.toStdString();
        answers.setFallback(MsgResult::Cancel);
        const DialogRunner runner = [this](QDialog& d) {
            dialogs << QString::fromLatin1(d.metaObject()->className());
            if (onDialog) return onDialog(d);
            return int(QDialog::Rejected);
        };
        SetDialogRunner(runner);
        SetNetworkDialogRunner(runner);
        SetOverlayDialogRunner(runner);
        SetCoverageDialogRunner(runner);
        SetLiveLinkDialogRunner(runner);
        SetMergeDialogRunner([this](frmMerge&) {
            dialogs << QStringLiteral("frmMerge");
            return int(QDialog::Rejected);
        });
        SetKeepDialogRunner([this](QDialog& d) {
            keepCaptions << d.windowTitle();
            if (keepRunner) return keepRunner(d);
            KeepChoice = KeepVolatile;
            return int(QDialog::Accepted);
        });
        // Each test is a fresh run of the program, whose map history starts empty.
        ResetMapHistory();
    }
    void TearDown() override {
        SetDialogRunner({});
        SetNetworkDialogRunner({});
        SetOverlayDialogRunner({});
        SetCoverageDialogRunner({});
        SetLiveLinkDialogRunner({});
        SetKeepDialogRunner({});
        SetMergeDialogRunner({});
        TaskState = 0;
        main.reset();
    }

    void start(const QString& commandLine) {
        main = StartProgram(commandLine);
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
        ASSERT_TRUE(WaitIdle(60000));
    }
    // The program on the sample project, its map window the active one (in `map`).
    void startOnSample() {
        start(QLatin1Char('"') + kSampleNet + QLatin1Char('"'));
        ASSERT_FALSE(PictureWindows().empty());
        map = PictureWindows().front();
        ActivatePictureWindow(map);
    }

    // Lets the program run until the task frame is idle, for at most `ms` milliseconds.
    static bool WaitIdle(int ms) {
        QElapsedTimer t;
        t.start();
        do {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        } while (TaskState != 0 && t.elapsed() < ms);
        QApplication::processEvents();
        return TaskState == 0;
    }
    static bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Runs a menu item to its end.
    void run(const QString& item) {
        QAction* a = main->action(item);
        ASSERT_NE(a, nullptr) << item.toStdString();
        ASSERT_TRUE(a->isEnabled()) << item.toStdString();
        a->trigger();
        EXPECT_TRUE(WaitIdle(120000)) << item.toStdString();
    }
    QString status() const { return main->statusStrip()->statusLabel()->text(); }
    // Writes `bytes` to `name` in the test's own folder (or to `name` itself when it is a path).
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = name.contains(QLatin1Char('/')) ? name : ws.file(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
        return path;
    }
    // Every file dialog answers with `path`; other dialogs go to `then` (cancelled without it).
    void chooseFile(const QString& path, std::function<int(QDialog&)> then = {}) {
        onDialog = [path, then](QDialog& d) {
            if (auto* f = qobject_cast<QFileDialog*>(&d)) {
                f->selectFile(path);
                return int(QDialog::Accepted);
            }
            return then ? then(d) : int(QDialog::Rejected);
        };
    }
    // How many unit labels show on the picture of `w`.
    static int VisibleUnitLabels(frmPic* w) {
        int n = 0;
        if (UnitOverlaySet* set = UnitOverlaysOf(w, false))
            for (size_t i = 1; i < set->Label4.size(); ++i) n += set->Label4[i]->isVisible() ? 1 : 0;
        return n;
    }

    TempWorkspace ws;
    ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    QPointer<frmPic> map;
    QStringList dialogs;
    QStringList keepCaptions;
    std::function<int(QDialog&)> onDialog;
    std::function<int(QDialog&)> keepRunner;
};

}  // namespace orv::testkit
