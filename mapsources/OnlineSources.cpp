// The online merge sources: street maps, topographic sheets, aerial tiles and the satellite mosaic.
#include "OnlineSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "Download.h"
#include "Geodesy.h"
#include "MapRequests.h"
#include "MergeContract.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {

namespace {

const QString kNoPicture = QStringLiteral("Unabled to get Map picture");

void ShowStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

// The four corners of a window, corner 1 top-left to corner 4 bottom-left.
void Corners(const frmPic* w, float lon[4], float lat[4]) {
    lon[0] = w->lon1, lon[1] = w->lon2, lon[2] = w->lon3, lon[3] = w->lon4;
    lat[0] = w->lat1, lat[1] = w->lat2, lat[2] = w->lat3, lat[3] = w->lat4;
}

bool CornersValid(const frmPic* w) {
    float lon[4], lat[4];
    Corners(w, lon, lat);
    for (int k = 0; k < 4; ++k)
        if (!std::isfinite(lon[k]) || !std::isfinite(lat[k]) || std::fabs(lat[k]) > 90) return false;
    return true;
}

// Copies a picture that loaded into the cache, whole or not at all.
void KeepInCache(const QString& from, const QString& cacheFile) {
    QFile f(from);
    if (!f.open(QIODevice::ReadOnly)) return;
    SaveFileAtomic(cacheFile, f.readAll());
}

// The folder of a stored setting, with '/' separators and no trailing one.
QString CacheFolder(const QString& setting) {
    QString p = NormalizeStoredPath(setting.trimmed());
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    return p;
}

// A downloaded picture that did not load: nothing more when the user stopped its decode; the
// picture reader's refusal when the answer was a picture it would not decode (too large, a frame
// beyond the limit, a damaged picture); when the answer was no picture at all, a warning that names
// what the server sent instead.
void SayNotLoaded(const QString& readerError, const QString& file, const QString& contentType) {
    if (TaskState == 0) return;
    if (!readerError.isEmpty() && !readerError.contains(QLatin1String("it is not a PNG, JPEG")))
        MsgBox(readerError, MsgButtons::Ok, MsgIcon::Warning);
    else
        NotAPictureError(file, contentType);
}

// A street map source's single picture: download it into the run's temporary file and load it as
// the working picture. A service may answer GIF, PNG or JPEG data: whatever loads as a picture is
// taken; an answer that is no picture (an error page) ends the run with a warning that names what
// the server sent instead.
bool FetchOnePicture(MergeRun& run, const QString& url, const QString& title) {
    const QString file = run.tempFile(QStringLiteral(".img"));
    if (file.isEmpty()) {
        run.failSaying(QStringLiteral("No temporary file could be made."));
        return false;
    }
    DownloadAnswer got;
    const DownloadResult answer = DownloadFile(url, file, title, true, true, nullptr, DownloadKind::MapPicture, &got);
    if (answer == DownloadNoConnection || answer == DownloadFailed) {
        run.failSaying(kNoPicture);
        return false;
    }
    QString refused;
    if (!run.loadWork(file, &refused)) {
        SayNotLoaded(refused, file, got.contentType);
        run.failSaying(kNoPicture);
        return false;
    }
    return true;
}

// Street maps by extent: the answer placed by a linear relation around its centre.
void WarpByExtent(MergeRun& run, int16_t mode, float lat0, float lon0, double spanLat, double spanLon) {
    const double Wp = run.work().width(), Hp = run.work().height();
    float lon[4], lat[4];
    Corners(run.target(), lon, lat);
    WarpCorners c;
    for (int k = 0; k < 4; ++k) {
        c.x[size_t(k)] = float(Wp * (0.5 + (double(lon[k]) - lon0) / spanLon));
        c.y[size_t(k)] = float(Hp * (0.5 + (double(lat0) - lat[k]) / spanLat));
    }
    TaskStepTotal = float(run.height());
    run.warp(c, mode);
}

}  // namespace

void GetStreetMap(int16_t mode, frmPic* target, int16_t region) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(target)) return;
    MergeRun run(target, QStringLiteral("MapPoint"));
    run.hideMarks();
    run.beginTask(1);
    if (run.stopped()) return;
    if (!CornersValid(target)) {
        run.failSaying(QStringLiteral("The picture's corners are not valid positions."));
        return;
    }
    StreetMapProjection p = PlanStreetMap(*target, run.width(), run.height(), region);
    if (!FetchOnePicture(run, ServiceUrl(MapServices.mapPoint, StreetMapPath(p)), QStringLiteral("MapPoint")))
        return;
    if (!SetStreetMapPicture(p, run.work().width(), run.work().height())) {
        run.failSaying(kNoPicture);
        return;
    }
    run.beginTask(10);
    run.detachProgress();
    const int b = StreetMapBlockSize(p);
    const int W = run.width(), H = run.height();
    for (int y = 0; y <= H; y += b) {
        for (int x = 0; x <= W; x += b) {
            const float px[4] = {float(x), float(x + b - 1), float(x + b - 1), float(x)};
            const float py[4] = {float(y), float(y), float(y + b - 1), float(y + b - 1)};
            WarpCorners c;
            bool farSide = false;
            for (int k = 0; k < 4; ++k) {
                float lon = 0, lat = 0;
                PixelToLonLat(target, px[k], py[k], lon, lat);
                if (ProjectToPicture(p, lat, lon, c.x[size_t(k)], c.y[size_t(k)]) == Projected::FarSide)
                    farSide = true;
            }
            // A block reaching the far hemisphere has no place in the picture: it is left alone.
            if (!farSide) {
                TaskStepTotal = float(H);
                run.warpRect(x, y, b, b, c, mode);
            }
            if (run.stopped()) return;
        }
        SetProgress(float(y + b));
        if (PictureSurface* box = run.picture()) box->update();
    }
    run.finish();
}

void GetStreetMapBox(int16_t mode, frmPic* target) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(target)) return;
    MergeRun run(target, QStringLiteral("MapQuest"));
    run.hideMarks();
    run.beginTask(1);
    if (run.stopped()) return;
    const std::optional<StreetMapBox> box =
        CornersValid(target) ? PlanStreetMapBox(*target, run.width(), run.height()) : std::nullopt;
    if (!box) {
        run.failSaying(QStringLiteral("No street map can be asked for a picture centred on a pole."));
        return;
    }
    // The request carries the service's token: it is handed to the download and shown nowhere.
    const QString url = ServiceUrl(MapServices.mapQuest,
                                   StreetMapBoxPath(*box, MapServices.mapQuestToken, MapServices.mapQuestClient));
    if (!FetchOnePicture(run, url, QStringLiteral("MapQuest"))) return;
    run.beginTask(10);
    WarpByExtent(run, mode, box->centreLat, box->centreLon, box->spanLat, box->spanLon);
    run.finish();
}

void GetUsaStreetMap(int16_t mode, frmPic* target) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(target)) return;
    MergeRun run(target, QStringLiteral("Tiger"));
    run.beginTask(1);
    if (run.stopped()) return;
    const std::optional<QString> path =
        CornersValid(target) ? UsaStreetMapPath(*target, run.width(), run.height()) : std::nullopt;
    if (!path) {
        run.failSaying(QStringLiteral("The picture covers no area."));
        return;
    }
    if (!FetchOnePicture(run, ServiceUrl(MapServices.tiger, *path), QStringLiteral("Tiger"))) return;
    run.beginTask(10);
    float lon[4], lat[4];
    Corners(target, lon, lat);
    const float lat0 = (lat[0] + lat[1] + lat[2] + lat[3]) / 4.0f, lon0 = (lon[0] + lon[1] + lon[2] + lon[3]) / 4.0f;
    const double latExtent = double(*std::max_element(lat, lat + 4)) - *std::min_element(lat, lat + 4);
    const double lonExtent = double(*std::max_element(lon, lon + 4)) - *std::min_element(lon, lon + 4);
    WarpByExtent(run, mode, lat0, lon0, latExtent, lonExtent);
    run.finish();
}

void GetSatelliteMap(int16_t mode, frmPic* window) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(window)) return;
    MergeRun run(window, QStringLiteral("LANDSAT"));
    run.beginTask(1);
    if (run.stopped()) return;
    const SatelliteBox b = SatelliteBoxOf(*window);
    if (!CornersValid(window) || !(b.lonMax > b.lonMin) || !(b.latMax > b.latMin)) {
        run.failSaying(QStringLiteral("The picture covers no area."));
        return;
    }
    const QString url = ServiceUrl(MapServices.landsat, SatelliteMapPath(b, run.width(), run.height()));
    if (!FetchOnePicture(run, url, QStringLiteral("LANDSAT"))) return;
    const double sw = run.work().width() - 1, sh = run.work().height() - 1;
    run.beginTask(10);
    TaskStepTotal = float(run.height());
    float lon[4], lat[4];
    Corners(window, lon, lat);
    WarpCorners c;
    for (int k = 0; k < 4; ++k) {
        c.x[size_t(k)] = float(sw * (double(lon[k]) - b.lonMin) / (double(b.lonMax) - b.lonMin));
        c.y[size_t(k)] = float(sh * (double(b.latMax) - lat[k]) / (double(b.latMax) - b.latMin));
    }
    run.warp(c, mode);
    run.finish();
}

bool ToporamaCanRun() {
    return !MapServices.toporama.isEmpty() || QFileInfo(CacheFolder(ToporamaPath)).isDir();
}

bool TerraserverCanRun() {
    return !MapServices.terraserver.isEmpty() || QFileInfo(CacheFolder(TerraserverPath)).isDir();
}

void GetTopoTiles(int16_t mode, int16_t product, frmPic* window) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(window)) return;
    float lon[4], lat[4];
    Corners(window, lon, lat);
    const double h = product <= 0 ? 1 : 0.25, w = product <= 0 ? 2 : 0.5;
    // The sheets that cover the picture, by whole indices: the south-west corner of sheet (i, j) is
    // (i h, j w). Worked out before anything starts, so that a picture no sheet covers is refused.
    struct Sheet {
        double sLat, sLon;
        QString file, first, second, series;
    };
    std::vector<Sheet> sheets;
    if (CornersValid(window)) {
        const int64_t iStart = int64_t(std::floor(*std::min_element(lat, lat + 4) / h));
        const int64_t iEnd = int64_t(std::floor(*std::max_element(lat, lat + 4) / h));
        const int64_t jStart = int64_t(std::floor(*std::min_element(lon, lon + 4) / w));
        const int64_t jEnd = int64_t(std::floor(*std::max_element(lon, lon + 4) / w));
        // A sheet corner lies inside the covered area only within 40..68 N and 53..142 W.
        for (int64_t i = std::max<int64_t>(iStart, int64_t(std::floor(39 / h))); i <= std::min<int64_t>(iEnd, int64_t(68 / h)); ++i) {
            for (int64_t j = std::max<int64_t>(jStart, int64_t(std::floor(-143 / w))); j <= std::min<int64_t>(jEnd, int64_t(-53 / w)); ++j) {
                Sheet s{double(i) * h, double(j) * w, {}, {}, {}, {}};
                s.file = SheetForPoint(s.sLat, s.sLon, product, s.first, s.second, s.series);
                if (!s.file.isEmpty()) sheets.push_back(s);
            }
        }
    }
    if (sheets.empty()) {
        MsgBox(QStringLiteral("Toporama sheets cover Canada only (latitudes 40 to 68 N, longitudes 53 to 142 W): "
                              "no sheet covers this picture, so nothing was merged."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const QString cache = CacheFolder(ToporamaPath);
    const bool haveServer = !MapServices.toporama.isEmpty();
    if (!haveServer && !QFileInfo(cache).isDir()) {
        MsgBox(QStringLiteral("No Toporama server is set (setting ToporamaServer) and no local sheet folder "
                              "exists: no sheet can be had, so nothing was merged."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }

    MergeRun run(window, QStringLiteral("Toporama"));
    run.beginTask(10);
    const QString merging = TaskStatusText(10);
    run.hideMarks();
    if (run.stopped()) return;
    const QString temp = run.tempFile(QStringLiteral(".gif"));
    int merged = 0;
    QString sentInstead;
    const int64_t total = int64_t(sheets.size());
    int64_t done = 0;
    for (const Sheet& sheet : sheets) {
        // The bar follows the sheets; a sheet's warp moves it on within the sheet.
        run.showPieces(done++, total);
        const double sLat = sheet.sLat, sLon = sheet.sLon;
        const QString& file = sheet.file;
        const QString request = SheetRequestPath(sheet.first, sheet.second, sheet.series, file);
        const QString sheetFolder =
            cache.isEmpty() ? QString() : cache + '/' + sheet.first + '/' + sheet.second + '/' + sheet.series;
        const QString cacheFile = sheetFolder.isEmpty() ? QString() : sheetFolder + '/' + file;
        QString picture;
        bool fromCache = false;
        if (!cacheFile.isEmpty() && QFileInfo(cacheFile).isFile()) {
            picture = cacheFile;
            fromCache = true;
        } else if (haveServer) {
            if (ToporamaSave == 1 && !sheetFolder.isEmpty()) QDir().mkpath(sheetFolder);
            ShowStatus(QStringLiteral("Get from internet... ") + file);
            if (ToporamaSave < 2 && !temp.isEmpty()) {
                DownloadAnswer got;
                const DownloadResult answer = DownloadFile(ServiceUrl(MapServices.toporama, request), temp, file,
                                                           false, false, nullptr, DownloadKind::MapPicture, &got);
                // A sheet the server does not have is left out; a broken read, an answer without any
                // data, or a stop ends the run (the download has said why, or the user stopped), so a
                // server that answers nothing is said once, not once a sheet.
                if ((answer == DownloadFailed && !IsRefusalStatus(got.httpStatus)) ||
                    (answer == DownloadNoConnection && got.reported)) {
                    run.failSaying(kNoPicture);
                    return;
                }
                if (answer == DownloadGif) picture = temp;
                // What came instead of a sheet, for the message when no sheet comes at all.
                if (answer == DownloadOther)
                    sentInstead = got.contentType.isEmpty() ? QStringLiteral("data of no named type") : got.contentType;
                else if (answer == DownloadFailed)
                    sentInstead = QStringLiteral("status %1").arg(got.httpStatus);
            }
        }
        if (!picture.isEmpty() && run.loadWork(picture)) {
            // Kept in the cache only once it proved to be a picture.
            if (!fromCache && ToporamaSave == 1 && QFileInfo(sheetFolder).isDir()) KeepInCache(temp, cacheFile);
            const QString label = ' ' + file.left(file.size() - 4).toUpper() + ' ';
            ShowStatus(merging + label);
            const double sw = run.work().width() - 1, sh = run.work().height() - 1;
            WarpCorners c;
            for (int k = 0; k < 4; ++k) {
                c.x[size_t(k)] = float(sw * (double(lon[k]) - sLon) / w);
                c.y[size_t(k)] = float(sh * (1 - (double(lat[k]) - sLat) / h));
            }
            run.warp(c, mode);
            ++merged;
            if (ToporamaGrid == 1) {
                QImage& drawn = run.drawn();
                QPainter painter(&drawn);
                QFont font(QStringLiteral("Sans Serif"));
                font.setPixelSize(9);  // "Small Fonts" at 7 points
                painter.setFont(font);
                const QFontMetrics fm(font, &drawn);
                float x = 0, y = 0;
                LonLatToPixel(window, float(sLon), float(sLat), x, y);
                const int tw = fm.horizontalAdvance(label), th = fm.height();
                const int lx = int(std::max(-1.0f, x));
                const int ly = int(std::min(float(run.height() + 1), y)) - th;
                const QColor yellow(255, 255, 0);
                painter.fillRect(QRect(QPoint(lx, ly), QPoint(lx + tw, ly + th)), yellow);
                painter.setPen(yellow);
                painter.drawLine(lx + tw, ly + th, lx + tw + th, ly + th);
                painter.drawLine(lx, ly, lx, ly - th);
                painter.setPen(Qt::black);
                painter.drawText(lx, ly + fm.ascent(), label);
                painter.end();
                run.showDrawn();
            }
        }
        if (!temp.isEmpty()) QFile::remove(temp);
        if (run.stopped()) return;
    }
    run.showPieces(total, total);
    if (merged == 0) {
        // Nothing drawn: no keep question over the unchanged picture.
        const QString where = !haveServer || ToporamaSave >= 2
                                  ? QStringLiteral("none of them is in the local sheet folder ") + cache
                                  : sentInstead.isEmpty()
                                        ? QStringLiteral("the server sent none of them as a picture")
                                        : QStringLiteral("the server sent none of them as a picture (it answered %1)")
                                              .arg(sentInstead);
        MsgBox(QStringLiteral("No Toporama sheet could be had for this picture (%1 sheets needed): %2.")
                   .arg(sheets.size())
                   .arg(where),
               MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("No Toporama sheet merged."));
        return;
    }
    run.finish();
}

void GetAerialTiles(int16_t mode, frmPic* window, int16_t option) {
    QCoreApplication::processEvents();
    if (!MergeRun::Accepts(window)) return;
    const QString cache = CacheFolder(TerraserverPath);
    const bool haveCache = !cache.isEmpty() && QFileInfo(cache).isDir();
    const bool haveServer = !MapServices.terraserver.isEmpty();
    if (!haveServer && !haveCache) {
        MsgBox(QStringLiteral("No TerraServerUSA server is set (setting TerraserverServer) and no local tile "
                              "folder exists: no tile can be had, so nothing was merged."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    MergeRun run(window, QStringLiteral("TerraServerUSA"));
    run.hideMarks();
    run.beginTask(10);
    if (run.stopped()) return;
    AerialTileKind kind = AerialTileKindOf(option);
    const int W = run.width(), H = run.height();
    const float cx = float(std::nearbyint(W / 2.0)), cy = float(std::nearbyint(H / 2.0));
    float lonC = 0, latC = 0;
    PixelToLonLat(window, cx, cy, lonC, latC);
    // Picture pixels that one tile of m metres per tile pixel spans.
    const auto tileSpan = [&](double m) {
        float xN = 0, yN = 0;
        const float latN = float(latC + (m / 5 / 6367) / 0.017453292519943278);
        LonLatToPixel(window, lonC, latN, xN, yN);
        return std::hypot(double(xN) - cx, double(yN) - cy);
    };
    double tilePx = tileSpan(kind.m);
    // Tiles finer than half a picture pixel show nothing more on the picture, only more tiles (a
    // 15 km picture at 1 m would take thousands): the resolution is made coarser, step by step up to
    // the coarsest offered (32 m), until one tile spans more than 50 picture pixels.
    const int chosenIndex = option % 10;
    int index = chosenIndex;
    while (index < 5 && std::isfinite(tilePx) && tilePx <= 50) {
        ++index;
        kind = AerialTileKindOf(int16_t((option / 10) * 10 + index));
        tilePx = tileSpan(kind.m);
    }
    const double m = kind.m;
    if (!CornersValid(window) || !std::isfinite(tilePx)) {
        MsgBox(QStringLiteral("The picture's corners are not valid positions: no TerraServerUSA tile can be "
                              "placed on it."),
               MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("The picture's corners give no tile size."));
        return;
    }
    // Even the coarsest tiles are too small on this picture, or the picture is so large that it
    // needs thousands of tiles: so many requests are not made.
    const double across = tilePx > 0 ? std::floor(2 * cx / tilePx) + 2 : HUGE_VAL;
    const double down = tilePx > 0 ? std::floor(2 * cy / tilePx) + 2 : HUGE_VAL;
    const double tiles = (across + 1) * (down + 1);
    if (tilePx < 25 || !(tiles <= 10000)) {
        const QString count = tiles < 1e12 ? QString::number(qint64(tiles)) : QStringLiteral("countless");
        MsgBox(QStringLiteral("This picture would need %1 TerraServerUSA tiles of %2 m (one tile spans %3 pixels "
                              "of it): too many to ask for. Merge the tiles over a picture of a smaller area.")
                   .arg(count)
                   .arg(int(m))
                   .arg(tilePx, 0, 'f', 1),
               MsgButtons::Ok, MsgIcon::Warning);
        run.failSaying(QStringLiteral("No TerraServerUSA tile merged."));
        return;
    }
    if (index != chosenIndex)
        ShowStatus(QStringLiteral("TerraServerUSA: %1m tiles, the finest this picture shows").arg(int(m)));
    if (tilePx < 150) run.detachProgress();
    const int64_t nx = int64_t(across), ny = int64_t(down);
    LatLonToUtm(lonC, latC, -1);
    const int32_t Z = UtmZone;
    const int64_t X0 = AerialTileIndex(UtmEasting, m) - nx / 2, Y0 = AerialTileIndex(UtmNorthing, m) - ny / 2;
    const int64_t total = (nx + 1) * (ny + 1);
    const QString temp = run.tempFile(QStringLiteral(".jpg"));
    float lon[4], lat[4];
    Corners(window, lon, lat);
    int64_t n = 0;
    int64_t merged = 0;
    for (int64_t i = 0; i <= ny; ++i) {
        const int64_t Y = Y0 + i;
        for (int64_t j = 0; j <= nx; ++j) {
            const int64_t X = X0 + j;
            // The bar follows the tiles the status counts; a tile's warp moves it on within the tile.
            run.showPieces(n, total);
            ++n;
            ShowStatus(QStringLiteral("TerraServerUSA Tile %1 of %2").arg(n).arg(total));
            WarpCorners c;
            for (int k = 0; k < 4; ++k) {
                LatLonToUtm(lon[k], lat[k], Z);
                c.x[size_t(k)] = float(UtmEasting / m - 200.0 * double(X));
                c.y[size_t(k)] = float(200.0 * double(Y) - UtmNorthing / m + 199);
            }
            const auto [xMin, xMax] = std::minmax_element(c.x.begin(), c.x.end());
            const auto [yMin, yMax] = std::minmax_element(c.y.begin(), c.y.end());
            if (*xMin < 200 && *xMax >= 0 && *yMin < 200 && *yMax >= 0) {
                bool loaded = false;
                const QString cacheFile =
                    haveCache ? cache + '/' + AerialTileCacheName(kind, X, Y, Z) : QString();
                if (!cacheFile.isEmpty() && QFileInfo(cacheFile).isFile()) {
                    // A damaged cached tile is passed over like a missing one.
                    loaded = run.loadWork(cacheFile);
                } else if (haveServer && TerraserverSave < 2 && !temp.isEmpty()) {
                    DownloadAnswer got;
                    const DownloadResult answer =
                        DownloadFile(ServiceUrl(MapServices.terraserver, AerialTilePath(kind, X, Y, Z)), temp,
                                     QStringLiteral("TerraServerUSA"), false, false, nullptr,
                                     DownloadKind::MapPicture, &got);
                    if (answer == DownloadNoConnection) {
                        // An answer without data has been said by the download itself.
                        if (!got.reported) MapFetchError();
                        run.failSaying(kNoPicture);
                        return;
                    }
                    if (answer == DownloadGif || answer == DownloadOther) {
                        QString refused;
                        if (!run.loadWork(temp, &refused)) {
                            SayNotLoaded(refused, temp, got.contentType);
                            QFile::remove(temp);
                            run.failSaying(kNoPicture);
                            return;
                        }
                        loaded = true;
                        if (TerraserverSave == 1 && haveCache) KeepInCache(temp, cacheFile);
                    }
                    QFile::remove(temp);
                }
                if (run.stopped()) return;
                if (loaded) {
                    TaskStepTotal = float(H);
                    run.warp(c, mode);
                    ++merged;
                    if (PictureSurface* box = run.picture()) box->update();
                }
                if (run.stopped()) return;
            }
            if (PictureSurface* box = run.picture()) box->update();
        }
    }
    run.showPieces(total, total);
    if (merged == 0) {
        // Nothing drawn: no keep question over the unchanged picture.
        const QString where = !haveServer || TerraserverSave >= 2
                                  ? QStringLiteral("none of them is in the local tile folder ") + cache
                                  : QStringLiteral("the server sent none of them");
        MsgBox(QStringLiteral("No TerraServerUSA tile could be had for this picture: %1.").arg(where), MsgButtons::Ok,
               MsgIcon::Warning);
        run.failSaying(QStringLiteral("No TerraServerUSA tile merged."));
        return;
    }
    run.finish();
}

}  // namespace orv
