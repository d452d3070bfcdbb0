// Tile archives, honest and hostile: only the tile itself, of a tile's size, ever leaves an archive.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "HgtReader.h"
#include "SourcesSupport.h"
#include "TileArchive.h"

using namespace orv;

namespace {

// Tests UnzipTile by building real archives, unpacking them and checking the result code, the
// names in the target folder and the bytes written. Source files go into work/src first, then
// zipOf or rawZips packs them into work, and the tile is unpacked into work/out. Keeping the
// target two levels below the temporary root means that an entry climbing one or two levels up
// still lands where the tests can look for it. Tile contents follow the fill value, 120 giving
// heights 120 to 122, so tiles with well separated fills cannot be mistaken for each other.
QByteArray TileBytes(int fill) {
    return testkit::MakeHgtTile([fill](int k, int r) { return fill + (k + r) % 3; });
}

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty, so comparing it with a tile fails the test.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TileArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath("work/out");
        QDir(root.path()).mkpath("work/src");
    }
    QString src(const QString& name) const { return root.path() + "/work/src/" + name; }
    QString out() const { return root.path() + "/work/out"; }
    // An archive made by the zip tool from files of the source folder (paths kept as given).
    QString zipOf(const QString& archive, const QStringList& members) {
        // Placed beside the target folder and not in it, so that outEntries() does not count the
        // archive.
        const QString path = root.path() + "/work/" + archive;
        QProcess p;
        // Run from the source folder so that relative member names are found and stored just as
        // given.
        p.setWorkingDirectory(root.path() + "/work/src");
        p.start("zip", QStringList{"-q", "-X", path} + members);
        // The exit code is looked at only once the tool has ended within the minute allowed.
        EXPECT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        return path;
    }
    // One archive per (entry name, source file), names written verbatim (names the zip tool would
    // clean up), all made by one run of Python's zipfile.
    QStringList rawZips(const std::vector<std::pair<QString, QString>>& entries) {
        QStringList paths;
        QString script = "import zipfile\n";
        for (const auto& [name, file] : entries) {
            // The size is taken before the path is added, so the archives are h0.zip, h1.zip and
            // so on, in the order of the entries.
            paths << root.path() + QStringLiteral("/work/h%1.zip").arg(paths.size());
            // Python's raw strings keep the backslashes of an entry name, but a name holding a
            // single quote would end the string early. All three texts are filled in by one arg()
            // call, so a percent sign in one is not taken for a placeholder.
            script += QStringLiteral(
                          "z=zipfile.ZipFile(r'%1','w')\n"
                          "z.writestr(zipfile.ZipInfo(r'%3'),open(r'%2','rb').read(),zipfile.ZIP_DEFLATED)\n"
                          "z.close()\n")
                          .arg(paths.last(), src(file), name);
        }
        // The paths are returned even when the script failed, so a caller must check this flag
        // before using them.
        made = testkit::RunTool("python3", {"-c", script}).has_value();
        return paths;
    }
    QStringList outEntries() const {
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // also show up.
        return QDir(out()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    }
    QTemporaryDir root;
    bool made = false;
};

}  // namespace

TEST_F(TileArchiveTest, TheTileComesOutUnderItsOwnNameAndNothingElse) {
    const QByteArray tile = TileBytes(120);
    ASSERT_TRUE(testkit::WriteFile(src("N45W074.hgt"), tile));
    ASSERT_TRUE(testkit::WriteFile(src("readme.txt"), "about these tiles"));
    ASSERT_TRUE(testkit::WriteFile(src("N46W074.hgt"), TileBytes(7)));
    // The wanted tile is packed last, behind a text file and another tile, so taking the first
    // member or the first tile would fail.
    const QString archive = zipOf("a.zip", {"readme.txt", "N46W074.hgt", "N45W074.hgt"});
    QString path;
    EXPECT_EQ(UnzipTile(archive, out(), "N45W074.hgt", &path), UnzipResult::Done);
    EXPECT_EQ(outEntries(), QStringList{"N45W074.hgt"});
    EXPECT_EQ(path, out() + "/N45W074.hgt");
    EXPECT_EQ(ReadAll(path), tile);
}

TEST_F(TileArchiveTest, FolderPartsAndCaseOfTheEntryDoNotMatter) {
    const QByteArray tile = TileBytes(300);
    ASSERT_TRUE(testkit::WriteFile(src("srtm/Eurasia/n45w074.HGT"), tile));
    const QString archive = zipOf("b.zip", {"srtm/Eurasia/n45w074.HGT"});
    EXPECT_EQ(UnzipTile(archive, out(), "N45W074.hgt"), UnzipResult::Done);
    // The file takes the requested spelling, not that of the entry n45w074.HGT.
    EXPECT_EQ(outEntries(), QStringList{"N45W074.hgt"});  // no folders made
    EXPECT_EQ(ReadAll(out() + "/N45W074.hgt"), tile);
}

TEST_F(TileArchiveTest, HostileNamesCannotPlaceFilesOutsideTheFolder) {
    ASSERT_TRUE(testkit::WriteFile(src("t.hgt"), TileBytes(5)));
    ASSERT_TRUE(testkit::WriteFile(src("small"), "x"));
    struct Case {
        QString entry;
        QString file;
        UnzipResult expected;
    };
    // Only the last part of the entry name decides, with both kinds of slash as separators.
    // "sub/../../../N45W074.hgt" ends in the tile's name and is accepted; "N45W074.hgt.evil" and
    // "N45W074.hgtx" merely begin with it and are not.
    const std::vector<Case> cases = {
        {"../x.hgt", "t.hgt", UnzipResult::NoTile},
        {"../../N45W074.hgt.evil", "t.hgt", UnzipResult::NoTile},
        {"sub/../../../N45W074.hgt", "t.hgt", UnzipResult::Done},
        {"/tmp/N45W074.hgtx", "t.hgt", UnzipResult::NoTile},
        {"../N45W074.hgt", "t.hgt", UnzipResult::Done},  // lands in the folder, under the tile's name
        {"..\\..\\N45W074.hgt", "t.hgt", UnzipResult::Done},
    };
    std::vector<std::pair<QString, QString>> entries;
    for (const Case& c : cases) entries.push_back({c.entry, c.file});
    const QStringList archives = rawZips(entries);
    ASSERT_TRUE(made);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        // Emptied for each case, so a tile unpacked by an earlier one cannot pass for this one's
        // result.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        const QString archive = archives[n++];
        const auto listing = testkit::RunTool("unzip", {"-Z1", archive});
        ASSERT_TRUE(listing.has_value());
        EXPECT_EQ(listing->trimmed(), c.entry.toUtf8());  // the hostile name is really in the archive
        EXPECT_EQ(UnzipTile(archive, out(), "N45W074.hgt"), c.expected);
        EXPECT_EQ(outEntries(), c.expected == UnzipResult::Done ? QStringList{"N45W074.hgt"} : QStringList{});
        // Nothing appeared beside or above the target folder.
        EXPECT_EQ(QDir(root.path() + "/work").entryList(QStringList{"*.hgt*", "x*"}, QDir::Files),
                  QStringList{});
        // Two levels up from work/out is the root: "sub/../../../N45W074.hgt" would land here if
        // its folder parts were followed, since "sub/.." cancels out.
        EXPECT_FALSE(QFile::exists(root.path() + "/x.hgt"));
        EXPECT_FALSE(QFile::exists(root.path() + "/N45W074.hgt"));
    }
}

TEST_F(TileArchiveTest, EntriesOfTheWrongSizeAreRefused) {
    struct Case {
        const char* name;
        qint64 size;
    };
    // A three-arc-second tile is 1201 x 1201 samples of two bytes, 2884802 in all, so "short" and
    // "long" miss it by a single byte.
    const Case cases[] = {{"zero", 0}, {"short", 2884801}, {"long", 2884803}, {"between", 3000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root.path() + "/work/src").removeRecursively();
        QFile f(src("N45W074.hgt"));
        QDir().mkpath(root.path() + "/work/src");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Growing an empty file this way gives the size without writing any heights.
        ASSERT_TRUE(f.resize(c.size));
        f.close();
        const QString archive = zipOf(QStringLiteral("%1.zip").arg(c.name), {"N45W074.hgt"});
        QString why;
        EXPECT_EQ(UnzipTile(archive, out(), "N45W074.hgt", nullptr, &why), UnzipResult::NoTile);
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(outEntries().isEmpty());
    }
}

TEST_F(TileArchiveTest, DamagedArchivesLeaveTheOldTileWhole) {
    const QByteArray old = TileBytes(1);
    ASSERT_TRUE(testkit::WriteFile(out() + "/N45W074.hgt", old));
    ASSERT_TRUE(testkit::WriteFile(src("N45W074.hgt"), TileBytes(900)));
    const QString good = zipOf("good.zip", {"N45W074.hgt"});

    // Not an archive at all (an error page).
    const QString page = root.path() + "/work/page.zip";
    ASSERT_TRUE(testkit::WriteFile(page, "<html>Not found</html>"));
    EXPECT_EQ(UnzipTile(page, out(), "N45W074.hgt"), UnzipResult::Damaged);

    // The compressed data spoiled in the middle: the checksum (or the inflater) catches it.
    QByteArray bytes = ReadAll(good);
    // Flipping bits with a nonzero mask is sure to change each of the 64 bytes. A third of the way
    // in lies past the entry's header and well before the directory at the end, so the archive
    // still opens.
    for (int i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    const QString spoiled = root.path() + "/work/spoiled.zip";
    ASSERT_TRUE(testkit::WriteFile(spoiled, bytes));
    EXPECT_EQ(UnzipTile(spoiled, out(), "N45W074.hgt"), UnzipResult::Damaged);

    // Cut short.
    const QString cut = root.path() + "/work/cut.zip";
    ASSERT_TRUE(testkit::WriteFile(cut, ReadAll(good).left(ReadAll(good).size() / 2)));
    // Half the file lacks the directory that a zip keeps at its end. Which failure is reported is
    // left open; it just must not be Done.
    EXPECT_NE(UnzipTile(cut, out(), "N45W074.hgt"), UnzipResult::Done);

    EXPECT_EQ(outEntries(), QStringList{"N45W074.hgt"});  // no temporary left behind
    // Three failed attempts have gone by, and the tile from before them must be unchanged byte for
    // byte.
    EXPECT_EQ(ReadAll(out() + "/N45W074.hgt"), old);

    // A sound archive replaces the old tile.
    EXPECT_EQ(UnzipTile(good, out(), "N45W074.hgt"), UnzipResult::Done);
    EXPECT_EQ(ReadAll(out() + "/N45W074.hgt"), TileBytes(900));
}

TEST_F(TileArchiveTest, AnUnwritableFolderIsReported) {
    ASSERT_TRUE(testkit::WriteFile(src("N45W074.hgt"), TileBytes(2)));
    const QString archive = zipOf("w.zip", {"N45W074.hgt"});
    QString why;
    // The archive is sound, so the missing folder is the only cause of failure: the target folder
    // is not created on demand.
    EXPECT_EQ(UnzipTile(archive, root.path() + "/no/such/folder", "N45W074.hgt", nullptr, &why),
              UnzipResult::WriteFailed);
    EXPECT_FALSE(why.isEmpty());
}
