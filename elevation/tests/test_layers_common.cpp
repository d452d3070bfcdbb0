// What the elevation layers share: folder spelling, case-insensitive look-ups, the missing-file
// question, and the shipped list of tile servers as the internet options read it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <vector>

#include "LayerCommon.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "SourcesSupport.h"
#include "Task.h"
#include "Utilities.h"

using namespace orv;

// The one rule behind these cases is that folders and file names can be joined by plain appending
// afterwards: outer blanks go, backslashes become slashes, a run of trailing slashes shrinks to
// one, and letter case stays as typed.
TEST(LayerFolder, SeparatorsAndOneTrailingSlash) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {{"/data/tiles", "/data/tiles/"},
                          {"/data/tiles/", "/data/tiles/"},
                          {"/data/tiles//", "/data/tiles/"},
                          {"  /data/Tiles ", "/data/Tiles/"},
                          {"\\\\srv\\Tiles\\", "//srv/Tiles/"},
                          {"d", "d/"},
                          {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(LayerFolder(c.in), c.out) << c.in;
}

TEST(LayerLookUp, NamesMatchWithoutCaseAndPathsKeepTheirs) {
    QTemporaryDir dir;
    ASSERT_TRUE(testkit::WriteFile(dir.path() + "/Tiles/n45e010.HGT", "x"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("Tiles/N46E010.hgt"));  // a folder is not a tile
    const QString folder = dir.path() + "/Tiles/";
    // One flag serves all three calls, so LookUp has to write it on a hit and on a miss: the
    // second call must turn the true left by the first back to false.
    bool found = false;
    EXPECT_EQ(LookUp(folder, "N45E010.hgt", &found), folder + "n45e010.HGT");
    EXPECT_TRUE(found);
    // A miss returns the folder joined with the name as asked. The directory here carries exactly
    // that spelling, so the path looks the same as a hit and only the flag tells them apart.
    EXPECT_EQ(LookUp(folder, "N46E010.hgt", &found), folder + "N46E010.hgt");
    EXPECT_FALSE(found);
    EXPECT_EQ(LookUp(dir.path() + "/tiles/", "N45E010.hgt", &found), dir.path() + "/tiles/N45E010.hgt");
    EXPECT_FALSE(found);  // the folder's own case counts: it was given, not looked up
}

TEST(MissingFileQuestion, AnswersAndIgnoreMissingFiles) {
    testkit::ScriptedAnswers answers;
    ResetMapData();
    ResetTaskState();
    // A running task gives TaskState a value other than 0, so a 0 after a question means that the
    // answer stopped the task.
    BeginTask(14);
    struct Case {
        MsgResult answer;
        MissingChoice choice;
        bool stops;
    };
    // Abort has to stay last: it leaves TaskState at 0 and nothing starts the task again between
    // the rounds.
    const Case cases[] = {{MsgResult::Retry, MissingChoice::Retry, false},
                          {MsgResult::Ignore, MissingChoice::Ignore, false},
                          {MsgResult::Cancel, MissingChoice::Ignore, false},  // closing the box goes on
                          {MsgResult::Abort, MissingChoice::Abort, true}};
    for (const Case& c : cases) {
        answers.push(c.answer);
        EXPECT_EQ(AskMissingFile("SRTM file not found.", "/Data/N45E010.hgt"), c.choice);
        EXPECT_EQ(TaskState == 0, c.stops);
    }
    EXPECT_EQ(answers.shown(), QStringList(4, "SRTM file not found.\n/Data/N45E010.hgt"));
    answers.clear();
    // No answer is queued for this call, so the choice comes from the flag alone and the list of
    // shown questions stays empty.
    IGNMIS = true;
    EXPECT_EQ(AskMissingFile("SRTM file not found.", "/x"), MissingChoice::Ignore);
    EXPECT_TRUE(answers.shown().isEmpty());
    EndTask();
}

TEST(ShippedTileServers, EveryLineIsAZippedSrtmServer) {
    QFile file(QStringLiteral(ORV_SOURCE_DIR "/data/internet.dat"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int servers = 0;
    for (;;) {
        std::vector<QString> fields(5);
        const int count = ReadCsvFields(file, fields, CsvComma);
        if (count != 4) break;  // the list ends at the first line without exactly four fields
        EXPECT_EQ(fields[0], "srtm");
        EXPECT_FALSE(fields[1].trimmed().isEmpty());
        EXPECT_TRUE(fields[2].startsWith("https://") && fields[2].endsWith("/")) << fields[2].toStdString();
        EXPECT_EQ(fields[3].trimmed(), "1");  // these servers hold ".hgt.zip" archives
        ++servers;
    }
    // The loop leaves the same way at the end of the file and at a malformed line in its middle;
    // the read position tells the two apart.
    EXPECT_TRUE(file.atEnd()) << "a line ended the list early";
    EXPECT_GE(servers, 2);
}
