// "Animation": the small window in which flights are drawn and played back.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "Flight.h"
#include "ObservationView.h"

class QPushButton;
class QScrollBar;

namespace orv {

class frmAnimate : public QWidget {
    Q_OBJECT
public:
    explicit frmAnimate(QWidget* owner = nullptr);
    ~frmAnimate() override;

    QLabel* picture = nullptr;       // Picture1, 320 x 200
    QScrollBar* frameBar = nullptr;  // HScroll1
    QPushButton* playButton = nullptr;  // Command1

    // Plays the frames of the frames folder at `rate` frames per second (0.1 .. 10).
    void play(double rate);
    // One period of the player (the timer calls it; tests call it directly). Once TaskState has been
    // set to 0 the player ends and the timer stops.
    void tick();
    // The canvas a flight draws on.
    ObservationCanvas canvas();
    const FlightPlayer& player() const { return player_; }
    // The image shown.
    QImage shown() const { return shown_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool load(int frame);
    void follow();
    void buttonClicked();

    FlightPlayer player_;
    QTimer timer_;
    int periodMs_ = 333;
    QImage shown_;
    bool inTick_ = false;  // re-entry guard of the player
};

// The window (created on first use, owned by the main window).
frmAnimate* AnimationWindow();
// Closes it when open.
void CloseAnimationWindow();

// Records a flight from A toward B into the frames folder (the radio link window's flight items).
void CreateFlight(float fovDeg, int16_t unitA, int16_t unitB, int16_t net, bool stereo);
// Plays the last flight recorded.
void PlayFlight(double rate);

}  // namespace orv
