// Test helpers for the elevation layers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "MapData.h"
#include "SourcesSupport.h"

namespace orv::testkit {

// Prepares map state and fixture files for the layer tests, and fetches reference values from the
// GDAL command-line tools. The GDAL queries go through one process runner and turn its failure
// into an empty vector or a 0 x 0 size, so callers must check the result before using it. Map
// setup replaces the shared grid and map record, so it has to come before the layer call and
// before a test fills the grid with its own values.
void SetUpMap(double lon, double lat, double heightKm, int width, int height) {
    MapGrid.allocate(width, height);
    MapInfo = MapRecord();
    MapInfo.lon = static_cast<float>(lon);
    MapInfo.lat = static_cast<float>(lat);
    MapInfo.heightKm = static_cast<float>(heightKm);
}

std::optional<QByteArray> RunTool(const QString& program, const QStringList& args, const QByteArray& input) {
    QProcess p;
    p.start(program, args);
    // A start that takes over 30 seconds, or a run over 120, counts as failure; QProcess kills a
    // program still running when it is destroyed.
    if (!p.waitForStarted(30000)) return std::nullopt;
    if (!input.isEmpty()) p.write(input);
    // Signals the end of input. A tool that reads positions until then would otherwise wait for
    // the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

std::vector<double> GdalPixelValues(const QString& file, const std::vector<std::pair<int, int>>& pixels) {
    QByteArray input;
    for (const auto& [x, y] : pixels) input += QByteArray::number(x) + ' ' + QByteArray::number(y) + '\n';
    const auto out = RunTool("gdallocationinfo", {"-valonly", file}, input);
    std::vector<double> values;
    if (!out) return values;
    for (const QByteArray& line : out->split('\n')) {
        // The output ends with a line end, so splitting leaves an empty last piece. Dropping blank
        // lines can also make the result shorter than `pixels`, so compare the sizes before
        // pairing by index.
        if (line.trimmed().isEmpty()) continue;
        values.push_back(line.trimmed().toDouble());
    }
    return values;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray MakeHgtTile(const std::function<int(int k, int r)>& value, int n) {
    QByteArray b(2 * n * n, '\0');
    for (int r = 0; r < n; ++r)
        for (int k = 0; k < n; ++k) {
            // Samples are stored high byte first, in two's complement: -2 becomes 0xFFFE, written
            // as FF FE.
            const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value(k, r)));
            b[2 * (r * n + k)] = static_cast<char>(v >> 8);
            b[2 * (r * n + k) + 1] = static_cast<char>(v & 0xFF);
        }
    return b;
}

}  // namespace orv::testkit

namespace orv::testkit {

bool WriteRawVrt(const QString& vrtPath, const QString& rawPath, int width, int height, const char* type,
                 const std::array<double, 6>& geo) {
    // Any type other than "Byte" is laid out as two bytes per sample.
    const int bytes = QByteArray(type) == "Byte" ? 1 : 2;
    QString geoText;
    // 17 significant digits bring a double back exactly when the text is read.
    for (double g : geo) geoText += (geoText.isEmpty() ? "" : ", ") + QString::number(g, 'g', 17);
    // Rows follow each other without padding: 240 samples of "Int16" give a PixelOffset of 2 and a
    // LineOffset of 480.
    const QString xml = QStringLiteral(
                            "<VRTDataset rasterXSize=\"%1\" rasterYSize=\"%2\">\n"
                            "  <SRS>EPSG:4326</SRS>\n"
                            "  <GeoTransform>%3</GeoTransform>\n"
                            "  <VRTRasterBand dataType=\"%4\" band=\"1\" subClass=\"VRTRawRasterBand\">\n"
                            "    <SourceFilename relativeToVRT=\"0\">%5</SourceFilename>\n"
                            "    <ImageOffset>0</ImageOffset><PixelOffset>%6</PixelOffset>"
                            "<LineOffset>%7</LineOffset><ByteOrder>LSB</ByteOrder>\n"
                            "  </VRTRasterBand>\n</VRTDataset>\n")
                            .arg(width)
                            .arg(height)
                            .arg(geoText, QString::fromLatin1(type), rawPath)
                            .arg(bytes)
                            .arg(bytes * width);
    return WriteFile(vrtPath, xml.toUtf8());
}

std::pair<int, int> GdalSize(const QString& file) {
    const auto out = RunTool("gdalinfo", {file});
    if (!out) return {0, 0};
    for (const QByteArray& line : out->split('\n')) {
        if (!line.startsWith("Size is ")) continue;
        // Eight characters are skipped, so "Size is 240, 120" leaves "240, 120".
        const QList<QByteArray> parts = line.mid(8).split(',');
        if (parts.size() == 2) return {parts[0].trimmed().toInt(), parts[1].trimmed().toInt()};
    }
    return {0, 0};
}

}  // namespace orv::testkit
