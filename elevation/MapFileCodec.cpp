// Byte layout of ".map" files, current and old.
#include "MapFileCodec.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orv {
namespace {

// Little-endian field writer and reader over a byte buffer.
class Packer {
public:
    explicit Packer(char* out) : p_(out) {}
    // The argument's type alone decides how many bytes are written and how far the position moves,
    // so a field's declared type is part of the file layout. Nothing checks the end of the buffer:
    // the caller must provide room for all the fields it puts.
    template <typename T>
    void put(T v) {
        // A float travels as its 32-bit pattern, copied with memcpy, so the value comes back bit
        // for bit and no pointer of the wrong type is dereferenced.
        if constexpr (std::is_same_v<T, float>) {
            uint32_t bits;
            std::memcpy(&bits, &v, 4);
            qToLittleEndian(bits, p_);
        } else {
            qToLittleEndian(v, p_);
        }
        p_ += sizeof(T);
    }

private:
    char* p_;
};

class Unpacker {
public:
    explicit Unpacker(const char* in) : p_(in) {}
    template <typename T>
    T get() {
        T v;
        if constexpr (std::is_same_v<T, float>) {
            const uint32_t bits = qFromLittleEndian<uint32_t>(p_);
            std::memcpy(&v, &bits, 4);
        } else {
            v = qFromLittleEndian<T>(p_);
        }
        p_ += sizeof(T);
        return v;
    }

private:
    const char* p_;
};

// Reads exactly `count` bytes into `out`.
MapFileStatus ReadExactly(QIODevice& device, int64_t count, QByteArray& out, QString* message) {
    // The buffer gets its full size before the loop, so the caller must bound `count` first. The
    // loop is needed because a device may return fewer bytes than asked for without being at its
    // end.
    out.resize(count);
    int64_t done = 0;
    while (done < count) {
        const int64_t got = device.read(out.data() + done, count - done);
        if (got < 0) {
            if (message) *message = device.errorString();
            return MapFileStatus::ReadError;
        }
        if (got == 0) {
            // Cutting the buffer to the bytes that arrived lets a caller still examine a short
            // head, as ReadCurrentMapFile does with the marker.
            out.truncate(done);
            return MapFileStatus::Truncated;
        }
        done += got;
    }
    return MapFileStatus::Ok;
}

int64_t Remaining(QIODevice& device) {
    return device.size() - device.pos();
}

}  // namespace

// The order of the puts is the file layout and must match UnpackMapRecord field by field. The
// sizes add up to MapRecordPackedSize: 12 for three floats, 2 for Mapmode, 20 for five floats, 2
// for c1 and adjust, 12 for three heights and 2 for the last two bytes, 50 in all.
void PackMapRecord(const MapRecord& r, char* out) {
    Packer p(out);
    p.put(r.lon);
    p.put(r.lat);
    p.put(r.heightKm);
    p.put(r.Mapmode);
    p.put(r.con);
    p.put(r.bri);
    p.put(r.minx);
    p.put(r.maxx);
    p.put(r.light);
    p.put(r.c1);
    p.put(r.adjust);
    p.put(r.hmin);
    p.put(r.hmax);
    p.put(r.hmoy);
    p.put(r.reserved);
    p.put(static_cast<uint8_t>(r.legacyTag));
}

MapRecord UnpackMapRecord(const char* in) {
    Unpacker u(in);
    MapRecord r;
    r.lon = u.get<float>();
    r.lat = u.get<float>();
    r.heightKm = u.get<float>();
    r.Mapmode = u.get<int16_t>();
    r.con = u.get<float>();
    r.bri = u.get<float>();
    r.minx = u.get<float>();
    r.maxx = u.get<float>();
    r.light = u.get<float>();
    r.c1 = u.get<uint8_t>();
    r.adjust = u.get<uint8_t>();
    r.hmin = u.get<float>();
    r.hmax = u.get<float>();
    r.hmoy = u.get<float>();
    r.reserved = u.get<uint8_t>();
    r.legacyTag = static_cast<char>(u.get<uint8_t>());
    return r;
}

// Eight floats and a 16-bit city make 32 + 2 = 34 bytes, which is MapCornersPackedSize. All
// longitudes come before the latitudes, and UnpackMapCorners relies on the same order.
void PackMapCorners(const MapCorners& c, char* out) {
    Packer p(out);
    for (float v : {c.lon1, c.lon2, c.lon3, c.lon4, c.lat1, c.lat2, c.lat3, c.lat4}) p.put(v);
    p.put(c.city);
}

MapCorners UnpackMapCorners(const char* in) {
    Unpacker u(in);
    MapCorners c;
    for (float* v : {&c.lon1, &c.lon2, &c.lon3, &c.lon4, &c.lat1, &c.lat2, &c.lat3, &c.lat4})
        *v = u.get<float>();
    c.city = u.get<int16_t>();
    return c;
}

QByteArray EncodeMapFile(const ElevationGrid& grid, const MapRecord& record, const MapCorners& corners) {
    const int64_t cells = int64_t{grid.width()} * grid.height();
    // The buffer may start uninitialized because the marker and sizes (12 bytes), the record (50),
    // the corners (34) and the cells together fill it completely. A 513 x 513 grid gives 96 + 2 *
    // 263169 = 526434 bytes.
    QByteArray bytes(MapFileHeaderSize + 2 * cells, Qt::Uninitialized);
    char* out = bytes.data();
    Packer head(out);
    head.put(MapFileMarker);
    head.put(static_cast<int32_t>(grid.width()));
    head.put(static_cast<int32_t>(grid.height()));
    PackMapRecord(record, out + 12);
    PackMapCorners(corners, out + 12 + MapRecordPackedSize);
    char* cellsOut = out + MapFileHeaderSize;
    // On a little-endian machine the cells already have the file's byte order and can be copied as
    // one block. An empty grid skips the copy, since its data pointer may be null.
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        if (cells > 0) std::memcpy(cellsOut, grid.data(), static_cast<size_t>(cells) * 2);
    } else {
        Packer p(cellsOut);
        for (int16_t v : grid.cells()) p.put(v);
    }
    return bytes;
}

bool HasMapFileMarker(const QByteArray& head) {
    if (head.size() < 4) return false;
    // Exact comparison works because 5000 has an exact float form. A file in the old layout starts
    // with its lon, which must lie between -181 and 181, so it cannot be mistaken for the marker.
    return Unpacker(head.constData()).get<float>() == MapFileMarker;
}

MapFileStatus ParseMapFileHeader(const QByteArray& head, int64_t fileSize, MapFileHeader& out) {
    if (head.size() < MapFileHeaderSize) return MapFileStatus::Truncated;
    if (!HasMapFileMarker(head)) return MapFileStatus::WrongFormat;
    Unpacker u(head.constData() + 4);
    const int32_t width = u.get<int32_t>();
    const int32_t height = u.get<int32_t>();
    // The product is formed in 64 bits and limited separately from the sides: 8192 x 8192 is
    // exactly MaxMapCells and passes, while 16384 x 16384 is refused although both sides are
    // allowed.
    if (width < MinMapSide || height < MinMapSide || width > MaxMapSide || height > MaxMapSide ||
        int64_t{width} * height > MaxMapCells)
        return MapFileStatus::WrongFormat;
    // The size must match exactly, so a file with extra bytes at its end gets Truncated as well.
    if (fileSize != MapFileHeaderSize + 2 * int64_t{width} * height) return MapFileStatus::Truncated;
    const MapRecord info = UnpackMapRecord(head.constData() + 12);
    const MapCorners bounds = UnpackMapCorners(head.constData() + 12 + MapRecordPackedSize);
    // A record or corners beyond what any map has would overflow the model and the side files.
    if (!MapRecordInRange(info) || !MapCornersInRange(bounds)) return MapFileStatus::WrongFormat;
    out.width = width;
    out.height = height;
    out.info = info;
    out.bounds = bounds;
    return MapFileStatus::Ok;
}

MapFileStatus ReadCurrentMapFile(QIODevice& device, MapFileContent& out, QString* message) {
    if (!device.seek(0)) {
        if (message) *message = device.errorString();
        return MapFileStatus::ReadError;
    }
    QByteArray head;
    MapFileStatus status = ReadExactly(device, MapFileHeaderSize, head, message);
    // A short file counts as a cut-off map only if its marker is there. Without it, or with fewer
    // than four bytes, the answer is WrongFormat.
    if (status == MapFileStatus::Truncated && !HasMapFileMarker(head)) return MapFileStatus::WrongFormat;
    if (status != MapFileStatus::Ok) return status;
    MapFileHeader header;
    status = ParseMapFileHeader(head, device.size(), header);
    if (status != MapFileStatus::Ok) return status;

    // The grid is allocated after the header has passed, so its memory is bounded by MaxMapCells
    // and matches the real file size.
    ElevationGrid grid(header.width, header.height);
    const int64_t bytes = 2 * int64_t{header.width} * header.height;
    char* cells = reinterpret_cast<char*>(grid.data());
    // The bytes go straight into the grid's own cells, without a second buffer. On a big-endian
    // machine they are swapped in place afterwards.
    for (int64_t done = 0; done < bytes;) {
        const int64_t got = device.read(cells + done, bytes - done);
        if (got < 0) {
            if (message) *message = device.errorString();
            return MapFileStatus::ReadError;
        }
        if (got == 0) return MapFileStatus::Truncated;
        done += got;
    }
    if constexpr (Q_BYTE_ORDER != Q_LITTLE_ENDIAN) {
        for (int16_t& v : grid.cells()) v = qFromLittleEndian(v);
    }
    out.grid = std::move(grid);
    out.info = header.info;
    out.bounds = header.bounds;
    return MapFileStatus::Ok;
}

MapFileStatus ParseOldMapHeader(QIODevice& device, OldMapHeader& out, QString* message) {
    if (!device.seek(0)) {
        if (message) *message = device.errorString();
        return MapFileStatus::ReadError;
    }
    QByteArray bytes;
    MapFileStatus status = ReadExactly(device, MapRecordPackedSize, bytes, message);
    if (status == MapFileStatus::Truncated) return MapFileStatus::WrongFormat;  // too short to hold a record
    if (status != MapFileStatus::Ok) return status;
    MapRecord info = UnpackMapRecord(bytes.constData());
    // Not-a-number fails both comparisons too.
    if (!(info.lon > -181.0f && info.lon < 181.0f)) return MapFileStatus::WrongFormat;

    // The unused bytes are read and dropped to bring the device to the first text at offset 70.
    status = ReadExactly(device, OldMapTextsOffset - MapRecordPackedSize, bytes, message);
    if (status != MapFileStatus::Ok) return status;
    QByteArray text;
    // Each pass replaces `text`, so after the loop it holds the third one, whose first character
    // becomes legacyTag. The first two are read just to get past them.
    for (int i = 0; i < 3; ++i) {
        status = ReadExactly(device, 2, bytes, message);
        if (status != MapFileStatus::Ok) return status;
        const uint16_t length = qFromLittleEndian<uint16_t>(bytes.constData());
        // The announced length is compared with what is left in the file before a buffer of that
        // length is made.
        if (length > Remaining(device)) return MapFileStatus::Truncated;
        status = ReadExactly(device, length, text, message);
        if (status != MapFileStatus::Ok) return status;
    }
    if (Remaining(device) < OldMapGridBytes) return MapFileStatus::Truncated;

    // The sign flip makes east positive, and the wrap brings the result below 180: a stored -180.5
    // becomes 180.5 and then -179.5. The range check comes after this, so it judges the converted
    // value.
    info.lon = -info.lon;
    if (info.lon >= 180.0f) info.lon -= 360.0f;
    if (!MapRecordInRange(info)) return MapFileStatus::WrongFormat;
    // A one-character field is padded with a blank when the text is empty.
    info.legacyTag = text.isEmpty() ? ' ' : text.at(0);
    out.info = info;
    // The device now stands just behind the third text, where the floats begin. The offset varies
    // from file to file with the lengths of the texts.
    out.gridOffset = device.pos();
    return MapFileStatus::Ok;
}

int16_t OldMapElevation(float metres) {
    // This test must come first, because clamp does not catch not-a-number and converting it to an
    // integer is undefined.
    if (std::isnan(metres)) return 0;
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4. Clamping happens before the
    // narrowing cast, so 40000 ends as 32767 instead of wrapping.
    const double v = std::nearbyint(static_cast<double>(metres));
    return static_cast<int16_t>(std::clamp(v, double{std::numeric_limits<int16_t>::min()},
                                           double{std::numeric_limits<int16_t>::max()}));
}

bool ConvertOldMapGrid(const QByteArray& floats, ElevationGrid& grid, const ProgressSink& progress) {
    if (floats.size() < OldMapGridBytes || grid.width() != OldMapSide || grid.height() != OldMapSide)
        return false;

    const char* in = floats.constData();
    for (int x = 0; x < OldMapSide; ++x) {
        for (int y = 0; y < OldMapSide; ++y) {
            // The floats are stored row by row while the loop runs by columns, hence the computed
            // offset: cell (2, 1) is float 1 * 513 + 2 = 515, at byte 2060.
            const char* cell = in + (static_cast<int64_t>(y) * OldMapSide + x) * 4;
            grid.at(x, y) = OldMapElevation(Unpacker(cell).get<float>());
        }
        if (!Report(progress, x)) return false;
    }
    return true;
}

}  // namespace orv
