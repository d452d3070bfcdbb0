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

    QRadioButton* preset(int i) const { return option2_[static_cast<size_t>(i)]; }
    QRadioButton* scale(int i) const { return option1_[static_cast<size_t>(i)]; }
    QLineEdit* box(int i) const { return text1_[static_cast<size_t>(i)]; }  // 1..4
    // Preview label i (1..13 low band, 21..33 high band).
    QString preview(int i) const;
    const std::array<float, 4>& working() const { return W; }

private:
    void boxChanged(int i);

    std::array<float, 4> W{};
    bool loading_ = false;
    std::array<QRadioButton*, 3> option2_{};
    std::array<QRadioButton*, 2> option1_{};
    std::array<QLineEdit*, 5> text1_{};
    std::array<QLabel*, 34> label5_{};
    QLabel* picture1_ = nullptr;
};

}  // namespace orv
