// "Get unit from cities.dat" in the unit window: the chosen city moves the unit and names it, a
// cancelled list changes nothing, a locked unit keeps the command off, and a unit added to the list
// comes back from it at its place.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTimer>

#include "AppSettings.h"
#include "CityList.h"
#include "ConnectNetworkWindows.h"
#include "MapData.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmCity.h"
#include "frmUnit.h"

using namespace orv;

namespace {

class UnitFromCitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetCursor();
        ResetCityList();
        TaskState = 0;
        AllocNetworks(1, 3, 3);
        for (int k = 1; k <= Units.upper(); ++k) {
            Units(k).Name = FixedName(QStringLiteral("U%1").arg(k), UnitRecord::NameLength);
            Units(k).Longitude = 11.0f + k;
            Units(k).Latitude = 57.0f;
            Units(k).Elevation = 10.0f * k;
        }
        CurrentUnit = 2;
        NetChanged = false;
        QFile f(ws.file("user/cities.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "Orvessa Cities\r\n\"FF\",48.8566,2.3522,\"Paris\"\r\n"
            "\"FF\",45.5,-73.5,\"A city with a long name indeed\"\r\n");
    }
    void TearDown() override {
        ResetNetworks();
        ResetAppSettings();
        ResetMapData();
        ResetCityList();
        QLocale::setDefault(QLocale::system());
    }

    // Presses "Get unit from cities.dat" and, in the list that opens, chooses the city whose item
    // begins with `city` and applies it (an empty `city`: cancels). False when no list opened.
    bool getFromCities(frmUnit& w, const QString& city) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* list = qobject_cast<frmCity*>(QApplication::activeModalWidget());
            if (!list) return;
            opened = true;
            if (city.isEmpty()) {
                list->cancelButton->click();
                return;
            }
            const auto found = list->cityList->findItems(city, Qt::MatchStartsWith);
            if (!found.isEmpty()) list->cityList->setCurrentItem(found.front());
            list->applyButton->click();
            if (list->isVisible()) list->reject();
        });
        w.getFromCitiesButton->click();
        QApplication::processEvents();
        return opened;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

TEST_F(UnitFromCitiesTest, TheChosenCityMovesTheUnitAndNamesIt) {
    frmUnit w;
    ASSERT_TRUE(w.getFromCitiesButton->isEnabled());
    ASSERT_TRUE(getFromCities(w, "Paris"));
    const UnitRecord& u = Units(2);
    // The list hands back whole seconds: 48 51' 24" N, 2 21' 08" E.
    EXPECT_FLOAT_EQ(u.Latitude, float(48 + 51 / 60.0 + 24 / 3600.0));
    EXPECT_FLOAT_EQ(u.Longitude, float(2 + 21 / 60.0 + 8 / 3600.0));
    EXPECT_EQ(u.Name, FixedName(QStringLiteral("Paris"), UnitRecord::NameLength));
    EXPECT_EQ(w.unitList->item(1)->text(), QStringLiteral("Paris"));
    EXPECT_EQ(w.nameEdit->text(), QStringLiteral("Paris"));
    // The unit's own undo is not armed, but the networks must be offered for saving.
    EXPECT_FALSE(w.undoButton->isEnabled());
    EXPECT_TRUE(NetChanged);
    // Off the map, the unit's elevation is 0.
    EXPECT_FLOAT_EQ(u.Elevation, 0);
    // The other units are untouched.
    EXPECT_FLOAT_EQ(Units(1).Longitude, 12.0f);
}

TEST_F(UnitFromCitiesTest, ALongCityNameIsCutToTwentyCharacters) {
    frmUnit w;
    ASSERT_TRUE(getFromCities(w, "A city"));
    EXPECT_EQ(Units(2).Name, QStringLiteral("A city with a long n"));
    EXPECT_FLOAT_EQ(Units(2).Longitude, -73.5f);
}

TEST_F(UnitFromCitiesTest, ACancelledListChangesNothing) {
    frmUnit w;
    ASSERT_TRUE(getFromCities(w, QString()));
    EXPECT_FLOAT_EQ(Units(2).Longitude, 13.0f);
    EXPECT_FLOAT_EQ(Units(2).Latitude, 57.0f);
    EXPECT_EQ(Units(2).Name.trimmed(), QStringLiteral("U2"));
    EXPECT_FALSE(NetChanged);
}

TEST_F(UnitFromCitiesTest, ALockedUnitOrARunningTaskKeepsTheListClosed) {
    Units(2).Locked = 255;
    {
        frmUnit w;
        EXPECT_FALSE(w.getFromCitiesButton->isEnabled());
        EXPECT_FALSE(getFromCities(w, "Paris"));
        w.lockedCheck->click();  // unlocked again
        EXPECT_TRUE(w.getFromCitiesButton->isEnabled());
        TaskState = 1;
        EXPECT_FALSE(getFromCities(w, "Paris"));
        TaskState = 0;
    }
    EXPECT_FLOAT_EQ(Units(2).Longitude, 13.0f);
}

// What "Add unit to cities.dat" writes, the list reads back at the same place (to the second).
TEST_F(UnitFromCitiesTest, AUnitAddedToTheListComesBackFromIt) {
    Units(1).Name = FixedName(QStringLiteral("Hill top"), UnitRecord::NameLength);
    Units(1).Latitude = -33.8688f;
    Units(1).Longitude = 151.2093f;
    CurrentUnit = 1;
    {
        frmUnit w;
        answers.push(MsgResult::Yes);
        w.addToCitiesButton->click();
    }
    CurrentUnit = 3;
    frmUnit w;
    ASSERT_TRUE(getFromCities(w, "Hill top"));
    EXPECT_NEAR(Units(3).Latitude, -33.8688, 0.5 / 3600);
    EXPECT_NEAR(Units(3).Longitude, 151.2093, 0.5 / 3600);
    EXPECT_EQ(Units(3).Name.trimmed(), QStringLiteral("Hill top"));
}

}  // namespace
