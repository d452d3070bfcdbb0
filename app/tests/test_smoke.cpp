// The whole program started on a map file: the map it loads without drawing it, and a quiet end that
// writes no exit settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <csignal>

#include "ClaimingPng.h"
#include "MapData.h"
#include "ProgramRun.h"
#include "MapFileCodec.h"

namespace {

struct PictureLine {
    std::map<QString, QString> fields;
    QString operator[](const QString& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? QString() : it->second;
    }
};

struct Report {
    QStringList messages;
    std::vector<PictureLine> pictures;
    PictureLine main;
    std::vector<PictureLine> tileFiles;
};

Report ParseReport(const QString& path) {
    const orv::testkit::ProgramReport shared = orv::testkit::ParseProgramReport(path);
    Report r;
    r.messages = shared.messages;
    for (const auto& fields : shared.pictures) r.pictures.push_back(PictureLine{fields});
    r.main = PictureLine{shared.main};
    for (const auto& fields : shared.tileFiles) r.tileFiles.push_back(PictureLine{fields});
    return r;
}

// A map file of a gentle slope centred at (lon, lat), 12 km high; the grid and corners written.
QString WriteSlopeMap(const QString& path, float lon, float lat) {
    const int W = 240, H = 160;
    orv::ElevationGrid grid(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) grid.at(x, y) = int16_t(20 + x + 2 * y);
    orv::MapRecord record;
    record.lon = lon;
    record.lat = lat;
    record.heightKm = 12.0f;
    orv::MapCorners corners;
    if (!orv::ComputeCorners(record, W, H, corners)) return QString();
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return QString();
    out.write(orv::EncodeMapFile(grid, record, corners));
    return path;
}

class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(orv::testkit::MakePrivateHome(dir_)); }

    // Starts the program on `commandFile` in report mode; returns its exit code.
    int run(const QString& commandFile, const QStringList& environment = {}) {
        const int code = orv::testkit::RunProgramInPrivateHome(dir_, QStringLiteral(ORV_BIN_DIR "/ORVESA"), {commandFile},
                                                          reportPath(), &output_, environment);
        if (code == -1) ADD_FAILURE() << "the program did not end";
        return code;
    }

    QString reportPath() const { return dir_.filePath("report.txt"); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Whether any file the program wrote under the private settings folder holds `key`.
    bool settingsHold(const QString& key) const {
        QDirIterator it(dir_.filePath("config"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) &&
                QString::fromUtf8(f.readAll()).contains(key, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

    // Settings the program finds at its start, as the user's settings file holds them.
    void saveSettings(const QStringList& lines) {
        ASSERT_TRUE(QDir(dir_.path()).mkpath("config/Orvessa"));
        QFile f(dir_.filePath("config/Orvessa/Orvessa.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("[Settings]\n" + lines.join('\n') + '\n').toUtf8());
    }

    QTemporaryDir dir_;
    QString output_;
};

TEST_F(ProgramRun, MapOnTheCommandLineIsLoadedWithoutAPicture) {
    // A gentle slope, with a blank and upper-case letters in the path as a user may have them.
    const int W = 240, H = 160;
    orv::ElevationGrid grid(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) grid.at(x, y) = int16_t(20 + x + 2 * y);
    orv::MapRecord record;
    record.lon = 11.4f;
    record.lat = 57.6f;
    record.heightKm = 12.0f;
    orv::MapCorners corners;
    ASSERT_TRUE(orv::ComputeCorners(record, W, H, corners));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("my maps"));
    const QString mapPath = path("my maps/Slope Test.MAP");
    QFile out(mapPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(orv::EncodeMapFile(grid, record, corners));
    out.close();

    const int code = run(mapPath);
    ASSERT_EQ(code, 0) << output_.toStdString();
    const Report r = ParseReport(reportPath());
    // Read without a message (a map that fails says so, see below); "New picture" draws it when the
    // user asks.
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
    EXPECT_TRUE(r.pictures.empty()) << output_.toStdString();
    // The report mode ends without the exit sequence: the exit's keys were never written.
    EXPECT_FALSE(settingsHold("Contour="));
}

TEST_F(ProgramRun, DamagedMapOnTheCommandLineIsReportedAndOpensNoPicture) {
    const QString mapPath = path("broken.map");
    QFile out(mapPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray(37, '\x7f'));
    out.close();

    const int code = run(mapPath);
    ASSERT_EQ(code, 0) << output_.toStdString();
    const Report r = ParseReport(reportPath());
    EXPECT_TRUE(r.pictures.empty());
    ASSERT_FALSE(r.messages.isEmpty());
    EXPECT_EQ(r.messages.front(), "Wrong map format");
}

TEST_F(ProgramRun, TileFileOpenedForDirectElevationClosesWhenIdle) {
    // Direct elevation from the real SRTM tile: the cursor goes to the map centre at start-up and
    // reads its elevation from the tile, which stays open for the next point until the poll timer
    // finds it idle for 5 seconds.
    saveSettings({"srtmuse=1", "datasource0=1", "drv0=" ORV_TEST_DATA "/srtm3"});
    ASSERT_FALSE(WriteSlopeMap(path("Kattegat.map"), 11.4f, 57.6f).isEmpty());
    const int code = run(path("Kattegat.map"), {"ORV_SMOKE_WAIT_MS=8000"});
    ASSERT_EQ(code, 0) << output_.toStdString();
    const Report r = ParseReport(reportPath());
    EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
    ASSERT_EQ(r.tileFiles.size(), 1u) << "the tile was never opened\n" << output_.toStdString();
    const PictureLine& tile = r.tileFiles.front();
    EXPECT_EQ(tile["reader"], "0");  // the SRTM reader
    ASSERT_EQ(tile["open"], "0") << "still open 8 s after the start";
    EXPECT_GT(tile["idlems"].toInt(), 5000);
    EXPECT_LE(tile["idlems"].toInt(), 6000);
}

TEST_F(ProgramRun, MissingStartFileIsReportedNotCompleted) {
    const QString missing = path("nope.map");
    const int code = run(missing);
    ASSERT_EQ(code, 0) << output_.toStdString();
    const Report r = ParseReport(reportPath());
    EXPECT_EQ(r.messages, QStringList{"File not found.\\n" + missing});
    EXPECT_TRUE(r.pictures.empty());
    EXPECT_EQ(r.main["status"], "File not found: nope.map");
    EXPECT_NE(r.main["status"], "Completed.");
}

// A start file opens by its extension: a PNG as a picture; a picture whose header claims too many
// pixels, and a file of a kind the program does not open, are refused with a message, open no
// window, never say "Completed." and are not remembered as the last project.
TEST_F(ProgramRun, StartFilesOpenByTheirKindAndOthersAreRefused) {
    QImage small(30, 20, QImage::Format_RGB32);
    small.fill(Qt::darkCyan);
    ASSERT_TRUE(small.save(path("photo.png"), "PNG"));
    ASSERT_TRUE(orv::testkit::WriteClaimingPng(path("huge.png"), 60000, 60000));
    for (const char* name : {"W100N40.GEN", "area.cov"}) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project\r\n");
    }
    {
        // A networks file larger than any (sparse: it takes no disk), and one cut short after its mark.
        QFile big(path("big.net"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(qint64(1) << 30));
        QFile cut(path("cut.net"));
        ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
        const float mark = 3000.0f;  // the current layout's mark, then nothing
        cut.write(reinterpret_cast<const char*>(&mark), sizeof mark);
    }
    struct Case {
        const char* name;
        size_t pictures;
        const char* says;  // in the one message; null: no message
        const char* status;  // the status line, or its beginning when it ends with "..."
    } cases[] = {
        {"photo.png", 1, nullptr, "Completed."},
        {"huge.png", 0, "too large (60000 x 60000 pixels; the limit is 400 million pixels)", "Not opened: huge.png"},
        {"W100N40.GEN", 0, "opens networks (names ending in \"net\"), maps (\"map\") and pictures",
         "Not opened: W100N40.GEN"},
        {"area.cov", 0, "area.cov", "Not opened: area.cov"},
        // The networks reader's reason stays on the status line after the name.
        {"big.net", 0, "1073741824 bytes long",
         "Not opened: big.net: This is not a networks file: it is 1073741824 bytes long, and the largest networks "
         "file (50 nets, 1000 units, 255 systems and 1000 pictures) has 33164632 bytes."},
        {"cut.net", 0, "The networks file is damaged: ", "Not opened: cut.net: The networks file is damaged: ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(reportPath());
        ASSERT_EQ(run(path(c.name)), 0) << output_.toStdString();
        const Report r = ParseReport(reportPath());
        EXPECT_EQ(r.pictures.size(), c.pictures);
        if (c.says) {
            ASSERT_EQ(r.messages.size(), 1) << r.messages.join(" | ").toStdString();
            EXPECT_TRUE(r.messages[0].contains(QLatin1String(c.says))) << r.messages[0].toStdString();
            EXPECT_TRUE(r.messages[0].contains(QLatin1String(c.name))) << r.messages[0].toStdString();
        } else {
            EXPECT_TRUE(r.messages.isEmpty()) << r.messages.join(" | ").toStdString();
        }
        const QString status = QString::fromLatin1(c.status);
        if (status.endsWith("..."))
            EXPECT_TRUE(r.main["status"].startsWith(status.chopped(3))) << r.main["status"].toStdString();
        else
            EXPECT_EQ(r.main["status"], status);
        EXPECT_FALSE(settingsHold("LastProject="));
    }
}

}  // namespace
