// Progress with Stop for reading a file that may take seconds: a small window over its owner that
// shows itself only when the reading lasts, with the per cent done and a "Stop" button.
#pragma once

#include <QString>
#include <memory>

#include "Progress.h"

class QProgressDialog;
class QWidget;

namespace orv {

class ReadingProgress {
public:
    ReadingProgress(QWidget* owner, const QString& text);
    ~ReadingProgress();
    ReadingProgress(const ReadingProgress&) = delete;
    ReadingProgress& operator=(const ReadingProgress&) = delete;

    // Takes the per cent done (0..100), lets queued events run and answers false once Stop was
    // pressed.
    ProgressSink sink();
    bool stopped() const;
    // The window, for tests.
    QProgressDialog* dialog() const { return dialog_.get(); }

private:
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace orv
