// The GPS options dialog.
#include "frmGPS.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>
#include <algorithm>

#include "CommonDialogs.h"
#include "LiveLinks.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "PicText.h"
#include "UnitOverlays.h"
#include "Utilities.h"

namespace orv {

namespace {

// A box wide enough for the text it holds (a long log path, a host name), up to 80 characters.
void FitBoxToText(QLineEdit* box) {
    // Only the text the box holds now is measured, so this runs after setText(). A text wider than
    // 80 average characters stops widening the box and scrolls inside it.
    const QFontMetrics fm(box->font());
    const int text = std::min(fm.horizontalAdvance(box->text()), 80 * fm.averageCharWidth());
    const QMargins m = box->textMargins();
    // The line edit keeps 2 pixels either side of its text and one for the cursor.
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    // The style adds its own frame and padding around the contents, so the width fits under any
    // style instead of relying on fixed margins.
    const QSize needed = box->style()->sizeFromContents(
        QStyle::CT_LineEdit, &opt, QSize(text + 4 + 1 + m.left() + m.right(), fm.height()), box);
    // Only the minimum is set, never below the style's own hint, so the layout may still stretch
    // the box. A shorter text later lowers the minimum again.
    box->setMinimumWidth(std::max(box->minimumSizeHint().width(), needed.width()));
}

// Numbers go into the boxes with "." whatever the locale, so the window reads them back unchanged.
void SetBox(QLineEdit* box, const QString& text) {
    // The text goes in before the fit, which measures what the box holds. Selecting it all lets
    // the first key typed replace the old value.
    box->setText(text.trimmed());
    box->selectAll();
    FitBoxToText(box);
}
void SetBox(QLineEdit* box, float value) {
    SetBox(box, pictext::FloatItem(value));
}
void SetBox(QLineEdit* box, int32_t value) {
    SetBox(box, QString::number(value));
}

// The parent owns the check box; the pointer returned is only for keeping in a member. `into`
// decides the place, so the order of the calls is the order on screen.
QCheckBox* Check(const char* caption, QWidget* parent, QLayout* into) {
    auto* c = new QCheckBox(QString::fromLatin1(caption), parent);
    into->addWidget(c);
    return c;
}

// A caption beside its box, in the next row of a grid.
QLineEdit* Box(const char* caption, QWidget* parent, QGridLayout* grid) {
    // An empty grid still counts one row.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    auto* label = new QLabel(QString::fromLatin1(caption), parent);
    auto* edit = new QLineEdit(parent);
    label->setBuddy(edit);
    // Each call takes the next free row, so the boxes stand in the order of the calls. Code that
    // places further widgets by rowCount() relies on this.
    grid->addWidget(label, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

// The showing half of an option bit; `take` in update() is the storing half. A new check box needs
// its pair of box and bit in both, or its option is lost when the dialog is applied.
void Bit(QCheckBox* box, int32_t bit) {
    box->setChecked(GpsBit(bit));
}

}  // namespace

// Builds the controls, connects them and calls load() last, because load() writes into nearly
// every control made here. Widgets and layouts belong to their Qt parents, so nothing is deleted
// by hand.
frmGPS::frmGPS(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmGPS"));
    setWindowTitle(QStringLiteral("GPS options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* top = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    top->addLayout(columns);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    auto* options = new QGroupBox(QStringLiteral("Options"), this);
    auto* ol = new QVBoxLayout(options);
    useLocalCheck_ = Check("Use  local GPS to position my unit", options, ol);
    sendMineCheck_ = Check("Send my unit position at every Tx interval", options, ol);
    multicastCheck_ = Check("Receive and send positions via multicast", options, ol);
    redrawCheck_ = Check("Redraw networks at every Rx interval", options, ol);
    recordCheck_ = Check("Record my position to log file", options, ol);
    traceCheck_ = Check("Leave trace over map", options, ol);
    left->addWidget(options);

    auto* channel = new QGroupBox(QStringLiteral("Multicast channel"), this);
    auto* cl = new QGridLayout(channel);
    groupEdit_ = Box("IP address", channel, cl);
    channelPortEdit_ = Box("Port", channel, cl);
    ttlEdit_ = Box("TTL", channel, cl);
    txIntervalEdit_ = Box("Tx interval (s)", channel, cl);
    rxIntervalEdit_ = Box("Rx interval (s)", channel, cl);
    recordAllCheck_ = new QCheckBox(QStringLiteral("Record all"), channel);
    // After five boxes rowCount() is 5, so the check box takes the row below them and spans the
    // caption and box columns.
    cl->addWidget(recordAllCheck_, cl->rowCount(), 0, 1, 2);
    left->addWidget(channel);
    left->addStretch(1);

    auto* gps = new QGroupBox(QStringLiteral("Local GPS   ( NMEA 0183 )"), this);
    auto* gl = new QVBoxLayout(gps);
    // The source and sentence buttons share the parent `gps`, and Qt makes radio buttons of one
    // parent exclude each other. Separate button groups let one source and one sentence be checked
    // together.
    auto* sources = new QButtonGroup(this);
    const char* sourceNames[] = {"Serial port", "TCP client", "UDP multicast"};
    auto* sourceRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        sourceOption_[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(sourceNames[i]), gps);
        // The id is the source number that idClicked hands to chooseSource(): 0 serial, 1 TCP, 2
        // UDP.
        sources->addButton(sourceOption_[static_cast<size_t>(i)], i);
        sourceRow->addWidget(sourceOption_[static_cast<size_t>(i)]);
    }
    sourceRow->addStretch(1);
    gl->addLayout(sourceRow);
    auto* sentences = new QButtonGroup(this);
    auto* sentenceRow = new QHBoxLayout;
    sentenceOption_[0] = new QRadioButton(QStringLiteral("GPRMC"), gps);
    sentenceOption_[1] = new QRadioButton(QStringLiteral("GPGGA"), gps);
    for (int i = 0; i < 2; ++i) {
        sentences->addButton(sentenceOption_[static_cast<size_t>(i)], i);
        sentenceRow->addWidget(sentenceOption_[static_cast<size_t>(i)]);
    }
    checksumCheck_ = new QCheckBox(QStringLiteral("Use CheckSum"), gps);
    sentenceRow->addWidget(checksumCheck_);
    sentenceRow->addStretch(1);
    gl->addLayout(sentenceRow);

    // This frame and networkFrame_ follow each other in the layout and take turns: chooseSource()
    // shows one and hides the other, and the layout closes the gap.
    serialFrame_ = new QWidget(gps);
    auto* sl = new QGridLayout(serialFrame_);
    sl->setContentsMargins(0, 0, 0, 0);
    serialPortEdit_ = Box("Serial port", serialFrame_, sl);
    simulateCheck_ = new QCheckBox(QStringLiteral("Simulate GPS"), serialFrame_);
    // Row 0 already holds the caption and the port box in columns 0 and 1, so this goes into
    // column 2. The two speeds stand below, in columns 1 and 2 of row 1.
    sl->addWidget(simulateCheck_, 0, 2);
    auto* speeds = new QButtonGroup(this);
    speedOption_[0] = new QRadioButton(QStringLiteral("4800 bps"), serialFrame_);
    speedOption_[1] = new QRadioButton(QStringLiteral("9600 bps"), serialFrame_);
    for (int i = 0; i < 2; ++i) {
        speeds->addButton(speedOption_[static_cast<size_t>(i)], i);
        sl->addWidget(speedOption_[static_cast<size_t>(i)], 1, 1 + i);
    }
    gl->addWidget(serialFrame_);

    networkFrame_ = new QWidget(gps);
    auto* nl = new QGridLayout(networkFrame_);
    nl->setContentsMargins(0, 0, 0, 0);
    gpsHostEdit_ = Box("IP address", networkFrame_, nl);
    gpsPortEdit_ = Box("Port", networkFrame_, nl);
    gl->addWidget(networkFrame_);
    // Matches the serial source checked at the end of the constructor, until load() shows the
    // frame for the stored source.
    networkFrame_->hide();

    auto* unitRow = new QHBoxLayout;
    auto* unitLabel = new QLabel(QStringLiteral("My unit"), gps);
    myUnitCombo_ = new QComboBox(gps);
    // The names are added later, in load(), so the combo has to follow its contents to show them
    // whole.
    myUnitCombo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    unitLabel->setBuddy(myUnitCombo_);
    unitRow->addWidget(unitLabel);
    unitRow->addWidget(myUnitCombo_, 1);
    gl->addLayout(unitRow);
    right->addWidget(gps);

    auto* play = new QGroupBox(QStringLiteral("Play back"), this);
    auto* pl = new QGridLayout(play);
    readIntervalEdit_ = Box("Read interval (s)", play, pl);
    logFileEdit_ = Box("GPS log file", play, pl);
    browseButton_ = new QPushButton(QStringLiteral("Browse"), play);
    // With two boxes in the grid rowCount() - 1 is 1, the row of the log file, so the button
    // stands beside that box. A box added after it must not come before this line.
    pl->addWidget(browseButton_, pl->rowCount() - 1, 2);
    right->addWidget(play);
    right->addStretch(1);

    auto* buttons = new QHBoxLayout;
    applyButton_ = new QPushButton(QStringLiteral("Apply"), this);
    playBackButton_ = new QPushButton(QStringLiteral("Play back"), this);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addStretch(1);
    buttons->addWidget(applyButton_);
    buttons->addWidget(playBackButton_);
    buttons->addWidget(cancelButton_);
    top->addLayout(buttons);
    applyButton_->setDefault(true);

    // idClicked comes from the user's clicks, not from setChecked(), so load() has to call
    // chooseSource() itself.
    connect(sources, &QButtonGroup::idClicked, this, &frmGPS::chooseSource);
    connect(applyButton_, &QPushButton::clicked, this, &frmGPS::apply);
    connect(playBackButton_, &QPushButton::clicked, this, &frmGPS::playBack);
    // Cancel skips update(), so what was typed is dropped.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &frmGPS::browse);

    sourceOption_[0]->setChecked(true);
    load();
}

// TCP and UDP both need a host and a port, so they share the network frame.
void frmGPS::chooseSource(int i) {
    serialFrame_->setVisible(i == 0);
    networkFrame_->setVisible(i != 0);
}

void frmGPS::load() {
    Bit(useLocalCheck_, GpsUseLocal);
    Bit(sendMineCheck_, GpsSendMine);
    Bit(multicastCheck_, GpsMulticast);
    Bit(redrawCheck_, GpsRedraw);
    Bit(recordCheck_, GpsRecord);
    Bit(simulateCheck_, GpsSimulate);
    Bit(checksumCheck_, GpsChecksum);
    Bit(traceCheck_, GpsTrace);
    Bit(recordAllCheck_, GpsRecordAll);
    // The UDP bit is tested first because update() stores UDP as both bits; testing GpsNetSource
    // first would show UDP as TCP.
    const int source = GpsBit(GpsNetUdp) ? 2 : GpsBit(GpsNetSource) ? 1 : 0;
    sourceOption_[static_cast<size_t>(source)]->setChecked(true);
    chooseSource(source);
    sentenceOption_[GpsBit(GpsUseGga) ? 1 : 0]->setChecked(true);
    SetBox(serialPortEdit_, int32_t{GPSserial});
    // Any stored speed other than 9600 shows as 4800, and update() then stores 4800.
    speedOption_[GPSspeed == 9600 ? 1 : 0]->setChecked(true);
    SetBox(groupEdit_, GPSudp);
    SetBox(channelPortEdit_, GPSport);
    SetBox(ttlEdit_, int32_t{GPSTTL});
    SetBox(txIntervalEdit_, GPStx);
    SetBox(rxIntervalEdit_, GPSdraw);
    SetBox(logFileEdit_, GPSlog);
    SetBox(readIntervalEdit_, GPSplay);
    SetBox(gpsHostEdit_, LocalGPSHost);
    SetBox(gpsPortEdit_, LocalGPSport);
    // "None" takes index 0, so the index of each later item equals its unit number. load() and
    // update() both use the index as the unit, so the list must not be sorted or filtered.
    myUnitCombo_->addItem(QStringLiteral("None"));
    for (int i = 1; i <= Units.upper(); ++i) myUnitCombo_->addItem(Units(i).Name.trimmed());
    // Kept even when the window is cancelled.
    GPSunit = static_cast<int16_t>(Max(0, Min(Units.upper(), static_cast<int>(GPSunit))));
    // The clamp above keeps the index inside the list: with 5 units a stored 9 selects unit 5 and
    // a stored -1 selects "None".
    myUnitCombo_->setCurrentIndex(GPSunit);
}

// Moves every control into the global settings. The name hides QWidget::update(), so a repaint
// asked for through a frmGPS must name the base class.
void frmGPS::update() {
    // The flags are rebuilt from zero, so a bit without a control here, such as GpsPlayback, is
    // cleared by every call.
    int32_t flags = 0;
    const auto take = [&flags](QCheckBox* box, int32_t bit) {
        if (box->isChecked()) flags |= bit;
    };
    take(recordCheck_, GpsRecord);
    take(useLocalCheck_, GpsUseLocal);
    take(sendMineCheck_, GpsSendMine);
    take(multicastCheck_, GpsMulticast);
    take(redrawCheck_, GpsRedraw);
    take(simulateCheck_, GpsSimulate);
    take(checksumCheck_, GpsChecksum);
    take(traceCheck_, GpsTrace);
    take(recordAllCheck_, GpsRecordAll);
    if (sentenceOption_[1]->isChecked()) flags |= GpsUseGga;
    if (sourceOption_[1]->isChecked()) flags |= GpsNetSource;
    // UDP sets both bits: GpsNetSource says that the source is a network one, GpsNetUdp which
    // kind.
    if (sourceOption_[2]->isChecked()) flags |= GpsNetSource | GpsNetUdp;
    GpsStatusFlags = flags;
    // The limits are those of int16_t, so the number already fits when it is narrowed.
    GPSserial = static_cast<int16_t>(ClampRounded(LinkNumber(serialPortEdit_->text()), INT16_MIN, INT16_MAX));
    GPSspeed = speedOption_[0]->isChecked() ? 4800 : 9600;
    // A combo without a selection gives -1, which becomes 0, "None".
    GPSunit = static_cast<int16_t>(Max(0, myUnitCombo_->currentIndex()));
    GPSlog = logFileEdit_->text();
    GPSudp = groupEdit_->text().trimmed();
    GPSport = ClampRounded(LinkNumber(channelPortEdit_->text()), MinPort, MaxPort);
    GPSTTL = static_cast<int16_t>(ClampRounded(LinkNumber(ttlEdit_->text()), MinTtl, MaxTtl));
    // The Tx and Rx intervals share one pair of limits; the read interval of the play back has its
    // own.
    GPStx = ClampSingle(LinkNumber(txIntervalEdit_->text()), MinInterval, MaxInterval);
    GPSdraw = ClampSingle(LinkNumber(rxIntervalEdit_->text()), MinInterval, MaxInterval);
    GPSplay = ClampSingle(LinkNumber(readIntervalEdit_->text()), MinPlayInterval, MaxPlayInterval);
    LocalGPSHost = gpsHostEdit_->text().trimmed();
    LocalGPSport = ClampRounded(LinkNumber(gpsPortEdit_->text()), MinPort, MaxPort);
}

// StartGps() takes no arguments, so the settings must be stored before it is called. The trace
// test afterwards likewise goes by the option just stored, not by the one the dialog opened with.
void frmGPS::apply() {
    update();
    StartGps();
    if (GpsBit(GpsTrace)) ClearOverlays();
    accept();
}

void frmGPS::playBack() {
    update();
    // Must stand between the two calls: update() would wipe the bit, and StartGps() has to find it
    // set. A later Apply drops it again through update().
    GpsStatusFlags |= GpsPlayback;
    StartGps();
    if (GpsBit(GpsTrace)) ClearOverlays();
    accept();
}

void frmGPS::browse() {
    // Opens on the path now in the box, which may not be applied yet. GPSlog itself changes only
    // in update().
    const QString path = OpenFileDialog(this, logFileEdit_->text(), QStringLiteral("Text file (TXT)"),
                                        QStringLiteral("*.txt"), AppTitle(), QStringLiteral("gps.txt"));
    // An empty path means that no file was chosen; the box then keeps its text.
    if (!path.isEmpty()) {
        logFileEdit_->setText(path);
        FitBoxToText(logFileEdit_);
    }
}

}  // namespace orv
