// Request arithmetic of the online map services.
#include "MapRequests.h"

#include <algorithm>
#include <cmath>

#include "Geodesy.h"
#include "Settings.h"
#include "Utilities.h"

namespace orv {

// Shared by the whole program. A server left empty makes ServiceUrl() return an empty address.
MapServiceSettings MapServices;

namespace {

constexpr double Pi = 3.14159265358979;

template <typename T>
T Max4(T a, T b, T c, T d) {
    return std::max(std::max(a, b), std::max(c, d));
}
template <typename T>
T Min4(T a, T b, T c, T d) {
    return std::min(std::min(a, b), std::min(c, d));
}

// Halves round to the even number in the default rounding mode, so 2.5 gives "2". Going through
// qint64 keeps large values free of an exponent.
QString Whole(double v) {
    return QString::number(static_cast<qint64>(std::nearbyint(v)));
}

// A number of degrees as the requests carry it: decimal point whatever the locale.
QString Degrees(float v, int decimals) {
    QString t = SingleText(v, decimals);
    CommaToDot(t);
    return t;
}

// Letters of a 4 by 4 sheet grid, indexed by row * 4 + column, with rows counted from the south
// and columns from the east. The direction turns in every second row: A to D run westwards, E to H
// back eastwards. SheetForPoint() also takes the numbers 1 to 16 from it, and `shift` in
// SheetToCorner() computes the same order backwards, so both must change together.
constexpr const char* kSheetLayout = "ABCDHGFEIJKLPONM";

}  // namespace

// A setting that is not stored becomes an empty text, and surrounding blanks are dropped. Every
// field is overwritten, so a second call picks up changed settings.
void ReadMapServiceSettings() {
    MapServices.mapPoint = ReadSetting(QStringLiteral("MapPointServer"), QString()).trimmed();
    MapServices.mapQuest = ReadSetting(QStringLiteral("MapQuestServer"), QString()).trimmed();
    MapServices.mapQuestToken = ReadSetting(QStringLiteral("MapQuestToken"), QString()).trimmed();
    MapServices.mapQuestClient = ReadSetting(QStringLiteral("MapQuestClient"), QString()).trimmed();
    MapServices.tiger = ReadSetting(QStringLiteral("TigerServer"), QString()).trimmed();
    MapServices.toporama = ReadSetting(QStringLiteral("ToporamaServer"), QString()).trimmed();
    MapServices.terraserver = ReadSetting(QStringLiteral("TerraserverServer"), QString()).trimmed();
    MapServices.landsat = ReadSetting(QStringLiteral("LandsatServer"), QString()).trimmed();
}

void ResetMapServiceSettings() {
    MapServices = MapServiceSettings();
}

QString ServiceUrl(const QString& base, const QString& path) {
    // Slashes at the end of the base are cut because the paths built here begin with one: "base//"
    // and "/wms.cgi" give "base/wms.cgi".
    QString b = base.trimmed();
    if (b.isEmpty()) return QString();
    while (b.endsWith('/')) b.chop(1);
    return b + path;
}

// Seven significant digits drop the noise a float shows as a double. The decimals asked for are
// then filled with zeros: 100.123456 at 6 decimals gives "100.123500".
QString SingleText(float value, int decimals) {
    // The shortest text that gives the single back, then rounded to the decimals asked for.
    const double shown = QString::number(double(value), 'g', 7).toDouble();
    QString t = QString::number(shown, 'f', decimals);
    // A small negative value can round to "-0.0000"; the sign is removed when only zeros are left.
    if (t.startsWith('-') && t.mid(1).toDouble() == 0) t.remove(0, 1);
    return t;
}

// --- Street map by centre and altitude ---

StreetMapProjection PlanStreetMap(const PicData& t, int width, int height, int16_t region) {
    // Plans the request from the picture's corners: the centre is their mean, the altitude follows
    // from the latitude extent. SetStreetMapPicture() has to complete the result before
    // ProjectToPicture() can use it.
    StreetMapProjection p;
    p.CentreLat = (t.lat1 + t.lat2 + t.lat3 + t.lat4) / 4.0f;
    p.CentreLon = (t.lon1 + t.lon2 + t.lon3 + t.lon4) / 4.0f;
    const double phi = double(p.CentreLat) * Pi / 180;
    // Radius of the ellipsoid at the centre latitude: EllipsoidA at the equator, EllipsoidB at a
    // pole. The 0.001 below turns metres into kilometres.
    const double sb = std::sin(phi) / EllipsoidB, ca = std::cos(phi) / EllipsoidA;
    p.RadiusKm = 0.001 / std::sqrt(sb * sb + ca * ca);
    const float latMax = Max4(t.lat1, t.lat2, t.lat3, t.lat4), latMin = Min4(t.lat1, t.lat2, t.lat3, t.lat4);
    // Length of the north-south arc, about 111 km per degree. The width plays no part in choosing
    // the altitude.
    p.ExtentKm = float((latMax - latMin) * p.RadiusKm * Pi / 180);
    p.MapWidth = std::max(width, 150);
    p.MapHeight = std::max(height, 150);
    // Region 1 holds only west of 33 W, region 2 only east of it, and a centre south of the
    // equator takes region 3. The clamp keeps the value a valid index for the table in
    // StreetMapPath().
    if ((region == 1 && p.CentreLon > -33) || (region == 2 && p.CentreLon < -33) || p.CentreLat < 0) region = 3;
    p.Region = std::clamp<int16_t>(region, 1, 3);
    // A map of H pixels at altitude a covers a * H / 716 km, solved here for a: 100 km over 600
    // pixels gives 119.33.
    double a = double(p.ExtentKm) / p.MapHeight * 716;
    if (!std::isfinite(a) || a < 0) a = 0;
    // Rounds up so that the extent still fits, 119.33 to 120. Whole numbers stay, and 0.5 or less
    // becomes 0.
    a = a > std::max(0.5, std::floor(a)) ? std::floor(a) + 1 : std::floor(a);
    if (p.Region == 3 && a < 75) a = 75;
    // Keeps the value inside int32_t for the cast below.
    a = std::min(a, 2.0e9);
    p.Altitude = int32_t(a);
    // The 20 extra pixels come after the altitude is fixed, so they add a margin instead of
    // changing the scale. The extent is then worked out again for what is really requested: 120 *
    // 620 / 716 is 103.9 km. Altitude 0 counts as 0.5.
    p.MapHeight = std::min(p.MapHeight + 20, 2000);
    p.MapWidth = std::min(p.MapWidth + 20, 2000);
    p.ExtentKm = float(std::max(0.5, a) * p.MapHeight / 716);
    return p;
}

QString StreetMapPath(const StreetMapProjection& p) {
    static const char* const lang[4] = {"", "USA", "EUR", "WLD"};
    return QStringLiteral("/pub/agent.dll?qscr=mrdt&CenP=") + Degrees(p.CentreLat, 6) + ',' +
           Degrees(p.CentreLon, 6) + "&Lang=" + lang[p.Region] + "&Alti=" + QString::number(p.Altitude) +
           "&Size=" + QString::number(p.MapWidth) + ',' + QString::number(p.MapHeight) + "&Offs=0,0";
}

// Takes the size of the picture at hand in place of the planned one and prepares the constants for
// ProjectToPicture(). Comparisons written as !(x > 0) refuse NaN too, and on false `p` is
// unchanged.
bool SetStreetMapPicture(StreetMapProjection& p, int pictureWidth, int pictureHeight) {
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(p.ExtentKm > 0) || !(p.RadiusKm > 0)) return false;
    p.MapWidth = pictureWidth;
    p.MapHeight = pictureHeight;
    p.SpanLat = double(p.ExtentKm) / p.RadiusKm * 180 / Pi;
    const double cosLat = std::cos(double(p.CentreLat) * Pi / 180);
    // At a pole the picture's longitude span has no bound: it counts as the whole circle.
    p.SpanLon = cosLat > 1e-9 ? p.SpanLat / p.MapHeight * p.MapWidth / cosLat : 360.0;
    const double lat0 = double(p.CentreLat) * Pi / 180, lon0 = double(p.CentreLon) * Pi / 180;
    // The centre's sines and cosines are kept because ProjectToPicture() needs them for every
    // point.
    p.CosLat0 = std::cos(lat0);
    p.SinLat0 = std::sin(lat0);
    p.CosLon0 = std::cos(lon0);
    p.SinLon0 = std::sin(lon0);
    p.PixelsPerUnit = p.RadiusKm / double(p.ExtentKm) * p.MapHeight;
    p.HalfWidth = p.MapWidth / 2.0;
    p.HalfHeight = p.MapHeight / 2.0;
    return true;
}

// Orthographic projection about the map centre, which lands on HalfWidth, HalfHeight. `x` and `y`
// are written for Inside and Outside, but left alone for FarSide.
Projected ProjectToPicture(const StreetMapProjection& p, double lat, double lon, float& x, float& y) {
    const double phi = lat * Pi / 180, lam = lon * Pi / 180;
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Cosine of the longitude difference by the addition theorem, which needs no wrapping at the
    // date line.
    const double cosDl = std::cos(lam) * p.CosLon0 + std::sin(lam) * p.SinLon0;
    const double cosc = p.SinLat0 * sinPhi + p.CosLat0 * cosPhi * cosDl;
    // cosc is the cosine of the angle from the centre; below 0 the point is on the hidden half of
    // the globe. The negated test sends NaN the same way.
    if (!(cosc >= 0)) return Projected::FarSide;
    const double X = cosPhi * (std::sin(lam) * p.CosLon0 - std::cos(lam) * p.SinLon0);
    const double Y = p.CosLat0 * sinPhi - p.SinLat0 * cosPhi * cosDl;
    x = float(p.PixelsPerUnit * X + p.HalfWidth);
    // Picture rows count downwards while Y grows northwards, hence the subtraction.
    y = float(p.HalfHeight - p.PixelsPerUnit * Y);
    return x >= 0 && x < p.MapWidth && y >= 0 && y < p.MapHeight ? Projected::Inside : Projected::Outside;
}

int StreetMapBlockSize(const StreetMapProjection& p) {
    const double span = std::clamp(p.SpanLon, -1e6, 1e6);
    const double n = std::nearbyint(span);
    // The wider the span, the smaller the block: up to 1 degree gives 128, 2 degrees 64, 4 degrees
    // and more 32.
    return int(std::nearbyint(std::min(256.0, std::max(32.0, 128.0 / std::max(1.0, n)))));
}

// --- Street maps by extent ---

std::optional<StreetMapBox> PlanStreetMapBox(const PicData& t, int width, int height) {
    // Ties scale to pixels: a pixel covers scale / K degrees of latitude. The spans at the end use
    // the same relation.
    constexpr double K = 316500000;
    StreetMapBox b;
    b.centreLat = (t.lat1 + t.lat2 + t.lat3 + t.lat4) / 4.0f;
    b.centreLon = (t.lon1 + t.lon2 + t.lon3 + t.lon4) / 4.0f;
    const float latExtent = Max4(t.lat1, t.lat2, t.lat3, t.lat4) - Min4(t.lat1, t.lat2, t.lat3, t.lat4);
    const double cosLat = std::cos(double(b.centreLat) * Pi / 180);
    // At a pole the division by the cosine has no useful result, and an empty size would divide by
    // zero.
    if (!(cosLat > 1e-9) || width <= 0 || height <= 0) return std::nullopt;
    const double f = 0.788 / cosLat;
    double W = std::nearbyint(double(width)), H = std::nearbyint(double(height));
    double s = std::nearbyint(double(latExtent) / H * K);
    // Makes up for the narrowing of longitude. From about 38 degrees of latitude f is at least 1
    // and the scale grows; nearer the equator the map gets narrower instead. At 60 degrees f is
    // 1.576, at the equator 0.788.
    if (f >= 1)
        s = std::nearbyint(f * s);
    else
        W = std::nearbyint(f * W);
    W = std::max(W, 1.0);
    // Shrinks the size to at most 1280 by 1024 with its proportions kept: 2000 by 1500 becomes
    // 1365 by 1024, then 1280 by 960.
    while (H > 1024 || W > 1280) {
        if (H > 1024) {
            W = std::max(1.0, std::nearbyint(W * 1024 / H));
            H = 1024;
        }
        if (W > 1280) {
            H = std::max(1.0, std::nearbyint(H * 1280 / W));
            W = 1280;
        }
    }
    // Holds the scale to the range used for requests; a scale that is not finite becomes 5000.
    s = std::max(5000.0, std::min(110000000.0, std::isfinite(s) ? s : 5000.0));
    b.width = int32_t(W);
    b.height = int32_t(H);
    b.scale = s;
    // Taken from the final size and scale, after all rounding and limits, so the spans describe
    // the map as requested.
    b.spanLat = s / K * H;
    b.spanLon = s / K * W / 0.788;
    return b;
}

QString StreetMapBoxPath(const StreetMapBox& b, const QString& token, const QString& client) {
    auto oneDecimal = [](double v) {
        QString t = QString::number(v, 'f', 1);
        CommaToDot(t);
        return t;
    };
    // The size goes out as pixels times 0.01388889, which is 1/72: 720 pixels are sent as 10.0.
    // Fields are told apart by position and commas, so each number needs a decimal point and the
    // empty fields must stay.
    return QStringLiteral("/mq/mqserver.dll?e=0&GetMapDirect.1=Session:3,MapState:,,") + Degrees(b.centreLat, 4) +
           ',' + Degrees(b.centreLon, 4) + ',' + oneDecimal(b.width * 0.01388889) + ',' +
           oneDecimal(b.height * 0.01388889) + ',' + Whole(b.scale) +
           ",CoverageStyle:1,,DTStyle:3072,0,2147483647,MQ00031,1,1,1,-1,,-1,-1,12632256,-1,2,-1,"
           "FeatureCollection:1,PointFeature:,3072,0,,,0.0,-1,-1,32767,32767,DisplayState:0,72,Authentication.2:" +
           token + ',' + client + ",,,";
}

std::optional<QString> UsaStreetMapPath(const PicData& t, int width, int height) {
    const float lat0 = (t.lat1 + t.lat2 + t.lat3 + t.lat4) / 4.0f;
    const float lon0 = (t.lon1 + t.lon2 + t.lon3 + t.lon4) / 4.0f;
    const float latExtent = Max4(t.lat1, t.lat2, t.lat3, t.lat4) - Min4(t.lat1, t.lat2, t.lat3, t.lat4);
    const float lonExtent = Max4(t.lon1, t.lon2, t.lon3, t.lon4) - Min4(t.lon1, t.lon2, t.lon3, t.lon4);
    // This service is asked by extent in degrees, so a picture without height or width, or with
    // NaN corners, has no request.
    if (!(latExtent > 0) || !(lonExtent > 0)) return std::nullopt;
    return QStringLiteral("/cgi-bin/mapper/map.gif?&lat=") + Degrees(lat0, 5) + "&lon=" + Degrees(lon0, 5) +
           "&ht=" + Degrees(latExtent, 5) + "&wid=" + Degrees(lonExtent, 5) +
           "&tlevel=-&tvar=-&tmeth=i&mlat=&mlon=&msym=bigdot&mlabel=&murl=&conf=mapnew.con&iht=" +
           QString::number(height) + "&iwd=" + QString::number(width);
}

// --- Topographic map sheets ---

QString SheetForPoint(double lat, double lon, int16_t product, QString& firstFolder, QString& secondFolder,
                      QString& seriesFolder) {
    // Outside this area there is no sheet: the name is empty and the folders are left as they
    // were. The limits also keep the longitude band to two digits and the latitude band to one.
    if (!(lat >= 40 && lat <= 68 && lon <= -53 && lon >= -142)) return QString();
    // Offsets north of 40 N and west of 48 W. The 0.001 settles points on a sheet edge: they go to
    // the sheet north or east of it.
    double e = lat - 40 + 0.001, f = -lon - 48 - 0.001;
    // Blocks of 4 degrees of latitude by 8 of longitude. For 45.4 N 75.7 W the offsets are 5.401
    // and 27.699, so the bands are 1 and 3 and the name begins "031".
    const int latBand = int(std::floor(e / 4)), lonBand = int(std::floor(f / 8));
    const QString series = QStringLiteral("%1").arg(lonBand, 2, 10, QLatin1Char('0'));
    QString name = series + QString::number(latBand);
    e -= 4.0 * latBand;
    // Halved because a lettered sheet is 2 degrees wide but 1 high. The example has row 1 and
    // column 1, letter g, so "031g".
    f = (f - 8.0 * lonBand) / 2;
    const int row = std::clamp(int(std::floor(e)), 0, 3), column = std::clamp(int(std::floor(f)), 0, 3);
    name += QChar(kSheetLayout[row * 4 + column]).toLower();
    QString first = QStringLiteral("images"), second = QStringLiteral("b250k");
    if (product > 0) {
        // The same grid again inside the lettered sheet, a quarter degree high and half a degree
        // wide. The example gives row 1, column 3, the letter E and so number 5: "031g05".
        const int subRow = std::clamp(int(std::floor((e - row) * 4)), 0, 3);
        const int subColumn = std::clamp(int(std::floor((f - column) * 4)), 0, 3);
        const int number = kSheetLayout[subRow * 4 + subColumn] - 'A' + 1;
        name += QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        if (product == 1) {
            second = QStringLiteral("b50k");
        } else {
            first = QStringLiteral("orthoimages");
            second = QStringLiteral("o50k");
        }
    }
    firstFolder = first;
    secondFolder = second;
    seriesFolder = series;
    return name + ".gif";
}

// The reverse of SheetForPoint(), for a name without ".gif": gives the south-east corner and
// returns the sheet's height in degrees, 1 or 0.25. A malformed name returns 0 and leaves `south`
// and `east` alone.
float SheetToCorner(const QString& name, float& south, float& east) {
    const int n = int(name.size());
    if (n != 4 && n != 6) return 0;
    auto digit = [&](int i) { return name[i] >= '0' && name[i] <= '9' ? name[i].unicode() - '0' : -1; };
    if (digit(0) < 0 || digit(1) < 0 || digit(2) < 0) return 0;
    const QChar letter = name[3].toUpper();
    if (letter < 'A' || letter > 'P') return 0;
    int number = 0;
    if (n == 6) {
        if (digit(4) < 0 || digit(5) < 0) return 0;
        number = digit(4) * 10 + digit(5);
        if (number < 1 || number > 16) return 0;
    }
    // South-east corner of the numbered block: "031" starts at 44 N 72 W. Letter and number then
    // move it north and west.
    double e = -(8.0 * (digit(0) * 10 + digit(1))) - 48;
    double s = 4.0 * digit(2) + 40;
    // Rows from the south; the first and third rows run east to west, the others west to east.
    auto shift = [](int k, double size) {
        const int group = k / 4, pos = k % 4;
        return std::pair<double, double>(group, ((group % 2) == 0 ? pos : 3 - pos) * size);
    };
    // For the letter G, the seventh, the row is 1 and the shift west 2 degrees, so "031g" has its
    // corner at 45 N 74 W.
    const auto [rowA, westA] = shift(letter.unicode() - 'A', 2.0);
    s += rowA;
    e -= westA;
    if (n == 4) {
        south = float(s);
        east = float(e);
        return 1;
    }
    // Number 5 gives row 1 and 1.5 degrees west, so "031g05" has its corner at 45.25 N 75.5 W.
    const auto [rowB, westB] = shift(number - 1, 0.5);
    s += rowB * 0.25;
    e -= westB;
    south = float(s);
    east = float(e);
    return 0.25f;
}

QString SheetRequestPath(const QString& first, const QString& second, const QString& series, const QString& file) {
    return '/' + first + '/' + second + '/' + series + '/' + file;
}

// --- Aerial and topographic tiles ---

AerialTileKind AerialTileKindOf(int16_t option) {
    static const int themes[3] = {4, 1, 2};
    AerialTileKind k;
    // The tens digit picks the theme and the units digit the resolution: option 12 gives T 1, S 12
    // and m 4. A theme outside the table gives T 0.
    const int theme = option / 10, r = option % 10;
    k.T = theme >= 0 && theme <= 2 ? themes[theme] : 0;
    k.S = r + 10;
    k.m = std::ldexp(1.0, r);
    return k;
}

QString AerialTilePath(const AerialTileKind& k, int64_t X, int64_t Y, int32_t Z) {
    return QStringLiteral("/tile.ashx?T=%1&S=%2&X=%3&Y=%4&Z=%5").arg(k.T).arg(k.S).arg(X).arg(Y).arg(Z);
}

QString AerialTileCacheName(const AerialTileKind& k, int64_t X, int64_t Y, int32_t Z) {
    // The letters keep the numbers apart, so X 1 with Y 23 and X 12 with Y 3 get different names.
    return QStringLiteral("T%1S%2X%3Y%4Z%5.jpg").arg(k.T).arg(k.S).arg(X).arg(Y).arg(Z);
}

int64_t AerialTileIndex(double metres, double m) {
    // A tile is 200 pixels of `m` metres: at m 4 it covers 800 m, and 500000 m falls in tile 625.
    // floor() puts -1 m in tile -1, where a plain cast would give 0.
    return int64_t(std::floor(metres / m / 200));
}

// --- Satellite mosaic ---

SatelliteBox SatelliteBoxOf(const PicData& t) {
    // The order is west, south, east, north; the braces fill the fields by position.
    return {Min4(t.lon1, t.lon2, t.lon3, t.lon4), Min4(t.lat1, t.lat2, t.lat3, t.lat4),
            Max4(t.lon1, t.lon2, t.lon3, t.lon4), Max4(t.lat1, t.lat2, t.lat3, t.lat4)};
}

QString SatelliteMapPath(const SatelliteBox& b, int width, int height) {
    return QStringLiteral("/wms.cgi?request=GetMap&width=") + QString::number(width) + "&height=" +
           QString::number(height) +
           "&layers=modis,global_mosaic&styles=&srs=EPSG:4326&format=image/jpeg&bbox=" + Degrees(b.lonMin, 5) +
           ',' + Degrees(b.latMin, 5) + ',' + Degrees(b.lonMax, 5) + ',' + Degrees(b.latMax, 5);
}

}  // namespace orv
