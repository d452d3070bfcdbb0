// Shared utilities: min/max, numeric boxes, path parts, comma-separated lines, the coverage log.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>

#include "MsgBox.h"
#include "ScriptedAnswers.h"
#include "Utilities.h"

using namespace orv;

// Checks free helper functions, mostly with small tables of inputs and the exact results expected.
// The number box tests drive a QLineEdit through its text and look at both the value returned and
// the text colour, while the line reading tests take their bytes from a QBuffer. Tests that switch
// the default locale to English or German set it back to C at their end, because that default is
// shared by the whole process and decides how later numbers are read and written.
TEST(MinMax, EqualValuesGiveTheSecondAndClampsAgree) {
    // The comparisons look at v alone, so tag shows which of two equal arguments came back.
    struct Tagged {
        int v, tag;
        bool operator<(const Tagged& o) const { return v < o.v; }
        bool operator>(const Tagged& o) const { return v > o.v; }
    };
    EXPECT_EQ(Min(Tagged{3, 1}, Tagged{3, 2}).tag, 2);
    EXPECT_EQ(Max(Tagged{3, 1}, Tagged{3, 2}).tag, 2);
    // With crossed bounds, low 10 and high 5 around 7, the outer call decides: Max outside gives
    // 10, Min outside gives 5. With bounds in order the nesting makes no difference.
    EXPECT_EQ(Max(10, Min(5, 7)), 10);
    EXPECT_EQ(Min(5, Max(10, 7)), 5);
    EXPECT_EQ(Max(0, Min(7, 9)), 7);
    EXPECT_DOUBLE_EQ(Min(-0.5, 2.0), -0.5);
}

TEST(ReadNumberBox, ClampsAndColoursRedOutsideTheRange) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        const char* text;
        double value;
        bool red;
    };
    // The comma in "1,000" is a group separator in this locale, so the box reads as 1000 and is
    // clamped to 100 in red. Text that is no number, or none at all, gives 0 without red, unlike
    // in ReadNumberBoxKeeping.
    const Case cases[] = {{"150", 100, true},      {"abc", 0, false}, {"-5", 0, true},
                          {" 42.5 ", 42.5, false}, {"", 0, false},    {"100", 100, false},
                          {"1,000", 100, true}};
    QLineEdit box;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        box.setText(QString::fromLatin1(c.text));
        EXPECT_DOUBLE_EQ(ReadNumberBox(0, 100, &box), c.value);
        EXPECT_EQ(box.palette().color(QPalette::Text), c.red ? QColor(255, 0, 0) : QColor(0, 0, 0));
        EXPECT_EQ(box.text(), QString::fromLatin1(c.text));  // never changed
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    box.setText("2,5");
    EXPECT_DOUBLE_EQ(ReadNumberBox(0, 10, &box), 2.5);
    QLocale::setDefault(QLocale::c());
}

TEST(ReadNumberBoxKeeping, TextThatIsNotANumberKeepsTheValueTheBoxWasGiven) {
    QLocale::setDefault(QLocale::c());
    // An antenna height box given 12.5 m: typing "abc" over it leaves 12.5, shown in red.
    QLineEdit height;
    // This call gives the box its number to fall back on. The plain setText below changes only the
    // text, so 12.5 is still there to return.
    SetTextSelected(12.5, &height);
    height.setText("abc");
    EXPECT_DOUBLE_EQ(ReadNumberBoxKeeping(0.5, 99999, &height), 12.5);
    EXPECT_TRUE(NumberBoxRefused(&height));
    EXPECT_EQ(height.palette().color(QPalette::Text), QColor(255, 0, 0));
    height.setText("30");
    EXPECT_DOUBLE_EQ(ReadNumberBoxKeeping(0.5, 99999, &height), 30);
    EXPECT_FALSE(NumberBoxRefused(&height));
    EXPECT_EQ(height.palette().color(QPalette::Text), QColor(0, 0, 0));
    height.setText("3O");  // a letter O for a zero
    // The accepted 30 has replaced 12.5 as the value to keep: each good reading moves the fallback
    // on.
    EXPECT_DOUBLE_EQ(ReadNumberBoxKeeping(0.5, 99999, &height), 30);
    // A box that never held a number gives the lowest value it takes, in red.
    QLineEdit fresh;
    fresh.setText("abc");
    EXPECT_DOUBLE_EQ(ReadNumberBoxKeeping(0.5, 99999, &fresh), 0.5);
    EXPECT_EQ(fresh.palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST(SetTextSelected, WritesLocaleTextAndSelectsAll) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QLineEdit box;
    SetTextSelected(2.5, &box);
    EXPECT_EQ(box.text(), "2,5");
    EXPECT_EQ(box.selectionStart(), 0);
    EXPECT_EQ(box.selectedText(), "2,5");
    SetTextSelected(QStringLiteral("  abc "), &box);
    EXPECT_EQ(box.text(), "abc");
    EXPECT_EQ(box.selectedText(), "abc");
    SetTextSelected(12345.0, &box);
    EXPECT_EQ(box.text(), "12345");  // no group separator: the box reads it back
    EXPECT_DOUBLE_EQ(ReadNumberBox(0, 1e6, &box), 12345);
    QLocale::setDefault(QLocale::c());
}

TEST(PathParts, SplitAtTheLastSeparator) {
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
    };
    // A colon counts as a separator too, and outer blanks are trimmed before the split. A path
    // that ends in its separator has no file name, and then the directory part is empty as well.
    const Case cases[] = {
        {"C:\\maps\\a.map", "C:\\maps\\", "a.map"},
        {"a.map", "", "a.map"},
        {"C:a.map", "C:", "a.map"},
        {"C:\\maps\\", "", ""},
        {"  x\\y  ", "x\\", "y"},
        {"/home/u/nets/alps.net", "/home/u/nets/", "alps.net"},
        {"", "", ""},
        {"/", "", ""},
        {"\\a", "\\", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(DirectoryPart(QString::fromLatin1(c.path)), QString::fromLatin1(c.dir));
        EXPECT_EQ(FileNamePart(QString::fromLatin1(c.path)), QString::fromLatin1(c.name));
    }
}

TEST(ReadCsvFields, SplitsOneLineDroppingQuotes) {
    struct Case {
        QByteArray line;
        int16_t kind;
        int16_t count;
        std::vector<QString> fields;
    };
    // Quotes are dropped but don't protect a comma, so the first line splits into a, b, c, an
    // empty field and d. The count is 5 although only three fields fit. A line of 159 characters
    // is kept whole, while one of 200 gives a single empty field.
    const Case cases[] = {
        {"a,\"b,c\",,d\r\n", CsvComma, 5, {"a", "b", "c"}},
        {"\r\n", CsvComma, 1, {"", "", ""}},
        {QByteArray(200, 'x') + "\r\n", CsvComma, 1, {"", "", ""}},
        {"a,b\tc\r\n", CsvTab, 2, {"a,b", "c", ""}},
        {" a , b \n", CsvComma, 2, {" a ", " b ", ""}},
        {"x,y", CsvComma, 2, {"x", "y", ""}},
        {QByteArray(159, 'y'), CsvComma, 1, {QString(159, 'y'), "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.left(20).toStdString());
        QByteArray data = c.line;
        QBuffer buf(&data);
        buf.open(QIODevice::ReadOnly);
        // The old text shows that slots the line doesn't fill are emptied, not left as they were.
        std::vector<QString> fields(3, QStringLiteral("stale"));
        EXPECT_EQ(ReadCsvFields(buf, fields, c.kind), c.count);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(ReadCsvFields, ConsumesExactlyOneLineAndGivesEmptyAtTheEnd) {
    // Three kinds of line end follow each other. The CR LF pair must be consumed together: a
    // leftover LF would make the third call return an empty line instead of 5.
    QByteArray data("1,2\r3,4\r\n5\n");
    QBuffer buf(&data);
    buf.open(QIODevice::ReadOnly);
    std::vector<QString> f(2);
    EXPECT_EQ(ReadCsvFields(buf, f, CsvComma), 2);
    EXPECT_EQ(f[1], "2");
    EXPECT_EQ(ReadCsvFields(buf, f, CsvComma), 2);
    EXPECT_EQ(f[0], "3");
    EXPECT_EQ(ReadCsvFields(buf, f, CsvComma), 1);
    EXPECT_EQ(f[0], "5");
    // At the end of the data the count is still 1, as for an empty line, so a caller can't detect
    // the end from the count.
    EXPECT_EQ(ReadCsvFields(buf, f, CsvComma), 1);
    EXPECT_EQ(f[0], "");
}

TEST(CommaToDot, ReplacesEveryComma) {
    const std::pair<const char*, const char*> cases[] = {
        {"12,5,3", "12.5.3"}, {"abc", "abc"}, {",", "."}, {"", ""}};
    for (const auto& [in, out] : cases) {
        QString t = QString::fromLatin1(in);
        CommaToDot(t);
        EXPECT_EQ(t, QString::fromLatin1(out));
    }
}

TEST(TempFolder, EndsWithSeparator) {
    const QString t = GetTempDir();
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.endsWith('/'));
}

TEST(CovLog, EachEntryIsATitleLineAndTheText) {
    testkit::TempWorkspace ws;
    AppendCovLog("first run");
    AppendCovLog("second, run");
    QFile f(CovLogPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Entries end their lines with CR LF, so splitting at LF leaves the CR on each line, and the
    // expected texts include it.
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 5);  // four lines and the empty text after the last end
    const QRegularExpression head(QStringLiteral("^") + AppTitle() +
                                  QStringLiteral(" \\d\\d-\\d\\d-\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d\r$"));
    EXPECT_TRUE(head.match(QString::fromLatin1(lines[0])).hasMatch()) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "first run\r");
    EXPECT_TRUE(head.match(QString::fromLatin1(lines[2])).hasMatch());
    EXPECT_EQ(lines[3], "second, run\r");
}
