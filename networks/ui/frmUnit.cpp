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

// Half the length of the example's markers.
constexpr int ExampleMarkReach = 20;

// Height kept for the example's icon: the tallest icon there is.
int ExampleIconRoom() {
    int h = 2 * ExampleMarkReach;
    for (const QImage& img : UnitIcons()) h = std::max(h, img.height());
    return h;
}

QPushButton* Button(const QString& caption) {
    auto* b = new QPushButton(caption);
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

    unitList = new QListWidget;
    KeepRowsWhole(unitList);
    ShowRows(unitList, 16);

    nameEdit = new QLineEdit;
    elevationEdit = new QLineEdit;
    elevationEdit->setToolTip(QStringLiteral("-999 to 9999m"));
    WideEnoughFor(elevationEdit, QStringLiteral("-999.999"));
    AttachConversion(elevationEdit, ConvHeight);
    auto* boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    boxes->addWidget(nameEdit, 1, 0);
    boxes->addWidget(new QLabel(QStringLiteral("Elevation (m)")), 0, 1);
    boxes->addWidget(elevationEdit, 1, 1);
    boxes->setColumnStretch(0, 1);

    positionFrame = new QGroupBox(QStringLiteral("Position"));
    latLonLabel = new QLabel;
    latLonLabel->setStyleSheet(QStringLiteral("color: rgb(0,128,0)"));
    // Room for the widest position and locator texts, so that moving the unit moves no control.
    FormatLatDms(-88.8888f);
    FormatLonDms(-177.7777f);
    WideEnoughFor(latLonLabel, LatDmsTenths + QLatin1Char(' ') + LonDmsTenths);
    locatorLabel = new QLabel;
    locatorLabel->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    WideEnoughFor(locatorLabel, FormatLocator(-177.7777f, -77.7777f));
    copyButton = Button(QStringLiteral("Copy"));
    pasteButton = Button(QStringLiteral("Paste"));
    lockedCheck = new QCheckBox(QStringLiteral("Locked"));
    coordinateEntryButton = Button(QStringLiteral("Enter LAT LON or MGRS"));
    placeUnitButton = Button(QStringLiteral("Place unit at cursor position"));
    placeCursorButton = Button(QStringLiteral("Place cursor at unit position"));
    addToCitiesButton = Button(QStringLiteral("Add unit to cities.dat"));
    getFromCitiesButton = Button(QStringLiteral("Get unit from cities.dat"));
    auto* position = new QGridLayout(positionFrame);
    position->addWidget(latLonLabel, 0, 0, 1, 4);
    position->addWidget(locatorLabel, 1, 0, 1, 2);
    position->addWidget(copyButton, 1, 2);
    position->addWidget(pasteButton, 1, 3);
    position->addWidget(lockedCheck, 2, 0);
    position->addWidget(coordinateEntryButton, 2, 1, 1, 3);
    position->addWidget(placeUnitButton, 3, 0, 1, 4);
    position->addWidget(placeCursorButton, 4, 0, 1, 4);
    position->addWidget(addToCitiesButton, 5, 0, 1, 2);
    position->addWidget(getFromCitiesButton, 5, 2, 1, 2);

    styleFrame = new QGroupBox(QStringLiteral("Style"));
    enabledCheck = new QCheckBox(QStringLiteral("Enabled"));
    transparentCheck = new QCheckBox(QStringLiteral("Transparent"));
    noLabelCheck = new QCheckBox(QStringLiteral("No label"));
    auto* style = new QGridLayout(styleFrame);
    style->addWidget(enabledCheck, 0, 0);
    style->addWidget(transparentCheck, 1, 0);
    style->addWidget(noLabelCheck, 2, 0);
    auto* sides = new QButtonGroup(this);
    const char* sideNames[3] = {"Centre", "Right", "Left"};
    for (int i = 0; i < 3; ++i) {
        sideOptions[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(sideNames[i]));
        sides->addButton(sideOptions[static_cast<size_t>(i)], i);
        style->addWidget(sideOptions[static_cast<size_t>(i)], i, 1);
    }
    backColorButton = Button(QStringLiteral("BackColor"));
    foreColorButton = Button(QStringLiteral("ForeColor"));
    style->addWidget(backColorButton, 0, 2);
    style->addWidget(foreColorButton, 1, 2);
    iconBar = new QScrollBar(Qt::Horizontal);
    iconBar->setPageStep(5);
    iconBar->setMinimum(0);
    iconLabel = new QLabel(QStringLiteral("Icon"));
    WideEnoughFor(iconLabel, QStringLiteral("Icon 888x888 pixels"));
    style->addWidget(iconBar, 3, 0, 1, 2);
    style->addWidget(iconLabel, 3, 2);

    auto* middle = new QVBoxLayout;
    middle->addLayout(boxes);
    middle->addWidget(positionFrame);
    middle->addWidget(styleFrame);
    middle->addStretch();

    applyButton = Button(QStringLiteral("Apply"));
    undoButton = Button(QStringLiteral("Undo unit"));
    undoButton->setEnabled(false);
    moveUpButton = Button(QStringLiteral("Move up"));
    moveDownButton = Button(QStringLiteral("Move down"));
    exportButton = Button(QStringLiteral("Export"));
    importButton = Button(QStringLiteral("Import"));
    clearAllButton = Button(QStringLiteral("Clear all"));
    sortButton = Button(QStringLiteral("Sort"));
    applyStyleButton = Button(QStringLiteral("Apply style"));
    // The command buttons keep their width however wide the example below them grows.
    auto* commandColumn = new QWidget;
    auto* buttons = new QVBoxLayout(commandColumn);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {applyButton, undoButton, moveUpButton, moveDownButton, exportButton, importButton,
                           clearAllButton, sortButton, applyStyleButton})
        buttons->addWidget(b);
    auto* commands = new QVBoxLayout;
    commands->addWidget(commandColumn, 0, Qt::AlignLeft);
    commands->addStretch();

    // The example in the lower right corner: the label and icon as the maps show them, placed
    // against two yellow markers.
    example = new QWidget;
    example->installEventFilter(this);
    exampleCaption_ = new QLabel(QStringLiteral("Example"), example);
    exampleCaption_->adjustSize();
    exampleVerticalMark = new QFrame(example);
    exampleVerticalMark->setStyleSheet(QStringLiteral("border-left: 1px dotted yellow"));
    exampleHorizontalMark = new QFrame(example);
    exampleHorizontalMark->setStyleSheet(QStringLiteral("border-top: 1px dotted yellow"));
    exampleIcon = new QLabel(example);
    exampleLabel = new QLabel(example);
    exampleLabel->setFrameShape(QFrame::NoFrame);
    commands->addWidget(example);

    membersOnlyCheck = new QCheckBox(QStringLiteral("Show only units that are members of a visible network"));

    auto* top = new QGridLayout(this);
    // Fixed, as the design wants, at the size that shows everything whole in the current font.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(unitList, 0, 0);
    top->addLayout(middle, 0, 1);
    top->addLayout(commands, 0, 2);
    top->addWidget(membersOnlyCheck, 1, 0, 1, 3);

    connect(unitList, &QListWidget::currentRowChanged, this, &frmUnit::selectRow);
    connect(nameEdit, &QLineEdit::textChanged, this, &frmUnit::nameChanged);
    connect(elevationEdit, &QLineEdit::textChanged, this, &frmUnit::elevationChanged);
    connect(enabledCheck, &QCheckBox::toggled, this, &frmUnit::enabledClicked);
    connect(transparentCheck, &QCheckBox::toggled, this, &frmUnit::transparentClicked);
    connect(noLabelCheck, &QCheckBox::toggled, this, &frmUnit::noLabelClicked);
    connect(lockedCheck, &QCheckBox::toggled, this, &frmUnit::lockedClicked);
    for (int i = 0; i < 3; ++i)
        connect(sideOptions[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) sideClicked(i);
        });
    connect(iconBar, &QScrollBar::valueChanged, this, &frmUnit::iconChanged);
    connect(backColorButton, &QPushButton::clicked, this, [this] { pickColour(true); });
    connect(foreColorButton, &QPushButton::clicked, this, [this] { pickColour(false); });
    connect(copyButton, &QPushButton::clicked, this, &frmUnit::copyPosition);
    connect(pasteButton, &QPushButton::clicked, this, &frmUnit::pastePosition);
    connect(coordinateEntryButton, &QPushButton::clicked, this, &frmUnit::enterCoordinates);
    connect(placeUnitButton, &QPushButton::clicked, this, &frmUnit::placeAtCursor);
    connect(placeCursorButton, &QPushButton::clicked, this, [this] {
        if (current()) MoveCursor(Units(CurrentUnit).Longitude, Units(CurrentUnit).Latitude);
    });
    connect(addToCitiesButton, &QPushButton::clicked, this, &frmUnit::addToCities);
    connect(getFromCitiesButton, &QPushButton::clicked, this, &frmUnit::getFromCities);
    connect(applyButton, &QPushButton::clicked, this, &frmUnit::applyAndClose);
    connect(undoButton, &QPushButton::clicked, this, &frmUnit::undoUnit);
    connect(moveUpButton, &QPushButton::clicked, this, [this] { ArrangeUnits(3); });
    connect(moveDownButton, &QPushButton::clicked, this, [this] { ArrangeUnits(2); });
    connect(sortButton, &QPushButton::clicked, this, &frmUnit::sortUnits);
    connect(applyStyleButton, &QPushButton::clicked, this, &frmUnit::applyStyle);
    connect(clearAllButton, &QPushButton::clicked, this, &frmUnit::clearAll);
    connect(exportButton, &QPushButton::clicked, this, &frmUnit::exportUnits);
    connect(importButton, &QPushButton::clicked, this, &frmUnit::importUnits);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+O")), this), &QShortcut::activated, this,
            &frmUnit::copyPosition);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this), &QShortcut::activated, this,
            &frmUnit::pastePosition);

    load();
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
    updatefields();
    if (ShowMembersOnly == 1) membersOnlyCheck->setChecked(true);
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
        top = exampleIcon->geometry().bottom() + 1;
    }
    // Centred on the marker, starting at it or ending at it.
    const int side = labelSide();
    const int f = side == 0 ? 0 : (side == 1 ? 1 : -1);
    exampleLabel->move((f - 1) * exampleLabel->width() / 2 + o.x(), top);
}

bool frmUnit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == example && event->type() == QEvent::Resize) placeExample();
    return QDialog::eventFilter(watched, event);
}

void frmUnit::lockChanged() {
    const bool free = !lockedCheck->isChecked();
    coordinateEntryButton->setEnabled(free);
    getFromCitiesButton->setEnabled(free);
    placeUnitButton->setEnabled(free);
    pasteButton->setEnabled(free);
    elevationEdit->setEnabled(free);
}

void frmUnit::edited() {
    changed_ = true;
    // Unsaved unit edits must make the exit and new-project prompts offer to save.
    NetChanged = true;
    undoButton->setEnabled(true);
}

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
    u.Style = static_cast<uint8_t>((u.Style & 254) | (transparentCheck->isChecked() ? 1 : 0));
    edited();
    drawlabel();
}

void frmUnit::noLabelClicked() {
    if (refreshing_ || !current()) return;
    UnitRecord& u = Units(CurrentUnit);
    u.Style = static_cast<uint8_t>((noLabelCheck->isChecked() ? 128 : 0) | (u.Style & 127));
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
    const int v = iconBar->value();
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
    if (MsgBox(u.Name.trimmed() + QStringLiteral("\r\n") + addToCitiesButton->text() + QLatin1Char('?'),
               MsgButtons::YesNo) != MsgResult::Yes)
        return;
    AppendUnitToCities(FindDataFile(QStringLiteral("cities.dat")), u);
}

void frmUnit::getFromCities() {
    if (!getFromCitiesButton->isEnabled() || !current() || TaskState > 0) return;
    const UnitRecord& u = Units(CurrentUnit);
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
    if (CurrentUnit != snapshotUnit_ || !current()) return;
    Units(CurrentUnit) = snapshot_;
    if (UnitIcon.contains(CurrentUnit)) UnitIcon(CurrentUnit) = snapshotIcon_;
    changed_ = false;
    if (QListWidgetItem* item = unitList->item(CurrentUnit - 1)) item->setText(snapshot_.Name);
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
    ShowMembersOnly = membersOnlyCheck->isChecked() ? 1 : 0;
    accept();
}

void frmUnit::done(int result) {
    DrawUnits(0, 1);
    QDialog::done(result);
}

}  // namespace orv
