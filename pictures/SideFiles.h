// The georeference side files of a picture: "dat" (calibration, read and written), "inf" and "geo"
// (written for maps), "adr" (read only).
#pragma once

#include <QByteArray>
#include <QString>
#include <array>

#include "PicData.h"

namespace orv {

// The picture path without its extension, ending in "." ("a.jpeg" -> "a.", "a" -> "a.").
QString SideFileBase(const QString& picturePath);

// What a side file tells about a picture; fields not read stay 0 / empty.
struct Georef {
    int16_t kind = 0;
    std::array<float, 8> corners{};  // lon1, lat1, lon2, lat2, lon3, lat3, lon4, lat4
    QString source;
    std::array<float, 12> extra{};  // the twelve map or 3D values
    QString text;                   // ObjDrive of a map
};

// Reads a calibration file. False when it cannot be opened, or when a corner is missing or is not a
// position: the file is then refused whole and `error`, when given, names the file, the line and
// the fault. Values after the corners are read as far as they can be read.
bool ReadCalibrationFile(const QString& path, Georef& out, QString* error = nullptr);
// Reads an "adr" file (kind 2; its longitudes count west). False when it cannot be opened or one of
// its four numbers is missing or not a position (`error` says which).
bool ReadAdrFile(const QString& path, Georef& out, QString* error = nullptr);

// Puts the georeference into the picture's members: kind, corners and, for maps and 3D views,
// the twelve values (zeros when the file had none).
void ApplyGeoref(PicData& pic, const Georef& g);

// File contents, 8-bit text with CR LF lines.
QByteArray CalibrationFileBytes(const PicData& pic);
// `fileName` is the picture's name without folder.
QByteArray InfFileBytes(const PicData& pic, const QString& fileName);
QByteArray GeoFileBytes(const PicData& pic, const QString& fileName, int width, int height);

// "45.30.25N" / "073.35.16W": degrees, minutes and hundredths of a minute.
QString InfLatitude(float lat);
QString InfLongitude(float lon);

}  // namespace orv
