// "User defined picture".
#include "frmCustom.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "CommonDialogs.h"
#include "MapData.h"
#include "MsgBox.h"
#include "PicCursor.h"
#include "PicGeometry.h"
#include "PictureOpen.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "frmDMS.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {
namespace {

// Gives a picture its place on the Earth, either from four typed corners or from a centre and a
// vertical size. The dialog takes its picture once, in load(), and keeps it in edited_; apply()
// checks the boxes of the chosen method, builds a separate set of corners and only then writes
// them to that picture. Box rows 0 to 3 are the corners clockwise from the upper left, and row 4
// is the centre. At most one dialog is tracked as open, and showing a new one closes the one
// before.
constexpr double kPi = 3.14159265358979323846;

// The dialog deletes itself when closed; the QPointer then turns null, so this never points to a
// destroyed dialog.
QPointer<frmCustom> gOpen;

// "000.00000"-style text in the user's locale.
QString LocaleFixed(double v, int intDigits) {
    // The boxes are read back by the rules of the user's locale, so the decimal point has to be
    // the locale's sign: "12.50000" becomes "12,50000" where a comma is used.
    QString t = FixedDigits(v, intDigits, 5);
    return t.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// Trimming matters because load() puts a space before the latitudes. An empty optional means the
// text is not a number, and each caller decides what follows from that.
std::optional<double> BoxNumber(const QLineEdit* box) {
    return LocaleNumber(box->text().trimmed());
}

}  // namespace

frmCustom::frmCustom(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("User defined picture"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Closing destroys the dialog, so it must be created with new, as ShowCustomGeoref() does. The
    // deletion waits for the event loop, which lets apply() return normally after its close().
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    for (int k = 0; k < 5; ++k) {
        lonEdits[size_t(k)] = new QLineEdit;
        latEdits[size_t(k)] = new QLineEdit;
        // The positions take typing as well as the "Cursor" and "Modify" buttons.
        for (QLineEdit* e : {lonEdits[size_t(k)], latEdits[size_t(k)]}) {
            e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-000.000000")) + 12);
        }
        cursorButtons[size_t(k)] = new QPushButton(QStringLiteral("Cursor"));
        modifyButtons[size_t(k)] = new QPushButton(QStringLiteral("Modify"));
        connect(cursorButtons[size_t(k)], &QPushButton::clicked, this, [this, k] {
            latEdits[size_t(k)]->setText(NumberText(CursorLat));
            lonEdits[size_t(k)]->setText(NumberText(CursorLon));
        });
        connect(modifyButtons[size_t(k)], &QPushButton::clicked, this, [this, k] { modify(k); });
        // These handlers run on every change of text, also on those made by load(), modify() and
        // the "Cursor" button, not only on typing.
        connect(latEdits[size_t(k)], &QLineEdit::textChanged, this,
                [this, k] { ReadNumberBox(-89, 89, latEdits[size_t(k)]); });
        connect(lonEdits[size_t(k)], &QLineEdit::textChanged, this,
                [this, k] { ReadNumberBox(-180, 180, lonEdits[size_t(k)]); });
    }
    auto positionRow = [this](QGridLayout* grid, int row, int k, const QString& caption) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(lonEdits[size_t(k)], row, 1);
        grid->addWidget(latEdits[size_t(k)], row, 2);
        grid->addWidget(cursorButtons[size_t(k)], row, 3);
        grid->addWidget(modifyButtons[size_t(k)], row, 4);
    };
    methodFrames[0] = new QGroupBox(QStringLiteral("Four corners method"));
    auto* corners = new QGridLayout(methodFrames[0]);
    corners->addWidget(new QLabel(QStringLiteral("Longitude")), 0, 1);
    corners->addWidget(new QLabel(QStringLiteral("Latitude")), 0, 2);
    // The order must match corners 1 to 4 of the picture, since load() and apply() pair the rows
    // with them by index.
    const char* const names[4] = {"Upper left corner", "Upper right corner", "Lower right corner",
                                  "Lower left corner"};
    for (int k = 0; k < 4; ++k) positionRow(corners, k + 1, k, QString::fromLatin1(names[k]));

    methodFrames[1] = new QGroupBox(
        QStringLiteral("Centre and size method (North oriented rectangular lat-lon projection only)"));
    auto* centre = new QGridLayout(methodFrames[1]);
    centre->addWidget(new QLabel(QStringLiteral("Longitude")), 0, 1);
    centre->addWidget(new QLabel(QStringLiteral("Latitude")), 0, 2);
    positionRow(centre, 1, 4, QStringLiteral("Centre position"));
    sizeKmEdit = new QLineEdit;
    centre->addWidget(new QLabel(QStringLiteral("Vertical size (km)")), 2, 0);
    centre->addWidget(sizeKmEdit, 2, 1);
    connect(sizeKmEdit, &QLineEdit::textChanged, this, [this] { ReadNumberBox(0.1, 19900, sizeKmEdit); });

    methodButtons[0] = new QPushButton(QStringLiteral("Four corners "));
    methodButtons[1] = new QPushButton(QStringLiteral("Centre and size"));
    for (int i = 0; i < 2; ++i)
        connect(methodButtons[size_t(i)], &QPushButton::clicked, this,
                [this, i] { chooseMethod(int16_t(i)); });
    sourceEdit = new QLineEdit(QStringLiteral("Custom picture"));
    applyButton = new QPushButton(QStringLiteral("Apply"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    shapeLabel = new QLabel;
    shapeLabel->setStyleSheet(QStringLiteral("color: rgb(0, 128, 0)"));
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);

    auto* methods = new QHBoxLayout;
    methods->addWidget(methodButtons[0]);
    methods->addWidget(methodButtons[1]);
    methods->addStretch();
    auto* source = new QHBoxLayout;
    source->addWidget(new QLabel(QStringLiteral("Data source")));
    source->addWidget(sourceEdit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(shapeLabel, 1);
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(methods);
    top->addWidget(methodFrames[0]);
    top->addWidget(methodFrames[1]);
    top->addLayout(source);
    top->addLayout(buttons);

    // The method is set before load() because load() may switch to the centre and size method for
    // a picture that suits it.
    chooseMethod(0);
    load();
}

// Values other than 1 count as the four corners method, which keeps method_ usable as an index.
// One frame is shown and the other hidden, the chosen button turns bold, and the window is resized
// to the frame that remains. Texts in the hidden frame are kept.
void frmCustom::chooseMethod(int16_t method) {
    method_ = method == 1 ? 1 : 0;
    methodFrames[size_t(method_)]->show();
    methodFrames[size_t(1 - method_)]->hide();
    for (int i = 0; i < 2; ++i) {
        QFont f = methodButtons[size_t(i)]->font();
        f.setBold(i == method_);
        methodButtons[size_t(i)]->setFont(f);
    }
    adjustSize();
}

void frmCustom::load() {
    frmPic* p = ActivePicture();
    // Fixes the picture for the life of the dialog: it is not modal, so another picture may be
    // active by the time of Apply. With no active picture the position boxes stay empty and
    // apply() just closes.
    edited_ = p;
    if (!p) return;
    const float lon[4] = {p->lon1, p->lon2, p->lon3, p->lon4};
    const float lat[4] = {p->lat1, p->lat2, p->lat3, p->lat4};
    for (int k = 0; k < 4; ++k) {
        lonEdits[size_t(k)]->setText(LocaleFixed(lon[k], 3));
        // The space stands in for the third integer digit that longitudes have.
        latEdits[size_t(k)]->setText(QLatin1Char(' ') + LocaleFixed(lat[k], 2));
    }
    // The centre is the mean of the four corners, summed in double to keep the rounding of float
    // out of the result.
    lonEdits[4]->setText(LocaleFixed((double(lon[0]) + lon[1] + lon[2] + lon[3]) / 4, 3));
    latEdits[4]->setText(QLatin1Char(' ') + LocaleFixed((double(lat[0]) + lat[1] + lat[2] + lat[3]) / 4, 2));
    QString shape;
    if (IsNorthRectangle(*p)) {
        shape = QStringLiteral("R");
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        // Turns the latitude difference of the left edge into kilometres along a circle of radius
        // 6367 km, about 111.125 km a degree: corners at 52 and 50 degrees give 222.250. The size
        // box is filled only for a north oriented rectangle, as one height would not describe
        // other shapes.
        SetTextSelected(locale.toString(6367.0 * (double(p->lat1) - p->lat4) * kPi / 180, 'f', 3),
                        sizeKmEdit);
        chooseMethod(1);
    } else {
        shape = QStringLiteral("Non r");
    }
    // The shape text is only the beginning of a word: "R" and "Non r" both continue with
    // "ectangular".
    shapeLabel->setText(shape + QStringLiteral("ectangular - Width=") +
                        QString::number(p->Picture1->ScaleWidth()) + QStringLiteral(" Pixels") +
                        QStringLiteral("  Height=") + QString::number(p->Picture1->ScaleHeight()) +
                        QStringLiteral(" Pixels"));
    SetTextSelected(p->Source, sourceEdit);
}

// MapInfoEdit carries the position into frmDMS and back, so it must be filled before exec(). A box
// that holds no number starts the entry at 0.
void frmCustom::modify(int k) {
    MapInfoEdit.lon = float(BoxNumber(lonEdits[size_t(k)]).value_or(0));
    MapInfoEdit.lat = float(BoxNumber(latEdits[size_t(k)]).value_or(0));
    frmDMS entry(this);
    entry.exec();
    // TaskState 1 is the sign that the entry was accepted. It is set back to 0 so that the value
    // is not taken for something else later; with other values the boxes stay as they were.
    if (TaskState == 1) {
        TaskState = 0;
        lonEdits[size_t(k)]->setText(LocaleFixed(MapInfoEdit.lon, 3));
        latEdits[size_t(k)]->setText(LocaleFixed(MapInfoEdit.lat, 2));
    }
}

// Returns true once the picture has its new corners. Refused input gives false with a message and
// leaves the dialog open for correction; without a picture the dialog closes and the result is
// false too.
bool frmCustom::apply() {
    frmPic* p = edited_;
    if (!p) {
        close();
        return false;
    }
    // Everything is checked before the picture changes: a picture is never left looking calibrated
    // with corners that do not describe a place.
    GeoCorners c = GeoCorners::Of(*p);
    // A typed position that is not a number is refused, with the box it is in.
    const char* const names[5] = {"upper left corner", "upper right corner", "lower right corner",
                                  "lower left corner", "centre"};
    // Only the boxes of the chosen method are checked: row 4 for centre and size, rows 0 to 3 for
    // the corners. Text left in the hidden frame cannot block Apply.
    for (int k = method_ == 1 ? 4 : 0; k < (method_ == 1 ? 5 : 4); ++k) {
        for (QLineEdit* box : {lonEdits[size_t(k)], latEdits[size_t(k)]}) {
            if (BoxNumber(box)) continue;
            MsgBox(QStringLiteral("The %1 of the %2 is not a number: \"%3\"")
                       .arg(box == lonEdits[size_t(k)] ? QStringLiteral("longitude") : QStringLiteral("latitude"),
                            QString::fromLatin1(names[k]), box->text().trimmed()),
                   MsgButtons::Ok, MsgIcon::Warning);
            box->setFocus();
            box->selectAll();
            return false;
        }
    }
    if (method_ == 1) {
        const auto size = BoxNumber(sizeKmEdit);
        const double lonC = BoxNumber(lonEdits[4]).value_or(0), latC = BoxNumber(latEdits[4]).value_or(0);
        // The size is turned into degrees of arc and must reach 0.0001, roughly 11 m on the
        // ground, so 0.01 km is refused. The comparison is written as a negation so that a NaN,
        // which fails every comparison, is refused as well.
        if (!size || !(*size * 180 / kPi / kPictureEarthRadiusKm >= 0.0001)) {
            MsgBox(QStringLiteral("The vertical size must be greater than 0"), MsgButtons::Ok,
                   MsgIcon::Warning);
            return false;
        }
        // The pixel size is passed along because only the vertical size is typed; the width has to
        // follow from the picture's proportions.
        const auto corners =
            CentreSizeCorners(lonC, latC, *size, p->Picture1->ScaleWidth(), p->Picture1->ScaleHeight());
        if (!corners) {
            MsgBox(
                QStringLiteral("The picture must lie between the poles: move its centre away from the pole "
                               "or make its size smaller"),
                MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
        c = *corners;
    } else {
        // The pointers lead into the copy c, so the clamped values do not reach the picture yet
        // and a refusal by UsableCorners() leaves it unchanged. A longitude of 200 is stored as
        // 180.
        float* lon[4] = {&c.lon1, &c.lon2, &c.lon3, &c.lon4};
        float* lat[4] = {&c.lat1, &c.lat2, &c.lat3, &c.lat4};
        for (int k = 0; k < 4; ++k) {
            if (auto v = BoxNumber(lonEdits[size_t(k)])) *lon[k] = float(std::clamp(*v, -180.0, 180.0));
            if (auto v = BoxNumber(latEdits[size_t(k)])) *lat[k] = float(std::clamp(*v, -90.0, 90.0));
        }
        if (!UsableCorners(c)) {
            MsgBox(QStringLiteral("Set the four corners first: together they must span some longitude and "
                                  "some latitude"),
                   MsgButtons::Ok, MsgIcon::Warning);
            return false;
        }
    }
    // From here on nothing is refused, so the type, the corners and the source text change
    // together.
    p->Pictype = PicCalibrated;
    c.applyTo(*p);
    p->Source = sourceEdit->text().trimmed();
    const QString filename = p->filename;
    // A calibration file is offered only for a picture that exists as a file on disk. Cancelling
    // the file dialog skips the saving, but the corners set above stay and the result is still
    // true.
    if (!filename.isEmpty() && QFileInfo(filename).isFile()) {
        // Removes the extension but leaves its dot. In "photo.jpg" the fourth character from the
        // end is the dot, so 3 characters go; in "photo.jpeg" it is not, so 4 go. Both give
        // "photo.dat".
        const int cut = filename.size() >= 4 && filename[filename.size() - 4] == QLatin1Char('.') ? 3 : 4;
        const QString proposed =
            filename.left(std::max<qsizetype>(0, filename.size() - cut)) + QStringLiteral("dat");
        const QString path =
            SaveFileDialog(this, proposed, QStringLiteral("Calibration file (dat)"), QStringLiteral("*.dat"),
                           QStringLiteral("Save calibration file"), QStringLiteral("dat"));
        if (!path.isEmpty()) SavePicture(p, path);
    }
    close();
    return true;
}

frmCustom* ShowCustomGeoref() {
    // The earlier dialog is closed before gOpen moves on to the new one, since it could not be
    // reached through gOpen afterwards. What was typed there without Apply is dropped, and the new
    // dialog loads the picture active now.
    if (gOpen) gOpen->close();
    auto* dialog = new frmCustom(MainWindow());
    gOpen = dialog;
    dialog->show();
    return dialog;
}

// Does nothing when no dialog is open, so it can be called at any time and more than once.
void CloseCustomGeoref() {
    if (gOpen) gOpen->close();
}

}  // namespace orv
