// The georeference text that travels on the clipboard beside a picture, read as a pasted picture
// takes it. Whatever the text, the corners lie on the globe, the kind is one of the picture kinds and
// the source is one field of at most 260 characters. Written again as a copied picture writes it and
// read back, it gives the same corners (to the five decimals written), kind and source.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ClipboardGeoref.h"
#include "FuzzSupport.h"
#include "PicData.h"

using namespace orv;

namespace {

// Five decimals written, rounded to the nearest; and the float's own step at 360°.
constexpr double kCornerPrecision = 0.5e-5 + 4e-5;

std::array<float, 8> Corners(const ClipboardGeoref& g) {
    return {g.lon1, g.lat1, g.lon2, g.lat2, g.lon3, g.lat3, g.lon4, g.lat4};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ClipboardGeoref g = ParseClipboardGeoref(text);
    const std::array<float, 8> corners = Corners(g);
    for (size_t i = 0; i < corners.size(); ++i)
        fuzz::Check(std::isfinite(corners[i]) && std::fabs(corners[i]) <= (i % 2 == 0 ? 360 : 90),
                    "a corner read lies off the globe");
    fuzz::Check(g.Pictype >= PicNone && g.Pictype <= PicObservation, "a kind read is no picture kind");
    fuzz::Check(g.Source.size() <= 260 && !g.Source.contains(QLatin1Char('\t')), "a source read is not one field");

    const QString written = FormatClipboardGeoref(g);
    const ClipboardGeoref back = ParseClipboardGeoref(written);
    const std::array<float, 8> again = Corners(back);
    for (size_t i = 0; i < corners.size(); ++i)
        fuzz::Check(std::fabs(again[i] - corners[i]) <= kCornerPrecision, "a corner written reads back elsewhere");
    QString source = g.Source;
    for (QChar& c : source)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    fuzz::Check(back.Pictype == g.Pictype && back.Source == source,
                "a kind or source written reads back differently");
    fuzz::CheckSameText(written.toUtf8(), FormatClipboardGeoref(back).toUtf8(),
                        "a georeference text written twice differs");
    return 0;
}
