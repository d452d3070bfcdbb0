// Helpers of the chart tests (see ChartTestTools.h).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include "ChartTestTools.h"

namespace charttest {

bool HaveTool(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

bool Run(const QString& program, const QStringList& args, QByteArray* out) {
    QProcess p;
    p.start(program, args);
    // Up to 10 seconds are allowed for the start and 120 for the run. On a timeout the QProcess
    // destructor kills the child.
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) return false;
    // The output is handed over before the exit code is judged, so a caller may receive text
    // together with false.
    if (out) *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that does not open reads as empty, the same as a file without bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

void WriteEnviRgb(const QString& base, const QImage& picture, double west, double north, double step) {
    QByteArray raw;
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    // The band loop must be the outermost to match "interleave = bsq": the green byte of pixel (x,
    // y) lies at w * h + y * w + x, and its blue byte one plane further on.
    for (int b = 0; b < 3; ++b)
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x) {
                const QRgb c = p.pixel(x, y);
                raw.append(char(b == 0 ? qRed(c) : b == 1 ? qGreen(c) : qBlue(c)));
            }
    WriteAll(base + ".raw", raw);
    // The map info ties the picture's north-west corner to (west, north). %5 stands twice, giving
    // the same step in both directions, and 17 significant digits carry a double through text
    // unchanged.
    const QString hdr = QStringLiteral(
                            "ENVI\nsamples = %1\nlines = %2\nbands = 3\nheader offset = 0\nfile type = ENVI "
                            "Standard\ndata type = 1\ninterleave = bsq\nbyte order = 0\nmap info = {Geographic "
                            "Lat/Lon, 1, 1, %3, %4, %5, %5, WGS-84}\n")
                            .arg(p.width())
                            .arg(p.height())
                            .arg(west, 0, 'g', 17)
                            .arg(north, 0, 'g', 17)
                            .arg(step, 0, 'g', 17);
    WriteAll(base + ".hdr", hdr.toLatin1());
}

QImage ReadRgbWithGdal(const QString& path, const QString& scratch) {
    QByteArray info;
    if (!Run(QStringLiteral("gdal_translate"),
             {QStringLiteral("-q"), QStringLiteral("-of"), QStringLiteral("ENVI"), QStringLiteral("-co"),
              QStringLiteral("INTERLEAVE=BSQ"), path, scratch + QStringLiteral(".raw")}))
        return {};
    if (!Run(QStringLiteral("gdalinfo"), {path}, &info)) return {};
    const int at = info.indexOf("Size is ");
    if (at < 0) return {};
    // "Size is 640, 512" splits into "640" and " 512". A missing part becomes 0 through value()
    // and is refused below.
    const QList<QByteArray> size = info.mid(at + 8, info.indexOf('\n', at) - at - 8).split(',');
    const int w = size.value(0).trimmed().toInt(), h = size.value(1).trimmed().toInt();
    const QByteArray raw = ReadAll(scratch + QStringLiteral(".raw"));
    const qsizetype plane = qsizetype(w) * h;
    // Requiring exactly three planes of one byte per sample refuses rasters with another band
    // count or wider samples, as well as an output file that could not be read.
    if (w <= 0 || h <= 0 || raw.size() != 3 * plane) return {};
    QImage out(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const qsizetype i = qsizetype(y) * w + x;
            // Plain char may be signed, so without the casts a sample of 200 would enter qRgb as
            // -56.
            out.setPixel(x, y, qRgb(uchar(raw[i]), uchar(raw[plane + i]), uchar(raw[2 * plane + i])));
        }
    return out;
}

QImage SourcePicture(int w, int h, int seed) {
    QImage p(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // About one pixel in 29 turns black, in slanting lines that move with the seed: with
            // seed 1, pixel (4, 0) gives 28 + 0 + 1 = 29.
            if ((x * 7 + y * 3 + seed) % 29 == 0)
                p.setPixel(x, y, qRgb(0, 0, 0));
            else
                p.setPixel(x, y, qRgb((x * 3 + seed) % 256, (y * 5 + x) % 256, (x * y + 40 * seed) % 256));
        }
    return p;
}


bool MakeDistribution(const QString& folder, const QString& name, int w, int h, double west, double north,
                      double step, int seed, Distribution& d) {
    QDir().mkpath(folder + "/" + name);
    const QString base = folder + "/src_" + name;
    WriteEnviRgb(base, SourcePicture(w, h, seed), west, north, step);
    d.folder = folder;
    d.rect = folder + "/" + name;
    d.gen = d.rect + "/" + name + ".GEN";
    d.img = d.rect + "/" + name + ".IMG";
    d.west = west, d.north = north, d.step = step;
    if (!Run("gdal_translate", {"-q", "-of", "ADRG", base + ".raw", d.gen})) return false;
    // QFile::rename does not overwrite, so a header left by an earlier distribution in this folder
    // has to go first.
    QFile::remove(folder + "/TRANSH01.THF");
    if (!QFile::rename(d.rect + "/TRANSH01.THF", folder + "/TRANSH01.THF")) return false;
    QFile::remove(d.gen + ".aux.xml");
    // The picture is read back from the ADRG files, not taken from the source, because the format
    // pads to whole tiles: a 600 x 400 source comes back as 640 x 512.
    d.gdal = ReadRgbWithGdal(d.gen, folder + "/back_" + name);
    // The pixels are in memory by now, so the scratch files can be deleted and do not remain in
    // the chart folder.
    QFile::remove(folder + "/back_" + name + ".raw");
    QFile::remove(folder + "/back_" + name + ".hdr");
    QFile::remove(folder + "/back_" + name + ".raw.aux.xml");
    return !d.gdal.isNull();
}

}  // namespace charttest
