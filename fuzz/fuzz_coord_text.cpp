// Coordinate texts: positions from the input written as degrees-minutes-seconds, decimal degrees and
// locators (or grid references), and texts from the input typed into the boxes of the "WGS
// coordinates" window. What the window shows for a position on the globe must, typed into a fresh
// window, give that position back to within the precision of the text.
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "CoordText.h"
#include "FuzzSupport.h"
#include "Geodesy.h"
#include "MapData.h"
#include "frmDMS.h"

using namespace orv;

namespace {

bool OnGlobe(double lon, double lat) {
    return lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90;
}

// Types the texts `from` shows into one group of a fresh window; returns that window's position.
enum class Group { Dms, Decimal, Locator };
void TypeBack(const frmDMS& from, Group group, float& lon, float& lat) {
    MapInfoEdit.lon = MapInfoEdit.lat = 0;
    frmDMS to;
    // Each box is emptied first, as a user would, so that a text equal to the box's own is still read.
    switch (group) {
        case Group::Dms:
            for (QLineEdit* box : to.dmsEdits) box->clear();
            // The hemisphere buttons before the numbers: pressing one reads the boxes again.
            if (to.longitudeHemisphereButton->text() != from.longitudeHemisphereButton->text()) to.longitudeHemisphereButton->click();
            if (to.latitudeHemisphereButton->text() != from.latitudeHemisphereButton->text()) to.latitudeHemisphereButton->click();
            for (size_t i = 0; i < 6; ++i) to.dmsEdits[i]->setText(from.dmsEdits[i]->text());
            break;
        case Group::Decimal:
            for (size_t i = 0; i < 2; ++i) {
                to.decimalEdits[i]->clear();
                to.decimalEdits[i]->setText(from.decimalEdits[i]->text());
            }
            break;
        case Group::Locator:
            to.locatorEdit->clear();
            to.locatorEdit->setText(from.locatorEdit->text());
            break;
    }
    lon = to.workingLon();
    lat = to.workingLat();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    ResetGeodesy();
    const bool gridReferences = in.ConsumeBool();
    if (gridReferences) DatumName = QStringLiteral("WGS 1984");

    const float lon = fuzz::Value<float>(in, -200, 200);
    const float lat = fuzz::Value<float>(in, -95, 95);
    FormatLatDms(lat);
    FormatLonDms(lon);
    WrapLongitudeOnce(lon);
    const QString locator = FormatLocator(lon, lat);
    if (!gridReferences) {
        fuzz::Check(locator.size() == 6, "a locator is not six characters");
    }

    // The window opened on the position, then texts typed into its boxes.
    MapInfoEdit.lon = lon;
    MapInfoEdit.lat = lat;
    frmDMS window;
    for (int k = 0; k < 4 && in.remaining_bytes() > 0; ++k) {
        const QString text = QString::fromUtf8(QByteArray::fromStdString(in.ConsumeRandomLengthString(24)));
        const int box = in.ConsumeIntegralInRange<int>(0, 10);
        if (box < 6)
            window.dmsEdits[static_cast<size_t>(box)]->setText(text);
        else if (box < 8)
            window.decimalEdits[static_cast<size_t>(box - 6)]->setText(text);
        else if (box == 8)
            window.locatorEdit->setText(text);
        else
            (box == 9 ? window.longitudeHemisphereButton : window.latitudeHemisphereButton)->click();
    }

    // Typing keeps a position on the globe there; the window opened on where it ended shows texts
    // that lead back to it.
    if (OnGlobe(lon, lat))
        fuzz::Check(OnGlobe(window.workingLon(), window.workingLat()),
                    "typing moved the position off the globe");
    MapInfoEdit.lon = window.workingLon();
    MapInfoEdit.lat = window.workingLat();
    const frmDMS shown;
    const double shownLon = shown.workingLon(), shownLat = shown.workingLat();
    if (!OnGlobe(shownLon, shownLat)) return 0;
    float backLon = 0, backLat = 0;
    TypeBack(shown, Group::Decimal, backLon, backLat);
    fuzz::Check(std::fabs(backLon - shownLon) <= 1e-4 && std::fabs(backLat - shownLat) <= 1e-4,
                "decimal degrees shown by the window read back elsewhere");
    TypeBack(shown, Group::Dms, backLon, backLat);
    // Tenths of a second, and 180 W and 180 E are the same meridian.
    const double dLon = std::remainder(backLon - shownLon, 360.0);
    if (!(std::fabs(dLon) <= 0.06 / 3600 + 1e-5 && std::fabs(backLat - shownLat) <= 0.06 / 3600 + 1e-5)) {
        QStringList boxes;
        for (const QLineEdit* box : shown.dmsEdits) boxes << box->text();
        std::fprintf(stderr, "shown %.9g %.9g as %s %s %s, read back %.9g %.9g\n", shownLon, shownLat,
                     qPrintable(boxes.join(QLatin1Char('|'))), qPrintable(shown.longitudeHemisphereButton->text()),
                     qPrintable(shown.latitudeHemisphereButton->text()), backLon, backLat);
    }
    fuzz::Check(std::fabs(dLon) <= 0.06 / 3600 + 1e-5 && std::fabs(backLat - shownLat) <= 0.06 / 3600 + 1e-5,
                "degrees, minutes and seconds shown by the window read back elsewhere");
    if (!gridReferences && std::fabs(shownLat) < 89) {
        TypeBack(shown, Group::Locator, backLon, backLat);
        if (!(std::fabs(std::remainder(backLon - shownLon, 360.0)) <= 2.5 / 60 + 1e-4 &&
              std::fabs(backLat - shownLat) <= 1.25 / 60 + 1e-4))
            std::fprintf(stderr, "shown %.9g %.9g as %s, read back %.9g %.9g\n", shownLon, shownLat,
                         qPrintable(shown.locatorEdit->text()), backLon, backLat);
        // The centre of the locator's sub-square: 5' by 2.5'.
        fuzz::Check(std::fabs(std::remainder(backLon - shownLon, 360.0)) <= 2.5 / 60 + 1e-4 &&
                        std::fabs(backLat - shownLat) <= 1.25 / 60 + 1e-4,
                    "a locator shown by the window read back outside its square");
    }
    return 0;
}
