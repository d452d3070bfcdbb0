// The frame cutter and the APRS decoder: AGW monitor frames and TNC2 lines; plain, compressed,
// Mic-E and NMEA positions; symbols and SSIDs to unit icons. Positions follow the APRS Protocol
// Reference 1.0.1 (latitude ddmm.hhN, longitude dddmm.hhW, base-91 compressed, Mic-E destination).
#include "AprsDecoder.h"

#include <cmath>

namespace orv {

namespace {

// Turns a received byte stream into frames, and a frame into a station report with a position and
// a unit icon. CutAprsFrames fills the caller's buffer and calls back at a frame's end; the frame
// must be decoded within that callback, because the bytes that follow overwrite it.
// DecodeAprsFrame splits off source, destination and header, by fixed offsets for AGW frames and
// by separators for text lines, then scans the payload for a plain position. Mic-E and after it
// the compressed form are tried only when that scan met no longitude letter. The buffer is the one
// state kept between calls.
constexpr char CR = 13;

// The frame's bytes as 8-bit characters; anything outside 0..last reads as NUL (absent).
class Frame {
public:
    // The last index is cut to 511, so a larger one cannot reach past the array. Only a reference
    // is held: the buffer must outlive the Frame and stay unchanged while it is read.
    Frame(const AprsFrameBuffer& b, int16_t last)
        : b_(b), last_(std::min<int>(last, AprsFrameBuffer::Size - 1)) {}
    int last() const { return last_; }
    uint8_t at(int i) const { return i >= 0 && i <= last_ ? b_.bytes[static_cast<size_t>(i)] : 0; }
    QChar chr(int i) const { return QChar(static_cast<char16_t>(at(i))); }

private:
    const AprsFrameBuffer& b_;
    int last_;
};

// Character `pos` (1 = the first) of a text; NUL when the text has no such character.
QChar CharAt(const QString& s, int pos) {
    return pos >= 1 && pos <= s.size() ? s.at(pos - 1) : QChar();
}

// Characters from..to (1-based, inclusive) of a text, cut to what the text holds.
QString Mid(const QString& s, int from, int to) {
    // The limits are cut first, so positions found by subtraction may lie before the text: from -1
    // to 2 gives the first two characters. A range left empty gives an empty text, which
    // LeadNumber reads as 0.
    from = std::max(from, 1);
    to = std::min(to, static_cast<int>(s.size()));
    return to >= from ? s.mid(from - 1, to - from + 1) : QString();
}

// The number that begins a text: blanks ignored, digits with at most one decimal point, reading
// stops at the first other character; no digits give 0.
double LeadNumber(const QString& s) {
    // scale stays 0 until the point is met, then holds the weight of the last digit read: "12.5"
    // gives 12, sets scale to 1 and adds 5 * 0.1. A second point or a sign ends the number, so the
    // result is never negative.
    double value = 0, scale = 0;
    for (const QChar c : s) {
        if (c == QLatin1Char(' ')) continue;
        if (c == QLatin1Char('.') && scale == 0) {
            scale = 1;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        const int d = c.unicode() - '0';
        if (scale == 0) {
            value = value * 10 + d;
        } else {
            scale /= 10;
            value += d * scale;
        }
    }
    return value;
}

// The bounds count as on the globe, so the poles and the 180 degree meridian pass.
bool OnGlobe(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && std::abs(lat) <= 90 && std::abs(lon) <= 180;
}

bool IsHeaderEnd(QChar c, QChar previous) {
    switch (c.unicode()) {
        case ':':
        case '\'':
        case '$':
        case '!':
        case '=':
        case '@':
        case '/':
        case '}':
        case '`':
            return true;
        case '*':
            // A star ends the header only straight after a comma. In "WIDE1*" it follows a path
            // entry and stays part of the header.
            return previous == QLatin1Char(',');
        default:
            return false;
    }
}

}  // namespace

QString PrintableText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (c == QLatin1Char(' ') || c.isPrint()) out.append(c);
    return out;
}

// The CR is recognised from buffer.last and not from the stored bytes, so a frame end split
// between two calls, or lying beyond the full buffer, is still found.
void CutAprsFrames(AprsFrameBuffer& buffer, const char* data, qsizetype n,
                   const std::function<void(int16_t last)>& onFrame) {
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<uint8_t>(data[i]);
        if ((b == 0 || b == 10) && buffer.last == CR) {
            // count - 1 is the index of the CR, or 511 when the frame filled the buffer. The count
            // returns to 0 only after the callback; the NUL or LF is then stored at index 0, which
            // puts the next frame's first byte at index 1.
            if (onFrame) onFrame(static_cast<int16_t>(buffer.count - 1));
            buffer.count = 0;
        }
        if (buffer.count < AprsFrameBuffer::Size) buffer.bytes[static_cast<size_t>(buffer.count++)] = b;
        buffer.last = b;
    }
}

// The SSID is the index into the table: 9 gives icon 1, and 0 gives -1, no icon. A value outside 0
// to 15 gives icon 0, which is not the same as no icon.
int16_t AprsSsidIcon(int ssid) {
    static constexpr std::array<int16_t, 16> icons{-1, 23, 32, 10, 33, 34, 35, 36,
                                                   3,  1,  37, 38, 9,  39, 12, 40};
    return ssid >= 0 && ssid < static_cast<int>(icons.size()) ? icons[static_cast<size_t>(ssid)] : 0;
}

// The table character matters only for '#', where N, T and R choose their own icons. The caller
// has already replaced the codes of the alternate table, and an unlisted code gives icon 0.
int16_t AprsSymbolIcon(QChar symbolCode, QChar symbolTable) {
    switch (symbolCode.unicode()) {
        case '!':
            return 13;
        case '#':
            switch (symbolTable.unicode()) {
                case 'N':
                    return 28;
                case 'T':
                    return 30;
                case 'R':
                    return 29;
                default:
                    return 22;
            }
        case '$':
            return 14;
        case '%':
            return 42;
        case '&':
            return 43;
        case '\'':
            return 36;
        case '(':
            return 44;
        case '*':
            return 45;
        case '+':
            return 23;
        case ',':
            return 46;
        case '-':
            return 24;
        case '.':
            return 25;
        case '/':
            return 26;
        case ':':
            return 10;
        case ';':
            return 47;
        case '<':
            return 37;
        case '=':
            return 41;
        case '>':
            return 1;
        case '?':
            return 48;
        case '@':
            return 49;
        case 'A':
            return 50;
        case 'B':
            return 51;
        case 'C':
            return 52;
        case 'E':
            return 53;
        case 'G':
            return 54;
        case 'H':
            return 55;
        case 'I':
            return 56;
        case 'K':
            return 57;
        case 'M':
            return 58;
        case 'N':
            return 59;
        case 'O':
            return 38;
        case 'P':
            return 13;
        case 'R':
            return 39;
        case 'S':
            return 60;
        case 'T':
            return 61;
        case 'U':
            return 32;
        case 'V':
            return 62;
        case 'W':
            return 63;
        case 'X':
            return 35;
        case 'Y':
            return 64;
        case 'Z':
            return 65;
        case '[':
            return 66;
        case '\\':
            return 67;
        case ']':
            return 68;
        case '^':
            return 69;
        case '_':
            return 27;
        case '`':
            return 70;
        case 'a':
            return 71;
        case 'b':
            return 33;
        case 'c':
            return 72;
        case 'd':
            return 73;
        case 'e':
            return 74;
        case 'f':
            return 10;
        case 'g':
            return 75;
        case 'h':
            return 78;
        case 'i':
            return 77;
        case 'j':
            return 9;
        case 'k':
            return 12;
        case 'm':
            return 78;
        case 'n':
            return 79;
        case 'o':
            return 80;
        case 'p':
            return 81;
        case 'q':
            return 82;
        case 'r':
            return 0;
        case 's':
            return 3;
        case 't':
            return 83;
        case 'u':
            return 40;
        case 'v':
            return 11;
        case 'w':
            return 84;
        case 'x':
            return 85;
        case 'y':
            return 31;
        case '{':
            return 86;
        case '|':
            return 87;
        case '}':
            return 56;
        case '~':
            return 88;
        default:
            return 0;
    }
}

// The destination must have at least six characters and the payload at least four, and the payload
// must begin with one of the two Mic-E type characters. Both outputs are written together after
// the last check.
bool DecodeMicE(const QString& destination, const QString& payload, float& latitude, float& longitude) {
    const QChar first = CharAt(payload, 1);
    if ((first != QLatin1Char('`') && first != QLatin1Char('\'')) || destination.size() <= 5 ||
        payload.size() <= 3)
        return false;
    bool north = false, offset = false, west = false;
    QString digits;
    for (int k = 1; k <= 6; ++k) {
        // Each destination character carries a latitude digit, and P to Z in places 4, 5 and 6
        // also set north, the 100 degree offset and west. "T7SP3R" gives the digits 473032 with
        // north and west set and no offset.
        const int c = CharAt(destination, k).unicode();
        if (c >= 'P' && c <= 'Z') {
            if (k == 4) north = true;
            if (k == 5) offset = true;
            if (k == 6) west = true;
        }
        if (c >= 'P' && c <= 'Y')
            digits.append(QChar(static_cast<char16_t>(c - 32)));
        else if (c >= 'A' && c <= 'J')
            digits.append(QChar(static_cast<char16_t>(c - 17)));
        else if (c >= '0' && c <= '9')
            digits.append(QChar(static_cast<char16_t>(c)));
        else
            digits.append(QLatin1Char(' '));
    }
    // The digits are two of degrees, two of minutes and two of hundredths of a minute, hence the
    // division by 6000: 473032 is 47 + 30/60 + 32/6000, about 47.505.
    double lat = LeadNumber(digits.mid(0, 2)) + LeadNumber(digits.mid(2, 2)) / 60 +
                 LeadNumber(digits.mid(4, 2)) / 6000;
    if (!north) lat = -lat;

    // The character code less 28 is the degree value. With the offset, code 108 gives 80 + 100 =
    // 180, which folds to 100, and code 118 gives 190, which folds to 0.
    int degrees = CharAt(payload, 2).unicode() - 28;
    if (offset) degrees += 100;
    if (degrees >= 180 && degrees <= 189)
        degrees -= 80;
    else if (degrees >= 190 && degrees <= 199)
        degrees -= 190;
    int minutes = CharAt(payload, 3).unicode() - 28;
    // Minutes 0 to 9 may arrive as 60 to 69: code 88 less 28 is 60, which becomes 0.
    if (minutes >= 60) minutes -= 60;
    double lon = degrees + minutes / 60.0 + (CharAt(payload, 4).unicode() - 28) / 6000.0;
    if (west) lon = -lon;
    // Characters outside the Mic-E ranges could give minutes below 0 or degrees beyond the globe.
    if (minutes < 0 || degrees < 0 || !OnGlobe(lat, lon)) return false;
    latitude = static_cast<float>(lat);
    longitude = static_cast<float>(lon);
    return true;
}

AprsDecodeResult DecodeAprsFrame(const AprsFrameBuffer& buffer, int16_t lastIndex) {
    AprsDecodeResult result;
    if (lastIndex < 0) return result;
    const Frame f(buffer, lastIndex);
    const int last = f.last();

    QString source, destination, header;
    int payloadStart = 0;
    int dataState = 0;

    // Frame byte k lies at index k + 1, so the 36 header bytes fill indexes 1 to 36 and the data
    // starts at 37. The length is read low byte first. With 60 data bytes ending in CR and NUL,
    // the CR lies at index 95, which is 60 + 35; a text line is told apart by failing this test.
    const int dataLength = f.at(29) | (f.at(30) << 8);
    const bool agw = (f.at(5) == 'T' || f.at(5) == 'U') && dataLength + 35 == last;
    if (agw) {
        for (int i = 9; i <= 36 && f.at(i) != 0; ++i) source.append(f.chr(i));
        source = PrintableText(source).toUpper().trimmed();
        for (int i = 19; i <= 36 && f.at(i) != 0; ++i) destination.append(f.chr(i));
        // The data begins with the monitor's own header line, which ends at a CR; the payload
        // starts after it.
        int i = 37;
        for (; i <= last && f.at(i) != CR; ++i) header.append(f.chr(i));
        payloadStart = i + 1;
    } else {
        // separators counts the '>' and ',' met: 0 collects the source, 1 the destination, 2 the
        // path. "A1>B2,C3:" gives the header "OV:A1 to B2 Via C3", while a line without a path
        // leaves the header empty.
        int separators = 0;
        bool ended = false;
        for (int i = 0; i <= last; ++i) {
            const QChar c = f.chr(i);
            if (separators < 2) {
                if (separators == 1 && c == QLatin1Char(':')) {
                    // A line without a path: its information field starts here, so that a '>' or
                    // ',' inside it (a compressed position may hold both) is never taken for one.
                    payloadStart = i;
                    dataState = -1;
                    ended = true;
                    break;
                }
                if (c == QLatin1Char(',') || c == QLatin1Char('>')) {
                    if (++separators == 2)
                        header = QStringLiteral("OV:") + source + QStringLiteral(" to ") + destination +
                                 QStringLiteral(" Via ");
                } else if (c.unicode() > 32) {
                    (separators == 0 ? source : destination).append(c);
                }
                continue;
            }
            if (IsHeaderEnd(c, f.chr(i - 1))) {
                // The ending character belongs to the payload, except ':', which the scan below
                // drops because dataState is -1.
                payloadStart = i;
                if (c == QLatin1Char(':')) dataState = -1;
                ended = true;
                break;
            }
            header.append(c);
        }
        source = PrintableText(source);
        if (!ended) {
            // No end of the header (a line without ":" after its path, or one cut by the buffer
            // before it): the line has no information field, and a call sign or a path read as one
            // would make a position out of letters.
            if (source.isEmpty() || source.size() > 9) return result;
            result.kind = AprsDecodeResult::Kind::NoPosition;
            result.statusText = QLatin1Char('[') + source + QStringLiteral("] ??lat/lon?? ");
            result.report.source = source;
            result.report.monitorHeader = PrintableText(header);
            return result;
        }
    }
    // The result is still Dropped here. Nine characters hold a call of six, a dash and a two-digit
    // SSID.
    if (source.isEmpty() || source.size() > 9) return result;
    header = PrintableText(header);

    // These are 1-based places in the payload, 0 while not found; latDot is -1 once a Mic-E type
    // character was seen. dataState is -1 while waiting for a ':', 0 while only collecting, and
    // above 0 once a type character allows the search for dots and letters.
    int latDot = 0, latLetter = 0, lonDot = 0, lonLetter = 0;
    QString payload;
    for (int i = payloadStart; i <= last; ++i) {
        QChar c = f.chr(i);
        bool keep = true;
        if (latDot == 0) {
            if (dataState == -1) {
                if (c == QLatin1Char(':')) {
                    keep = false;
                    dataState = 0;
                    payloadStart = i + 1;
                }
            } else {
                if (c == QLatin1Char('`') || c == QLatin1Char('\'')) latDot = -1;
                switch (c.unicode()) {
                    case '$':
                    case '!':
                    case '=':
                    case '@':
                    case '*':
                    case '/':
                        dataState = i;
                        break;
                    default:
                        break;
                }
            }
            // A '}' makes the scan wait for the next ':', so the header of a packet carried inside
            // another is skipped and its own information field is read.
            if (c == QLatin1Char('}')) dataState = -1;
        }
        // Computed after payloadStart may have moved, so the first character behind the ':' has
        // place 1, as CharAt counts.
        const int rel = i - payloadStart + 1;
        if (dataState > 0) {
            const QChar C = c.toUpper();
            // The first dot is the latitude's and the second the longitude's. A letter counts only
            // after its own dot, so an N or E earlier in the text is passed over.
            if (C == QLatin1Char('.')) {
                if (latDot <= 0)
                    latDot = rel;
                else if (lonDot == 0)
                    lonDot = rel;
            } else if ((C == QLatin1Char('N') || C == QLatin1Char('S')) && latDot > 0 && latLetter == 0) {
                latLetter = rel;
            } else if ((C == QLatin1Char('E') || C == QLatin1Char('W')) && lonDot > 0 && lonLetter == 0) {
                lonLetter = rel;
            }
        }
        if (c.unicode() == 0) break;
        if (dataState >= 0 && keep) payload.append(c);
    }

    AprsStationReport& r = result.report;
    r.source = source;
    r.monitorHeader = header;
    r.agw = agw;
    const QString shownPayload = PrintableText(payload);
    const QString tag = QLatin1Char('[') + source + QStringLiteral("] ");

    constexpr int Decoded = 300;  // lonLetter of a Mic-E or compressed position
    float lat = 0, lon = 0;
    if (lonLetter == 0 && DecodeMicE(PrintableText(destination), payload, lat, lon)) {
        r.symbolCode = CharAt(payload, 8);
        r.symbolTable = CharAt(payload, 9);
        lonLetter = Decoded;
    }
    if (lonLetter == 0) {
        // The symbol table character stands at place 2, behind the type character, or at place 9
        // when a seven-character time comes between. The first match is used, even if its digits
        // then prove invalid.
        int t = 0;
        for (const int pos : {2, 9}) {
            const QChar c = CharAt(payload, pos);
            if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char('N') ||
                c == QLatin1Char('T') || c == QLatin1Char('R')) {
                t = pos;
                break;
            }
        }
        if (t > 0) {
            double y = 0, x = 0;
            bool valid = true;
            for (int k = 1; k <= 4 && valid; ++k) {
                // Four base-91 digits of latitude follow the table character, then four of
                // longitude. "A!!!" is 32 * 91 * 91 * 91 = 24114272, which gives latitude 90 -
                // 63.30 = 26.70, or as longitude -180 + 126.61 = -53.39.
                const int yc = CharAt(payload, t + k).unicode(), xc = CharAt(payload, t + 4 + k).unicode();
                valid = yc >= 33 && yc <= 124 && xc >= 33 && xc <= 124;
                y = y * 91 + (yc - 33);
                x = x * 91 + (xc - 33);
            }
            const double la = 90 - y / 380926, lo = -180 + x / 190463;
            if (valid && OnGlobe(la, lo)) {
                lat = static_cast<float>(la);
                lon = static_cast<float>(lo);
                r.symbolTable = CharAt(payload, t);
                r.symbolCode = CharAt(payload, t + 9);
                lonLetter = Decoded;
            }
        }
    }

    bool position = lonLetter >= 1;
    if (position && lonLetter != Decoded) {
        // Letters out of order, or a latitude without its degrees, are no position (never 0, 0).
        position =
            0 < latDot && latDot < latLetter && latLetter < lonDot && lonDot < lonLetter && latDot - 4 >= 1;
        if (position) {
            // Degrees are the two digits before the last two ahead of the dot, and three for the
            // longitude. In "!4530.00N/01015.00E>" the dots are at 6 and 16 and the letters at 9
            // and 19, giving 45 + 30/60 = 45.5 and 10 + 15/60 = 10.25. A comma before the letter,
            // as in NMEA text, ends the minutes harmlessly.
            double la = LeadNumber(Mid(payload, latDot - 4, latDot - 3)) +
                        LeadNumber(Mid(payload, latDot - 2, latLetter - 1)) / 60;
            if (CharAt(payload, latLetter).toUpper() == QLatin1Char('S')) la = -la;
            double lo = LeadNumber(Mid(payload, lonDot - 5, lonDot - 3)) +
                        LeadNumber(Mid(payload, lonDot - 2, lonLetter - 1)) / 60;
            if (CharAt(payload, lonLetter).toUpper() == QLatin1Char('W')) lo = -lo;
            position = OnGlobe(la, lo);
            lat = static_cast<float>(la);
            lon = static_cast<float>(lo);
        }
    }
    // The report keeps source and header, but its payload stays empty; the text goes only into the
    // status line.
    if (!position) {
        result.kind = AprsDecodeResult::Kind::NoPosition;
        result.statusText = tag + QStringLiteral("??lat/lon?? ") + shownPayload;
        return result;
    }

    r.latitude = lat;
    r.longitude = lon;
    if (CharAt(payload, 1) == QLatin1Char('$')) {
        result.statusText = tag + shownPayload;
        // NMEA text carries no symbol, so the icon comes from the SSID of the source: "-9" gives
        // icon 1, and a call without a dash keeps icon 0.
        r.icon = 0;
        const int dash = source.indexOf(QLatin1Char('-'));
        if (dash >= 0)
            r.icon = AprsSsidIcon(static_cast<int>(std::min(LeadNumber(source.mid(dash + 1)), 1e6)));
    } else {
        if (lonLetter == Decoded) {
            result.statusText = tag + shownPayload;
        } else {
            result.statusText =
                tag + PrintableText(Mid(payload, lonLetter + 2, static_cast<int>(payload.size())));
            // The code follows the longitude letter and the table character follows the latitude
            // letter: '>' and '/' in the example above. The status text starts behind the code.
            r.symbolCode = CharAt(payload, lonLetter + 1);
            r.symbolTable = CharAt(payload, latLetter + 1);
        }
        QChar code = r.symbolCode;
        // Alternate table symbols share the icon of '/', number 26, except '#', which
        // AprsSymbolIcon resolves itself.
        if (r.symbolTable == QLatin1Char('\\') && code != QLatin1Char('#')) code = QLatin1Char('/');
        r.icon = AprsSymbolIcon(code, r.symbolTable);
    }
    r.payload = shownPayload;
    result.kind = AprsDecodeResult::Kind::Position;
    return result;
}

}  // namespace orv
