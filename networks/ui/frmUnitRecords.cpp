// The unit window's records: the unit tables it sorts, clears and styles, position texts and the
// city list, and the loading of a unit's record into the controls and its example label.
#include "frmUnit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "CityList.h"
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
#include "WholeText.h"
#include "frmCity.h"
#include "frmConversion.h"
#include "frmDMS.h"
#include "frmUnitEx.h"
#include "frmUnitParts.h"

namespace orv {

using namespace unitwindow;

namespace {

// Reorders a table so that slot k gets what slot p[k] held. The copy is needed because a slot
// already written may be read later. elements() counts from 0 while slots and p count from 1,
// hence the - 1.
template <typename T>
void Permute(NetTable1<T>& table, const std::vector<int>& p) {
    const std::vector<T> old = table.elements();
    for (int k = 1; k <= table.upper() && k < static_cast<int>(p.size()); ++k)
        table(k) = old[static_cast<size_t>(p[static_cast<size_t>(k)] - 1)];
}

// The same for a table of nets by units: the unit columns are reordered within each net, and the
// nets stay where they are.
template <typename T>
void PermuteRows(NetTable2<T>& table, const std::vector<int>& p) {
    const NetTable2<T> old = table;
    for (int n = 1; n <= table.nets(); ++n)
        for (int k = 1; k <= table.units() && k < static_cast<int>(p.size()); ++k)
            table(n, k) = old(n, p[static_cast<size_t>(k)]);
}

}  // namespace

// Reorders the units and what is kept by unit number. Mode 1 sorts by name without regard to case
// and puts unnamed units last, 2 exchanges the current unit with the next, 3 with the previous; at
// the ends of the list nothing moves. Each exchange is also made in p, so p[k] ends as the old
// number of the unit now in slot k.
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
                // An unnamed unit at i gives way to any unit at j, a named one only to a smaller
                // named one. For "", "B", "a" the first pass gives "B", "", "a" and then "a", "",
                // "B"; the second gives "a", "B", "", and p holds 3, 2, 1 from slot 1 on.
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
    // CurrentUnit joins the list so that the selection stays with its unit: in mode 2 unit 2 moves
    // to slot 3, p[3] is 2, and CurrentUnit becomes 3. This comes after the exchanges, which still
    // need the old value.
    numbers.push_back(&CurrentUnit);
    for (int16_t* v : numbers) {
        if (!v || *v < 1 || *v > upper) continue;
        for (int k = 1; k <= upper; ++k)
            if (p[static_cast<size_t>(k)] == *v) {
                *v = static_cast<int16_t>(k);
                // Stop at the first hit: *v has changed, and a later slot could match the new
                // number and renumber it again.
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

// Style goes over as one value, so label side, transparency and the no-label bit come with it;
// name, position, elevation and lock stay each unit's own. An unknown unit number changes nothing.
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

// Latitude, longitude and elevation in that order, parted by tabs and with the locale's decimal
// sign, as ParseUnitPositionText reads them back.
QString UnitPositionText(float lat, float lon, float elevation) {
    return SingleText(lat) + QLatin1Char('\t') + SingleText(lon) + QLatin1Char('\t') + SingleText(elevation) +
           QStringLiteral("\r\n");
}

// True means the text had a tab, not that a position was found: without two readable numbers
// positionRead stays false. The fields 52.5, 4.75 and 10 give lat 52.5, lon 4.75 and "10" as
// elevationField, which is left as text. No range is checked here; PositionInRange does that.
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
    // The file's first line decides the sign of longitudes: without the heading word they are
    // written reversed, so 4.75 becomes -4.75.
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
    // Writes are buffered, so a full disk may show only when close() flushes; the error is
    // therefore asked for after closing.
    return ok && out.error() == QFileDevice::NoError;
}

void frmUnit::load() {
    refreshing_ = true;
    unitList->clear();
    RunClearOverlaysHooks();
    CurrentUnit = static_cast<int16_t>(Min<int>(Max<int>(CurrentUnit, 1), Units.upper()));
    QStringList names{QString(12, QLatin1Char('n'))};
    for (int k = 1; k <= Units.upper(); ++k) names << Units(k).Name.trimmed();
    // The name box shows any unit's name whole.
    WideEnoughFor(nameEdit, Widest(nameEdit, names));
    for (int k = 1; k <= Units.upper(); ++k) unitList->addItem(Units(k).Name.trimmed());
    refreshing_ = false;
    changed_ = false;
    if (current()) {
        const QSignalBlocker block(unitList);
        unitList->setCurrentRow(CurrentUnit - 1);
    }
    selectRow(CurrentUnit - 1);
    coordinateEntryButton->setText(QStringLiteral("Enter LAT LON or ") +
                                   (DatumName.isEmpty() ? QStringLiteral("QRA") : QStringLiteral("MGRS")));
    refreshing_ = true;
    iconBar->setMaximum(static_cast<int>(UnitIcons().size()));
    refreshing_ = false;
    // Needed again, because selectRow filled the icon bar while its maximum was still the old one,
    // which may have cut or replaced the position.
    updatefields();
    if (ShowMembersOnly == 1) membersOnlyCheck->setChecked(true);
}

void frmUnit::selectRow(int row) {
    if (refreshing_) return;
    const int u = row + 1;
    if (!Units.contains(u)) return;
    // The snapshot is taken only when another unit is chosen, so selecting the same one again
    // keeps the earlier copy.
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
    // The bits of value 2, 4 and 8 in Style hold the side: Style 5 gives (5 >> 1) & 7 = 2, left,
    // and its lowest bit means transparent. Values 3 to 7 count as 2, which keeps the index into
    // sideOptions within its three entries.
    return Min(Max((Units(CurrentUnit).Style >> 1) & 7, 0), 2);
}

void frmUnit::updatefields() {
    // The flag is cleared at the end, not restored, so a caller that needs it must set it again
    // after this call. drawlabel runs before that and so does not redraw the maps.
    refreshing_ = true;
    if (current()) {
        const UnitRecord& u = Units(CurrentUnit);
        SetTextSelected(u.Name.trimmed(), nameEdit);
        SetTextSelected(SingleText(u.Elevation), elevationEdit);
        MapInfoEdit.lon = u.Longitude;
        MapInfoEdit.lat = u.Latitude;
        locatorLabel->setText(FormatLocator(u.Longitude, u.Latitude));
        FormatLonDms(u.Longitude);
        FormatLatDms(u.Latitude);
        latLonLabel->setText(LatDmsTenths + QLatin1Char(' ') + LonDmsTenths);
        enabledCheck->setChecked(u.Enabled != 0);
        lockedCheck->setChecked(u.Locked != 0);
        lockChanged();
        transparentCheck->setChecked((u.Style & 1) != 0);
        noLabelCheck->setChecked((u.Style & 128) != 0);
        const uint8_t icon = UnitIcon.contains(CurrentUnit) ? UnitIcon(CurrentUnit) : NoUnitIcon;
        // With 5 icons, icon 4 gives position 5, while icon 5, which does not exist, falls back to
        // position 1, the first icon.
        if (icon == NoUnitIcon)
            iconBar->setValue(0);
        else if (icon >= iconBar->maximum())
            iconBar->setValue(1);
        else
            iconBar->setValue(icon + 1);
        sideOptions[static_cast<size_t>(labelSide())]->setChecked(true);
    }
    drawlabel();
    undoButton->setEnabled(changed_);
    refreshing_ = false;
}

void frmUnit::drawlabel() {
    if (!current()) return;
    const UnitRecord& u = Units(CurrentUnit);
    exampleLabel->setText(u.Name.trimmed());
    exampleLabel->adjustSize();
    exampleLabel->setVisible(enabledCheck->isChecked() && !noLabelCheck->isChecked());
    QString css = QStringLiteral("color: ") + ColourCss(u.ForeColor) + QLatin1Char(';');
    if (!transparentCheck->isChecked())
        css += QStringLiteral("background-color: ") + ColourCss(u.BackColor) + QLatin1Char(';');
    exampleLabel->setStyleSheet(css);
    const uint8_t icon = UnitIcon.contains(CurrentUnit) ? UnitIcon(CurrentUnit) : NoUnitIcon;
    const int index = iconBar->value() - 1;
    if (icon > 253 || index < 0 || index >= static_cast<int>(UnitIcons().size())) {
        exampleIcon->clear();
        exampleIcon->resize(0, 0);
        iconLabel->setText(QStringLiteral("No icon"));
    } else {
        const QImage& img = UnitIcons()[static_cast<size_t>(index)];
        exampleIcon->setPixmap(QPixmap::fromImage(img));
        exampleIcon->resize(img.size());
        iconLabel->setText(QStringLiteral("Icon ") + QString::number(img.width()) + QLatin1Char('x') +
                           QString::number(img.height()) + QStringLiteral(" pixels"));
    }
    exampleIcon->setVisible(enabledCheck->isChecked());
    // The label may stand on either side of the marker: room for it on both.
    const int half = std::max(exampleLabel->width(), 2 * ExampleMarkReach) + 4;
    // A label 100 wide gives half = 104 and a minimum width of at least 208; a short one is held
    // at 2 * 20 + 4 = 44, so 88, enough for the 80 wide marker.
    example->setMinimumSize(std::max(2 * half, exampleCaption_->width()),
                            exampleOrigin().y() + ExampleIconRoom() / 2 + exampleLabel->height() + 4);
    placeExample();
    if (!refreshing_) {
        undoButton->setEnabled(changed_);
        DrawUnits(CurrentUnit, 1);
    }
}

QPoint frmUnit::exampleOrigin() const {
    return {example->width() / 2, exampleCaption_->height() + ExampleIconRoom() / 2 + 4};
}

void frmUnit::placeExample() {
    const QPoint o = exampleOrigin();
    exampleVerticalMark->setGeometry(o.x(), o.y() - ExampleMarkReach, 1, 2 * ExampleMarkReach);
    exampleHorizontalMark->setGeometry(o.x() - 2 * ExampleMarkReach, o.y(), 4 * ExampleMarkReach, 1);
    int top = o.y();
    if (!exampleIcon->pixmap().isNull()) {
        exampleIcon->move(o.x() - exampleIcon->width() / 2, o.y() - exampleIcon->height() / 2);
        // QRect::bottom() is the last row inside, so + 1 puts the label right below the icon.
        top = exampleIcon->geometry().bottom() + 1;
    }
    // Centred on the marker, starting at it or ending at it.
    const int side = labelSide();
    const int f = side == 0 ? 0 : (side == 1 ? 1 : -1);
    // The shift is -1, 0 or -2 halves of the width: with the marker at x 100, a label 60 wide
    // starts at 70 when centred, 100 for right and 40 for left.
    exampleLabel->move((f - 1) * exampleLabel->width() / 2 + o.x(), top);
}

}  // namespace orv
