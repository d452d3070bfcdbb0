// Message boxes through QMessageBox, or through the answerer a test installed.
#include "MsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace orv {
namespace {
// Asks the user a question in a modal box and turns the pressed button into a MsgResult, or lets
// an installed function answer instead. MsgBox first turns away other threads, then tries the
// answerer, and only then builds a real box from the button and icon tables. The answerer is one
// shared object without a lock, so it should be set from the window thread, where it is read.
MsgAnswerer& Answerer() {
    static MsgAnswerer answerer;
    return answerer;
}

QMessageBox::StandardButtons ButtonsFor(MsgButtons b) {
    switch (b) {
        case MsgButtons::Ok: return QMessageBox::Ok;
        case MsgButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore: return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
        case MsgButtons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enum; the box still gets a button to close it.
    return QMessageBox::Ok;
}

QMessageBox::Icon IconFor(MsgIcon i) {
    switch (i) {
        case MsgIcon::None: return QMessageBox::NoIcon;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
}  // namespace

QString AppTitle() { return QStringLiteral("Orvessa"); }

// An empty function tests as false in MsgBox, which is how null brings back the real box.
void SetMsgAnswerer(MsgAnswerer answerer) { Answerer() = std::move(answerer); }

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    // A box belongs to the window thread: a worker of an all-core loop never shows (or answers) one;
    // its caller hands the failure back for the window thread to report.
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        return MsgResult::Cancel;
    // Asked before the check for a QApplication, so scripted answers also work in a program
    // without windows.
    if (Answerer()) return Answerer()(text, buttons, icon);
    // QMessageBox needs a QApplication. Without one the result is Cancel for every button set,
    // even Ok or YesNo, so callers must be ready for it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return MsgResult::Cancel;
    QMessageBox box(IconFor(icon), AppTitle(), text, ButtonsFor(buttons), QApplication::activeWindow());
    switch (box.exec()) {
        case QMessageBox::Ok: return MsgResult::Ok;
        case QMessageBox::Yes: return MsgResult::Yes;
        case QMessageBox::No: return MsgResult::No;
        case QMessageBox::Abort: return MsgResult::Abort;
        case QMessageBox::Retry: return MsgResult::Retry;
        case QMessageBox::Ignore: return MsgResult::Ignore;
        default: break;
    }
    // Cancel and any code not listed above end here and become an answer that fits the buttons: No
    // for YesNo, Abort for AbortRetryIgnore, and Cancel for the sets that have it.
    if (buttons == MsgButtons::Ok) return MsgResult::Ok;
    if (buttons == MsgButtons::YesNo) return MsgResult::No;
    if (buttons == MsgButtons::AbortRetryIgnore) return MsgResult::Abort;
    return MsgResult::Cancel;
}

}  // namespace orv
