// The radio link window's handlers: the keys it sees before its controls, presses on its picture,
// the long task's hold on its menus and controls, and its close request.
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

#include "LinkModel.h"
#include "LinkProfile.h"
#include "Settings.h"
#include "Task.h"
#include "frmLink.h"
#include "frmLinkShared.h"

namespace orv {

using linkwindow::Instance;

void frmLink::setTaskBusy(bool busy) {
    editMenu_->menuAction()->setEnabled(!busy);
    viewMenu_->menuAction()->setEnabled(!busy);
    swapAction_->setEnabled(!busy);
    stopAction_->setVisible(busy);
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(!busy);
    applyButtons_[0]->setEnabled(!busy);
    applyButtons_[1]->setEnabled(!busy);
    // The frequency Apply follows its boxes, which only a pair with a common net enables.
    applyButtons_[2]->setEnabled(!busy && frequencyEdits_[0]->isEnabled());
}

bool frmLink::eventFilter(QObject* watched, QEvent* event) {
    // Keys of a pop-up (a list's drop-down) stay its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this &&
        windowKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == pictureBox_ && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        const int button = m->button() == Qt::LeftButton ? 1 : 2;
        const int shift = m->modifiers() == Qt::ShiftModifier ? 1 : 0;
        // A click on the box over the picture jumps to the worst clearance.
        if ((hasReadout_ || captionShown_) &&
            QRect(overlayAt_, overlay_.size()).contains(m->position().toPoint())) {
            if (Profile[2] > 0) cursorAt(1, 0, std::nearbyint(WorstFresnelKm / Profile[2] * 1000));
        } else {
            cursorAt(button, shift, scale_.xFromPixel(m->position().x(), pictureBox_->width()));
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmLink::keyPressEvent(QKeyEvent* e) {
    if (!windowKey(e)) QWidget::keyPressEvent(e);
}

bool frmLink::windowKey(QKeyEvent* e) {
    const int shift = e->modifiers() == Qt::ShiftModifier ? 1 : 0;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            apply();
            return true;
        case Qt::Key_Escape:
            if (TaskState > 0)
                TaskState = 0;
            else
                close();
            return true;
        case Qt::Key_Left:
            cursorAt(1, shift, cursorX_ - 0.5);
            return true;
        case Qt::Key_Right:
            cursorAt(2, shift, cursorX_ + 0.5);
            return true;
        case Qt::Key_Up:
            if (Profile[2] > 0) cursorAt(1, 0, std::nearbyint(WorstFresnelKm / Profile[2] * 1000));
            return true;
        default:
            return false;
    }
}

void frmLink::closeEvent(QCloseEvent* e) {
    // While a task runs (an observation view drawing into this window from its own menu, among
    // others) a close from the user or from code only stops the task: the window stays, so that
    // it is never deleted under the handler that is drawing into it.
    if (TaskState > 0) {
        TaskState = 0;
        e->ignore();
        return;
    }
    WriteSetting(QStringLiteral("LinkTop"), QString::number(y() * 15));
    WriteSetting(QStringLiteral("LinkLeft"), QString::number(x() * 15));
    e->accept();
    // The window is deleted once the events under way have returned; whoever asks for the link
    // window meanwhile gets a new one.
    if (Instance() == this) Instance() = nullptr;
}

}  // namespace orv
