// Helpers of the chart tests: outside tools run as independent writers and readers, and small file
// edits for damaged and crafted charts.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace charttest {

// Runs a program with plain arguments; false when it did not run or exited non-zero.
bool Run(const QString& program, const QStringList& args, QByteArray* out = nullptr);
bool HaveTool(const QString& name);

QByteArray ReadAll(const QString& path);
void WriteAll(const QString& path, const QByteArray& bytes);

// A three-band picture (rows from the north) written as ENVI band-sequential bytes with a
// geographic georeference, for GDAL to turn into other formats.
void WriteEnviRgb(const QString& base, const QImage& picture, double west, double north, double step);
// GDAL's reading of any three-band raster, as an RGB32 image; null on failure.
QImage ReadRgbWithGdal(const QString& path, const QString& scratch);

}  // namespace charttest
