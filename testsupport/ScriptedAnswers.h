// Test helper: answers message boxes from a script and records every text shown.
#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "MsgBox.h"

namespace orv::testkit {

class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    // Answers given in order; when the script runs out, `fallback` answers.
    void push(MsgResult answer) { script_.push_back(answer); }
    void setFallback(MsgResult answer) { fallback_ = answer; }
    const QStringList& shown() const { return shown_; }
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last(); }
    // The icon of the last message shown.
    MsgIcon lastIcon() const { return lastIcon_; }
    void clear() { shown_.clear(); }

private:
    std::deque<MsgResult> script_;
    MsgResult fallback_ = MsgResult::Ok;
    QStringList shown_;
    MsgIcon lastIcon_ = MsgIcon::None;
};

// A fresh temporary folder for settings and user data, removed with the object.
class TempWorkspace {
public:
    TempWorkspace();
    ~TempWorkspace();
    QString path() const { return path_; }
    QString file(const QString& name) const { return path_ + "/" + name; }

private:
    QString path_;
};

}  // namespace orv::testkit
