// The unit window's handlers: edits, placing, the city list, copy and paste, undo, sorting and
// closing.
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

// Watches the example area for size changes, so the example is laid out again by placeExample. The
// event still goes on to QDialog, because the filter only reacts to it and consumes nothing
// itself.
bool frmUnit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == example && event->type() == QEvent::Resize) placeExample();
    return QDialog::eventFilter(watched, event);
}

// Beyond greying the controls, this is what enforces the lock: placeAtCursor, enterCoordinates,
// getFromCities and pastePosition test their own button's enabled state before they touch the
// unit.
void frmUnit::lockChanged() {
    const bool free = !lockedCheck->isChecked();
    coordinateEntryButton->setEnabled(free);
    getFromCitiesButton->setEnabled(free);
    placeUnitButton->setEnabled(free);
    pasteButton->setEnabled(free);
    elevationEdit->setEnabled(free);
}

// Common last step of the handlers that change the shown unit. Bulk operations such as sorting or
// clearing set NetChanged themselves instead, because undo holds only one unit.
void frmUnit::edited() {
    changed_ = true;
    // Unsaved unit edits must make the exit and new-project prompts offer to save.
    NetChanged = true;
    undoButton->setEnabled(true);
}

// The refreshing_ test, shared by the field handlers, keeps values being filled into the controls
// from counting as user edits. Units are numbered from 1 and list rows from 0, so unit 5 is row 4.
void frmUnit::nameChanged() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Name = FixedName(nameEdit->text().trimmed(), UnitRecord::NameLength);
    if (QListWidgetItem* item = unitList->item(CurrentUnit - 1)) item->setText(Units(CurrentUnit).Name);
    edited();
}

void frmUnit::elevationChanged() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Elevation = static_cast<float>(ReadNumberBox(-999, 9999, elevationEdit));
    edited();
}

void frmUnit::enabledClicked() {
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Enabled = enabledCheck->isChecked() ? 1 : 0;
    edited();
    drawlabel();
}

void frmUnit::transparentClicked() {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    // Bit 0 of Style is the transparent flag; the mask 254 keeps the side and no-label bits. Style
    // 132 becomes 133 when the box is ticked.
    u.Style = static_cast<uint8_t>((u.Style & 254) | (transparentCheck->isChecked() ? 1 : 0));
    edited();
    drawlabel();
}

void frmUnit::noLabelClicked() {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    // Bit 7 (128) hides the label; the mask 127 keeps the transparent flag and the side.
    u.Style = static_cast<uint8_t>((noLabelCheck->isChecked() ? 128 : 0) | (u.Style & 127));
    edited();
    drawlabel();
}

void frmUnit::sideClicked(int index) {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    // The mask 129 keeps bits 7 and 0 and clears the old side between them, then the index goes in
    // from bit 1 up. With Style 131 and index 2: 131 & 129 = 129, plus 4 gives 133.
    u.Style = static_cast<uint8_t>((u.Style & 129) + 2 * index);
    edited();
    drawlabel();
}

void frmUnit::iconChanged() {
    if (refreshing_ || !current() || !UnitIcon.contains(CurrentUnit)) return;
    const int v = iconBar->value();
    // Bar position 0 means no icon, so icon numbers are shifted by one: position 1 stores icon 0,
    // position 8 stores icon 7. The cap of 254 keeps the number within the byte.
    UnitIcon(CurrentUnit) = v == 0 ? NoUnitIcon : static_cast<uint8_t>(Min(v - 1, 254));
    edited();
    drawlabel();
}

void frmUnit::pickColour(bool back) {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    // A reference into the unit table, so the picked colour is stored by the assignment itself and
    // drawlabel and DrawUnits already see it.
    uint32_t& field = back ? u.BackColor : u.ForeColor;
    field = PickColor(this, field);
    drawlabel();
    DrawUnits(CurrentUnit, 1);
    edited();
}

void frmUnit::lockedClicked() {
    // Runs before the guard, so the buttons follow the check box even while the fields are being
    // refreshed for another unit.
    lockChanged();
    if (refreshing_ || !current()) return;
    Units(CurrentUnit).Locked = lockedCheck->isChecked() ? 255 : 0;
    edited();
}

void frmUnit::placeAtCursor() {
    if (!placeUnitButton->isEnabled() || !current()) return;
    PlaceUnit(CursorLon, CursorLat);
    edited();
    updatefields();
}

void frmUnit::enterCoordinates() {
    if (!coordinateEntryButton->isEnabled()) return;
    frmDMS dms(this);
    RunNetworkDialog(dms);
    // The dialog reports through globals: TaskState 1 means a position was entered, and
    // MapInfoEdit carries it.
    if (TaskState == 1 && current()) {
        PlaceUnit(MapInfoEdit.lon, MapInfoEdit.lat);
        edited();
    }
    // Cleared on every outcome; a value left above 0 would make getFromCities refuse to start.
    TaskState = 0;
    updatefields();
}

void frmUnit::addToCities() {
    if (!current()) return;
    const UnitRecord& u = Units(CurrentUnit);
    if (MsgBox(u.Name.trimmed() + QStringLiteral("\r\n") + addToCitiesButton->text() + QLatin1Char('?'),
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    AppendUnitToCities(FindDataFile(QStringLiteral("cities.dat")), u);
}

void frmUnit::getFromCities() {
    if (!getFromCitiesButton->isEnabled() || !current() || TaskState > 0) return;
    const UnitRecord& u = Units(CurrentUnit);
    // The city window starts from the unit's own position. CityName is emptied first so that a
    // name found afterwards can only come from this run.
    MapInfoEdit.lon = u.Longitude;
    MapInfoEdit.lat = u.Latitude;
    CityName.clear();
    {
        frmCity cities(this);
        RunNetworkDialog(cities);
    }
    // An empty name: the list was closed without a city.
    if (CityName.isEmpty()) return;
    PlaceUnit(MapInfoEdit.lon, MapInfoEdit.lat);
    Units(CurrentUnit).Name = FixedName(CityName, UnitRecord::NameLength);
    // The unit's undo stays as it was, but the networks now differ from their file.
    NetChanged = true;
    if (QListWidgetItem* item = unitList->item(CurrentUnit - 1)) item->setText(CityName.trimmed());
    updatefields();
}

void frmUnit::copyPosition() {
    if (!current()) return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(UnitPositionText(MapInfoEdit.lat, MapInfoEdit.lon, Units(CurrentUnit).Elevation));
}

void frmUnit::pastePosition() {
    if (!pasteButton->isEnabled() || !current()) return;
    PastedPosition p;
    if (!ParseUnitPositionText(QApplication::clipboard()->text(), p)) return;
    if (p.positionRead) {
        // Checked before anything is written, so a rejected paste leaves the elevation alone too.
        // If the numbers could not be read, the position is skipped but the elevation field is
        // still applied.
        if (!PositionInRange(p.lat, p.lon)) {
            MsgBox(QStringLiteral("Position out of range:\r\nlatitude -90 to 90, longitude -180 to 180."),
                   MsgButtons::Ok, MsgIcon::Warning);
            return;
        }
        PlaceUnit(static_cast<float>(p.lon), static_cast<float>(p.lat));
    }
    elevationEdit->setText(p.elevationField);
    elevationChanged();  // an unchanged text raises no change of its own
    edited();
    updatefields();
}

void frmUnit::undoUnit() {
    // The snapshot belongs to one unit; writing it over a different one would replace that unit's
    // data.
    if (CurrentUnit != snapshotUnit_ || !current()) return;
    Units(CurrentUnit) = snapshot_;
    if (UnitIcon.contains(CurrentUnit)) UnitIcon(CurrentUnit) = snapshotIcon_;
    // NetChanged stays set, since other edits may still be unsaved.
    changed_ = false;
    if (QListWidgetItem* item = unitList->item(CurrentUnit - 1)) item->setText(snapshot_.Name);
    updatefields();
    DrawUnits(CurrentUnit, 1);
}

void frmUnit::ArrangeUnits(int mode) {
    // The overlays go first, before the units change their numbers; load then refills the window
    // from the rearranged tables.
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
    // The path is remembered before the export runs, so a failed attempt still offers the same
    // name next time.
    WriteSetting(QStringLiteral("UnitFile"), path);
    QString why;
    const UnitListExport result = ExportUnitList(path, &why);
    if (result == UnitListExport::InvalidFile)
        MsgBox(QStringLiteral("Invalid unit file"), MsgButtons::Ok, MsgIcon::Warning);
    else if (result == UnitListExport::TooLarge || result == UnitListExport::Failed)
        MsgBox(path + QStringLiteral("\r\n") + why, MsgButtons::Ok, MsgIcon::Warning);
}

void frmUnit::importUnits() {
    {
        frmUnitEx window(this);
        RunNetworkDialog(window);
    }
    // Reloads however the import window was closed, as the unit tables may have changed.
    load();
}

void frmUnit::applyAndClose() {
    // Stored only on this way out. Unit edits are already in the tables, so closing the window
    // otherwise does not take them back.
    ShowMembersOnly = membersOnlyCheck->isChecked() ? 1 : 0;
    accept();
}

void frmUnit::done(int result) {
    // QDialog's accept and reject both end here, so the units are redrawn whichever way the window
    // closes.
    DrawUnits(0, 1);
    QDialog::done(result);
}

}  // namespace orv
