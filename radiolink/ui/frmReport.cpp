// "Performance report" window: the net list, the quality view, Print and File, and the surface.
#include "frmReport.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "NetModel.h"

namespace orv {

ReportSurfaceWidget::ReportSurfaceWidget(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the background before a paint with this attribute, so paintEvent() has to
    // cover every pixel; it fills the whole rectangle before drawing the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
}

QSize ReportSurfaceWidget::surfaceSize() const {
    // Like a kept picture, the image spans at least the screen, so that a larger window does not
    // need the report drawn again.
    QSize s = size();
    // The larger value is taken on each axis: a 2500 x 500 widget on a 1920 x 1040 screen area
    // gives 2500 x 1040.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) s = s.expandedTo(screen->availableSize());
    return s;
}

QColor ReportSurfaceWidget::surfaceBackground() const {
    return palette().color(QPalette::Window);
}

void ReportSurfaceWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), surfaceBackground());
    if (!image().isNull()) p.drawImage(0, 0, image());
}

void ReportSurfaceWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (image().isNull() || !onOutgrown) return;
    if (width() > image().width() || height() > image().height())
        QTimer::singleShot(0, this, [this] {
            // Waiting for the event loop lets the resize finish before the report is drawn again,
            // and the call is dropped if the widget is destroyed first. The callback is tested
            // again because it may have been cleared in between.
            if (onOutgrown) onOutgrown();
        });
}

frmReport::frmReport(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Performance report"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(6, 4, 6, 4);
    top->addLayout(strip);
    netLabel = new QLabel(QStringLiteral("Net"), this);
    netCombo = new QComboBox(this);
    netCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    netLabel->setBuddy(netCombo);
    viewOptions[0] = new QRadioButton(QStringLiteral("Direct paths only (dB)"), this);
    viewOptions[1] = new QRadioButton(QStringLiteral("With rebroadcast"), this);
    printButton = new QPushButton(QStringLiteral("Print"), this);
    fileButton = new QPushButton(QStringLiteral("File"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could start a print or
    // write the file.
    for (QPushButton* b : {printButton, fileButton}) b->setAutoDefault(false);
    strip->addWidget(netLabel);
    strip->addWidget(netCombo);
    strip->addSpacing(12);
    strip->addWidget(viewOptions[0]);
    strip->addWidget(viewOptions[1]);
    strip->addStretch(1);
    strip->addWidget(printButton);
    strip->addWidget(fileButton);
    surface_ = new ReportSurfaceWidget(this);
    top->addWidget(surface_, 1);
    resize(820, 560);

    // The window sees key presses before its controls.
    for (QWidget* w : {static_cast<QWidget*>(netCombo), static_cast<QWidget*>(viewOptions[0]),
                       static_cast<QWidget*>(viewOptions[1]), static_cast<QWidget*>(printButton),
                       static_cast<QWidget*>(fileButton), static_cast<QWidget*>(surface_)})
        w->installEventFilter(this);

    view_ = 1;
    // setChecked() does not emit clicked, so viewClicked() does not run and view_ is set by hand
    // to match.
    viewOptions[1]->setChecked(true);
    {
        const QSignalBlocker block(netCombo);
        // Nets count from 1 and list items from 0: net 1 is item 0.
        for (int n = 1; n <= Nets.upper(); ++n) netCombo->addItem(Nets(n).Name.trimmed());
    }
    connect(netCombo, &QComboBox::currentIndexChanged, this, [this](int) { netClicked(); });
    for (int i = 0; i < 2; ++i)
        connect(viewOptions[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { viewClicked(i); });
    connect(printButton, &QPushButton::clicked, this, [this] { printClicked(); });
    connect(fileButton, &QPushButton::clicked, this, [this] { fileClicked(); });
    surface_->onOutgrown = [this] { showNet(); };

    if (Nets.upper() >= 1) {
        // A CurrentNet outside the list is pulled in: with 5 nets, 7 becomes 5 and 0 becomes 1.
        // With no nets it stays untouched and nothing is drawn.
        const int net = std::clamp<int>(CurrentNet, 1, Nets.upper());
        {
            // Selecting an item that is already current emits nothing, and another one would emit.
            // Blocking the signal and calling netClicked() below draws the report exactly once in
            // both cases.
            const QSignalBlocker block(netCombo);
            netCombo->setCurrentIndex(net - 1);
        }
        netClicked();
    }
}

void frmReport::netClicked() {
    const int i = netCombo->currentIndex();
    if (i < 0) return;
    // CurrentNet is shared state outside the window and showNet() reads it, so it must be set
    // first.
    CurrentNet = static_cast<int16_t>(i + 1);
    showNet();
}

void frmReport::viewClicked(int index) {
    view_ = index;
    showNet();
}

void frmReport::printClicked() {
    NetReport(1, Nets.upper(), view_, static_cast<int>(ReportOutput::Printer));
}

void frmReport::fileClicked() {
    NetReport(1, Nets.upper(), view_, static_cast<int>(ReportOutput::File));
}

void frmReport::showNet() {
    NetReport(CurrentNet, CurrentNet, view_, static_cast<int>(ReportOutput::Window), surface_);
}

// Installed on the controls and the surface, so Escape closes the window whichever of them has the
// focus; returning true keeps the key from the control.
bool frmReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orv
