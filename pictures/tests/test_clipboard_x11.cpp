// The clipboard between processes on a real X display (a private Xvfb): a picture copied by one copy
// of the program is seen by xclip as a PNG image and the TAB-separated georeference text, and pasted
// by another copy with its georeference; a PNG put there by xclip pastes as a plain "Pasted picture".
// The two copies are this test program itself, run as peers on the display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include "ClipboardGeoref.h"
#include "GdalTools.h"
#include "MsgBox.h"
#include "PictureClipboard.h"
#include "frmPic.h"

using namespace orv;

namespace {

ClipboardGeoref Expected() {
    ClipboardGeoref g;
    g.lon1 = g.lon4 = -73.5f;
    g.lon2 = g.lon3 = -72.25f;
    g.lat1 = g.lat2 = 45.75f;
    g.lat3 = g.lat4 = 45.125f;
    g.Pictype = 1;
    g.Source = QStringLiteral("Montréal map");
    return g;
}

void WriteText(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text.toUtf8());
}

QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

// The peer: "copy" puts a map picture on the clipboard and serves it until it is ended; "paste"
// pastes the clipboard as a new picture and writes what it got. Run only by the test below.
TEST(ClipboardPeer, DISABLED_Serve) {
    const QString mode = qEnvironmentVariable("ORV_CLIP_MODE");
    const QString out = qEnvironmentVariable("ORV_CLIP_OUT");
    if (mode == QLatin1String("copy")) {
        frmPic* w = NewPictureWindow();
        w->Picture1->setKept(pictest::TestPattern(64, 48));
        const ClipboardGeoref g = Expected();
        w->lon1 = g.lon1, w->lat1 = g.lat1, w->lon2 = g.lon2, w->lat2 = g.lat2;
        w->lon3 = g.lon3, w->lat3 = g.lat3, w->lon4 = g.lon4, w->lat4 = g.lat4;
        w->Pictype = g.Pictype;
        w->Source = g.Source;
        ActivatePictureWindow(w);
        CopyPicture();
        QApplication::processEvents();
        WriteText(out, QStringLiteral("ready"));
        QEventLoop loop;
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        loop.exec();
    } else if (mode == QLatin1String("paste")) {
        // Messages are written beside the answer instead of waiting for a person.
        SetMsgAnswerer([out](const QString& text, MsgButtons, MsgIcon) {
            WriteText(out + QStringLiteral(".msg"), text);
            return MsgResult::Ok;
        });
        QElapsedTimer waited;
        waited.start();
        const QMimeData* data = nullptr;
        while (waited.elapsed() < 60000) {  // generous: the other copy may start slowly
            data = QGuiApplication::clipboard()->mimeData();
            if (data && data->hasImage()) break;
            QApplication::processEvents();
            QThread::msleep(20);
        }
        frmPic* p = PastePictureAsNew();
        if (!p) {
            WriteText(out, QStringLiteral("nothing"));
            return;
        }
        const QImage img = p->Picture1->kept();
        img.save(out + QStringLiteral(".png"), "PNG");
        WriteText(out, QStringLiteral("kind=%1\nsource=%2\nlon1=%3\nlat3=%4\nsize=%5x%6\n")
                           .arg(p->Pictype)
                           .arg(p->Source)
                           .arg(double(p->lon1), 0, 'f', 5)
                           .arg(double(p->lat3), 0, 'f', 5)
                           .arg(img.width())
                           .arg(img.height()));
    }
}

TEST(ClipboardBetweenCopies, XclipSeesTheImageAndTheTextAndAnotherCopyPastesThem) {
    const QString xvfbRun = QStandardPaths::findExecutable("xvfb-run");
    const QString xclip = QStandardPaths::findExecutable("xclip");
    const QString bash = QStandardPaths::findExecutable("bash");
    if (xvfbRun.isEmpty() || xclip.isEmpty() || bash.isEmpty()) GTEST_SKIP() << "xvfb-run or xclip missing";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage foreign(33, 21, QImage::Format_RGB32);
    foreign.fill(qRgb(200, 40, 90));
    ASSERT_TRUE(foreign.save(dir.filePath("foreign.png")));
    // 20000 x 20000 pixels in 48 KB (the independent writer's 1-bit PNG): too large for a picture
    // window, refused from its header.
    ASSERT_TRUE(pictest::RunTool(QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                                 {ORV_SOURCE_DIR "/testsupport/picture_bombs.py", "png1", dir.filePath("bomb.png")}));
    const QString script = dir.filePath("peers.sh");
    WriteText(script, QStringLiteral(R"(set -u
exe="$1"; dir="$2"
export QT_QPA_PLATFORM=xcb
peer() { ORV_CLIP_MODE="$1" ORV_CLIP_OUT="$2" "$exe" --gtest_also_run_disabled_tests \
  --gtest_filter=ClipboardPeer.DISABLED_Serve > "$2.log" 2>&1; }
peer copy "$dir/ready" &
copier=$!
for i in $(seq 300); do [ -f "$dir/ready" ] && break; sleep 0.05; done
xclip -selection clipboard -t TARGETS -o > "$dir/targets.txt" 2>&1
xclip -selection clipboard -t image/png -o > "$dir/image.png" 2>/dev/null
xclip -selection clipboard -t UTF8_STRING -o > "$dir/text.txt" 2>/dev/null
peer paste "$dir/pasted.txt"
kill $copier 2>/dev/null; wait $copier 2>/dev/null
xclip -quiet -selection clipboard -t image/png -i "$dir/foreign.png" > /dev/null 2>&1 &
serving=$!
sleep 0.2
peer paste "$dir/foreign.txt"
kill $serving 2>/dev/null; wait $serving 2>/dev/null
xclip -quiet -selection clipboard -t image/png -i "$dir/bomb.png" > /dev/null 2>&1 &
serving=$!
sleep 0.2
peer paste "$dir/bomb.txt"
kill $serving 2>/dev/null; wait $serving 2>/dev/null
exit 0
)"));
    QByteArray output;
    const bool ran = pictest::RunTool(xvfbRun,
                                      {"-a", "-s", "-screen 0 640x480x24", bash, script,
                                       QCoreApplication::applicationFilePath(), dir.path()},
                                      &output);
    ASSERT_TRUE(ran) << output.toStdString();

    const QString targets = ReadText(dir.filePath("targets.txt"));
    EXPECT_TRUE(targets.contains("image/png")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("UTF8_STRING") || targets.contains("text/plain")) << targets.toStdString();
    const QImage seen(dir.filePath("image.png"));
    EXPECT_EQ(seen.convertToFormat(QImage::Format_RGB32), pictest::TestPattern(64, 48));
    const QString text = ReadText(dir.filePath("text.txt"));
    EXPECT_EQ(text, FormatClipboardGeoref(Expected()));
    EXPECT_EQ(text.count('\t'), 10);

    const QString pasted = ReadText(dir.filePath("pasted.txt"));
    EXPECT_EQ(pasted,
              QStringLiteral("kind=1\nsource=Montréal map\nlon1=-73.50000\nlat3=45.12500\nsize=64x48\n"))
        << ReadText(dir.filePath("pasted.txt.log")).toStdString();
    EXPECT_EQ(QImage(dir.filePath("pasted.txt.png")).convertToFormat(QImage::Format_RGB32),
              pictest::TestPattern(64, 48));

    EXPECT_EQ(ReadText(dir.filePath("bomb.txt")), QStringLiteral("nothing"));
    EXPECT_TRUE(ReadText(dir.filePath("bomb.txt.msg")).startsWith("The picture would be 20000 x 20000 pixels"))
        << ReadText(dir.filePath("bomb.txt.msg")).toStdString() << ReadText(dir.filePath("bomb.txt.log")).toStdString();

    const QString fromXclip = ReadText(dir.filePath("foreign.txt"));
    EXPECT_EQ(fromXclip,
              QStringLiteral("kind=2\nsource=Pasted picture\nlon1=0.00000\nlat3=0.00000\nsize=33x21\n"))
        << ReadText(dir.filePath("foreign.txt.log")).toStdString();
}
