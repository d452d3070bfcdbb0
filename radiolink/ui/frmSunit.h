// "S-Unit options": the S9 levels and steps of the two bands, with presets and a preview of the
// microvolt level of each S-meter mark.
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace orv {

class frmSunit : public QDialog {
    Q_OBJECT
public:
    explicit frmSunit(QWidget* owner = nullptr);

    void draw();
    void update();
    void choosePreset(int p);
    void chooseScale(int i);
    void apply();

    QRadioButton* preset(int i) const { return presetOptions_[static_cast<size_t>(i)]; }
    QRadioButton* scale(int i) const { return scaleOptions_[static_cast<size_t>(i)]; }
    QLineEdit* box(int i) const { return levelEdits_[static_cast<size_t>(i)]; }  // 1..4
    // Preview label i (1..13 low band, 21..33 high band).
    QString preview(int i) const;
    const std::array<float, 4>& working() const { return W; }

private:
    void boxChanged(int i);
    int scaleUnit() const;
    // Sizes the scale picture to its texts and places the preview rows on it.
    void fitPicture();

    std::array<float, 4> W{};
    bool loading_ = false;
    std::array<QRadioButton*, 3> presetOptions_{};  // Option2(0..2)
    std::array<QRadioButton*, 2> scaleOptions_{};   // Option1(0..1): relative, absolute
    std::array<QLineEdit*, 5> levelEdits_{};        // Text1(1..4)
    std::array<QLabel*, 34> previewLabels_{};       // Label5(1..13, 21..33)
    QLabel* scalePicture_ = nullptr;                // Picture1
};

}  // namespace orv
