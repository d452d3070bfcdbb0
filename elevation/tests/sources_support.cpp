// Test helpers for the elevation layers.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "MapData.h"
#include "SourcesSupport.h"

namespace orv::testkit {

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
    if (!p.waitForStarted(30000)) return std::nullopt;
    if (!input.isEmpty()) p.write(input);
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
            const uint16_t v = static_cast<uint16_t>(static_cast<int16_t>(value(k, r)));
            b[2 * (r * n + k)] = static_cast<char>(v >> 8);
            b[2 * (r * n + k) + 1] = static_cast<char>(v & 0xFF);
        }
    return b;
}

}  // namespace orv::testkit
