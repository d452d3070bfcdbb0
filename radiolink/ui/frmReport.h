// "Performance report": the link qualities of one net on the window's surface, and the whole report
// to the printer or to report.txt.
#pragma once

#include <QDialog>
#include <QWidget>
#include <array>
#include <functional>

#include "NetReport.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orv {

// The surface below the controls: shows the kept image the report draws into.
class ReportSurfaceWidget : public QWidget, public ReportWindowSurface {
    Q_OBJECT
public:
    explicit ReportSurfaceWidget(QWidget* parent = nullptr);
    QSize surfaceSize() const override;
    QFont surfaceFont() const override { return font(); }
    QColor surfaceBackground() const override;
    void surfaceChanged() override { update(); }
    // Called (from the event loop) when the widget has grown beyond the kept image.
    std::function<void()> onOutgrown;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

class frmReport : public QDialog {
    Q_OBJECT
public:
    explicit frmReport(QWidget* owner = nullptr);

    // The events of the controls.
    void netClicked();            // a net chosen in the list
    void viewClicked(int index);  // a quality view chosen
    void printClicked();          // every net to the printer
    void fileClicked();           // every net to report.txt

    // 0 direct qualities, 1 relay qualities.
    int qualityView() const { return view_; }
    ReportSurfaceWidget* surface() const { return surface_; }

    QLabel* netLabel = nullptr;                  // Label1
    QComboBox* netCombo = nullptr;               // Combo1
    std::array<QRadioButton*, 2> viewOptions{};  // Option1(0..1): direct, with rebroadcast
    QPushButton* printButton = nullptr;          // Command1
    QPushButton* fileButton = nullptr;           // Command2

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showNet();

    int view_ = 1;
    ReportSurfaceWidget* surface_ = nullptr;
};

}  // namespace orv
