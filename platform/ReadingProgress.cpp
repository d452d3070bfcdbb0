/*
 * Feeds a long reading's per cent reports into a window-modal dialog, whose Stop button becomes
 * the sink's false answer.
 */
#include "ReadingProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <algorithm>

namespace orv {

namespace {
// A reading that ends within this time shows no window.
constexpr int kShowAfterMs = 400;
}  // namespace

ReadingProgress::ReadingProgress(QWidget* owner, const QString& text)
    : dialog_(std::make_unique<QProgressDialog>(text, QStringLiteral("Stop"), 0, 100, owner)) {
    dialog_->setWindowModality(Qt::WindowModal);
    dialog_->setMinimumDuration(kShowAfterMs);
    dialog_->setAutoClose(false);
    // An automatic reset at 100 would clear a pressed Stop before stopped() reads it.
    dialog_->setAutoReset(false);
    dialog_->setValue(0);
}

// Defaulted here because unique_ptr needs the complete QProgressDialog to delete it.
ReadingProgress::~ReadingProgress() = default;

ProgressSink ReadingProgress::sink() {
    // Captures this, so the sink must not outlive the object.
    return [this](int percent) {
        dialog_->setValue(std::max(0, std::min(100, percent)));
        // Delivers a waiting Stop click before the flag is read.
        QCoreApplication::processEvents();
        return !dialog_->wasCanceled();
    };
}

bool ReadingProgress::stopped() const {
    return dialog_->wasCanceled();
}

}  // namespace orv
