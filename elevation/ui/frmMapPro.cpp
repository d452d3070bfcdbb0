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
#include "ProgramHooks.h"
#include "Task.h"
#include "Utilities.h"
#include "frmConversion.h"
#include "frmDMS.h"
#include "frmMain.h"

namespace orv {

namespace {
MapPropertiesServices gServices;
QPointer<frmMapPro> gWindow;

const char* const kKindNames[] = {"None", "SRTM", "DTED", "GTOPO30", "GLOBE", "BIL"};

// A single-precision value as the user reads it (no binary tail of the float in the box).
double Single(float v) {
    return QString::number(static_cast<double>(v), 'g', 7).toDouble();
}

int16_t RoundToInt16(double v) {
    return static_cast<int16_t>(std::nearbyint(v));
}

QString Fixed2(double v) {
    return QString::number(v, 'f', 2);
}
}  // namespace

void SetMapPropertiesServices(MapPropertiesServices services) {
    gServices = std::move(services);
}

frmMapPro::frmMapPro(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    buildControls();
    load();
}

void frmMapPro::buildControls() {
    auto* top = new QVBoxLayout(this);

    auto* centre = new QGroupBox(QStringLiteral("Map center"), this);
    auto* cg = new QGridLayout(centre);
    Text2 = new QLineEdit(centre);
    Text1 = new QLineEdit(centre);
    cg->addWidget(new QLabel(QStringLiteral("Latitude"), centre), 0, 0);
    cg->addWidget(Text2, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Longitude"), centre), 1, 0);
    cg->addWidget(Text1, 1, 1);
    Label1 = new QLabel(centre);
    Label2 = new QLabel(centre);
    cg->addWidget(Label1, 2, 0, 1, 2);
    cg->addWidget(Label2, 3, 0, 1, 2);
    Command3 = new QPushButton(QStringLiteral("Use cursor position"), centre);
    Command1 = new QPushButton(QStringLiteral("World map"), centre);
    Command2 = new QPushButton(QStringLiteral("Select a city name"), centre);
    Command4 = new QPushButton(QStringLiteral("Enter LAT LON or"), centre);
    Combo2 = new QComboBox(centre);
    cg->addWidget(Command3, 0, 2);
    cg->addWidget(Command1, 1, 2);
    cg->addWidget(Command2, 2, 2);
    cg->addWidget(Command4, 3, 2);
    cg->addWidget(Combo2, 4, 2);
    top->addWidget(centre);

    auto* size = new QGroupBox(QStringLiteral("Map size"), this);
    auto* sg = new QGridLayout(size);
    Text3 = new QLineEdit(size);
    Text4 = new QLineEdit(size);
    Text5 = new QLineEdit(size);
    Text5->setReadOnly(true);
    Text6 = new QLineEdit(size);
    sg->addWidget(new QLabel(QStringLiteral("Width(pixels)"), size), 0, 0);
    sg->addWidget(Text3, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Height (pixels)"), size), 1, 0);
    sg->addWidget(Text4, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("Width(km)"), size), 0, 2);
    sg->addWidget(Text5, 0, 3);
    sg->addWidget(new QLabel(QStringLiteral("Height (km)"), size), 1, 2);
    sg->addWidget(Text6, 1, 3);
    Label14 = new QLabel(QStringLiteral("WARNING > 2000 !"), size);
    Label14->setStyleSheet(QStringLiteral("color: red"));
    Label14->setVisible(false);
    sg->addWidget(Label14, 2, 0, 1, 2);
    Label10 = new QLabel(size);
    sg->addWidget(Label10, 0, 4, 3, 1);
    top->addWidget(size);

    auto* layers = new QGroupBox(QStringLiteral("Elevation layers"), this);
    auto* lg = new QGridLayout(layers);
    lg->addWidget(new QLabel(QStringLiteral("Drive or path"), layers), 0, 1);
    for (int i = 4; i >= 0; --i) {
        const int row = 5 - i;
        Combo1[i] = new QComboBox(layers);
        Text7[i] = new QLineEdit(layers);
        Command7[i] = new QPushButton(QStringLiteral("Browse"), layers);
        lg->addWidget(Combo1[i], row, 0);
        lg->addWidget(Text7[i], row, 1);
        lg->addWidget(Command7[i], row, 2);
        if (i == 4) lg->addWidget(new QLabel(QStringLiteral("Top layer"), layers), row, 3);
        if (i == 0) lg->addWidget(new QLabel(QStringLiteral("Bottom layer"), layers), row, 3);
        connect(Command7[i], &QPushButton::clicked, this, [this, i] { browse(i); });
    }
    Check2 = new QCheckBox(QStringLiteral("Ignore missing files"), layers);
    lg->addWidget(Check2, 6, 0, 1, 2);
    Text8 = new QLineEdit(layers);
    lg->addWidget(new QLabel(QStringLiteral("Initialize matrix with elevation (m)"), layers), 7, 0, 1, 2);
    lg->addWidget(Text8, 7, 2);
    top->addWidget(layers);

    Check1 = new QCheckBox(QStringLiteral("Adjust units elevation"), this);
    Check3 = new QCheckBox(QStringLiteral("Merge pictures"), this);
    Check4 = new QCheckBox(QStringLiteral("Force gray scale"), this);
    top->addWidget(Check1);
    top->addWidget(Check3);
    top->addWidget(Check4);

    auto* buttons = new QHBoxLayout;
    Command5 = new QPushButton(QStringLiteral("Apply"), this);
    Command6 = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch();
    buttons->addWidget(Command5);
    buttons->addWidget(Command6);
    top->addLayout(buttons);

    // Commands whose windows are not part of this program run disabled.
    const MapBuildServices& build = GetMapBuildServices();
    Command1->setEnabled(static_cast<bool>(gServices.showWorldMap));
    Command2->setEnabled(static_cast<bool>(gServices.chooseCity));
    Command3->setEnabled(static_cast<bool>(gServices.cursor));
    Check1->setEnabled(static_cast<bool>(build.adjustUnitElevations));
    Check3->setEnabled(static_cast<bool>(build.mergePictures));
    Check4->setEnabled(static_cast<bool>(build.forceGrayScale));

    connect(Text1, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.lon = static_cast<float>(ReadNumberBox(-180, 179.99999, Text1));
        updatesize();
    });
    connect(Text2, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.lat = static_cast<float>(ReadNumberBox(-89, 89, Text2));
        updatesize();
    });
    connect(Text6, &QLineEdit::textChanged, this, [this] {
        MapInfoEdit.heightKm = static_cast<float>(ReadNumberBox(0.5, 19900, Text6));
        updatesize();
    });
    connect(Text3, &QLineEdit::textChanged, this, [this] {
        W = RoundToInt16(ReadNumberBox(10, 5000, Text3));
        updatesize();
    });
    connect(Text4, &QLineEdit::textChanged, this, [this] {
        H = RoundToInt16(ReadNumberBox(10, 5000, Text4));
        updatesize();
    });
    // The no-data value is the window's own until Apply: a Cancel must not change the map build.
    connect(Text8, &QLineEdit::textChanged, this,
            [this] { noData_ = RoundToInt16(ReadNumberBox(-32768, 32767, Text8)); });
    AttachConversion(Text6, ConvDistance);
    AttachConversion(Text8, ConvHeight);

    connect(Command3, &QPushButton::clicked, this, [this] {
        float lon = 0, lat = 0;
        if (gServices.cursor && gServices.cursor(lon, lat)) {
            MapInfoEdit.lon = lon;
            MapInfoEdit.lat = lat;
        }
        centreChanged();
    });
    connect(Command1, &QPushButton::clicked, this, [] {
        if (gServices.showWorldMap) gServices.showWorldMap();
    });
    connect(Command2, &QPushButton::clicked, this, [this] {
        if (TaskState == 1) return;
        float lon = 0, lat = 0;
        if (gServices.chooseCity && gServices.chooseCity(lon, lat)) {
            MapInfoEdit.lon = lon;
            MapInfoEdit.lat = lat;
        }
        centreChanged();
    });
    connect(Command4, &QPushButton::clicked, this, [this] {
        frmDMS dialog(this);
        dialog.exec();
        TaskState = 0;
        centreChanged();
    });
    connect(Combo2, qOverload<int>(&QComboBox::activated), this, [this](int k) { chooseUnit(k); });
    connect(Command5, &QPushButton::clicked, this, [this] { apply(); });
    connect(Command6, &QPushButton::clicked, this, [this] { cancel(); });
}

void frmMapPro::load() {
    if (CurrentMapFile.isEmpty()) CurrentMapFile = QStringLiteral("New.map");
    setWindowTitle(CaptionedFileName(FileNamePart(CurrentMapFile)) + QStringLiteral(" properties"));
    MapInfoEdit = MapInfo;
    W = static_cast<int16_t>(MapGrid.width());
    H = static_cast<int16_t>(MapGrid.height());
    updatefields();
    for (int i = 0; i < LayerSlotCount; ++i) {
        SetTextSelected(SourcePath[i], Text7[i]);
        Combo1[i]->clear();
        for (const char* name : kKindNames) Combo1[i]->addItem(QString::fromLatin1(name));
        Combo1[i]->setCurrentIndex(std::max(0, std::min(5, static_cast<int>(SourceKind[i]))));
    }
    Combo2->clear();
    Combo2->addItem(QStringLiteral("Select a unit"));
    unitPlaces_.clear();
    if (gServices.units) {
        for (const auto& u : gServices.units()) {
            Combo2->addItem(u.name.trimmed());
            unitPlaces_.emplace_back(u.lon, u.lat);
        }
    }
    Combo2->setCurrentIndex(0);
    Check2->setChecked(IGNMIS);
    Command4->setText(QStringLiteral("Enter LAT LON or") +
                      (DatumName.isEmpty() ? QStringLiteral(" QRA") : QStringLiteral(" MGRS")));
    SetTextSelected(static_cast<int>(mapNoData), Text8);
    noData_ = mapNoData;
    Check1->setChecked(SRTMuse == 0 && (MapInfoEdit.adjust & 1));
    Check3->setChecked(MapInfoEdit.adjust & 2);
    Check4->setChecked(MapInfoEdit.adjust & 4);
}

void frmMapPro::updatefields() {
    // The boxes' own change handlers take each value over as it is written.
    SetTextSelected(Single(MapInfoEdit.lon), Text1);
    SetTextSelected(Single(MapInfoEdit.lat), Text2);
    SetTextSelected(static_cast<int>(W), Text3);
    SetTextSelected(static_cast<int>(H), Text4);
    Text6->setText(Fixed2(MapInfoEdit.heightKm));
    Text6->selectAll();
    updatesize();
}

void frmMapPro::updatesize() {
    const double heightKm = MapInfoEdit.heightKm;
    Text5->setText(H > 0 ? Fixed2(heightKm * W / H) : Fixed2(0));
    Label14->setVisible(W > 2000 || H > 2000);
    const float lon = MapInfoEdit.lon, lat = MapInfoEdit.lat;
    FormatLonDms(lon);
    FormatLatDms(lat);
    Label1->setText(LatDmsTenths + QStringLiteral(" ") + LonDmsTenths);
    Label2->setText(FormatLocator(lon, lat));
    if (!(MapInfoEdit.heightKm >= MinMapHeightKm)) MapInfoEdit.heightKm = MinMapHeightKm;

    const double dLat = MapInfoEdit.heightKm / MapEarthRadiusKm * 180.0 / std::numbers::pi;
    const double cosLat = std::cos(lat * std::numbers::pi / 180.0);
    const double dLon = (H > 0 && cosLat > 0) ? dLat / H * W / cosLat : 0.0;
    MapBoundsEdit.lat3 = MapBoundsEdit.lat4 = static_cast<float>(lat - dLat / 2);
    MapBoundsEdit.lat1 = MapBoundsEdit.lat2 = static_cast<float>(lat + dLat / 2);
    MapBoundsEdit.lon1 = MapBoundsEdit.lon4 = static_cast<float>(lon - dLon / 2);
    MapBoundsEdit.lon2 = MapBoundsEdit.lon3 = static_cast<float>(lon + dLon / 2);

    const QString nl = QStringLiteral("\r\n");
    auto corner = [&](const char* title, float clat, float clon) {
        return QString::fromLatin1(title) + nl + FormatLatDms(clat) + nl + FormatLonDms(clon) + nl;
    };
    Label10->setText(corner("Top Left", MapBoundsEdit.lat1, MapBoundsEdit.lon1) + nl +
                     corner("Top Right", MapBoundsEdit.lat2, MapBoundsEdit.lon2) + nl +
                     corner("Bottom Left", MapBoundsEdit.lat4, MapBoundsEdit.lon4) + nl +
                     corner("Bottom Right", MapBoundsEdit.lat3, MapBoundsEdit.lon3));
}

void frmMapPro::centreChanged() {
    updatefields();
    Combo2->setCurrentIndex(0);
}

void frmMapPro::chooseUnit(int index) {
    if (index <= 0 || index > static_cast<int>(unitPlaces_.size())) return;
    MapInfoEdit.lon = unitPlaces_[static_cast<size_t>(index - 1)].first;
    MapInfoEdit.lat = unitPlaces_[static_cast<size_t>(index - 1)].second;
    centreChanged();
}

void frmMapPro::browse(int slot) {
    const QString folder = BrowseFolder(
        this,
        QStringLiteral("Enter the path toward ") + Combo1[slot]->currentText() + QStringLiteral(" directory"),
        0);
    if (!folder.isEmpty()) Text7[slot]->setText(folder);
}

void frmMapPro::apply() {
    MapBuildRequest request;
    for (int i = 0; i < LayerSlotCount; ++i) {
        request.kinds[i] = static_cast<int16_t>(std::max(0, Combo1[i]->currentIndex()));
        request.paths[i] = Text7[i]->text();
    }
    if (!HasLayers(request.kinds)) return;
    MapInfoEdit.adjust = static_cast<uint8_t>((Check1->isChecked() ? 1 : 0) + (Check3->isChecked() ? 2 : 0) +
                                              (Check4->isChecked() ? 4 : 0));
    request.info = MapInfoEdit;
    request.width = W;
    request.height = H;
    request.ignoreMissing = Check2->isChecked();
    request.noData = noData_;
    BeginMapBuild(request);
    // The window goes before the long work; nothing of it is used after this point.
    close();
    const MapBuildResult result = RunMapBuild(true);
    ReportMapBuild(result);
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
        gWindow->deleteLater();
        gWindow = nullptr;
    }
    auto* window = new frmMapPro(MainWindow());
    window->setAttribute(Qt::WA_DeleteOnClose);
    gWindow = window;
    window->show();
    return window;
}

frmMapPro* ShowMapPropertiesOn(int16_t index, const MapHistoryEntry& entry) {
    frmMapPro* window = ShowMapProperties();
    window->setWindowTitle(QStringLiteral("Map#%1 ").arg(index) + CaptionedFileName(entry.name) +
                           QStringLiteral(" properties"));
    SetTextSelected(Single(entry.lon), window->Text1);
    SetTextSelected(Single(entry.lat), window->Text2);
    SetTextSelected(entry.width, window->Text3);
    SetTextSelected(entry.height, window->Text4);
    SetTextSelected(Single(entry.heightKm), window->Text6);
    return window;
}

void RegisterMapPropertiesCommands() {
    RegisterCommand(QStringLiteral("mnuFileMap"), [](int) { ShowMapProperties(); });
    RegisterCommand(QStringLiteral("mnuFileMapPrev"), [](int) { MapHistory(1); });
    RegisterCommand(QStringLiteral("mnuFileMapNext"), [](int) { MapHistory(2); });
    SetToolWindowCloser(ToolWindow::MapPro, [] {
        if (gWindow) gWindow->close();
    });
}

}  // namespace orv
