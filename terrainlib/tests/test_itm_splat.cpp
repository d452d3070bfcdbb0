// Cross-check of LR against the published Longley-Rice model as run by the independent tool SPLAT!
// (its -olditm mode), on synthetic SRTM3 tiles: a sea-level plain and a plain crossed by one ridge.
//
// Where this library departs from the published model by design, the comparison allows for it:
// - The published free-space term is 32.45 + 20 log10(f MHz) + 20 log10(d km); ours is
//   20 log10(f) + 20 log10(d m) - 27.6, 0.05 dB lower. Both totals are compared as attenuation
//   relative to their own free-space loss.
// - SPLAT! reduces the refractivity for the mean profile elevation; LR never does, so the ridge
//   cases give LR the reduced value.
// - LR takes at most 1001 intervals. SPLAT! samples every 3 arc seconds (about 92.7 m); paths up
//   to 1001 of its intervals are given to LR with exactly its sampling. Longer paths are sampled
//   every k-th of its points, which moves the sampled radio horizon of the smooth earth by up to
//   half a coarse step; those are held to a looser bound.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "PropagationParams.h"
#include "orvesa32.h"

namespace fs = std::filesystem;

namespace {

constexpr double kSmoothLonW = 74.8;  // meridian of the smooth-earth paths (no ridge there)
constexpr double kRidgeLonW = 74.3;   // meridian of the ridge paths
constexpr double kRidgeLat = 46.5;    // the ridge runs east-west along this parallel
constexpr double kRidgeHeight = 250.0;
constexpr double kRidgeSigmaDeg = 0.012;  // about 1.3 km

bool OnPath(const char* tool) {
    const std::string cmd = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// Elevation of the synthetic terrain at a point (west longitude positive).
double TerrainAt(double lat, double lonW) {
    if (lonW < 74.05 || lonW > 74.55) return 0.0;
    const double u = (lat - kRidgeLat) / kRidgeSigmaDeg;
    return std::nearbyint(kRidgeHeight * std::exp(-u * u));
}

// One SRTM3 tile N<lat>W075: 1201 x 1201 big-endian int16, rows from the north edge.
void WriteTile(const fs::path& dir, int lat) {
    char name[32];
    std::snprintf(name, sizeof name, "N%02dW075.hgt", lat);
    std::vector<unsigned char> bytes(1201 * 1201 * 2);
    for (int r = 0; r < 1201; ++r) {
        const double la = lat + 1.0 - r / 1200.0;
        for (int c = 0; c < 1201; ++c) {
            const double lonW = 75.0 - c / 1200.0;
            const auto h = static_cast<int16_t>(TerrainAt(la, lonW));
            const std::size_t at = (static_cast<std::size_t>(r) * 1201 + c) * 2;
            bytes[at] = static_cast<unsigned char>((static_cast<uint16_t>(h) >> 8) & 0xff);
            bytes[at + 1] = static_cast<unsigned char>(static_cast<uint16_t>(h) & 0xff);
        }
    }
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Radio {
    double mhz;
    double permittivity = 15.0;
    double conductivity = 0.005;
    double refractivity = 301.0;
    int climate = 5;
    int polarization = 0;
};

// Two-column gnuplot data: distance (km), value.
std::vector<std::pair<double, double>> ReadColumns(const fs::path& file) {
    std::vector<std::pair<double, double>> rows;
    std::ifstream in(file);
    double a, b;
    while (in >> a >> b) rows.emplace_back(a, b);
    return rows;
}

class SplatComparison : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("splat") || !OnPath("srtm2sdf")) return;
        char templ[] = "/tmp/orv_itm_splat_XXXXXX";
        if (mkdtemp(templ) == nullptr) return;
        dir_ = templ;
        for (int lat = 45; lat <= 47; ++lat) WriteTile(dir_, lat);
        const std::string cmd =
            "cd '" + dir_.string() + "' && for f in N4*W075.hgt; do srtm2sdf \"$f\" >/dev/null 2>&1; done";
        ready_ = std::system(cmd.c_str()) == 0 && fs::exists(dir_ / "46:47:74:75.sdf");
    }
    static void TearDownTestSuite() {
        if (!dir_.empty()) {
            std::error_code ec;
            fs::remove_all(dir_, ec);
        }
    }
    void SetUp() override {
        if (!OnPath("splat")) GTEST_SKIP() << "splat is not installed";
        ASSERT_TRUE(ready_) << "could not prepare the SRTM tiles with srtm2sdf";
    }

    // Runs splat between two 2 m sites on a meridian; `mode` is "-l" (loss along the path, from
    // the transmitter) or "-p" (terrain, from the receiver). Returns the gnuplot data it kept.
    static std::vector<std::pair<double, double>> RunSplat(const Radio& radio, double latTx, double latRx,
                                                           double lonW, const char* mode) {
        std::ofstream(dir_ / "tx.qth") << "TX\n" << latTx << "\n" << lonW << "\n2m\n";
        std::ofstream(dir_ / "rx.qth") << "RX\n" << latRx << "\n" << lonW << "\n2m\n";
        std::ofstream lrp(dir_ / "tx.lrp");
        lrp.precision(10);
        lrp << radio.permittivity << "\n"
            << radio.conductivity << "\n"
            << radio.refractivity << "\n"
            << radio.mhz << "\n"
            << radio.climate << "\n"
            << radio.polarization << "\n0.50\n0.50\n";
        lrp.close();
        fs::remove(dir_ / "profile.gp");
        const std::string cmd = "cd '" + dir_.string() +
                                "' && splat -olditm -metric -t tx.qth -r rx.qth -d . -gpsav " + mode +
                                " out.png >/dev/null 2>&1";
        (void)std::system(cmd.c_str());
        return ReadColumns(dir_ / "profile.gp");
    }

    static inline fs::path dir_;
    static inline bool ready_ = false;
};

struct LrResult {
    double attenuation;  // total loss minus LR's own free-space loss, dB
    int lineOfSight;
    double horizonA, horizonB;  // m
};

LrResult RunLr(const Radio& radio, const std::vector<double>& elevations, double stepM, double refractivity) {
    std::vector<double> profile(1006, 0.0), loss(1006, 0.0);
    const int n = static_cast<int>(elevations.size()) - 1;
    profile[1] = n;
    profile[2] = stepM;
    for (int i = 0; i <= n; ++i) profile[i + 3] = elevations[i];
    PropagationParams p{};
    p.Frequency = radio.mhz;
    p.Refractivity = refractivity;
    p.Permittivity = radio.permittivity;
    p.Conductivity = radio.conductivity;
    p.Polarization = radio.polarization;
    p.Climate = radio.climate;
    p.Variability = 1;
    p.HeightA = 2.0;
    p.HeightB = 2.0;
    p.TimePercent = 50.0;
    p.LocationPercent = 50.0;
    p.SituationPercent = 50.0;
    p.StartPoint = n;
    EXPECT_EQ(LR(profile.data(), loss.data(), &p), 1);
    return {p.TotalLoss - p.FreeSpaceLoss, p.LineOfSight, p.HorizonDistA, p.HorizonDistB};
}

// Our line fit takes its end samples to the nearest one where the published fit truncates. On a
// path beyond the horizon the effective heights come from fits over 0.9 of each horizon distance;
// true when both rules fit the same samples there, or differ only over level ground (the same
// line), so the two models should agree.
bool SameFitEnds(const LrResult& r, const std::vector<double>& elev, double stepM) {
    const int n = static_cast<int>(elev.size()) - 1;
    const double dist = n * stepM;
    const double xa[2] = {std::min(30.0, 0.1 * r.horizonA) / stepM, (dist - 0.9 * r.horizonB) / stepM};
    const double xb[2] = {0.9 * r.horizonA / stepM, (dist - std::min(30.0, 0.1 * r.horizonB)) / stepM};
    for (int j = 0; j < 2; ++j) {
        const double firstPublished = std::trunc(std::max(xa[j], 0.0));
        const double firstOurs =
            std::min(std::floor(std::max(xa[j], 0.0) + 0.4999999), static_cast<double>(n));
        const double lastPublished = n - std::trunc(std::max(n - xb[j], 0.0));
        const double lastOurs =
            std::min(n - std::floor(std::max(n - xb[j], 0.0) + 0.4999999), static_cast<double>(n));
        if (firstPublished == firstOurs && lastPublished == lastOurs) continue;
        const int lo = static_cast<int>(std::max(0.0, std::min(firstPublished, firstOurs)));
        const int hi = static_cast<int>(std::min<double>(n, std::max(lastPublished, lastOurs)));
        for (int i = lo; i <= hi; ++i)
            if (elev[i] != elev[lo]) return false;
    }
    return true;
}

// SPLAT!'s free-space term: 32.45 + 20 log10(f MHz) + 20 log10(d km).
double PublishedAttenuation(double totalDb, double mhz, double km) {
    return totalDb - (32.45 + 20.0 * std::log10(mhz) + 20.0 * std::log10(km));
}

TEST_F(SplatComparison, SmoothEarthBeyondTheHorizon) {
    // One long run per radio setting gives the published loss of many sub-paths from the
    // transmitter: the row printed at distance (r + 2) x step holds the model's loss over the first
    // r + 1 intervals of SPLAT!'s step (its path ends one sample short of the printed point).
    const std::vector<Radio> radios = {
        {50.0},
        {150.0},
        {450.0},
        {1500.0},
        {5000.0},
        {150.0, 80.0, 5.0, 301.0, 7, 1},  // sea water, maritime climate, vertical
        {1500.0, 4.0, 0.001, 280.0, 2, 1},
    };
    const double latTx = 45.05;
    const double latRx = latTx + 300.5 / 111.2;
    for (const Radio& radio : radios) {
        SCOPED_TRACE(testing::Message() << radio.mhz << " MHz, climate " << radio.climate);
        const auto rows = RunSplat(radio, latTx, latRx, kSmoothLonW, "-l");
        ASSERT_GT(rows.size(), 3000u) << "splat gave no loss plot";
        const double step = (rows.back().first - rows.front().first) / (rows.size() - 1);  // km
        // The sample that makes the radio horizon at SPLAT!'s spacing (both ends alike on a plain).
        const LrResult fine = RunLr(radio, std::vector<double>(901, 0.0), step * 1000.0, radio.refractivity);
        const int horizonSample = static_cast<int>(std::lround(fine.horizonA / (step * 1000.0)));
        for (double km : {15.0, 25.0, 40.0, 60.0, 90.0, 150.0, 220.0, 300.0}) {
            const int wanted = static_cast<int>(std::lround(km / step));
            const int k = (wanted + 1000) / 1001;  // LR is given every k-th of SPLAT!'s points
            const int intervals = k * static_cast<int>(std::lround(static_cast<double>(wanted) / k));
            const std::size_t r = static_cast<std::size_t>(intervals) - 1;
            ASSERT_LT(r, rows.size());
            const int n = intervals / k;
            const double dKm = intervals * step;
            const LrResult ours =
                RunLr(radio, std::vector<double>(n + 1, 0.0), dKm * 1000.0 / n, radio.refractivity);
            const double published = PublishedAttenuation(rows[r].second, radio.mhz, dKm);
            EXPECT_EQ(ours.lineOfSight, 0) << dKm << " km";
            // Every k-th sample still holds the horizon sample when k divides its index; otherwise
            // the coarser sampling finds a slightly different horizon.
            const double bound = (horizonSample % k == 0) ? 0.1 : 0.4;
            EXPECT_NEAR(ours.attenuation, published, bound) << dKm << " km, " << n << " intervals";
        }
    }
}

// Elevations of the path of n intervals of k cells each from `cellsA` cells south of the crest,
// as the tiles hold them (samples on cell centres).
std::vector<double> RidgeProfile(int cellsA, int n, int k) {
    std::vector<double> elev(n + 1);
    for (int i = 0; i <= n; ++i) elev[i] = TerrainAt(kRidgeLat + (i * k - cellsA) / 1200.0, kRidgeLonW);
    return elev;
}

TEST_F(SplatComparison, AcrossOneRidge) {
    // The sites sit on cell centres of the tiles with the crest row between them, so SPLAT!'s
    // samples fall on cell centres and LR's points (every k-th sample) include the crest: the
    // model's answer hinges on which samples make the horizons. The end of each horizon fit is
    // chosen so that both line-fit rules pick the same samples (SameFitEnds); elsewhere the two
    // models differ by design.
    constexpr double kStepM = 92.668;  // SPLAT!'s sample spacing along a meridian, near enough
    int compared = 0;
    for (double km : {15.0, 40.0, 90.0, 150.0, 300.0}) {
        const int total = static_cast<int>(std::lround(km / 111.19 * 1200.0));
        const int k = (total + 1000) / 1001;
        const Radio probe{450.0};
        bool found = false;
        for (int shift = 0; shift < 12 * k && !found; shift += k) {
            for (int shiftB = 0; shiftB < 12 * k && !found; shiftB += k) {
                const int cellsA = k * (total / (2 * k)) + shift;
                const int cellsB = k * (total / (2 * k)) + shiftB;
                const int n = (cellsA + cellsB) / k;
                const auto synthetic = RidgeProfile(cellsA, n, k);
                if (!SameFitEnds(RunLr(probe, synthetic, kStepM * k, 301.0), synthetic, kStepM * k)) continue;
                // The receiver a few cells beyond, so that SPLAT!'s loss plot has a row for the path of
                // cellsA + cellsB intervals.
                const double latTx = kRidgeLat - cellsA / 1200.0, latRx = kRidgeLat + (cellsB + 3) / 1200.0;
                const std::size_t r = static_cast<std::size_t>(cellsA + cellsB) - 1;
                const auto terrain = RunSplat(probe, latTx, latRx, kRidgeLonW, "-p");
                ASSERT_GT(terrain.size(), 100u) << "splat gave no terrain plot";
                const double step = terrain[1].first - terrain[0].first;  // km
                const double dKm = n * k * step;
                const double fromRx = terrain.back().first;  // the plot runs from the receiver
                std::vector<double> elev(n + 1);
                double sum = 0.0;
                for (int i = 0; i <= n; ++i) {
                    const double x = fromRx - i * k * step;
                    const auto nearest =
                        std::min_element(terrain.begin(), terrain.end(), [x](const auto& a, const auto& b) {
                            return std::fabs(a.first - x) < std::fabs(b.first - x);
                        });
                    elev[i] = nearest->second;
                    sum += elev[i];
                }
                ASSERT_GT(*std::max_element(elev.begin(), elev.end()), 0.99 * kRidgeHeight);
                if (!SameFitEnds(RunLr(probe, elev, dKm * 1000.0 / n, 301.0), elev, dKm * 1000.0 / n))
                    continue;
                for (double mhz : {50.0, 150.0, 450.0, 1500.0, 5000.0}) {
                    const Radio radio{mhz};
                    SCOPED_TRACE(testing::Message() << mhz << " MHz, " << km << " km");
                    const auto rows = RunSplat(radio, latTx, latRx, kRidgeLonW, "-l");
                    ASSERT_GT(rows.size(), r) << "unexpected SPLAT! sampling";
                    ASSERT_NEAR(rows[r].first, (r + 2) * step, 0.01) << "unexpected SPLAT! sampling";
                    // SPLAT! lowers the refractivity for the mean elevation of the path; LR never does.
                    const double reduced = radio.refractivity * std::exp(-(sum / (n + 1)) / 9460.0);
                    const LrResult ours = RunLr(radio, elev, dKm * 1000.0 / n, reduced);
                    const double published = PublishedAttenuation(rows[r].second, mhz, dKm);
                    EXPECT_EQ(ours.lineOfSight, 0);
                    EXPECT_NEAR(ours.attenuation, published, 1.0) << dKm << " km, " << n << " intervals";
                    ++compared;
                }
                found = true;
            }
        }
        EXPECT_TRUE(found) << km << " km: no geometry where both line fits agree";
    }
    EXPECT_EQ(compared, 25);
}

}  // namespace
