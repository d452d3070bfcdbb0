// The keep question: what becomes of a drawing just added to a picture. Four answers, the last one
// given preselected; every click is remembered at once, so closing the window counts as OK.
#pragma once

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace orv {

class frmKeep : public QDialog {
    Q_OBJECT
public:
    // Loading restores a minimised main window and preselects the answer KeepChoice.
    explicit frmKeep(QWidget* owner = nullptr);

    QRadioButton* answer(int i) const { return answers_[static_cast<size_t>(i)]; }
    QPushButton* okButton() const { return okButton_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // Widens the window so that the window manager has room for the whole title.
    void fitTitle();

    QVBoxLayout* options_ = nullptr;
    std::array<QRadioButton*, 4> answers_{};  // Option1(0..3)
    QPushButton* okButton_ = nullptr;         // OKButton
};

}  // namespace orv
