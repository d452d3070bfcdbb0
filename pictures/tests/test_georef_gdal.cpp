// A picture opened with its side file converts pixels to positions as GDAL does for a GeoTIFF with
// the same corners.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "GdalTools.h"
#include "ImageFiles.h"
#include "PicTransform.h"
#include "PictureStore.h"
#include "ScriptedAnswers.h"

using namespace orv;
using namespace pictest;

namespace {

// Checks that pixel and position conversions agree with GDAL on one north-up picture. The test
// writes a PNG and a side file with its corner coordinates, then has gdal_translate build a
// GeoTIFF with equivalent bounds. FindGeoref and ApplyGeoref bring the side file into a PicData,
// which PixelToLonLat and LonLatToPixel work from, while gdalinfo and gdallocationinfo supply the
// reference answers. The files have to be written first, because the later steps read them from
// the workspace.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(GeorefAgainstGdal, PixelsAndPositionsMatchAGeoTiff) {
    if (GdalTool("gdal_translate").isEmpty() || GdalTool("gdalinfo").isEmpty() ||
        GdalTool("gdallocationinfo").isEmpty())
        GTEST_SKIP() << "GDAL tools not installed";
    testkit::TempWorkspace ws;
    const int W = 240, H = 160;
    const double lonW = 11.25, lonE = 12.5, latN = 57.75, latS = 57.0;
    ASSERT_TRUE(SaveImageFile(TestPattern(W, H), ws.file("chart.png")));
    // Our corners are pixel centres; GDAL's bounds are the outer pixel edges.
    Write(ws.file("chart.dat"), QStringLiteral("1\r\n%1,%3\r\n%2,%3\r\n%2,%4\r\n%1,%4\r\nchart\r\n")
                                    .arg(lonW)
                                    .arg(lonE)
                                    .arg(latN)
                                    .arg(latS)
                                    .toLatin1());
    // W pixel centres are W - 1 steps apart, so dx is 1.25 / 239, about 0.00523 degrees.
    const double dx = (lonE - lonW) / (W - 1), dy = (latN - latS) / (H - 1);
    // Upper-left x and y, then lower-right x and y, moved outward by half a pixel: the west edge
    // becomes about 11.24739. Seventeen significant digits carry a double through text unchanged.
    const QStringList ullr = {
        QString::number(lonW - dx / 2, 'g', 17), QString::number(latN + dy / 2, 'g', 17),
        QString::number(lonE + dx / 2, 'g', 17), QString::number(latS - dy / 2, 'g', 17)};
    ASSERT_TRUE(RunTool(GdalTool("gdal_translate"),
                        QStringList{"-q", "-of", "GTiff", "-a_srs", "EPSG:4326", "-a_ullr"} + ullr +
                            QStringList{ws.file("chart.png"), ws.file("chart.tif")}));

    const auto georef = FindGeoref(ws.file("chart.png"));
    ASSERT_TRUE(georef.has_value());
    PicData pic;
    ApplyGeoref(pic, *georef);
    ASSERT_EQ(pic.Pictype, PicMap);

    QByteArray json;
    ASSERT_TRUE(RunTool(GdalTool("gdalinfo"), {"-json", ws.file("chart.tif")}, &json));
    const QJsonObject info = QJsonDocument::fromJson(json).object();
    const QJsonArray gt = info.value("geoTransform").toArray();
    ASSERT_EQ(gt.size(), 6);
    const QJsonArray size = info.value("size").toArray();
    EXPECT_EQ(size[0].toInt(), W);
    EXPECT_EQ(size[1].toInt(), H);

    const std::pair<int, int> pixels[] = {{0, 0},     {W - 1, 0},     {W - 1, H - 1},
                                          {0, H - 1}, {W / 2, H / 3}, {17, 151}};
    for (auto [px, py] : pixels) {
        float lon = 0, lat = 0;
        ASSERT_TRUE(PixelToLonLat(pic, W, H, float(px), float(py), lon, lat));
        // The geotransform starts at the outer corner of the first pixel, so adding 0.5 reaches
        // the centre; column 0 gives 11.25 again.
        const double glon = gt[0].toDouble() + (px + 0.5) * gt[1].toDouble() + (py + 0.5) * gt[2].toDouble();
        const double glat = gt[3].toDouble() + (px + 0.5) * gt[4].toDouble() + (py + 0.5) * gt[5].toDouble();
        // Floats near 57 are about 4e-6 apart, so the tolerance leaves room for that rounding yet
        // stays near 1/500 of a pixel.
        EXPECT_NEAR(lon, glon, 1e-5) << px << "," << py;
        EXPECT_NEAR(lat, glat, 1e-5) << px << "," << py;
    }

    // Positions between pixel centres: our nearest pixel is the one GDAL finds them in.
    const std::pair<double, double> positions[] = {
        {11.3, 57.7}, {12.41, 57.05}, {11.87, 57.333}, {12.0, 57.5}};
    QByteArray input;
    for (auto [lon, lat] : positions)
        input += QByteArray::number(lon, 'g', 12) + " " + QByteArray::number(lat, 'g', 12) + "\n";
    QByteArray xml;
    ASSERT_TRUE(RunTool(GdalTool("gdallocationinfo"), {"-wgs84", "-xml", ws.file("chart.tif")}, &xml, input));
    QRegularExpression re(R"re(pixel="(\d+)"\s+line="(\d+)")re");
    auto it = re.globalMatch(QString::fromUtf8(xml));
    for (auto [lon, lat] : positions) {
        ASSERT_TRUE(it.hasNext()) << xml.toStdString();
        const auto m = it.next();
        float x = -1, y = -1;
        EXPECT_TRUE(LonLatToPixel(pic, W, H, float(lon), float(lat), x, y));
        // 11.3 lies 9.56 steps east of the first centre, which is 10.06 pixels from the outer
        // edge, so GDAL reports column 10. Truncating 9.56 would give 9, so x must come back
        // already rounded to the nearest pixel.
        EXPECT_EQ(int(x), m.captured(1).toInt()) << lon << "," << lat;
        EXPECT_EQ(int(y), m.captured(2).toInt()) << lon << "," << lat;
    }
}
