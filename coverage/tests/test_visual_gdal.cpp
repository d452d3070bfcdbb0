// The visual coverage and the visual horizon against GDAL's gdal_viewshed on the same grid. The map
// grid is written as an ASCII grid with a projected CRS (UTM on the WGS 84 ellipsoid), and the
// viewshed is asked for with a curvature coefficient of 1.000492, which turns GDAL's drop of
// cc * d^2 / (2 * 6 378 137 m) into the d^2 / 12 750 000 m the engines use.
//
// GDAL decides each cell from lines of sight interpolated between its neighbours; the engines walk
// radials through the nearest cells, and a radial that crosses a slope obliquely reads its cells
// off the line by up to half a cell. Where the target is barely seen (grazing sight lines) the two
// part; elsewhere they must agree. Two terrains:
// - rolling hills with a ridge above the eye, full of grazing slopes: 95 % of the cells agree and
//   every disagreement lies within 2 cells of where one of the two answers changes;
// - a bowl whose rim drops off as a cliff, with a flat-topped mesa beyond it: the answers change
//   only at clear edges, and every disagreement lies within 2 cells of an edge of GDAL's answer;
//   the horizon of each azimuth is the farthest cell GDAL sees along it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <vector>

#include "CoverageWorld.h"
#include "VisualCoverage.h"
#include "VisualHorizon.h"

using namespace orv;
using namespace orv::covtest;

namespace {

constexpr int kObserverColumn = 117, kObserverRow = 131;  // grid row, 0 in the south
constexpr double kCell = 100.0;                           // metres
constexpr double kWest = 400000.0, kSouth = 5150000.0;    // UTM zone 32 north
constexpr double kDegree = 3.14159265358979 / 180;

// A round bowl around the observer rising ever more steeply, cut off by a cliff 50 to 98 cells away
// down to a plain, and north-west beyond the cliff a mesa whose top rises away from the observer.
int16_t Bowl(int col, int row) {
    const double dx = col - kObserverColumn, dy = row - kObserverRow;
    const double rho = std::hypot(dx, dy), theta = std::atan2(dx, dy);
    const double rim = 70 + 20 * std::sin(3 * theta) + 8 * std::cos(5 * theta);
    if (std::hypot(col - 25, row - 215) <= 18)
        return static_cast<int16_t>(
            std::nearbyint(950 + 12 * (rho - std::hypot(25 - kObserverColumn, 215 - kObserverRow))));
    if (rho <= rim) return static_cast<int16_t>(std::nearbyint(200 + 300 * std::pow(rho / 100, 3)));
    return 150;
}

// The grid as an ESRI ASCII grid, north row first.
QByteArray AsciiGrid() {
    QByteArray out;
    out += "ncols " + QByteArray::number(MapGrid.width()) + "\nnrows " +
           QByteArray::number(MapGrid.height()) + "\nxllcorner " + QByteArray::number(kWest, 'f', 1) +
           "\nyllcorner " + QByteArray::number(kSouth, 'f', 1) + "\ncellsize " +
           QByteArray::number(kCell, 'f', 1) + "\nNODATA_value -32768\n";
    for (int row = MapGrid.upperY(); row >= 0; --row) {
        for (int col = 0; col <= MapGrid.upperX(); ++col) {
            if (col > 0) out += ' ';
            out += QByteArray::number(MapGrid.at(col, row));
        }
        out += '\n';
    }
    return out;
}

bool RunTool(const QString& program, const QStringList& args, const QString& folder) {
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

class VisualAgainstGdal : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"gdal_viewshed", "gdal_translate"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        StartCoverageWorld();
        ResetVisualSettings();
        ResetHorizon();
        CoverageSettings& c = CoverageRecord;
        c.SensorHeight = 8;
        c.TargetHeight = 3;
        c.MaxRange = 1000;
        c.MinRange = 0.01f;
        c.AzimuthMin = 0;
        c.AzimuthMax = 360;
        c.AzimuthStep = 0.1f;
        c.FillArea = -1;
        c.ContourLine = 0;
        c.VisualFillColor = 0x0000FFFF;
        VisualAngleMin = -89;
        VisualAngleMax = 89;
    }
    void TearDown() override { lib32::Unload(); }

    // The viewshed of the grid now in MapGrid from the observer cell.
    void Viewshed() {
        ASSERT_TRUE(dir.isValid());
        QFile asc(dir.filePath("grid.asc"));
        ASSERT_TRUE(asc.open(QIODevice::WriteOnly));
        asc.write(AsciiGrid());
        asc.close();
        ASSERT_TRUE(
            RunTool("gdal_translate", {"-q", "-a_srs", "EPSG:32632", "grid.asc", "grid.tif"}, dir.path()));
        const double ox = kWest + (kObserverColumn + 0.5) * kCell;
        const double oy = kSouth + (kObserverRow + 0.5) * kCell;
        const CoverageSettings& c = CoverageRecord;
        ASSERT_TRUE(RunTool("gdal_viewshed",
                            {"-q", "-ox", QString::number(ox, 'f', 1), "-oy", QString::number(oy, 'f', 1),
                             "-oz", QString::number(c.SensorHeight), "-tz", QString::number(c.TargetHeight),
                             "-cc", "1.000492", "-vv", "255", "-iv", "0", "-ov", "0", "grid.tif", "seen.tif"},
                            dir.path()));
        ASSERT_TRUE(RunTool("gdal_translate", {"-q", "-of", "AAIGrid", "seen.tif", "seen.asc"}, dir.path()));
        ASSERT_TRUE(ReadViewshed(dir.filePath("seen.asc")));
    }

    // gdal_viewshed's answer by grid column and row (row 0 in the south).
    bool ReadViewshed(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const int W = MapGrid.width(), H = MapGrid.height();
        seen.assign(static_cast<size_t>(W) * H, 0);
        int row = H - 1;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != W) continue;  // the header
            if (row < 0) return false;
            bool ok = true;
            for (int col = 0; col < W && ok; ++col)
                seen[static_cast<size_t>(row) * W + col] = fields[col].toDouble(&ok) > 0;
            if (!ok) return false;
            --row;
        }
        return row == -1;
    }
    bool Seen(int col, int row) const { return seen[static_cast<size_t>(row) * MapGrid.width() + col] != 0; }

    // Whether the 5 x 5 cells around (col, row) hold both answers of `map`.
    static bool NearEdge(const std::function<bool(int, int)>& map, int col, int row) {
        bool any = false, none = false;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int c = col + dx, r = row + dy;
                if (c < 0 || r < 0 || c > MapGrid.upperX() || r > MapGrid.upperY()) continue;
                (map(c, r) ? any : none) = true;
            }
        return any && none;
    }

    // The visible area painted by the engine, by grid column and row.
    std::function<bool(int, int)> PaintedArea() {
        const float ground = MapGrid.at(kObserverColumn, kObserverRow);
        const auto setup = MakeVisualSetup(kObserverColumn,
                                           static_cast<float>(MapGrid.upperY() - kObserverRow), ground, true);
        EXPECT_TRUE(setup);
        canvas = QImage(MapGrid.width(), MapGrid.height(), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        if (setup) RunVisualSweep(*setup, canvas, {}, 0);
        return [this](int col, int row) {
            return (canvas.pixel(col, MapGrid.upperY() - row) & 0xFFFFFF) == 0xFFFF00;
        };
    }

    struct Comparison {
        int cells = 0, agree = 0, visible = 0;
        int farFromGdalEdges = 0;  // disagreements with no edge of GDAL's answer within 2 cells
        int farFromAnyEdge = 0;    // ... nor of ours
        QString examples;          // the first few of those
    };
    Comparison Compare(const std::function<bool(int, int)>& ours) {
        Comparison k;
        const auto theirs = [this](int col, int row) { return Seen(col, row); };
        for (int row = 0; row <= MapGrid.upperY(); ++row)
            for (int col = 0; col <= MapGrid.upperX(); ++col) {
                if (std::hypot(col - kObserverColumn, row - kObserverRow) < 2) continue;
                ++k.cells;
                k.visible += theirs(col, row);
                if (ours(col, row) == theirs(col, row)) {
                    ++k.agree;
                    continue;
                }
                if (NearEdge(theirs, col, row)) continue;
                ++k.farFromGdalEdges;
                if (!NearEdge(ours, col, row) && ++k.farFromAnyEdge <= 5)
                    k.examples += QStringLiteral("cell %1, %2: ours %3, GDAL's %4, no edge within 2 cells\n")
                                      .arg(col)
                                      .arg(row)
                                      .arg(ours(col, row))
                                      .arg(theirs(col, row));
            }
        RecordProperty("agreement_percent", QString::number(100.0 * k.agree / k.cells, 'f', 2).toStdString());
        return k;
    }

    // Per azimuth, the engine's horizon distance against the farthest cell GDAL sees along the same
    // walk; the azimuths further apart than 2 cells, one line each.
    QStringList HorizonsApart() {
        const float altitude = MapGrid.at(kObserverColumn, kObserverRow) + CoverageRecord.SensorHeight;
        EXPECT_TRUE(
            ComputeHorizon(kObserverColumn, kObserverRow, altitude, CoverageRecord.TargetHeight, 0, Horizon));
        const double D = std::hypot(MapGrid.upperX(), MapGrid.upperY());
        QStringList apart;
        for (int az = 0; az < 360; ++az) {
            EXPECT_TRUE(Horizon.HorizonFound[static_cast<size_t>(az)]) << az;
            const double c = std::cos(az * kDegree), s = std::sin(az * kDegree);
            double farthest = 0;
            for (int k = 1; k * 0.5 <= D; ++k) {
                const double t = k * 0.5;
                const int col = static_cast<int>(std::nearbyint(t * s + kObserverColumn));
                const int row = static_cast<int>(std::nearbyint(t * c + kObserverRow));
                if (col < 0 || row < 0 || col > MapGrid.upperX() || row > MapGrid.upperY()) continue;
                if (Seen(col, row)) farthest = t * kCell;
            }
            if (std::fabs(Horizon.HorizonDistance[static_cast<size_t>(az)] - farthest) > 2 * kCell + 1)
                apart << QStringLiteral("azimuth %1: horizon at %2 m, GDAL's farthest visible cell at %3 m")
                             .arg(az)
                             .arg(Horizon.HorizonDistance[static_cast<size_t>(az)])
                             .arg(farthest);
        }
        RecordProperty("azimuths_apart", static_cast<int>(apart.size()));
        return apart;
    }

    QTemporaryDir dir;
    std::vector<uint8_t> seen;
    QImage canvas;
};

TEST_F(VisualAgainstGdal, OverRollingHillsTheVisibleAreaAgreesWithTheViewshed) {
    Viewshed();
    const Comparison k = Compare(PaintedArea());
    // A terrain that hides a good part of itself, and shows a good part.
    ASSERT_GT(k.visible, k.cells / 10);
    ASSERT_LT(k.visible, k.cells * 9 / 10);
    EXPECT_GE(k.agree, 0.95 * k.cells) << k.agree << " of " << k.cells << " cells agree";
    // On slopes above the eye that a radial crosses obliquely, the walk through the nearest cells
    // reads some cells higher than the straight line of sight does and hides a few more: patches
    // of a few cells along the edges of the grazing areas.
    EXPECT_LE(k.farFromAnyEdge, k.cells / 1000) << k.examples.toStdString();
}

TEST_F(VisualAgainstGdal, OverABowlAndAMesaTheVisibleAreaIsTheViewshed) {
    for (int row = 0; row <= MapGrid.upperY(); ++row)
        for (int col = 0; col <= MapGrid.upperX(); ++col) MapGrid.at(col, row) = Bowl(col, row);
    Viewshed();
    const Comparison k = Compare(PaintedArea());
    ASSERT_GT(k.visible, k.cells / 10);
    EXPECT_GE(k.agree, 0.99 * k.cells) << k.agree << " of " << k.cells << " cells agree";
    EXPECT_EQ(k.farFromAnyEdge, 0) << k.examples.toStdString();
    // Away from the edges of GDAL's answer only the odd cell of the mesa's top, which rises away
    // from the observer far above the eye, is missed.
    EXPECT_LE(k.farFromGdalEdges, k.cells / 500);
    // Most of the mesa's top is seen over the cliff.
    int mesa = 0, ours = 0;
    for (int row = 197; row <= 233; ++row)
        for (int col = 7; col <= 43; ++col) {
            if (std::hypot(col - 25, row - 215) > 16 || !Seen(col, row)) continue;
            ++mesa;
            ours += (canvas.pixel(col, MapGrid.upperY() - row) & 0xFFFFFF) == 0xFFFF00;
        }
    EXPECT_GT(mesa, 300);
    EXPECT_GE(ours, 0.9 * mesa);
}

TEST_F(VisualAgainstGdal, HorizonDistancesAreTheFarthestCellsTheViewshedSees) {
    for (int row = 0; row <= MapGrid.upperY(); ++row)
        for (int col = 0; col <= MapGrid.upperX(); ++col) MapGrid.at(col, row) = Bowl(col, row);
    Viewshed();
    // Azimuths that graze the mesa's side may part, a few.
    const QStringList apart = HorizonsApart();
    EXPECT_LE(apart.size(), 360 / 50) << apart.join('\n').toStdString();
    // North-west the horizon is the mesa's far edge, elsewhere the rim.
    const auto far = [](int az) { return Horizon.HorizonDistance[static_cast<size_t>(az)]; };
    EXPECT_GT(far(311), 13000);
    EXPECT_LT(far(90), 10000);
}

}  // namespace
