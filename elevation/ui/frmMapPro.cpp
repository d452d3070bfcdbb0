// "Map properties": loading the window from the current map, keeping its boxes in step, and the
// hand-over of its values to the map build.
#include "frmMapPro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "CoordText.h"
#include "Geodesy.h"
#include "MapBuild.h"
#include "MapData.h"
#include "MapHistory.h"
#include "MsgBox.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "TextFit.h"
#include "Utilities.h"
#include "frmConversion.h"
#include "frmCity.h"
#include "frmDMS.h"
#include "frmMain.h"

namespace orv {

namespace {
// Lets the user edit a working copy of the current map's centre, size and elevation layers, then
// turns that copy into a map build request. Typed values and values set by code take the same
// path: the box's text changes, its handler stores the number in MapInfoEdit, W or H, and
// updatesize derives the width, labels and corners from them. Code that moves the centre writes
// MapInfoEdit first and then calls centreChanged to refresh the boxes. Apply collects the request,
// closes the window and only then runs the build. The services must be set before a window is
// constructed, because its buttons are enabled or disabled at that moment.
MapPropertiesServices gServices;
// A QPointer turns null by itself when the window is deleted, so a window that deletes itself on
// closing leaves no dangling pointer here.
QPointer<frmMapPro> gWindow;

// The position in this list is the kind number itself: load uses SourceKind as an index into it
// and apply sends the index back in request.kinds. Reordering the names would change what stored
// kinds mean.
const char* const kKindNames[] = {"None", "SRTM", "DTED", "GTOPO30", "GLOBE", "BIL"};

// A single-precision value as the user reads it (no binary tail of the float in the box).
double Single(float v) {
    // Seven significant digits are about what a float holds. The float 0.1 widens to 0.10000000149
    // and comes back from here as 0.1.
    return QString::number(static_cast<double>(v), 'g', 7).toDouble();
}

int16_t RoundToInt16(double v) {
    // Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives
    // 4. The cast checks no range, so the value must already lie within -32768 to 32767.
    return static_cast<int16_t>(std::nearbyint(v));
}

QString Fixed2(double v) {
    return QString::number(v, 'f', 2);
}
}  // namespace

// An open window does not follow a later call: its buttons and its unit list were set up from the
// services present when it was constructed.
void SetMapPropertiesServices(MapPropertiesServices services) {
    gServices = std::move(services);
}

frmMapPro::frmMapPro(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    // The controls and their handlers must exist before load, which fills the boxes and relies on
    // those handlers.
    buildControls();
    load();
}

void frmMapPro::buildControls() {
    auto* top = new QVBoxLayout(this);

    auto* centre = new QGroupBox(QStringLiteral("Map center"), this);
    auto* cg = new QGridLayout(centre);
    latitudeEdit = new QLineEdit(centre);
    longitudeEdit = new QLineEdit(centre);
    cg->addWidget(new QLabel(QStringLiteral("Latitude"), centre), 0, 0);
    cg->addWidget(latitudeEdit, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Longitude"), centre), 1, 0);
    cg->addWidget(longitudeEdit, 1, 1);
    dmsLabel = new QLabel(centre);
    locatorLabel = new QLabel(centre);
    cg->addWidget(dmsLabel, 2, 0, 1, 2);
    cg->addWidget(locatorLabel, 3, 0, 1, 2);
    cursorButton = new QPushButton(QStringLiteral("Use cursor position"), centre);
    worldMapButton = new QPushButton(QStringLiteral("World map"), centre);
    cityButton = new QPushButton(QStringLiteral("Select a city name"), centre);
    coordinateEntryButton = new QPushButton(QStringLiteral("Enter LAT LON or"), centre);
    unitCombo = new QComboBox(centre);
    cg->addWidget(cursorButton, 0, 2);
    cg->addWidget(worldMapButton, 1, 2);
    cg->addWidget(cityButton, 2, 2);
    cg->addWidget(coordinateEntryButton, 3, 2);
    cg->addWidget(unitCombo, 4, 2);
    top->addWidget(centre);

    auto* size = new QGroupBox(QStringLiteral("Map size"), this);
    auto* sg = new QGridLayout(size);
    widthCellsEdit = new QLineEdit(size);
    heightCellsEdit = new QLineEdit(size);
    widthKmEdit = new QLineEdit(size);
    // Read-only because the width in km follows from the height in km and the cell counts;
    // updatesize is its one writer.
    widthKmEdit->setReadOnly(true);
    heightKmEdit = new QLineEdit(size);
    sg->addWidget(new QLabel(QStringLiteral("Width(pixels)"), size), 0, 0);
    sg->addWidget(widthCellsEdit, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Height (pixels)"), size), 1, 0);
    sg->addWidget(heightCellsEdit, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("Width(km)"), size), 0, 2);
    sg->addWidget(widthKmEdit, 0, 3);
    sg->addWidget(new QLabel(QStringLiteral("Height (km)"), size), 1, 2);
    sg->addWidget(heightKmEdit, 1, 3);
    sizeWarningLabel = new QLabel(QStringLiteral("WARNING > 2000 !"), size);
    sizeWarningLabel->setStyleSheet(QStringLiteral("color: red"));
    sizeWarningLabel->setVisible(false);
    sg->addWidget(sizeWarningLabel, 2, 0, 1, 2);
    cornersLabel = new QLabel(size);
    sg->addWidget(cornersLabel, 0, 4, 3, 1);
    top->addWidget(size);

    auto* layers = new QGroupBox(QStringLiteral("Elevation layers"), this);
    auto* lg = new QGridLayout(layers);
    lg->addWidget(new QLabel(QStringLiteral("Drive or path"), layers), 0, 1);
    for (int i = 4; i >= 0; --i) {
        // The rows run top down while the slots count bottom up: slot 4 lands in row 1 under the
        // heading and slot 0 in row 5.
        const int row = 5 - i;
        layerKindCombos[i] = new QComboBox(layers);
        layerPathEdits[i] = new QLineEdit(layers);
        layerBrowseButtons[i] = new QPushButton(QStringLiteral("Browse"), layers);
        lg->addWidget(layerKindCombos[i], row, 0);
        lg->addWidget(layerPathEdits[i], row, 1);
        lg->addWidget(layerBrowseButtons[i], row, 2);
        if (i == 4) lg->addWidget(new QLabel(QStringLiteral("Top layer"), layers), row, 3);
        if (i == 0) lg->addWidget(new QLabel(QStringLiteral("Bottom layer"), layers), row, 3);
        // The slot number is captured by value, so each button keeps its own after the loop has
        // moved on.
        connect(layerBrowseButtons[i], &QPushButton::clicked, this, [this, i] { browse(i); });
    }
    ignoreMissingCheck = new QCheckBox(QStringLiteral("Ignore missing files"), layers);
    lg->addWidget(ignoreMissingCheck, 6, 0, 1, 2);
    noDataElevationEdit = new QLineEdit(layers);
    lg->addWidget(new QLabel(QStringLiteral("Initialize matrix with elevation (m)"), layers), 7, 0, 1, 2);
    lg->addWidget(noDataElevationEdit, 7, 2);
    top->addWidget(layers);

    adjustUnitsCheck = new QCheckBox(QStringLiteral("Adjust units elevation"), this);
    mergePicturesCheck = new QCheckBox(QStringLiteral("Merge pictures"), this);
    grayScaleCheck = new QCheckBox(QStringLiteral("Force gray scale"), this);
    top->addWidget(adjustUnitsCheck);
    top->addWidget(mergePicturesCheck);
    top->addWidget(grayScaleCheck);

    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);

    // Commands whose windows are not part of this program run disabled.
    const MapBuildServices& build = GetMapBuildServices();
    worldMapButton->setEnabled(static_cast<bool>(gServices.showWorldMap));
    cursorButton->setEnabled(static_cast<bool>(gServices.cursor));
    adjustUnitsCheck->setEnabled(static_cast<bool>(build.adjustUnitElevations));
    mergePicturesCheck->setEnabled(static_cast<bool>(build.mergePictures));
    grayScaleCheck->setEnabled(static_cast<bool>(build.forceGrayScale));

    // textChanged is used rather than textEdited because it also fires for text set by code, which
    // is how loaded values and history entries reach the working copy. Setting a text the box
    // already holds fires nothing.
    connect(longitudeEdit, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.lon = static_cast<float>(ReadNumberBox(-180, 179.99999, longitudeEdit));
        updatesize();
    });
    connect(latitudeEdit, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.lat = static_cast<float>(ReadNumberBox(-89, 89, latitudeEdit));
        updatesize();
    });
    connect(heightKmEdit, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.heightKm = static_cast<float>(ReadNumberBox(0.5, 19900, heightKmEdit));
        updatesize();
    });
    connect(widthCellsEdit, &QLineEdit::textChanged, this, [this] {
        W = RoundToInt16(ReadNumberBox(10, 5000, widthCellsEdit));
        updatesize();
    });
    connect(heightCellsEdit, &QLineEdit::textChanged, this, [this] {
        H = RoundToInt16(ReadNumberBox(10, 5000, heightCellsEdit));
        updatesize();
    });
    // The no-data value is the window's own until Apply: a Cancel must not change the map build.
    connect(noDataElevationEdit, &QLineEdit::textChanged, this,
            [this] { noData_ = RoundToInt16(ReadNumberBox(-32768, 32767, noDataElevationEdit)); });
    AttachConversion(heightKmEdit, ConvDistance);
    AttachConversion(noDataElevationEdit, ConvHeight);

    connect(cursorButton, &QPushButton::clicked, this, [this] {
        float lon = 0, lat = 0;
        // If the cursor service reports false, the centre keeps its old position. The refresh
        // below still runs and puts the unit list back on its first entry.
        if (gServices.cursor && gServices.cursor(lon, lat)) {
            MapInfoEdit.lon = lon;
            MapInfoEdit.lat = lat;
        }
        centreChanged();
    });
    connect(worldMapButton, &QPushButton::clicked, this, [] {
        if (gServices.showWorldMap) gServices.showWorldMap();
    });
    connect(cityButton, &QPushButton::clicked, this, [this] {
        // No city is chosen while TaskState is 1, and the centre and the unit list stay as they
        // are.
        if (TaskState == 1) return;
        // Apply there writes the city's position into MapInfoEdit.
        ChooseCity(this);
        centreChanged();
    });
    connect(coordinateEntryButton, &QPushButton::clicked, this, [this] {
        frmDMS dialog(this);
        // exec returns only when the dialog is closed. The boxes are then refreshed from
        // MapInfoEdit however it ended, which changes nothing if the position was left alone.
        dialog.exec();
        TaskState = 0;
        centreChanged();
    });
    // activated fires for a choice by the user but not for setCurrentIndex, so resetting the list
    // in centreChanged does not call chooseUnit again.
    connect(unitCombo, qOverload<int>(&QComboBox::activated), this, [this](int k) { chooseUnit(k); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
}

void frmMapPro::load() {
    if (CurrentMapFile.isEmpty()) CurrentMapFile = QStringLiteral("New.map");
    setWindowTitle(CaptionedFileName(FileNamePart(CurrentMapFile)) + QStringLiteral(" properties"));
    // From here on the edits go to MapInfoEdit, and MapInfo itself is not written by this window.
    MapInfoEdit = MapInfo;
    // W and H must be set before updatefields: writing the first box there already triggers
    // updatesize, which reads both.
    W = static_cast<int16_t>(MapGrid.width());
    H = static_cast<int16_t>(MapGrid.height());
    updatefields();
    for (int i = 0; i < LayerSlotCount; ++i) {
        SetTextSelected(SourcePath[i], layerPathEdits[i]);
        WidenToText(layerPathEdits[i], SourcePath[i], 24);
        layerKindCombos[i]->clear();
        for (const char* name : kKindNames) layerKindCombos[i]->addItem(QString::fromLatin1(name));
        // Clamped to the six names, so a stored kind of 7 shows as BIL and -1 as None.
        layerKindCombos[i]->setCurrentIndex(std::max(0, std::min(5, static_cast<int>(SourceKind[i]))));
    }
    unitCombo->clear();
    unitCombo->addItem(QStringLiteral("Select a unit"));
    unitPlaces_.clear();
    if (gServices.units) {
        for (const auto& u : gServices.units()) {
            unitCombo->addItem(u.name.trimmed());
            // Kept parallel to the list, but one behind it because of the "Select a unit" entry:
            // list index 1 belongs to unitPlaces_[0].
            unitPlaces_.emplace_back(u.lon, u.lat);
        }
    }
    unitCombo->setCurrentIndex(0);
    ignoreMissingCheck->setChecked(IGNMIS);
    coordinateEntryButton->setText(QStringLiteral("Enter LAT LON or") +
                                   (DatumName.isEmpty() ? QStringLiteral(" QRA") : QStringLiteral(" MGRS")));
    SetTextSelected(static_cast<int>(mapNoData), noDataElevationEdit);
    // Set after the box, so noData_ ends with the exact value of mapNoData whatever the box's
    // handler made of the text.
    noData_ = mapNoData;
    // The bits of adjust are 1 for unit elevations, 2 for merged pictures and 4 for gray scale.
    // The first box opens ticked only if SRTMuse is 0 as well.
    adjustUnitsCheck->setChecked(SRTMuse == 0 && (MapInfoEdit.adjust & 1));
    mergePicturesCheck->setChecked(MapInfoEdit.adjust & 2);
    grayScaleCheck->setChecked(MapInfoEdit.adjust & 4);
}

void frmMapPro::updatefields() {
    // The boxes' own change handlers take each value over as it is written.
    SetTextSelected(Single(MapInfoEdit.lon), longitudeEdit);
    SetTextSelected(Single(MapInfoEdit.lat), latitudeEdit);
    SetTextSelected(static_cast<int>(W), widthCellsEdit);
    SetTextSelected(static_cast<int>(H), heightCellsEdit);
    // Rounding in the box also reaches the working copy: a height of 12.3456 km is shown as 12.35,
    // and the handler stores what it reads from that text.
    heightKmEdit->setText(Fixed2(MapInfoEdit.heightKm));
    heightKmEdit->selectAll();
    // The handlers may have called this several times already, but if no text differed none of
    // them ran, and the labels and corners would still be the old ones.
    updatesize();
}

void frmMapPro::updatesize() {
    const double heightKm = MapInfoEdit.heightKm;
    // Cells are square on the ground, so the width scales with the cell ratio: 100 km high at 1000
    // by 500 cells gives 200.00 km. Without rows it shows 0.00 instead of dividing by zero.
    widthKmEdit->setText(H > 0 ? Fixed2(heightKm * W / H) : Fixed2(0));
    // Only a warning: Apply stays available, and exactly 2000 cells does not show it.
    sizeWarningLabel->setVisible(W > 2000 || H > 2000);
    const float lon = MapInfoEdit.lon, lat = MapInfoEdit.lat;
    // The return values are dropped; the calls are made for LonDmsTenths and LatDmsTenths, read
    // just below. The corner texts further down call the same functions, so this label has to be
    // filled first.
    FormatLonDms(lon);
    FormatLatDms(lat);
    dmsLabel->setText(LatDmsTenths + QStringLiteral(" ") + LonDmsTenths);
    locatorLabel->setText(FormatLocator(lon, lat));
    // Written as a negated comparison so that NaN, for which each ordered comparison is false,
    // also ends up at the minimum.
    if (!(MapInfoEdit.heightKm >= MinMapHeightKm)) MapInfoEdit.heightKm = MinMapHeightKm;

    // Arc length over radius is an angle in radians, turned into degrees here. With a radius of
    // 6371 km, a height of 111.19 km would span about 1 degree.
    const double dLat = MapInfoEdit.heightKm / MapEarthRadiusKm * 180.0 / std::numbers::pi;
    const double cosLat = std::cos(lat * std::numbers::pi / 180.0);
    // Degrees per row times the columns, widened by the cosine because meridians close up away
    // from the equator: at latitude 60 a square map 1 degree high is 2 degrees wide. An empty
    // grid, or a cosine that is not positive, gives zero width instead of a division by zero.
    const double dLon = (H > 0 && cosLat > 0) ? dLat / H * W / cosLat : 0.0;
    // The corners are numbered clockwise from the top left: 1 top left, 2 top right, 3 bottom
    // right, 4 bottom left. The label below lists bottom left before bottom right, so it reads 4
    // before 3.
    MapBoundsEdit.lat3 = MapBoundsEdit.lat4 = static_cast<float>(lat - dLat / 2);
    MapBoundsEdit.lat1 = MapBoundsEdit.lat2 = static_cast<float>(lat + dLat / 2);
    MapBoundsEdit.lon1 = MapBoundsEdit.lon4 = static_cast<float>(lon - dLon / 2);
    MapBoundsEdit.lon2 = MapBoundsEdit.lon3 = static_cast<float>(lon + dLon / 2);

    const QString nl = QStringLiteral("\r\n");
    auto corner = [&](const char* title, float clat, float clon) {
        return QString::fromLatin1(title) + nl + FormatLatDms(clat) + nl + FormatLonDms(clon) + nl;
    };
    cornersLabel->setText(corner("Top Left", MapBoundsEdit.lat1, MapBoundsEdit.lon1) + nl +
                          corner("Top Right", MapBoundsEdit.lat2, MapBoundsEdit.lon2) + nl +
                          corner("Bottom Left", MapBoundsEdit.lat4, MapBoundsEdit.lon4) + nl +
                          corner("Bottom Right", MapBoundsEdit.lat3, MapBoundsEdit.lon3));
}

// For callers that have already put a new position into MapInfoEdit. The unit list returns to its
// prompt because it serves as a command and does not show where the centre is.
void frmMapPro::centreChanged() {
    updatefields();
    unitCombo->setCurrentIndex(0);
}

void frmMapPro::chooseUnit(int index) {
    // Index 0 is the prompt and moves nothing; entries 1 to n map to places 0 to n-1.
    if (index <= 0 || index > static_cast<int>(unitPlaces_.size())) return;
    MapInfoEdit.lon = unitPlaces_[static_cast<size_t>(index - 1)].first;
    MapInfoEdit.lat = unitPlaces_[static_cast<size_t>(index - 1)].second;
    centreChanged();
}

void frmMapPro::browse(int slot) {
    const QString folder =
        BrowseFolder(this,
                     QStringLiteral("Enter the path toward ") + layerKindCombos[slot]->currentText() +
                         QStringLiteral(" directory"),
                     0);
    // An empty result leaves the path already in the row.
    if (!folder.isEmpty()) layerPathEdits[slot]->setText(folder);
}

void frmMapPro::apply() {
    MapBuildRequest request;
    for (int i = 0; i < LayerSlotCount; ++i) {
        // A combo box without a selection reports -1, which is sent as 0, "None".
        request.kinds[i] = static_cast<int16_t>(std::max(0, layerKindCombos[i]->currentIndex()));
        request.paths[i] = layerPathEdits[i]->text();
    }
    // Checked before MapInfoEdit.adjust is written, so a refused Apply leaves the working copy
    // unchanged.
    if (!HasLayers(request.kinds)) {
        // Nothing is built and the window stays as it is, but the user is told why.
        MsgBox(QStringLiteral("No elevation layer is chosen: choose SRTM, DTED, GTOPO30, GLOBE or BIL in at least "
                              "one row of \"Elevation layers\" to build a map."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // Rebuilt from the three boxes alone: unit elevations and gray scale without merging give 1 +
    // 4 = 5. It must precede the copy into request.info, or the build would get the old options.
    MapInfoEdit.adjust = static_cast<uint8_t>((adjustUnitsCheck->isChecked() ? 1 : 0) +
                                              (mergePicturesCheck->isChecked() ? 2 : 0) +
                                              (grayScaleCheck->isChecked() ? 4 : 0));
    request.info = MapInfoEdit;
    request.width = W;
    request.height = H;
    request.ignoreMissing = ignoreMissingCheck->isChecked();
    request.noData = noData_;
    // RunMapBuild below takes no request, so everything the window contributes has to be handed
    // over here, before it closes.
    BeginMapBuild(request);
    // The window goes before the long work, which lets events run: it closes now but is deleted
    // only once this handler has returned, never under its own Apply button. Nothing of it is used
    // after this point, and no one reaches it any more.
    setAttribute(Qt::WA_DeleteOnClose, false);
    close();
    // The QPointer would clear only on deletion, which comes after the build. Dropping it now
    // makes MapPropertiesWindow return null while the build lets events run, and the comparison
    // spares a different window held there.
    if (gWindow == this) gWindow = nullptr;
    const MapBuildResult result = RunMapBuild(true);
    ReportMapBuild(result);
    // Replaces the delete-on-close switched off above; without it the closed window would live on
    // until its owner is destroyed.
    deleteLater();
}

void frmMapPro::cancel() {
    TaskState = 0;
    close();
}

void frmMapPro::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

frmMapPro* MapPropertiesWindow() {
    return gWindow.data();
}

frmMapPro* ShowMapProperties() {
    if (gWindow) {
        gWindow->hide();
        // Deleted later rather than at once, so a call that comes from one of the old window's own
        // handlers can still return into it. Clearing gWindow right after keeps the old window
        // from being found meanwhile.
        gWindow->deleteLater();
        gWindow = nullptr;
    }
    auto* window = new frmMapPro(MainWindow());
    // A window that is closed deletes itself, so the returned pointer holds good only while it
    // stays open.
    window->setAttribute(Qt::WA_DeleteOnClose);
    gWindow = window;
    window->show();
    return window;
}

// The window first loads the current map, and the entry's centre and size are then written over
// it. The box handlers carry these into MapInfoEdit, W and H; the layer rows, no-data value and
// options remain those of the current map.
frmMapPro* ShowMapPropertiesOn(int16_t index, const MapHistoryEntry& entry) {
    frmMapPro* window = ShowMapProperties();
    window->setWindowTitle(QStringLiteral("Map#%1 ").arg(index) + CaptionedFileName(entry.name) +
                           QStringLiteral(" properties"));
    SetTextSelected(Single(entry.lon), window->longitudeEdit);
    SetTextSelected(Single(entry.lat), window->latitudeEdit);
    SetTextSelected(entry.width, window->widthCellsEdit);
    SetTextSelected(entry.height, window->heightCellsEdit);
    SetTextSelected(Single(entry.heightKm), window->heightKmEdit);
    return window;
}

void RegisterMapPropertiesCommands() {
    RegisterCommand(QStringLiteral("mnuFileMap"), [](int) { ShowMapProperties(); });
    RegisterCommand(QStringLiteral("mnuFileMapPrev"), [](int) { MapHistory(1); });
    RegisterCommand(QStringLiteral("mnuFileMapNext"), [](int) { MapHistory(2); });
    SetToolWindowCloser(ToolWindow::MapPro, [] {
        // The guard is needed because the closer may be called with no window open. Closing also
        // deletes the window, which clears gWindow.
        if (gWindow) gWindow->close();
    });
}

}  // namespace orv
