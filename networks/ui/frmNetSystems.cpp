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
#include "frmConversion.h"
#include "frmNet.h"

namespace orv {

namespace {

QString NumberShown(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 10);
}
// A stored single shows the digits it holds.
QString SingleShown(float value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'g', 7);
}

void CopyColour(QLineEdit* from, QLineEdit* to) {
    QPalette pal = to->palette();
    pal.setColor(QPalette::Text, from->palette().color(QPalette::Text));
    to->setPalette(pal);
}

// Code writes a box: its change handling runs even when the text stays the same.
void Write(QLineEdit* box, const QString& text) {
    if (box->text() == text.trimmed())
        emit box->textChanged(box->text());
    else
        SetTextSelected(text, box);
}

const QString LibraryFirstRow = QStringLiteral("Select from Radiosys.dat");

// A number-changed guard for the paired boxes: the partner written from code must not write back.
class Pairing {
public:
    explicit Pairing(bool& flag) : flag_(flag), entered_(!flag) {
        if (entered_) flag_ = true;
    }
    ~Pairing() {
        if (entered_) flag_ = false;
    }
    bool entered() const { return entered_; }

private:
    bool& flag_;
    bool entered_;
};

}  // namespace

void frmNet::buildSystems() {
    auto* g = new QGridLayout(tabframe[3]);
    Combo1 = new QComboBox;
    g->addWidget(Combo1, 0, 0, 1, 3);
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
    Text10 = box(QStringLiteral("Up to 30 characters"));
    Text12 = box(QStringLiteral("1.0E-8 to 1.0E+6 Watts"));
    Text21 = box();
    Text13 = box(QStringLiteral("0.01 to 2000 microVolts"));
    Text22 = box();
    Text14 = box(QStringLiteral("0 to 500 dB"));
    Text15 = box(QStringLiteral("-10 to 100 dBi"));
    Text23 = box();
    Text16 = box();
    Text19 = box();
    row(1, QStringLiteral("System name"), Text10);
    row(2, QStringLiteral("Transmit power (Watt)"), Text12, Text21, QStringLiteral("(dBm)"));
    row(3, QStringLiteral("Receiver threshold (µV)"), Text13, Text22, QStringLiteral("(dBm)"));
    row(4, QStringLiteral("Line loss (dB)"), Text14);
    auto* note = new QLabel(QStringLiteral("( Cable+cavities+connectors )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 4, 2);
    row(5, QStringLiteral("Antenna gain (dBi)"), Text15, Text23, QStringLiteral("(dBd)"));
    row(6, QStringLiteral("Antenna height (m)"), Text16);
    note = new QLabel(QStringLiteral("( Above ground )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 6, 2);
    row(7, QStringLiteral("Additional cable loss (dB/m)"), Text19);
    note = new QLabel(QStringLiteral("( If antenna height differs )"));
    note->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    g->addWidget(note, 7, 2);
    Command7 = new QPushButton(QStringLiteral("Add to radiosys.dat"));
    Command8 = new QPushButton(QStringLiteral("Remove from radiosys.dat"));
    Command7->setAutoDefault(false);
    Command8->setAutoDefault(false);
    g->addWidget(Command7, 8, 0);
    g->addWidget(Command8, 8, 1);
    AttachConversion(Text16, ConvHeight);
    AttachConversion(Text19, ConvLoss);

    connect(List5, &QListWidget::currentRowChanged, this, &frmNet::showSystem);
    connect(Combo1, &QComboBox::activated, this, &frmNet::libraryPicked);
    connect(Command7, &QPushButton::clicked, this, &frmNet::addToLibrary);
    connect(Command8, &QPushButton::clicked, this, &frmNet::removeFromLibrary);
    connect(Text10, &QLineEdit::textChanged, this, &frmNet::systemNameChanged);
    connect(Text12, &QLineEdit::textChanged, this, &frmNet::powerWattChanged);
    connect(Text21, &QLineEdit::textChanged, this, &frmNet::powerDbmChanged);
    connect(Text13, &QLineEdit::textChanged, this, &frmNet::thresholdUvChanged);
    connect(Text22, &QLineEdit::textChanged, this, &frmNet::thresholdDbmChanged);
    connect(Text15, &QLineEdit::textChanged, this, &frmNet::gainDbiChanged);
    connect(Text23, &QLineEdit::textChanged, this, &frmNet::gainDbdChanged);
    connect(Text14, &QLineEdit::textChanged, this, [this] {
        if (const int s = shownSystem())
            Systems(s).LineLoss = static_cast<float>(ReadNumberBox(0, 500, Text14));
    });
    connect(Text16, &QLineEdit::textChanged, this, [this] {
        const int s = shownSystem();
        if (!s) return;
        Systems(s).AntennaHeight = static_cast<float>(ReadNumberBox(0.5, 99999, Text16));
        updateheight();
    });
    connect(Text19, &QLineEdit::textChanged, this, [this] {
        const int s = shownSystem();
        if (!s) return;
        if (SystemCableLoss.contains(s))
            SystemCableLoss(s) = static_cast<float>(ReadNumberBox(0, 1000, Text19));
        updateheight();
    });
}

int frmNet::shownSystem() const {
    const int s = List5->currentRow() + 1;
    return Systems.contains(s) ? s : 0;
}

void frmNet::showSystem(int row) {
    const int s = row + 1;
    if (!Systems.contains(s)) return;
    const SystemRecord sys = Systems(s);
    const float cable = SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0;
    Write(Text10, sys.Name.trimmed());
    Write(Text12, SingleShown(sys.TxPower));
    Write(Text13, NumberShown(RoundDecimals(DbmToMicroVolt(sys.RxThreshold), 2)));
    Write(Text14, SingleShown(sys.LineLoss));
    Write(Text15, SingleShown(sys.AntennaGain));
    Write(Text16, SingleShown(sys.AntennaHeight));
    Write(Text19, SingleShown(cable));
}

void frmNet::systemNameChanged() {
    const int s = shownSystem();
    if (!s) return;
    Systems(s).Name = FixedName(Text10->text(), SystemRecord::NameLength);
    const QString shown = Systems(s).Name.trimmed();
    if (QListWidgetItem* it = List5->item(s - 1)) it->setText(shown);
    if (s - 1 < Combo3->count()) Combo3->setItemText(s - 1, shown);
}

void frmNet::powerWattChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    Systems(s).TxPower = static_cast<float>(ReadNumberBox(1e-8, 1e6, Text12));
    SetTextSelected(NumberShown(RoundDecimals(WattToDbm(Systems(s).TxPower), 1)), Text21);
    CopyColour(Text12, Text21);
}

void frmNet::powerDbmChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    if (const auto x = LocaleNumber(Text21->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(DbmToWatt(*x), 8)), Text12);
    Systems(s).TxPower = static_cast<float>(ReadNumberBox(1e-8, 1e6, Text12));
    CopyColour(Text12, Text21);
}

void frmNet::thresholdUvChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    const double v = ReadNumberBox(0.01, 2000, Text13);
    Systems(s).RxThreshold = static_cast<float>(MicroVoltToDbm(v));
    SetTextSelected(NumberShown(RoundDecimals(Systems(s).RxThreshold, 1)), Text22);
    CopyColour(Text13, Text22);
}

void frmNet::thresholdDbmChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    if (const auto x = LocaleNumber(Text22->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(DbmToMicroVolt(*x), 2)), Text13);
    Systems(s).RxThreshold = static_cast<float>(MicroVoltToDbm(ReadNumberBox(0.01, 2000, Text13)));
    CopyColour(Text13, Text22);
}

void frmNet::gainDbiChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    Systems(s).AntennaGain = static_cast<float>(ReadNumberBox(-10, 100, Text15));
    SetTextSelected(NumberShown(RoundDecimals(Systems(s).AntennaGain - DbiPerDbd, 2)), Text23);
    CopyColour(Text15, Text23);
}

void frmNet::gainDbdChanged() {
    const int s = shownSystem();
    Pairing p(pairing_);
    if (!s || !p.entered()) return;
    if (const auto x = LocaleNumber(Text23->text().trimmed()))
        SetTextSelected(NumberShown(RoundDecimals(*x + DbiPerDbd, 2)), Text15);
    Systems(s).AntennaGain = static_cast<float>(ReadNumberBox(-10, 100, Text15));
    CopyColour(Text15, Text23);
}

void frmNet::fillLibraryBox() {
    Combo1->clear();
    Combo1->addItem(LibraryFirstRow);
    Combo1->addItems(RadioSystemLibraryNames(RadioSystemLibraryPath()));
    Combo1->setCurrentIndex(0);
}

void frmNet::libraryPicked(int row) {
    LibrarySystem sys;
    if (row > 0 && FindRadioSystem(RadioSystemLibraryPath(), Combo1->itemText(row).trimmed(), sys)) {
        Write(Text10, sys.Name);
        Write(Text12, sys.TxPower);
        Write(Text13, sys.RxThreshold);
        Write(Text14, sys.LineLoss);
        Write(Text15, sys.AntennaGain);
        Write(Text16, sys.AntennaHeight);
        Write(Text19, sys.CableLoss);
    }
    Combo1->setCurrentIndex(0);
}

void frmNet::addToLibrary() {
    LibrarySystem sys{Text10->text().trimmed(), Text12->text().trimmed(), Text13->text().trimmed(),
                      Text14->text().trimmed(), Text15->text().trimmed(), Text16->text().trimmed(),
                      Text19->text().trimmed()};
    QString existing;
    switch (AddRadioSystem(RadioSystemLibraryPath(), sys, &existing)) {
        case LibraryChange::Exists:
            MsgBox(
                QStringLiteral("System ") + existing + QStringLiteral(" already exists!\r\nRemove it first!"),
                MsgButtons::Ok, MsgIcon::Warning);
            break;
        case LibraryChange::Done:
            Combo1->addItem(sys.Name);
            break;
        default:
            break;
    }
    Combo1->setCurrentIndex(0);
}

void frmNet::removeFromLibrary() {
    const QString path = RadioSystemLibraryPath();
    if (RemoveRadioSystem(path, Text10->text()) == LibraryChange::Done) fillLibraryBox();
    Combo1->setCurrentIndex(0);
}

}  // namespace orv
