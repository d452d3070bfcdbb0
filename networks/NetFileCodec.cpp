// Reading and writing the networks file's layouts. Every count, length and stored index is checked
// before it is used, and reading goes into a fresh model, so a damaged file can never reach the
// program's tables.
#include "NetFileCodec.h"

#include <QtEndian>
#include <array>
#include <bit>
#include <cmath>
#include <algorithm>
#include <cstring>

#include "NetLimits.h"

namespace orv {

namespace {

// Windows-1252 code points of bytes 0x80..0x9F; 0 marks the unassigned ones.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Sizes as stored in the file, not the size of the C++ structs. Each must equal what the matching
// Read function takes: a unit has 12 bytes of floats, 2 for Enabled, 2 single bytes and 8 of
// colours, so 20 of its 44 remain for the name. The bounds checks use these numbers and the reads
// behind them check nothing, so a changed record needs a changed constant.
constexpr int UnitBytes = 44;
constexpr int SystemBytes = 50;
constexpr int NetBytes = 72;
constexpr int CoverageBytes = 74;
// The fixed and the oldest layout store no table sizes, so ReadFixed and ReadOldest allocate with
// these counts.
constexpr int FixedNets = 25, FixedUnits = 50, FixedSystems = 25;

// A cursor over the file's bytes that refuses to step past the end.
class ByteReader {
public:
    // Only a reference is kept, so the byte array must outlive the reader and must not change
    // while it is read.
    explicit ByteReader(const QByteArray& b) : b_(b) {}
    qsizetype pos() const { return pos_; }
    // Takes the position unchecked. ReadOldest uses it to go back to 0 after the marker has been
    // tried.
    void seek(qsizetype p) { pos_ = p; }
    qsizetype left() const { return b_.size() - pos_; }
    qsizetype size() const { return b_.size(); }
    uint16_t u16() { return take<uint16_t>(); }
    // A negative count is refused as well; otherwise it would pass the comparison and move the
    // cursor backwards.
    bool has(qsizetype n) const { return n >= 0 && left() >= n; }
    bool atEnd() const { return left() <= 0; }

    // Callers check `has` for the whole record first.
    uint8_t u8() { return static_cast<uint8_t>(b_[pos_++]); }
    int16_t i16() { return static_cast<int16_t>(take<uint16_t>()); }
    int32_t i32() { return static_cast<int32_t>(take<uint32_t>()); }
    uint32_t u32() { return take<uint32_t>(); }
    float f32() { return std::bit_cast<float>(take<uint32_t>()); }
    double f64() { return std::bit_cast<double>(take<uint64_t>()); }
    // The position moves on by the full n, although `mid` would return less near the end, so
    // `has(n)` must hold first. One byte gives one character, and the padding blanks of a fixed
    // name stay in the text.
    QString text(int n) {
        const QString s = FromNetText(b_.mid(pos_, n));
        pos_ += n;
        return s;
    }

private:
    template <typename T>
    T take() {
        T v;
        // Copied rather than read through a cast pointer, because fields are packed and may be
        // misaligned: in a net record the permittivity follows two floats and a 16-bit number, at
        // offset 10.
        std::memcpy(&v, b_.constData() + pos_, sizeof v);
        pos_ += static_cast<qsizetype>(sizeof v);
        return qFromLittleEndian(v);
    }
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

// The counterpart of ByteReader. It only appends and never goes back to patch a value, so the
// order of the calls is the layout of the file.
class ByteWriter {
public:
    QByteArray bytes;
    void u8(uint8_t v) { bytes.append(static_cast<char>(v)); }
    void i16(int16_t v) { put(static_cast<uint16_t>(v)); }
    void i32(int32_t v) { put(static_cast<uint32_t>(v)); }
    void u32(uint32_t v) { put(v); }
    void f32(float v) { put(std::bit_cast<uint32_t>(v)); }
    void f64(double v) { put(std::bit_cast<uint64_t>(v)); }
    // FixedName gives exactly n characters and ToNetText one byte for each, so the field takes n
    // bytes whatever the text is. The record sizes depend on that.
    void text(const QString& s, int n) { bytes.append(ToNetText(FixedName(s, n))); }
    void nameBlock(const QString& s) {
        // A name longer than a count can say is cut rather than written with a wrong count.
        const QByteArray t = ToNetText(s).left(INT16_MAX);
        // The cut makes this cast lossless: a name of 40000 characters is stored as the count
        // 32767 and its first 32767 bytes. An empty name becomes a bare count of 0.
        i16(static_cast<int16_t>(t.size()));
        bytes.append(t);
    }

private:
    template <typename T>
    void put(T v) {
        // Floats arrive as bit patterns in unsigned integers, so any byte swap works on plain
        // bits.
        const T le = qToLittleEndian(v);
        bytes.append(reinterpret_cast<const char*>(&le), static_cast<qsizetype>(sizeof le));
    }
};

// What is wrong is said in a clause ("it ends inside unit record 7 of 10"); the layout decides how
// the message begins: a file with a mark is a damaged networks file, a file without one may be no
// networks file at all.
QString EndsInside(const QString& what) {
    return QStringLiteral("it ends inside ") + what;
}

// The record of a table that a file cut short ends in: `left` bytes were left for `count` records
// of `recordBytes` each.
QString EndsInRecord(const char* kind, qsizetype left, qsizetype recordBytes, int count) {
    // Whole records that fit, plus one for the record that is cut. With 300 bytes left for 10
    // records of 44 bytes, 300 / 44 is 6, so the text names record 7 of 10.
    const qsizetype k = std::max<qsizetype>(left, 0) / recordBytes + 1;
    return EndsInside(QStringLiteral("%1 %2 of %3").arg(QLatin1String(kind)).arg(k).arg(count));
}

// The order of these calls is the order in the file, whatever the order of the struct's members.
// The caller has already made sure that UnitBytes are left; WriteUnit must keep the same order.
UnitRecord ReadUnit(ByteReader& r) {
    UnitRecord u;
    u.Longitude = r.f32();
    u.Latitude = r.f32();
    u.Elevation = r.f32();
    u.Enabled = r.i16();
    u.Style = r.u8();
    u.Locked = r.u8();
    u.ForeColor = r.u32();
    u.BackColor = r.u32();
    u.Name = r.text(UnitRecord::NameLength);
    return u;
}

// Five floats make 20 bytes, which leaves 30 of SystemBytes for the name. ReadSystems does the
// bounds check for all records at once.
SystemRecord ReadSystem(ByteReader& r) {
    SystemRecord s;
    s.TxPower = r.f32();
    s.RxThreshold = r.f32();
    s.LineLoss = r.f32();
    s.AntennaGain = r.f32();
    s.AntennaHeight = r.f32();
    s.Name = r.text(SystemRecord::NameLength);
    return s;
}

// 32-bit and 16-bit fields alternate without padding: 42 bytes before the name, then 30 for the
// name, 72 in all. ReadNets checks the space for a whole table, ReadFixed for its blocks of which
// this record is the last part.
NetRecord ReadNet(ByteReader& r) {
    NetRecord n;
    n.MinFrequency = r.f32();
    n.MaxFrequency = r.f32();
    n.Polarization = r.i16();
    n.Permittivity = r.f32();
    n.Conductivity = r.f32();
    n.Refractivity = r.f32();
    n.Climate = r.i16();
    n.Variability = r.i16();
    n.TimePercent = r.f32();
    n.LocationPercent = r.f32();
    n.SituationPercent = r.f32();
    n.MaxRebroadcasts = r.i16();
    n.Topology = r.i16();
    n.Name = r.text(NetRecord::NameLength);
    return n;
}

// The antenna file name is a fixed field in the middle of the record, so a wrong AntennaFileLength
// would shift every value after it. The other fields take 54 bytes, which leaves 20 of
// CoverageBytes for it.
CoverageSettings ReadCoverage(ByteReader& r) {
    CoverageSettings c;
    c.MaxRange = r.f32();
    c.AzimuthMin = r.f32();
    c.AzimuthMax = r.f32();
    c.AzimuthStep = r.f32();
    c.AntennaAzimuth = r.f32();
    c.AntennaFile = r.text(CoverageSettings::AntennaFileLength);
    c.ThresholdUnit = r.i16();
    c.Threshold = r.f32();
    c.FillArea = r.i16();
    c.FillColor = r.u32();
    c.ContourLine = r.i16();
    c.ContourColor = r.u32();
    c.SensorHeight = r.f32();
    c.TargetHeight = r.f32();
    c.MinRange = r.f32();
    c.VisualFillColor = r.u32();
    return c;
}

// Must mirror ReadUnit field by field and width by width. Nothing in the file marks a field, so a
// mismatch would not be noticed here but would shift all that follows.
void WriteUnit(ByteWriter& w, const UnitRecord& u) {
    w.f32(u.Longitude);
    w.f32(u.Latitude);
    w.f32(u.Elevation);
    w.i16(u.Enabled);
    w.u8(u.Style);
    w.u8(u.Locked);
    w.u32(u.ForeColor);
    w.u32(u.BackColor);
    w.text(u.Name, UnitRecord::NameLength);
}

void WriteSystem(ByteWriter& w, const SystemRecord& s) {
    w.f32(s.TxPower);
    w.f32(s.RxThreshold);
    w.f32(s.LineLoss);
    w.f32(s.AntennaGain);
    w.f32(s.AntennaHeight);
    w.text(s.Name, SystemRecord::NameLength);
}

void WriteNet(ByteWriter& w, const NetRecord& n) {
    w.f32(n.MinFrequency);
    w.f32(n.MaxFrequency);
    w.i16(n.Polarization);
    w.f32(n.Permittivity);
    w.f32(n.Conductivity);
    w.f32(n.Refractivity);
    w.i16(n.Climate);
    w.i16(n.Variability);
    w.f32(n.TimePercent);
    w.f32(n.LocationPercent);
    w.f32(n.SituationPercent);
    w.i16(n.MaxRebroadcasts);
    w.i16(n.Topology);
    w.text(n.Name, NetRecord::NameLength);
}

// Mirrors ReadCoverage, including the place of the fixed-length antenna file name between the
// floats and the threshold unit.
void WriteCoverage(ByteWriter& w, const CoverageSettings& c) {
    w.f32(c.MaxRange);
    w.f32(c.AzimuthMin);
    w.f32(c.AzimuthMax);
    w.f32(c.AzimuthStep);
    w.f32(c.AntennaAzimuth);
    w.text(c.AntennaFile, CoverageSettings::AntennaFileLength);
    w.i16(c.ThresholdUnit);
    w.f32(c.Threshold);
    w.i16(c.FillArea);
    w.u32(c.FillColor);
    w.i16(c.ContourLine);
    w.u32(c.ContourColor);
    w.f32(c.SensorHeight);
    w.f32(c.TargetHeight);
    w.f32(c.MinRange);
    w.u32(c.VisualFillColor);
}

// A 16-bit count and its text; false when the count is no length or runs past the end.
bool ReadNameBlock(ByteReader& r, QString& out, QString& message, const QString& what) {
    // Remembered before the count is taken, so that messages can give the offset where the block
    // starts; its text starts at `at + 2`.
    const qsizetype at = r.pos();
    if (!r.has(2)) {
        message = EndsInside(QStringLiteral("the length of %1 at offset %2").arg(what).arg(at));
        return false;
    }
    // Counts above the largest signed 16-bit number are negative as stored: no length at all.
    const int n = r.u16();
    // Read as unsigned, the bytes FF FF give 65535 and are caught here, while 32767 still passes.
    // The bound also caps how much one name can take.
    if (n > MaxNameBlockBytes) {
        message = QStringLiteral("the length given for %1 at offset %2 is more than the %3 bytes a name may "
                                 "have")
                      .arg(what)
                      .arg(at)
                      .arg(MaxNameBlockBytes);
        return false;
    }
    if (!r.has(n)) {
        message = EndsInside(QStringLiteral("%1, which would take %2 bytes from offset %3")
                                 .arg(what)
                                 .arg(n)
                                 .arg(at + 2));
        return false;
    }
    // Set only when the whole block is there; on failure `out` keeps what it held. A count of 0
    // gives an empty text and counts as success.
    out = r.text(n);
    return true;
}

bool ReadUnits(ByteReader& r, NetworkModel& m, QString& message) {
    // One check covers the whole table, which lets ReadUnit go without any. The model must be
    // allocated before, since its unit count says how many records to expect.
    if (!r.has(static_cast<qsizetype>(UnitBytes) * m.nUnits())) {
        message = EndsInRecord("unit record", r.left(), UnitBytes, m.nUnits());
        return false;
    }
    for (int u = 1; u <= m.nUnits(); ++u) m.Units(u) = ReadUnit(r);
    return true;
}

bool ReadSystems(ByteReader& r, NetworkModel& m, QString& message) {
    // The same pattern as ReadUnits: the count comes from the allocated model and the table is
    // refused as a whole, before its first record is stored.
    if (!r.has(static_cast<qsizetype>(SystemBytes) * m.nSystems())) {
        message = EndsInRecord("system record", r.left(), SystemBytes, m.nSystems());
        return false;
    }
    for (int s = 1; s <= m.nSystems(); ++s) m.Systems(s) = ReadSystem(r);
    return true;
}

bool ReadNets(ByteReader& r, NetworkModel& m, QString& message) {
    if (!r.has(static_cast<qsizetype>(NetBytes) * m.nNets())) {
        message = EndsInRecord("net record", r.left(), NetBytes, m.nNets());
        return false;
    }
    for (int n = 1; n <= m.nNets(); ++n) m.Nets(n) = ReadNet(r);
    return true;
}

// A table of one byte per (net, unit), the nets of a unit together.
bool ReadBytes(ByteReader& r, std::vector<uint8_t>& v, int units, QString& message, const char* what) {
    if (!r.has(static_cast<qsizetype>(v.size()))) {
        // The record here is the row of one unit, one byte per net. For 3 nets and 10 units the
        // table has 30 bytes and a row 3, so 14 bytes left means the file ends in unit 5. Both
        // `max` calls keep the divisors from being 0.
        message = EndsInRecord(what, r.left(), std::max<qsizetype>(1, v.size() / std::max(units, 1)), units);
        return false;
    }
    // Fills the table in its storage order, and WriteNetworksFile walks it the same way. A change
    // to that order in the table would therefore change the file format.
    for (auto& b : v) b = r.u8();
    return true;
}

// Coverage record, map name, picture list: blocks every layout with a marker carries.
bool ReadCommonTail(ByteReader& r, NetworksContent& out, QString& message) {
    if (!r.has(CoverageBytes)) {
        message = EndsInside(QStringLiteral("the coverage settings"));
        return false;
    }
    // Assigning the value also marks the coverage as present, which the oldest layout never does.
    out.coverage = ReadCoverage(r);
    if (!ReadNameBlock(r, out.mapFile, message, QStringLiteral("the map file name"))) return false;
    for (;;) {
        QString name;
        // Counted from 1, so a failure in the first block speaks of picture 1.
        const QString what = QStringLiteral("the name of picture %1").arg(out.pictures.size() + 1);
        if (!ReadNameBlock(r, name, message, what)) return false;
        if (name.isEmpty()) break;  // the list ends with a count of 0
        // Tested after the empty name has ended the loop, so a list of exactly 1000 pictures and
        // its closing 0 is accepted, and only a 1001st name is refused.
        if (out.pictures.size() == MaxListedPictures) {
            message = QStringLiteral("its picture list goes on past the %1 pictures a networks file lists")
                          .arg(MaxListedPictures);
            return false;
        }
        out.pictures.append(name);
    }
    return true;
}

// Blocks 11 to 15, each read only when the file goes on; a block cut short is damage.
bool ReadOptionalBlocks(ByteReader& r, NetworksContent& out, QString& message) {
    NetworkModel& m = out.model;
    const qsizetype pairs = static_cast<qsizetype>(m.nNets()) * m.nUnits();
    const auto ends = [&message](const char* what) {
        message = EndsInside(QLatin1String(what));
        return false;
    };
    // The end of the file between two blocks is a normal end, since older files stop early. Tables
    // of the model then keep what `allocate` gave them, while the line style and interference mode
    // keep what the caller put into `out`.
    if (r.atEnd()) return true;
    if (!r.has(4 * pairs))
        return (message = EndsInRecord("the member antenna heights of unit", r.left(), 4 * m.nNets(), m.nUnits())),
               false;
    // Storage order again, the heights of one unit's nets together, which is why the message above
    // counts units with 4 bytes per net.
    for (float& h : m.MemberHeight.elements()) h = r.f32();
    // Raised only after a whole block, so a file that stops after the icons leaves 2 here.
    ++out.optionalBlocks;
    if (r.atEnd()) return true;
    if (!r.has(m.nUnits())) return ends("the unit icons");
    for (uint8_t& i : m.UnitIcon.elements()) i = r.u8();
    ++out.optionalBlocks;
    if (r.atEnd()) return true;
    if (!r.has(4 * static_cast<qsizetype>(m.nSystems()))) return ends("the cable losses");
    for (float& c : m.SystemCableLoss.elements()) c = r.f32();
    ++out.optionalBlocks;
    if (r.atEnd()) return true;
    // Three style bytes and the 32-bit mode form one block: a file with the styles but no mode
    // counts as cut short.
    if (!r.has(3 + 4)) return ends("the line rules");
    for (uint8_t& b : out.linkStyle) b = r.u8();
    out.interferenceMode = r.i32();
    ++out.optionalBlocks;
    if (r.atEnd()) return true;
    if (!r.has(8 * static_cast<qsizetype>(m.nNets()))) return ends("the extra losses");
    for (double& x : m.NetExtraLoss.elements()) x = r.f64();
    // Success even if bytes follow: anything after the fifth block is left unread.
    ++out.optionalBlocks;
    return true;
}

QString Number(double v) {
    // Seven significant digits, about what a float holds, so 181.5 is shown as such and not with
    // the noise of its conversion to double.
    return QString::number(v, 'g', 7);
}

// Values that the windows, the drawing and the model take as they are, each within the range the
// program's own boxes give it (NetLimits.h).
bool CheckValues(const NetworkModel& m, QString& message) {
    // Stops at the first bad value, so the message names one unit or net only. Not-a-number fails
    // as well, because ValueRange finds it in no range.
    for (int u = 1; u <= m.nUnits(); ++u) {
        const UnitRecord& rec = m.Units(u);
        if (!UnitPositionInRange(rec.Longitude, rec.Latitude)) {
            message = QStringLiteral("unit %1 has no valid position (longitude %2, latitude %3)")
                          .arg(u)
                          .arg(Number(rec.Longitude), Number(rec.Latitude));
            return false;
        }
        if (!UnitElevationRange.contains(rec.Elevation)) {
            message = QStringLiteral("unit %1 has an elevation of %2 m").arg(u).arg(Number(rec.Elevation));
            return false;
        }
    }
    // Runs over the table's own sizes, and over all pairs, even those where the unit is no member
    // of the net.
    for (int u = 1; u <= m.MemberHeight.units(); ++u) {
        for (int n = 1; n <= m.MemberHeight.nets(); ++n) {
            if (!MemberHeightRange.contains(m.MemberHeight(n, u))) {
                message = QStringLiteral("unit %1 has an antenna height of %2 m in net %3")
                              .arg(u)
                              .arg(Number(m.MemberHeight(n, u)))
                              .arg(n);
                return false;
            }
        }
    }
    for (int n = 1; n <= m.nNets(); ++n) {
        const NetRecord& r = m.Nets(n);
        struct Field {
            const char* name;
            double value;
            ValueRange range;
        };
        // One row per checked value keeps the text and the range together. A further field needs
        // only a row, worded with its article so that it fits "net 2 has ... of 150".
        const Field fields[] = {
            {"a minimum frequency", r.MinFrequency, FrequencyRange},
            {"a maximum frequency", r.MaxFrequency, FrequencyRange},
            {"a ground permittivity", r.Permittivity, PermittivityRange},
            {"a ground conductivity", r.Conductivity, ConductivityRange},
            {"a surface refractivity", r.Refractivity, RefractivityRange},
            {"a percentage of time", r.TimePercent, PercentRange},
            {"a percentage of locations", r.LocationPercent, PercentRange},
            {"a percentage of situations", r.SituationPercent, PercentRange},
            {"an additional loss", m.NetExtraLoss.contains(n) ? m.NetExtraLoss(n) : 0.0, ExtraLossRange},
        };
        // Values are compared as doubles, to which floats convert exactly, so a stored 100 percent
        // still lies within the closed range.
        for (const Field& f : fields) {
            if (!f.range.contains(f.value)) {
                message = QStringLiteral("net %1 has %2 of %3").arg(n).arg(QLatin1String(f.name), Number(f.value));
                return false;
            }
        }
    }
    return true;
}

// Stored indices the rest of the program relies on.
bool CheckModel(const NetworkModel& m, QString& message) {
    // Every pair is checked, not just members, so a unit that joins a net later already has a
    // system that exists. The oldest layout stores no such table and passes with the system 1 set
    // by `allocate`.
    for (int u = 1; u <= m.nUnits(); ++u) {
        for (int n = 1; n <= m.nNets(); ++n) {
            const int s = m.MemberSystem(n, u);
            if (s < 1 || s > m.nSystems()) {
                message = QStringLiteral("unit %1 uses system %2 in net %3, but there are %4 systems")
                              .arg(u)
                              .arg(s)
                              .arg(n)
                              .arg(m.nSystems());
                return false;
            }
            // Four role codes fit the role field; the fourth has no name and is shown blank.
            const int role = m.Membership(n, u) & RoleMask;
            if (role > 3) {
                message = QStringLiteral("unit %1 has role %2 in net %3").arg(u).arg(role).arg(n);
                return false;
            }
        }
    }
    return true;
}

bool ReadCurrent(ByteReader& r, NetworksContent& out, QString& message) {
    // Three 16-bit counts straight after the four marker bytes.
    if (!r.has(6)) {
        message = EndsInside(QStringLiteral("the table sizes"));
        return false;
    }
    // Read without sign: a damaged size is shown as the number its bytes hold, never below 0.
    const int nets = r.u16(), units = r.u16(), systems = r.u16();
    // Must come before `allocate`: counts of up to 65535 each could otherwise ask for a table of
    // billions of elements.
    if (!CountsWithinLimits(nets, units, systems)) {
        message = QStringLiteral("its table sizes (offsets 4 to 9) give %1 nets, %2 units and %3 systems, but a "
                                 "networks file has %4 to %5 nets, %6 to %7 units and %8 to %9 systems")
                      .arg(nets)
                      .arg(units)
                      .arg(systems)
                      .arg(MinNets)
                      .arg(MaxNets)
                      .arg(MinUnits)
                      .arg(MaxUnits)
                      .arg(MinSystems)
                      .arg(MaxSystems);
        return false;
    }
    NetworkModel& m = out.model;
    m.allocate(nets, units, systems);
    // The chain runs in file order and stops at the first failure, which has then set `message`.
    // No part can be moved, because each starts where the one before it left the cursor.
    return ReadUnits(r, m, message) && ReadSystems(r, m, message) &&
           ReadBytes(r, m.Membership.elements(), units, message, "the memberships of unit") &&
           ReadBytes(r, m.MemberSystem.elements(), units, message, "the member systems of unit") &&
           ReadNets(r, m, message) &&
           ReadCommonTail(r, out, message) && ReadOptionalBlocks(r, out, message);
}

bool ReadFixed(ByteReader& r, NetworksContent& out, QString& message) {
    NetworkModel& m = out.model;
    m.allocate(FixedNets, FixedUnits, FixedSystems);
    if (!ReadUnits(r, m, message) || !ReadSystems(r, m, message)) return false;
    // Each net has its own block: 50 memberships, 50 system numbers and the 72-byte record, 172
    // bytes in all. For 25 nets that makes 4300.
    constexpr int perNet = 2 * FixedUnits + NetBytes;
    if (!r.has(static_cast<qsizetype>(perNet) * FixedNets)) {
        message = EndsInRecord("the block of net", r.left(), perNet, FixedNets);
        return false;
    }
    for (int n = 1; n <= FixedNets; ++n) {
        // Here the units of one net stand together, the reverse of the current layout. The bytes
        // are therefore stored by index and not with ReadBytes.
        for (int u = 1; u <= FixedUnits; ++u) m.Membership(n, u) = r.u8();
        for (int u = 1; u <= FixedUnits; ++u) m.MemberSystem(n, u) = r.u8();
        m.Nets(n) = ReadNet(r);
    }
    return ReadCommonTail(r, out, message) && ReadOptionalBlocks(r, out, message);
}

bool ReadOldest(ByteReader& r, NetworksContent& out, QString& message) {
    NetworkModel& m = out.model;
    m.allocate(FixedNets, FixedUnits, FixedSystems);
    // The four bytes tried as a marker are data in this layout: the first two are the length of
    // the map file name.
    r.seek(0);
    if (!ReadNameBlock(r, out.mapFile, message, QStringLiteral("the map file name"))) return false;
    if (!ReadUnits(r, m, message)) return false;
    // This layout counted longitudes west positive.
    for (int u = 1; u <= m.nUnits(); ++u) m.Units(u).Longitude = -m.Units(u).Longitude;
    // The layout ends with the nets. Memberships, member systems and the later tables are not
    // stored and stay as `allocate` left them.
    return ReadSystems(r, m, message) && ReadNets(r, m, message);
}

}  // namespace

// Gives exactly one byte per UTF-16 unit, so lengths can be counted before or after the
// conversion. A character without a code becomes '?', and one outside the basic plane, being two
// units, becomes two.
QByteArray ToNetText(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(static_cast<char>(c));
            continue;
        }
        char b = '?';
        for (int i = 0; i < 32; ++i) {
            // U+20AC matches entry 0 and gives 0x80; U+0081 matches the unassigned entry 1 and
            // gives 0x81. A NUL character cannot match the zero entries, because the branch above
            // has taken it.
            if (HighControls[i] == c || (HighControls[i] == 0 && c == 0x80 + i)) {
                b = static_cast<char>(0x80 + i);
                break;
            }
        }
        out.append(b);
    }
    return out;
}

QString FromNetText(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // `char` may be signed, and 0x80 would then be negative and fail the range test below.
        const auto b = static_cast<uint8_t>(ch);
        if (b >= 0x80 && b < 0xA0 && HighControls[b - 0x80] != 0)
            out.append(QChar(HighControls[b - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(b)));
    }
    return out;
}

bool ReadNetworksFile(const QByteArray& bytes, NetworksContent& out, QString& message) {
    if (bytes.isEmpty()) {
        message = QStringLiteral("The networks file is empty.");
        return false;
    }
    ByteReader r(bytes);
    bool ok = false;
    // A file shorter than four bytes has no marker and goes on as the oldest layout, where the
    // name block reports the damage.
    const float marker = r.has(4) ? r.f32() : 0.0f;
    if (bytes.size() >= 4 && marker == CurrentNetMarker) {
        out.layout = NetFileLayout::Current;
        ok = ReadCurrent(r, out, message);
    } else if (bytes.size() >= 4 && marker == FixedNetMarker) {
        out.layout = NetFileLayout::Fixed;
        ok = ReadFixed(r, out, message);
    } else if (bytes.size() >= 4 && marker == MapFileMarker) {
        out.layout = NetFileLayout::MapFile;
        // Returns before the value checks, as no table was filled. The caller must look at
        // `layout` before it uses the model.
        return true;
    } else {
        out.layout = NetFileLayout::Oldest;
        // The caller may have set coverage values beforehand; clearing them shows that this file
        // brought none.
        out.coverage.reset();
        ok = ReadOldest(r, out, message);
    }
    // The checks run once for all layouts, after the last byte is read, and like the readers they
    // leave a clause in `message` that is completed below.
    if (ok && CheckValues(out.model, message) && CheckModel(out.model, message)) return true;
    // A file with a mark is a networks file that is damaged; without one, any file reads as the
    // oldest layout, so a failure there most likely means it is no networks file at all.
    if (out.layout == NetFileLayout::Oldest)
        message = QStringLiteral("This is not a networks file: it does not begin with the mark of one, and as "
                                 "one of the oldest kind, without a mark, it is damaged: ") +
                  message + QLatin1Char('.');
    else
        message = QStringLiteral("The networks file is damaged: ") + message + QLatin1Char('.');
    return false;
}

std::optional<QByteArray> ReadNetworksBytes(QIODevice& file, QString& message) {
    // A file, unlike a pipe or a device, tells its size: a file too large is refused unread.
    const qint64 size = file.isSequential() ? -1 : file.size();
    const auto tooLarge = [&message](qint64 bytes) {
        message = QStringLiteral("This is not a networks file: it is %1 bytes long, and the largest networks file "
                                 "(%2 nets, %3 units, %4 systems and %5 pictures) has %6 bytes.")
                      .arg(bytes)
                      .arg(MaxNets)
                      .arg(MaxUnits)
                      .arg(MaxSystems)
                      .arg(MaxListedPictures)
                      .arg(MaxNetworksFileBytes);
        return std::nullopt;
    };
    // The size -1 of a sequential device passes here, so for such a device the bound is applied in
    // the loop.
    if (size > MaxNetworksFileBytes) return tooLarge(size);
    constexpr qint64 Step = 64 * 1024;
    QByteArray bytes;
    if (size > 0) bytes.reserve(size);
    for (;;) {
        const qsizetype at = bytes.size();
        bytes.resize(at + Step);
        const qint64 n = file.read(bytes.data() + at, Step);
        // Cuts off the part of the step that was not filled; after an error, where n is -1, the
        // array returns to its former length.
        bytes.resize(at + std::max<qint64>(n, 0));
        if (n < 0) {
            message = QStringLiteral("The file cannot be read: ") + file.errorString();
            return std::nullopt;
        }
        // An empty file ends here at once and gives an empty array, not a failure.
        // ReadNetworksFile then reports it as empty.
        if (n == 0) break;
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() > MaxNetworksFileBytes) return tooLarge(bytes.size());
    }
    return bytes;
}

// Writes the blocks in the order in which ReadCurrent takes them, and all five optional blocks
// whatever `optionalBlocks` says. The table sizes should satisfy CountsWithinLimits, or the file
// will be refused when it is read.
QByteArray WriteNetworksFile(const NetworksContent& c) {
    const NetworkModel& m = c.model;
    ByteWriter w;
    w.f32(CurrentNetMarker);
    w.i16(static_cast<int16_t>(m.nNets()));
    w.i16(static_cast<int16_t>(m.nUnits()));
    w.i16(static_cast<int16_t>(m.nSystems()));
    for (const UnitRecord& u : m.Units.elements()) WriteUnit(w, u);
    for (const SystemRecord& s : m.Systems.elements()) WriteSystem(w, s);
    for (uint8_t b : m.Membership.elements()) w.u8(b);
    for (uint8_t b : m.MemberSystem.elements()) w.u8(b);
    for (const NetRecord& n : m.Nets.elements()) WriteNet(w, n);
    // Content from the oldest layout has no coverage, but this layout needs the record, so a
    // default one fills its place.
    WriteCoverage(w, c.coverage.value_or(CoverageSettings{}));
    w.nameBlock(c.mapFile);
    int listed = 0;
    for (const QString& p : c.pictures) {
        if (p.isEmpty()) continue;  // an empty name would end the list early
        // No more than a reader takes.
        if (++listed > MaxListedPictures) break;
        w.nameBlock(p);
    }
    // The count of 0 that closes the list. Without it a reader would take the member heights for
    // the length of another picture name.
    w.i16(0);
    for (float h : m.MemberHeight.elements()) w.f32(h);
    for (uint8_t i : m.UnitIcon.elements()) w.u8(i);
    for (float x : m.SystemCableLoss.elements()) w.f32(x);
    for (uint8_t b : c.linkStyle) w.u8(b);
    w.i32(c.interferenceMode);
    for (double x : m.NetExtraLoss.elements()) w.f64(x);
    return w.bytes;
}

}  // namespace orv
