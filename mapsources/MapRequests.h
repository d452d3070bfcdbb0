// The online map services: where they are (settings), and the arithmetic of their requests —
// street maps by centre and altitude or by extent, topographic sheets, aerial tiles on the UTM grid
// and the satellite mosaic. Plain computations, without windows or network.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "PicData.h"

namespace orv {

// Base addresses (scheme and host, "http://maps.example.org:8080") of the services, and the access
// token and client number of the street map by extent. Empty where no server is configured: no
// public server still answers these request forms, so none is built in. The token and the client
// number are secrets: they go into the request and nowhere else (never into a status text, a
// message or a log).
struct MapServiceSettings {
    QString mapPoint;        // "MapPointServer": street map by centre and altitude
    QString mapQuest;        // "MapQuestServer": street map by extent, with token
    QString mapQuestToken;   // "MapQuestToken"
    QString mapQuestClient;  // "MapQuestClient"
    QString tiger;           // "TigerServer": street map by extent
    QString toporama;        // "ToporamaServer": topographic map sheets
    QString terraserver;     // "TerraserverServer": aerial and topographic tiles
    QString landsat;         // "LandsatServer": satellite mosaic (WMS)
};
extern MapServiceSettings MapServices;
void ReadMapServiceSettings();
void ResetMapServiceSettings();
// The full URL of a request path on a service (empty when the service has no base address).
QString ServiceUrl(const QString& base, const QString& path);

// A single-precision value as its decimal text with `decimals` decimals and '.' as decimal mark
// (the value as the user sees it, not its binary expansion).
QString SingleText(float value, int decimals);

// --- Street map by centre and altitude ---
struct StreetMapProjection {
    float CentreLat = 0, CentreLon = 0;
    double RadiusKm = 0;
    float ExtentKm = 0;
    int32_t MapWidth = 0, MapHeight = 0;
    double SpanLat = 0, SpanLon = 0;
    double CosLat0 = 0, SinLat0 = 0, CosLon0 = 0, SinLon0 = 0;
    double PixelsPerUnit = 0, HalfWidth = 0, HalfHeight = 0;
    int16_t Region = 1;
    int32_t Altitude = 0;
};
// Steps 3 to 9 of the request: centre, extent, size, region and altitude, for a picture of
// width x height pixels. `RadiusKm` uses EllipsoidA and EllipsoidB.
StreetMapProjection PlanStreetMap(const PicData& target, int width, int height, int16_t region);
QString StreetMapPath(const StreetMapProjection& p);
// Steps 12 to 15 once the picture arrived with its own size. False when it has no area.
bool SetStreetMapPicture(StreetMapProjection& p, int pictureWidth, int pictureHeight);
// Orthographic projection of a position onto the downloaded picture.
enum class Projected { FarSide, Outside, Inside };
Projected ProjectToPicture(const StreetMapProjection& p, double lat, double lon, float& x, float& y);
// Block size of the reprojection.
int StreetMapBlockSize(const StreetMapProjection& p);

// --- Street maps by extent ---
struct StreetMapBox {
    float centreLat = 0, centreLon = 0;
    int32_t width = 0, height = 0;  // request size, pixels
    double scale = 0;
    double spanLat = 0, spanLon = 0;  // degrees the answer covers
};
// Empty when the centre lies on a pole (no longitude scale there).
std::optional<StreetMapBox> PlanStreetMapBox(const PicData& target, int width, int height);
// The request path; `token` and `client` are the service's (secret) values.
QString StreetMapBoxPath(const StreetMapBox& b, const QString& token, const QString& client);
// Empty when the picture spans no latitude or no longitude.
std::optional<QString> UsaStreetMapPath(const PicData& target, int width, int height);

// --- Topographic map sheets ---
// The sheet file name holding the point (".gif"), empty outside 40..68 N, 53..142 W.
QString SheetForPoint(double lat, double lon, int16_t product, QString& firstFolder, QString& secondFolder,
                      QString& seriesFolder);
// Size in degrees of latitude of the sheet named (1 or 0.25), with its south edge and east edge; 0
// when the text is not a sheet name (the outputs are then not touched).
float SheetToCorner(const QString& name, float& south, float& east);
// "/" + first + "/" + second + "/" + series + "/" + file.
QString SheetRequestPath(const QString& first, const QString& second, const QString& series, const QString& file);

// --- Aerial and topographic tiles ---
struct AerialTileKind {
    int T = 0;       // request theme
    int S = 10;      // request scale
    double m = 1;    // metres per tile pixel
};
AerialTileKind AerialTileKindOf(int16_t option);
QString AerialTilePath(const AerialTileKind& k, int64_t X, int64_t Y, int32_t Z);
QString AerialTileCacheName(const AerialTileKind& k, int64_t X, int64_t Y, int32_t Z);
// Tile column and row of a UTM position (whole metres as LatLonToUtm gives them).
int64_t AerialTileIndex(double metres, double m);

// --- Satellite mosaic ---
struct SatelliteBox {
    float lonMin = 0, latMin = 0, lonMax = 0, latMax = 0;
};
SatelliteBox SatelliteBoxOf(const PicData& target);
QString SatelliteMapPath(const SatelliteBox& b, int width, int height);

}  // namespace orv
