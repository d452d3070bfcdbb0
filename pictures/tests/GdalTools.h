// Test helpers: running the GDAL command-line tools as an independent reference.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace pictest {

// Full path of a GDAL tool, or empty when it is not installed.
QString GdalTool(const QString& name);
// Runs a tool; false when it could not run or exited non-zero. `out` gets its standard output.
bool RunTool(const QString& program, const QStringList& args, QByteArray* out = nullptr,
             const QByteArray& input = QByteArray());
// Decodes a picture with GDAL (through a PPM copy) into an RGB image; null on failure.
QImage DecodeWithGdal(const QString& path, const QString& workFolder);
// A test picture: smooth gradients with a few sharp marks, so that every pixel differs.
QImage TestPattern(int width, int height);

}  // namespace pictest
