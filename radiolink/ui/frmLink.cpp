#include "frmLink.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "LinkCharts.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "LinkReport.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "ProfileCursor.h"
#include "Settings.h"
#include "SignalScale.h"
#include "Task.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmConversion.h"
#include "frmExport.h"
#include "frmMain.h"

namespace orv {

namespace {

constexpr int PictureWidth = 637, PictureHeight = 177;  // 9555 x 2655 twips

// x rounded to k decimals (halves to even), without trailing zeros, in the user's locale.
QString R(double x, int k) {
    const double p = std::pow(10.0, k);
    QString t = FormatFixed(std::nearbyint(x * p) / p, k);
    const QChar dot = QLocale().decimalPoint().at(0);
    if (t.contains(dot)) {
        while (t.endsWith('0')) t.chop(1);
        if (t.endsWith(dot)) t.chop(1);
    }
    return t;
}

QString LineLossText(double system, double member) {
    const double d = member - system;
    QString t = R(system, 2);
    if (d > 0) t += QStringLiteral(" + ") + R(d, 3);
    if (d < 0) t += QStringLiteral(" - ") + R(std::fabs(d), 3);
    return t;
}

QPointer<frmLink>& Instance() {
    static QPointer<frmLink> w;
    return w;
}

bool& TaskBusy() {
    static bool busy = false;
    return busy;
}

// The cursor readout: two rows of five cells across the picture.
QImage ReadoutBox(const CursorReadout& r, int width, const QFont& shownFont) {
    const ReadoutLayout layout = FitReadout(r, width, shownFont);
    const QFont& font = layout.font;
    const std::array<int, 5>& columns = layout.columns;
    const int rowHeight = QFontMetrics(font).height() + 2;
    QImage box(width, 2 * rowHeight, QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    QPainter p(&box);
    p.setFont(font);
    int x = 0;
    for (size_t c = 0; c < 5; ++c) {
        for (size_t row = 0; row < 2; ++row) {
            const QRect cell(x, int(row) * rowHeight, columns[c], rowHeight);
            p.fillRect(cell, (c + row) % 2 == 0 ? QColor(160, 255, 160) : QColor(220, 255, 160));
            p.setPen(row == 1 && c == 4 && r.marginNegative ? Qt::red : Qt::black);
            p.drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, r.cells[row][c]);
        }
        x += columns[c];
    }
    return box;
}

// Client-area margin below the "Net" frame: 50 twips.
constexpr int BottomMargin = 50 / 15;

}  // namespace

ReadoutLayout FitReadout(const CursorReadout& r, int width, QFont font) {
    ReadoutLayout layout;
    std::array<int, 5>& columns = layout.columns;
    int total = 0;
    for (int step = 0; step < 40; ++step) {
        const QFontMetrics fm(font);
        total = 0;
        for (size_t c = 0; c < 5; ++c) {
            columns[c] = std::max(fm.horizontalAdvance(r.cells[0][c]), fm.horizontalAdvance(r.cells[1][c])) +
                         ReadoutPadding;
            total += columns[c];
        }
        if (total <= width) break;
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() <= 5) break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() <= 7) break;
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
    // The room left is shared out; the last column takes what the division leaves.
    const int spare = std::max(0, width - total);
    for (size_t c = 0; c < 5; ++c) columns[c] += spare / 5 + (c == 4 ? spare % 5 : 0);
    layout.font = font;
    return layout;
}

namespace {
ObserveMenuFiller& ObserveFiller() {
    static ObserveMenuFiller filler;
    return filler;
}
}  // namespace

frmLink::frmLink(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Radio Link"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* top = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    top->setMenuBar(bar);
    QMenu* edit = editMenu_ = bar->addMenu(QStringLiteral("&Edit"));
    edit->addAction(QStringLiteral("&Copy"), this, &frmLink::copy);
    edit->addSeparator();
    edit->addAction(QStringLiteral("&Export to..."), this, [this] {
        // The last file name outlives the window.
        static QString exportPath;
        RunProfileExport(this, TxUnit, RxUnit, selectedNet(), exportPath);
    });
    QMenu* view = viewMenu_ = bar->addMenu(QStringLiteral("&View"));
    viewActions_[1] = view->addAction(QStringLiteral("&Profile"), this, [this] { menu2_Click(1); });
    view->addSeparator();
    viewActions_[4] = view->addAction(QStringLiteral("&Details"), this, [this] { menu2_Click(4); });
    viewActions_[5] = view->addAction(QStringLiteral("&Range"), this, [this] { menu2_Click(5); });
    viewActions_[6] = view->addAction(QStringLiteral("&Distribution"), this, [this] { menu2_Click(6); });
    for (int i : {1, 4, 5, 6}) viewActions_[static_cast<size_t>(i)]->setCheckable(true);
    viewActions_[1]->setChecked(true);
    view->addSeparator();
    observeMenu_ = view->addMenu(QStringLiteral("&Observe"));
    if (ObserveFiller())
        ObserveFiller()(this, observeMenu_);
    else
        observeMenu_->setEnabled(false);
    // The five fields of view carry the check mark of the view shown.
    for (int i = 1; i <= 5; ++i)
        if (QAction* a = observeAction(i)) a->setCheckable(true);
    swapAction_ = bar->addAction(QStringLiteral("S&wap"), this, &frmLink::swap);
    stopAction_ = bar->addAction(QStringLiteral("&Stop"), this, [] { TaskState = 0; });
    stopAction_->setVisible(false);

    pictureBox_ = new QLabel(this);
    pictureBox_->installEventFilter(this);
    top->addWidget(pictureBox_);

    auto* frames = new QGridLayout;
    top->addLayout(frames);
    static const char* const txRows[] = {"Role",      "Tx system name", "Tx power",
                                         "Line loss", "Antenna gain",   "Radiated power"};
    static const char* const rxRows[] = {"Role",         "Rx system name", "Required E Field",
                                         "Antenna gain", "Line loss",      "Rx sensitivity"};
    // (middle, right) label indexes per row.
    static const int txCols[6][2] = {{0, -1}, {1, -1}, {2, 3}, {4, -1}, {5, 6}, {7, 8}};
    static const int rxCols[6][2] = {{10, -1}, {11, -1}, {12, -1}, {13, 14}, {15, -1}, {16, 17}};
    for (int side = 0; side < 2; ++side) {
        auto* box =
            new QGroupBox(side == 0 ? QStringLiteral("Transmitter") : QStringLiteral("Receiver"), this);
        auto* g = new QGridLayout(box);
        meters_[side] = new QLabel(box);
        meters_[side]->setFixedSize(195, 11);
        meterCaptions_[side] = new QLabel(QStringLiteral("S"), box);
        WideEnoughFor(meterCaptions_[side], QStringLiteral("S9+888"));
        g->addWidget(meterCaptions_[side], 0, 0);
        g->addWidget(meters_[side], 0, 1, 1, 2);
        unitCombos_[side] = new QComboBox(box);
        g->addWidget(unitCombos_[side], 1, 0, 1, 3);
        for (int r = 0; r < 6; ++r) {
            g->addWidget(new QLabel(QString::fromLatin1(side == 0 ? txRows[r] : rxRows[r]), box), r + 2, 0);
            for (int c = 0; c < 2; ++c) {
                const int idx = side == 0 ? txCols[r][c] : rxCols[r][c];
                if (idx < 0) continue;
                auto* l = new QLabel(QStringLiteral("-"), box);
                l->setStyleSheet(QStringLiteral("color: blue"));
                valueLabels_[static_cast<size_t>(idx)] = l;
                // A value alone in its row may take the right column too.
                const bool alone = c == 0 && (side == 0 ? txCols[r][1] : rxCols[r][1]) < 0;
                g->addWidget(l, r + 2, c + 1, 1, alone ? 2 : 1);
            }
        }
        g->addWidget(new QLabel(QStringLiteral("Antenna height (m)"), box), 8, 0);
        heightEdits_[side] = new QLineEdit(box);
        g->addWidget(heightEdits_[side], 8, 1);
        applyButtons_[side] = new QPushButton(QStringLiteral("Apply"), box);
        g->addWidget(applyButtons_[side], 8, 2);
        connect(applyButtons_[side], &QPushButton::clicked, this, &frmLink::apply);
        frames->addWidget(box, 0, side);
        connect(unitCombos_[side], qOverload<int>(&QComboBox::activated), this, [this] { unitSelection(); });
    }
    for (QLabel*& l : valueLabels_)
        if (!l) l = new QLabel(this), l->hide();  // index 9 has no place in the frames
    // Room for the longest value of each row, so that another link moves nothing.
    QStringList systemNames;
    for (int i = 1; i <= Systems.upper(); ++i) systemNames << Systems(i).Name.trimmed();
    const QString role = Widest(valueLabels_[0], {QStringLiteral("Command"), QStringLiteral("Subordinate"),
                                                  QStringLiteral("Rebroadcast"), QStringLiteral("Master"),
                                                  QStringLiteral("Terminal")});
    const QString lineLoss = QStringLiteral("123.45 + 12.345 dB");
    const QString longest[18] = {role,
                                 Widest(valueLabels_[1], systemNames),
                                 QStringLiteral("1234.5678 kW"),
                                 QStringLiteral("-99.99 dBm"),
                                 lineLoss,
                                 QStringLiteral("-10.55 dBi"),
                                 QStringLiteral("-12.75 dBd"),
                                 QStringLiteral("EIRP=12345.67 kW"),
                                 QStringLiteral("ERP=12345.67 kW"),
                                 QString(),
                                 role,
                                 Widest(valueLabels_[11], systemNames),
                                 QString::fromUtf8("-123.45 dB\u00B5V/m"),
                                 QStringLiteral("-10.55 dBi"),
                                 QStringLiteral("-12.75 dBd"),
                                 lineLoss,
                                 QString::fromUtf8("12345.678 \u00B5V"),
                                 QStringLiteral("-123.45 dBm")};
    for (size_t i = 0; i < valueLabels_.size(); ++i)
        if (!longest[i].isEmpty()) WideEnoughFor(valueLabels_[i], longest[i]);

    auto* netBox = netFrame_ = new QGroupBox(QStringLiteral("Net"), this);
    netCombo_ = new QComboBox(netBox);
    QStringList netNames{QStringLiteral("No common net")};
    for (int i = 1; i <= Nets.upper(); ++i) netNames << Nets(i).Name.trimmed();
    WideEnoughFor(netCombo_, netNames);
    (new QVBoxLayout(netBox))->addWidget(netCombo_);
    connect(netCombo_, qOverload<int>(&QComboBox::activated), this, [this] { menu2_Click(1); });
    frames->addWidget(netBox, 1, 0);
    auto* freqBox = new QGroupBox(QStringLiteral("Frequency (MHz)"), this);
    auto* fg = new QGridLayout(freqBox);
    fg->addWidget(new QLabel(QStringLiteral("Minimum"), freqBox), 0, 0);
    fg->addWidget(new QLabel(QStringLiteral("Maximum"), freqBox), 0, 1);
    frequencyEdits_[0] = new QLineEdit(freqBox);
    frequencyEdits_[1] = new QLineEdit(freqBox);
    fg->addWidget(frequencyEdits_[0], 1, 0);
    fg->addWidget(frequencyEdits_[1], 1, 1);
    applyButtons_[2] = new QPushButton(QStringLiteral("Apply"), freqBox);
    fg->addWidget(applyButtons_[2], 1, 2);
    connect(applyButtons_[2], &QPushButton::clicked, this, &frmLink::apply);
    frames->addWidget(freqBox, 1, 1);

    // Load: the unit lists, the pair last linked, the stored place.
    for (int i = 1; i <= Units.upper(); ++i) {
        unitCombos_[0]->addItem(Units(i).Name.trimmed());
        unitCombos_[1]->addItem(Units(i).Name.trimmed());
    }
    // The picture spans the window, at least as wide as designed.
    const int pictureWidth = std::max(PictureWidth, frames->sizeHint().width());
    pictureBox_->setFixedSize(pictureWidth, PictureHeight);
    picture_ = QImage(pictureWidth, PictureHeight, QImage::Format_RGB32);
    picture_.fill(LinkViewBackground);
    selectUnits(std::max(0, LinkUnitA - 1), std::max(0, LinkUnitB - 1));
    // The window is as tall as its controls, with a small margin below the "Net" frame.
    top->setContentsMargins(top->contentsMargins().left(), top->contentsMargins().top(),
                            top->contentsMargins().right(), BottomMargin);
    top->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    const int L = ReadSetting(QStringLiteral("LinkLeft"), QStringLiteral("0")).toInt() / 15;
    const int T = ReadSetting(QStringLiteral("LinkTop"), QStringLiteral("0")).toInt() / 15;
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        move(std::max(0, std::min(a.width() - width(), L)), std::max(0, std::min(a.height() - height(), T)));
    }
    refreshPicture();
    if (Units.contains(RxUnit)) MoveCursor(Units(RxUnit).Longitude, Units(RxUnit).Latitude);
    AttachConversion(heightEdits_[0], ConvHeight);
    AttachConversion(heightEdits_[1], ConvHeight);
    if (TaskBusy()) setTaskBusy(true);
    // The window sees every key before its controls do; the menus keep their own.
    for (QWidget* c : findChildren<QWidget*>())
        if (!qobject_cast<QMenuBar*>(c) && !qobject_cast<QMenu*>(c) && c != pictureBox_)
            c->installEventFilter(this);
}

void frmLink::setTaskBusy(bool busy) {
    editMenu_->menuAction()->setEnabled(!busy);
    viewMenu_->menuAction()->setEnabled(!busy);
    swapAction_->setEnabled(!busy);
    stopAction_->setVisible(busy);
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(!busy);
    applyButtons_[0]->setEnabled(!busy);
    applyButtons_[1]->setEnabled(!busy);
    // The frequency Apply follows its boxes, which only a pair with a common net enables.
    applyButtons_[2]->setEnabled(!busy && frequencyEdits_[0]->isEnabled());
}

bool frmLink::endsMoved() const {
    if (TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return false;
    const int16_t ends[2] = {TxUnit, RxUnit};
    for (size_t i = 0; i < 2; ++i) {
        if (!Units.contains(ends[i])) return false;
        const UnitRecord& u = Units(ends[i]);
        if (drawnEnds_[i] != std::array<float, 3>{u.Longitude, u.Latitude, u.Elevation}) return true;
    }
    return false;
}

bool frmLink::linkStateBusy() const {
    return TaskState > 0;
}

QString frmLink::valueLabel(int i) const {
    return i >= 0 && i < static_cast<int>(valueLabels_.size()) ? valueLabels_[static_cast<size_t>(i)]->text()
                                                               : QString();
}

QString frmLink::meterCaption(int i) const {
    return meterCaptions_[static_cast<size_t>(i)]->text();
}

void frmLink::selectUnits(int txIndex, int rxIndex) {
    if (txIndex < unitCombos_[0]->count()) unitCombos_[0]->setCurrentIndex(txIndex);
    unitSelection();
    if (rxIndex < unitCombos_[1]->count()) unitCombos_[1]->setCurrentIndex(rxIndex);
    unitSelection();
}

void frmLink::selectNet(int listIndex) {
    if (listIndex < 0 || listIndex >= netCombo_->count()) return;
    netCombo_->setCurrentIndex(listIndex);
    menu2_Click(1);
}

void frmLink::clearPicture() {
    picture_.fill(LinkViewBackground);
    cursorShown_ = false;
    hideOverlay();
    refreshPicture();
}

void frmLink::hideOverlay() {
    hasReadout_ = false;
    captionShown_ = false;
}

void frmLink::unitSelection() {
    // The link state belongs to the running task until it ends.
    if (linkStateBusy()) return;
    NetList.assign(static_cast<size_t>(Nets.upper()) + 1, 0);
    netCombo_->clear();
    TxUnit = static_cast<int16_t>(unitCombos_[0]->currentIndex() + 1);
    RxUnit = static_cast<int16_t>(unitCombos_[1]->currentIndex() + 1);
    for (QString& line : LinkReport) line.clear();
    smeter(0, 0);
    smeter(0, 1);
    if (TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit || !Units.contains(TxUnit) || !Units.contains(RxUnit)) {
        clearPicture();
        return;
    }
    int remembered = 0, pos = 0;
    if ((Units(TxUnit).Enabled & Units(RxUnit).Enabled) != 0) {
        for (int net = 1; net <= Nets.upper(); ++net) {
            if (!Membership.contains(net, TxUnit) || !Membership.contains(net, RxUnit)) continue;
            if (!(Membership(net, TxUnit) & MemberBit) || !(Membership(net, RxUnit) & MemberBit)) continue;
            netCombo_->addItem(Nets(net).Name.trimmed());
            NetList[static_cast<size_t>(pos)] = static_cast<int16_t>(net);
            if (net == LinkNet) remembered = pos;
            ++pos;
        }
    }
    if (pos == 0) netCombo_->addItem(QStringLiteral("No common net"));
    netCombo_->setCurrentIndex(remembered);
    menu2_Click(1);
}

void frmLink::menu2_Click(int index) {
    if (index == 7 || linkStateBusy()) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (index < 7) {
        picture_.fill(LinkViewBackground);
        cursorShown_ = false;
        hideOverlay();
        smeter(0, 0);
        smeter(0, 1);
        for (int i : {1, 4, 5, 6}) viewActions_[static_cast<size_t>(i)]->setChecked(i == index);
    }
    if (index == 1) profileView();
    if (index == 4) detailsView();
    if (index == 5) rangeView();
    if (index == 6) distributionView();
    refreshPicture();
    QApplication::restoreOverrideCursor();
}

void frmLink::profileView() {
    const int entry = netCombo_->currentIndex();
    if (entry < 0 || TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return;
    cursorShown_ = true;
    LinkUnitA = TxUnit;
    LinkUnitB = RxUnit;
    for (size_t i = 0; i < 2; ++i) {
        const int16_t unit = i == 0 ? TxUnit : RxUnit;
        if (!Units.contains(unit)) continue;
        const UnitRecord& u = Units(unit);
        drawnEnds_[i] = {u.Longitude, u.Latitude, u.Elevation};
    }
    LinkNet = entry < static_cast<int>(NetList.size()) ? NetList[static_cast<size_t>(entry)] : 0;
    const LinkProfileResult r = ShowLinkProfile(TxUnit, RxUnit, LinkNet, picture_);
    scale_ = r.scale;
    if (LinkNet > 0 && LinkIndexesValid(TxUnit, RxUnit, LinkNet) && LinkParams.Frequency > 0)
        RequiredField = RequiredFieldStrength(LinkNet, RxUnit);
    cursorAt(0, 0, scale_.left + scale_.width);
    fillFrames();
}

void frmLink::detailsView() {
    QPainter p(&picture_);
    p.setPen(Qt::black);
    QString text;
    for (const QString& line : LinkReport) text += line + QStringLiteral("\n");
    text.remove(QChar('\r'));
    p.drawText(picture_.rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, text);
}

int16_t frmLink::selectedNet() const {
    const int entry = netCombo_->currentIndex();
    return entry >= 0 && entry < static_cast<int>(NetList.size()) ? NetList[static_cast<size_t>(entry)] : 0;
}

void frmLink::rangeView() {
    const RangeChart r = DrawRangeChart(picture_, selectedNet(), TxUnit, RxUnit);
    if (!r.drawn) return;
    cursorShown_ = true;
    scale_ = r.scale;
    cursorAt(0, 0, r.rangePoint);
}

void frmLink::distributionView() {
    if (netCombo_->currentIndex() < 0 || TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return;
    DrawSignalDistribution(picture_, selectedNet(), TxUnit, RxUnit);
}

void frmLink::fillFrames() {
    const int net = LinkNet;
    if (net < 1 || !LinkIndexesValid(TxUnit, RxUnit, net)) {
        for (int i = 0; i <= 17; ++i)
            if (i != 9) valueLabels_[static_cast<size_t>(i)]->clear();
        heightEdits_[0]->setText(QString::number(DefaultHeightA));
        heightEdits_[1]->setText(QString::number(DefaultHeightB));
        frequencyEdits_[0]->clear();
        frequencyEdits_[1]->clear();
        frequencyEdits_[0]->setEnabled(false);
        frequencyEdits_[1]->setEnabled(false);
        applyButtons_[2]->setEnabled(false);
        return;
    }
    const SystemRecord& SA = Systems(MemberSystem(net, TxUnit));
    const SystemRecord& SB = Systems(MemberSystem(net, RxUnit));
    CurrentTopology = static_cast<int16_t>(Nets(net).Topology & 0xFF);
    NetRoleNames();
    const auto L = [this](int i, const QString& t) { valueLabels_[static_cast<size_t>(i)]->setText(t); };
    // Role code 3 has no name: its label keeps what it showed.
    const auto roleLabel = [&](int i, int16_t unit) {
        const size_t role = Membership(net, unit) & 3;
        if (role < RoleNames.size()) L(i, RoleNames[role]);
    };
    roleLabel(0, TxUnit);
    L(1, SA.Name.trimmed());
    const double P = SA.TxPower;
    L(2, P > 1000 ? R(P / 1000, 4) + QStringLiteral(" kW") : R(P, 4) + QStringLiteral(" W"));
    // A 0 W transmitter has no level in dBm: the label keeps its text.
    if (P > 0) L(3, R(10 * std::log10(P) + 30, 2) + QStringLiteral(" dBm"));
    const double LA = MemberLineLoss(net, TxUnit);
    double E = P * std::pow(10.0, (SA.AntennaGain - LA) / 10.0);
    QString u = QStringLiteral(" W");
    if (E >= 1000) {
        E /= 1000;
        u = QStringLiteral(" kW");
    }
    L(7, QStringLiteral("EIRP=") + R(E, 2) + u);
    L(8, QStringLiteral("ERP=") + R(0.60976 * E, 2) + u);
    L(4, LineLossText(SA.LineLoss, LA) + QStringLiteral(" dB"));
    L(5, R(SA.AntennaGain, 2) + QStringLiteral(" dBi"));
    L(6, R(SA.AntennaGain - 2.15, 2) + QStringLiteral(" dBd"));
    SetTextSelected(R(MemberAntennaHeight(net, TxUnit), 2), heightEdits_[0]);
    roleLabel(10, RxUnit);
    L(11, SB.Name.trimmed());
    L(13, R(SB.AntennaGain, 2) + QStringLiteral(" dBi"));
    L(14, R(SB.AntennaGain - 2.15, 2) + QStringLiteral(" dBd"));
    L(15, LineLossText(SB.LineLoss, MemberLineLoss(net, RxUnit)) + QStringLiteral(" dB"));
    L(16, R(std::pow(10.0, (SB.RxThreshold + 107.0) / 20.0), 3) + QString::fromUtf8(" \u00B5V"));
    L(17, R(SB.RxThreshold, 2) + QStringLiteral(" dBm"));
    L(12, R(RequiredField, 2) + QString::fromUtf8(" dB\u00B5V/m"));
    SetTextSelected(R(MemberAntennaHeight(net, RxUnit), 2), heightEdits_[1]);
    SetTextSelected(R(Nets(net).MinFrequency, 4), frequencyEdits_[0]);
    SetTextSelected(R(Nets(net).MaxFrequency, 4), frequencyEdits_[1]);
    frequencyEdits_[0]->setEnabled(true);
    frequencyEdits_[1]->setEnabled(true);
    applyButtons_[2]->setEnabled(!TaskBusy());
}

void frmLink::apply() {
    if (linkStateBusy()) return;
    const double hA = ReadNumberBox(0.5, 99999, heightEdits_[0]);
    const double hB = ReadNumberBox(0.5, 99999, heightEdits_[1]);
    if (LinkNet < 1) {
        DefaultHeightA = static_cast<float>(hA);
        DefaultHeightB = static_cast<float>(hB);
    } else if (Nets.contains(LinkNet) && MemberHeight.contains(LinkNet, TxUnit) &&
               MemberHeight.contains(LinkNet, RxUnit)) {
        MemberHeight(LinkNet, TxUnit) = static_cast<float>(hA);
        MemberHeight(LinkNet, RxUnit) = static_cast<float>(hB);
        NetRecord& n = Nets(LinkNet);
        bool ok = false;
        const double fMin = QLocale().toDouble(frequencyEdits_[0]->text().trimmed(), &ok);
        if (ok) n.MinFrequency = static_cast<float>(std::max(0.1, std::min(100000.0, fMin)));
        const double fMax = QLocale().toDouble(frequencyEdits_[1]->text().trimmed(), &ok);
        if (ok)
            n.MaxFrequency =
                static_cast<float>(std::max(static_cast<double>(n.MinFrequency), std::min(100000.0, fMax)));
        NetChanged = true;
    }
    menu2_Click(1);
}

void frmLink::swap() {
    if (linkStateBusy() || RxUnit < 1 || TxUnit < 1 || netCombo_->currentIndex() < 0) return;
    const int tx = TxUnit, rx = RxUnit;
    selectUnits(rx - 1, tx - 1);
}

void frmLink::copy() {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    auto* data = new QMimeData;
    data->setImageData(picture_);
    data->setText(LinkReport[0] + QStringLiteral("\r\n") + LinkReport[1] + QStringLiteral("\r\n") +
                  LinkReport[2] + QStringLiteral("\r\n") + LinkReport[3]);
    cb->setMimeData(data);
}

void frmLink::smeter(float value, int index) {
    if (index < 0 || index > 1) return;
    QImage bar(195, 11, QImage::Format_RGB32);
    const SMeterCaption c = DrawSMeter(bar, value);
    meters_[static_cast<size_t>(index)]->setPixmap(QPixmap::fromImage(bar));
    QLabel* cap = meterCaptions_[static_cast<size_t>(index)];
    cap->setText(c.text);
    cap->setStyleSheet(QStringLiteral("color: %1").arg(c.color.name()));
}

void frmLink::cursorAt(int button, int shift, double x) {
    if (!cursorShown_ || linkStateBusy()) return;
    const CursorReadout r = ProfileCursorReadout(x, static_cast<int16_t>(button), static_cast<int16_t>(shift),
                                                 TxUnit, RxUnit, LinkNet, RequiredField);
    if (!r.shown) return;
    cursorX_ = r.x;
    overlay_ = ReadoutBox(r, picture_.width(), font());
    overlayAt_ = QPoint(0, 0);
    captionShown_ = false;
    hasReadout_ = true;
    if (r.smeterRx) smeter(*r.smeterRx, 1);
    if (r.smeterTx) smeter(*r.smeterTx, 0);
    if (button > 0 && r.cursorLon && r.cursorLat)
        MoveCursor(static_cast<float>(*r.cursorLon), static_cast<float>(*r.cursorLat));
    refreshPicture();
}

QAction* frmLink::observeAction(int index) const {
    const QList<QAction*> items = observeMenu_->actions();
    return index >= 1 && index <= items.size() ? items[index - 1] : nullptr;
}

void frmLink::observeItemClick(int index) {
    for (int i : {1, 4, 5, 6}) viewActions_[static_cast<size_t>(i)]->setChecked(false);
    for (int i = 1; i <= 5; ++i)
        if (QAction* a = observeAction(i)) a->setChecked(i == index);
}

void frmLink::beginObservation() {
    cursorShown_ = false;
    hideOverlay();
    smeter(-100, 0);
    smeter(-100, 1);
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(false);
    refreshPicture();
}

void frmLink::showObservation(const QImage& view) {
    picture_ = view.convertToFormat(picture_.format());
    refreshPicture();
}

void frmLink::endObservation(const QString& caption) {
    if (!caption.isEmpty()) {
        // The caption box: as wide as the text and two pixels more, 1.2 times its height, centred
        // at the top of the picture.
        const QFontMetrics fm(font());
        const int w = fm.horizontalAdvance(caption) + 2;
        const int h = static_cast<int>(std::nearbyint(1.2 * std::abs(fm.height())));
        overlay_ = QImage(w, h, QImage::Format_ARGB32);
        overlay_.fill(Qt::white);
        QPainter p(&overlay_);
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.end();
        overlayAt_ = QPoint((picture_.width() - w) / 2, 0);
        caption_ = caption;
    }
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(true);
    hasReadout_ = false;
    captionShown_ = !caption.isEmpty();
    refreshPicture();
}

void SetObserveMenuFiller(ObserveMenuFiller filler) {
    ObserveFiller() = std::move(filler);
}

QImage frmLink::shownPicture() const {
    QImage shown = picture_;
    QPainter p(&shown);
    if (cursorShown_) {
        const double px = scale_.toPixel(cursorX_, scale_.top, shown.size()).x();
        p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        p.drawLine(QPointF(px, 0), QPointF(px, shown.height()));
    }
    if ((hasReadout_ && cursorShown_) || captionShown_) p.drawImage(overlayAt_, overlay_);
    p.end();
    return shown;
}

void frmLink::refreshPicture() {
    pictureBox_->setPixmap(QPixmap::fromImage(shownPicture()));
}

bool frmLink::eventFilter(QObject* watched, QEvent* event) {
    // Keys of a pop-up (a list's drop-down) stay its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this &&
        windowKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == pictureBox_ && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        const int button = m->button() == Qt::LeftButton ? 1 : 2;
        const int shift = m->modifiers() == Qt::ShiftModifier ? 1 : 0;
        // A click on the box over the picture jumps to the worst clearance.
        if ((hasReadout_ || captionShown_) &&
            QRect(overlayAt_, overlay_.size()).contains(m->position().toPoint())) {
            if (Profile[2] > 0) cursorAt(1, 0, std::nearbyint(WorstFresnelKm / Profile[2] * 1000));
        } else {
            cursorAt(button, shift, scale_.xFromPixel(m->position().x(), pictureBox_->width()));
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmLink::keyPressEvent(QKeyEvent* e) {
    if (!windowKey(e)) QWidget::keyPressEvent(e);
}

bool frmLink::windowKey(QKeyEvent* e) {
    const int shift = e->modifiers() == Qt::ShiftModifier ? 1 : 0;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            apply();
            return true;
        case Qt::Key_Escape:
            if (TaskState > 0)
                TaskState = 0;
            else
                close();
            return true;
        case Qt::Key_Left:
            cursorAt(1, shift, cursorX_ - 0.5);
            return true;
        case Qt::Key_Right:
            cursorAt(2, shift, cursorX_ + 0.5);
            return true;
        case Qt::Key_Up:
            if (Profile[2] > 0) cursorAt(1, 0, std::nearbyint(WorstFresnelKm / Profile[2] * 1000));
            return true;
        default:
            return false;
    }
}

void frmLink::closeEvent(QCloseEvent* e) {
    // While a task runs (an observation view drawing into this window from its own menu, among
    // others) a close from the user or from code only stops the task: the window stays, so that
    // it is never deleted under the handler that is drawing into it.
    if (TaskState > 0) {
        TaskState = 0;
        e->ignore();
        return;
    }
    WriteSetting(QStringLiteral("LinkTop"), QString::number(y() * 15));
    WriteSetting(QStringLiteral("LinkLeft"), QString::number(x() * 15));
    e->accept();
    // The window is deleted once the events under way have returned; whoever asks for the link
    // window meanwhile gets a new one.
    if (Instance() == this) Instance() = nullptr;
}

frmLink* LinkWindow() {
    if (!Instance()) Instance() = new frmLink(MainWindow());
    return Instance();
}

void ShowRadioLink() {
    frmLink* w = LinkWindow();
    w->show();
    w->raise();
}

void CloseRadioLink() {
    if (Instance()) Instance()->close();
}

void OpenRadioLink(int16_t unitA, int16_t unitB) {
    if (unitA < 1 || unitB < 1 || unitA == unitB) return;
    LinkUnitA = unitA;
    LinkUnitB = unitB;
    const bool fresh = !Instance();
    frmLink* w = LinkWindow();
    // A window just opened has selected the pair already.
    if (!fresh) w->selectUnits(unitA - 1, unitB - 1);
    ShowRadioLink();
}

void RefreshRadioLink() {
    if (Instance() && Instance()->isVisible()) Instance()->menu2_Click(1);
}

void PollRadioLink() {
    if (Instance() && Instance()->isVisible() && Instance()->endsMoved()) Instance()->menu2_Click(1);
}

void SetLinkTaskBusy(bool busy) {
    TaskBusy() = busy;
    if (Instance()) Instance()->setTaskBusy(busy);
}

}  // namespace orv
