// "Visual Horizon": the horizon elevation angle of an observer for every azimuth, plotted against
// the smooth-earth horizon, read out by clicking or with the arrow keys, copied and exported.
#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class PictureSurface;

class frmHorizon : public QDialog {
    Q_OBJECT
public:
    // Load: the observer list with its ground elevation, the heights, the stored manual scale; no
    // plot until Apply.
    explicit frmHorizon(QWidget* owner = nullptr);
    ~frmHorizon() override;

    QComboBox* observerList = nullptr;     // Combo1
    QLabel* elevationLabel = nullptr;      // Label3
    QLineEdit* sensorHeightBox = nullptr;  // Text1
    QCheckBox* automaticCheck = nullptr;   // Check1
    QLineEdit* angleMinBox = nullptr;      // Text2
    QLineEdit* angleMaxBox = nullptr;      // Text3
    QLineEdit* targetHeightBox = nullptr;  // Text4
    QPushButton* applyButton = nullptr;    // Command1
    QPushButton* copyButton = nullptr;     // Command2
    QPushButton* exportButton = nullptr;   // Command3
    PictureSurface* picture = nullptr;     // Picture1 (its Line1 is the read-out's line)
    QLabel* readoutLabel = nullptr;        // Label5

    // The event handlers, as the controls run them.
    void observerClick();
    void automaticClick();
    void apply();
    void copyPicture();
    void exportHorizon();
    // The read-out for picture column x.
    void readout(double x);

    // The texts of the last plot, in the order drawn (scale labels, captions, azimuth labels).
    const QStringList& plotTexts() const { return plotTexts_; }

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void drawPlot(double bottom, double top, double span);
    void saveScaleSettings();

    QStringList plotTexts_;
    bool saved_ = false;
};

}  // namespace orv
