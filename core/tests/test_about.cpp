// The splash and About windows: their version texts, the two links opened in the desktop's browser,
// the system information button where the platform has no viewer, and Help > About.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "Geodesy.h"
#include "MsgBox.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "frmAbout.h"
#include "frmMain.h"
#include "frmSplash.h"

using namespace orv;

namespace {

// Receives the addresses the program hands to the desktop's browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Found by its name in setUrlHandler, so it must remain a slot with this spelling. A wrong
    // name would compile and fail only at run time.
    void open(const QUrl& url) { opened << url; }
};

// Replaces state shared by the whole process, namely the application version, the URL handlers and
// the program hooks, and puts it back after each test so that the tests do not depend on their
// order.
class AboutTest : public ::testing::Test {
protected:
    void SetUp() override {
        kept_ = QCoreApplication::applicationVersion();
        // A fixed version with three different parts lets the tests tell which parts each window
        // shows.
        QCoreApplication::setApplicationVersion(QStringLiteral("2.7.15"));
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        ResetProgramHooks();
        frmMain::SetExitWaitMs(0);
    }
    void TearDown() override {
        // The handlers point to the `browser` member, so they are removed while it still exists;
        // the members are destroyed only after TearDown.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCoreApplication::setApplicationVersion(kept_);
        ResetProgramHooks();
    }
    BrowserStandIn browser;
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;

private:
    QString kept_;
};

// The same version 2.7.15 appears as 2.7 on the splash window and in full in the About window.
TEST_F(AboutTest, SplashShowsMajorMinorAndAboutTheWholeVersion) {
    frmSplash splash(nullptr);
    EXPECT_EQ(splash.versionLabel->text(), QString("Version 2.7"));
    EXPECT_EQ(splash.productLabel->text(), VersionProduct.isEmpty() ? AppTitle() : VersionProduct);
    EXPECT_EQ(splash.companyLabel->text(), VersionCompany);

    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About ") + AppTitle());
    EXPECT_EQ(about.versionLabel->text(), QString("Version 2.7.15"));
    EXPECT_EQ(about.titleLabel->text(), AppTitle());
    EXPECT_EQ(about.sysInfoButton->text(), QString("&System Info..."));
    EXPECT_EQ(about.okButton->text(), QString("OK"));
    EXPECT_TRUE(about.okButton->isDefault());
    // The expected links depend on the edition: a partner edition shows its own address first and
    // leaves the second link empty.
    EXPECT_EQ(about.firstLink->text(), PartnerEdition ? PartnerSiteAddress() : ProductSiteAddress());
    EXPECT_EQ(about.secondLink->text(), PartnerEdition ? QString() : AuthorPageAddress());
}

TEST_F(AboutTest, ALinkOpensInTheBrowserMinimisesTheMainWindowAndCloses) {
    frmMain main;
    main.show();
    frmAbout about(&main);
    about.show();
    // Written in capitals, the address is still opened in lower case.
    about.firstLink->setText(QStringLiteral("HTTPS://Orvesa.Example.ORG/Page"));
    // Pressing only colours the link red; opening waits for the release, so the colour has to be
    // checked between the two.
    QTest::mousePress(about.firstLink, Qt::LeftButton);
    EXPECT_EQ(about.firstLink->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QTest::mouseRelease(about.firstLink, Qt::LeftButton);
    ASSERT_EQ(browser.opened.size(), 1);
    // QUrl itself lowers the scheme and the host but not the path, so "/page" is the part that
    // proves the window lowers the text.
    EXPECT_EQ(browser.opened.front(), QUrl("https://orvesa.example.org/page"));
    EXPECT_TRUE(main.isMinimized());
    EXPECT_FALSE(about.isVisible());

    // A press released off the link opens nothing.
    frmAbout again(&main);
    again.show();
    QTest::mousePress(again.secondLink, Qt::LeftButton);
    QTest::mouseRelease(again.secondLink, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_TRUE(again.isVisible());
}

TEST_F(AboutTest, WithoutASystemInformationViewerItSaysSo) {
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the search path hides any viewer installed on the test machine.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    EXPECT_TRUE(SystemInfoViewer().isEmpty());
    frmAbout about;
    about.sysInfoButton->click();
    // The variable belongs to the whole process, so it is put back before the final check.
    qputenv("PATH", path);
    EXPECT_EQ(answers.shown(), QStringList{"System Information Is Unavailable At This Time"});
}

TEST_F(AboutTest, OkEnterAndEscClose) {
    // Each way of closing gets a fresh window; -1 stands for a click on OK, since it is no key.
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), -1}) {
        frmAbout about;
        about.show();
        if (key < 0)
            about.okButton->click();
        else
            QTest::keyClick(&about, Qt::Key(key));
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(AboutTest, HelpAboutOpensTheAboutWindowModallyOverTheMainWindow) {
    frmMain main;
    main.show();
    QString caption;
    QWidget* owner = nullptr;
    // Must be queued before the trigger, which blocks in the modal window's own event loop. The
    // timer fires inside that loop and presses OK so that the trigger can return. If another
    // window or none is active, caption and owner keep their initial values and the checks below
    // fail.
    QTimer::singleShot(0, [&] {
        if (auto* about = qobject_cast<frmAbout*>(QApplication::activeModalWidget())) {
            caption = about->windowTitle();
            owner = about->parentWidget();
            about->okButton->click();
        }
    });
    ASSERT_TRUE(main.action("mnuHelpAbout")->isEnabled());
    main.action("mnuHelpAbout")->trigger();
    EXPECT_EQ(caption, QStringLiteral("About ") + AppTitle());
    EXPECT_EQ(owner, &main);
    // Closing the About window with OK must leave the main window as it was, unlike following a
    // link, which minimises it.
    EXPECT_TRUE(main.isVisible());
}

}  // namespace

#include "test_about.moc"
