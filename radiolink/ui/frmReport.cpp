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
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 200);
}

QSize ReportSurfaceWidget::surfaceSize() const {
    // Like a kept picture, the image spans at least the screen, so that a larger window does not
    // need the report drawn again.
    QSize s = size();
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
    Label1 = new QLabel(QStringLiteral("Net"), this);
    Combo1 = new QComboBox(this);
    Combo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1->setBuddy(Combo1);
    Option1[0] = new QRadioButton(QStringLiteral("Direct paths only (dB)"), this);
    Option1[1] = new QRadioButton(QStringLiteral("With rebroadcast"), this);
    Command1 = new QPushButton(QStringLiteral("Print"), this);
    Command2 = new QPushButton(QStringLiteral("File"), this);
    for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
    strip->addWidget(Label1);
    strip->addWidget(Combo1);
    strip->addSpacing(12);
    strip->addWidget(Option1[0]);
    strip->addWidget(Option1[1]);
    strip->addStretch(1);
    strip->addWidget(Command1);
    strip->addWidget(Command2);
    surface_ = new ReportSurfaceWidget(this);
    top->addWidget(surface_, 1);
    resize(820, 560);

    // The window sees key presses before its controls.
    for (QWidget* w :
         {static_cast<QWidget*>(Combo1), static_cast<QWidget*>(Option1[0]), static_cast<QWidget*>(Option1[1]),
          static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2), static_cast<QWidget*>(surface_)})
        w->installEventFilter(this);

    view_ = 1;
    Option1[1]->setChecked(true);
    {
        const QSignalBlocker block(Combo1);
        for (int n = 1; n <= Nets.upper(); ++n) Combo1->addItem(Nets(n).Name.trimmed());
    }
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) { Combo1_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Option1[static_cast<size_t>(i)], &QRadioButton::clicked, this,
                [this, i] { Option1_Click(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    surface_->onOutgrown = [this] { showNet(); };

    if (Nets.upper() >= 1) {
        const int net = std::clamp<int>(CurrentNet, 1, Nets.upper());
        {
            const QSignalBlocker block(Combo1);
            Combo1->setCurrentIndex(net - 1);
        }
        Combo1_Click();
    }
}

void frmReport::Combo1_Click() {
    const int i = Combo1->currentIndex();
    if (i < 0) return;
    CurrentNet = static_cast<int16_t>(i + 1);
    showNet();
}

void frmReport::Option1_Click(int index) {
    view_ = index;
    showNet();
}

void frmReport::Command1_Click() {
    NetReport(1, Nets.upper(), view_, static_cast<int>(ReportOutput::Printer));
}

void frmReport::Command2_Click() {
    NetReport(1, Nets.upper(), view_, static_cast<int>(ReportOutput::File));
}

void frmReport::showNet() {
    NetReport(CurrentNet, CurrentNet, view_, static_cast<int>(ReportOutput::Window), surface_);
}

bool frmReport::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orv
