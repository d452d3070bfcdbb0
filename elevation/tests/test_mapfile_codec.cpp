// The ".map" byte layout: field offsets of the current layout, header checks before allocation, the
// old layout's record and text skipping, and the rounding of its float elevations.
#include <gtest/gtest.h>

#include <QBuffer>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <tuple>

#include "MapFileCodec.h"

using namespace orv;

namespace {

// Little-endian field bytes, written by hand so the checks do not lean on the codec.
template <typename T>
QByteArray Le(T v) {
    QByteArray b(sizeof(T), '\0');
    std::memcpy(b.data(), &v, sizeof(T));  // the test machines are little-endian
    return b;
}
// Fields of the packed layout can start at offsets such as 26 that are not a multiple of 4, so the
// value is copied out instead of read through a cast pointer. The caller keeps offset plus size
// within the array.
template <typename T>
T At(const QByteArray& bytes, int offset) {
    T v;
    std::memcpy(&v, bytes.constData() + offset, sizeof(T));
    return v;
}

// An old-layout record: lon (west positive), lat, heightKm, Mapmode, con, bri, minx, maxx, light,
// c1, adjust, hmin, hmax, hmoy, reserved, tag; packed into 50 bytes.
QByteArray OldRecord(float lonWest, float lat, float heightKm) {
    // The type is spelled out for the mode because a plain 2 would be an int and take four bytes.
    // The sizes add up to 12 + 2 + 20 + 2 + 12 + 2 = 50.
    QByteArray r = Le(lonWest) + Le(lat) + Le(heightKm) + Le<int16_t>(2) + Le(25.0f) + Le(60.0f) + Le(-5.0f) +
                   Le(900.0f) + Le(315.0f) + QByteArray(1, 0x03) + QByteArray(1, 0x01) + Le(-4.0f) +
                   Le(899.0f) + Le(321.5f) + QByteArray(1, 0x42) + QByteArray(1, 'a');
    // EXPECT and not ASSERT, since a fatal assertion can be used only in functions that return
    // void.
    EXPECT_EQ(r.size(), 50);
    return r;
}
// A text is a 16-bit byte count followed by the bytes, with no terminator; an empty one is just
// two zero bytes. The count would wrap for texts over 65535 bytes.
QByteArray Text(const QByteArray& t) {
    return Le<uint16_t>(static_cast<uint16_t>(t.size())) + t;
}

}  // namespace

TEST(MapFileCodec, CurrentLayoutPutsEveryFieldAtItsOffset) {
    // Width and height differ, and the cell formula treats x and y differently, so swapped axes
    // would be noticed.
    ElevationGrid grid(400, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) grid.at(x, y) = static_cast<int16_t>(x * 3 - y * 7);
    MapRecord r;
    r.lon = -73.5f;
    r.lat = 45.25f;
    r.heightKm = 50;
    r.Mapmode = 4;
    r.con = 31;
    r.bri = 71;
    r.minx = -3;
    r.maxx = 1500;
    r.light = 330;
    r.c1 = 0x0F;
    r.adjust = 0x06;
    r.hmin = -2;
    r.hmax = 1499;
    r.hmoy = 640.5f;
    r.reserved = 0x99;
    r.legacyTag = 'z';
    // These corners deliberately form no rectangle: with eight different values, two swapped
    // fields cannot pass unnoticed.
    const MapCorners c{-74.1f, -72.9f, -72.8f, -74.2f, 45.5f, 45.6f, 45.0f, 44.9f, -2};
    const QByteArray f = EncodeMapFile(grid, r, c);

    // 96 bytes before the cells plus 2 * 400 * 200 for the cells.
    ASSERT_EQ(f.size(), 160096);
    // The marker 5000.0 as a little-endian float, then the width 400 and the height 200 as 32-bit
    // integers.
    EXPECT_EQ(f.left(12), QByteArray::fromHex("00409c45"
                                              "90010000"
                                              "c8000000"));
    struct FloatField {
        int offset;
        float value;
    };
    // Nothing is padded: the two-byte mode at 24 puts con at 26. The record fills bytes 12 to 61,
    // the eight corner floats 62 to 93, city 94 and 95, and the cells begin at 96. The first entry
    // names its type because the list's element type is deduced from it.
    for (const FloatField& ff : {FloatField{12, r.lon},
                                 {16, r.lat},
                                 {20, r.heightKm},
                                 {26, r.con},
                                 {30, r.bri},
                                 {34, r.minx},
                                 {38, r.maxx},
                                 {42, r.light},
                                 {48, r.hmin},
                                 {52, r.hmax},
                                 {56, r.hmoy},
                                 {62, c.lon1},
                                 {66, c.lon2},
                                 {70, c.lon3},
                                 {74, c.lon4},
                                 {78, c.lat1},
                                 {82, c.lat2},
                                 {86, c.lat3},
                                 {90, c.lat4}}) {
        EXPECT_EQ(At<float>(f, ff.offset), ff.value) << "offset " << ff.offset;
    }
    EXPECT_EQ(At<int16_t>(f, 24), 4);
    // QByteArray holds char, which may be signed; without the cast a byte such as 0x99 could come
    // out negative.
    EXPECT_EQ(static_cast<uint8_t>(f[46]), 0x0F);
    EXPECT_EQ(static_cast<uint8_t>(f[47]), 0x06);
    EXPECT_EQ(static_cast<uint8_t>(f[60]), 0x99);
    EXPECT_EQ(f[61], 'z');
    EXPECT_EQ(At<int16_t>(f, 94), -2);
    // Row 0 (south) first, x fastest.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {399, 0}, {0, 1}, {123, 45}, {399, 199}})
        EXPECT_EQ(At<int16_t>(f, 96 + 2 * (y * 400 + x)), x * 3 - y * 7) << x << "," << y;
}

TEST(MapFileCodec, CurrentLayoutReadsBackWhatWasWritten) {
    ElevationGrid grid(7, 3);
    // The values run past the 16-bit range on purpose: i = 15 gives 31485, while i = 16 gives
    // 35584 and wraps to -29952. Both signs and both bytes of a cell are thus exercised.
    for (size_t i = 0; i < grid.cells().size(); ++i) grid.cells()[i] = static_cast<int16_t>(i * 4099 - 30000);
    MapRecord r;
    r.lon = 179.75f;
    // A mean that is not a number is accepted on reading, unlike a NaN in the centre, the height
    // or the corners.
    r.hmoy = std::numeric_limits<float>::quiet_NaN();
    r.reserved = 1;
    r.legacyTag = '\xE9';
    const MapCorners c{1, 2, 3, 4, 5, 6, 7, 8, 1};
    QByteArray bytes = EncodeMapFile(grid, r, c);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    MapFileContent content;
    ASSERT_EQ(ReadCurrentMapFile(buffer, content), MapFileStatus::Ok);
    EXPECT_EQ(content.grid.width(), 7);
    EXPECT_EQ(content.grid.height(), 3);
    EXPECT_EQ(content.grid.cells(), grid.cells());
    // Encoding the result again compares all fields at once, and bytes also match for the NaN,
    // which would never compare equal as a float.
    EXPECT_EQ(EncodeMapFile(content.grid, content.info, content.bounds), bytes);
}

TEST(MapFileCodec, HeaderSizesAreCheckedBeforeAnythingIsAllocated) {
    struct Case {
        const char* name;
        int32_t width, height;
        int64_t extraBytes;  // added to the announced length
        MapFileStatus expected;
    };
    // In 32 bits 65536 * 65536 wraps to 0, which would make such a header look like a map without
    // cells. A file that is too long is refused just like one that is too short, so the length has
    // to match exactly.
    const Case cases[] = {
        {"smallest map", 2, 2, 0, MapFileStatus::Ok},
        {"one column", 1, 50, 0, MapFileStatus::WrongFormat},
        {"one row", 50, 1, 0, MapFileStatus::WrongFormat},
        {"no cells", 0, 0, 0, MapFileStatus::WrongFormat},
        {"negative rows", 10, -10, 0, MapFileStatus::WrongFormat},
        {"huge sides", 100000, 100000, 0, MapFileStatus::WrongFormat},
        {"product wraps 32 bits", 65536, 65536, 0, MapFileStatus::WrongFormat},
        {"too many cells", MaxMapSide, MaxMapSide, 0, MapFileStatus::WrongFormat},
        {"one byte short", 10, 10, -1, MapFileStatus::Truncated},
        {"one byte long", 10, 10, 1, MapFileStatus::Truncated},
        {"a row missing", 10, 10, -20, MapFileStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 12 + 84 = 96 bytes, a complete header. A zero centre, height and corners are within the
        // accepted ranges, so just the sizes decide the outcome.
        QByteArray head = Le(5000.0f) + Le(c.width) + Le(c.height) + QByteArray(84, '\0');
        // Widening the first factor makes the whole product 64-bit; the widest cases would
        // overflow an int.
        const int64_t announced = 96 + 2 * int64_t{c.width} * c.height;
        // The lower bound keeps the filler below from getting a negative length: 10 x -10
        // announces 96 - 200 = -104 bytes. The upper bound limits the buffer to 1 MiB.
        const int64_t size = std::max<int64_t>(96, std::min<int64_t>(announced + c.extraBytes, 1 << 20));
        MapFileHeader header;
        // The parser takes the file length as a number, so huge maps can be tried without huge
        // buffers. They are given exactly the length they announce, which leaves the dimensions as
        // the reason to refuse.
        EXPECT_EQ(ParseMapFileHeader(head, c.width > 1000 ? announced : size, header), c.expected);
        if (announced + c.extraBytes <= (1 << 20)) {
            QByteArray file = head + QByteArray(size - 96, '\x11');
            QBuffer buffer(&file);
            ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
            MapFileContent content;
            // The target already holds a 3 x 3 map, so a failed read that had resized the grid
            // would be caught.
            content.grid.allocate(3, 3);
            EXPECT_EQ(ReadCurrentMapFile(buffer, content), c.expected);
            if (c.expected != MapFileStatus::Ok) EXPECT_EQ(content.grid.width(), 3);  // untouched
        }
    }
}

TEST(MapFileCodec, RecordsAndCornersBeyondAnyMapAreRefused) {
    // The largest map the map window makes: 19900 km tall at 89 N, 5000 x 10 cells. Its corners
    // reach some 2.8 million degrees east and west, and it must still open.
    MapRecord widest;
    // The last float below 180, which pushes the eastern corner as far out as it goes.
    widest.lon = 179.99998f;
    widest.lat = 89;
    widest.heightKm = 19900;
    MapCorners wide;
    // 19900 km is 179.08 degrees of latitude. Over 9 row steps and 4999 column steps that makes
    // 99467, and divided by cos 89 = 0.01745 about 5.7 million degrees of longitude, half of it on
    // each side.
    ASSERT_TRUE(ComputeCorners(widest, 5000, 10, wide));
    // Checks the premise: if ComputeCorners ever gave a smaller span, the widest case below would
    // prove nothing.
    ASSERT_GT(wide.lon3, 2e6f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(MapRecord&, MapCorners&)> change;
        MapFileStatus expected;
    };
    // Corner latitudes may lie beyond the poles, since the widest map reaches 89 + 89.5 = 178.5,
    // but 181 is too far. The NaN cases matter because comparisons such as < and > are false for
    // NaN, so a test for "too large" alone would let it through.
    const Case cases[] = {
        {"the widest map", [&](MapRecord& r, MapCorners& c) { r = widest, c = wide; }, MapFileStatus::Ok},
        {"smallest values", [](MapRecord& r, MapCorners&) { r.lon = -360, r.lat = -89, r.heightKm = 0; },
         MapFileStatus::Ok},
        {"largest values", [](MapRecord& r, MapCorners&) { r.lon = 360, r.lat = 89, r.heightKm = 19900; },
         MapFileStatus::Ok},
        {"4.9e10 km tall", [](MapRecord& r, MapCorners&) { r.heightKm = 4.9e10f; },
         MapFileStatus::WrongFormat},
        {"taller than the window allows", [](MapRecord& r, MapCorners&) { r.heightKm = 19901; },
         MapFileStatus::WrongFormat},
        {"negative height", [](MapRecord& r, MapCorners&) { r.heightKm = -1; }, MapFileStatus::WrongFormat},
        {"height not a number", [&](MapRecord& r, MapCorners&) { r.heightKm = nan; },
         MapFileStatus::WrongFormat},
        {"centre beyond 89 N", [](MapRecord& r, MapCorners&) { r.lat = 89.01f; }, MapFileStatus::WrongFormat},
        {"centre latitude not a number", [&](MapRecord& r, MapCorners&) { r.lat = nan; },
         MapFileStatus::WrongFormat},
        {"centre at 8.3e11 E", [](MapRecord& r, MapCorners&) { r.lon = 8.3e11f; },
         MapFileStatus::WrongFormat},
        {"corner at 2.6e14 W", [](MapRecord&, MapCorners& c) { c.lon4 = -2.6e14f; },
         MapFileStatus::WrongFormat},
        {"corner latitude 181", [](MapRecord&, MapCorners& c) { c.lat2 = 181; }, MapFileStatus::WrongFormat},
        {"corner not a number", [&](MapRecord&, MapCorners& c) { c.lon1 = nan; }, MapFileStatus::WrongFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapRecord r;
        r.lon = 11;
        r.lat = 57;
        r.heightKm = 10;
        // Each case starts from this valid small map and changes one thing, so a refusal can be
        // traced to that change.
        MapCorners corners{10.9f, 11.1f, 11.1f, 10.9f, 57.1f, 57.1f, 56.9f, 56.9f, 0};
        c.change(r, corners);
        QByteArray bytes = EncodeMapFile(ElevationGrid(2, 2), r, corners);
        MapFileHeader header;
        // The header parser and the full reader have to give the same verdict on the same bytes.
        EXPECT_EQ(ParseMapFileHeader(bytes, bytes.size(), header), c.expected);
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        MapFileContent content;
        EXPECT_EQ(ReadCurrentMapFile(buffer, content), c.expected);
    }

    // The old layout's record is held to the same ranges.
    const QByteArray texts = QByteArray(20, '\0') + Text("a") + Text("b") + Text("c");
    // A grid of full length, so a refusal below comes from the record and not from missing bytes.
    const QByteArray grid(OldMapGridBytes, '\0');
    for (auto [lat, heightKm, expected] : {std::tuple{46.0f, 19900.0f, MapFileStatus::Ok},
                                           {46.0f, 4.9e10f, MapFileStatus::WrongFormat},
                                           {46.0f, nan, MapFileStatus::WrongFormat},
                                           {-89.5f, 120.0f, MapFileStatus::WrongFormat}}) {
        SCOPED_TRACE(heightKm);
        QByteArray bytes = OldRecord(10, lat, heightKm) + texts + grid;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        OldMapHeader header;
        EXPECT_EQ(ParseOldMapHeader(buffer, header), expected);
    }
}

TEST(MapFileCodec, ShortFilesAreRecognisedForWhatTheyAre) {
    struct Case {
        const char* name;
        QByteArray bytes;
        MapFileStatus expected;
    };
    // The first four bytes decide: with the marker a short file is a map that was cut off, without
    // it the file is no map, and that includes an empty one.
    const Case cases[] = {
        {"empty", QByteArray(), MapFileStatus::WrongFormat},
        {"marker only", Le(5000.0f), MapFileStatus::Truncated},
        {"half a header", Le(5000.0f) + QByteArray(40, '\0'), MapFileStatus::Truncated},
        {"no marker",
         QByteArray("just some text that is not a map at all, long enough for a header.........."
                    "................."),
         MapFileStatus::WrongFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QBuffer wants a pointer to a modifiable array, and the case is const.
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        MapFileContent content;
        EXPECT_EQ(ReadCurrentMapFile(buffer, content), c.expected);
    }
}

TEST(MapFileCodec, OldLayoutRecordIsConvertedAndTheTextsSkipped) {
    struct Case {
        const char* name;
        float storedLon;  // west positive
        float lon;        // east positive
        QByteArray third;
        char tag;
    };
    // The stored sign is flipped. Stored -180 would become +180 and is moved to -180, while 180.9
    // becomes -180.9 and is kept, as the limit lies at 181.
    const Case cases[] = {
        {"west of Greenwich", 73.5f, -73.5f, "Montreal", 'M'},
        {"east near the date line", -179.5f, 179.5f, "x", 'x'},
        {"180 east becomes 180 west", -180.0f, -180.0f, "Tag", 'T'},
        {"just inside the limit", 180.9f, -180.9f, "q", 'q'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = OldRecord(c.storedLon, 46.0f, 120.0f) + QByteArray(20, '\x7F') +
                          Text("first text") + Text("") + Text(c.third);
        // Taken before the grid is appended, so it is where the floats begin. For "Montreal" that
        // is 50 + 20 + 12 + 2 + 10 = 94.
        const int64_t gridOffset = file.size();
        file += QByteArray(OldMapGridBytes, '\0');
        QBuffer buffer(&file);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        OldMapHeader header;
        ASSERT_EQ(ParseOldMapHeader(buffer, header), MapFileStatus::Ok);
        EXPECT_EQ(header.info.lon, c.lon);
        // The tag is the first character of the third text; the 'a' in the record itself is not
        // used.
        EXPECT_EQ(header.info.legacyTag, c.tag);
        EXPECT_EQ(header.gridOffset, gridOffset);
        EXPECT_EQ(header.info.lat, 46.0f);
        EXPECT_EQ(header.info.heightKm, 120.0f);
        EXPECT_EQ(header.info.Mapmode, 2);
        EXPECT_EQ(header.info.light, 315.0f);
        EXPECT_EQ(header.info.c1, 0x03);
        EXPECT_EQ(header.info.adjust, 0x01);
        EXPECT_EQ(header.info.hmoy, 321.5f);
        EXPECT_EQ(header.info.reserved, 0x42);
    }
}

TEST(MapFileCodec, OldLayoutThatIsNoMapOrIsCutShortIsRefused) {
    const QByteArray texts = QByteArray(20, '\0') + Text("a") + Text("b") + Text("c");
    struct Case {
        const char* name;
        QByteArray bytes;
        MapFileStatus expected;
    };
    // The old layout has no marker and starts with the longitude, so a value of 181 or more either
    // way, or NaN, means that the file is no map. Once a plausible record is read, missing bytes
    // count as truncation: a text that claims 65535 bytes but has 3, or a grid that lacks a single
    // byte.
    const Case cases[] = {
        {"lon beyond 181", OldRecord(181.0f, 0, 10) + texts + QByteArray(OldMapGridBytes, 0),
         MapFileStatus::WrongFormat},
        {"lon below -181", OldRecord(-200.0f, 0, 10) + texts + QByteArray(OldMapGridBytes, 0),
         MapFileStatus::WrongFormat},
        {"lon not a number",
         OldRecord(std::numeric_limits<float>::quiet_NaN(), 0, 10) + texts + QByteArray(OldMapGridBytes, 0),
         MapFileStatus::WrongFormat},
        {"shorter than a record", OldRecord(10, 0, 10).left(30), MapFileStatus::WrongFormat},
        {"grid cut short", OldRecord(10, 0, 10) + texts + QByteArray(OldMapGridBytes - 1, 0),
         MapFileStatus::Truncated},
        {"text longer than the file",
         OldRecord(10, 0, 10) + QByteArray(20, '\0') + Le<uint16_t>(0xFFFF) + "abc",
         MapFileStatus::Truncated},
        {"ends inside the unused bytes", OldRecord(10, 0, 10) + QByteArray(5, '\0'),
         MapFileStatus::Truncated},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        OldMapHeader header;
        EXPECT_EQ(ParseOldMapHeader(buffer, header), c.expected);
    }
}

TEST(MapFileCodec, OldLayoutElevationsRoundToNearestEven) {
    struct Case {
        float in;
        int16_t out;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Ties go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14. Values beyond 16 bits are
    // held at the nearest limit and NaN becomes 0; converting such floats directly would be
    // undefined behaviour in C++.
    const Case cases[] = {
        {12.5f, 12},     {13.5f, 14},  {-0.5f, 0},        {-1.5f, -2},    {2.4999f, 2},
        {-2.6f, -3},     {0, 0},       {32767.4f, 32767}, {40000, 32767}, {-32768.4f, -32768},
        {-1e9f, -32768}, {inf, 32767}, {-inf, -32768},    {nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(OldMapElevation(c.in), c.out) << c.in;
}

TEST(MapFileCodec, OldGridIsFilledColumnByColumnAndStops) {
    QByteArray floats(OldMapGridBytes, '\0');
    // The floats lie row by row, so cell (300, 100) of the 513-wide grid starts at byte 4 * (100 *
    // 513 + 300) = 206400.
    auto put = [&](int x, int y, float v) { std::memcpy(floats.data() + 4 * (y * OldMapSide + x), &v, 4); };
    for (int y = 0; y < OldMapSide; ++y)
        for (int x = 0; x < OldMapSide; ++x) put(x, y, static_cast<float>(x - 2 * y) + 0.25f);
    // Two ties at mirrored positions: 12 at (1, 0) and 14 at (0, 1) also show that x and y are not
    // exchanged.
    put(1, 0, 12.5f);
    put(0, 1, 13.5f);

    ElevationGrid grid(OldMapSide, OldMapSide);
    std::vector<int> steps;
    ASSERT_TRUE(ConvertOldMapGrid(floats, grid, [&](int step) {
        steps.push_back(step);
        return true;
    }));
    // This conversion reports each of the 513 columns, while InitMapGrid asks at every eighth.
    ASSERT_EQ(steps.size(), 513u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 512);
    EXPECT_EQ(grid.at(1, 0), 12);
    EXPECT_EQ(grid.at(0, 1), 14);
    EXPECT_EQ(grid.at(512, 0), 512);
    // 0 - 2 * 512 + 0.25 = -1023.75, which rounds to -1024.
    EXPECT_EQ(grid.at(0, 512), -1024);
    EXPECT_EQ(grid.at(300, 100), 100);

    ElevationGrid stopped(OldMapSide, OldMapSide);
    EXPECT_FALSE(ConvertOldMapGrid(floats, stopped, [](int step) { return step != 40; }));
    // Column 40 is converted before the callback is asked, so it is complete: 40 - 2 * 10 + 0.25
    // rounds to 20.
    EXPECT_EQ(stopped.at(40, 10), 20);
    EXPECT_EQ(stopped.at(41, 10), 0);  // never converted
    EXPECT_EQ(stopped.at(512, 512), 0);

    ElevationGrid wrongSize(10, 10);
    // An empty callback is passed because a grid of the wrong size, or too few floats as in the
    // next call, has to be refused up front; going on would index outside one of the buffers.
    EXPECT_FALSE(ConvertOldMapGrid(floats, wrongSize, {}));
    EXPECT_FALSE(ConvertOldMapGrid(floats.left(100), grid, {}));
}
