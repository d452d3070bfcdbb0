// Limits of the live-link settings.
#include "LiveLinkSettings.h"

#include <cmath>

#include "Settings.h"
#include "Utilities.h"

namespace orv {

// Brings the program-wide GPS variables into usable ranges by passing each number through a helper
// that returns a bounded copy, which ClampGpsSettings assigns back. GpsStatusFlags is a reference
// to GPSstatus, so a change through either name is seen through the other.
int32_t& GpsStatusFlags = GPSstatus;

double LinkNumber(const QString& text) {
    return PointNumber(text);
}

int32_t ClampRounded(double value, int32_t lo, int32_t hi) {
    if (!std::isfinite(value)) return lo;
    const double r = std::nearbyint(value);
    // The bounds are applied while the value is still a double, so 1e12 becomes hi before the cast
    // and cannot overflow int32_t.
    return static_cast<int32_t>(Max<double>(lo, Min<double>(hi, r)));
}

float ClampSingle(double value, float lo, float hi) {
    if (!std::isfinite(value)) return lo;
    return static_cast<float>(Max<double>(lo, Min<double>(hi, value)));
}

int16_t GpsSpeedOf(double value) {
    return std::isfinite(value) && std::nearbyint(value) == 9600 ? 9600 : 4800;
}

void ClampGpsSettings() {
    GPSspeed = GpsSpeedOf(GPSspeed);
    if (GPSunit < 0) GPSunit = 0;
    GPSudp = GPSudp.trimmed();
    GPSport = ClampRounded(GPSport, MinPort, MaxPort);
    GPSTTL = static_cast<int16_t>(ClampRounded(GPSTTL, MinTtl, MaxTtl));
    GPStx = ClampSingle(GPStx, MinInterval, MaxInterval);
    GPSdraw = ClampSingle(GPSdraw, MinInterval, MaxInterval);
    GPSplay = ClampSingle(GPSplay, MinPlayInterval, MaxPlayInterval);
    LocalGPSHost = LocalGPSHost.trimmed();
    LocalGPSport = ClampRounded(LocalGPSport, MinPort, MaxPort);
}

}  // namespace orv
