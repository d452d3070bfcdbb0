// Edit > Fit map to units: the map properties window opens modally on the box around the enabled,
// placed units, with the height of the grid-proportioned extent plus a tenth; with nothing to fit
// it does not open at all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "AppSettings.h"
#include "MapBuild.h"
#include "MapData.h"
#include "NetModel.h"
#include "ProgramHooks.h"
#include "ScriptedAnswers.h"
#include "frmMapPro.h"

using namespace orv;

namespace {

class FitMapToUnitsCommand : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetProgramHooks();
        ResetNetworks();
        ResetMapData();
        ConnectMapBuild();
        AllocNetworks(1, 10, 10);
        MapGrid.allocate(200, 100);
    }
    void TearDown() override {
        ResetProgramHooks();
        ResetNetworks();
        ResetMapData();
        QLocale::setDefault(QLocale::system());
    }
    static void Place(int unit, float lon, float lat, bool enabled = true) {
        Units(unit).Longitude = lon;
        Units(unit).Latitude = lat;
        Units(unit).Enabled = enabled ? 1 : 0;
    }

    // Runs the command; what the modal window showed, empty when none opened.
    QStringList run() {
        QStringList shown;
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<frmMapPro*>(QApplication::activeModalWidget());
            if (!w) return;
            shown << w->longitudeEdit->text() << w->latitudeEdit->text() << w->heightKmEdit->text()
                  << QString::number(MapInfoEdit.heightKm, 'f', 2);
            w->cancelButton->click();
        });
        Command c = FindCommand("mnuFitMapUnits");
        EXPECT_TRUE(c);
        if (c) c(0);
        QApplication::processEvents();
        return shown;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

TEST_F(FitMapToUnitsCommand, TwoUnitsOnA200By100GridOpenTheWindowAt30Point41Km) {
    Place(1, 10, 59.95f);
    Place(2, 11, 60.05f);
    Place(3, 40, 20, false);  // disabled: left out
    EXPECT_EQ(run(), (QStringList{"10.5", "60", "30.41", "30.41"}));
}

TEST_F(FitMapToUnitsCommand, ASingleUnitDoesNothing) {
    Place(1, 10, 59.95f);
    EXPECT_TRUE(run().isEmpty());
    EXPECT_TRUE(answers.shown().isEmpty());
}

}  // namespace
