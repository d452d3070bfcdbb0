// The public members of a picture window: kind, corners and the map or 3D values it carries.
// Kept apart from the window class so files, transforms and tests work without a window.
#pragma once

#include <QString>
#include <cstdint>

namespace orv {

// Pictype values.
enum PictureKind : int16_t {
    PicNone = 0,
    PicMap = 1,         // north-up map, linear in longitude and latitude
    PicCalibrated = 2,  // four free corners, bilinear
    Pic3D = 3,
    PicObservation = 4,
};

struct PicData {
    QString Source;
    QString filename;
    int16_t Pictype = 0;
    // Corner 1 is pixel (0, 0), 2 is (W-1, 0), 3 is (W-1, H-1), 4 is (0, H-1).
    float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
    // 3D view parameters.
    float amplx = 0, phi = 0, theta = 0, disto = 0, aper = 0, size = 0, ofx = 0, ofy = 0;
    float w3 = 0, h3 = 0, q3 = 0;
    // Map drawing parameters.
    int16_t Mapmode = 0;
    uint8_t city = 0;
    float light = 0, bri = 0, con = 0;
    uint8_t c1 = 0, adjust = 0;
    float hmin = 0, hmax = 0, hmoy = 0, minx = 0, maxx = 0;
    bool inFocus = false;
    bool PicIsNew = false;
    // The file this picture was read from or last written to: saving over it needs no question.
    // Empty for a picture the program made (a new map picture, a pasted or untitled one).
    QString writableFile;
    QString ObjDrive;

    // A stereo picture (Source beginning with "stereo" in any case) takes no cross-hairs or units.
    bool isStereo() const {
        return Source.left(6).compare(QLatin1String("stereo"), Qt::CaseInsensitive) == 0;
    }
};

}  // namespace orv
