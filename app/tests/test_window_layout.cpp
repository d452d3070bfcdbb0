// Every window of the program, opened offscreen on the sample project as its command opens it, shows
// each of its texts whole, at the platform's font and at one and a half times that size. The windows
// are those the program registers at start-up, so a window added later is checked by construction.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include "LayoutCheck.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Startup.h"
#include "WindowRegistry.h"
#include "frmMain.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// The platform's own font, before any test scales it.
QFont PlatformFont() {
    static const QFont font = QApplication::font();
    return font;
}

// With ORV_LAYOUT_SHOTS naming a folder, a picture of every window checked is kept there.
void KeepShot(QWidget* window, const QString& name, double scale) {
    const QString folder = qEnvironmentVariable("ORV_LAYOUT_SHOTS");
    if (folder.isEmpty()) return;
    window->grab().save(QStringLiteral("%1/%2-%3.png").arg(folder, name).arg(scale), "PNG");
}

// A shown window, its layout settled.
void ShowAndSettle(QWidget* window) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window)) << window->metaObject()->className();
    QApplication::processEvents();
}

class WindowLayout : public ::testing::TestWithParam<double> {
protected:
    static void SetUpTestSuite() {
        PlatformFont();
        ConnectProgram();
        SetSplashMs(0);
    }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet)) << kSampleNet.toStdString();
        answers.setFallback(MsgResult::No);
        QFont font = PlatformFont();
        font.setPointSizeF(font.pointSizeF() * GetParam());
        QApplication::setFont(font);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        // Three quarters of a desktop of 1600 x 1000, as a first start opens it there.
        main->showNormal();
        main->resize(1200, 750);
        ShowAndSettle(main.get());
    }
    void TearDown() override {
        main.reset();
        QApplication::setFont(PlatformFont());
    }

    // Opens registered window `f`, checks it and closes it again.
    void checkWindow(const WindowFactory& f) {
        SCOPED_TRACE(f.name.toStdString());
        QPointer<QWidget> made = f.make();
        ASSERT_FALSE(made.isNull()) << "no window made";
        // A window that opens inside the main window's frame is checked in its own sub-window.
        QWidget* root = made->isWindow() ? made.data() : made->window();
        if (root == main.get()) {
            auto* sub = qobject_cast<QMdiSubWindow*>(made->parentWidget());
            root = sub ? static_cast<QWidget*>(sub) : made.data();
        }
        QPointer<QWidget> guard(root);
        ShowAndSettle(root);
        const auto cuts = testkit::FindCutTexts(root);
        KeepShot(root, f.name, GetParam());
        EXPECT_TRUE(cuts.empty()) << f.name.toStdString() << " at " << GetParam() << "x the font:\n"
                                  << testkit::Describe(cuts).toStdString();
        if (guard && guard != main.get()) delete guard.data();
        QApplication::processEvents();
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
};

TEST_P(WindowLayout, EveryRegisteredWindowShowsItsTextsWhole) {
    ASSERT_FALSE(RegisteredWindows().empty());
    for (const WindowFactory& f : RegisteredWindows()) checkWindow(f);
}

TEST_P(WindowLayout, MainWindowShowsItsTextsWhole) {
    const auto cuts = testkit::FindCutTexts(main.get());
    KeepShot(main.get(), QStringLiteral("frmMain"), GetParam());
    EXPECT_TRUE(cuts.empty()) << testkit::Describe(cuts).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowLayout, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return info.param == 1.0 ? std::string("PlatformFont")
                                                      : std::string("LargerFont");
                         });

// The registry holds the windows of every subsystem the program plugs in, the core's own included.
TEST(WindowRegistryContents, HoldsTheWindowsOfTheCoreElevationAndPictures) {
    ConnectProgram();
    QStringList names;
    for (const WindowFactory& f : RegisteredWindows()) names << f.name;
    for (const char* name : {"frmConversion", "frmAbout", "frmSplash", "OpenFileDialog", "SaveFileDialog",
                             "PickColor", "PickFont", "BrowseFolder", "frmMapPro", "frmDMS", "frmData",
                             "frmPreferences", "frmGrid", "frmCity", "frmColors", "frmPic"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(name))) << name;
    EXPECT_EQ(names.removeDuplicates(), 0);
}

}  // namespace
