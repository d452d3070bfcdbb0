#include "BestSitesRun.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "AppSettings.h"
#include "BestSites.h"
#include "ColorScale.h"
#include "CoverageFrames.h"
#include "CoveragePicture.h"
#include "CoverageSettings.h"
#include "KeepDrawing.h"
#include "LinkModel.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "OrvLibrary.h"
#include "Paths.h"
#include "PolarCoverage.h"
#include "RouteFile.h"
#include "Task.h"
#include "UnitOverlays.h"
#include "frmPic.h"

namespace orv {

namespace {

bool NetworkMode(const QString& route) {
    return route.right(3).compare(QLatin1String("net"), Qt::CaseInsensitive) == 0;
}

}  // namespace

void FindBestSites(const QString& route, float minPercent, bool saveFrames, bool useRouteElevation) {
    frmPic* pic = CurrentPicture;
    if (!pic || LinkNet == 0 || LinkUnitA == 0 || !Units.contains(LinkUnitA) || !Nets.contains(LinkNet))
        return;
    const int16_t centre = LinkUnitA, net = LinkNet, mobile = LinkUnitB;
    const bool network = NetworkMode(route);
    const auto onPicture = [pic](float lon, float lat) {
        float x = 0, y = 0;
        return LonLatToPixel(pic, lon, lat, x, y);
    };

    BestSitesSetup setup;
    setup.centre = centre;
    setup.net = net;
    if (network) {
        for (int i = 1; i <= Units.upper(); ++i) {
            const int16_t u = static_cast<int16_t>(i);
            if (u == centre || Units(u).Enabled == 0 || !Membership.contains(net, u) ||
                (Membership(net, u) & MemberBit) == 0 || !onPicture(Units(u).Longitude, Units(u).Latitude))
                continue;
            CellLinkEnd p;
            if (!LoadLinkParams(p.link, centre, u, net)) continue;
            p.unit = u;
            p.mobile = centre;
            p.net = net;
            p.fixedIsA = false;
            p.longitude = Units(u).Longitude;
            p.latitude = Units(u).Latitude;
            // The member's stored elevation stands at the mobile's end.
            p.groundElevation = Units(u).Elevation;
            setup.positions.push_back(std::move(p));
        }
    } else {
        if (mobile == 0 || mobile == centre || !Units.contains(mobile) || !QFileInfo(route).isFile()) return;
        // The route is read before anything starts: a route that cannot be used is said so and
        // nothing runs.
        const RouteReadResult read = ReadRouteFile(route, onPicture);
        if (!read.ok()) {
            MsgBox(read.message, MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        CellLinkEnd base;
        if (!LoadLinkParams(base.link, centre, mobile, net)) return;
        base.unit = mobile;
        base.mobile = centre;
        base.net = net;
        base.fixedIsA = false;
        const bool useAltitude = useRouteElevation && RouteKindOf(route) != RouteKind::Dat;
        for (const RoutePoint& point : read.points) {
            CellLinkEnd p = base;
            p.longitude = point.longitude;
            p.latitude = point.latitude;
            // A point without altitude keeps the grid's elevation.
            if (useAltitude) p.groundElevation = point.altitude;
            setup.positions.push_back(std::move(p));
        }
    }
    // Workers only read the library's bindings: make them now, on this thread.
    if (!setup.positions.empty() && !lib32::BindForThreads()) {
        MsgBox(QStringLiteral("DLL error\rCannot compute."), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }

    // A coverage kept in the picture already: a fresh map first, or paint over it, or nothing.
    if (!OfferFreshMapUnderCoverage(pic)) return;
    FrameFolder frames;
    if (saveFrames) {
        frames = PrepareFrameFolder([] {
            return MsgBox(QStringLiteral("Overwrite cov BMP files ?"), MsgButtons::YesNo,
                          MsgIcon::Question) == MsgResult::Yes;
        });
        if (frames.declined) return;
        if (frames.failed) {
            MsgBox(QStringLiteral("The frames folder could not be prepared in ") + UserDataFolder(),
                   MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
    }

    ActivatePictureWindow(pic);
    BeginTask(11);
    TaskStepTotal = 100;
    ProgressCallback(1);

    PictureSurface* surface = pic->Picture1;
    CellGrid grid = CellGrid::Make(surface->ScaleWidth(), surface->ScaleHeight(), CoverageDrawSize);
    if (CoverageSelectionOnly != 0) grid.select(surface->Shape2.rect);
    LayBestSitesCells(setup, grid, [pic](float x, float y, float& lon, float& lat) {
        return PixelToLonLat(pic, x, y, lon, lat);
    });

    ClearOverlays();
    if (network && !setup.positions.empty()) DrawUnits(setup.positions.front().unit, 0);
    // A frame: the picture as it was, the cells served from one position in the fill colour and
    // the mobile drawn there as the pictures draw units (icon and label).
    const QImage base = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    bool frameFailed = false;
    const BestSitesOutcome out = RunBestSites(
        setup, TaskProgressSink(), CoverageThreads, [&](int k, const std::vector<uint8_t>& served) {
            if (!frames.path.isEmpty()) {
                const CellLinkEnd& p = setup.positions[static_cast<size_t>(k - 1)];
                QImage frame = base;
                PaintServedCells(setup, served, CoverageRecord.FillColor, frame);
                ClearOverlays();
                if (Units.contains(p.unit)) {
                    // The workers read only their own copies of the positions: the unit may stand
                    // at the route point while it is drawn.
                    UnitRecord& u = Units(p.unit);
                    const float lon = u.Longitude, lat = u.Latitude;
                    u.Longitude = p.longitude;
                    u.Latitude = p.latitude;
                    DrawUnits(p.unit, 0);
                    u.Longitude = lon;
                    u.Latitude = lat;
                }
                QPainter painter(&frame);
                painter.drawImage(0, 0, surface->layer());
                painter.end();
                if (!SaveCoverageFrame(frame, frames.path, k)) {
                    frameFailed = true;
                    return false;
                }
            }
            // Shows the unit whose rows come next.
            if (network && k < static_cast<int>(setup.positions.size())) {
                ClearOverlays();
                DrawUnits(setup.positions[static_cast<size_t>(k)].unit, 0);
            }
            return true;
        });
    ClearOverlays();

    const bool failed = out.failedRuns > 0;
    if (frameFailed) {
        // The frames written so far stay; the search ends without painting.
        EndTaskSaying(QStringLiteral("A frame picture could not be written in ") + frames.path);
        MsgBox(QStringLiteral("A frame picture could not be written in ") + frames.path, MsgButtons::Ok,
               MsgIcon::Warning);
        return;
    }
    if (!out.stopped && TaskState >= 1) {
        // The cells mask the picture's own pixels: paint on an opaque copy of what it shows.
        surface->layer() = surface->currentImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        PaintBestSites(setup, out, minPercent, SignalColors, surface->layer());
        surface->update();
        if (LegendCorner >= 1) {
            LegendKind = 2;
            SignalThresholds = BestSitesThresholds(minPercent);
            DrawLegend(pic);
        }
        surface->update();
        AskKeepDrawing(surface, QStringLiteral("coverage"));
    }
    if (out.stopped || TaskState == 0)
        EndTask();
    else if (failed)
        EndTaskSaying(QStringLiteral("Coverage incomplete."));
    else
        EndTask();
    if (failed) {
        // One message for the run, however many model runs failed; those links count as not reached.
        MsgBox(
            QStringLiteral("The propagation model could not compute %1 of %2 links (%3); they count as not "
                           "reached.")
                .arg(out.failedRuns)
                .arg(out.modelRuns)
                .arg(out.failure),
            MsgButtons::Ok, MsgIcon::Warning);
    }
}

}  // namespace orv
