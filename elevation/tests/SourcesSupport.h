// Test helpers for the elevation layers: maps, fixture files and the independent tools (GDAL, zip).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orv::testkit {

// Sets MapGrid to width x height (all 0) and MapInfo's centre and extent; corners come from the
// layer itself (ComputeMapCorners).
void SetUpMap(double lon, double lat, double heightKm, int width, int height);

// Runs a program with arguments; empty when it could not be started or failed. `input` goes to its
// standard input.
std::optional<QByteArray> RunTool(const QString& program, const QStringList& args,
                                  const QByteArray& input = {});

// GDAL's values of `file` at pixel positions (column, row from the top), one gdallocationinfo run.
std::vector<double> GdalPixelValues(const QString& file, const std::vector<std::pair<int, int>>& pixels);

// Writes `bytes` to `path` (creating folders); false on failure.
bool WriteFile(const QString& path, const QByteArray& bytes);

// A 1201 x 1201 SRTM tile whose sample (column k, row r from the north) is value(k, r).
QByteArray MakeHgtTile(const std::function<int(int k, int r)>& value, int n = 1201);

}  // namespace orv::testkit

namespace orv::testkit {

// A GDAL virtual raster over a raw file of little-endian samples ("Int16" or "Byte"), with the
// geotransform (ulx, xres, 0, uly, 0, yres) in WGS 84.
bool WriteRawVrt(const QString& vrtPath, const QString& rawPath, int width, int height, const char* type,
                 const std::array<double, 6>& geo);

// Raster size as GDAL reports it (0 x 0 when it cannot).
std::pair<int, int> GdalSize(const QString& file);

}  // namespace orv::testkit
