// A small project for the network report tests: a map, five units, two systems and three nets,
// with the link table filled by hand, a fixed clock and a private user data folder.
#pragma once

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <map>
#include <ostream>

#include "AppSettings.h"
#include "Geodesy.h"
#include "LinkMatrix.h"
#include "MapData.h"
#include "NetModel.h"
#include "NetReport.h"
#include "ScriptedAnswers.h"

// Readable failure output for texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace orv::testkit {

// A line built from pieces placed at their columns (1-based), blanks between.
inline QString Cols(const std::map<int, QString>& pieces) {
    QString line;
    for (const auto& [column, text] : pieces) {
        EXPECT_GE(column - 1, line.size()) << "pieces overlap at column " << column;
        line = line.leftJustified(column - 1, QLatin1Char(' ')) + text;
    }
    return line;
}

inline QString Pad(const QString& s, int n) {
    return s.leftJustified(n, QLatin1Char(' '));
}

// Unit numbers of the fixture.
constexpr int Bronnoy = 1, HillTop = 2, Alphabet = 3, Disabled = 4, FarAway = 5;

inline void SetUnit(int u, const QString& name, float lon, float lat, float elevation, int16_t enabled = -1) {
    UnitRecord& r = Units(u);
    r.Name = Pad(name, UnitRecord::NameLength);
    r.Longitude = lon;
    r.Latitude = lat;
    r.Elevation = elevation;
    r.Enabled = enabled;
}

inline void SetMember(int net, int unit, int role, int system, float height = 0) {
    Membership(net, unit) = static_cast<uint8_t>(MemberBit | role);
    MemberSystem(net, unit) = static_cast<uint8_t>(system);
    MemberHeight(net, unit) = height;
}

// Direct and relay quality of a pair.
inline void SetPair(int net, int a, int b, int direct, int relay) {
    if (a > b) std::swap(a, b);
    LinkMatrix(net, b, a) = static_cast<uint8_t>(direct);
    LinkMatrix(net, a, b) = static_cast<uint8_t>(relay);
}

inline void BuildProject() {
    ResetNetworks();
    ResetMapData();
    DatumName.clear();
    // A 100 x 100 map, 10 km high, centred at 11.25 E 57.5 N.
    MapGrid.allocate(100, 100);
    MapInfo.lon = 11.25f;
    MapInfo.lat = 57.5f;
    MapInfo.heightKm = 10;
    ASSERT_TRUE(ComputeMapCorners(MapInfo));
    CurrentMapFile = QStringLiteral("/data/maps/Kattegat.map");
    CurrentNetFile = QStringLiteral("/home/user/Projects/Kattegat.net");

    NetModel.allocate(3, 5, 2);
    SetUnit(Bronnoy, QString::fromUtf8("Brønnøy"), 11.22f, 57.51f, 123.4f);
    SetUnit(HillTop, QStringLiteral("Hill Top"), 11.3f, 57.48f, 45);
    SetUnit(Alphabet, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 11.25f, 57.5f, 0);
    SetUnit(Disabled, QStringLiteral("Disabled"), 11.26f, 57.49f, 10, 0);
    SetUnit(FarAway, QStringLiteral("Far away"), 20.0f, 60.0f, 300);

    SystemRecord& s1 = Systems(1);
    s1 = SystemRecord{5, -107, 0.5f, 2.2f, 2, Pad(QStringLiteral("Handheld 5W"), 30)};
    SystemRecord& s2 = Systems(2);
    s2 = SystemRecord{50, -110.5f, 2.5f, 6, 30, QStringLiteral("Base station VHF 50 W mast 30m")};

    // Net 1: a visible voice net with city loss.
    NetRecord& n1 = Nets(1);
    n1.Name = Pad(QStringLiteral("Voice net"), 30);
    n1.Topology = 256;
    n1.MinFrequency = 144;
    n1.MaxFrequency = 148;
    n1.Polarization = 1;
    n1.Variability = 3;
    n1.Climate = 5;
    n1.TimePercent = n1.LocationPercent = n1.SituationPercent = 50;
    n1.Refractivity = 301;
    n1.Conductivity = 0.005f;
    n1.Permittivity = 15;
    NetExtraLoss(1) = 20;
    SetMember(1, Bronnoy, 0, 2, 10);
    SetMember(1, HillTop, 1, 1);
    SetMember(1, Alphabet, 1, 1);
    SetMember(1, Disabled, 0, 1);

    // Net 2: a hidden star net on one frequency.
    NetRecord& n2 = Nets(2);
    n2.Name = Pad(QStringLiteral("Star net"), 30);
    n2.Topology = 1;
    n2.MinFrequency = n2.MaxFrequency = 144;
    n2.Polarization = 0;
    n2.Variability = 201;
    n2.Climate = 9;
    n2.TimePercent = 90;
    n2.LocationPercent = 0.5f;
    n2.SituationPercent = 99.9f;
    n2.Refractivity = 280.5f;
    n2.Conductivity = 0.001f;
    n2.Permittivity = 4;
    SetMember(2, Bronnoy, 0, 2);
    SetMember(2, HillTop, 1, 1);
    SetMember(2, FarAway, 1, 1);

    // Net 3: a cluster net whose only member is disabled.
    NetRecord& n3 = Nets(3);
    n3.Name = Pad(QStringLiteral("Empty net"), 30);
    n3.Topology = 2 + 256;
    n3.MinFrequency = n3.MaxFrequency = 446;
    SetMember(3, Disabled, 0, 1);

    LinkMatrix.allocate(3, 5);
    SetPair(1, Bronnoy, HillTop, 62, 50);
    SetPair(1, Bronnoy, Alphabet, 45, 49);
    // Two subordinates: never computed.
    SetPair(1, HillTop, Alphabet, 0, 0);
    SetPair(1, Bronnoy, Disabled, 70, 50);
    SetPair(2, Bronnoy, HillTop, 55, 50);
    SetPair(2, Bronnoy, FarAway, 30, 0);
}

class NetReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        SetReportClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 3)); });
        SetReportViewer([this](const QString& path) { viewed << path; });
        BuildProject();
    }
    void TearDown() override {
        SetReportClock(nullptr);
        SetReportViewer(nullptr);
        SetReportPrinterFactory(nullptr);
        LinkMatrix.shrink();
        ResetNetworks();
        ResetMapData();
        QLocale::setDefault(QLocale::c());
    }

    TempWorkspace workspace;
    ScriptedAnswers answers;
    QStringList viewed;
};

}  // namespace orv::testkit
