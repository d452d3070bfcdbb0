// The S-unit options dialog: the preset it starts on, the custom values, the preview and Apply.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <cmath>

#include "AppSettings.h"
#include "frmSunit.h"

using namespace orv;

namespace {

void Store(float a, float b, float c, float d) {
    S9LevelLow = a;
    SStepLow = b;
    S9LevelHigh = c;
    SStepHigh = d;
}

class SunitTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(SunitTest, StartsOnTheMatchingPreset) {
    struct Case {
        float a, b, c, d;
        int preset;
    };
    const Case cases[] = {{0, 6, 0, 3, 0}, {50.06f, 6, 5.01f, 6, 1}, {20, 5, 2, 4, 2}, {0, 6, 0, 6, 2}};
    for (const Case& c : cases) {
        Store(c.a, c.b, c.c, c.d);
        frmSunit dlg;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(dlg.preset(i)->isChecked(), i == c.preset) << c.preset;
        // Only Custom lets the values be edited.
        EXPECT_EQ(dlg.box(2)->isEnabled(), c.preset == 2);
        EXPECT_EQ(dlg.scale(1)->isEnabled(), c.preset == 2);
    }
}

TEST_F(SunitTest, CustomFromRelativeProposesTheIaruLevels) {
    Store(0, 6, 0, 6);
    frmSunit dlg;
    ASSERT_TRUE(dlg.preset(2)->isChecked());
    EXPECT_TRUE(dlg.scale(0)->isChecked());
    EXPECT_FLOAT_EQ(dlg.working()[0], 50.06f);
    EXPECT_FLOAT_EQ(dlg.working()[2], 5.01f);
    EXPECT_TRUE(dlg.box(1)->isHidden());
    EXPECT_TRUE(dlg.preview(9).isEmpty());
    dlg.scale(1)->setChecked(true);
    dlg.chooseScale(1);
    EXPECT_FALSE(dlg.box(1)->isHidden());
    // The preview shows the microvolts of each mark: S9 the level, S8 one step below, S9+20 x 10.
    EXPECT_EQ(dlg.preview(9), "50.1");
    EXPECT_EQ(dlg.preview(8), QString::number(50.06 / std::pow(10.0, 6 / 20.0), 'f', 2));
    EXPECT_EQ(dlg.preview(11), "500.6");
    EXPECT_EQ(dlg.preview(13), "< 30MHz");
    EXPECT_EQ(dlg.preview(33), ">= 30MHz");
    EXPECT_EQ(dlg.preview(29), "5.0");
}

TEST_F(SunitTest, BoxesAreBoundedAndApplyStores) {
    Store(20, 5, 2, 4);
    frmSunit dlg;
    dlg.box(2)->setText("25");  // step above 20 dB
    EXPECT_FLOAT_EQ(dlg.working()[1], 20.0f);
    dlg.box(4)->setText("0.05");
    EXPECT_FLOAT_EQ(dlg.working()[3], 0.1f);
    dlg.box(1)->setText("100");
    dlg.apply();
    EXPECT_FLOAT_EQ(S9LevelLow, 100.0f);
    EXPECT_FLOAT_EQ(SStepLow, 20.0f);
    EXPECT_FLOAT_EQ(S9LevelHigh, 2.0f);
    EXPECT_FLOAT_EQ(SStepHigh, 0.1f);

    // The relative choice stores no levels; a preset overrides the boxes.
    frmSunit dlg2;
    dlg2.preset(0)->setChecked(true);
    dlg2.choosePreset(0);
    dlg2.apply();
    EXPECT_EQ(S9LevelLow, 0.0f);
    EXPECT_EQ(S9LevelHigh, 0.0f);
    EXPECT_EQ(SStepLow, 6.0f);
    EXPECT_EQ(SStepHigh, 3.0f);
}

TEST_F(SunitTest, CancelChangesNothing) {
    Store(20, 5, 2, 4);
    {
        frmSunit dlg;
        dlg.preset(1)->setChecked(true);
        dlg.choosePreset(1);
        dlg.reject();
    }
    EXPECT_EQ(S9LevelLow, 20.0f);
    EXPECT_EQ(SStepHigh, 4.0f);
}

}  // namespace
