#include "frmUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <cmath>

#include "AppSettings.h"
#include "CommonDialogs.h"
#include "ConnectNetworkWindows.h"
#include "CoordText.h"
#include "Geodesy.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Paths.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "Task.h"
#include "UnitList.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "frmConversion.h"
#include "frmDMS.h"
#include "frmUnitEx.h"

namespace orv {

namespace {

// Singles are shown with the digits they hold, not the noise of their double form.
QString SingleText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 7);
}

QString ColourCss(uint32_t c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

template <typename T>
void Permute(NetTable1<T>& table, const std::vector<int>& p) {
    const std::vector<T> old = table.elements();
    for (int k = 1; k <= table.upper() && k < static_cast<int>(p.size()); ++k)
        table(k) = old[static_cast<size_t>(p[static_cast<size_t>(k)] - 1)];
}

template <typename T>
void PermuteRows(NetTable2<T>& table, const std::vector<int>& p) {
    const NetTable2<T> old = table;
    for (int n = 1; n <= table.nets(); ++n)
        for (int k = 1; k <= table.units() && k < static_cast<int>(p.size()); ++k)
            table(n, k) = old(n, p[static_cast<size_t>(k)]);
}

QPushButton* Button(QWidget* parent, const QString& caption, int x, int y, int w, int h = 23) {
    auto* b = new QPushButton(caption, parent);
    b->setGeometry(x, y, w, h);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

std::vector<int> ArrangeUnitTables(int mode) {
    const int upper = Units.upper();
    std::vector<int> p(static_cast<size_t>(upper) + 1);
    for (int k = 0; k <= upper; ++k) p[static_cast<size_t>(k)] = k;
    auto exchange = [&](int i, int j) {
        std::swap(Units(i), Units(j));
        std::swap(p[static_cast<size_t>(i)], p[static_cast<size_t>(j)]);
    };
    if (mode == 1) {
        for (int i = 1; i < upper; ++i)
            for (int j = i + 1; j <= upper; ++j) {
                const bool jNamed = !Units(j).Name.trimmed().isEmpty();
                const bool iUnnamed = Units(i).Name.trimmed().isEmpty();
                if ((Units(j).Name.toLower() < Units(i).Name.toLower() && jNamed) || iUnnamed) exchange(i, j);
            }
    } else if (mode == 2) {
        if (CurrentUnit >= 1 && CurrentUnit < upper) exchange(CurrentUnit, CurrentUnit + 1);
    } else if (mode == 3) {
        if (CurrentUnit > 1 && CurrentUnit <= upper) exchange(CurrentUnit, CurrentUnit - 1);
    }
    Permute(UnitIcon, p);
    Permute(UnitFlags, p);
    Permute(UnitAntennaAzimuth, p);
    Permute(UnitAntennaFile, p);
    PermuteRows(Membership, p);
    PermuteRows(MemberSystem, p);
    PermuteRows(MemberHeight, p);
    std::vector<int16_t*> numbers = UnitNumberVariables();
    numbers.push_back(&CurrentUnit);
    for (int16_t* v : numbers) {
        if (!v || *v < 1 || *v > upper) continue;
        for (int k = 1; k <= upper; ++k)
            if (p[static_cast<size_t>(k)] == *v) {
                *v = static_cast<int16_t>(k);
                break;
            }
    }
    return p;
}

void ClearAllUnits() {
    for (UnitRecord& u : Units.elements()) {
        u = UnitRecord{};
        u.Name = QString(UnitRecord::NameLength, QLatin1Char(' '));
        u.ForeColor = 0xFFFFFF;
        u.BackColor = 0;
        u.Enabled = -1;
    }
    for (uint8_t& m : Membership.elements()) m = 0;
}

void ApplyUnitStyleToAll(int unit) {
    if (!Units.contains(unit)) return;
    const UnitRecord from = Units(unit);
    const uint8_t icon = UnitIcon.contains(unit) ? UnitIcon(unit) : NoUnitIcon;
    for (int k = 1; k <= Units.upper(); ++k) {
        if (k == unit) continue;
        UnitRecord& u = Units(k);
        u.ForeColor = from.ForeColor;
        u.Enabled = from.Enabled;
        u.BackColor = from.BackColor;
        u.Style = from.Style;
        if (UnitIcon.contains(k)) UnitIcon(k) = icon;
    }
}

QString UnitPositionText(float lat, float lon, float elevation) {
    return SingleText(lat) + QLatin1Char('\t') + SingleText(lon) + QLatin1Char('\t') + SingleText(elevation) +
           QStringLiteral("\r\n");
}

bool ParseUnitPositionText(const QString& text, PastedPosition& out) {
    out = PastedPosition{};
    std::array<QString, 3> fields;
    int field = 0;
    bool tab = false;
    for (QChar c : text) {
        if (c == QLatin1Char('\t')) {
            ++field;
            tab = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            continue;
        } else if (field < 3) {
            fields[static_cast<size_t>(field)] += c;
        }
    }
    if (!tab) return false;
    const auto lat = LocaleNumber(fields[0].trimmed());
    const auto lon = LocaleNumber(fields[1].trimmed());
    if (lat && lon) {
        out.positionRead = true;
        out.lat = *lat;
        out.lon = *lon;
    }
    out.elevationField = fields[2].trimmed();
    return true;
}

bool PositionInRange(double lat, double lon) {
    return std::isfinite(lat) && std::isfinite(lon) && lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180;
}

QString CityListName(const QString& name) {
    QString n = name.trimmed();
    // A quote or comma would end the field early and shift the rest of the line.
    n.replace(QLatin1Char('"'), QLatin1Char('\''));
    n.replace(QLatin1Char(','), QLatin1Char(';'));
    return n;
}

bool AppendUnitToCities(const QString& path, const UnitRecord& unit) {
    QFile in(path);
    if (!in.exists() || !in.open(QIODevice::ReadOnly)) return false;
    const QString first = ReadTextLine(in);
    in.close();
    const double s = first.trimmed().startsWith(QStringLiteral("Orvessa"), Qt::CaseInsensitive) ? 1.0 : -1.0;
    const QString line = QLatin1Char('"') + QString::number(unit.ForeColor, 16).toUpper() +
                         QStringLiteral("\",") + QString::number(double(unit.Latitude), 'g', 7) +
                         QLatin1Char(',') + QString::number(s * double(unit.Longitude), 'g', 7) +
                         QStringLiteral(",\"") + CityListName(unit.Name) + QStringLiteral("\"\r\n");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = line.toLatin1();
    const bool ok = out.write(bytes) == bytes.size();
    out.close();
    return ok && out.error() == QFileDevice::NoError;
}

frmUnit::frmUnit(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Units properties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(8775 / 15, 6390 / 15);

    List1 = new QListWidget(this);
    List1->setGeometry(8, 8, 150, 400);

    auto* l = new QLabel(QStringLiteral("Name"), this);
    l->setGeometry(168, 8, 120, 16);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(168, 24, 150, 22);
    l = new QLabel(QStringLiteral("Elevation (m)"), this);
    l->setGeometry(328, 8, 90, 16);
    Text2 = new QLineEdit(this);
    Text2->setGeometry(328, 24, 80, 22);
    Text2->setToolTip(QStringLiteral("-999 to 9999m"));
    AttachConversion(Text2, ConvHeight);

    PositionFrame = new QGroupBox(QStringLiteral("Position"), this);
    PositionFrame->setGeometry(168, 52, 290, 170);
    Label2 = new QLabel(PositionFrame);
    Label2->setGeometry(8, 18, 270, 16);
    Label2->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
    Label1 = new QLabel(PositionFrame);
    Label1->setGeometry(8, 36, 150, 16);
    Label1->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    Command10 = Button(PositionFrame, QStringLiteral("Copy"), 170, 34, 50);
    Command11 = Button(PositionFrame, QStringLiteral("Paste"), 224, 34, 56);
    Check4 = new QCheckBox(QStringLiteral("Locked"), PositionFrame);
    Check4->setGeometry(8, 58, 80, 20);
    Command4 = Button(PositionFrame, QStringLiteral("Enter LAT LON or QRA"), 90, 56, 190);
    Command5 = Button(PositionFrame, QStringLiteral("Place unit at cursor position"), 8, 82, 272);
    Command6 = Button(PositionFrame, QStringLiteral("Place cursor at unit position"), 8, 108, 272);
    Command1 = Button(PositionFrame, QStringLiteral("Add unit to cities.dat"), 8, 136, 132);
    Command3 = Button(PositionFrame, QStringLiteral("Get unit from cities.dat"), 146, 136, 134);
    // The city list window belongs to the elevation map's tools and is not part of this program yet.
    Command3->setEnabled(false);

    StyleFrame = new QGroupBox(QStringLiteral("Style"), this);
    StyleFrame->setGeometry(168, 226, 290, 120);
    Check1 = new QCheckBox(QStringLiteral("Enabled"), StyleFrame);
    Check1->setGeometry(8, 18, 90, 20);
    Check2 = new QCheckBox(QStringLiteral("Transparent"), StyleFrame);
    Check2->setGeometry(8, 40, 90, 20);
    Check5 = new QCheckBox(QStringLiteral("No label"), StyleFrame);
    Check5->setGeometry(8, 62, 90, 20);
    auto* sides = new QButtonGroup(this);
    const char* sideNames[3] = {"Centre", "Right", "Left"};
    for (int i = 0; i < 3; ++i) {
        Option1[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(sideNames[i]), StyleFrame);
        Option1[static_cast<size_t>(i)]->setGeometry(104, 18 + 22 * i, 70, 20);
        sides->addButton(Option1[static_cast<size_t>(i)], i);
    }
    Command8 = Button(StyleFrame, QStringLiteral("BackColor"), 190, 18, 90);
    Command9 = Button(StyleFrame, QStringLiteral("ForeColor"), 190, 44, 90);
    HScroll1 = new QScrollBar(Qt::Horizontal, StyleFrame);
    HScroll1->setGeometry(8, 90, 180, 18);
    HScroll1->setPageStep(5);
    HScroll1->setMinimum(0);
    Label6 = new QLabel(QStringLiteral("Icon"), StyleFrame);
    Label6->setGeometry(194, 90, 92, 18);

    const int cx = 466, cw = 112;
    Command2 = Button(this, QStringLiteral("Apply"), cx, 8, cw);
    Command7 = Button(this, QStringLiteral("Undo unit"), cx, 36, cw);
    Command7->setEnabled(false);
    Command18 = Button(this, QStringLiteral("Move up"), cx, 64, cw);
    Command17 = Button(this, QStringLiteral("Move down"), cx, 92, cw);
    Command14 = Button(this, QStringLiteral("Export"), cx, 120, cw);
    Command13 = Button(this, QStringLiteral("Import"), cx, 148, cw);
    Command12 = Button(this, QStringLiteral("Clear all"), cx, 176, cw);
    Command15 = Button(this, QStringLiteral("Sort"), cx, 204, cw);
    Command16 = Button(this, QStringLiteral("Apply style"), cx, 232, cw);

    Check3 = new QCheckBox(QStringLiteral("Show only units that are members of a visible network"), this);
    Check3->setGeometry(8, 408, 360, 16);

    l = new QLabel(QStringLiteral("Example"), this);
    l->setGeometry(X0 - 100, Y0 - 40, 60, 16);
    Line1 = new QFrame(this);
    Line1->setGeometry(X0, Y0 - 20, 1, 40);
    Line1->setStyleSheet(QStringLiteral("border-left: 1px dotted yellow"));
    Line2 = new QFrame(this);
    Line2->setGeometry(X0 - 40, Y0, 80, 1);
    Line2->setStyleSheet(QStringLiteral("border-top: 1px dotted yellow"));
    Image1 = new QLabel(this);
    Label4 = new QLabel(this);
    Label4->setFrameShape(QFrame::NoFrame);

    connect(List1, &QListWidget::currentRowChanged, this, &frmUnit::selectRow);
    connect(Text1, &QLineEdit::textChanged, this, &frmUnit::nameChanged);
    connect(Text2, &QLineEdit::textChanged, this, &frmUnit::elevationChanged);
    connect(Check1, &QCheckBox::toggled, this, &frmUnit::enabledClicked);
    connect(Check2, &QCheckBox::toggled, this, &frmUnit::transparentClicked);
    connect(Check5, &QCheckBox::toggled, this, &frmUnit::noLabelClicked);
    connect(Check4, &QCheckBox::toggled, this, &frmUnit::lockedClicked);
    for (int i = 0; i < 3; ++i)
        connect(Option1[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) sideClicked(i);
        });
    connect(HScroll1, &QScrollBar::valueChanged, this, &frmUnit::iconChanged);
    connect(Command8, &QPushButton::clicked, this, [this] { pickColour(true); });
    connect(Command9, &QPushButton::clicked, this, [this] { pickColour(false); });
    connect(Command10, &QPushButton::clicked, this, &frmUnit::copyPosition);
    connect(Command11, &QPushButton::clicked, this, &frmUnit::pastePosition);
    connect(Command4, &QPushButton::clicked, this, &frmUnit::enterCoordinates);
    connect(Command5, &QPushButton::clicked, this, &frmUnit::placeAtCursor);
    connect(Command6, &QPushButton::clicked, this, [this] {
        if (current()) MoveCursor(Units(CurrentUnit).Longitude, Units(CurrentUnit).Latitude);
    });
    connect(Command1, &QPushButton::clicked, this, &frmUnit::addToCities);
    connect(Command2, &QPushButton::clicked, this, &frmUnit::applyAndClose);
    connect(Command7, &QPushButton::clicked, this, &frmUnit::undoUnit);
    connect(Command18, &QPushButton::clicked, this, [this] { ArrangeUnits(3); });
    connect(Command17, &QPushButton::clicked, this, [this] { ArrangeUnits(2); });
    connect(Command15, &QPushButton::clicked, this, &frmUnit::sortUnits);
    connect(Command16, &QPushButton::clicked, this, &frmUnit::applyStyle);
    connect(Command12, &QPushButton::clicked, this, &frmUnit::clearAll);
    connect(Command14, &QPushButton::clicked, this, &frmUnit::exportUnits);
    connect(Command13, &QPushButton::clicked, this, &frmUnit::importUnits);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this), &QShortcut::activated, this,
            &frmUnit::copyPosition);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this), &QShortcut::activated, this,
            &frmUnit::pastePosition);

    load();
}

void frmUnit::load() {
    refreshing_ = true;
    List1->clear();
    RunClearOverlaysHooks();
    CurrentUnit = static_cast<int16_t>(Min<int>(Max<int>(CurrentUnit, 1), Units.upper()));
    for (int k = 1; k <= Units.upper(); ++k) List1->addItem(Units(k).Name.trimmed());
    refreshing_ = false;
    changed_ = false;
    if (current()) {
        const QSignalBlocker block(List1);
        List1->setCurrentRow(CurrentUnit - 1);
    }
    selectRow(CurrentUnit - 1);
    Command4->setText(QStringLiteral("Enter LAT LON or ") +
                      (DatumName.isEmpty() ? QStringLiteral("QRA") : QStringLiteral("MGRS")));
    refreshing_ = true;
    HScroll1->setMaximum(static_cast<int>(UnitIcons().size()));
    refreshing_ = false;
    updatefields();
    if (ShowMembersOnly == 1) Check3->setChecked(true);
}

void frmUnit::selectRow(int row) {
    if (refreshing_) return;
    const int u = row + 1;
    if (!Units.contains(u)) return;
    if (u != snapshotUnit_) {
        snapshot_ = Units(u);
        snapshotIcon_ = UnitIcon.contains(u) ? UnitIcon(u) : NoUnitIcon;
        changed_ = false;
    }
    snapshotUnit_ = static_cast<int16_t>(u);
    CurrentUnit = static_cast<int16_t>(u);
    updatefields();
}

int frmUnit::labelSide() const {
    if (!current()) return 0;
    return Min(Max((Units(CurrentUnit).Style >> 1) & 7, 0), 2);
}

void frmUnit::updatefields() {
    refreshing_ = true;
    if (current()) {
        const UnitRecord& u = Units(CurrentUnit);
        SetTextSelected(u.Name.trimmed(), Text1);
        SetTextSelected(SingleText(u.Elevation), Text2);
        MapInfoEdit.lon = u.Longitude;
        MapInfoEdit.lat = u.Latitude;
        Label1->setText(FormatLocator(u.Longitude, u.Latitude));
        FormatLonDms(u.Longitude);
        FormatLatDms(u.Latitude);
        Label2->setText(LatDmsTenths + QLatin1Char(' ') + LonDmsTenths);
        Check1->setChecked(u.Enabled != 0);
        Check4->setChecked(u.Locked != 0);
        lockChanged();
        Check2->setChecked((u.Style & 1) != 0);
        Check5->setChecked((u.Style & 128) != 0);
        const uint8_t icon = UnitIcon.contains(CurrentUnit) ? UnitIcon(CurrentUnit) : NoUnitIcon;
        if (icon == NoUnitIcon)
            HScroll1->setValue(0);
        else if (icon >= HScroll1->maximum())
            HScroll1->setValue(1);
        else
            HScroll1->setValue(icon + 1);
        Option1[static_cast<size_t>(labelSide())]->setChecked(true);
    }
    drawlabel();
    Command7->setEnabled(changed_);
    refreshing_ = false;
}

void frmUnit::drawlabel() {
    if (!current()) return;
    const UnitRecord& u = Units(CurrentUnit);
    const int side = labelSide();
    const int f = side == 0 ? 0 : (side == 1 ? 1 : -1);
    Label4->setText(u.Name.trimmed());
    Label4->adjustSize();
    const int w = Label4->width();
    Label4->setVisible(Check1->isChecked() && !Check5->isChecked());
    QString css = QStringLiteral("color: ") + ColourCss(u.ForeColor) + QLatin1Char(';');
    if (!Check2->isChecked())
        css += QStringLiteral("background-color: ") + ColourCss(u.BackColor) + QLatin1Char(';');
    Label4->setStyleSheet(css);
    const uint8_t icon = UnitIcon.contains(CurrentUnit) ? UnitIcon(CurrentUnit) : NoUnitIcon;
    int top = Y0;
    const int index = HScroll1->value() - 1;
    if (icon > 253 || index < 0 || index >= static_cast<int>(UnitIcons().size())) {
        Image1->clear();
        Image1->resize(0, 0);
        Label6->setText(QStringLiteral("No icon"));
    } else {
        const QImage& img = UnitIcons()[static_cast<size_t>(index)];
        Image1->setPixmap(QPixmap::fromImage(img));
        Image1->setGeometry(X0 - img.width() / 2, Y0 - img.height() / 2, img.width(), img.height());
        Label6->setText(QStringLiteral("Icon ") + QString::number(img.width()) + QLatin1Char('x') +
                        QString::number(img.height()) + QStringLiteral(" pixels"));
        top = Image1->geometry().bottom() + 1;
    }
    Label4->move((f - 1) * w / 2 + X0, top);
    Image1->setVisible(Check1->isChecked());
    if (!refreshing_) {
        Command7->setEnabled(changed_);
        DrawUnits(CurrentUnit, 1);
    }
}

void frmUnit::lockChanged() {
    const bool free = !Check4->isChecked();
    // The city list stays off while its window is missing.
    Command4->setEnabled(free);
    Command5->setEnabled(free);
    Command11->setEnabled(free);
    Text2->setEnabled(free);
}

void frmUnit::edited() {
    changed_ = true;
    // Unsaved unit edits must make the exit and new-project prompts offer to save.
    NetChanged = true;
    Command7->setEnabled(true);
}

void frmUnit::nameChanged() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Name = FixedName(Text1->text().trimmed(), UnitRecord::NameLength);
    if (QListWidgetItem* item = List1->item(CurrentUnit - 1)) item->setText(Units(CurrentUnit).Name);
    edited();
}

void frmUnit::elevationChanged() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Elevation = static_cast<float>(ReadNumberBox(-999, 9999, Text2));
    edited();
}

void frmUnit::enabledClicked() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Enabled = Check1->isChecked() ? 1 : 0;
    edited();
    drawlabel();
}

void frmUnit::transparentClicked() {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    u.Style = static_cast<uint8_t>((u.Style & 254) | (Check2->isChecked() ? 1 : 0));
    edited();
    drawlabel();
}

void frmUnit::noLabelClicked() {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    u.Style = static_cast<uint8_t>((Check5->isChecked() ? 128 : 0) | (u.Style & 127));
    edited();
    drawlabel();
}

void frmUnit::sideClicked(int index) {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    u.Style = static_cast<uint8_t>((u.Style & 129) + 2 * index);
    edited();
    drawlabel();
}

void frmUnit::iconChanged() {
    if (refreshing_ || !current() || !UnitIcon.contains(CurrentUnit)) return;
    const int v = HScroll1->value();
    UnitIcon(CurrentUnit) = v == 0 ? NoUnitIcon : static_cast<uint8_t>(Min(v - 1, 254));
    edited();
    drawlabel();
}

void frmUnit::pickColour(bool back) {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    uint32_t& field = back ? u.BackColor : u.ForeColor;
    field = PickColor(this, field);
    drawlabel();
    DrawUnits(CurrentUnit, 1);
    edited();
}

void frmUnit::lockedClicked() {
    lockChanged();
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Locked = Check4->isChecked() ? 255 : 0;
    edited();
}

void frmUnit::placeAtCursor() {
    if (!Command5->isEnabled() || !current()) return;
    PlaceUnit(CursorLon, CursorLat);
    edited();
    updatefields();
}

void frmUnit::enterCoordinates() {
    if (!Command4->isEnabled()) return;
    frmDMS dms(this);
    RunNetworkDialog(dms);
    if (TaskState == 1 && current()) {
        PlaceUnit(MapInfoEdit.lon, MapInfoEdit.lat);
        edited();
    }
    TaskState = 0;
    updatefields();
}

void frmUnit::addToCities() {
    if (!current()) return;
    const UnitRecord& u = Units(CurrentUnit);
    if (MsgBox(u.Name.trimmed() + QStringLiteral("\r\n") + Command1->text() + QLatin1Char('?'),
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    AppendUnitToCities(FindDataFile(QStringLiteral("cities.dat")), u);
}

void frmUnit::copyPosition() {
    if (!current()) return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(UnitPositionText(MapInfoEdit.lat, MapInfoEdit.lon, Units(CurrentUnit).Elevation));
}

void frmUnit::pastePosition() {
    if (!Command11->isEnabled() || !current()) return;
    PastedPosition p;
    if (!ParseUnitPositionText(QApplication::clipboard()->text(), p)) return;
    if (p.positionRead) {
        if (!PositionInRange(p.lat, p.lon)) {
            MsgBox(QStringLiteral("Position out of range:\r\nlatitude -90 to 90, longitude -180 to 180."),
                   MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        PlaceUnit(static_cast<float>(p.lon), static_cast<float>(p.lat));
    }
    Text2->setText(p.elevationField);
    elevationChanged();  // an unchanged text raises no change of its own
    edited();
    updatefields();
}

void frmUnit::undoUnit() {
    if (CurrentUnit != snapshotUnit_ || !current()) return;
    Units(CurrentUnit) = snapshot_;
    if (UnitIcon.contains(CurrentUnit)) UnitIcon(CurrentUnit) = snapshotIcon_;
    changed_ = false;
    if (QListWidgetItem* item = List1->item(CurrentUnit - 1)) item->setText(snapshot_.Name);
    updatefields();
    DrawUnits(CurrentUnit, 1);
}

void frmUnit::ArrangeUnits(int mode) {
    ClearOverlays();
    ArrangeUnitTables(mode);
    NetChanged = true;
    load();
}

void frmUnit::sortUnits() {
    if (MsgBox(QStringLiteral("Sort units in alphabetical order?"), MsgButtons::YesNo, MsgIcon::Question) ==
        MsgResult::Yes)
        ArrangeUnits(1);
}

void frmUnit::applyStyle() {
    if (!current()) return;
    if (MsgBox(QStringLiteral("Apply ") + Units(CurrentUnit).Name.trimmed() +
                   QStringLiteral(" style to all units?"),
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    ApplyUnitStyleToAll(CurrentUnit);
    NetChanged = true;
}

void frmUnit::clearAll() {
    if (MsgBox(QStringLiteral("Clear all units?"), MsgButtons::YesNo, MsgIcon::Warning) != MsgResult::Yes)
        return;
    ClearAllUnits();
    NetChanged = true;
    load();
}

void frmUnit::exportUnits() {
    const QString initial = ReadSetting(QStringLiteral("UnitFile"), QStringLiteral("Units"));
    const QString path =
        SaveFileDialog(this, initial, QStringLiteral("Text file (TXT)"), QStringLiteral("*.txt"),
                       QStringLiteral("Export units"), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    WriteSetting(QStringLiteral("UnitFile"), path);
    if (ExportUnitList(path) == UnitListExport::InvalidFile)
        MsgBox(QStringLiteral("Invalid unit file"), MsgButtons::Ok, MsgIcon::Warning);
}

void frmUnit::importUnits() {
    {
        frmUnitEx window(this);
        RunNetworkDialog(window);
    }
    load();
}

void frmUnit::applyAndClose() {
    ShowMembersOnly = Check3->isChecked() ? 1 : 0;
    accept();
}

void frmUnit::done(int result) {
    DrawUnits(0, 1);
    QDialog::done(result);
}

}  // namespace orv
