// The GPS log: where it lies, what recording writes, and how playback reads it back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "GpsLog.h"
#include "Paths.h"
#include "ScriptedAnswers.h"

using namespace orv;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class GpsLogTest : public ::testing::Test {
protected:
    // Plays the whole log, one due step at a time; each step's lines in a list of their own.
    QList<QStringList> playAll(const QString& path, int maxLines = 1000) {
        GpsLog log;
        EXPECT_TRUE(log.openForReading(path));
        QList<QStringList> steps;
        for (int guard = 0; guard < 100; ++guard) {
            QStringList taken;
            const PlaybackStep s = PlayBackLines(
                log, [&](const QString& l) { taken << l; }, maxLines);
            EXPECT_EQ(s.lines, taken.size());
            if (s.lines > 0) steps << taken;
            if (s.atEnd) break;
        }
        return steps;
    }
    testkit::TempWorkspace ws;
};

}  // namespace

TEST_F(GpsLogTest, PathIsTheUserDataFolderUnlessAFolderIsNamed) {
    EXPECT_EQ(GpsLogPath("GPS.TXT"), UserDataFolder() + "GPS.TXT");
    EXPECT_EQ(GpsLogPath("/var/tmp/track.txt"), "/var/tmp/track.txt");
    EXPECT_EQ(GpsLogPath(" logs\\track.txt "), "logs/track.txt");
}

TEST_F(GpsLogTest, RecordingAppendsStartLineAndSentencesWithCrLf) {
    const QString path = ws.file("rec.txt");
    GpsLog log;
    ASSERT_TRUE(log.openForAppending(path));
    EXPECT_TRUE(log.isWriting());
    EXPECT_FALSE(log.isReading());
    log.writeStartLine(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    log.writeLine("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W6A");
    // Flushed at once: another reader sees the line while the file is still open.
    const QList<QByteArray> lines = ReadAll(path).split('\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Start log "));
    EXPECT_TRUE(lines[0].endsWith('\r'));
    EXPECT_EQ(lines[1], "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W6A\r");
    log.close();
    // A second run appends after the first.
    ASSERT_TRUE(log.openForAppending(path));
    log.writeStartLine(QDateTime::currentDateTime());
    log.close();
    EXPECT_EQ(ReadAll(path).count("Start log "), 2);
}

TEST_F(GpsLogTest, EachStepPlaysUpToTheNextPositionSentence) {
    const QString path = ws.file("play.txt");
    WriteAll(path,
             "Start log 10:00 01/02/26\r\n"
             "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,0074\r\n"
             "$GPRMC,100000,A,4807.038,N,01131.000,E,,,230394,,6A\r\n"
             "$GPRMC,100001,A,4807.038,N,01131.000,E,,,230394,,6B\r\n"
             "ab\r\n"
             "\r\n"
             "Start log 11:00 01/02/26\r\n"
             "$GPGGA,110000,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,47\r\n"
             "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n");
    const QList<QStringList> steps = playAll(path);
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps[0].size(), 3);
    EXPECT_EQ(steps[0][0].toStdString(), "Start log 10:00 01/0");
    EXPECT_EQ(steps[0][2].toStdString(), "$GPRMC,100000,A,4807.038,N,01131.000,E,,,230394");
    ASSERT_EQ(steps[1].size(), 1);
    EXPECT_EQ(steps[1][0].toStdString(), "$GPRMC,100001,A,4807.038,N,01131.000,E,,,230394");
    // Short and empty lines play as nothing and the playback goes on past them.
    EXPECT_EQ(steps[2].size(), 4);
    EXPECT_TRUE(steps[2][0].isEmpty());
    EXPECT_TRUE(steps[2][1].isEmpty());
    EXPECT_TRUE(steps[2][3].startsWith("$GPGGA,110000"));
    // Lines after the last position sentence are read to the end in one step.
    EXPECT_EQ(steps[3].size(), 1);
}

TEST_F(GpsLogTest, LineBudgetSplitsALongRunOfOtherLines) {
    const QString path = ws.file("budget.txt");
    QByteArray bytes;
    for (int i = 0; i < 25; ++i) bytes += "$GPGSV,filler line\r\n";
    bytes += "$GPRMC,100000,A,4807.038,N,01131.000,E,,,230394,,6A\r\n";
    WriteAll(path, bytes);
    const QList<QStringList> steps = playAll(path, 10);
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps[0].size(), 10);
    EXPECT_EQ(steps[1].size(), 10);
    EXPECT_EQ(steps[2].size(), 6);
}

TEST_F(GpsLogTest, MissingLogOpensNothing) {
    GpsLog log;
    EXPECT_FALSE(log.openForReading(ws.file("none.txt")));
    EXPECT_FALSE(log.isReading());
    EXPECT_TRUE(log.atEnd());
    EXPECT_FALSE(log.readLine());
}
