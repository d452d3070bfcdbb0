// Settings conversions: point numbers, locale numbers, Booleans, clamps and the written forms.
#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "ScriptedAnswers.h"
#include "Settings.h"
#include "SettingsStore.h"

using namespace orv;

namespace {
// Puts the user's locale in place for one test and restores it afterwards.
class LocaleScope {
public:
    // The initialiser runs before the body, so the old default is copied before it is replaced.
    // Setting the new one first would make the destructor restore the wrong locale.
    explicit LocaleScope(const QLocale& l) : saved_(QLocale()) { QLocale::setDefault(l); }
    // Runs on each way out of the scope, including the early return of a failed ASSERT, so a
    // changed locale can't leak into later tests.
    ~LocaleScope() { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};
// The two locales swap the roles of comma and point: "1.234,5" in the first is the same number as
// "1,234.5" in the second.
const QLocale kComma(QLocale::German, QLocale::Germany);
const QLocale kPoint(QLocale::English, QLocale::UnitedStates);
}  // namespace

TEST(PointNumber, ReadsTheLeadingNumberIgnoringBlanks) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Blanks are dropped wherever they stand, so " 1 2 3 " is 123 and "- 8" is -8. The longest
    // valid start then counts and the rest is ignored: "1e" has no exponent digits and gives 1,
    // and "1,5" stops at the comma whatever the locale. Text without a digit at the start gives no
    // value, which is distinct from zero.
    const Case cases[] = {
        {"42", 42},   {" 1 2 3 ", 123}, {"\t7\n", 7},  {"-3", -3},    {"+4.25", 4.25},
        {"2.6", 2.6}, {".5", 0.5},      {"5.", 5},     {"1e3", 1000}, {"1.5E-2", 0.015},
        {"1e", 1},    {"2e+", 2},       {"12abc", 12}, {"1,5", 1},    {"3.4.5", 3.4},
        {"abc", {}},  {"", {}},         {"-", {}},     {".", {}},     {"- 8", -8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto v = LeadingPointNumber(QString::fromLatin1(c.text));
        // Must be an ASSERT: it leaves the test on a mismatch, so the expected value is known to
        // exist when it is dereferenced below.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) EXPECT_DOUBLE_EQ(*v, *c.value);
        // The plain form can't report failure and turns unreadable text into 0.
        EXPECT_DOUBLE_EQ(PointNumber(QString::fromLatin1(c.text)), c.value.value_or(0.0));
    }
}

TEST(LocaleNumber, ReadsUserLocaleThenDecimalPoint) {
    struct Case {
        const QLocale* locale;
        const char* text;
        std::optional<double> value;
    };
    // Unlike the point reader, the whole text has to be a number, so "12abc" gives nothing here
    // instead of 12. "0.2" still reads as 0.2 where the comma is the decimal sign, and "0,5" as
    // 0.5 where the point is. Infinity and not-a-number are refused even though they are common
    // spellings of floating-point values.
    const Case cases[] = {
        {&kComma, "0,2", 0.2}, {&kComma, "1.234,5", 1234.5}, {&kComma, " 3 ", 3},    {&kComma, "0.2", 0.2},
        {&kPoint, "0.2", 0.2}, {&kPoint, "1,234.5", 1234.5}, {&kPoint, "0,5", 0.5},  {&kPoint, "-7", -7},
        {&kPoint, "big", {}},  {&kComma, "big", {}},         {&kPoint, "", {}},      {&kPoint, "   ", {}},
        {&kPoint, "inf", {}},  {&kPoint, "nan", {}},         {&kPoint, "12abc", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + c.locale->name().toStdString());
        LocaleScope scope(*c.locale);
        auto v = LocaleNumber(QString::fromLatin1(c.text));
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) EXPECT_DOUBLE_EQ(*v, *c.value);
    }
}

TEST(BooleanValue, TrueFalseAnyCaseOrNumber) {
    struct Case {
        const char* text;
        std::optional<bool> value;
    };
    // Words must be complete, so "Tru" has no value, while outer blanks are ignored. For numbers,
    // anything but zero is true, including -1.
    const Case cases[] = {{"True", true}, {"false", false}, {"TRUE", true}, {" False ", false},
                          {"0", false},   {"-1", true},     {"2", true},    {"0.0", false},
                          {"yes", {}},    {"", {}},         {"Tru", {}}};
    LocaleScope scope(kPoint);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BooleanValue(QString::fromLatin1(c.text)), c.value);
    }
}

TEST(SettingsRead, PointKeysRoundHalvesToEvenAndClamp) {
    testkit::TempWorkspace ws;
    struct Case {
        const char* stored;  // null: key absent
        int16_t fallback, lo, hi, expected;
    };
    // Halves go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. Clamping has to
    // come before narrowing to 16 bits: "99999" gives 7, but wrapped first it would be -31073 and
    // end at 0. The fallback is clamped too, so an absent key with fallback 9 gives 7.
    const Case cases[] = {
        {"9", 0, 0, 7, 7},
        {"-3", 0, 0, 7, 0},
        {"2.6", 0, 0, 7, 3},
        {"abc", 0, 0, 7, 0},
        {"0.5", 0, 0, 2, 0},
        {"1.5", 0, 0, 2, 2},
        {"2.5", 0, 0, 7, 2},
        {"-2.5", 0, -9, 9, -2},
        {nullptr, 4, 0, 7, 4},
        {"abc", 5, 0, 7, 5},
        {"", 3, 0, 7, 3},
        {"99999", 0, 0, 7, 7},
        {"-99999", 1, INT16_MIN, INT16_MAX, INT16_MIN},
        {"4800", 1, INT16_MIN, INT16_MAX, 4800},
        {nullptr, 9, 0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(absent)");
        // The case's index makes a separate key for each case, so an absent key really is absent
        // and no earlier value shows through. The subtraction works only because the loop variable
        // is a reference into the array.
        const QString key = QStringLiteral("Key%1").arg(&c - cases);
        if (c.stored) WriteSetting(key, QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadSettingPoint16(key, c.fallback, c.lo, c.hi), c.expected);
    }
}

TEST(SettingsRead, UnreadableValuesTakeTheKeysDefault) {
    testkit::TempWorkspace ws;
    LocaleScope scope(kPoint);
    WriteSetting("GPSspeed", "fast");
    WriteSetting("GPSport", "");
    WriteSetting("DrawFontSize", "big");
    WriteSetting("MaxPflPts", "abc");
    WriteSetting("NetHeight", "high");
    WriteSetting("WWWsite1", "maybe");
    // The fallback is returned here, not the 0 that PointNumber gives for the same kind of text. A
    // key that exists but holds an empty string, as in the next check, is treated likewise.
    EXPECT_EQ(ReadSettingPoint16("GPSspeed", 4800), 4800);
    EXPECT_EQ(ReadSettingPoint32("GPSport", 3500), 3500);
    EXPECT_EQ(ReadSettingLocale16("DrawFontSize", 8), 8);
    EXPECT_EQ(ReadSettingLocale32("MaxPflPts", 157), 157);
    EXPECT_FLOAT_EQ(ReadSettingLocaleFloat("NetHeight", 2000), 2000);
    // The same stored text is read with both fallbacks, which shows that the result follows the
    // fallback and is not a fixed value.
    EXPECT_TRUE(ReadSettingBool("WWWsite1", true));
    EXPECT_FALSE(ReadSettingBool("WWWsite1", false));
    // Absent keys: the default.
    EXPECT_TRUE(ReadSettingBool("WWWsite2", true));
    EXPECT_EQ(ReadSetting("DRV2", "C"), "C");
    EXPECT_EQ(ReadSettingPoint16("DATASOURCE2", 0), 0);
}

TEST(SettingsRead, KeyNamesIgnoreCase) {
    testkit::TempWorkspace ws;
    WriteSettingBool("DrawFontBold", false);
    // The fallback is the opposite of the stored value, so a lookup that missed the key because of
    // its case would fail the test.
    EXPECT_FALSE(ReadSettingBool("DrawFontbold", true));
    WriteSetting("lastproject", "a.net");
    EXPECT_EQ(ReadSetting("LastProject", "Default.net"), "a.net");
}

TEST(SettingsRead, LocaleIntegersRoundAndSaturate) {
    testkit::TempWorkspace ws;
    LocaleScope scope(kComma);
    struct Case {
        const char* stored;
        int16_t expected16;
        int32_t expected32;
    };
    // With this locale the point groups thousands, so "1.234" is 1234 and not 1. Halves again go
    // to even: 8,5 gives 8 and 9,5 gives 10. Values too large stop at the limit of the type being
    // read, so "100000" saturates at 16 bits but fits in 32, while "5e10" saturates in both.
    const Case cases[] = {{"8", 8, 8},
                          {"8,5", 8, 8},
                          {"9,5", 10, 10},
                          {"-1,5", -2, -2},
                          {"1.234", 1234, 1234},
                          {"100000", INT16_MAX, 100000},
                          {"5e10", INT16_MAX, INT32_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteSetting("Num", QString::fromLatin1(c.stored));
        EXPECT_EQ(ReadSettingLocale16("Num", 1), c.expected16);
        EXPECT_EQ(ReadSettingLocale32("Num", 1), c.expected32);
    }
}

TEST(SettingsWrite, WrittenFormsOfBooleansAndIntegers) {
    testkit::TempWorkspace ws;
    EXPECT_EQ(BoolText(true), "True");
    EXPECT_EQ(BoolText(false), "False");
    WriteSettingInt("A", -5);
    // This is 2 to the power 32, which a cut to 32 bits would write as 0.
    WriteSettingInt("B", 4294967296LL);
    EXPECT_EQ(ReadSetting("A", ""), "-5");
    EXPECT_EQ(ReadSetting("B", ""), "4294967296");
}

TEST(SettingsWrite, FloatsUseTheLocaleAndTheShortestDigits) {
    struct Case {
        const QLocale* locale;
        float value;
        const char* text;
    };
    // At most seven significant digits are written, without trailing zeros or group separators.
    // That keeps 0.2f as "0.2" instead of showing the error of its binary form, and cuts a third
    // to "0.3333333".
    const Case cases[] = {
        {&kPoint, 2.0f, "2"},
        {&kPoint, 0.5f, "0.5"},
        {&kComma, 0.5f, "0,5"},
        {&kComma, 0.2f, "0,2"},
        {&kPoint, 0.2f, "0.2"},
        {&kPoint, 2000.0f, "2000"},
        {&kPoint, -0.25f, "-0.25"},
        {&kPoint, 0.0f, "0"},
        {&kComma, 123456.7f, "123456,7"},
        {&kPoint, 1.0f / 3, "0.3333333"},
        {&kPoint, 6500.0f, "6500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LocaleScope scope(*c.locale);
        EXPECT_EQ(FloatText(c.value), QString::fromLatin1(c.text));
    }
}

TEST(SettingsWrite, FloatsReadBackInEveryLocale) {
    testkit::TempWorkspace ws;
    // Values with at most seven significant digits come back exactly; the others within the
    // seventh digit.
    const float exact[] = {0.2f,    60.0f,     2.0f,         -17.125f, 1e-7f,
                           3.4e12f, 1234567.f, 7.654321e-3f, 2000.0f,  -1e20f};
    const float inexact[] = {1.0f / 3, 0.1f + 0.2f, 299792.458f, 16777215.0f, 1.17549435e-38f};
    for (const QLocale* l : {&kPoint, &kComma}) {
        // Writing and reading share one scope, so the text is read back under the locale that
        // formed it.
        LocaleScope scope(*l);
        for (float v : exact) {
            SCOPED_TRACE(v);
            WriteSettingFloat("GPSplay", v);
            const QString stored = ReadSetting("GPSplay", "");
            EXPECT_FALSE(stored.contains(l->groupSeparator())) << stored.toStdString();
            // The fallback -1 is not among the values, so an unreadable text can't pass as a
            // successful round trip.
            EXPECT_EQ(ReadSettingLocaleFloat("GPSplay", -1), v) << stored.toStdString();
        }
        for (float v : inexact) {
            SCOPED_TRACE(v);
            WriteSettingFloat("GPSplay", v);
            const QString stored = ReadSetting("GPSplay", "");
            // Rounding to seven significant digits changes a value by at most 5e-7 of its size.
            // EXPECT_NEAR takes an absolute bound, hence the scaling: 16777215 is written as
            // 16777220, off by 5 where about 8.4 is allowed.
            EXPECT_NEAR(ReadSettingLocaleFloat("GPSplay", -1), v, std::fabs(v) * 5e-7)
                << stored.toStdString();
        }
    }
}
