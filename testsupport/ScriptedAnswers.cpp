// Scripted message boxes and a throw-away workspace for tests.
#include "ScriptedAnswers.h"

#include <QDir>
#include <QTemporaryDir>

#include "Paths.h"
#include "SettingsStore.h"

namespace orv::testkit {

// Takes over message box replies and the settings and user data locations while its objects live.
// The destructors clear these hooks rather than restore earlier ones, so objects of one kind must
// not be nested.
ScriptedAnswers::ScriptedAnswers() {
    SetMsgAnswerer([this](const QString& text, MsgButtons, MsgIcon icon) {
        shown_ << text;
        lastIcon_ = icon;
        if (script_.empty()) return fallback_;
        MsgResult r = script_.front();
        script_.pop_front();
        return r;
    });
}

ScriptedAnswers::~ScriptedAnswers() { SetMsgAnswerer(nullptr); }

TempWorkspace::TempWorkspace() {
    QTemporaryDir dir;
    // The folder must outlast this local object; ~TempWorkspace() deletes it.
    dir.setAutoRemove(false);
    path_ = dir.path();
    QDir().mkpath(path_ + "/user");
    SetUserDataFolder(path_ + "/user");
    SetSettingsFile(path_ + "/settings.ini");
}

TempWorkspace::~TempWorkspace() {
    SetSettingsFile(QString());
    SetUserDataFolder(QString());
    QDir(path_).removeRecursively();
}

}  // namespace orv::testkit
