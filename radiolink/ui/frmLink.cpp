// The radio link window: building its menus, frames and lists, and the one window's life (opened on
// a pair, refreshed by the poll timer, told of long tasks, closed).
#include "frmLink.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "SignalScale.h"
#include "Task.h"
#include "ToolStrip.h"
#include "WholeText.h"
#include "frmConversion.h"
#include "frmExport.h"
#include "frmLinkShared.h"
#include "frmMain.h"

namespace orv {

namespace {

// Where the window of inner size `inner` opens, its frame's top-left corner: at the place it was
// closed ("LinkLeft", "LinkTop", in twips) while that leaves the main window's menus and toolbar
// free; the first time, and when it would cover them, at the top-left corner of the main window's
// picture area. Always whole on the screen. Until the window is shown its frame is not known: the
// main window's frame stands for it.
QPoint OpeningPlace(const QSize& inner) {
    const bool stored = HasSetting(QStringLiteral("LinkLeft")) || HasSetting(QStringLiteral("LinkTop"));
    QPoint at(ReadSetting(QStringLiteral("LinkLeft"), QStringLiteral("0")).toInt() / 15,
              ReadSetting(QStringLiteral("LinkTop"), QStringLiteral("0")).toInt() / 15);
    const frmMain* main = MainWindow();
    const QSize size = inner + (main ? main->frameGeometry().size() - main->size() : QSize(0, 0));
    if (main && main->isVisible()) {
        QRect bars;
        for (const QWidget* bar : {static_cast<const QWidget*>(main->menuBar()),
                                   static_cast<const QWidget*>(main->toolStrip())})
            if (bar && bar->isVisible()) bars |= QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        if (!stored || QRect(at, size).intersects(bars))
            at = main->mdiArea()->viewport()->mapToGlobal(QPoint(0, 0));
    }
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect a = s->availableGeometry();
        at.setX(std::max(a.left(), std::min(a.left() + a.width() - size.width(), at.x())));
        at.setY(std::max(a.top(), std::min(a.top() + a.height() - size.height(), at.y())));
    }
    return at;
}

}  // namespace

namespace linkwindow {

QPointer<frmLink>& Instance() {
    static QPointer<frmLink> w;
    return w;
}

bool& TaskBusy() {
    static bool busy = false;
    return busy;
}

ObserveMenuFiller& ObserveFiller() {
    static ObserveMenuFiller filler;
    return filler;
}

}  // namespace linkwindow

using linkwindow::Instance;
using linkwindow::ObserveFiller;
using linkwindow::TaskBusy;

namespace {

constexpr int PictureWidth = 637, PictureHeight = 177;  // 9555 x 2655 twips

// Client-area margin below the "Net" frame: 50 twips.
constexpr int BottomMargin = 50 / 15;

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
    move(OpeningPlace(size()));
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

void SetObserveMenuFiller(ObserveMenuFiller filler) {
    ObserveFiller() = std::move(filler);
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
