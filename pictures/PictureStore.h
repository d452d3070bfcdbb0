// Picture files on disk: finding, loading and georeferencing a picture, and saving one with its
// side files. The picture window calls these and shows what they report.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "PicData.h"
#include "SideFiles.h"

namespace orv {

// The cleaned path of a picture to open (one pair of surrounding quotes and blanks removed, case
// kept). When no file is there, the same name is looked for, without regard to case, in
// `fallbackFolders` in order. Empty when found nowhere.
QString ResolvePicturePath(const QString& path, const QStringList& fallbackFolders);

// The picture of a file, through the picture reader (format by content, whatever the name says).
// On failure `error` says why (a picture over the limits is refused from its headers).
bool LoadPictureImage(const QString& path, QImage& out, QString* error);

// The map-sheet name decoder of the external map pictures: the sheet height in degrees (0 when the
// name is not a sheet name) and its south-east corner. Installed by that subsystem; without one a
// picture named like a sheet ("031g02.gif") stays without georeference.
using SheetDecoder = std::function<float(const QString& name, float& latSouth, float& lonEast)>;
void SetSheetDecoder(SheetDecoder decoder);

// The georeference beside a picture: its calibration ("dat") file, else its "adr" file, else the
// sheet its file name without the extension denotes (a kind-2 picture two sheet heights wide). A
// side file whose corners are damaged is refused whole: nothing is returned and `error`, when
// given, says which file and why.
std::optional<Georef> FindGeoref(const QString& picturePath, QString* error = nullptr);

// What a save did.
struct SaveOutcome {
    bool imageWritten = false;      // the picture itself is on disk
    bool sideFilesWritten = false;  // the calibration (and map) files are on disk
    bool renamed = false;           // `filename` now names the new file (caption to follow)
};

// Whether the calibration file at `calibrationPath` places the picture `pic` describes: the same
// kind and the same four corners (as far as the file's seven digits tell).
bool HoldsGeorefOf(const QString& calibrationPath, const PicData& pic);

// Saves `image` to `path` by its extension (bmp; jpg, jpeg, tif, tiff, png; "dat" writes only the
// side files), then the calibration file and, for maps, the "inf" and "geo" files. Asks before
// writing side files for an unknown format and before overwriting a calibration file, reports
// failures in a message box and the result in the status line. A calibration file that places
// another picture is asked about first, and a No writes nothing: a picture is never saved beside
// another one's corners. PicIsNew is cleared only when the picture was written and nothing failed.
SaveOutcome SavePictureFiles(PicData& pic, const QImage& image, const QString& path);

}  // namespace orv
