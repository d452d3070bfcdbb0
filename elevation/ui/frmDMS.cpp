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
#include "Utilities.h"

namespace orv {

namespace {

// The text of a 32-bit value as the user reads it: up to 7 significant digits, locale decimal mark.
QString SingleText(float v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(v), 'g', 7);
}

void SetTextColour(QLineEdit* box, const QColor& colour) {
    QPalette pal = box->palette();
    if (pal.color(QPalette::Text) == colour) return;
    pal.setColor(QPalette::Text, colour);
    box->setPalette(pal);
}

class GuardScope {
public:
    explicit GuardScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~GuardScope() { flag_ = false; }

private:
    bool& flag_;
};

}  // namespace

frmDMS::frmDMS(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("WGS coordinates");
    setObjectName("frmDMS");

    for (auto& box : Text1) box = new QLineEdit(this);
    for (auto& box : Text3) box = new QLineEdit(this);
    Text2 = new QLineEdit(this);
    Command1 = new QPushButton("E", this);
    Command2 = new QPushButton("N", this);
    Command3 = new QPushButton("Apply", this);
    Command4 = new QPushButton("Cancel", this);
    Label9 = new QLabel(this);
    for (QPushButton* b : {Command1, Command2, Command3, Command4}) b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    auto addDmsRow = [&](int row, const QString& caption, int first, QPushButton* hemisphere) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        const QString marks[3] = {QString(QChar(0xB0)), QStringLiteral("'"), QStringLiteral("\"")};
        for (int i = 0; i < 3; ++i) {
            grid->addWidget(Text1[first + i], row, 1 + 2 * i);
            grid->addWidget(new QLabel(marks[i], this), row, 2 + 2 * i);
        }
        grid->addWidget(hemisphere, row, 7);
    };
    addDmsRow(0, "Latitude", 3, Command2);
    addDmsRow(1, "Longitude", 0, Command1);
    grid->addWidget(new QLabel("Latitude", this), 2, 0);
    grid->addWidget(Text3[1], 2, 1, 1, 5);
    grid->addWidget(new QLabel("Longitude", this), 3, 0);
    grid->addWidget(Text3[0], 3, 1, 1, 5);
    grid->addWidget(Label9, 4, 0);
    grid->addWidget(Text2, 4, 1, 1, 5);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command3);
    buttons->addWidget(Command4);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(buttons);

    lon_ = MapInfoEdit.lon;
    lat_ = MapInfoEdit.lat;
    Label9->setText(DatumName.isEmpty() ? "QRA" : "MGRS");
    fillDms();
    fillDecimal();
    fillLocator();

    for (QLineEdit* box : Text1) connect(box, &QLineEdit::textChanged, this, &frmDMS::readDms);
    for (QLineEdit* box : Text3) connect(box, &QLineEdit::textChanged, this, &frmDMS::readDecimal);
    connect(Text2, &QLineEdit::textChanged, this, &frmDMS::readLocator);
    connect(Command1, &QPushButton::clicked, this, &frmDMS::toggleLongitudeHemisphere);
    connect(Command2, &QPushButton::clicked, this, &frmDMS::toggleLatitudeHemisphere);
    connect(Command3, &QPushButton::clicked, this, &frmDMS::apply);
    connect(Command4, &QPushButton::clicked, this, &QDialog::reject);
}

void frmDMS::fillDms() {
    GuardScope g(guard_);
    FormatLonDms(lon_);
    const QString lonText = LonDmsTenths;
    SetTextSelected(lonText.mid(0, 3), Text1[0]);
    SetTextSelected(lonText.mid(4, 2), Text1[1]);
    SetTextSelected(lonText.mid(7, 4), Text1[2]);
    Command1->setText(lonText.right(1));
    FormatLatDms(lat_);
    const QString latText = LatDmsTenths;
    SetTextSelected(latText.mid(0, 2), Text1[3]);
    SetTextSelected(latText.mid(3, 2), Text1[4]);
    SetTextSelected(latText.mid(6, 4), Text1[5]);
    Command2->setText(latText.right(1));
}

void frmDMS::fillDecimal() {
    GuardScope g(guard_);
    SetTextSelected(SingleText(lon_), Text3[0]);
    SetTextSelected(SingleText(lat_), Text3[1]);
}

void frmDMS::fillLocator() {
    GuardScope g(guard_);
    SetTextSelected(FormatLocator(lon_, lat_), Text2);
}

void frmDMS::readDms() {
    if (guard_) return;
    // While a box is being emptied or holds no number the position waits for it, so the other views
    // do not jump about during typing.
    std::array<double, 6> v{};
    for (int i = 0; i < 6; ++i) {
        const auto n = LocaleNumber(Text1[i]->text());
        if (!n) return;
        v[i] = *n;
    }
    {
        GuardScope g(guard_);
        double lon = Max(-180.0, Min(180.0, v[0] + v[1] / 60 + v[2] / 3600));
        if (Command1->text() == "W") lon = -lon;
        double lat = Max(-90.0, Min(90.0, v[3] + v[4] / 60 + v[5] / 3600));
        if (Command2->text() != "N") lat = -lat;
        lon_ = static_cast<float>(lon);
        lat_ = static_cast<float>(lat);
    }
    fillDecimal();
    fillLocator();
}

void frmDMS::readDecimal() {
    if (guard_) return;
    {
        GuardScope g(guard_);
        if (const auto lon = LocaleNumber(Text3[0]->text()))
            lon_ = static_cast<float>(Max(-180.0, Min(180.0, *lon)));
        if (const auto lat = LocaleNumber(Text3[1]->text()))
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
            float lon = 0, lat = 0;
            if (MgrsToLatLon(Text2->text(), lon, lat)) {
                SetTextColour(Text2, QColor(0, 0, 0));
                lon_ = lon;
                lat_ = lat;
            } else {
                SetTextColour(Text2, QColor(255, 0, 0));
                return;
            }
        } else {
            // An empty, half-typed or mistyped locator ("ZZ99ZZ") would otherwise send the position
            // to a corner of the world or of its field.
            if (!ReadLocator(Text2->text(), lon_, lat_)) {
                SetTextColour(Text2, QColor(255, 0, 0));
                return;
            }
            SetTextColour(Text2, QColor(0, 0, 0));
        }
    }
    fillDms();
    fillDecimal();
}

void frmDMS::toggleLongitudeHemisphere() {
    Command1->setText(Command1->text() != "W" ? "W" : "E");
    readDms();
}

void frmDMS::toggleLatitudeHemisphere() {
    Command2->setText(Command2->text() != "N" ? "N" : "S");
    readDms();
}

void frmDMS::apply() {
    TaskState = 1;
    MapInfoEdit.lon = lon_;
    MapInfoEdit.lat = lat_;
    accept();
}

}  // namespace orv
