// "WGS coordinates": one position typed in any of three forms kept in step.
#include "frmDMS.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "CoordText.h"
#include "Geodesy.h"
#include "MapData.h"
#include "Settings.h"
#include "Task.h"
#include "TextFit.h"
#include "Utilities.h"

namespace orv {

namespace {

// The text of a 32-bit value as the user reads it: up to 7 significant digits, locale decimal mark.
QString SingleText(float v) {
    // The short form hides the noise of the 32-bit value: 2.3522 is held as a slightly different
    // binary fraction, but at 7 digits it reads "2.3522" again.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(v), 'g', 7);
}

// Returns early when the colour is already set, so typing in a box that stays valid causes no
// palette change and no extra repaint.
void SetTextColour(QLineEdit* box, const QColor& colour) {
    QPalette pal = box->palette();
    if (pal.color(QPalette::Text) == colour) return;
    pal.setColor(QPalette::Text, colour);
    box->setPalette(pal);
}

// Holds a flag true for the length of a block and clears it on leaving, early returns included. It
// clears the flag instead of restoring its former value, so two scopes on one flag must not nest:
// the end of the inner one would lift the outer one's protection. The read methods therefore close
// their block before they call a fill method.
class GuardScope {
public:
    explicit GuardScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~GuardScope() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

// Builds the boxes, lays them out, fills them from MapInfoEdit and connects the signals last, so
// that the first filling reaches no read method.
frmDMS::frmDMS(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("WGS coordinates");
    setObjectName("frmDMS");

    // Taken by reference, so the new box is stored in the array itself; the dialog, as parent,
    // owns it.
    for (auto& box : dmsEdits) box = new QLineEdit(this);
    for (auto& box : decimalEdits) box = new QLineEdit(this);
    locatorEdit = new QLineEdit(this);
    longitudeHemisphereButton = new QPushButton("E", this);
    latitudeHemisphereButton = new QPushButton("N", this);
    applyButton = new QPushButton("Apply", this);
    cancelButton = new QPushButton("Cancel", this);
    locatorLabel = new QLabel(this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
    // would then press one of them.
    for (QPushButton* b : {longitudeHemisphereButton, latitudeHemisphereButton, applyButton, cancelButton})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    // Lays out one row: boxes first to first + 2 go to columns 1, 3 and 5, their unit marks to 2,
    // 4 and 6, the hemisphere button to 7. With first = 3 the latitude boxes 3, 4 and 5 are
    // placed.
    auto addDmsRow = [&](int row, const QString& caption, int first, QPushButton* hemisphere) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        const QString marks[3] = {QString(QChar(0xB0)), QStringLiteral("'"), QStringLiteral("\"")};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(dmsEdits[first + i], row, 1 + 2 * i);
            grid->addWidget(new QLabel(marks[i], this), row, 2 + 2 * i);
        }
        grid->addWidget(hemisphere, row, 7);
    };
    addDmsRow(0, "Latitude", 3, latitudeHemisphereButton);
    addDmsRow(1, "Longitude", 0, longitudeHemisphereButton);
    grid->addWidget(new QLabel("Latitude", this), 2, 0);
    // Spans columns 1 to 5, so the box ends flush with the seconds box above it.
    grid->addWidget(decimalEdits[1], 2, 1, 1, 5);
    grid->addWidget(new QLabel("Longitude", this), 3, 0);
    grid->addWidget(decimalEdits[0], 3, 1, 1, 5);
    grid->addWidget(locatorLabel, 4, 0);
    grid->addWidget(locatorEdit, 4, 1, 1, 5);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);
    // Fixed, at the size its boxes need with the platform's font; the locator box takes the
    // longest grid reference.
    top->setSizeConstraint(QLayout::SetFixedSize);
    WidenToText(locatorEdit, QStringLiteral("31U DQ 48252 11955"));

    // Typing changes these working copies; MapInfoEdit is written in apply() alone, so Cancel
    // leaves it as it was.
    lon_ = MapInfoEdit.lon;
    lat_ = MapInfoEdit.lat;
    locatorLabel->setText(DatumName.isEmpty() ? "QRA" : "MGRS");
    fillDms();
    fillDecimal();
    fillLocator();

    // textChanged also fires when the program sets a text, which is why the fill methods hold
    // guard_ while they write.
    for (QLineEdit* box : dmsEdits) connect(box, &QLineEdit::textChanged, this, &frmDMS::readDms);
    for (QLineEdit* box : decimalEdits) connect(box, &QLineEdit::textChanged, this, &frmDMS::readDecimal);
    connect(locatorEdit, &QLineEdit::textChanged, this, &frmDMS::readLocator);
    connect(longitudeHemisphereButton, &QPushButton::clicked, this, &frmDMS::toggleLongitudeHemisphere);
    connect(latitudeHemisphereButton, &QPushButton::clicked, this, &frmDMS::toggleLatitudeHemisphere);
    connect(applyButton, &QPushButton::clicked, this, &frmDMS::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Cuts the fixed-width texts that the Format calls leave in LonDmsTenths and LatDmsTenths. The
// guard keeps the boxes, which show seconds to a tenth, from being read back half filled or
// rounded into lon_ and lat_.
void frmDMS::fillDms() {
    GuardScope g(guard_);
    FormatLonDms(lon_);
    const QString lonText = LonDmsTenths;
    // Degrees stand at 0 to 2, minutes at 4 and 5, seconds with their tenth at 7 to 10, and the
    // hemisphere letter comes last.
    SetTextSelected(lonText.mid(0, 3), dmsEdits[0]);
    SetTextSelected(lonText.mid(4, 2), dmsEdits[1]);
    SetTextSelected(lonText.mid(7, 4), dmsEdits[2]);
    longitudeHemisphereButton->setText(lonText.right(1));
    FormatLatDms(lat_);
    const QString latText = LatDmsTenths;
    // Latitude has two degree digits instead of three, so the later fields start one place further
    // left.
    SetTextSelected(latText.mid(0, 2), dmsEdits[3]);
    SetTextSelected(latText.mid(3, 2), dmsEdits[4]);
    SetTextSelected(latText.mid(6, 4), dmsEdits[5]);
    latitudeHemisphereButton->setText(latText.right(1));
}

// These boxes carry the hemisphere as a sign: west and south are negative.
void frmDMS::fillDecimal() {
    GuardScope g(guard_);
    SetTextSelected(SingleText(lon_), decimalEdits[0]);
    SetTextSelected(SingleText(lat_), decimalEdits[1]);
}

void frmDMS::fillLocator() {
    GuardScope g(guard_);
    SetTextSelected(FormatLocator(lon_, lat_), locatorEdit);
}

void frmDMS::readDms() {
    if (guard_) return;
    // While a box is being emptied or holds no number the position waits for it, so the other views
    // do not jump about during typing.
    std::array<double, 6> v{};
    // One box without a number ends the reading before anything has been changed.
    for (int i = 0; i < 6; ++i) {
        const auto n = LocaleNumber(dmsEdits[i]->text());
        if (!n) return;
        v[i] = *n;
    }
    {
        GuardScope g(guard_);
        // 48, 51 and 30 give 48 + 0.85 + 0.00833 = 48.85833. Minutes of 60 or more simply carry
        // over, and the limit is applied to the sum, so 180 degrees 30 minutes becomes 180.
        double lon = Max(-180.0, Min(180.0, v[0] + v[1] / 60 + v[2] / 3600));
        if (longitudeHemisphereButton->text() == "W") lon = -lon;
        double lat = Max(-90.0, Min(90.0, v[3] + v[4] / 60 + v[5] / 3600));
        if (latitudeHemisphereButton->text() != "N") lat = -lat;
        lon_ = static_cast<float>(lon);
        lat_ = static_cast<float>(lat);
    }
    // The boxes being typed in are left alone; rewriting them would disturb the text under the
    // user's hands.
    fillDecimal();
    fillLocator();
}

// Unlike readDms(), takes the two coordinates separately: a box that holds no number leaves its
// coordinate at the last value while the other is still read. A typed 200 counts as 180 for the
// longitude, but the box keeps the 200.
void frmDMS::readDecimal() {
    if (guard_) return;
    {
        GuardScope g(guard_);
        if (const auto lon = LocaleNumber(decimalEdits[0]->text()))
            lon_ = static_cast<float>(Max(-180.0, Min(180.0, *lon)));
        if (const auto lat = LocaleNumber(decimalEdits[1]->text()))
            lat_ = static_cast<float>(Max(-90.0, Min(90.0, *lat)));
    }
    fillDms();
    fillLocator();
}

void frmDMS::readLocator() {
    if (guard_) return;
    {
        GuardScope g(guard_);
        if (!DatumName.isEmpty()) {
            // Converted into locals, so a reference that cannot be read leaves the position
            // untouched.
            float lon = 0, lat = 0;
            if (MgrsToLatLon(locatorEdit->text(), lon, lat)) {
                SetTextColour(locatorEdit, QColor(0, 0, 0));
                lon_ = lon;
                lat_ = lat;
            } else {
                // Red marks text that gives no position; the return skips the fills, and the other
                // two views keep showing the last good one.
                SetTextColour(locatorEdit, QColor(255, 0, 0));
                return;
            }
        } else {
            // An empty, half-typed or mistyped locator ("ZZ99ZZ") would otherwise send the position
            // to a corner of the world or of its field.
            if (!ReadLocator(locatorEdit->text(), lon_, lat_)) {
                SetTextColour(locatorEdit, QColor(255, 0, 0));
                return;
            }
            SetTextColour(locatorEdit, QColor(0, 0, 0));
        }
    }
    fillDms();
    fillDecimal();
}

// The button's caption is itself the stored hemisphere, so it is changed first and readDms() then
// takes the sign from it. The position is worked out anew from the boxes, to the tenth of a second
// they show. If one of them holds no number, the letter changes but the position waits until the
// box is completed.
void frmDMS::toggleLongitudeHemisphere() {
    longitudeHemisphereButton->setText(longitudeHemisphereButton->text() != "W" ? "W" : "E");
    readDms();
}

void frmDMS::toggleLatitudeHemisphere() {
    latitudeHemisphereButton->setText(latitudeHemisphereButton->text() != "N" ? "N" : "S");
    readDms();
}

// The results are stored before accept(), which closes the dialog and hands control back to the
// caller.
void frmDMS::apply() {
    TaskState = 1;
    MapInfoEdit.lon = lon_;
    MapInfoEdit.lat = lat_;
    accept();
}

}  // namespace orv
