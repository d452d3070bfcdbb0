// The main window's status bar: the three link lamps, the progress pane (Label1 and the bar), the
// status line (Label2) and the size grip.
#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

class QSizeGrip;

namespace orv {

// The progress bar: an outline with a blue fill of the shown percentage.
class ProgressShape : public QWidget {
public:
    explicit ProgressShape(QWidget* parent = nullptr);
    void setPercent(int percent);  // 0 hides
    int percent() const { return percent_; }
    int fillWidth() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int percent_ = 0;
};

// A lamp: a small filled shape beside its caption.
class StatusLamp : public QWidget {
public:
    StatusLamp(const QString& caption, QWidget* parent = nullptr);
    void setColour(const QColor& c);
    QColor colour() const { return colour_; }
    std::function<void()> onDoubleClick;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QString caption_;
    QColor colour_;
};

class StatusStrip : public QWidget {
public:
    explicit StatusStrip(QWidget* parent = nullptr);
    QLabel* progressLabel() const { return progressLabel_; }  // Label1: task, completion, percentage
    QLabel* statusLabel() const { return statusLabel_; }      // Label2: the status line
    ProgressShape* progress() const { return progress_; }
    StatusLamp* lamp(int i) const { return lamps_[static_cast<size_t>(i)]; }
    QSizeGrip* sizeGrip() const { return grip_; }

protected:
    void changeEvent(QEvent* e) override;

private:
    void fitHeightToFont();
    QLabel* progressLabel_;
    QLabel* statusLabel_;
    ProgressShape* progress_;
    std::array<StatusLamp*, 3> lamps_{};
    QSizeGrip* grip_;
};

}  // namespace orv
