// The clipboard's georeference text: its written form, a round trip to five decimals, decimal commas
// from other copies, and foreign or hostile texts.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>
#include <random>

#include "ClipboardGeoref.h"

using namespace orv;

namespace {
ClipboardGeoref Sample() {
    ClipboardGeoref g;
    g.lon1 = -73.5f, g.lat1 = 45.25f, g.lon2 = -72.123456f, g.lat2 = 45.2f;
    g.lon3 = -72.1f, g.lat3 = -5.5f, g.lon4 = 7.0f, g.lat4 = 0.0f;
    g.Pictype = 1;
    g.Source = QStringLiteral("C:\\maps\\Montréal.map");
    return g;
}
}  // namespace

TEST(ClipboardGeoref, WrittenWithPointsPaddedFieldsAndATrailingTab) {
    // The written form does not follow the user's locale.
    QLocale::setDefault(QLocale(QLocale::German));
    const QString text = FormatClipboardGeoref(Sample());
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(text,
              QStringLiteral("-073.50000\t45.25000\t-072.12346\t45.20000\t-072.10000\t-05.50000\t007.00000\t"
                             "00.00000\t01\tC:\\maps\\Montréal.map\t"));
    EXPECT_EQ(text.count('\t'), 10);
}

TEST(ClipboardGeoref, ReadsBackFieldForFieldAndAcceptsDecimalCommas) {
    const ClipboardGeoref g = ParseClipboardGeoref(FormatClipboardGeoref(Sample()));
    EXPECT_FLOAT_EQ(g.lon1, -73.5f);
    EXPECT_NEAR(g.lon2, -72.12346, 1e-5);
    EXPECT_FLOAT_EQ(g.lat3, -5.5f);
    EXPECT_FLOAT_EQ(g.lon4, 7.0f);
    EXPECT_EQ(g.Pictype, 1);
    EXPECT_EQ(g.Source, Sample().Source);
    // A copy running with a decimal comma wrote this.
    const ClipboardGeoref c = ParseClipboardGeoref(QStringLiteral(
        "010,50000\t45,25000\t011,00000\t45,25000\t011,00000\t44,75000\t010,50000\t44,75000\t02\tx\t"));
    EXPECT_FLOAT_EQ(c.lon1, 10.5f);
    EXPECT_FLOAT_EQ(c.lat3, 44.75f);
    EXPECT_EQ(c.Pictype, 2);
    EXPECT_EQ(c.Source, "x");
}

TEST(ClipboardGeoref, ForeignAndHostileTexts) {
    struct Case {
        const char* text;
        float lon1, lat1;
        int kind;
        const char* source;
    };
    const Case cases[] = {
        {"just some words", 0, 0, 0, ""},
        {"", 0, 0, 0, ""},
        {"1\t2\t3\t4\t5\t6\t7\t8\t25\tfar\t", 1, 2, 0, "far"},  // kinds beyond 0..4 become 0
        {"1\t2\t3\t4\t5\t6\t7\t8\t-3\tneg\t", 1, 2, 0, "neg"},
        {"1\t2\t3\t4\t5\t6\t7\t8\t3.4abc\tlead\t", 1, 2, 3, "lead"},  // leading number, rounded
        {"1\t2\t3\t4\t5\t6\t7\t8\t2.5\thalf\t", 1, 2, 2, "half"},     // halves to even
        {"x\t1e300\tnan\tinf\t5\t6\t7\t8\t1\ts\t", 0, 0, 1, "s"},     // not numbers, off the globe
        {"400\t95\t3\t4\t5\t6\t7\t8\t1\ts\t", 0, 0, 1, "s"},
        {"1\t2\t3", 1, 2, 0, ""},  // fewer fields: the rest empty
        {"1\t2\t3\t4\t5\t6\t7\t8\t1\tno trailing tab", 1, 2, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ClipboardGeoref g = ParseClipboardGeoref(QString::fromLatin1(c.text));
        EXPECT_FLOAT_EQ(g.lon1, c.lon1);
        EXPECT_FLOAT_EQ(g.lat1, c.lat1);
        EXPECT_EQ(g.Pictype, c.kind);
        EXPECT_EQ(g.Source, QString::fromLatin1(c.source));
    }
    // A huge text is not read beyond its start, and the source is kept short.
    const QString huge = QStringLiteral("1\t2\t3\t4\t5\t6\t7\t8\t1\t") + QString(100000, 'a') + '\t';
    EXPECT_EQ(ParseClipboardGeoref(huge).Pictype, 1);
    EXPECT_LE(ParseClipboardGeoref(huge).Source.size(), 260);
}

TEST(ClipboardGeoref, ASourceWithTabsOrLineBreaksStaysOneField) {
    ClipboardGeoref g = Sample();
    g.Source = QStringLiteral("a\tb\r\nc");
    const ClipboardGeoref back = ParseClipboardGeoref(FormatClipboardGeoref(g));
    EXPECT_EQ(back.Source, "a b  c");
    EXPECT_EQ(back.Pictype, 1);
}

TEST(ClipboardGeoref, AnyTextGivesAKindAndCornersWithinRange) {
    // Texts made of the characters a georeference text holds, in any order and length.
    const QString alphabet = QStringLiteral("0123456789.,-+eE\t \r\nxé");
    std::mt19937 rng(23);
    for (int n = 0; n < 3000; ++n) {
        QString text;
        const int length = int(rng() % 120);
        for (int i = 0; i < length; ++i) text += alphabet[int(rng() % alphabet.size())];
        const ClipboardGeoref g = ParseClipboardGeoref(text);
        ASSERT_GE(g.Pictype, 0) << text.toStdString();
        ASSERT_LE(g.Pictype, 4) << text.toStdString();
        for (float lat : {g.lat1, g.lat2, g.lat3, g.lat4})
            ASSERT_TRUE(std::fabs(lat) <= 90) << text.toStdString();
        for (float lon : {g.lon1, g.lon2, g.lon3, g.lon4})
            ASSERT_TRUE(std::fabs(lon) <= 360) << text.toStdString();
    }
}
