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

// A picture with black pixels among bright colours.
QImage SourcePicture(int w, int h, int seed);

// One ADRG distribution as a chart folder holds it, written by GDAL: the transmittal header in the
// chart folder, the rectangle's general information and image files in its own sub-folder, names
// in capitals.
struct Distribution {
    QString folder, rect, gen, img;
    QImage gdal;  // GDAL's reading of the image (whole tiles)
    double west = 0, north = 0, step = 0;
};
bool MakeDistribution(const QString& folder, const QString& name, int w, int h, double west, double north,
                      double step, int seed, Distribution& d);

}  // namespace charttest
