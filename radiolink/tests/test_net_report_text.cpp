// The network report as text: the whole report file byte for byte, the column and number rules,
// nets left out, the single-net project and the file that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include "net_report_fixture.h"

using namespace orv;
using namespace orv::testkit;

namespace {

// Pins the layout of the network report by building the expected text from columns and comparing
// it with what NetReport writes to disk or WriteNetPart writes to a TextReportTarget.
// ProjectLines, VoiceNetLines and StarNetLines describe the fixture's project, and Crlf turns such
// lists into the bytes of the file. Tests of the whole file go through ReadReport and some also
// watch the viewer and the messages; tests of a single rule change a few fields and pick one line
// by its index. A change to the fixture's data must be followed in these lists.
const QString Dash(75, QLatin1Char('-'));
const QString Deg(QChar(0xB0));

// Holds for three members only. Member k has its number at column 28 + 3k, the role follows at 3 x
// 3 + 31 = 40, and the antenna and the system stand 14 and 24 columns after the role.
QString MembersHeader() {
    return Cols({{1, "Net members:"},
                 {28, "#"},
                 {31, "01"},
                 {34, "02"},
                 {37, "03"},
                 {40, "Role:"},
                 {54, "Antenna:"},
                 {64, "System:"}});
}

// System names are 30 characters wide and the member rows print them whole, so the trailing blanks
// belong to the expected line.
const QString Handheld = Pad("Handheld 5W", 30);
// Exactly 30 characters, so it needs no padding. The systems table has room for 20 and cuts it to
// "Base station VHF 50 ", last blank included.
const QString Base = "Base station VHF 50 W mast 30m";

// Columns count from 1. The third unit's name fills columns 1 to 20, so its location follows
// without a gap; that text is 29 characters long and ends at column 49, and 16 blanks bring the
// elevation to column 66.
QStringList ProjectLines() {
    return {
        "", "Orvessa", "Report generated at 09:05:03 on 03-07-2026", Dash, "General information", Dash,
        "Net file      /HOME/USER/PROJECTS/KATTEGAT.NET", "Map file      /DATA/MAPS/KATTEGAT.MAP",
        "Map centre    57" + Deg + "30'00\"N 011" + Deg + "15'00\"E JO57PM",
        // 10 km x 100 / 100 / cos(57.5 deg) = 18.6116 km
        "Map size      10.0 km N-S, 18.61 E-W", Dash, "Active units information", Dash,
        Cols({{1, "Name"}, {21, "Location"}, {66, "Elevation"}}), "",
        Cols({{1, QString::fromUtf8("Brønnøy")},
              {21, "57" + Deg + "30'36\"N 011" + Deg + "13'12\"E JO57OM"},
              {66, "123.4m"}}),
        Cols({{1, "Hill Top"}, {21, "57" + Deg + "28'48\"N 011" + Deg + "18'00\"E JO57PL"}, {66, "45.0m"}}),
        "ABCDEFGHIJKLMNOPQRST57" + Deg + "30'00\"N 011" + Deg + "15'00\"E JO57PM" + QString(16, ' ') + "0.0m",
        Dash, "Systems", Dash,
        Cols({{1, "Name"},
              {21, "Pwr Tx"},
              {32, "Loss"},
              {43, "Ant. Gain"},
              {54, "Rx thresh."},
              {65, "Ant. height"}}),
        "",
        Cols({{1, "Handheld 5W"},
              {21, "5.000W"},
              {32, "0.5dB"},
              {43, "2.2dB"},
              {54, "-107.0dBm"},
              {65, "2.0m"}}),
        Cols({{1, "Base station VHF 50 "},
              {21, "50.000W"},
              {32, "2.5dB"},
              {43, "6.0dB"},
              {54, "-110.5dBm"},
              {65, "30.0m"}}),
        Dash, "Active nets information", Dash};
}

QStringList VoiceNetLines(bool relay) {
    // The double blanks before the numbers come from ReportShortNumber, which puts a blank where a
    // minus sign would stand. It also drops the zero before the point, as in " .005".
    QStringList l{"",
                  Pad("Voice net", 30),
                  "Voice topology",
                  "144.0 MHz to 148.0 MHz",
                  "Vertical polarization",
                  "Mode of variability is Broadcast:",
                  " 50% of time,  50% of locations,  50% of situations,  20% of city",
                  "Refractivity=  301 N-units, conductivity=  .005 S/m, permittivity=  15",
                  "Continental temperate climate",
                  "",
                  MembersHeader()};
    // The two views differ in the cells and in the closing legend. By the legend here, 50 is a
    // pair that needs no resend and 49 a pair that needs one.
    if (relay) {
        l << Cols({{1, QString::fromUtf8("Brønnøy")},
                   {28, "01"},
                   {34, "50"},
                   {37, "49"},
                   {40, "Command"},
                   {54, "10.0m"},
                   {64, Base}})
          << Cols(
                 {{1, "Hill Top"}, {28, "02"}, {31, "50"}, {40, "Subordinate"}, {54, "2.0m"}, {64, Handheld}})
          << Cols({{1, "ABCDEFGHIJKLMNOPQRST"},
                   {28, "03"},
                   {31, "49"},
                   {40, "Subordinate"},
                   {54, "2.0m"},
                   {64, Handheld}})
          << "" << Cols({{28, "Quality = 50 - number of resend"}}) << "";
    } else {
        // By this legend 62 is a margin of 12 dB and 45 a signal 5 dB too weak. The relay view
        // gives the same pairs as 50 and 49.
        l << Cols({{1, QString::fromUtf8("Brønnøy")},
                   {28, "01"},
                   {34, "62"},
                   {37, "45"},
                   {40, "Command"},
                   {54, "10.0m"},
                   {64, Base}})
          << Cols(
                 {{1, "Hill Top"}, {28, "02"}, {31, "62"}, {40, "Subordinate"}, {54, "2.0m"}, {64, Handheld}})
          << Cols({{1, "ABCDEFGHIJKLMNOPQRST"},
                   {28, "03"},
                   {31, "45"},
                   {40, "Subordinate"},
                   {54, "2.0m"},
                   {64, Handheld}})
          << "" << Cols({{28, "Quality = 50 + signal margin in dB"}}) << "";
    }
    return l;
}

// A star net shows direct qualities in both views.
QStringList StarNetLines() {
    // One frequency is printed because the net's two limits are equal. The pair of slaves has no
    // cell in either row, and neither has a unit with itself.
    return {"",
            Pad("Star net", 30),
            "Star topology",
            "144.0 MHz",
            "Horizontal polarization",
            "Mode of variability is Accidental:",
            " 90% of time,  .5% of locations,  99.9% of situations",
            "Refractivity=  280.5 N-units, conductivity=  .001 S/m, permittivity=  4",
            "Maritime temperate over sea climate",
            "",
            MembersHeader(),
            Cols({{1, QString::fromUtf8("Brønnøy")},
                  {28, "01"},
                  {34, "55"},
                  {37, "30"},
                  {40, "Master"},
                  {54, "30.0m"},
                  {64, Base}}),
            Cols({{1, "Hill Top"}, {28, "02"}, {31, "55"}, {40, "Slave"}, {54, "2.0m"}, {64, Handheld}}),
            Cols({{1, "Far away"}, {28, "03"}, {31, "30"}, {40, "Slave"}, {54, "2.0m"}, {64, Handheld}}),
            "",
            Cols({{28, "Quality = 50 + signal margin in dB"}}),
            ""};
}

QByteArray Crlf(const QStringList& lines) {
    // join puts CR LF only between the lines, so one more is added for the last. A list that ends
    // in "" therefore ends in a blank line.
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

QByteArray ReadReport() {
    QFile f(ReportFilePath());
    // A file that is missing reads as empty, which fails against any of the expected texts, as
    // none of them is empty.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Lines of a report text, split at CR LF.
QStringList TextLines(const QString& text) {
    // A text that ends with CR LF gives one more, empty, element at the end. Callers that use
    // value(i) get an empty string for a line that is not there, instead of an index out of range.
    return text.split("\r\n");
}

using NetReportText = NetReportTest;

TEST_F(NetReportText, WholeReportFileByteForByte) {
    // The range covers three nets but the expected text holds two: the net without enabled members
    // leaves no trace, not even a blank line.
    NetReport(1, 3, 1, 2);
    const QByteArray bytes = ReadReport();
    const QByteArray expected = Crlf(ProjectLines() + VoiceNetLines(true) + StarNetLines());
    EXPECT_EQ(bytes, expected);
    if (bytes != expected) {
        const QStringList got = QString::fromLatin1(bytes).split("\r\n");
        const QStringList want = QString::fromLatin1(expected).split("\r\n");
        // Shows the first differing line, since two whole files in one message are hard to
        // compare. If one text is merely the start of the other, the loop finds nothing and the
        // EXPECT_EQ above is the only report.
        for (qsizetype i = 0; i < std::min(got.size(), want.size()); ++i)
            if (got[i] != want[i]) {
                ADD_FAILURE() << "first difference at line " << i + 1 << "\n got: [" << got[i].toStdString()
                              << "]\nwant: [" << want[i].toStdString() << "]";
                break;
            }
    }
    // 8-bit text: o-slash and the degree sign are single bytes; every line ends with CR LF.
    // "Brønnøy" (two of them each) in the unit list and in a row of each net.
    EXPECT_EQ(bytes.count('\xF8'), 6);
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, \xB0 would swallow the 30.
    EXPECT_TRUE(
        bytes.contains("57\xB0"
                       "30'36\"N"));
    // 0xC3 is the byte that starts an o-slash in UTF-8, so finding one would mean the text was
    // written in the wrong encoding.
    EXPECT_FALSE(bytes.contains("\xC3"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n') continue;
        // The test for i > 0 comes first, so that a line feed at the very start is not looked up
        // at index -1.
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at " << i;
    }
    // The viewer was started on the file, with its path as one argument.
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(viewed[0], ReportFilePath());
    EXPECT_TRUE(ReportFilePath().startsWith(workspace.path()));
    EXPECT_TRUE(answers.shown().isEmpty());
    // The role names follow the last net written.
    EXPECT_EQ(CurrentTopology, 2);
}

TEST_F(NetReportText, DirectViewAndThreeMemberColumns) {
    NetReport(1, 3, 0, 2);
    const QString text = QString::fromLatin1(ReadReport());
    // Latin-1 maps each byte to one character and back, so the detour through QString loses
    // nothing, and an index in the text is a column less one.
    EXPECT_EQ(text.toLatin1(), Crlf(ProjectLines() + VoiceNetLines(false) + StarNetLines()));
    // The three-member layout: "#" at 28, numbers at 31, 34, 37, "Role:" at 40, "Antenna:" at 54,
    // "System:" at 64; each row its number at 28, cells at 31, 34 and 37, its role at 40.
    const QStringList lines = TextLines(text);
    // Both nets print this same header; indexOf finds the first, the voice net's, so h + 3 is the
    // row of its third member.
    const qsizetype h = lines.indexOf(MembersHeader());
    ASSERT_GE(h, 0);
    const QString& header = lines[h];
    EXPECT_EQ(header.indexOf('#') + 1, 28);
    EXPECT_EQ(header.indexOf("01") + 1, 31);
    EXPECT_EQ(header.indexOf("02") + 1, 34);
    EXPECT_EQ(header.indexOf("03") + 1, 37);
    EXPECT_EQ(header.indexOf("Role:") + 1, 40);
    EXPECT_EQ(header.indexOf("Antenna:") + 1, 54);
    EXPECT_EQ(header.indexOf("System:") + 1, 64);
    const QString& row3 = lines[h + 3];
    EXPECT_EQ(row3.mid(27, 2), "03");
    EXPECT_EQ(row3.mid(30, 2), "45");
    // Columns 34 to 38 take in two cells: the one for member 02 and the row's own place on the
    // diagonal.
    EXPECT_EQ(row3.mid(33, 5), "     ");  // two subordinates: not computed, blank
    EXPECT_EQ(row3.mid(39, 11), "Subordinate");
}

TEST_F(NetReportText, SingleNetProjectHasNoProjectPart) {
    // Cuts the table itself, so that the range 1 to 1 below is the whole project.
    NetModel.Nets.elements().resize(1);
    NetReport(1, 1, 1, 2);
    EXPECT_EQ(ReadReport(), Crlf(VoiceNetLines(true)));
}

TEST_F(NetReportText, NetsWithoutEnabledMembersAreLeftOut) {
    // No net keeps an enabled member: the project part alone.
    for (int u = 1; u <= Units.upper(); ++u) Units(u).Enabled = 0;
    // The headings and the systems table still appear, "Active nets information" with nothing
    // under it, and the file is written all the same.
    NetReport(1, 3, 1, 2);
    const QByteArray bytes = ReadReport();
    QStringList project = ProjectLines();
    // The unit list is empty now: the header, its line break and the dash line.
    project.erase(project.begin() + 15, project.begin() + 18);
    EXPECT_EQ(bytes, Crlf(project));
    EXPECT_FALSE(bytes.contains("Empty net"));
}

TEST_F(NetReportText, NetRangeOutsideTheTableWritesNothing) {
    // The fixture has nets 1 to 3. The pairs go wrong at the lower end, at the upper end and at
    // both; each must be refused before a file, a viewer or a message comes about.
    for (auto [first, last] : {std::pair{0, 3}, std::pair{1, 4}, std::pair{-2, 0}}) {
        NetReport(first, last, 1, 2);
        EXPECT_FALSE(QFile::exists(ReportFilePath())) << first << ".." << last;
    }
    EXPECT_TRUE(viewed.isEmpty());
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST_F(NetReportText, FrequencyLineForms) {
    struct Case {
        float lo, hi;
        int32_t interference;
        const char* locale;
        QString line;
    };
    const Case cases[] = {
        {144, 144, 0, "C", "144.0 MHz"},
        {144, 144, 0, "de_DE", "144,0 MHz"},
        {30.06f, 87.96f, 0, "C", "30.1 MHz to 88.0 MHz"},
        {144, 148, 1, "C", "144.0 MHz to 148.0 MHz (interference mode <optimistic>)"},
        {144, 144, 2, "C", "144.0 MHz"},
    };
    for (const Case& c : cases) {
        // The default locale belongs to the whole process. The cases set it anew each time, and
        // the last one leaves it at "C".
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        Nets(1).MinFrequency = c.lo;
        Nets(1).MaxFrequency = c.hi;
        InterferenceMode = c.interference;
        TextReportTarget out;
        // With false the five lines from the polarization to the climate are left out. The
        // frequency comes before them and is at index 3 in either form.
        WriteNetPart(out, 1, 1, false);
        EXPECT_EQ(TextLines(out.text()).value(3), c.line) << c.locale;
    }
}

TEST_F(NetReportText, ShortNumberForms) {
    struct Case {
        double value;
        int digits;
        const char* text;
    };
    // The digit count goes with the type the value came from, 7 for float and 15 for double.
    // 0.005f is in fact slightly below .005, and only rounding to 7 digits brings .005 back.
    // Values too large or too small for the digits take an exponent of two digits, as 12345678
    // does, and a negative zero loses its sign.
    const Case cases[] = {
        {0.005f, 7, " .005"},
        {50, 7, " 50"},
        {20, 15, " 20"},
        {0, 7, " 0"},
        {-0.0, 7, " 0"},
        {-0.5, 7, "-.5"},
        {-12.25, 7, "-12.25"},
        {99.9f, 7, " 99.9"},
        {301, 7, " 301"},
        {1.0 / 3, 15, " .333333333333333"},
        {1.0f / 3, 7, " .3333333"},
        {1e-5, 7, " 1E-05"},
        {12345678, 7, " 1.234568E+07"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReportShortNumber(c.value, c.digits), c.text) << c.value;
    EXPECT_EQ(ReportTwoDigits(7), "07");
    EXPECT_EQ(ReportTwoDigits(50), "50");
    EXPECT_EQ(ReportTwoDigits(0), "00");
}

TEST_F(NetReportText, ExtraLossKinds) {
    struct Case {
        double extra;
        int16_t variability;
        QString tail;
    };
    // Only a loss above zero adds a part to the line; 0 and -1 add nothing. The variability picks
    // the word: 3 and 103 give the city, 203 the forest.
    const Case cases[] = {
        {0, 3, "% of situations"},
        {20, 3, "% of situations,  20% of city"},
        {20, 103, "% of situations,  20% of city"},
        {12.5, 203, "% of situations,  12.5% of forest"},
        {-1, 3, "% of situations"},
    };
    for (const Case& c : cases) {
        NetExtraLoss(1) = c.extra;
        Nets(1).Variability = c.variability;
        TextReportTarget out;
        WriteNetPart(out, 1, 1, true);
        const QString line = TextLines(out.text()).value(6);
        // The start stops just before the percent sign where the tails begin. For the cases
        // without extra loss, the two checks together show that nothing comes after "situations".
        EXPECT_TRUE(line.startsWith(" 50% of time,  50% of locations,  50")) << line.toStdString();
        EXPECT_TRUE(line.endsWith(c.tail)) << line.toStdString();
    }
}

TEST_F(NetReportText, WordTablesAreClamped) {
    struct Case {
        int16_t polarization, variability, climate;
        const char *pol, *mode, *climateText;
    };
    // The mode follows the last two digits, held to 0 to 3: 100 gives 0, "Spot", while 304 gives 4
    // and 99 stays 99, both cut to 3, "Broadcast". The polarization is held to 0 and 1, so -3 and
    // 7 take the nearer end, and a climate of 0 is read as the first one.
    const Case cases[] = {
        {-3, -5, 0, "Horizontal", "Spot", "Equatorial"},
        {7, 2, 2, "Vertical", "Mobile", "Continental sub-tropical"},
        {1, 99, 6, "Vertical", "Broadcast", "Maritime temperate over land"},
        {0, 304, 4, "Horizontal", "Broadcast", "Desert"},
        {0, 100, 3, "Horizontal", "Spot", "Maritime sub-tropical"},
    };
    for (const Case& c : cases) {
        NetRecord& n = Nets(1);
        n.Polarization = c.polarization;
        n.Variability = c.variability;
        n.Climate = c.climate;
        TextReportTarget out;
        // Needs true as the last argument: the lines at 4, 5 and 8 are among those that false
        // leaves out.
        WriteNetPart(out, 1, 0, true);
        const QStringList l = TextLines(out.text());
        EXPECT_EQ(l.value(4), QString(c.pol) + " polarization");
        EXPECT_EQ(l.value(5), QString("Mode of variability is ") + c.mode + ":");
        EXPECT_EQ(l.value(8), QString(c.climateText) + " climate");
    }
}

TEST_F(NetReportText, UnknownRoleLeavesTheRoleEmptyAndGoesOn) {
    // Overwrites the whole entry: the member bit keeps the unit in the net, and role 3 has no name
    // in this topology.
    Membership(1, HillTop) = MemberBit | 3;
    NetReport(1, 3, 1, 2);
    const QStringList lines = TextLines(QString::fromLatin1(ReadReport()));
    // The role's column stays blank and the antenna is still at 54, so an unnamed role does not
    // shift the rest of the row.
    const QString row = Cols({{1, "Hill Top"}, {28, "02"}, {31, "50"}, {54, "2.0m"}, {64, Handheld}});
    EXPECT_TRUE(lines.contains(row));
    // The report went on to the next net.
    EXPECT_TRUE(lines.contains(Pad("Star net", 30)));
    EXPECT_EQ(viewed.size(), 1);
}

TEST_F(NetReportText, UnitsAboveTwoHundredFiftyFiveAreMembers) {
    // Replaces the fixture's project, so the names, the members and the link table must be filled
    // again below. Indexes of 300 and 1000 would not survive in a single byte.
    NetModel.allocate(1, 1000, 1);
    Systems(1).Name = Pad("Radio", 30);
    Systems(1).AntennaHeight = 5;
    Nets(1).Name = Pad("Big net", 30);
    Units(300).Name = Pad("Unit 300", 20);
    Units(1000).Name = Pad("Unit 1000", 20);
    SetMember(1, 2, 0, 1);
    SetMember(1, 300, 1, 1);
    SetMember(1, 1000, 1, 1);
    LinkMatrix.allocate(1, 1000);
    // The fourth argument is the direct quality and the fifth the relay one; the direct view
    // written below shows 51, 44 and 61.
    SetPair(1, 2, 300, 51, 50);
    SetPair(1, 2, 1000, 44, 48);
    SetPair(1, 300, 1000, 61, 50);
    TextReportTarget out;
    WriteNetPart(out, 1, 0, false);
    const QStringList l = TextLines(out.text());
    ASSERT_GE(l.size(), 9);
    // The header is at 5 here and at 10 in the full form, as five lines are left out. It is the
    // same three-member header, because the numbers are places in the net and not unit indexes:
    // unit 300 is "02" and unit 1000 is "03".
    EXPECT_EQ(l[5], MembersHeader());
    EXPECT_EQ(l[6], Cols({{1, Units(2).Name},
                          {28, "01"},
                          {34, "51"},
                          {37, "44"},
                          {40, "Command"},
                          {54, "5.0m"},
                          {64, Pad("Radio", 30)}}));
    // Two subordinates do have a cell here, 61, because the table holds a value for them; the
    // roles alone do not make it blank.
    EXPECT_EQ(l[7], Cols({{1, "Unit 300"},
                          {28, "02"},
                          {31, "51"},
                          {37, "61"},
                          {40, "Subordinate"},
                          {54, "5.0m"},
                          {64, Pad("Radio", 30)}}));
    EXPECT_EQ(l[8], Cols({{1, "Unit 1000"},
                          {28, "03"},
                          {31, "44"},
                          {34, "61"},
                          {40, "Subordinate"},
                          {54, "5.0m"},
                          {64, Pad("Radio", 30)}}));
}

TEST_F(NetReportText, RelayViewShowsUnreachablePairsAsZero) {
    // Only the relay quality becomes 0; the direct one stays 45. A zero must be printed as "00",
    // since a blank stands for a pair that was not computed.
    SetPair(1, Bronnoy, Alphabet, 45, 0);
    TextReportTarget out;
    WriteNetPart(out, 1, 1, false);
    const QStringList l = TextLines(out.text());
    // Without the long form the rows begin at 6, so 6 and 8 are members 01 and 03, each looked up
    // in the other's column, 37 and 31.
    EXPECT_EQ(l.value(6).mid(36, 2), "00");
    EXPECT_EQ(l.value(8).mid(30, 2), "00");
    // The matrix is symmetric even when the table holds its entries only below the diagonal.
    EXPECT_EQ(l.value(6).mid(33, 2), l.value(7).mid(30, 2));
}

TEST_F(NetReportText, ManyMembersMoveTheTrailingColumns) {
    // Eleven members: numbers up to "11", "Role:" at 3 x 11 + 31 = 64.
    NetModel.allocate(1, 11, 1);
    Nets(1).Name = Pad("Eleven", 30);
    for (int u = 1; u <= 11; ++u) SetMember(1, u, 0, 1);
    TextReportTarget out;
    WriteNetPart(out, 1, 0, false);
    const QString header = TextLines(out.text()).value(5);
    // No earlier match is possible, as the numbers 01 to 10 are set apart by blanks. Its column is
    // 28 + 3 x 11 = 61; the antenna and the system keep their distances of 14 and 24 from the
    // role.
    EXPECT_EQ(header.indexOf("11") + 1, 61);
    EXPECT_EQ(header.indexOf("Role:") + 1, 64);
    EXPECT_EQ(header.indexOf("Antenna:") + 1, 78);
    EXPECT_EQ(header.indexOf("System:") + 1, 88);
}

TEST_F(NetReportText, AtColumnBreaksTheLineWhenPastIt) {
    TextReportTarget out;
    // Leaves the next column at 10, which is past 5, so the first atColumn starts a new line and
    // writes four blanks. After "x" the next column is 6, past 3, and the line breaks again; after
    // "yz" it is 5, exactly the one asked for, so "w" follows at once. Column 1 is then behind and
    // gives a new line without blanks.
    out.write("123456789");
    out.atColumn(5);
    out.write("x");
    out.atColumn(3);
    out.write("yz");
    // At the column itself nothing is written.
    out.atColumn(5);
    out.write("w");
    out.atColumn(1);
    out.write("v");
    EXPECT_EQ(out.text(), "123456789\r\n    x\r\n  yzw\r\nv");
}

TEST_F(NetReportText, FileThatCannotBeWrittenGivesAMessage) {
    // A folder in the file's place: the file cannot be created.
    ASSERT_TRUE(QDir().mkpath(ReportFilePath()));
    NetReport(1, 3, 1, 2);
    // An ASSERT, because last() below needs a message to look at. Just one is shown, and the
    // viewer is not started on a report that does not exist.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("report file")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains(ReportFilePath()));
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(NetReportText, AnOlderReportIsReplacedWhole) {
    {
        QFile f(ReportFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Far longer than the new report, so a write that did not cut the old file would leave x's
        // behind the text. The file is closed at the end of this block, before NetReport opens it.
        f.write(QByteArray(100000, 'x'));
    }
    NetModel.Nets.elements().resize(1);
    NetReport(1, 1, 1, 2);
    EXPECT_EQ(ReadReport(), Crlf(VoiceNetLines(true)));
}

}  // namespace
