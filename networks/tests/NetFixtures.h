// Networks files written by an independent Python writer (struct "<f <h <i <d", CP1252 names), and
// the values its sample project holds, computed here from the same formulas.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "NetModel.h"

namespace orv::nettest {

// Runs the Python writer with `body`, which must set `data` (bytes); returns the bytes written.
// The writer's helpers are in scope: f h i d b name block unit system net coverage project.
// project(layout, N, U, S, opt=5, pictures=None, mapname=...) gives a whole sample file.
QByteArray PyFixture(const QString& body);
// The same for many bodies in one interpreter run, results in order.
QList<QByteArray> PyFixtures(const QStringList& bodies);

// Fixtures of one test program, all written by a single run at the first request.
class FixtureCache {
public:
    explicit FixtureCache(QStringList bodies) : bodies_(std::move(bodies)) {}
    const QByteArray& get(const QString& body);

private:
    QStringList bodies_;
    QHash<QString, QByteArray> bytes_;
    bool made_ = false;
};

// The sample project's values, as the Python writer makes them; for up to 50 nets and 1000 units
// each lies within the range a networks file may hold (NetLimits.h).
UnitRecord SampleUnit(int k);
SystemRecord SampleSystem(int s);
NetRecord SampleNet(int n);
CoverageSettings SampleCoverage();
uint8_t SampleMembership(int n, int u);
uint8_t SampleMemberSystem(int n, int u, int systems);
float SampleMemberHeight(int n, int u);
uint8_t SampleIcon(int u);
float SampleCableLoss(int s);
double SampleExtraLoss(int n);
constexpr LinkStyleBytes SampleLinkStyle{170, 180, 130};
constexpr int32_t SampleInterference = 1;
QString SampleMapName();
// The default picture list of project().
QStringList SamplePictures();

}  // namespace orv::nettest
