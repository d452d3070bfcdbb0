// Test helper: a task view that records what the task frame shows.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "Task.h"

namespace orv::testkit {

class RecordingTaskView : public TaskView {
public:
    void setBusy(bool b) override { busy = b; }
    void setStatusText(const QString& text) override {
        status << text;
        if (onStatus) onStatus(text);
    }
    void setProgressText(const QString& text) override { progressText = text; }
    void setProgressPercent(int p) override {
        percent = p;
        if (onPercent) onPercent(p);
    }
    bool statusBarVisible() const override { return true; }

    QString lastStatus() const { return status.isEmpty() ? QString() : status.last(); }

    QStringList status;  // every status text, oldest first
    QString progressText;
    int percent = 0;
    bool busy = false;
    std::function<void(const QString&)> onStatus;
    std::function<void(int)> onPercent;
};

}  // namespace orv::testkit
