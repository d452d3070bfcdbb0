#include "LinkReport.h"

#include <QLocale>
#include <cmath>

#include "LinkModel.h"
#include "NetModel.h"

namespace orv {

namespace {
const QString sep = QStringLiteral("\r\n ");
}

QString FormatFixed(double value, int decimals) {
    QLocale loc;
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc.toString(value, 'f', decimals);
}

void ReportProfileLines(const QString& nameA, const QString& nameB) {
    const QString a = nameA.trimmed(), b = nameB.trimmed();
    LinkReport[0] = QStringLiteral(" Distance between ") + a + QStringLiteral(" and ") + b +
                    QStringLiteral(" is ") + FormatFixed(PathDistance, 1) + QStringLiteral(" km (") +
                    FormatFixed(PathDistance * 0.6214, 1) + QStringLiteral(" miles)") +
                    QStringLiteral("\r\n True North Azimuth = ") + FormatFixed(PathAzimuth, 1) + QChar(0xB0);
    LinkReport[1] = QStringLiteral(" Terrain elevation variation is ") +
                    FormatFixed(ProfileMax - ProfileMin, 1) + QStringLiteral(" m");
}

// Solves the triangle formed by the earth's centre and the two antenna tops. The cosine rule gives
// the side c between the tops, and the cosine and sine of the angle at A go to Azimuth;
// subtracting 90 degrees measures it from the horizontal. Equal tops 63.67 km apart give phi =
// 0.01 and about -0.29 degrees, since the earth curves away between them.
double ComputePathElevationAngle(double centralAngle) {
    const int n = static_cast<int>(Profile[1]);
    // An interval count outside the array's range must stop here, before n + 3 is used as an
    // index.
    if (n < 1 || n > MaxProfileIntervals) return 0.0;
    const double L = Profile[1] * Profile[2];
    const double phi = centralAngle >= 0 ? centralAngle : L / 6367.0 / 1000.0;
    const double rA = Profile[3] + 6.367e6 + LinkParams.HeightA;
    const double rB = Profile[n + 3] + 6.367e6 + LinkParams.HeightB;
    const double c = std::sqrt(rA * rA + rB * rB - 2.0 * rA * rB * std::cos(phi));
    // Both antenna tops at one point: no direction.
    if (!(c > 0)) return 0.0;
    return Azimuth((rA * rA + c * c - rB * rB) / (2.0 * rA * c), rB * std::sin(phi) / c) /
               0.017453292519943278 -
           90.0;
}

void ReportModelLines(const QString& nameA, const QString& nameB, double margin, double worstFresnelRatio,
                      double worstFresnelKm, double centralAngle) {
    const QString a = nameA.trimmed(), b = nameB.trimmed();
    const PropagationParams& p = LinkParams;
    PathElevationAngle = ComputePathElevationAngle(centralAngle);
    LinkReport[0] +=
        QStringLiteral(", Elevation angle = ") + FormatFixed(PathElevationAngle, 4) + QChar(0xB0);

    const double L = Profile[1] * Profile[2];
    QString l2 = QStringLiteral(" Propagation mode is ");
    if (p.LineOfSight != 0) {
        l2 += QStringLiteral("line-of-sight, minimum clearance ");
    } else {
        l2 += p.ScatterMode != 0 ? QStringLiteral("scatter") : QStringLiteral("diffraction");
        // Horizons that together cover less than 90% of the path count as two separate obstacles.
        // On 50 km the limit is 45 km: a sum of 40 km reads as double horizon, 46 km as single
        // obstruction.
        l2 += p.HorizonDistA + p.HorizonDistB < 0.9 * L ? QStringLiteral(", double horizon")
                                                        : QStringLiteral(", single obstruction");
        l2 += QStringLiteral(", ");
    }
    // The sign is dropped, so a ratio of -0.6 is printed as 0.6F1.
    l2 += FormatFixed(std::fabs(worstFresnelRatio), 1) + QStringLiteral("F1 at ") +
          FormatFixed(worstFresnelKm, 1) + QStringLiteral("km");
    LinkReport[2] = l2;

    const auto dB = [](double v) { return FormatFixed(v, 1) + QStringLiteral(" dB"); };
    QString l3 =
        QStringLiteral(" Average frequency is ") + FormatFixed(p.Frequency, 3) + QStringLiteral(" MHz") + sep;
    // Statistics is what remains of the total after the four named losses, so the printed parts
    // add up to it: 150 - 110 - 20 - 5 - 5 leaves 10 dB. It can be negative.
    l3 += QStringLiteral("Free Space = ") + dB(p.FreeSpaceLoss) + QStringLiteral(", Obstruction = ") +
          dB(p.ObstructionLoss) + QStringLiteral(", Urban = ") + dB(p.UrbanLoss) +
          QStringLiteral(", Forest = ") + dB(p.ForestLoss) + QStringLiteral(", Statistics = ") +
          dB(p.TotalLoss - p.UrbanLoss - p.ForestLoss - p.ObstructionLoss - p.FreeSpaceLoss) + sep;
    l3 += QStringLiteral("Total propagation loss is ") + dB(p.TotalLoss);
    if (p.InterferenceMode == 1) l3 += QStringLiteral(" (interference mode <optimistic>)");
    l3 += sep;
    l3 += QStringLiteral("System gain from ") + a + QStringLiteral(" to ") + b + QStringLiteral(" is ") +
          dB(GainAB) + sep;
    l3 += QStringLiteral("System gain from ") + b + QStringLiteral(" to ") + a + QStringLiteral(" is ") +
          dB(GainBA) + sep;
    // The rounded margin picks the wording, but the unrounded one is printed: 0.4 dB reads
    // "corresponds to the", -0.6 dB reads "is 0.6 dB below the".
    const double r = std::nearbyint(margin);
    l3 += QStringLiteral("Worst reception ");
    if (r < 0)
        l3 += QStringLiteral("is ") + dB(std::fabs(margin)) + QStringLiteral(" below the");
    else if (r == 0)
        l3 += QStringLiteral("corresponds to the");
    else
        l3 += QStringLiteral("is ") + dB(std::fabs(margin)) + QStringLiteral(" over the");
    l3 += QStringLiteral(" required signal to meet") + sep;
    l3 += FormatFixed(p.TimePercent, 1) + QStringLiteral("% of time, ") + FormatFixed(p.LocationPercent, 1) +
          QStringLiteral("% of locations, and ") + FormatFixed(p.SituationPercent, 1) +
          QStringLiteral("% of situations");
    LinkReport[3] = l3;
}

// The other three lines are emptied so that nothing of the previous link stays beside the message.
void ReportNoNet() {
    LinkReport[0] = QStringLiteral(" Unable to show details");
    LinkReport[1].clear();
    LinkReport[2].clear();
    LinkReport[3].clear();
}

}  // namespace orv
