// The multicast channel monitor.
#include "frmDebug.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "LiveLinks.h"
#include "NetModel.h"
#include "Placement.h"
#include "Settings.h"
#include "Utilities.h"
#include "frmMain.h"

namespace orv {

namespace {
QPointer<frmDebug>& Instance() {
    static QPointer<frmDebug> w;
    return w;
}
// The designed size, in twips.
constexpr int kWidthTwips = 8910, kHeightTwips = 4380;
// Pixels of a stored twips value; the width and the height are only checked for their sign, so a
// damaged "1e300" must still give a whole number of pixels.
int Pixels(double twips) {
    return static_cast<int>(std::clamp(twips / TwipsPerPixel, 0.0, 100000.0));
}
}  // namespace

frmDebug::frmDebug(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmDebug"));
    setWindowTitle(QStringLiteral("Multicast channel monitor"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    list1_ = new QListWidget(this);
    // A fixed-width face, so that the columns of the monitor lines align; the system's own when
    // "Courier New" is not installed.
    QFont fixed(QStringLiteral("Courier New"), 9, QFont::Bold);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    list1_->setFont(fixed);
    layout->addWidget(list1_);
    resize(kWidthTwips / TwipsPerPixel, kHeightTwips / TwipsPerPixel);

    const double left = PointNumber(ReadSetting(QStringLiteral("DebugLeft"), QStringLiteral("0")));
    const double top = PointNumber(ReadSetting(QStringLiteral("DebugTop"), QStringLiteral("0")));
    const double width = PointNumber(ReadSetting(QStringLiteral("DebugWidth"), QStringLiteral("0")));
    const double height = PointNumber(ReadSetting(QStringLiteral("DebugHeight"), QStringLiteral("0")));
    QSize screen(1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->virtualGeometry().size();
    const double screenWidth = screen.width() * double(TwipsPerPixel);
    const double screenHeight = screen.height() * double(TwipsPerPixel);
    // The stored place is taken only when the window's top-left corner lies on the screen.
    if (width > 0 && height > 0 && left >= 0 && top >= 0 && left < screenWidth && top < screenHeight) {
        move(Pixels(left), Pixels(top));
        resize(Pixels(width), Pixels(height));
    }

    list1_->addItem(QString());
    for (int i = 1; i <= Units.upper(); ++i) list1_->addItem(QString::number(i).rightJustified(4, '0'));
    counts_.assign(static_cast<size_t>(Max(0, Units.upper()) + 1), 0);
    loaded_ = true;
}

frmDebug::~frmDebug() {
    if (Instance() == this) MonitorOpen = false;
}

uint32_t frmDebug::count(int row) const {
    return row >= 0 && row < static_cast<int>(counts_.size()) ? counts_[static_cast<size_t>(row)] : 0;
}

void frmDebug::change(int row, const QString& text) {
    if (!loaded_ || row < 0 || row >= static_cast<int>(counts_.size()) || row >= list1_->count()) return;
    uint32_t& n = counts_[static_cast<size_t>(row)];
    n = (n + 1) % CountModulus;
    list1_->item(row)->setText(text + QString::number(n));
}

void frmDebug::savePlacement() {
    WriteSettingInt(QStringLiteral("DebugLeft"), int64_t(x()) * TwipsPerPixel);
    WriteSettingInt(QStringLiteral("DebugTop"), int64_t(y()) * TwipsPerPixel);
    WriteSettingInt(QStringLiteral("DebugWidth"), int64_t(width()) * TwipsPerPixel);
    WriteSettingInt(QStringLiteral("DebugHeight"), int64_t(height()) * TwipsPerPixel);
}

void frmDebug::closeEvent(QCloseEvent* e) {
    MonitorOpen = false;
    savePlacement();
    QWidget::closeEvent(e);
}

void ShowMulticastMonitor() {
    if (MonitorOpen && Instance()) return;
    auto* w = new frmDebug(MainWindow());
    Instance() = w;
    w->show();
    MonitorOpen = true;
}

void CloseMulticastMonitor() {
    if (Instance()) Instance()->close();
}

frmDebug* MulticastMonitor() {
    return Instance();
}

}  // namespace orv
