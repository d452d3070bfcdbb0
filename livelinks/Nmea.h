// NMEA 0183 sentences: the assembler that cuts a byte stream into sentences, the decoder of the RMC
// and GGA positions, the status text of a fix, and the RMC sentence the simulated output writes.
// Plain text work: no sockets, no windows.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <optional>

namespace orv {

// Exclusive-or of the bytes of `body` (the characters between "$" and "*").
uint8_t NmeaChecksum(QByteArrayView body);
// Two upper-case hexadecimal digits.
QByteArray NmeaHex(uint8_t checksum);

// Collects one sentence at a time from the bytes of a GPS source. A sentence starts at "$", carries
// a "*" and the two checksum characters, and ends at CR or LF.
class NmeaAssembler {
public:
    static constexpr int MaxLength = 80;
    enum class Result { None, Completed, Dropped };

    // Takes one byte. On Completed, Text holds "$", the sentence up to its last field and directly
    // after it the checksum characters (without the "*"), as the GPS log records it. Dropped: the
    // checksum was wrong while `checkSum` is set.
    Result feed(char byte, bool checkSum);
    void reset();

    QByteArray Text;      // the sentence being assembled, at most MaxLength characters
    int16_t Xor = 0;      // exclusive-or of the bytes after "$" and before "*"
    int16_t StarPos = 0;  // 0 while no "*" came; the length of Text when it came; -1 when handled

private:
    // Bytes before the first "$" and after a handled sentence belong to no sentence.
    bool inSentence_ = false;
};

// What a taken RMC or GGA sentence says.
struct NmeaFix {
    bool rmc = true;
    QString utc;            // "hh:mm:ss", empty when the sentence carries no time
    float latitude = 0;     // degrees, north positive
    float longitude = 0;    // degrees, east positive
    double speedKnots = 0;  // RMC only
    double course = 0;      // RMC only, degrees
};

// Decodes one sentence: "$GPRMC" when `useGga` is clear, "$GPGGA" when it is set (the name in any
// case), RMC with status "A" or GGA with a fix quality above 0. Every field that moves a unit is
// checked first: time hhmmss[.s] within a day, latitude ddmm[.m] and longitude dddmm[.m] in digits
// with minutes below 60 and degrees within 90 and 180, hemisphere letters N/S and E/W (an empty
// letter reads as north and as west). Anything else gives nothing.
std::optional<NmeaFix> DecodeNmea(const QString& sentence, bool useGga);

// The status line of a fix: "12:35:19UTC", and for RMC " 041.5km/hr 084.4°" with the speed in km/h
// (at most 999) and the course within 0..360, in the locale's decimal mark (display only).
QString NmeaStatusText(const NmeaFix& fix, const QLocale& locale = QLocale());

// The simulated RMC sentence for a position at a UTC time, with its checksum and CR LF; minutes to
// a hundredth, a "." whatever the locale. Empty for a position outside the globe.
QByteArray BuildSimulatedRmc(float latitude, float longitude, const QDateTime& utc);

}  // namespace orv
