// Every network and radio link window, built by its registered factory on a small project with
// long names, shows every caption, label, option, list row and value whole: at the platform's font
// and at one and a half times it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <algorithm>

#include "AppSettings.h"
#include "ConnectNetworkWindows.h"
#include "ConnectRadioLink.h"
#include "LinkModel.h"
#include "LayoutCheck.h"
#include "LinkTestWorld.h"
#include "NetModel.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "WindowRegistry.h"

using namespace orv;
using orv::testkit::CutText;
using orv::testkit::FindCutTexts;

namespace {

// The parameter is the factor applied to the platform font. SetUp fills the global tables, sets
// the scaled font and registers the windows; the test body then only walks the registry. TearDown
// undoes this, because font, registry and tables are shared by the whole process.
class WindowTextFit : public ::testing::TestWithParam<double> {
protected:
    void SetUp() override {
        // Taken before anything scales it. Without the copy, the 1.5 run would leave its enlarged
        // font to the tests that follow.
        appFont_ = QApplication::font();
        linktest::StartLinkTestWorld();
        ResetAppSettings();
        DefaultHeightA = 10;
        DefaultHeightB = 20;
        AllocNetworks(3, 12, 4);
        // Names as long as the tables take, in wide letters, beside ordinary ones.
        const char* const units[] = {"Base",  "WWWWMMMMWWWWMMMMWWWW", "Hill top", "Valley",
                                     "North", "Maritime Observatory", "East",     "South"};
        for (int u = 1; u <= 8; ++u) {
            UnitRecord& r = Units(u);
            r.Name = FixedName(QString::fromLatin1(units[u - 1]), UnitRecord::NameLength);
            // Gives every unit its own place: unit 1 lies at 11.4, 55.1 and unit 2 at 11.8, 55.2,
            // so the link between them has a length.
            r.Longitude = 11.0f + 0.4f * float(u);
            r.Latitude = 55.0f + 0.1f * float(u % 3);
            r.Elevation = 100;
            r.Enabled = u == 4 ? 0 : 1;
        }
        const char* const systems[] = {"VHF handheld", "MMMMWWWWMMMMWWWWMMMMWWWWMMMMWW", "UHF base", "HF"};
        for (int s = 1; s <= 4; ++s) {
            SystemRecord& r = Systems(s);
            r.Name = FixedName(QString::fromLatin1(systems[s - 1]), SystemRecord::NameLength);
            r.TxPower = 1234.5f;
            r.RxThreshold = -107.3f;
            r.LineLoss = 1.5f;
            r.AntennaGain = 2.15f;
            r.AntennaHeight = 12.5f;
        }
        const char* const nets[] = {"Voice net", "WWWWMMMMWWWWMMMMWWWWMMMMWWWWMM", "Data cluster"};
        for (int n = 1; n <= 3; ++n) {
            NetRecord& r = Nets(n);
            r.Name = FixedName(QString::fromLatin1(nets[n - 1]), NetRecord::NameLength);
            SetNetDefaults(n);
            // Written a second time so that the long name stands whatever SetNetDefaults puts in
            // the record.
            r.Name = FixedName(QString::fromLatin1(nets[n - 1]), NetRecord::NameLength);
            r.MinFrequency = 146.525f;
            r.MaxFrequency = 146.875f;
            r.Topology = static_cast<int16_t>(256 + n - 1);
        }
        for (int n = 1; n <= 3; ++n)
            for (int u = 1; u <= 8; ++u) {
                // Every unit joins every net, with 1, 2 or 0 in the low bits. The system index
                // stays within 1 to 4: unit 3 in net 2 gets 1 + 5 % 4 = 2, the system with the
                // wide name.
                Membership(n, u) = static_cast<uint8_t>(MemberBit | (u % 3));
                MemberSystem(n, u) = static_cast<uint8_t>(1 + (u + n) % 4);
                MemberHeight(n, u) = u == 2 ? 1234.5f : 0.0f;
            }
        // Index 2 is the wide name among both units and nets, so windows that open on the current
        // unit, net or link pair have the longest text to show.
        CurrentNet = 2;
        CurrentUnit = 2;
        LinkUnitA = 1;
        LinkUnitB = 2;
        LinkNet = 2;
        CurrentNetFile = QStringLiteral("/home/user/Radio projects/Coastal exercise/Maritime links 2024.net");
        CurrentMapFile = QStringLiteral("/home/user/Radio projects/Coastal exercise/maps/Kattegat north.map");

        QFont font = appFont_;
        // pointSizeF() is -1 for a font set in pixels, so that case scales the pixel size instead,
        // cut to a whole number: 13 becomes 19 at 1.5.
        if (font.pointSizeF() > 0)
            font.setPointSizeF(font.pointSizeF() * GetParam());
        else
            font.setPixelSize(static_cast<int>(font.pixelSize() * GetParam()));
        // Set before the test calls a factory, since constructors may measure their texts with the
        // font in force at that moment.
        QApplication::setFont(font);
        ResetWindowRegistry();
        ConnectNetworkWindows();
        ConnectRadioLink();
    }
    void TearDown() override {
        QApplication::setFont(appFont_);
        ResetWindowRegistry();
        ResetNetworks();
        ResetAppSettings();
    }

    QFont appFont_;
    testkit::ScriptedAnswers answers_;
};

// Works in two passes: first the expected names are looked up, so that a window missing from the
// registry fails instead of going unchecked, then each registered window is built, shown and
// measured.
TEST_P(WindowTextFit, EveryWindowShowsItsTextsWhole) {
    std::vector<QString> names;
    for (const WindowFactory& f : RegisteredWindows()) names.push_back(f.name);
    // The windows these two subsystems own, every tab and view of them among them.
    for (const char* expected :
         {"frmUnit", "frmUnitEx", "frmNet", "frmNet/Systems", "frmNewNet", "frmSaveNet", "frmManager/System",
          "frmLink", "frmSunit", "frmExport", "frmReport"})
        EXPECT_NE(std::find(names.begin(), names.end(), QString::fromLatin1(expected)), names.end())
            << expected;

    for (const WindowFactory& f : RegisteredWindows()) {
        SCOPED_TRACE(f.name.toStdString());
        QWidget* w = f.make();
        ASSERT_NE(w, nullptr);
        w->show();
        // Nested layouts settle in a few rounds of their requests.
        for (int round = 0; round < 4; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        ASSERT_TRUE(w->isVisible());
        // ADD_FAILURE does not stop the test, so one run lists the cut texts of all windows, each
        // under the window name from SCOPED_TRACE.
        for (const CutText& c : FindCutTexts(w))
            ADD_FAILURE() << c.widget.toStdString() << " \"" << c.text.toStdString() << "\" needs " << c.needed
                          << " px (" << c.what.toStdString() << "), has " << c.available;
        // Deleted, not closed: closing the new-networks window would re-allocate the tables.
        delete w;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowTextFit, ::testing::Values(1.0, 1.5),
                         [](const ::testing::TestParamInfo<double>& info) {
                             // Test names may hold only letters, digits and underscores, so 1.5
                             // cannot serve as one. The exact comparison works because the literal
                             // 1.0 arrives unchanged.
                             return info.param == 1.0 ? std::string("PlatformFont")
                                                      : std::string("OneAndAHalf");
                         });

}  // namespace
