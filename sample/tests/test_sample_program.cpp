// The whole program started on the sample networks file, as the first start does: it opens the
// sample's map picture, north up over the sample map, without a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <map>

#include "SampleProject.h"
#include "ProgramRun.h"

namespace {

TEST(SampleProgram, FirstStartOnTheSampleShowsItsMapPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(orv::testkit::MakePrivateHome(dir));  // no settings file yet, as on a first start
    const QString report = dir.filePath("report.txt");
    QString output;
    const int code = orv::testkit::RunProgramInPrivateHome(dir, QStringLiteral(ORV_BIN_DIR "/ORVESA"),
                                                      {QStringLiteral(ORV_BIN_DIR "/sample/Sample.net")}, report,
                                                      &output);
    ASSERT_NE(code, -1) << "the program did not end";
    ASSERT_EQ(code, 0) << output.toStdString();

    const orv::testkit::ProgramReport r = orv::testkit::ParseProgramReport(report);
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
    ASSERT_EQ(r.pictures.size(), 1u) << output.toStdString();
    auto pic = r.pictures.front();
    EXPECT_EQ(pic["kind"].toInt(), 1);
    EXPECT_EQ(pic["width"].toInt(), orv::SampleMapSide);
    EXPECT_EQ(pic["height"].toInt(), orv::SampleMapSide);
    EXPECT_TRUE(pic["caption"].endsWith("Sample.bmp")) << pic["caption"].toStdString();
    const orv::MapCorners c = orv::MakeSampleMap().corners;
    const float lon[4] = {c.lon1, c.lon2, c.lon3, c.lon4};
    const float lat[4] = {c.lat1, c.lat2, c.lat3, c.lat4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(pic[QStringLiteral("lon%1").arg(i + 1)].toDouble(), lon[i], 1e-4);
        EXPECT_NEAR(pic[QStringLiteral("lat%1").arg(i + 1)].toDouble(), lat[i], 1e-4);
    }
}

}  // namespace
