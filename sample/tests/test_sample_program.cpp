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

namespace {

struct Report {
    QStringList messages;
    std::vector<std::map<QString, QString>> pictures;
};

// The diagnostic report: "message <text>" and "picture key=value ... caption=<text>" lines.
Report ParseReport(const QString& path) {
    Report r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("message "))) {
            r.messages << line.mid(8);
        } else if (line.startsWith(QLatin1String("picture "))) {
            std::map<QString, QString> p;
            const qsizetype captionAt = line.indexOf(QLatin1String(" caption="));
            const QString head = captionAt < 0 ? line.mid(8) : line.mid(8, captionAt - 8);
            for (const QString& kv : head.split(' ', Qt::SkipEmptyParts)) {
                const qsizetype eq = kv.indexOf('=');
                if (eq > 0) p[kv.left(eq)] = kv.mid(eq + 1);
            }
            if (captionAt >= 0) p["caption"] = line.mid(captionAt + 9);
            r.pictures.push_back(p);
        }
    }
    return r;
}

TEST(SampleProgram, FirstStartOnTheSampleShowsItsMapPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromLatin1(sub)));
    QFile::setPermissions(dir.filePath("runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString report = dir.filePath("report.txt");

    // A private home: no settings file yet, as on a first start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("ORV_SMOKE_REPORT", report);
    const QString program = QStringLiteral(ORV_BIN_DIR "/ORVESA");
    const QString netFile = QStringLiteral(ORV_BIN_DIR "/sample/Sample.net");
    QProcess p;
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (!xvfb.isEmpty()) {
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProgram(xvfb);
        p.setArguments({"-a", program, netFile});
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProgram(program);
        p.setArguments({netFile});
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that a hung run is ended together with its display server.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    if (!p.waitForFinished(180000)) {
        if (p.processId() > 0) ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        FAIL() << "the program did not end";
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
    ASSERT_EQ(p.exitCode(), 0) << output.toStdString();

    const Report r = ParseReport(report);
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
