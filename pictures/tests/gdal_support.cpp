// Test helpers around the GDAL command-line tools.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>

#include "GdalTools.h"

namespace pictest {

QString GdalTool(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

bool RunTool(const QString& program, const QStringList& args, QByteArray* out, const QByteArray& input) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(30000)) return false;
    if (!input.isEmpty()) p.write(input);
    // Ends the tool's standard input, so one that reads to end of file does not wait for more
    // until the timeout.
    p.closeWriteChannel();
    // After 60 seconds the tool is killed and waited for, so that `p` is not destroyed while its
    // process still runs.
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    // Taken before the exit code is checked, so a caller can print what a failing tool wrote.
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QImage DecodeWithGdal(const QString& path, const QString& workFolder) {
    const QString ppm = workFolder + "/decoded.ppm";
    // A picture left by an earlier call must not pass for this one's result.
    QFile::remove(ppm);
    if (!RunTool(GdalTool("gdal_translate"),
                 {"-q", "-of", "PNM", "-b", "1", "-b", "2", "-b", "3", path, ppm}))
        return {};
    QFile f(ppm);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = f.readAll();
    // "P6", width, height, 255, one whitespace, then RGB bytes.
    QList<QByteArray> head;
    qsizetype pos = 0;
    while (head.size() < 4 && pos < all.size()) {
        while (pos < all.size() && isspace(uchar(all[pos]))) ++pos;
        const qsizetype start = pos;
        while (pos < all.size() && !isspace(uchar(all[pos]))) ++pos;
        head << all.mid(start, pos - start);
    }
    // Skips exactly one byte, as the first pixel bytes may themselves have whitespace values.
    ++pos;
    if (head.size() < 4 || head[0] != "P6") return {};
    const int w = head[1].toInt(), h = head[2].toInt();
    // The product is widened before multiplying; 64 x 48 needs 9216 bytes, and a shorter file
    // gives a null image.
    if (w <= 0 || h <= 0 || all.size() - pos < qsizetype(w) * h * 3) return {};
    QImage img(w, h, QImage::Format_RGB32);
    const auto* px = reinterpret_cast<const uchar*>(all.constData() + pos);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, px += 3) img.setPixel(x, y, qRgb(px[0], px[1], px[2]));
    return img;
}

// Red runs 0 to 255 across, green likewise downwards, and blue waves between 28 and 228; a side of
// one pixel divides by 1, not 0.
QImage TestPattern(int width, int height) {
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.setPixel(x, y,
                         qRgb((x * 255) / std::max(1, width - 1), (y * 255) / std::max(1, height - 1),
                              int(128 + 100 * std::sin((x + 2 * y) * 0.05))));
    return img;
}

}  // namespace pictest
