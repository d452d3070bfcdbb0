// Message boxes and questions: one entry point, with the application title as caption.
// Tests install a scripted answerer and read back the texts that were shown.
#pragma once

#include <QString>
#include <functional>

namespace orv {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

// The application title: caption of every message box, settings application name.
QString AppTitle();

// Shows `text` and returns the button pressed. Closing the box counts as Cancel (or No / Ok
// where the box has no Cancel).
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Replaces the interactive box (null restores it). The answerer sees every text and decides.
using MsgAnswerer = std::function<MsgResult(const QString& text, MsgButtons buttons, MsgIcon icon)>;
void SetMsgAnswerer(MsgAnswerer answerer);

}  // namespace orv
