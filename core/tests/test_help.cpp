// Help: the manual shipped beside the program opens at its beginning (Contents) or at its keyword
// index (Search), and every link inside it leads to a section it has.
#include <gtest/gtest.h>

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "Paths.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "frmMain.h"

using namespace orv;

namespace {

// Receives what the program hands to the desktop for display.
class ViewerStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened << url; }
};

TEST(Help, ContentsAndSearchOpenTheManualBesideTheProgram) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    ResetProgramHooks();
    ViewerStandIn viewer;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &viewer, "open");
    // The build puts the manual in the program's folder.
    SetProgramFolder(QStringLiteral(ORV_BIN_DIR));
    const QString manual = HelpFile();
    EXPECT_EQ(manual, QStringLiteral(ORV_BIN_DIR "/orvesa.html"));
    {
        frmMain w;
        w.action(QStringLiteral("mnuHelpContents"))->trigger();
        w.action(QStringLiteral("mnuHelpSearch"))->trigger();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    SetProgramFolder(QString());
    ResetProgramHooks();
    EXPECT_TRUE(answers.shown().isEmpty());
    ASSERT_EQ(viewer.opened.size(), 2);
    EXPECT_EQ(viewer.opened[0], QUrl::fromLocalFile(manual));
    QUrl index = QUrl::fromLocalFile(manual);
    index.setFragment(QStringLiteral("index"));
    EXPECT_EQ(viewer.opened[1], index);
}

TEST(Help, WithNoViewerContentsAndSearchSayWhyTheManualIsNotShown) {
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    answers.setFallback(MsgResult::Ok);
    ResetProgramHooks();
    // No handler is installed and no program that shows documents can be found on the path.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", ws.path().toLocal8Bit());
    SetProgramFolder(QStringLiteral(ORV_BIN_DIR));
    {
        frmMain w;
        w.action(QStringLiteral("mnuHelpContents"))->trigger();
        w.action(QStringLiteral("mnuHelpSearch"))->trigger();
    }
    qputenv("PATH", path);
    SetProgramFolder(QString());
    ResetProgramHooks();
    ASSERT_EQ(answers.shown().size(), 2) << answers.shown().join(" | ").toStdString();
    for (const QString& text : answers.shown()) {
        EXPECT_TRUE(text.contains(QStringLiteral(ORV_BIN_DIR "/orvesa.html"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("web browser"))) << text.toStdString();
    }
}

TEST(Help, EveryLinkOfTheManualLeadsToOneOfItsSections) {
    QFile f(QStringLiteral(ORV_SOURCE_DIR "/data/orvesa.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    QSet<QString> ids;
    for (const auto& m : QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html)) {
        EXPECT_FALSE(ids.contains(m.captured(1))) << "twice: " << m.captured(1).toStdString();
        ids << m.captured(1);
    }
    EXPECT_TRUE(ids.contains(QStringLiteral("index")));
    int links = 0;
    for (const auto& m : QRegularExpression(QStringLiteral("href=\"#([^\"]+)\"")).globalMatch(html)) {
        ++links;
        EXPECT_TRUE(ids.contains(m.captured(1))) << m.captured(1).toStdString();
    }
    EXPECT_GT(links, 20);
    // Nothing outside the document is referred to.
    EXPECT_FALSE(html.contains(QStringLiteral("href=\"http")));
    EXPECT_FALSE(html.contains(QStringLiteral("src=")));
}

}  // namespace

#include "test_help.moc"
