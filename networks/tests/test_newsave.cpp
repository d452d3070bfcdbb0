// The new-networks window: counts read and clamped, the memory estimate, and re-allocation with the
// numbers shown whichever way the window closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "NetModel.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "frmNewNet.h"

using namespace orv;
using orv::testkit::TempWorkspace;

namespace {

// The estimate from its definition, in 64 bits.
int64_t Expected(int64_t n, int64_t u, int64_t s) {
    return (6 * u + 104) * n + 73 * u + 84 * s + n * u * u;
}

// The text counts a K as 1000 bytes and rounds to the nearest: 78350 shows as 78K and 1834 as 2K.
// At 50 nets and 1000 units the last term alone is 50 million of the 50399620 bytes.
TEST(NewNetMemory, EstimateMatchesItsDefinition) {
    struct Case {
        int n, u, s;
        const char* shown;
    };
    const Case cases[] = {{25, 50, 25, "78K"}, {50, 1000, 255, "50400K"}, {1, 10, 10, "2K"}};
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkMemoryBytes(c.n, c.u, c.s), Expected(c.n, c.u, c.s));
        EXPECT_EQ(NetworkMemoryText(c.n, c.u, c.s), QString::fromLatin1(c.shown));
    }
    EXPECT_EQ(NetworkMemoryBytes(25, 50, 25), 78350);
}

// Starts with 3 nets, a number the window does not offer by default, so a re-allocation is visible
// in Nets.upper().
class FrmNewNetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNetworks();
        AllocNetworks(3, 10, 10);
    }
    void TearDown() override { ResetNetworks(); }
    TempWorkspace ws;
};

TEST_F(FrmNewNetTest, DefaultsAndClampedEntries) {
    frmNewNet w;
    EXPECT_EQ(w.netsEdit->text(), QStringLiteral("25"));
    EXPECT_EQ(w.memoryLabel->text(), QStringLiteral("78K"));
    struct Case {
        QLineEdit* box;
        const char* text;
        int32_t (frmNewNet::*count)() const;
        int32_t expected;
        bool red;
    };
    const Case cases[] = {{w.netsEdit, "0", &frmNewNet::nets, 1, true},
                          {w.netsEdit, "60", &frmNewNet::nets, 50, true},
                          {w.netsEdit, "12", &frmNewNet::nets, 12, false},
                          {w.unitsEdit, "5000", &frmNewNet::units, 1000, true},
                          {w.unitsEdit, "abc", &frmNewNet::units, 10, true},
                          {w.systemsEdit, "300", &frmNewNet::systems, 255, true},
                          {w.systemsEdit, "12.5", &frmNewNet::systems, 12, false}};
    // The cases share one window, so their order matters: the valid 12 must clear the red left by
    // 60, and the last entry for each box sets the counts of 12, 10 and 12 behind the memory text
    // below.
    for (const Case& c : cases) {
        c.box->setText(QString::fromLatin1(c.text));
        EXPECT_EQ((w.*c.count)(), c.expected) << c.text;
        EXPECT_EQ(c.box->palette().color(QPalette::Text) == QColor(255, 0, 0), c.red) << c.text;
    }
    EXPECT_EQ(w.memoryLabel->text(), NetworkMemoryText(12, 10, 12));  // the units box last read "abc"
    w.defaultButton->click();
    EXPECT_EQ(w.nets(), 25);
    EXPECT_EQ(w.units(), 50);
    EXPECT_EQ(w.systems(), 25);
    EXPECT_EQ(w.memoryLabel->text(), QStringLiteral("78K"));
    EXPECT_EQ(Nets.upper(), 3);  // nothing re-allocated before closing
}

// Apply, Escape and closing the window all have the same effect; there is no way to cancel here.
// The net count changes with each round, 4, 5 and 6, so a value left over from the round before
// cannot pass.
TEST_F(FrmNewNetTest, EveryWayOfClosingReallocatesAndRemembers) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        AllocNetworks(3, 10, 10);
        {
            // The window lives in its own block, so it is destroyed before the tables and settings
            // are checked.
            frmNewNet w;
            w.netsEdit->setText(QString::number(4 + way));
            w.unitsEdit->setText(QStringLiteral("20"));
            w.systemsEdit->setText(QStringLiteral("11"));
            if (way == 0) {
                w.applyButton->click();
            } else if (way == 1) {
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&w, &esc);
            } else {
                w.show();
                w.close();
            }
        }
        EXPECT_EQ(Nets.upper(), 4 + way);
        EXPECT_EQ(Units.upper(), 20);
        EXPECT_EQ(Systems.upper(), 11);
        EXPECT_EQ(ReadSettingLocale32(QStringLiteral("NbNet"), 0), 4 + way);
        EXPECT_EQ(ReadSettingLocale32(QStringLiteral("NbUnit"), 0), 20);
        // A second window must start from the remembered count, not from the default of 25.
        frmNewNet again;
        EXPECT_EQ(again.netsEdit->text(), QString::number(4 + way));
        again.applyButton->click();
    }
}

}  // namespace
