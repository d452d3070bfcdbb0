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

    // Starts the program on a networks file holding `bytes`, then zeros up to `size` bytes when that
    // is larger (sparse where the file system allows); its report's messages.
    QStringList start(const QByteArray& bytes, QString* path, qint64 size = 0, QString* status = nullptr) {
        *path = dir_.filePath("far east.net");
        QFile f(*path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (size > bytes.size()) EXPECT_TRUE(f.resize(size));
        f.close();
        QString output;
        const QString report = dir_.filePath("report.txt");
        QFile::remove(report);
        const int code = orv::testkit::RunProgramInPrivateHome(dir_, QStringLiteral(ORV_BIN_DIR "/ORVESA"),
                                                               {*path}, report, &output);
        EXPECT_NE(code, -1) << "the program did not end";
        EXPECT_EQ(code, 0) << output.toStdString();
        const orv::testkit::ProgramReport r = orv::testkit::ParseProgramReport(report);
        if (status) *status = r.main.count("status") ? r.main.at("status") : QString();
        return r.messages;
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

// A gigabyte start file is refused from its size, before it is read: the program says what it is
// and starts on the default project, not "Completed." over a gigabyte of nothing.
TEST_F(DamagedStart, AGigabyteStartFileIsRefusedUnread) {
    QString path, status;
    const QStringList messages = start(QByteArray(), &path, qint64(1) << 30, &status);
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].startsWith(path + "\\n")) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains("This is not a networks file: it is 1073741824 bytes long"))
        << messages[0].toStdString();
    EXPECT_NE(status, "Completed.");
}

// A start file of noise says that it is no networks file, with no count read as a negative number.
TEST_F(DamagedStart, AStartFileOfNoiseIsNamedAsNoNetworksFile) {
    QByteArray noise(5000, '\0');
    uint32_t seed = 99;
    for (char& c : noise) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>((seed >> 16) & 0xFF);
    }
    noise[0] = char(0xA9), noise[1] = char(0xBF);  // a first count of -16471 as stored
    QString path;
    const QStringList messages = start(noise, &path);
    ASSERT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_TRUE(messages[0].contains("This is not a networks file: it does not begin with the mark of one"))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("-16471")) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains("claims")) << messages[0].toStdString();
}
