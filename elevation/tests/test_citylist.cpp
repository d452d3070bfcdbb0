// The city list: reading "cities.dat" (header rule, fields, numbers), the 44-character items and
// their reading back, and the "Cities" window's choice, Apply and Cancel.
#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "CityList.h"
#include "MapData.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmCity.h"
#include "frmMapPro.h"

using namespace orv;

namespace {

// Degree sign as one character, as the items hold it.
QString U(const char* utf8) {
    // The literals spell the degree sign as two UTF-8 bytes. Decoding makes it one QChar, so an
    // expected item has the same 44-character count and columns as a real one.
    return QString::fromUtf8(utf8);
}

// WriteOnly truncates, so a second call on the same path replaces the whole list. Without the Text
// flag, CR LF and bare LF reach the disk exactly as given. The local QFile closes on return, so
// the bytes are flushed before a reader opens the path. An open that fails or a short write gives
// false.
bool WriteList(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The word counts as a prefix in any letter case. A single blank before it, or one missing letter
// at its end, makes the header an ordinary one.
TEST(CityListHeader, OnlyTheProductWordAtTheStartMakesLongitudesEastPositive) {
    EXPECT_TRUE(CityListEastPositive("Orvessa Cities"));
    EXPECT_TRUE(CityListEastPositive("ORVESSA"));
    EXPECT_TRUE(CityListEastPositive("orvessa labels, 2024"));
    EXPECT_FALSE(CityListEastPositive(" Orvessa"));
    EXPECT_FALSE(CityListEastPositive("Cities of the world"));
    EXPECT_FALSE(CityListEastPositive(""));
    EXPECT_FALSE(CityListEastPositive("Orvess"));
}

// The longest leading number counts and the rest is dropped: "1.2.3" stops at its second point and
// gives 1.2. D serves as an exponent letter like E, so "1D2" is 100, while an exponent without
// digits is ignored ("2E" is 2). Text without a number gives 0 rather than an error.
TEST(CityListNumbers, ReadAsAPlainDecimalReaderDoes) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"45.5", 45.5}, {"  -73.5", -73.5}, {"+12", 12}, {"-.25", -0.25},    {"12.5xyz", 12.5}, {"1e1", 10},
        {"1D2", 100},   {"2E", 2},          {"3e+", 3},  {"1.2.3", 1.2},     {"", 0},           {"abc", 0},
        {"-", 0},       {".", 0},           {" 7 8", 7}, {"\t0.001", 0.001},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(PlainNumber(c.text), c.value) << c.text;
    // A number beyond any double stays out of every position's range rather than wrapping.
    EXPECT_FALSE(std::isfinite(PlainNumber("1e999")));
}

// Fields are the tag, latitude, longitude and name, so a city needs three commas. "FF,1,2," is
// listed with an empty name, "FF,45.5,-73.5" is not listed, and fields after the name are ignored.
// The sign multiplies the longitude alone: -73.5 with -1 becomes 73.5.
TEST(CityListLines, FieldsSplitAtEveryCommaWithQuotesDropped) {
    struct Case {
        const char* line;
        double sign;
        bool listed;
        const char* name;
        double lat, lon;
    } cases[] = {
        {"FF, 45.5, -73.5, Montreal", 1, true, "Montreal", 45.5, -73.5},
        // An older list counts longitudes west-positive: the same line lies east.
        {"FF, 45.5, -73.5, Montreal", -1, true, "Montreal", 45.5, 73.5},
        {"\"FF\",\"45.5\",\"-73.5\",\"Mont\"real\"", 1, true, "Montreal", 45.5, -73.5},
        {"FF,1,2,Town,3,FFFFFF", 1, true, "Town", 1, 2},
        {"FF,1,2,", 1, true, "", 1, 2},
        {"FF,north,,Nowhere", 1, true, "Nowhere", 0, 0},
        // A quote does not protect a comma: the name is cut there.
        {"FF,1,2,\"Washington, D.C.\"", 1, true, "Washington", 1, 2},
        {"FF,45.5,-73.5", 1, false, "", 0, 0},
        {"Montreal", 1, false, "", 0, 0},
        {"", 1, false, "", 0, 0},
        // Positions no coordinate text can show.
        {"FF,95,10,Beyond the pole", 1, false, "", 0, 0},
        {"FF,10,180.5,Beyond the date line", 1, false, "", 0, 0},
        {"FF,1e999,10,Overflow", 1, false, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto city = ParseCityLine(QString::fromUtf8(c.line), c.sign);
        // ASSERT leaves the test on a mismatch, so past the next line the optional holds a city
        // and can be dereferenced.
        ASSERT_EQ(city.has_value(), c.listed);
        if (!city) continue;
        EXPECT_EQ(city->name, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(city->lat, c.lat);
        EXPECT_DOUBLE_EQ(city->lon, c.lon);
    }
}

// The columns add up to 44: 22 for the name padded with blanks, 10 for the latitude, one blank,
// and 11 for the longitude, whose degrees take three digits.
TEST(CityListItems, AreFortyFourCharactersInFixedColumns) {
    const QString item = CityItemText({"Montreal", 45.5, -73.5});
    EXPECT_EQ(item, U("Montreal              45°30'00\"N 073°30'00\"W"));
    EXPECT_EQ(item.size(), 44);
    EXPECT_EQ(CityItemText({"Montreal", 45.5, 73.5}), U("Montreal              45°30'00\"N 073°30'00\"E"));
    // Seconds round to the nearest whole one: 0.8688 degrees is 52.128 minutes, and 0.128 minutes
    // is 7.68 seconds, shown as 08. The hemisphere letter carries the sign, so the digits are
    // those of the absolute value.
    EXPECT_EQ(CityItemText({"Sydney", -33.8688, 151.2093}),
              U("Sydney                33°52'08\"S 151°12'33\"E"));

    // A 25-character name is cut to 22 in the list and to 20 in the name handed back.
    const QString longName = QStringLiteral("Llanfairpwllgwyngyllgoger");
    ASSERT_EQ(longName.size(), 25);
    const QString cut = CityItemText({longName, 53.2, -4.2});
    EXPECT_EQ(cut.size(), 44);
    EXPECT_EQ(cut.left(22), longName.left(22));
    float lon = 0, lat = 0;
    QString name;
    // The outputs come longitude first, the reverse of the latitude-first order in which a city is
    // built. Both are floats, so swapped arguments would still compile.
    ASSERT_TRUE(ReadCityItem(cut, lon, lat, name));
    EXPECT_EQ(name, longName.left(20));
    // A short name comes back with its blanks, as the list holds it.
    ASSERT_TRUE(ReadCityItem(item, lon, lat, name));
    // Eight letters and twelve blanks fill the 20 characters. Code that compares this name with a
    // plain one has to trim it first.
    EXPECT_EQ(name, QStringLiteral("Montreal            "));
}

// The item's text is the only carrier of the position, so anything finer than a second is lost. In
// the last case 0.00001 degrees is 0.036 seconds, and rounding has to carry through seconds and
// minutes up to 90 and 180 degrees, never showing 60 seconds.
TEST(CityListItems, ReadBackRoundedToWholeSeconds) {
    struct Case {
        double lat, lon;
        float wantLat, wantLon;
    } cases[] = {
        {45.5, -73.5, 45.5f, -73.5f},
        {45.50001, 7.25, 45.5f, 7.25f},  // 0.036 s off a whole second
        {-33.8688, 151.2093, float(-(33 + 52 / 60.0 + 8 / 3600.0)), float(151 + 12 / 60.0 + 33 / 3600.0)},
        {0, 0, 0, 0},
        {-89.99999, 179.99999, -90.0f, 180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lat);
        // Starting from 1 means that the expected zeros of the 0, 0 case must have been written by
        // the call.
        float lon = 1, lat = 1;
        QString name;
        ASSERT_TRUE(ReadCityItem(CityItemText({"X", c.lat, c.lon}), lon, lat, name));
        EXPECT_FLOAT_EQ(lat, c.wantLat);
        EXPECT_FLOAT_EQ(lon, c.wantLon);
    }
    float lon = 0, lat = 0;
    QString name;
    EXPECT_FALSE(ReadCityItem(QStringLiteral("too short"), lon, lat, name));
    // The right length alone is not enough: the position columns must also hold a readable
    // position.
    EXPECT_FALSE(ReadCityItem(QString(44, QLatin1Char('x')), lon, lat, name));
}

TEST(CityListFile, ListsEveryCityLineAfterTheHeader) {
    QTemporaryDir dir;
    const QString path = dir.filePath("cities.dat");
    // CR LF lines; the header itself holds enough commas to be a city line, and is never one.
    ASSERT_TRUE(WriteList(path,
                          "FF,1,2,Header\r\n\"FF\",45.5,-73.5,\"Montreal\"\r\nFF,1,2\r\n"
                          "FF,-1,-2,Town,0,FFFFFF\n\"FF\",10,20,\"Last\""));
    // Of the five lines written, the header and the three-field "FF,1,2" give no item. Town ends
    // in a bare LF and Last has no line end at all, yet both count.
    const QStringList items = ReadCityListItems(path);
    ASSERT_EQ(items.size(), 3);
    // Without the product word, the file's longitudes count west-positive.
    EXPECT_EQ(items[0], U("Montreal              45°30'00\"N 073°30'00\"E"));
    EXPECT_EQ(items[1], U("Town                  01°00'00\"S 002°00'00\"E"));
    EXPECT_EQ(items[2], U("Last                  10°00'00\"N 020°00'00\"W"));
    // A missing file and an empty one look the same to the caller: no items.
    EXPECT_TRUE(ReadCityListItems(dir.filePath("missing.dat")).isEmpty());
    ASSERT_TRUE(WriteList(path, ""));
    EXPECT_TRUE(ReadCityListItems(path).isEmpty());
}

// The list shipped with the program: every line after its header is a city, east-positive.
TEST(CityListFile, TheShippedListReadsWhole) {
    const QString path = QStringLiteral(ORV_SOURCE_DIR "/data/cities.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_TRUE(lines.front().startsWith("Orvessa"));
    int cityLines = 0;
    // A final line end leaves an empty last piece after the split, and trimming also removes the
    // CR of a CR LF file. Blank pieces are not counted, so the equality below demands that each
    // remaining line parses as a city.
    for (qsizetype i = 1; i < lines.size(); ++i) cityLines += lines[i].trimmed().isEmpty() ? 0 : 1;
    const QStringList items = ReadCityListItems(path);
    EXPECT_EQ(items.size(), cityLines);
    EXPECT_GE(items.size(), 40);
    for (const QString& item : items) EXPECT_EQ(item.size(), 44) << item.toStdString();
    EXPECT_TRUE(items.contains(U("Montreal              45°30'06\"N 073°34'02\"W")));
}

// A file larger than any city list is refused from its size, unread; a line longer than a city line
// ends the list there, with the cities before it kept; the window lists what was read and says why.
TEST(CityListFile, ListsTooLargeOrWithALineTooLongAreSaid) {
    QTemporaryDir dir;
    testkit::TempWorkspace workspace;
    const QString big = dir.filePath("big.dat");
    {
        // The inner block closes the file before it is read. Its first lines form a valid list, so
        // an empty result can only come from the size check.
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Orvessa Cities\r\n\"FF\",45.5,-73.5,\"Montreal\"\r\n");
        ASSERT_TRUE(f.resize(MaxCityListBytes + 1));  // sparse
    }
    const QString longLine = dir.filePath("long.dat");
    ASSERT_TRUE(WriteList(longLine, "Orvessa Cities\r\n\"FF\",45.5,-73.5,\"Montreal\"\r\n\"FF\",1,2,\"" +
                                        QByteArray(MaxCityLineBytes, 'x') + "\"\r\n\"FF\",48.8566,2.3522,\"Paris\"\r\n"));
    const struct {
        QString path;
        int items;
        QString says;
    } cases[] = {
        {big, 0, big + QStringLiteral(": the file is %1 bytes long; a city list holds at most %2 bytes, so it is not one.")
                           .arg(MaxCityListBytes + 1)
                           .arg(MaxCityListBytes)},
        {longLine, 1, longLine + QStringLiteral(", line 3: the line is longer than the 1024 characters of a city "
                                                "list line: the list ends before it.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // An error does not discard the items: the long-line case returns Montreal together with
        // its message, while the valid Paris line after the long one is not listed.
        const CityListRead read = ReadCityList(c.path);
        EXPECT_EQ(read.items.size(), c.items);
        EXPECT_EQ(read.error, c.says);
        testkit::ScriptedAnswers answers;
        // The scripted answers must exist before the window, because the message appears while the
        // window is being built.
        frmCity w(nullptr, c.path);
        EXPECT_EQ(w.cityList->count(), c.items);
        EXPECT_EQ(w.detailsLabel->text(), QString::number(c.items) + QStringLiteral(" entries"));
        EXPECT_EQ(answers.shown(), QStringList{c.says});
        EXPECT_EQ(TaskState, 0);
    }
    // A line of exactly 1024 characters is still a city line.
    ASSERT_TRUE(WriteList(longLine, "Orvessa Cities\r\n\"FF\",1,2,\"" + QByteArray(MaxCityLineBytes - 11, 'y') + "\"\r\n"));
    // The ten characters before the name and its closing quote make 11, so the filler brings the
    // line to exactly 1024. The CR LF does not count towards the limit.
    const CityListRead whole = ReadCityList(longLine);
    EXPECT_TRUE(whole.error.isEmpty());
    EXPECT_EQ(whole.items.size(), 1);
}

// The window hands its result back through globals (MapInfoEdit, CityName, TaskState), so each
// test resets them first. Members are initialised in declaration order: dir has to stay above
// path, whose initialiser uses it.
class CityWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapData();
        ResetCityList();
        ResetTaskState();
        ASSERT_TRUE(WriteList(path,
                              "Orvessa Cities\r\n\"FF\",45.5,-73.5,\"Montreal\"\r\n"
                              "\"FF\",48.8566,2.3522,\"Paris\"\r\n\"FF\",-33.8688,151.2093,\"Sydney\"\r\n"
                              "\"FF\",40.7128,-74.0060,\"New York\"\r\n\"FF\",1,2\r\n"));
        // No city in the list lies at longitude 5, latitude 6, so these values still standing show
        // that nothing was handed back.
        MapInfoEdit.lon = 5;
        MapInfoEdit.lat = 6;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("cities.dat");
    testkit::TempWorkspace workspace;
};

TEST_F(CityWindowTest, ListsTheCitiesSortedAndCountsThem) {
    frmCity w(nullptr, path);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Cities"));
    // The file has five lines after its header, but "FF",1,2 has no name field. New York is last
    // of the four in the file and second here, so the order comes from sorting.
    ASSERT_EQ(w.cityList->count(), 4);
    EXPECT_TRUE(w.cityList->item(0)->text().startsWith("Montreal"));
    EXPECT_TRUE(w.cityList->item(1)->text().startsWith("New York"));
    EXPECT_TRUE(w.cityList->item(2)->text().startsWith("Paris"));
    EXPECT_TRUE(w.cityList->item(3)->text().startsWith("Sydney"));
    EXPECT_EQ(w.detailsLabel->text(), QStringLiteral("4 entries"));
    // Every character as wide as every other, so that the columns line up.
    const QFontMetrics fm(w.cityList->font());
    EXPECT_EQ(fm.horizontalAdvance(QStringLiteral("iiiiiiii")),
              fm.horizontalAdvance(QStringLiteral("MMMMMMMM")));
    // The degree sign and quotes are measured too, since a substitute glyph of another width would
    // shift the columns after it.
    EXPECT_EQ(fm.horizontalAdvance(U("°'\" ")), fm.horizontalAdvance(QStringLiteral("0000")));
    EXPECT_FALSE(w.cityList->font().bold());
    EXPECT_EQ(TaskState, 0);
}

TEST_F(CityWindowTest, ApplyStaysDisabledUntilACityIsChosen) {
    frmCity w(nullptr, path);
    EXPECT_FALSE(w.applyButton->isEnabled());
    // Apply pressed anyway (a stray key) hands nothing back.
    w.apply();
    // Zero is also the value of QDialog::Rejected, so the untouched position and name below are
    // the stronger evidence that apply() did nothing.
    EXPECT_EQ(w.result(), 0);
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, 5);
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, 6);
    EXPECT_TRUE(CityName.isEmpty());

    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport
    // rather than to the list widget.
    QTest::mouseClick(w.cityList->viewport(), Qt::LeftButton, {},
                      w.cityList->visualItemRect(w.cityList->item(2)).center());
    EXPECT_EQ(w.cityList->currentRow(), 2);
    EXPECT_TRUE(w.applyButton->isEnabled());
    // The line ends with the six-character Maidenhead locator. Longitude 2.352 + 180 gives J, 1
    // and E; latitude 48.857 + 90 gives N, 8 and U.
    EXPECT_EQ(w.detailsLabel->text(), U("Paris               48°51'24\"N 002°21'08\"E JN18EU"));
    QTest::mouseClick(w.applyButton, Qt::LeftButton);
    EXPECT_EQ(w.result(), int(QDialog::Accepted));
    // The position comes from the item's whole seconds, so the latitude is 48.856667 and not the
    // file's 48.8566.
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, float(48 + 51 / 60.0 + 24 / 3600.0));
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, float(2 + 21 / 60.0 + 8 / 3600.0));
    EXPECT_EQ(CityName, QStringLiteral("Paris               "));
}

TEST_F(CityWindowTest, ApplyHandsBackTheListedPositionOfMontreal) {
    frmCity w(nullptr, path);
    w.chooseRow(0);
    w.apply();
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, 45.5f);
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, -73.5f);
    EXPECT_EQ(CityName.trimmed(), QStringLiteral("Montreal"));
}

TEST_F(CityWindowTest, CancelAndEscChangeNothing) {
    {
        frmCity w(nullptr, path);
        w.chooseRow(1);
        QTest::mouseClick(w.cancelButton, Qt::LeftButton);
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
    }
    {
        frmCity w(nullptr, path);
        // The window must be shown first, otherwise the isVisible() check after Esc would hold
        // without the key doing anything.
        w.show();
        w.chooseRow(3);
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), int(QDialog::Rejected));
    }
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, 5);
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, 6);
    EXPECT_TRUE(CityName.isEmpty());
}

TEST_F(CityWindowTest, AMissingListGivesAnEmptyListWithoutAMessage) {
    testkit::ScriptedAnswers answers;
    frmCity w(nullptr, dir.filePath("none.dat"));
    EXPECT_EQ(w.cityList->count(), 0);
    EXPECT_EQ(w.detailsLabel->text(), QStringLiteral("0 entries"));
    EXPECT_FALSE(w.applyButton->isEnabled());
    // Unlike a list that is too large or has a line too long, an absent file is no error to
    // report.
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(TaskState, 0);
}

// Without a path the window reads the user's copy of the list first.
TEST_F(CityWindowTest, ReadsTheUsersCopyOfTheList) {
    ASSERT_TRUE(WriteList(workspace.file("user/cities.dat"), "Orvessa\r\nFF,1,2,Mine\r\n"));
    frmCity w;
    ASSERT_EQ(w.cityList->count(), 1);
    EXPECT_TRUE(w.cityList->item(0)->text().startsWith("Mine"));
}

// Map properties, "Select a city name": the chosen city becomes the map's centre in the boxes.
TEST_F(CityWindowTest, SelectACityNameCentresTheMapPropertiesOnIt) {
    ASSERT_TRUE(WriteList(workspace.file("user/cities.dat"), "Orvessa\r\nFF,45.5,-73.5,Montreal\r\n"));
    MapGrid.allocate(100, 50);
    MapInfo.lon = 10;
    MapInfo.lat = 50;
    MapInfo.heightKm = 20;
    frmMapPro w;
    ASSERT_TRUE(w.cityButton->isEnabled());
    auto pick = [](bool apply) {
        // click() blocks while the list is open, so the answer has to be queued beforehand; the
        // timer then fires inside the list's own event loop. The flag is captured by value because
        // pick() has returned by then.
        QTimer::singleShot(0, [apply] {
            auto* list = qobject_cast<frmCity*>(QApplication::activeModalWidget());
            if (!list) return;
            list->chooseRow(0);
            (apply ? list->applyButton : list->cancelButton)->click();
        });
    };
    pick(false);
    w.cityButton->click();
    // The value is now 10, taken from MapInfo, and no longer the fixture's 5; cancelling the list
    // left it there.
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, 10);
    EXPECT_EQ(w.longitudeEdit->text(), QStringLiteral("10"));
    // Ignored while the list itself is loading (another list in front).
    TaskState = 1;
    pick(true);
    w.cityButton->click();
    // With no list open, the queued pick is still pending. It runs here and finds no frmCity; left
    // in the queue, it would answer the next list in place of that list's own pick.
    QApplication::processEvents();
    TaskState = 0;
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, 10);
    pick(true);
    w.cityButton->click();
    // The globals and the text boxes are checked separately, since Apply in the list sets the
    // former and the properties window must then refresh the latter.
    EXPECT_FLOAT_EQ(MapInfoEdit.lon, -73.5f);
    EXPECT_FLOAT_EQ(MapInfoEdit.lat, 45.5f);
    EXPECT_EQ(w.longitudeEdit->text(), QStringLiteral("-73.5"));
    EXPECT_EQ(w.latitudeEdit->text(), QStringLiteral("45.5"));
}

}  // namespace
