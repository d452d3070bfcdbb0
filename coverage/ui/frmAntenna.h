// "Antenna pattern": a pattern file drawn as a polar diagram on a dB scale around a front beam
// azimuth and gain, the gain of a clicked direction read out, recoloured and copied.
#pragma once

#include <QDialog>
#include <QStringList>
#include <array>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orv {

class PictureSurface;

class frmAntenna : public QDialog {
    Q_OBJECT
public:
    // Starts from CoverageRecord's AntennaFile and AntennaAzimuth and draws at once.
    explicit frmAntenna(QWidget* owner = nullptr);

    QComboBox* patternList = nullptr;        // Combo1
    QLineEdit* azimuthBox = nullptr;         // Text1
    QLineEdit* gainBox = nullptr;            // Text2
    QLineEdit* scaleBox = nullptr;           // Text3
    QCheckBox* gridCheck = nullptr;          // Check1
    QCheckBox* labelsCheck = nullptr;        // Check2
    QPushButton* drawButton = nullptr;       // Command1
    QPushButton* copyButton = nullptr;       // Command2
    QPushButton* plotColorButton = nullptr;  // Command3
    QPushButton* gridColorButton = nullptr;  // Command4
    QPushButton* backColorButton = nullptr;  // Command5
    PictureSurface* picture = nullptr;       // Picture1

    uint32_t GridColor = 0;
    uint32_t PlotColor = 0;
    uint32_t BackColor = 0;
    float FrontAzimuth = 0;
    float FrontGain = 0;
    float ScaleDb = 20;
    std::array<float, 360> AzimuthGains{};

    void DrawPattern();
    // The cursor read-out at a point in plot units (x east, y north, the outer ring at radius 1).
    void Readout(double x, double y);
    // The read-out's three lines, empty when none is shown.
    const QStringList& readoutLines() const { return readout_; }
    // The label block's lines of the last drawing (name, "Front beam", "Azt ...", "Gain ...").
    const QStringList& labelLines() const { return labels_; }
    // The texts on the rings of the last drawing, centre first.
    const QStringList& ringTexts() const { return rings_; }
    // Plot units of a pixel of the picture, and back.
    QPointF PlotPoint(QPointF pixel) const;
    QPointF PixelPoint(QPointF plot) const;
    void CopyToClipboard();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void chooseColor(uint32_t& color);
    float topDb() const;

    QStringList readout_, labels_, rings_;
};

}  // namespace orv
