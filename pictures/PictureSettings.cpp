// The settings keys of the pictures, with their defaults.
#include "PictureSettings.h"

#include <cmath>

#include "ColorScale.h"
#include "MapPicture.h"
#include "Paths.h"
#include "Settings.h"

namespace orv {
namespace {

// Stored paths may use backslashes; an empty one takes the default.
QString NormalizeColorPath(const QString& stored, const QString& fallback) {
    const QString path = NormalizeStoredPath(stored.trimmed());
    return path.isEmpty() ? fallback : path;
}

}  // namespace

void ReadPictureSettings() {
    const QString fallback = DefaultColorFile();
    ColorFile = NormalizeColorPath(ReadSetting(QStringLiteral("ColorFile"), fallback), fallback);
    ColorFile2 = NormalizeColorPath(ReadSetting(QStringLiteral("ColorFile2"), fallback), fallback);
    const float contour = ReadSettingLocaleFloat(QStringLiteral("Contour"), 50.0f);
    Contour = std::isfinite(contour) && contour > 0 ? contour : 50.0f;
}

void WritePictureSettings() {
    WriteSetting(QStringLiteral("ColorFile"), ColorFile);
    WriteSetting(QStringLiteral("ColorFile2"), ColorFile2);
    WriteSettingFloat(QStringLiteral("Contour"), Contour);
}

}  // namespace orv
