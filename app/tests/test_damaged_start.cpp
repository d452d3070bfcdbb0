// The whole program started on a damaged networks file whose unit lies at longitude -3.3e19 (a
// float that steps of 360 cannot move): it answers with the file's damaged message and ends,
// instead of hanging while it wraps the position. The same file with the unit on the globe opens
// without a message.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "NetFileCodec.h"
#include "ProgramRun.h"

namespace {

// A networks file of one net and ten units, unit 1 at `lon`, 45 N, written by the codec's writer
// (which stores whatever it is given).
QByteArray NetworksWithUnitAt(float lon) {
    orv::NetworksContent content;
    content.model.allocate(1, 10, 10);
    content.model.Units(1).Longitude = lon;
    content.model.Units(1).Latitude = 45.0f;
    content.model.Units(1).Elevation = 120.0f;
    content.coverage = orv::CoverageSettings{};
    return orv::WriteNetworksFile(content);
}

class DamagedStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(orv::testkit::MakePrivateHome(dir_)); }

    // Starts the program on a networks file holding `bytes`; its report's messages.
    QStringList start(const QByteArray& bytes, QString* path) {
        *path = dir_.filePath("far east.net");
        QFile f(*path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        QString output;
        const QString report = dir_.filePath("report.txt");
        QFile::remove(report);
        const int code = orv::testkit::RunProgramInPrivateHome(dir_, QStringLiteral(ORV_BIN_DIR "/ORVESA"),
                                                               {*path}, report, &output);
        EXPECT_NE(code, -1) << "the program did not end";
        EXPECT_EQ(code, 0) << output.toStdString();
        return orv::testkit::ParseProgramReport(report).messages;
    }

    QTemporaryDir dir_;
};

}  // namespace

TEST_F(DamagedStart, UnitFarOffTheGlobeIsRefusedAndTheProgramAnswers) {
    QString path;
    const QStringList messages = start(NetworksWithUnitAt(-3.3e19f), &path);
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith(path + "\\n")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("The networks file is damaged: unit 1 has no valid position"))
        << messages[0].toStdString();
}

TEST_F(DamagedStart, TheSameFileWithItsUnitOnTheGlobeOpensQuietly) {
    QString path;
    const QStringList messages = start(NetworksWithUnitAt(-3.3f), &path);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(" | ").toStdString();
}
