// Status bar panes, lamps and progress bar.
#include "StatusStrip.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QSizeGrip>
#include <algorithm>
#include <cmath>

#include "Placement.h"

namespace orv {

// Lays out and paints the main window's status bar, a single row of lamps, progress, status text
// and size grip. The StatusStrip constructor builds all children once and gives them Qt parents,
// which delete them; callers then drive them through the getters. ProgressShape and StatusLamp
// each keep the value they show, request a repaint when it changes and paint from it. The strip's
// height follows the font, both at construction and after a font change.
void StatusStrip::fitHeightToFont() {
    // The design's 300 twips, or more where the font needs it.
    setFixedHeight(std::max(static_cast<int>(300 / TwipsPerPixel), fontMetrics().height() + 6));
}

void StatusStrip::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // The height is fixed, so the layout cannot enlarge it for a bigger font; it has to be set
    // again.
    if (e->type() == QEvent::FontChange) fitHeightToFont();
}

ProgressShape::ProgressShape(QWidget* parent) : QWidget(parent) {
    setObjectName("Shape1");
    setMinimumWidth(20);
    setFixedHeight(12);
    // An explicit hide keeps the bar hidden when its window is shown; setPercent brings it up.
    hide();
}

// The share of the width inside the one-pixel outline. Halves round to even in the default mode:
// at width 52 the inside is 50, so 45 percent gives 22.5 and becomes 22, while 47 percent gives
// 23.5 and becomes 24.
int ProgressShape::fillWidth() const {
    return static_cast<int>(std::nearbyint(percent_ * (width() - 2) / 100.0));
}

void ProgressShape::setPercent(int percent) {
    if (percent <= 0) {
        if (isVisible()) hide();
        percent_ = 0;
        return;
    }
    if (percent != percent_) {
        percent_ = percent;
        update();
    }
    // Asks whether the bar itself is hidden, not whether it is on screen, so show is not repeated
    // while the parent is hidden.
    if (!isVisibleTo(parentWidget())) show();
}

void ProgressShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::Highlight));
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the outline one pixel beyond the given size, hence the minus 1.
    p.drawRect(0, 0, width() - 1, height() - 1);
    p.fillRect(1, 1, fillWidth(), height() - 2, QColor(0, 0, 255));
}

StatusLamp::StatusLamp(const QString& caption, QWidget* parent)
    : QWidget(parent), caption_(caption), colour_(160, 0, 0) {}

QSize StatusLamp::minimumSizeHint() const {
    // The lamp, its caption in the current font and a little room before the next lamp.
    return {14 + fontMetrics().horizontalAdvance(caption_) + fontMetrics().averageCharWidth(),
            fontMetrics().height()};
}

QSize StatusLamp::sizeHint() const {
    return minimumSizeHint();
}

void StatusLamp::setColour(const QColor& c) {
    if (c == colour_) return;
    colour_ = c;
    update();
}

void StatusLamp::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour_);
    p.setPen(Qt::NoPen);
    const int y = height() / 2;
    // The circle spans about x 1 to 9 and the caption starts at 11. The 14 in minimumSizeHint
    // depends on these numbers.
    p.drawEllipse(QPoint(5, y), 4, 4);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRect(11, 0, width() - 11, height()), Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

void StatusLamp::mouseDoubleClickEvent(QMouseEvent*) {
    // Calling an empty std::function throws, so the test lets the callback stay unset.
    if (onDoubleClick) onDoubleClick();
}

StatusStrip::StatusStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("Picture2");
    fitHeightToFont();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);

    auto* lampPane = new QWidget(this);
    lampPane->setObjectName("Picture3_0");
    lampPane->setMinimumWidth(1550 / TwipsPerPixel);
    auto* lampRow = new QHBoxLayout(lampPane);
    lampRow->setContentsMargins(0, 0, 0, 0);
    lampRow->setSpacing(0);
    const char* captions[] = {"GPS", "Tx", "Rx"};
    for (int i = 0; i < 3; ++i) {
        // This order fixes the index for lamp(): 0 is GPS, 1 is Tx and 2 is Rx.
        lamps_[static_cast<size_t>(i)] = new StatusLamp(QString::fromLatin1(captions[i]), lampPane);
        lampRow->addWidget(lamps_[static_cast<size_t>(i)]);
    }
    row->addWidget(lampPane);

    auto* progressPane = new QFrame(this);
    progressPane->setObjectName("Picture3_1");
    progressPane->setFrameShape(QFrame::StyledPanel);
    progressPane->setMinimumWidth(1000 / TwipsPerPixel);
    auto* progressRow = new QHBoxLayout(progressPane);
    progressRow->setContentsMargins(3, 0, 3, 0);
    progressLabel_ = new QLabel(QStringLiteral("Ready"), progressPane);
    progressLabel_->setObjectName("Label1");
    progressLabel_->setMinimumWidth(40);
    progress_ = new ProgressShape(progressPane);
    progressRow->addWidget(progressLabel_);
    // The bar takes the pane's spare width; while it is hidden the layout leaves that room to the
    // label.
    progressRow->addWidget(progress_, 1);
    // Equal stretch here and on the status pane splits the spare width between them; the lamp pane
    // has none.
    row->addWidget(progressPane, 1);

    auto* statusPane = new QFrame(this);
    statusPane->setObjectName("Picture3_2");
    statusPane->setFrameShape(QFrame::StyledPanel);
    statusPane->setMinimumWidth(1000 / TwipsPerPixel);
    auto* statusRow = new QHBoxLayout(statusPane);
    statusRow->setContentsMargins(3, 0, 3, 0);
    statusLabel_ = new QLabel(QStringLiteral("-"), statusPane);
    statusLabel_->setObjectName("Label2");
    QPalette pal = statusLabel_->palette();
    pal.setColor(QPalette::WindowText, QColor(0, 96, 0));
    statusLabel_->setPalette(pal);
    statusRow->addWidget(statusLabel_);
    row->addWidget(statusPane, 1);

    grip_ = new QSizeGrip(this);
    grip_->setObjectName("Picture3_3");
    row->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
}

}  // namespace orv
