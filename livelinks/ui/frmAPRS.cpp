// The APRS options dialog.
#include "frmAPRS.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "HeardStations.h"
#include "LinkClock.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "PacketNode.h"
#include "Settings.h"
#include "UnitOverlays.h"
#include "Utilities.h"

namespace orv {

namespace {

// Edits the packet-node settings and ties heard stations to units. The constructor builds the
// widgets, connects their signals, loads the settings and calls update(), which refills both lists
// from HeardStations and Units. Checking a unit only records a pending first unit; apply() writes
// it and the other settings to the globals before ConnectPacketNode() runs. Assigning or clearing
// takes effect at once, without Apply. The busy_ flag separates the dialog's own list edits from
// the user's, because both raise the same itemChanged signal.
QString Lines(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

const HeardStation* StationOf(const QString& call) {
    return HeardStations.find(call);
}

}  // namespace

frmAPRS::frmAPRS(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("APRS options"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* top = new QGroupBox(this);
    auto* topGrid = new QGridLayout(top);
    enableCheck_ = new QCheckBox(QStringLiteral("Enable APRS"), top);
    hostEdit_ = new QLineEdit(top);
    portEdit_ = new QLineEdit(top);
    auto* hostLabel = new QLabel(QStringLiteral("APRS Server or AGW Host"), top);  // Label1
    auto* portLabel = new QLabel(QStringLiteral("Port"), top);                     // Label2
    hostLabel->setBuddy(hostEdit_);
    portLabel->setBuddy(portEdit_);
    applyButton_ = new QPushButton(QStringLiteral("Apply"), top);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), top);
    topGrid->addWidget(enableCheck_, 0, 0, 1, 2);
    topGrid->addWidget(hostLabel, 1, 0);
    topGrid->addWidget(hostEdit_, 1, 1);
    topGrid->addWidget(portLabel, 2, 0);
    topGrid->addWidget(portEdit_, 2, 1);
    topGrid->addWidget(applyButton_, 0, 2);
    topGrid->addWidget(cancelButton_, 1, 2);
    topGrid->setColumnStretch(1, 1);

    auto* lower = new QGroupBox(this);
    auto* lowerGrid = new QGridLayout(lower);
    heardButton_ = new QPushButton(QStringLiteral("APRS stations heard"), lower);
    clearButton_ = new QPushButton(QStringLiteral("Clear"), lower);
    unitsCaption_ = new QLabel(AppTitle() + QStringLiteral(" list of Units"), lower);
    auto* hint = new QLabel(QStringLiteral("(Check first unit in sequence to use)"), lower);  // Label4
    stationList_ = new QListWidget(lower);
    // Sorting means a row here says nothing about the order in HeardStations, so stations are
    // looked up by the item's text.
    stationList_->setSortingEnabled(true);
    assignButton_ = new QPushButton(QStringLiteral("->"), lower);
    QFont bold = assignButton_->font();
    bold.setBold(true);
    bold.setPointSize(12);
    assignButton_->setFont(bold);
    unitList_ = new QListWidget(lower);
    QFont fixed(QStringLiteral("Monospace"));
    fixed.setStyleHint(QFont::TypeWriter);
    unitList_->setFont(fixed);
    infoLabel_ = new QLabel(QStringLiteral("-"), lower);
    infoLabel_->setWordWrap(true);
    // Plain text keeps any markup in a received report from being interpreted by the label.
    infoLabel_->setTextFormat(Qt::PlainText);
    QPalette blue = infoLabel_->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 192));
    infoLabel_->setPalette(blue);
    filterCheck_ = new QCheckBox(QStringLiteral("Filter units according to map in memory"), lower);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(heardButton_);
    buttons->addWidget(clearButton_);
    buttons->addStretch(1);
    lowerGrid->addLayout(buttons, 0, 0, 1, 3);
    lowerGrid->addWidget(unitsCaption_, 1, 2);
    lowerGrid->addWidget(hint, 2, 2);
    lowerGrid->addWidget(stationList_, 3, 0);
    lowerGrid->addWidget(assignButton_, 3, 1, Qt::AlignVCenter);
    lowerGrid->addWidget(unitList_, 3, 2);
    lowerGrid->addWidget(infoLabel_, 4, 0, 1, 2);
    lowerGrid->addWidget(filterCheck_, 4, 2);
    lowerGrid->setColumnStretch(0, 1);
    lowerGrid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(lower);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    stationList_->setMinimumSize(160, 220);
    unitList_->setMinimumSize(QFontMetrics(fixed).horizontalAdvance(QString(24, QLatin1Char('M'))), 220);

    // The design state: the station list and "->" disabled, the rest enabled.
    stationList_->setEnabled(false);
    assignButton_->setEnabled(false);

    connect(enableCheck_, &QCheckBox::toggled, this, [this] { enableChanged(); });
    connect(unitList_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { unitChecked(item); });
    connect(stationList_, &QListWidget::itemClicked, this, [this] { showStation(); });
    connect(assignButton_, &QPushButton::clicked, this, [this] { assign(); });
    connect(heardButton_, &QPushButton::clicked, this, [this] { update(); });
    connect(clearButton_, &QPushButton::clicked, this, [this] { clearStations(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });

    SetTextSelected(AprsHost, hostEdit_);
    SetTextSelected(QString::number(AprsPort), portEdit_);
    // The signals are already connected, so checking the box runs enableChanged() and enables the
    // lists. When AprsMode is 0 the box does not change, no signal comes, and the initial state
    // set above stands, with the host and port boxes still editable.
    enableCheck_->setChecked(AprsMode > 0);
    filterCheck_->setChecked(AprsFilter != 0);
    update();
}

void frmAPRS::enableChanged() {
    const bool on = enableCheck_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{stationList_, unitList_, assignButton_, heardButton_,
                                                      clearButton_, hostEdit_, portEdit_})
        w->setEnabled(on);
}

// Turns a change on one line into a block running to the end of the list: a click on row 2 checks
// row 2 and everything below, unchecks rows 0 and 1, and makes the pending unit 3. Unchecking a
// line gives the same result, since that line is checked again. Without busy_, each setCheckState
// here would re-enter this handler.
void frmAPRS::unitChecked(QListWidgetItem* item) {
    if (busy_ || !item) return;
    busy_ = true;
    const int reported = unitList_->row(item);
    for (int i = 0; i < unitList_->count(); ++i)
        unitList_->item(i)->setCheckState(i >= reported ? Qt::Checked : Qt::Unchecked);
    busy_ = false;
    pendingFirstUnit_ = static_cast<int16_t>(reported + 1);
}

// Rebuilds the lists, and hides QWidget::update(), so a plain update() call in this class does not
// just request a repaint. Filling runs under busy_ so that new items are not taken for clicks.
void frmAPRS::update() {
    busy_ = true;
    stationList_->clear();
    unitList_->clear();
    for (int i = 1; i <= Units.upper(); ++i) {
        auto* item = new QListWidgetItem(Units(i).Name, unitList_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Expiry comes before the copy, so the list and the count below show only what it leaves.
    HeardStations.expire(LinkNow());
    for (const HeardStation& s : HeardStations)
        if (!s.Call.isEmpty()) stationList_->addItem(s.Call);
    busy_ = false;
    infoLabel_->setText(QLatin1Char(' ') + QString::number(stationList_->count()) +
                        QStringLiteral(" entrées"));
    // This must follow the release of busy_, because unitChecked() does the work: an AprsMinUnit
    // of 40 checks row 39 onward and sets the pending unit back to 40, dropping a choice that was
    // not applied. If AprsMinUnit has no line, item() returns null and nothing is checked.
    if (QListWidgetItem* first = unitList_->item(AprsMinUnit - 1)) {
        // The check handler rewrites every mark from this line on, as for a click.
        first->setCheckState(Qt::Checked);
    }
    // After a refresh the selected line is unit 1, so "->" targets that unit until another line is
    // selected.
    unitList_->setCurrentRow(0);
    DrawUnits(0, 1);
}

// Besides showing the report, a click makes the selected unit line the current unit. The label
// keeps its text when the station is no longer in HeardStations.
void frmAPRS::showStation() {
    QListWidgetItem* item = stationList_->currentItem();
    if (!item || HeardStations.empty()) return;
    CurrentUnit = static_cast<int16_t>(unitList_->currentRow() + 1);
    if (const HeardStation* s = StationOf(item->text())) infoLabel_->setText(Lines(s->Info));
}

// Gives the selected station's name, icon and position to the selected unit. Nothing changes
// unless a station is selected and still known and the row maps to an existing unit; no selected
// row gives -1, hence unit 0.
void frmAPRS::assign() {
    QListWidgetItem* item = stationList_->currentItem();
    if (!item || HeardStations.empty()) return;
    const int row = unitList_->currentRow();
    const HeardStation* s = StationOf(item->text());
    if (!s || !Units.contains(row + 1)) return;
    // Set before the writes below, which index by it; PlaceUnit() is passed no unit number.
    CurrentUnit = static_cast<int16_t>(row + 1);
    // A copy, so the values do not depend on the entry staying in HeardStations while the unit is
    // changed.
    const HeardStation station = *s;
    Units(CurrentUnit).Name = FixedName(station.Call, UnitRecord::NameLength);
    UnitIcon(CurrentUnit) = station.Icon;
    PlaceUnit(station.Lon, station.Lat);
    // Changing the text also raises itemChanged; without busy_ a renamed line would be handled as
    // a click and move the first checked unit.
    busy_ = true;
    if (QListWidgetItem* line = unitList_->item(row)) line->setText(Units(row + 1).Name);
    busy_ = false;
}

void frmAPRS::clearStations() {
    ClearAprsStations();
    update();
}

// The mode and the filter are stored in either case, but host, port and first unit only when APRS
// is enabled, so edits made before switching it off are not kept.
void frmAPRS::apply() {
    AprsMode = enableCheck_->isChecked() ? 1 : 0;
    AprsFilter = filterCheck_->isChecked() ? 1 : 0;
    if (AprsMode > 0) {
        AprsHost = hostEdit_->text().trimmed();
        QString portText = portEdit_->text();
        // Inner spaces go first, so "80 00" is read as 8000. Text that yields no number counts as
        // 0 and fails the range check.
        portText.remove(QLatin1Char(' '));
        const double port = std::nearbyint(LeadingPointNumber(portText).value_or(0));
        // A port outside 1..65535 is no port: the box says so in red and the link will not open.
        const bool valid = port >= 1 && port <= 65535;
        // The cast happens only after the range check, because converting a double too large for
        // int32_t is undefined.
        AprsPort = valid ? static_cast<int32_t>(port) : 0;
        QPalette p = portEdit_->palette();
        p.setColor(QPalette::Text, valid ? palette().color(QPalette::Text) : QColor(255, 0, 0));
        portEdit_->setPalette(p);
        // Nothing checked keeps the block where it was.
        if (pendingFirstUnit_ > 0) AprsMinUnit = pendingFirstUnit_;
    }
    // Called when disabling as well, and only once the globals hold the new values. The update()
    // after it marks the list from the new AprsMinUnit; it leaves the port box alone, so a refused
    // port stays readable in red.
    ConnectPacketNode();
    update();
}

}  // namespace orv
