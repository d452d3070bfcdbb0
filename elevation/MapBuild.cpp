// The map build from the layer slots, and its report of files the layers could not use.
#include "MapBuild.h"

#include "BilLayer.h"
#include "DtedLayer.h"
#include "GlobeLayer.h"
#include "Gtopo30Layer.h"
#include "MapHistory.h"
#include "MsgBox.h"
#include "OrvLibrary.h"
#include "Paths.h"
#include "Settings.h"
#include "SrtmLayer.h"
#include "Task.h"

namespace orv {

namespace {
// Builds a map in two phases over the program-wide map state. BeginMapBuild copies a request into
// that state and saves the layer settings; RunMapBuild takes no request and works from the state
// alone, so it has to come second. A false answer from the grid fill or a layer ends the run as
// Stopped and skips the later steps. Files a layer could not use do not end it: they gather in the
// LayerReport, which ReportMapBuild puts into words.
MapBuildServices gServices;

// False means stop, and RunMapBuild then abandons the build. RunMapBuild skips kinds of 0 or less
// itself, so from there only a number above BIL (5) reaches the default, which passes over it.
bool ReadLayer(int16_t kind, const QString& path, LayerReport* report) {
    switch (static_cast<ElevationSource>(kind)) {
        case ElevationSource::SRTM:
            return ExtractSrtm(path, report);
        case ElevationSource::DTED:
            return ExtractDted(path, report);
        case ElevationSource::GTOPO30:
            return ExtractGtopo30(path, report);
        case ElevationSource::GLOBE:
            return ExtractGlobe(path, report);
        case ElevationSource::BIL:
            return ExtractBil(path, report);
        default:
            return true;  // an empty slot
    }
}

// Leaves its task open on return; RunMapBuild ends it when no picture is drawn.
void ComputeStatistics() {
    BeginTask(4);
    // The range starts inverted (9999 above -999); the hmin > hmax test below recognises a grid
    // without data by finding it still so.
    MapInfo.hmin = 9999;
    MapInfo.hmax = -999;
    OrvMapRecord record = MapInfo.toLibrary();
    OrvGrid grid = MapGrid.descriptor();
    lib32::getmapstat(&record, &grid, mapNoData);
    MapInfo.fromLibrary(record);
    MapInfo.minx = MapInfo.hmin;
    MapInfo.maxx = MapInfo.hmax;
    // No cell holds data (a map over the sea with the no-data value 0): the grid is flat at the
    // no-data value, and that is the range its colours and legend follow.
    if (MapInfo.hmin > MapInfo.hmax) MapInfo.minx = MapInfo.maxx = mapNoData;
}
}  // namespace

// Replaces the whole set, so a function left empty here is skipped from then on, even if it was
// installed before.
void SetMapBuildServices(MapBuildServices services) {
    gServices = std::move(services);
}

const MapBuildServices& GetMapBuildServices() {
    return gServices;
}

bool HasLayers(const std::array<int16_t, LayerSlotCount>& kinds) {
    for (int16_t k : kinds)
        if (k > 0) return true;
    return false;
}

bool BeginMapBuild(const MapBuildRequest& request) {
    if (!HasLayers(request.kinds)) return false;
    MapInfo = request.info;
    TaskState = 1;
    MapChanged = true;
    // A new map: the file the last one came from holds another map now, and is not replaced unasked.
    ForgetOpenedForWriting(WritableKind::Map, CurrentMapFile);
    MapGrid.allocate(request.width, request.height);
    IGNMIS = request.ignoreMissing;
    mapNoData = request.noData;
    for (int i = 0; i < LayerSlotCount; ++i) {
        // Folders keep their case: on this system another case names another folder.
        SourcePath[i] = request.paths[i].trimmed();
        SourceKind[i] = request.kinds[i];
    }
    // Writes the globals, not the request, so it must follow the assignments above.
    SaveLayerSlots();
    return true;
}

MapBuildResult RunMapBuild(bool draw) {
    MapBuildResult result;
    // A stopped run still returns the problems gathered so far. The grid stays as far as it was
    // filled, and no history entry is made.
    auto stopped = [&result] {
        TaskState = 0;
        result.outcome = MapBuildOutcome::Stopped;
        return result;
    };
    // BeginMapBuild's allocate has already zeroed every cell, so only another no-data value needs
    // a fill.
    if (mapNoData != 0 && !InitMapGrid(mapNoData)) return stopped();
    for (int i = 0; i < LayerSlotCount; ++i) {
        if (SourceKind[i] <= 0) continue;
        if (!ReadLayer(SourceKind[i], SourcePath[i], &result.report)) return stopped();
    }
    // The adjust bits are independent: 5 (1 + 4) adjusts units and forces grey scale but does not
    // merge. Units read their elevation from the grid, so the layers must be in it first.
    if ((MapInfo.adjust & 1) && gServices.adjustUnitElevations) gServices.adjustUnitElevations();
    ComputeStatistics();
    if (gServices.updateElevationColors) gServices.updateElevationColors();
    if (draw && gServices.drawMapPicture) {
        gServices.drawMapPicture(MapPictureName(CurrentMapFile));
    } else if (TaskState != 0) {
        EndTask();
    }
    if ((MapInfo.adjust & 2) && gServices.mergePictures) gServices.mergePictures();
    if ((MapInfo.adjust & 4) && gServices.forceGrayScale) gServices.forceGrayScale();
    MapHistory(0);
    TaskState = 0;
    result.outcome = MapBuildOutcome::Completed;
    return result;
}

// Replaces the last three characters whatever they are: "alps.map" gives "alps.bmp", but "relief"
// gives "relbmp". A shorter name is extended instead, "ab" to "abbmp".
QString MapPictureName(const QString& mapFile) {
    if (mapFile.size() < 3) return mapFile + QStringLiteral("bmp");
    return mapFile.left(mapFile.size() - 3) + QStringLiteral("bmp");
}

QString MapBuildProblemText(const MapBuildResult& result) {
    if (result.report.clean()) return {};
    QString text = QStringLiteral("The map was built, but these elevation files could not be used:");
    // With 23 problems the text lists 20 and ends with "... and 3 more."; with exactly 20 there is
    // no such line.
    const int shown = std::min<int>(static_cast<int>(result.report.problems.size()), 20);
    for (int i = 0; i < shown; ++i) text += QStringLiteral("\r\n") + result.report.problems[i];
    if (result.report.problems.size() > shown)
        text += QStringLiteral("\r\n... and %1 more.").arg(result.report.problems.size() - shown);
    return text;
}

void ReportMapBuild(const MapBuildResult& result) {
    const QString text = MapBuildProblemText(result);
    if (text.isEmpty()) return;
    if (TaskView* view = CurrentTaskView()) {
        view->setStatusText(
            QStringLiteral("Map built with %1 unusable file(s).").arg(result.report.problems.size()));
    }
    MsgBox(text, MsgButtons::Ok, MsgIcon::Warning);
}

}  // namespace orv
