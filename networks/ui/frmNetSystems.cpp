// The Systems tab of the networks properties window: the project's radio systems, each value shown
// in two units kept in step, and the exchange with the shared system library.
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "MsgBox.h"
#include "RadioSystems.h"
#include "Settings.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmConversion.h"
#include "frmNet.h"

namespace orv {

namespace {

// Used for calculated values. Group separators are left out so that 2000 does not appear as 2,000.
QString NumberShown(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 10);
}
// A stored single shows the digits it holds.
QString SingleShown(float value) {
    // Seven digits hide the noise of widening a single to a double: 0.1 stored as a single would
    // read 0.1000000015 with ten digits, and reads 0.1 with seven.
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'g', 7);
}

// Gives both boxes of a pair the same text colour, so a colour marking on one also shows on the
// other. The rest of the target's palette is kept.
void CopyColour(QLineEdit* from, QLineEdit* to) {
    QPalette pal = to->palette();
    pal.setColor(QPalette::Text, from->palette().color(QPalette::Text));
    to->setPalette(pal);
}

// Code writes a box: its change handling runs even when the text stays the same.
void Write(QLineEdit* box, const QString& text) {
    // Qt emits no textChanged when the text set equals the present one, so the signal is sent by
    // hand in that case. Otherwise a newly shown system with an equal value would skip its
    // handler.
    if (box->text() == text.trimmed())
        emit box->textChanged(box->text());
    else
        SetTextSelected(text, box);
}

const QString LibraryFirstRow = QStringLiteral("Select from Radiosys.dat");

// A number-changed guard for the paired boxes: the partner written from code must not write back.
class Pairing {
public:
    // Only the object that finds the flag clear takes it. One made while the flag is set has
    // entered() false and must leave the flag alone when it goes.
    explicit Pairing(bool& flag) : flag_(flag), entered_(!flag) {
        if (entered_) flag_ = true;
    }
    // The flag is released on every way out of a handler, including the early return when no
    // system is shown.
    ~Pairing() {
        if (entered_) flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

}  // namespace

// Builds the tab and connects it. systemList is used but not created here, so it must exist before
// this call. The boxes get their first "-" before the connections are made, so that text starts no
// handler.
void frmNet::buildSystems() {
    auto* g = new QGridLayout(tabFrames[3]);
    libraryCombo = new QComboBox;
    libraryCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    g->addWidget(libraryCombo, 0, 0, 1, 3);
    auto row = [g](int r, const QString& label, QLineEdit* box, QLineEdit* partner = nullptr,
                   const QString& partnerLabel = QString()) {
        g->addWidget(new QLabel(label), r, 0);
        g->addWidget(box, r, 1);
        if (partner) {
            auto* h = new QHBoxLayout;
            h->addWidget(partner);
            h->addWidget(new QLabel(partnerLabel));
            g->addLayout(h, r, 2);
        }
    };
    auto box = [](const QString& tip = QString()) {
        auto* b = new QLineEdit(QStringLiteral("-"));
        b->setToolTip(tip);
        return b;
    };
    systemNameEdit = box(QStringLiteral("Up to 30 characters"));
    powerWattEdit = box(QStringLiteral("1.0E-8 to 1.0E+6 Watts"));
    powerDbmEdit = box();
    thresholdUvEdit = box(QStringLiteral("0.01 to 2000 microVolts"));
    thresholdDbmEdit = box();
    lineLossEdit = box(QStringLiteral("0 to 500 dB"));
    gainDbiEdit = box(QStringLiteral("-10 to 100 dBi"));
    gainDbdEdit = box();
    antennaHeightEdit = box();
    cableLossEdit = box();
    row(1, QStringLiteral("System name"), systemNameEdit);
    row(2, QStringLiteral("Transmit power (Watt)"), powerWattEdit, powerDbmEdit, QStringLiteral("(dBm)"));
    row(3, QStringLiteral("Receiver threshold (µV)"), thresholdUvEdit, thresholdDbmEdit,
        QStringLiteral("(dBm)"));
    row(4, QStringLiteral("Line loss (dB)"), lineLossEdit);
    auto* note = new QLabel(QStringLiteral("( Cable+cavities+connectors )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 4, 2);
    row(5, QStringLiteral("Antenna gain (dBi)"), gainDbiEdit, gainDbdEdit, QStringLiteral("(dBd)"));
    row(6, QStringLiteral("Antenna height (m)"), antennaHeightEdit);
    note = new QLabel(QStringLiteral("( Above ground )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 6, 2);
    row(7, QStringLiteral("Additional cable loss (dB/m)"), cableLossEdit);
    note = new QLabel(QStringLiteral("( If antenna height differs )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 7, 2);
    addToLibraryButton = new QPushButton(QStringLiteral("Add to radiosys.dat"));
    removeFromLibraryButton = new QPushButton(QStringLiteral("Remove from radiosys.dat"));
    // Buttons in a dialog are auto-default unless told otherwise; without this, Enter in a box
    // could press one and change the library.
    addToLibraryButton->setAutoDefault(false);
    removeFromLibraryButton->setAutoDefault(false);
    g->addWidget(addToLibraryButton, 8, 0);
    g->addWidget(removeFromLibraryButton, 8, 1);
    AttachConversion(antennaHeightEdit, ConvHeight);
    AttachConversion(cableLossEdit, ConvLoss);

    connect(systemList, &QListWidget::currentRowChanged, this, &frmNet::showSystem);
    // activated is emitted for a user's choice only, so the setCurrentIndex(0) calls in this tab
    // do not run libraryPicked again.
    connect(libraryCombo, &QComboBox::activated, this, &frmNet::libraryPicked);
    connect(addToLibraryButton, &QPushButton::clicked, this, &frmNet::addToLibrary);
    connect(removeFromLibraryButton, &QPushButton::clicked, this, &frmNet::removeFromLibrary);
    connect(systemNameEdit, &QLineEdit::textChanged, this, &frmNet::systemNameChanged);
    connect(powerWattEdit, &QLineEdit::textChanged, this, &frmNet::powerWattChanged);
    connect(powerDbmEdit, &QLineEdit::textChanged, this, &frmNet::powerDbmChanged);
    connect(thresholdUvEdit, &QLineEdit::textChanged, this, &frmNet::thresholdUvChanged);
    connect(thresholdDbmEdit, &QLineEdit::textChanged, this, &frmNet::thresholdDbmChanged);
    connect(gainDbiEdit, &QLineEdit::textChanged, this, &frmNet::gainDbiChanged);
    connect(gainDbdEdit, &QLineEdit::textChanged, this, &frmNet::gainDbdChanged);
    connect(lineLossEdit, &QLineEdit::textChanged, this, [this] {
        // With no system selected, shownSystem gives 0 and the typed value is stored nowhere.
        if (const int s = shownSystem())
            Systems(s).LineLoss = static_cast<float>(ReadNumberBox(0, 500, lineLossEdit));
    });
    connect(antennaHeightEdit, &QLineEdit::textChanged, this, [this] {
        const int s = shownSystem();
        if (!s) return;
        Systems(s).AntennaHeight = static_cast<float>(ReadNumberBox(0.5, 99999, antennaHeightEdit));
        updateheight();
    });
    connect(cableLossEdit, &QLineEdit::textChanged, this, [this] {
        const int s = shownSystem();
        if (!s) return;
        if (SystemCableLoss.contains(s))
            SystemCableLoss(s) = static_cast<float>(ReadNumberBox(0, 1000, cableLossEdit));
        updateheight();
    });
}

// List rows count from 0 and systems from 1. The result 0 means no system, and the change handlers
// test for it before they touch the table.
int frmNet::shownSystem() const {
    const int s = systemList->currentRow() + 1;
    return Systems.contains(s) ? s : 0;
}

// Writes only the leading box of each pair: Watt, microvolt and dBi. Their handlers fill the dBm
// and dBd partners, so pairing_ must be free when this runs.
void frmNet::showSystem(int row) {
    const int s = row + 1;
    if (!Systems.contains(s)) return;
    // The record and the cable loss are copied first because each Write below runs a handler that
    // stores into the same system. The later boxes then still get the values held at the start.
    const SystemRecord sys = Systems(s);
    const float cable = SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0;
    Write(systemNameEdit, sys.Name.trimmed());
    Write(powerWattEdit, SingleShown(sys.TxPower));
    // The record keeps the threshold in dBm, while the leading box shows microvolts, so it is
    // converted here.
    Write(thresholdUvEdit, NumberShown(RoundDecimals(DbmToMicroVolt(sys.RxThreshold), 2)));
    Write(lineLossEdit, SingleShown(sys.LineLoss));
    Write(gainDbiEdit, SingleShown(sys.AntennaGain));
    Write(antennaHeightEdit, SingleShown(sys.AntennaHeight));
    Write(cableLossEdit, SingleShown(cable));
}

// Stores the name cut or padded by FixedName, then puts the trimmed result in the list and the
// combo. Both hold system s in row s - 1, so a new name shows at once in either place.
void frmNet::systemNameChanged() {
    const int s = shownSystem();
    if (!s) return;
    Systems(s).Name = FixedName(systemNameEdit->text(), SystemRecord::NameLength);
    const QString shown = Systems(s).Name.trimmed();
    if (QListWidgetItem* it = systemList->item(s - 1)) it->setText(shown);
    if (s - 1 < systemCombo->count()) systemCombo->setItemText(s - 1, shown);
}

// Watts are the stored unit. The dBm text is worked out from the stored single, to one decimal: 25
// W gives 43.98 and shows as 44. Writing the partner starts powerDbmChanged, which finds the guard
// taken and returns.
void frmNet::powerWattChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    Systems(s).TxPower = static_cast<float>(ReadNumberBox(1e-8, 1e6, powerWattEdit));
    SetTextSelected(NumberShown(RoundDecimals(WattToDbm(Systems(s).TxPower), 1)), powerDbmEdit);
    CopyColour(powerWattEdit, powerDbmEdit);
}

// Goes through the Watt box: the dBm value is converted and written there, then read back with the
// Watt limits, so both ways of entry obey the same range. 30 dBm writes 1.
void frmNet::powerDbmChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    // Eight decimals are needed for the lowest power: -50 dBm is 0.00000001 W and would round to 0
    // with fewer. Text that is not a number leaves the Watt box as it was, and that value is
    // stored.
    if (const auto x = LocaleNumber(powerDbmEdit->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(DbmToWatt(*x), 8)), powerWattEdit);
    Systems(s).TxPower = static_cast<float>(ReadNumberBox(1e-8, 1e6, powerWattEdit));
    CopyColour(powerWattEdit, powerDbmEdit);
}

// The limits apply to the microvolts entered, but the record takes the value converted to dBm. The
// partner shows that stored value to one decimal.
void frmNet::thresholdUvChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    const double v = ReadNumberBox(0.01, 2000, thresholdUvEdit);
    Systems(s).RxThreshold = static_cast<float>(MicroVoltToDbm(v));
    SetTextSelected(NumberShown(RoundDecimals(Systems(s).RxThreshold, 1)), thresholdDbmEdit);
    CopyColour(thresholdUvEdit, thresholdDbmEdit);
}

// Converts into the microvolt box first and stores from there, so the range of 0.01 to 2000
// microvolts also holds for dBm entry. Two decimals match the lower limit.
void frmNet::thresholdDbmChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    if (const auto x = LocaleNumber(thresholdDbmEdit->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(DbmToMicroVolt(*x), 2)), thresholdUvEdit);
    Systems(s).RxThreshold = static_cast<float>(MicroVoltToDbm(ReadNumberBox(0.01, 2000, thresholdUvEdit)));
    CopyColour(thresholdUvEdit, thresholdDbmEdit);
}

// The record keeps dBi; the dBd partner is the stored gain less DbiPerDbd. The two scales differ
// by a fixed amount, so no logarithm is needed.
void frmNet::gainDbiChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    Systems(s).AntennaGain = static_cast<float>(ReadNumberBox(-10, 100, gainDbiEdit));
    SetTextSelected(NumberShown(RoundDecimals(Systems(s).AntennaGain - DbiPerDbd, 2)), gainDbdEdit);
    CopyColour(gainDbiEdit, gainDbdEdit);
}

// Adds DbiPerDbd and stores through the dBi box, so the limits of -10 to 100 are checked in dBi
// and not in the dBd typed.
void frmNet::gainDbdChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    if (const auto x = LocaleNumber(gainDbdEdit->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(*x + DbiPerDbd, 2)), gainDbiEdit);
    Systems(s).AntennaGain = static_cast<float>(ReadNumberBox(-10, 100, gainDbiEdit));
    CopyColour(gainDbiEdit, gainDbdEdit);
}

// Row 0 is a heading and the names from the library follow it, so a row above 0 stands for a
// library system.
void frmNet::fillLibraryBox() {
    libraryCombo->clear();
    libraryCombo->addItem(LibraryFirstRow);
    libraryCombo->addItems(RadioSystemLibraryNames(RadioSystemLibraryPath()));
    libraryCombo->setCurrentIndex(0);
}

// Copies a library system over the one shown. The values are texts and go through Write, so the
// box handlers check, convert and store them. Without a selected system the boxes fill but no
// table changes. The heading row and a name that is not found change nothing.
void frmNet::libraryPicked(int row) {
    LibrarySystem sys;
    if (row > 0 && FindRadioSystem(RadioSystemLibraryPath(), libraryCombo->itemText(row).trimmed(), sys)) {
        Write(systemNameEdit, sys.Name);
        Write(powerWattEdit, sys.TxPower);
        Write(thresholdUvEdit, sys.RxThreshold);
        Write(lineLossEdit, sys.LineLoss);
        Write(gainDbiEdit, sys.AntennaGain);
        Write(antennaHeightEdit, sys.AntennaHeight);
        Write(cableLossEdit, sys.CableLoss);
    }
    // Back to the heading, so that the same system can be picked again and the combo does not seem
    // to name the system shown.
    libraryCombo->setCurrentIndex(0);
}

void frmNet::addToLibrary() {
    // Takes the texts as they stand in the boxes, with the threshold in microvolts, which is also
    // how libraryPicked puts them back. The values fill the struct by position, so their order
    // must match its members.
    LibrarySystem sys{systemNameEdit->text().trimmed(),  powerWattEdit->text().trimmed(),
                      thresholdUvEdit->text().trimmed(), lineLossEdit->text().trimmed(),
                      gainDbiEdit->text().trimmed(),     antennaHeightEdit->text().trimmed(),
                      cableLossEdit->text().trimmed()};
    QString existing;
    switch (AddRadioSystem(RadioSystemLibraryPath(), sys, &existing)) {
        case LibraryChange::Exists:
            MsgBox(
                QStringLiteral("System ") + existing + QStringLiteral(" already exists!\r\nRemove it first!"),
                MsgButtons::Ok, MsgIcon::Warning);
            break;
        case LibraryChange::Done:
            // The new name is added at the end without reading the library again; fillLibraryBox
            // later lists it in the library's own order.
            libraryCombo->addItem(sys.Name);
            break;
        default:
            break;
    }
    libraryCombo->setCurrentIndex(0);
}

// The system is found by the name in the name box, not by a row of the combo. Only the library
// changes; the project's own system stays. After a removal the whole list is read again.
void frmNet::removeFromLibrary() {
    const QString path = RadioSystemLibraryPath();
    if (RemoveRadioSystem(path, systemNameEdit->text()) == LibraryChange::Done) fillLibraryBox();
    libraryCombo->setCurrentIndex(0);
}

}  // namespace orv
