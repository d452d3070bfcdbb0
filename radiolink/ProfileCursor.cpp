/*
 * Turns a position on the link window's path profile into readout texts, S-meter codes and a map
 * position, and paints the S-meter bar. The readout takes Profile, CurvedProfile, PathLoss, the
 * two gains and LinkParams from shared state, so the link must have been computed before. Point i
 * of the profile lies at array index i + 3, behind the interval count in [1] and the interval
 * length in metres in [2]. The margin over the receiver threshold is worked out once and drives
 * the level, field strength and S-meter figures.
 */
#include "ProfileCursor.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "LinkModel.h"
#include "LinkReport.h"
#include "MapData.h"
#include "NetModel.h"
#include "SignalScale.h"

namespace orv {

namespace {

QString Degrees(double v, int decimals) {
    return FormatFixed(v, decimals) + QChar(0xB0);
}

// Null when an index falls outside its table; the readout then leaves out what needs that unit's
// receiver threshold.
const SystemRecord* SystemOf(int net, int unit) {
    if (!MemberSystem.contains(net, unit)) return nullptr;
    const int s = MemberSystem(net, unit);
    return Systems.contains(s) ? &Systems(s) : nullptr;
}

}  // namespace

QString FormatScientific(double value) {
    // Zero has no logarithm, so it skips the exponent search, as do infinity and NaN.
    if (value == 0 || !std::isfinite(value)) return FormatFixed(value, 3) + QStringLiteral("E+0");
    int e = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    double mantissa = value / std::pow(10.0, e);
    // Rounding to three decimals may carry into the next power.
    if (std::fabs(std::nearbyint(mantissa * 1000.0) / 1000.0) >= 10.0) {
        // 9999.6 starts as 9.9996 with exponent 3 and would print as 10.000; one power up it is
        // 0.99996 and prints as 1.000E+4.
        ++e;
        mantissa = value / std::pow(10.0, e);
    }
    return FormatFixed(mantissa, 3) + QStringLiteral("E") +
           (e < 0 ? QStringLiteral("-") : QStringLiteral("+")) + QString::number(std::abs(e));
}

double RequiredFieldStrength(int16_t net, int16_t rxUnit) {
    const SystemRecord& s = Systems(MemberSystem(net, rxUnit));
    // With 1 dB line loss, a threshold of -107 dBm, 2 dB antenna gain and 100 MHz: 1 - 107 - 2 +
    // 77.21 + 40 = 9.21 dBuV/m.
    return MemberLineLoss(net, rxUnit) + s.RxThreshold - s.AntennaGain + 77.21 +
           20.0 * std::log10(LinkParams.Frequency);
}

CursorReadout ProfileCursorReadout(double x, int16_t button, int16_t shift, int16_t txUnit, int16_t rxUnit,
                                   int16_t net, double requiredField) {
    CursorReadout r;
    const double n = Profile[1];
    // Written as a negated comparison so that a NaN count is refused too.
    if (!(n >= 1) || n > MaxProfileIntervals) return r;
    // With Shift alone, each button value other than 1 jumps to the far end, 0 included.
    if (shift == 1) x = button == 1 ? 0.0 : n;
    x = std::max(0.0, std::min(n, x));
    if (!std::isfinite(x)) x = n;
    const double f = x / n;
    const double D = n * Profile[2] / 1000.0;
    r.shown = true;
    r.x = x;
    r.fraction = f;
    r.cells[0][4] = QStringLiteral("Distance=") + FormatFixed(f * D, 2) + QStringLiteral("km ");

    // Loss and elevation come from the nearest stored point, while the distance uses the unrounded
    // x.
    const int p = static_cast<int>(std::nearbyint(x + 3));
    // A loss of 0 or less counts as no model result: only the distance and the map position are
    // filled in.
    if (PathLoss[p] > 0) {
        if (f <= 0 || f >= 1) {
            r.cells[0][0] = QStringLiteral("Azimuth=") + Degrees(PathAzimuth, 1);
            r.cells[0][1] = QStringLiteral("Elev. angle=") + Degrees(PathElevationAngle, 3);
            r.cells[0][2] =
                (WorstFresnelRatio > 0 ? QStringLiteral("Clearance") : QStringLiteral("Obstruction")) +
                QStringLiteral(" at ") + FormatFixed(WorstFresnelKm, 2) + QStringLiteral("km");
            r.cells[0][3] =
                QStringLiteral("Worse Fresnel=") + FormatFixed(WorstFresnelRatio, 1) + QStringLiteral("F1");
        } else {
            r.cells[0][0] = QStringLiteral("Elevation=") + FormatFixed(Profile[p], 1) + QStringLiteral("m");
            const int q = static_cast<int>(std::nearbyint(n + 3));
            // Height of the straight line between the two antenna tops above the curved ground;
            // negative means the ground blocks it.
            const double c = (Profile[3] + LinkParams.HeightA) * (1 - f) +
                             (Profile[q] + LinkParams.HeightB) * f - CurvedProfile[p];
            // First Fresnel radius in metres: halfway along 10 km at 150 MHz it is sqrt(0.25 * 10
            // / 150) / 0.001827906, about 70.6.
            const double F1 = std::sqrt(f * (1 - f) * D / LinkParams.Frequency) / 0.001827906;
            const double a = std::fabs(c);
            r.cells[0][2] = (c > 0 ? QStringLiteral("Clearance") : QStringLiteral("Obstruction")) +
                            QStringLiteral("=") +
                            (a >= 1000 ? FormatFixed(a / 1000, 2) + QStringLiteral("km")
                                       : FormatFixed(a, 2) + QStringLiteral("m"));
            if (F1 > 0 && std::isfinite(F1))
                r.cells[0][3] = QStringLiteral("Fresnel=") + FormatFixed(c / F1, 1) + QStringLiteral("F1");
        }
        r.cells[1][0] = QStringLiteral("PathLoss=") + FormatFixed(PathLoss[p], 1) + QStringLiteral("dB");
        const SystemRecord* rx = SystemOf(net, rxUnit);
        const SystemRecord* tx = SystemOf(net, txUnit);
        // Margin over the receiver threshold: a gain of 150 dB and a loss of 140 dB leave 10 dB,
        // which a threshold of -107 dBm turns into a level of -97 dBm.
        const double m = GainAB - PathLoss[p];
        if (rx) {
            const double L = rx->RxThreshold + m;
            r.cells[1][2] = QStringLiteral("Rx level=") + FormatFixed(L, 1) + QStringLiteral("dBm");
            // 107 converts dBm to dB over one microvolt at 50 ohms, so -97 dBm gives 10^(10/20),
            // about 3.16.
            const double U = std::pow(10.0, (L + 107.0) / 20.0);
            r.cells[1][3] = QStringLiteral("Rx level=") +
                            (U >= 10000 ? FormatScientific(U) : FormatFixed(U, 2)) +
                            QString::fromUtf8("\u00B5V");
            r.smeterRx = SMeterValue(static_cast<float>(L), static_cast<float>(m),
                                     static_cast<float>(LinkParams.Frequency));
        }
        r.cells[1][4] = QStringLiteral("Rx Relative=") + FormatFixed(m, 1) + QStringLiteral("dB");
        r.marginNegative = m < 0;
        r.cells[1][1] =
            QStringLiteral("E field=") + FormatFixed(requiredField + m, 1) + QString::fromUtf8("dB\u00B5V/m");
        if (tx) {
            // The way back uses the same path loss but its own gain and the transmitting unit's
            // own threshold.
            const double mr = GainBA - PathLoss[p];
            const double Lr = tx->RxThreshold + mr;
            r.smeterTx = SMeterValue(static_cast<float>(Lr), static_cast<float>(mr),
                                     static_cast<float>(LinkParams.Frequency));
        }
    }

    if (button > 0 && Units.contains(txUnit) && Units.contains(rxUnit)) {
        double lonA = Units(txUnit).Longitude, lonB = Units(rxUnit).Longitude;
        // Maps across the 180 degree meridian: go the short way over it.
        if (MapBounds.lon2 > 180) {
            // With ends at 175 and -175 the second becomes 185, so the midpoint is 180 and not 0.
            if (lonA < 0) lonA += 360;
            if (lonB < 0) lonB += 360;
        }
        if (MapBounds.lon1 < -180) {
            if (lonA > 0) lonA -= 360;
            if (lonB > 0) lonB -= 360;
        }
        r.cursorLon = lonA * (1 - f) + lonB * f;
        r.cursorLat = Units(txUnit).Latitude * (1 - f) + Units(rxUnit).Latitude * f;
    }
    return r;
}

SMeterCaption DrawSMeter(QImage& bar, float value) {
    bar.fill(QColor(192, 192, 192));
    const double v = std::nearbyint(static_cast<double>(value));
    QPainter painter(&bar);
    const double sx = bar.width() / 195.0, sy = bar.height() / 11.0;
    painter.setPen(Qt::NoPen);
    for (int i = 1; i <= 12; ++i) {
        QColor c;
        if (i <= 9)
            c = i <= v ? QColor(0, 255, 0) : QColor(0, 128, 0);
        else
            c = 10.0 * (i - 9) <= v ? QColor(255, 0, 0) : QColor(128, 0, 0);
        painter.setBrush(c);
        painter.drawRect(QRectF((16 * i - 14) * sx, 2 * sy, 12 * sx, 6 * sy));
    }
    painter.end();
    SMeterCaption caption;
    caption.color = v != 0 ? QColor(Qt::black) : QColor(Qt::red);
    const QString num = QString::number(static_cast<long long>(v));
    caption.text = v < 10 ? QStringLiteral("S") + num : QStringLiteral("S9+") + num;
    return caption;
}

}  // namespace orv
