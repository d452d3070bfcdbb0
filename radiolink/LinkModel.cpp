/*
 * Computes the reception margin of a radio link: the smaller of the two directions' system gains
 * minus the path loss that the propagation library finds over a terrain profile. A caller loads
 * the pair with LoadLinkParams and fills the profile from the map grid or the elevation files, in
 * either order, then calls RunLinkModel on the same LinkContext. The context carries the results
 * between these steps, and both an unloaded pair and a profile with a count of 0 make the run
 * fail. Overloads without a context work on the shared LinkState, and those without a network
 * model read the program's NetModel.
 */
#include "LinkModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "AppSettings.h"
#include "GreatCircleProfile.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NearestWhole.h"
#include "NetModel.h"
#include "OrvLibrary.h"

namespace orv {

// Must stay ahead of the references below: they bind to its members, and objects in one source
// file are initialized in the order of their definition.
LinkContext LinkState;
PropagationParams& LinkParams = LinkState.LinkParams;
std::array<double, ProfileSize>& Profile = LinkState.Profile;
std::array<double, ProfileSize>& PathLoss = LinkState.PathLoss;
double& GainAB = LinkState.GainAB;
double& GainBA = LinkState.GainBA;
double& PathAzimuth = LinkState.PathAzimuth;
double& PathDistance = LinkState.PathDistance;
float& ProfileMin = LinkState.ProfileMin;
float& ProfileMax = LinkState.ProfileMax;
double& PathElevationAngle = LinkState.PathElevationAngle;
std::array<QString, 4>& LinkReport = LinkState.LinkReport;
std::array<double, ProfileSize>& CurvedProfile = LinkState.CurvedProfile;
float& WorstFresnelRatio = LinkState.WorstFresnelRatio;
float& WorstFresnelKm = LinkState.WorstFresnelKm;

int16_t LinkUnitA = 0, LinkUnitB = 0, LinkNet = 0;

// Assigns a fresh context into the existing object instead of replacing the object, so the global
// references to its members stay bound.
void ResetLinkState() {
    LinkState = LinkContext{};
    LinkUnitA = LinkUnitB = LinkNet = 0;
}

namespace {

// The order of the tests matters: the membership entry is read only after its indexes have passed,
// and the system number found there is then checked against its own table.
bool UnitSystemValid(const NetworkModel& m, int net, int unit) {
    if (!m.Units.contains(unit) || !m.MemberSystem.contains(net, unit)) return false;
    return m.Systems.contains(m.MemberSystem(net, unit));
}

bool LinkIndexesValidIn(const NetworkModel& m, int unitA, int unitB, int net) {
    return m.Nets.contains(net) && UnitSystemValid(m, net, unitA) && UnitSystemValid(m, net, unitB);
}

// Link budget in dB for one direction. Example: 10 W is 40 dBm; with a line loss of 1 dB and an
// antenna gain of 2 dB at each end and a threshold of -107 dBm, the result is 40 - 1 + 2 + 2 - 1 +
// 107 = 149.
double SystemGainIn(const NetworkModel& m, int net, int tx, int rx) {
    const SystemRecord& t = m.Systems(m.MemberSystem(net, tx));
    const SystemRecord& r = m.Systems(m.MemberSystem(net, rx));
    // The power floor keeps a 0 W system finite: -50 dBm.
    const double txDbm = 10.0 * std::log10(std::max(static_cast<double>(t.TxPower), 1e-8)) + 30.0;
    return txDbm - m.memberLineLoss(net, tx) + t.AntennaGain + r.AntennaGain - m.memberLineLoss(net, rx) -
           r.RxThreshold;
}

}  // namespace

bool LinkIndexesValid(int unitA, int unitB, int net) {
    return LinkIndexesValidIn(NetModel, unitA, unitB, net);
}

double SystemGain(int net, int tx, int rx) {
    return SystemGainIn(NetModel, net, tx, rx);
}

bool LoadLinkParams(int16_t unitA, int16_t unitB, int16_t net) {
    return LoadLinkParams(LinkState, unitA, unitB, net);
}

bool LoadLinkParams(LinkContext& ctx, int16_t unitA, int16_t unitB, int16_t net) {
    return LoadLinkParams(ctx, NetModel, InterferenceMode, unitA, unitB, net);
}

bool LoadLinkParams(LinkContext& ctx, const NetworkModel& model, int32_t interferenceMode, int16_t unitA,
                    int16_t unitB, int16_t net) {
    const NetworkModel& m = model;
    // Forgotten before the check and set again as the last step, so a failed load leaves loadedNet
    // at 0, which RunLinkModel refuses.
    ctx.loadedA = ctx.loadedB = ctx.loadedNet = 0;
    if (!LinkIndexesValidIn(m, unitA, unitB, net)) return false;

    ctx.GainAB = SystemGainIn(m, net, unitA, unitB);
    ctx.GainBA = SystemGainIn(m, net, unitB, unitA);
    const NetRecord& n = m.Nets(net);
    PropagationParams& p = ctx.LinkParams;
    p.Refractivity = n.Refractivity;
    p.Polarization = n.Polarization;
    p.Permittivity = n.Permittivity;
    p.Conductivity = n.Conductivity;
    p.Climate = n.Climate;
    // The model sees an extra-loss kind only when there is a percentage to apply.
    const double extra = m.NetExtraLoss.contains(net) ? m.NetExtraLoss(net) : 0.0;
    // The hundreds of Variability select the extra-loss kind and the remainder is the mode. With a
    // percentage above 0, 213 stays 213 and RunLinkModel later reads kind 2 from it; without one
    // it becomes 13 and the kind is 0.
    p.Variability = extra > 0 ? n.Variability : n.Variability % 100;
    p.HeightA = m.memberAntennaHeight(net, unitA);
    p.HeightB = m.memberAntennaHeight(net, unitB);
    p.TimePercent = n.TimePercent;
    p.LocationPercent = n.LocationPercent;
    p.SituationPercent = n.SituationPercent;
    // The middle of the net's band stands for the whole band: 144 and 148 give 146. The cast makes
    // the sum a double before the halving.
    p.Frequency = (static_cast<double>(n.MinFrequency) + n.MaxFrequency) / 2.0;
    p.InterferenceMode = interferenceMode;
    ctx.loadedA = unitA;
    ctx.loadedB = unitB;
    ctx.loadedNet = net;
    return true;
}

LinkMargin RunLinkModel(int16_t unitA, int16_t unitB, int16_t net, int16_t endOnly) {
    return RunLinkModel(LinkState, unitA, unitB, net, endOnly);
}

LinkMargin RunLinkModel(LinkContext& ctx, int16_t unitA, int16_t unitB, int16_t net, int16_t endOnly) {
    return RunLinkModel(ctx, NetModel, unitA, unitB, net, endOnly);
}

LinkMargin RunLinkModel(LinkContext& ctx, const NetworkModel& model, int16_t unitA, int16_t unitB, int16_t net,
                        int16_t endOnly) {
    LinkMargin result;
    PropagationParams& p = ctx.LinkParams;
    // These locals hide the global references of the same names, which belong to LinkState.
    // Without them the code below would still compile but would read the shared link instead of
    // ctx.
    const std::array<double, ProfileSize>& Profile = ctx.Profile;
    const double GainAB = ctx.GainAB, GainBA = ctx.GainBA;
    // Every failure leaves through here, so TotalLoss and the margin agree: with a smaller gain of
    // 149 dB the value becomes 149 - 1000 = -851.
    const auto fail = [&](const char* why) {
        p.TotalLoss = FailedLoss;
        result.ok = false;
        result.failure = QString::fromLatin1(why);
        result.value = std::min(GainAB, GainBA) - FailedLoss;
        return result;
    };
    // The gains in hand must belong to this pair and net; otherwise they are another link's.
    if (ctx.loadedNet == 0 || ctx.loadedA != unitA || ctx.loadedB != unitB || ctx.loadedNet != net)
        return fail(NotLoadedText);

    const double n = Profile[1];
    // The count is stored as a double, so it is checked for being a whole number from 1 to
    // MaxProfileIntervals. Writing the comparisons as !(n >= 1.0) and !(Profile[2] > 0.0) also
    // rejects NaN, which a plain n < 1.0 would let past.
    if (!(n >= 1.0) || n > MaxProfileIntervals || n != std::floor(n) || !(Profile[2] > 0.0) ||
        !std::isfinite(Profile[2]))
        return fail(NoProfileText);

    p.StartPoint = endOnly > 0 ? static_cast<int32_t>(n) : 0;
    // Reads the value LoadLinkParams stored, not the net's own. Kind 1 puts the percentage into
    // the urban loss and kind 2 into the forest loss; the other field is set to 0 so that nothing
    // remains from an earlier net.
    const int kind = p.Variability / 100;
    const double extra = model.NetExtraLoss.contains(net) ? model.NetExtraLoss(net) : 0.0;
    p.UrbanLoss = kind == 1 ? extra : 0.0;
    p.ForestLoss = kind == 2 ? extra : 0.0;

    if (!lib32::Load()) {
        MsgBox(QStringLiteral("DLL error\rCannot compute."), MsgButtons::Ok, MsgIcon::Warning);
        return fail(DllErrorText);
    }
    // Takes the profile from ctx itself rather than through the const alias, because the model
    // uses entry 0 as scratch. TotalLoss comes back in the parameter block and is read below only
    // after a nonzero result.
    if (lib32::LR(ctx.Profile.data(), ctx.PathLoss.data(), &p) == 0) {
        // The model refused the profile or the frequency and wrote nothing.
        return fail(NoProfileText);
    }
    result.ok = true;
    result.value = std::min(GainAB, GainBA) - p.TotalLoss;
    return result;
}

double Azimuth(double dNorth, double dEast) {
    constexpr double halfPi = 1.570796326794895, pi = 3.14159265358979, threeHalfPi = 4.712388980384685,
                     twoPi = 6.28318530717958;
    // Dividing by the larger component keeps the quotient within -1..1.
    if (std::fabs(dEast) >= std::fabs(dNorth)) {
        // The arctangent covers half a turn, so the sign of dEast picks the side: (dNorth 1, dEast
        // 1) gives pi/2 - pi/4 = pi/4, and (0, -1) gives 3 pi/2. If dEast is 0 here, dNorth is 0
        // too, and the direction of the null vector is defined as 0.
        if (dEast > 0) return halfPi - std::atan(dNorth / dEast);
        if (dEast < 0) return threeHalfPi - std::atan(dNorth / dEast);
        return 0.0;
    }
    const double t = std::atan(dEast / dNorth);
    // Mostly north or south from here on. Due south gives 0 + pi; slightly west of north gives a
    // small negative angle, which the next line lifts by 2 pi to keep the result from going below
    // 0.
    if (dNorth <= 0) return t + pi;
    return t >= 0 ? t : t + twoPi;
}

int16_t ProfileFromMap(int16_t unitA, int16_t unitB) {
    return ProfileFromMap(LinkState, unitA, unitB);
}

namespace {

// No profile: no intervals, no distance, no heights. The direction found so far stays.
int16_t NoProfile(LinkContext& ctx) {
    // A count of 0 is what makes RunLinkModel report a missing profile, so no old elevations are
    // used.
    ctx.Profile[1] = 0;
    ctx.ProfileMin = ctx.ProfileMax = 0;
    ctx.PathDistance = 0;
    return 0;
}

}  // namespace

int16_t ProfileFromMap(LinkContext& ctx, int16_t unitA, int16_t unitB) {
    if (!Units.contains(unitA) || !Units.contains(unitB)) {
        ctx.Profile.fill(0.0);
        ctx.PathAzimuth = -1;
        return NoProfile(ctx);
    }
    const UnitRecord& a = Units(unitA);
    const UnitRecord& b = Units(unitB);
    return ProfileFromMapAt(ctx, a.Longitude, a.Latitude, b.Longitude, b.Latitude);
}

// Turns both positions into fractional grid columns and rows, divides the straight line between
// them into n equal intervals and takes the nearest cell at each of the n + 1 points. It reads the
// map grid, its bounds and MaxPflPts directly, so these must not change during the call.
int16_t ProfileFromMapAt(LinkContext& ctx, float lonA, float latA, float lonB, float latB) {
    std::array<double, ProfileSize>& Profile = ctx.Profile;
    double& PathAzimuth = ctx.PathAzimuth;
    double& PathDistance = ctx.PathDistance;
    float& ProfileMin = ctx.ProfileMin;
    float& ProfileMax = ctx.ProfileMax;
    // Everything from clearEnd on is 0 already (a map profile left it so and nothing has replaced
    // that profile since).
    const std::size_t clearEnd = ctx.mapProfileEnd >= 0 && Profile[1] == ctx.mapProfileEnd
                                     ? static_cast<std::size_t>(ctx.mapProfileEnd) + 4
                                     : Profile.size();
    // Unknown until the new profile is complete; a return on the way leaves -1, and the next call
    // then clears the whole array.
    ctx.mapProfileEnd = -1;
    PathAzimuth = -1;
    const auto none = [&] {
        std::fill(Profile.begin(), Profile.begin() + static_cast<std::ptrdiff_t>(clearEnd), 0.0);
        return NoProfile(ctx);
    };
    const int W = MapGrid.width(), H = MapGrid.height();
    // At least two cells each way are needed, since W - 1 and H - 1 serve as the number of steps
    // across the map and H - 1 is a divisor further down.
    if (!(MapInfo.heightKm > 0) || W < 2 || H < 2) return none();

    const float spanX = MapBounds.lon2 - MapBounds.lon1;
    const float spanY = MapBounds.lat2 - MapBounds.lat3;
    if (!(spanX != 0) || !(spanY != 0) || !std::isfinite(spanX) || !std::isfinite(spanY)) return none();
    const float sx = static_cast<float>(W - 1) / spanX;
    const float sy = static_cast<float>(H - 1) / spanY;
    // Column of a longitude, with the offset from lon1 brought to within half a turn: for lon1 =
    // 170, a unit at -175 has the offset -345, which becomes 15.
    const auto gridX = [&](float lon) {
        float d = lon - MapBounds.lon1;
        // Maps that cross the date line.
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        return d * sx;
    };
    const float x0 = gridX(lonA), y0 = (latA - MapBounds.lat3) * sy;
    const float x1 = gridX(lonB), y1 = (latB - MapBounds.lat3) * sy;
    // Both edges count as on the grid. A NaN position fails every comparison and so ends up
    // without a profile.
    const auto onGrid = [&](float x, float y) { return x >= 0 && x <= W - 1 && y >= 0 && y <= H - 1; };
    if (!onGrid(x0, y0) || !onGrid(x1, y1)) return none();

    // Set before the point count is known, so two units too close together for a profile still get
    // a direction. The divisor is pi/180, for degrees.
    PathAzimuth = Azimuth(y1 - y0, x1 - x0) / 0.017453292519943278;
    const double L =
        std::sqrt(static_cast<double>(x1 - x0) * (x1 - x0) + static_cast<double>(y1 - y0) * (y1 - y0));
    // The model's limit holds whatever the setting says.
    const int maxPts = std::clamp<int32_t>(MaxPflPts, 1, MaxProfileIntervals - 1);
    // One interval per cell length until the cap is reached, then longer ones: with a cap of 700,
    // a line of 420.6 cells gets 421 intervals and one of 2500 cells gets 700. A line of under
    // half a cell rounds to 0.
    const int n = static_cast<int>(std::nearbyint(std::min(L, static_cast<double>(maxPts))));
    if (n <= 0) return none();

    // Only what this profile does not write needs clearing.
    Profile[0] = 0.0;
    // One past the last elevation, which sits at n + 3: for n = 10 the elevations fill entries 3
    // to 13 and clearing starts at 14.
    const std::size_t end = static_cast<std::size_t>(n) + 4;
    if (end < clearEnd) std::fill(Profile.begin() + static_cast<std::ptrdiff_t>(end),
                                  Profile.begin() + static_cast<std::ptrdiff_t>(clearEnd), 0.0);

    const float ux = (x1 - x0) / static_cast<float>(n);
    const float uy = (y1 - y0) / static_cast<float>(n);
    const int16_t* cells = MapGrid.cells().data();
    float lowest = 9999, highest = -1000;
    // Shared by both loops: the four-at-a-time loop leaves it at the first point not yet done and
    // sample goes on from there. For n = 10 the first does points 0 to 7 and the second 8 to 10.
    int k = 0;
    const auto sample = [&](auto nearest) {
        for (; k <= n; ++k) {
            // Clamped against float round-off at the far edge; step 5 keeps the path on the grid.
            const int col = std::clamp(static_cast<int>(nearest(k * ux + x0)), 0, W - 1);
            const int row = std::clamp(static_cast<int>(nearest(k * uy + y0)), 0, H - 1);
            const float e = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(W) + col];
            Profile[static_cast<std::size_t>(k) + 3] = e;
            highest = std::max(highest, e);
            lowest = std::min(lowest, e);
        }
    };
#if defined(__SSE2__)
    // Four points at a time, with the same single-precision arithmetic: positions, rounding and
    // clamping per lane, the cell index row W + col from 16-bit halves (both below 2^15), the
    // cells' lowest and highest as whole numbers. The rest one by one below.
    if (W <= 32767 && H <= 32767) {
        // Adding and then subtracting shift, which is 1.5 times 2^23, rounds to a whole number,
        // because floats of that size are 1 apart. Halves go to even: 2.5 becomes 2.
        const __m128 stepX = _mm_set1_ps(ux), stepY = _mm_set1_ps(uy), startX = _mm_set1_ps(x0),
                     startY = _mm_set1_ps(y0), shift = _mm_set1_ps(12582912.0f), zero = _mm_setzero_ps(),
                     lastX = _mm_set1_ps(static_cast<float>(W - 1)), lastY = _mm_set1_ps(static_cast<float>(H - 1)),
                     four = _mm_set1_ps(4.0f);
        // Each 32-bit lane holds W in its upper half and 1 in its lower half. Multiplied with a
        // row and column pair and summed, it gives the cell index: W = 1000, row 3, column 7 makes
        // 3 * 1000 + 7 = 3007.
        const __m128i rowWidth = _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(W) << 16 | 1u));
        __m128 kk = _mm_set_ps(3.0f, 2.0f, 1.0f, 0.0f);
        __m128i low = _mm_set1_epi16(9999), high = _mm_set1_epi16(-1000);
        double* out = Profile.data() + 3;
        for (; k + 3 <= n; k += 4) {
            const __m128 px = _mm_add_ps(_mm_mul_ps(kk, stepX), startX);
            const __m128 py = _mm_add_ps(_mm_mul_ps(kk, stepY), startY);
            const __m128 cx = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_add_ps(px, shift), shift), zero), lastX);
            const __m128 cy = _mm_min_ps(_mm_max_ps(_mm_sub_ps(_mm_add_ps(py, shift), shift), zero), lastY);
            const __m128i col = _mm_cvttps_epi32(cx), row = _mm_cvttps_epi32(cy);
            const __m128i pairs = _mm_unpacklo_epi16(_mm_packs_epi32(col, col), _mm_packs_epi32(row, row));
            const __m128i index = _mm_madd_epi16(pairs, rowWidth);
            alignas(16) int32_t at[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
            __m128i e = _mm_cvtsi32_si128(static_cast<uint16_t>(cells[at[0]]));
            e = _mm_insert_epi16(e, static_cast<uint16_t>(cells[at[1]]), 1);
            e = _mm_insert_epi16(e, static_cast<uint16_t>(cells[at[2]]), 2);
            e = _mm_insert_epi16(e, static_cast<uint16_t>(cells[at[3]]), 3);
            low = _mm_min_epi16(low, e);
            high = _mm_max_epi16(high, e);
            // Doubling each 16-bit value and shifting right arithmetically widens it to 32 bits
            // with its sign, so elevations below sea level stay negative.
            const __m128i wide = _mm_srai_epi32(_mm_unpacklo_epi16(e, e), 16);
            _mm_storeu_pd(out + k, _mm_cvtepi32_pd(wide));
            // The conversion takes the two lower integers, so the shuffle first moves the upper
            // two down.
            _mm_storeu_pd(out + k + 2, _mm_cvtepi32_pd(_mm_shuffle_epi32(wide, 0x0E)));
            kk = _mm_add_ps(kk, four);
        }
        alignas(16) int16_t lows[8], highs[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
        // Only the lower four lanes carry elevations. The upper four were compared with the zeros
        // in e, and reading them would report a lowest point of 0 on high ground.
        for (int l = 0; l < 4; ++l) {
            lowest = std::min(lowest, static_cast<float>(lows[l]));
            highest = std::max(highest, static_cast<float>(highs[l]));
        }
    }
#endif
    // Every position lies on the grid (within float round-off), so below 2^21 cells on a side the
    // rounding needs no library call.
    constexpr int kInlineRounding = 1 << 21;
    if (W < kInlineRounding && H < kInlineRounding)
        sample([](float v) { return NearestWhole(v); });
    else
        sample([](float v) { return std::nearbyint(v); });
    ProfileMax = highest;
    ProfileMin = lowest;
    Profile[1] = n;
    // The length in cells is scaled by the north-south cell size: with H = 1001 and a map 100 km
    // high a cell is 0.1 km, so 250 cells are 25 km, and 250 intervals are 100 m each.
    PathDistance = L / (H - 1) * MapInfo.heightKm;
    Profile[2] = PathDistance * 1000.0 / n;
    ctx.mapProfileEnd = n;
    return static_cast<int16_t>(n);
}

int16_t ProfileFromFiles(LinkContext& ctx, int16_t unitA, int16_t unitB, double heightA, double heightB) {
    // Cleared before the lookup so that an unknown unit does not leave the count of an earlier
    // profile behind.
    ctx.Profile[1] = 0;
    if (!Units.contains(unitA) || !Units.contains(unitB)) return 0;
    return ProfileFromFiles(ctx, Units(unitA), Units(unitB), heightA, heightB);
}

int16_t ProfileFromFiles(LinkContext& ctx, const UnitRecord& a, const UnitRecord& b, double heightA,
                         double heightB) {
    ctx.Profile[1] = 0;
    // The array no longer holds a map profile, even if the new count happens to equal the old one,
    // so the next map profile has to clear all of it.
    ctx.mapProfileEnd = -1;
    // The outputs go straight into ctx. A profile of 1001 intervals takes entries 0 to 1004, which
    // makes the 1005 passed here.
    ProfileTarget target{ctx.Profile.data(), MaxProfileIntervals + 4, &ctx.PathDistance,
                         &ctx.PathAzimuth,   &ctx.ProfileMin,         &ctx.ProfileMax};
    if (!GetProfile(a.Latitude, a.Longitude, a.Elevation + heightA, b.Latitude, b.Longitude,
                    b.Elevation + heightB, target))
        return 0;
    return static_cast<int16_t>(std::nearbyint(ctx.Profile[1]));
}

}  // namespace orv
