// The per-user settings store: text values under the application title, section "Settings".
// Key names compare without regard to case.
#pragma once

#include <QString>

namespace orv {

// Raw text of `key`, or `fallback` when the key is not stored.
QString ReadSettingText(const QString& key, const QString& fallback);
void WriteSettingText(const QString& key, const QString& value);
bool HasSetting(const QString& key);
// Writes pending values to disk.
void SyncSettings();

// Tests point the store at an INI file of their own (empty: back to the user's store).
void SetSettingsFile(const QString& iniPath);

}  // namespace orv
