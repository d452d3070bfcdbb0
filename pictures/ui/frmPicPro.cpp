// Map picture properties.
#include "frmPicPro.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "MapData.h"
#include "MapPicture.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "frmColors.h"
#include "frmConversion.h"
#include "frmPic.h"

namespace orv {
namespace {

// Edits the drawing settings of a map picture on working copies and hands them over when the user
// confirms. updatefields() fills MapInfoEdit and MapBoundsEdit from the map in memory or from the
// active picture, and the number boxes and mode buttons write into MapInfoEdit as they change.
// takeOver() checks and collects the remaining fields; apply() and stereo() then copy both
// structures to MapInfo and MapBounds. The 3D and stereo actions are functions supplied from
// outside, and their buttons are off while none is set.
PicProServices& Services() {
    static PicProServices services;
    return services;
}

// The decimal sign follows the user's locale but thousands are not grouped, so 1234.5 gets no
// separator after the 1.
QString Fixed(double v, int decimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'f', decimals);
}

// The position in this table is the Mapmode value stored with the map, so the order must not
// change; modeChosen() relies on 3 and 4 being the X-ray modes and 5 the rainbow.
const char* const kModeCaptions[6] = {"Gray scaled slope",        "Colored slope (absolute)",
                                      "Colored slope (relative)", "X-ray",
                                      "X-ray (inverted)",         "Rainbow"};

}  // namespace

// To be called before a dialog is built, because the constructor reads the services once to enable
// the two buttons.
void SetPicProServices(PicProServices services) {
    Services() = std::move(services);
}

frmPicPro::frmPicPro(QWidget* owner) : QDialog(owner) {
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* frame = new QGroupBox(QStringLiteral("Draw mode"));
    auto* frameLayout = new QGridLayout(frame);
    auto* modes = new QVBoxLayout;
    for (int i = 0; i < 6; ++i) {
        drawModeOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(kModeCaptions[i]));
        modes->addWidget(drawModeOptions[size_t(i)]);
        connect(drawModeOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing the mode makes two buttons emit toggled; only the one going on may set the
            // mode.
            if (on) modeChosen(i);
        });
    }
    modes->addStretch();
    frameLayout->addLayout(modes, 0, 0);

    auto* boxes = new QGridLayout;
    // The boxes get their dash before any handler is connected, so this placeholder is never read
    // as a number.
    bottomElevationEdit = new QLineEdit(QStringLiteral("-"));
    topElevationEdit = new QLineEdit(QStringLiteral("-"));
    contrastEdit = new QLineEdit(QStringLiteral("-"));
    brightnessEdit = new QLineEdit(QStringLiteral("-"));
    lightAzimuthEdit = new QLineEdit(QStringLiteral("-"));
    const std::pair<const char*, QLineEdit*> rows[] = {{"Bottom elevation (m)", bottomElevationEdit},
                                                       {"Top elevation (m)", topElevationEdit},
                                                       {"Contrast (%)", contrastEdit},
                                                       {"Brightness (%)", brightnessEdit},
                                                       {"Light azimuth (°)", lightAzimuthEdit}};
    int r = 0;
    for (const auto& [caption, edit] : rows) {
        // UTF-8 because of the degree sign in the last caption; the other tables are plain ASCII.
        boxes->addWidget(new QLabel(QString::fromUtf8(caption)), r, 0);
        boxes->addWidget(edit, r++, 1);
    }
    const char* const contours[4] = {"10 m contour intervals", "100 m contour intervals",
                                     "500 m contour intervals", "Other (m)"};
    for (int i = 0; i < 4; ++i) contourChecks[size_t(i)] = new QCheckBox(QString::fromLatin1(contours[i]));
    contourIntervalEdit = new QLineEdit(QStringLiteral("-"));
    for (int i = 0; i < 3; ++i) boxes->addWidget(contourChecks[size_t(i)], r++, 0, 1, 2);
    // The row counter stays put here so that the interval box lands beside its check box.
    boxes->addWidget(contourChecks[3], r, 0);
    boxes->addWidget(contourIntervalEdit, r++, 1);
    frameLayout->addLayout(boxes, 0, 1);

    drawObjectsCheck = new QCheckBox(QStringLiteral("Draw objects"));
    showCitiesCheck = new QCheckBox(QStringLiteral("Show cities"));
    transparentCheck = new QCheckBox(QStringLiteral("Transparent"));
    coloursButton = new QPushButton(QStringLiteral("Colors..."));
    fontButton = new QPushButton(QStringLiteral("Font"));
    auto* extras = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{drawObjectsCheck, showCitiesCheck, transparentCheck,
                                                      coloursButton, fontButton})
        extras->addWidget(w);
    extras->addStretch();
    frameLayout->addLayout(extras, 1, 0, 1, 2);

    statisticsLabel = new QLabel;
    statisticsLabel->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
    statisticsLabel->setTextFormat(Qt::PlainText);

    applyButton = new QPushButton(QStringLiteral("Apply"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    picture3DButton = new QPushButton(QStringLiteral("3D picture"));
    stereoButton = new QPushButton(QStringLiteral("Stereo"));
    objectFolderEdit = new QLineEdit(QStringLiteral("C"));
    objectFolderEdit->setMinimumWidth(objectFolderEdit->fontMetrics().averageCharWidth() * 24);
    browseButton = new QPushButton(QStringLiteral("Browse direcory..."));
    auto* side = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{applyButton, cancelButton, picture3DButton, stereoButton})
        side->addWidget(w);
    side->addStretch();
    side->addWidget(new QLabel(QStringLiteral("Object drive/path")));
    side->addWidget(objectFolderEdit);
    side->addWidget(browseButton);

    auto* left = new QVBoxLayout;
    left->addWidget(frame);
    left->addWidget(statisticsLabel);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(side);

    // Each edit goes straight into the working copy, which is why takeOver() does not read these
    // five boxes. The limits belong to the box: an elevation may be negative, contrast and
    // brightness are percentages, and the azimuth runs from 0 to 360.
    connect(bottomElevationEdit, &QLineEdit::textChanged, this,
            [this] { MapInfoEdit.minx = float(ReadNumberBox(-999, 9999, bottomElevationEdit)); });
    connect(topElevationEdit, &QLineEdit::textChanged, this,
            [this] { MapInfoEdit.maxx = float(ReadNumberBox(-999, 99999, topElevationEdit)); });
    connect(contrastEdit, &QLineEdit::textChanged, this,
            [this] { MapInfoEdit.con = float(ReadNumberBox(0, 100, contrastEdit)); });
    connect(brightnessEdit, &QLineEdit::textChanged, this,
            [this] { MapInfoEdit.bri = float(ReadNumberBox(0, 100, brightnessEdit)); });
    connect(lightAzimuthEdit, &QLineEdit::textChanged, this,
            [this] { MapInfoEdit.light = float(ReadNumberBox(0, 360, lightAzimuthEdit)); });
    // Elevations and the contour interval are heights: a double-click converts them from feet.
    for (QLineEdit* box : {bottomElevationEdit, topElevationEdit, contourIntervalEdit})
        AttachConversion(box, ConvHeight);
    connect(showCitiesCheck, &QCheckBox::toggled, this, &frmPicPro::enableFontAndTransparent);
    connect(drawObjectsCheck, &QCheckBox::toggled, this, &frmPicPro::enableFontAndTransparent);
    // This writes the program-wide setting at once and not through the working copies, so Cancel
    // does not take it back.
    connect(transparentCheck, &QCheckBox::toggled, this, [](bool on) { DrawTransparent = on; });
    connect(fontButton, &QPushButton::clicked, this, [this] { PickFont(this); });
    connect(coloursButton, &QPushButton::clicked, this, [this] {
        LegendKind = 0;
        frmColors colours(this);
        colours.exec();
    });
    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString folder = BrowseFolder(this, QStringLiteral("Enter path toward Object directory"), 0);
        // An empty answer keeps the folder already entered.
        if (!folder.isEmpty()) objectFolderEdit->setText(folder);
    });
    connect(applyButton, &QPushButton::clicked, this, &frmPicPro::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(stereoButton, &QPushButton::clicked, this, &frmPicPro::stereo);
    connect(picture3DButton, &QPushButton::clicked, this, &frmPicPro::picture3D);
    picture3DButton->setEnabled(static_cast<bool>(Services().open3DPicture));
    stereoButton->setEnabled(static_cast<bool>(Services().makeStereo));

    // Runs after the connections, so the texts and checks it sets pass through the same handlers
    // as the user's input.
    updatefields();
}

void frmPicPro::modeChosen(int mode) {
    MapInfoEdit.Mapmode = int16_t(mode);
    // The X-ray modes take no contrast, brightness or light direction, and only the rainbow mode
    // uses the colour dialog. The values in disabled boxes stay in MapInfoEdit and return with the
    // next mode that uses them.
    const bool xray = mode == 3 || mode == 4;
    contrastEdit->setEnabled(!xray);
    brightnessEdit->setEnabled(!xray);
    lightAzimuthEdit->setEnabled(!xray);
    coloursButton->setEnabled(mode == 5);
}

void frmPicPro::enableFontAndTransparent() {
    // The font serves both city names and objects, transparency only the cities.
    fontButton->setEnabled(showCitiesCheck->isChecked() || drawObjectsCheck->isChecked());
    transparentCheck->setEnabled(showCitiesCheck->isChecked());
}

void frmPicPro::updatefields() {
    frmPic* active = ActivePicture();
    // The window is remembered so that apply() stores the object folder with the picture shown
    // here, even if another has become active since.
    edited_ = active;
    // The map in memory supplies the starting values; a picture that is to be redrawn replaces
    // part of them below.
    MapInfoEdit = MapInfo;
    MapBoundsEdit = MapBounds;
    QString name = QStringLiteral("New picture");
    QString source = CurrentMapFile;
    if (!DrawToNewPicture && active) {
        name = active->filename;
        source = active->Source;
        // Equal extremes mean the picture carries no elevation range of its own, and the values
        // from MapInfo stay.
        if (active->hmin != active->hmax) {
            MapInfoEdit.Mapmode = active->Mapmode;
            MapInfoEdit.minx = active->minx, MapInfoEdit.maxx = active->maxx;
            MapInfoEdit.light = active->light, MapInfoEdit.con = active->con, MapInfoEdit.bri = active->bri;
            MapInfoEdit.c1 = active->c1, MapInfoEdit.adjust = active->adjust;
            MapInfoEdit.hmin = active->hmin, MapInfoEdit.hmax = active->hmax, MapInfoEdit.hmoy = active->hmoy;
            MapBoundsEdit.city = active->city != 0 ? 1 : 0;
        }
    }
    setWindowTitle(CaptionedFileName(FileNamePart(name)) + QStringLiteral(" properties"));

    QStringList lines;
    lines << QStringLiteral("Elevation data source: ") + source;
    lines << QStringLiteral("Map statistics: ") + QStringLiteral("Minimum ") + Fixed(MapInfoEdit.hmin, 1) +
                 QStringLiteral(" m - Maximum ") + Fixed(MapInfoEdit.hmax, 1) +
                 QStringLiteral(" m - Average ") + Fixed(MapInfoEdit.hmoy, 1) + QStringLiteral(" m");
    bool fits = false;
    if (active) {
        const int sw = active->Picture1->ScaleWidth(), sh = active->Picture1->ScaleHeight();
        // The picture fits when its corners match the map's within 0.0001 degree and its size
        // matches the grid's within one pixel. The grid has one more point than intervals: a width
        // of 1201 gives 1200, so pictures 1199 to 1201 wide pass. Stereo pictures and the world
        // map are ruled out whatever their corners.
        fits = active->Pictype == PicMap && std::fabs(active->lon1 - MapBounds.lon1) < 0.0001f &&
               std::fabs(active->lon3 - MapBounds.lon3) < 0.0001f &&
               std::fabs(active->lat1 - MapBounds.lat1) < 0.0001f &&
               std::fabs(active->lat3 - MapBounds.lat3) < 0.0001f && !active->isStereo() &&
               active->Source != QLatin1String("World Map") && std::abs((MapGrid.width() - 1) - sw) < 2 &&
               std::abs((MapGrid.height() - 1) - sh) < 2;
        lines << (fits ? QStringLiteral("Fits") : QStringLiteral("Does not fit")) +
                     QStringLiteral(" elevation data in memory");
        lines << QStringLiteral("Width=") + QString::number(sw) + QStringLiteral(" Pixels") +
                     QStringLiteral("  Height=") + QString::number(sh) + QStringLiteral(" Pixels");
    } else {
        // No picture to measure or to compare with the map in memory.
        lines << QStringLiteral("Does not fit elevation data in memory");
    }
    // A new picture has no file yet, so its path stays blank.
    lines << QStringLiteral("Path: ") + (DrawToNewPicture ? QString() : DirectoryPart(name));
    statisticsLabel->setText(lines.join(QStringLiteral("\r\n")));

    // A mode outside the six choices is brought to the nearest one, since it indexes the buttons.
    const int mode = std::clamp<int>(MapInfoEdit.Mapmode, 0, 5);
    drawModeOptions[size_t(mode)]->setChecked(true);
    // Called directly as well, because setChecked() emits nothing when that button is already on,
    // and the mode and the enabled boxes must still be set.
    modeChosen(mode);
    // Bit i of c1 stands for check box i: a value of 5, binary 0101, ticks the 10 m and 500 m
    // intervals.
    for (int i = 0; i < 4; ++i) contourChecks[size_t(i)]->setChecked((MapInfoEdit.c1 >> i) & 1);
    showCitiesCheck->setChecked(MapBoundsEdit.city != 0);
    drawObjectsCheck->setChecked(DrawObject);
    // Boxes that were off and stay off emit no signal, so the Font and Transparent controls are
    // brought into line here.
    enableFontAndTransparent();
    transparentCheck->setChecked(DrawTransparent);

    // A changed text runs the box's handler, which reads it back into MapInfoEdit; the elevations
    // are thus held as shown, with two decimals.
    SetTextSelected(Fixed(MapInfoEdit.minx, 2), bottomElevationEdit);
    SetTextSelected(Fixed(MapInfoEdit.maxx, 2), topElevationEdit);
    SetTextSelected(double(MapInfoEdit.con), contrastEdit);
    SetTextSelected(double(MapInfoEdit.bri), brightnessEdit);
    SetTextSelected(double(MapInfoEdit.light), lightAzimuthEdit);

    // The folder stored with the picture replaces the program-wide one as soon as the fields are
    // filled. A picture without one leaves it as it was.
    if (active && !active->ObjDrive.isEmpty()) ObjectDrive = active->ObjDrive;
    objectFolderEdit->setText(ObjectDrive);
    contourIntervalEdit->setText(ReadSetting(QStringLiteral("Contour"), QStringLiteral("50")));
}

// Returns false before anything is stored, so a refused interval leaves the settings as they were
// and the dialog open.
bool frmPicPro::takeOver() {
    const std::optional<double> interval = LocaleNumber(contourIntervalEdit->text().trimmed());
    // An interval must be finite, above 0 and at most 1000000. Text that is no number gives an
    // empty optional and fails the first test.
    const bool usable = interval && std::isfinite(*interval) && *interval > 0 && *interval <= 1.0e6;
    // A bad interval stops the user only when the fourth box asks for it; with that box off it is
    // ignored.
    if (!usable && contourChecks[3]->isChecked()) {
        MsgBox(QStringLiteral("The contour interval must be greater than 0"), MsgButtons::Ok,
               MsgIcon::Warning);
        contourIntervalEdit->setFocus();
        return false;
    }
    uint8_t c1 = 0;
    for (int i = 0; i < 4; ++i)
        if (contourChecks[size_t(i)]->isChecked()) c1 |= uint8_t(1u << i);
    MapInfoEdit.c1 = c1;
    // An interval that cannot be used leaves the one in force; the key keeps that value.
    if (usable) Contour = float(*interval);
    // Writes the value in force, not the text: with "abc" in the box, Other off and Contour at 50,
    // the key gets 50.
    WriteSetting(QStringLiteral("Contour"), FloatText(Contour));
    MapBoundsEdit.city = showCitiesCheck->isChecked() ? 1 : 0;
    DrawObject = drawObjectsCheck->isChecked();
    ObjectDrive = objectFolderEdit->text().trimmed();
    return true;
}

void frmPicPro::apply() {
    if (!takeOver()) return;
    // The picture keeps its own object folder, which updatefields() finds again the next time.
    if (edited_) edited_->ObjDrive = ObjectDrive;
    // A value above 0 marks a task as running, and picture windows then refuse to close. This
    // method draws nothing itself; it leaves the settings ready and ends the dialog as accepted.
    TaskState = 1;
    MapInfo = MapInfoEdit;
    MapBounds = MapBoundsEdit;
    accept();
}

void frmPicPro::stereo() {
    // The service is tested first, so that without it no field is taken over.
    if (!Services().makeStereo || !takeOver()) return;
    MapInfo = MapInfoEdit;
    MapBounds = MapBoundsEdit;
    // The settings are in place and the dialog is closed before the service starts. The dialog
    // ends as rejected and TaskState is left alone, which keeps this path apart from Apply.
    reject();
    Services().makeStereo();
}

// Unlike stereo(), this takes nothing over: edits held in the working copies do not reach MapInfo
// or MapBounds, and the 3D view starts from the settings already in force.
void frmPicPro::picture3D() {
    if (!Services().open3DPicture) return;
    reject();
    Services().open3DPicture();
}

}  // namespace orv
