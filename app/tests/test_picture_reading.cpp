// Pictures read in the whole program: a picture of 400 million pixels opens while the main window
// keeps answering (a timer on the window thread keeps ticking while the picture decodes; the longest
// wait between its ticks is recorded as a figure, not judged, since it depends on the machine's
// load), with the task's progress and Stop; Stop opens nothing; another program's picture on the clipboard is sized from its header
// before anything decodes it, and one too large for a picture window is refused undecoded.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QTimer>

#include "PictureClipboard.h"
#include "PictureOpen.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "StatusStrip.h"
#include "Task.h"
#include "frmMain.h"
#include "frmPic.h"

using namespace orv;

namespace {

bool WriteBomb(const QString& kind, const QString& path, int w, int h) {
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    QProcess p;
    p.start(python, {ORV_SOURCE_DIR "/testsupport/picture_bombs.py", kind, path, QString::number(w), QString::number(h)});
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The clipboard as another program fills it on X11: picture files in their own formats, turned into
// an image only when asked for one (as Qt does it, decoding whatever the header says).
class ForeignPicture : public QMimeData {
public:
    explicit ForeignPicture(QByteArray png) : png_(std::move(png)) {}
    QStringList formats() const override { return {"image/png", "application/x-qt-image"}; }
    bool hasFormat(const QString& f) const override { return formats().contains(f); }
    mutable bool decoded = false;

protected:
    QVariant retrieveData(const QString& f, QMetaType type) const override {
        if (f == "image/png") return png_;
        if (f == "application/x-qt-image") {
            decoded = true;
            return QImage::fromData(png_);
        }
        return QMimeData::retrieveData(f, type);
    }

private:
    QByteArray png_;
};

class PictureReadingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        answers.setFallback(MsgResult::Ok);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override { main.reset(); }
    QString status() const { return main->statusStrip()->statusLabel()->text(); }

    // Opens `path` while a timer on the window thread measures the longest wait between its ticks
    // and records what the status line and the Stop command showed.
    frmPic* openWatched(const QString& path, bool stopOnceShown) {
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        longestGap = 0;
        sawReading = sawStop = false;
        ticksWhileReading = 0;
        QTimer tick;
        tick.setInterval(20);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            longestGap = std::max(longestGap, now - last);
            last = now;
            if (status() == "Reading picture...") {
                sawReading = true;
                ++ticksWhileReading;
            }
            if (main->stopAction()->isVisible() && main->stopAction()->isEnabled()) sawStop = true;
            if (stopOnceShown && sawReading && sawStop && TaskState != 0) main->stopAction()->trigger();
        });
        tick.start();
        frmPic* opened = OpenPicture(path, 0);
        longestGap = std::max(longestGap, clock.elapsed() - last);
        return opened;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    qint64 longestGap = 0;
    bool sawReading = false, sawStop = false;
    int ticksWhileReading = 0;
};

// 20000 x 20000 pixels (a 48 KB file): the decode takes seconds, beside the window thread.
TEST_F(PictureReadingTest, ALargePictureOpensWhileTheWindowAnswers) {
    const QString path = ws.file("large.png");
    ASSERT_TRUE(WriteBomb("png1", path, 20000, 20000));
    const size_t before = PictureWindows().size();
    frmPic* p = openWatched(path, false);
    ASSERT_NE(p, nullptr) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(p->Picture1->kept().size(), QSize(20000, 20000));
    EXPECT_EQ(p->Picture1->kept().pixel(19999, 19999), qRgb(0, 0, 0));
    EXPECT_EQ(PictureWindows().size(), before + 1);
    EXPECT_TRUE(sawReading);
    EXPECT_TRUE(sawStop);
    // The window thread went on running its events while the picture decoded beside it: a decode on
    // the window thread would let no tick through until it ended.
    EXPECT_GE(ticksWhileReading, 2);
    RecordProperty("longest_wait_ms", int(longestGap));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(TaskState, 0);
}

// Stop during the decode: no window, no message, "Stopped by user.".
TEST_F(PictureReadingTest, StopEndsTheReadingAndOpensNothing) {
    const QString path = ws.file("stopped.png");
    ASSERT_TRUE(WriteBomb("png1", path, 12000, 12000));
    const size_t before = PictureWindows().size();
    EXPECT_EQ(openWatched(path, true), nullptr);
    EXPECT_TRUE(sawReading);
    EXPECT_EQ(PictureWindows().size(), before);
    EXPECT_EQ(status(), "Stopped by user.");
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(TaskState, 0);
}

// Another program's picture: too large for a picture window, refused from its header (nothing
// decodes it); a small one pastes through the reader.
TEST_F(PictureReadingTest, AnotherProgramsPictureIsSizedBeforeItIsDecoded) {
    ASSERT_TRUE(WriteBomb("png1", ws.file("clip.png"), 20000, 20000));
    QFile f(ws.file("clip.png"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    auto* large = new ForeignPicture(f.readAll());
    QApplication::clipboard()->setMimeData(large);
    const size_t before = PictureWindows().size();
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(PastePictureAsNew(), nullptr);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("The picture would be 20000 x 20000 pixels")) << answers.last().toStdString();
    EXPECT_FALSE(large->decoded);
    EXPECT_EQ(PictureWindows().size(), before);

    QImage small(64, 48, QImage::Format_RGB32);
    small.fill(qRgb(10, 200, 30));
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    ASSERT_TRUE(small.save(&b, "PNG"));
    auto* fits = new ForeignPicture(png);
    QApplication::clipboard()->setMimeData(fits);
    answers.clear();
    frmPic* p = PastePictureAsNew();
    ASSERT_NE(p, nullptr) << answers.shown().join(" | ").toStdString();
    EXPECT_EQ(p->Picture1->kept().size(), QSize(64, 48));
    EXPECT_EQ(p->Picture1->kept().pixel(5, 5), qRgb(10, 200, 30));
    EXPECT_FALSE(fits->decoded);
    EXPECT_TRUE(answers.shown().isEmpty());
}

}  // namespace
