// The animation window: flights drawn into it frame by frame, and the player that shows the saved
// frames with Play/Pause and a scroll bar.
#include "frmAnimate.h"

#include <QCloseEvent>
#include <QDir>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include "MapPicture.h"
#include "PicData.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

namespace {
// Keeps one small window with two uses: CreateFlight has a flight drawn into it, and PlayFlight
// shows the saved frames. In playback the timer and the frame bar drive player_, which calls load
// for the frame it wants, and follow copies the player's state back to the controls. The inTick_
// flag keeps those updates from being taken for a seek by the user. The window deletes itself on
// closing, which clears gWindow, so the next request builds a new one.
QPointer<frmAnimate> gWindow;
}

frmAnimate::frmAnimate(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Animation"));
    picture = new QLabel(this);
    picture->setFixedSize(320, 200);
    picture->move(0, 0);
    shown_ = QImage(320, 200, QImage::Format_RGB32);
    shown_.fill(Qt::black);
    picture->setPixmap(QPixmap::fromImage(shown_));
    playButton = new QPushButton(QStringLiteral("Pause"), this);
    playButton->setFixedWidth(std::max(60, playButton->fontMetrics().horizontalAdvance(QStringLiteral("Pause")) + 20));
    frameBar = new QScrollBar(Qt::Horizontal, this);
    const int rowHeight = std::max(playButton->sizeHint().height(), frameBar->sizeHint().height());
    playButton->setGeometry(320 - playButton->width(), 201, playButton->width(), rowHeight);
    frameBar->setGeometry(0, 201, 320 - playButton->width() - 1, rowHeight);
    setFixedSize(320, 200 + rowHeight + 2);
    // Set before the handler is connected, since the bar moves from 0 to 1 here and that would
    // count as a seek.
    frameBar->setRange(1, 100);
    frameBar->setPageStep(10);
    frameBar->setSingleStep(1);
    connect(&timer_, &QTimer::timeout, this, &frmAnimate::tick);
    connect(frameBar, &QScrollBar::valueChanged, this, [this](int v) {
        if (inTick_) return;
        player_.seek(v, [this](int f) { return load(f); });
        follow();
    });
    connect(playButton, &QPushButton::clicked, this, &frmAnimate::buttonClicked);
}

frmAnimate::~frmAnimate() {
    // A window destroyed without closing (its owner went first) does not leave the program busy.
    player_.stop();
}

// Replaces the shown image only after a successful read, so a missing or unreadable frame leaves
// the previous one in place.
bool frmAnimate::load(int frame) {
    QImage img;
    if (!img.load(QDir(FlightFolder()).filePath(FlightFrameName(frame)), "BMP")) return false;
    shown_ = img;
    picture->setPixmap(QPixmap::fromImage(img));
    return true;
}

void frmAnimate::follow() {
    inTick_ = true;
    // The maximum goes first, otherwise the bar would clamp a value beyond its old range.
    frameBar->setMaximum(player_.maximum());
    frameBar->setValue(player_.value());
    playButton->setText(player_.caption());
    inTick_ = false;
}

void frmAnimate::play(double rate) {
    // Kept in a member so that the button can restart the timer at the same rate.
    periodMs_ = FlightPlayer::periodMs(rate);
    player_.start();
    frameBar->show();
    playButton->show();
    follow();
    timer_.start(periodMs_);
    show();
    // Shows a frame at once instead of after the first timer period.
    tick();
}

void frmAnimate::tick() {
    // A call that arrives while the player is still busy with a frame is dropped.
    if (inTick_) return;
    inTick_ = true;
    player_.tick([this](int f) { return load(f); });
    inTick_ = false;
    switch (player_.state()) {
        case FlightPlayer::State::Waiting:
            return;  // another task holds the program; its end ends the player
        case FlightPlayer::State::Stopped:
            timer_.stop();
            break;
        default:
            break;
    }
    follow();
}

void frmAnimate::buttonClicked() {
    player_.button();
    // The timer ends when the player stops, so playing again has to restart it. A running timer is
    // left alone, as starting it again would restart its period.
    if (player_.state() == FlightPlayer::State::Playing && !timer_.isActive()) timer_.start(periodMs_);
    follow();
}

ObservationCanvas frmAnimate::canvas() {
    ObservationCanvas c;
    c.size = picture->size();
    // The callbacks hold a guarded pointer and do nothing once the window has been deleted.
    QPointer<frmAnimate> self = this;
    c.show = [self](const QImage& img, bool) {
        if (!self) return;
        self->shown_ = img;
        self->picture->setPixmap(QPixmap::fromImage(img));
    };
    c.setCaption = [self](const QString& caption) {
        if (self) self->setWindowTitle(caption);
    };
    return c;
}

void frmAnimate::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) close();
    else QWidget::keyPressEvent(e);
}

void frmAnimate::closeEvent(QCloseEvent* e) {
    // The player is stopped before the window goes, so its run ends with the window.
    player_.stop();
    timer_.stop();
    QWidget::closeEvent(e);
}

frmAnimate* AnimationWindow() {
    if (!gWindow) {
        gWindow = new frmAnimate(MainWindow());
        gWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    return gWindow;
}

void CloseAnimationWindow() {
    if (gWindow) gWindow->close();
}

void CreateFlight(float fovDeg, int16_t unitA, int16_t unitB, int16_t net, bool stereo) {
    frmAnimate* w = AnimationWindow();
    w->show();
    // Disabled during the recording so that its button and bar do not respond to the user.
    w->setEnabled(false);
    const bool saved = DrawToNewPicture;
    DrawToNewPicture = false;
    // The canvas can overwrite the title while drawing, so the old one is kept for afterwards.
    const QString caption = w->windowTitle();
    w->playButton->setText(QString());
    QPointer<frmAnimate> alive = w;
    DrawObservationView(w->canvas(), net, unitA, unitB, fovDeg, stereo, 100);
    // Restored even if the window has gone, because the flag is shared with other drawing code.
    DrawToNewPicture = saved;
    if (alive) {
        alive->setEnabled(true);
        alive->setWindowTitle(caption);
    }
}

void PlayFlight(double rate) {
    AnimationWindow()->play(rate);
}

}  // namespace orv
