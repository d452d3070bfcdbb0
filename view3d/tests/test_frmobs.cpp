// The observation options: opening the dialog changes nothing in any locale, a point is accepted
// too, values are clamped as typed, Cancel restores and Apply keeps.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "Flight.h"
#include "frmObs.h"

using namespace orv;

namespace {

class ObsOptions : public ::testing::Test {
protected:
    void SetUp() override { ResetObservationOptions(); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(ObsOptions, OpeningChangesNothingInAnyLocale) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        EyeDistance = 0.5f, FlightFrameRate = 2.5f, FlightSpeed = 12345.5f;
        frmObs dialog;
        EXPECT_FLOAT_EQ(EyeDistance, 0.5f);
        EXPECT_FLOAT_EQ(FlightFrameRate, 2.5f);
        EXPECT_FLOAT_EQ(FlightSpeed, 12345.5f);
        dialog.eyeDistanceEdit->setText("7.25");  // a point is read in every locale
        EXPECT_FLOAT_EQ(EyeDistance, 7.25f);
    }
}

TEST_F(ObsOptions, ClampsCancelRestoresApplyKeeps) {
    {
        frmObs dialog;
        dialog.frameRateEdit->setText("50");
        EXPECT_EQ(FlightFrameRate, 10);
        dialog.speedEdit->setText("0");
        EXPECT_FLOAT_EQ(FlightSpeed, 0.1f);
        dialog.eyeDistanceEdit->setText("5");
        dialog.cancel();
    }
    EXPECT_EQ(EyeDistance, 20);
    EXPECT_EQ(FlightFrameRate, 3);
    EXPECT_EQ(FlightSpeed, 500);
    {
        frmObs dialog;
        dialog.eyeDistanceEdit->setText("5");
        dialog.applyButton->click();
    }
    EXPECT_EQ(EyeDistance, 5);
}

}  // namespace
