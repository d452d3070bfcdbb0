// The georeference text that travels on the clipboard beside a picture: its four corners, its kind and
// its source, each field followed by a TAB. Written with "." as decimal mark; read in either form.
#pragma once

#include <QString>

#include "PicData.h"

namespace orv {

struct ClipboardGeoref {
    float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0, lon3 = 0, lat3 = 0, lon4 = 0, lat4 = 0;
    int16_t Pictype = 0;
    QString Source;
};

// The text for a picture's georeference: longitudes "000.00000", latitudes "00.00000", the kind "00",
// then the source (its TABs and line breaks turned into blanks, so that it stays one field).
QString FormatClipboardGeoref(const ClipboardGeoref& g);

// Reads any text, field by field: a corner that is not a number or lies off the globe stays 0, a kind
// outside 0..4 becomes 0, and the source is field 10 (shortened to 260 characters). A text without
// TABs gives kind 0 and an empty source.
ClipboardGeoref ParseClipboardGeoref(const QString& text);

}  // namespace orv
