// Layers laid over each other as the map build reads them, bottom first: a later layer overwrites
// the cells where it has data and leaves the earlier layer's values under its voids.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include "BilLayer.h"
#include "HgtReader.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "SrtmLayer.h"
#include "Task.h"

using namespace orv;

TEST(LayerStacking, SrtmOverBilKeepsTheBilUnderVoids) {
    QTemporaryDir bil, srtm, work;
    ASSERT_TRUE(bil.isValid() && srtm.isValid() && work.isValid());
    testkit::ScriptedAnswers answers;
    ResetMapData();
    ResetSrtmSettings();
    ResetTaskState();
    SRTMinternet = 2;

    // Bottom: a flat BIL raster at 50 m over the whole tile 45..46 N, 10..11 E.
    QByteArray raw(2 * 121 * 121, '\0');
    for (int i = 0; i < 121 * 121; ++i) raw[2 * i] = 50;
    ASSERT_TRUE(testkit::WriteFile(work.filePath("r.raw"), raw));
    ASSERT_TRUE(testkit::WriteRawVrt(work.filePath("r.vrt"), work.filePath("r.raw"), 121, 121, "Int16",
                                     {10.0 - 1.0 / 240, 1.0 / 120, 0, 46.0 + 1.0 / 240, 0, -1.0 / 120}));
    ASSERT_TRUE(testkit::RunTool("gdal_translate",
                                 {"-q", "-of", "EHdr", work.filePath("r.vrt"), bil.filePath("base.bil")}));
    const double h = 1.0 / 120;
    ASSERT_TRUE(testkit::WriteFile(
        bil.filePath("base.blw"),
        QStringLiteral("%1\n0\n0\n%2\n10\n46\n").arg(h, 0, 'g', 17).arg(-h, 0, 'g', 17).toLatin1()));

    // Top: an SRTM tile at 500 m with a void over its western half.
    ASSERT_TRUE(testkit::WriteFile(srtm.filePath("N45E010.hgt"),
                                   testkit::MakeHgtTile([](int k, int) { return k < 600 ? -32768 : 500; })));

    testkit::SetUpMap(10.5, 45.5, 30, 41, 41);
    ASSERT_TRUE(ExtractBil(bil.path()));
    ASSERT_EQ(std::count(MapGrid.cells().begin(), MapGrid.cells().end(), 50), 41 * 41);
    ASSERT_TRUE(ExtractSrtm(srtm.path()));
    EXPECT_TRUE(answers.shown().isEmpty());

    const int w1 = MapGrid.upperX();
    for (int y = 0; y <= MapGrid.upperY(); y += 5) {
        EXPECT_EQ(MapGrid.at(0, y), 50) << y;    // under the void
        EXPECT_EQ(MapGrid.at(w1, y), 500) << y;  // where the tile has data
    }
    EXPECT_EQ(std::count(MapGrid.cells().begin(), MapGrid.cells().end(), 50) +
                  std::count(MapGrid.cells().begin(), MapGrid.cells().end(), 500),
              41 * 41);
}
