// The full-screen view: a snapshot of a picture alone on the screen, on grey, centred, moved with the
// arrow keys or by dragging when it is larger than the screen. Any other key, a right click or a
// double click ends it.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QLabel;

namespace orv {

class frmFull : public QWidget {
    Q_OBJECT
public:
    explicit frmFull(const QImage& image, QWidget* owner = nullptr);

    QLabel* picture1 = nullptr;  // picture1: the image at its natural size

    bool panHorizontal() const { return panH_; }
    bool panVertical() const { return panV_; }
    QPoint imagePosition() const;

    // Centres the image in the window (done at every activation).
    void centre();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void moveImage(int left, int top);

    QPoint pressed_;
    QPoint last_;
    bool panH_ = false;
    bool panV_ = false;
};

// "Full Screen": the active picture window's image (with its volatile drawings) in a new view.
frmFull* ShowFullScreen();

}  // namespace orv
