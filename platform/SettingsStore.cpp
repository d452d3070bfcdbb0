// Settings through QSettings (INI, user scope), organisation and application "Orvessa".
#include "SettingsStore.h"

#include <QSettings>
#include <memory>

#include "MsgBox.h"

namespace orv {
namespace {
QString& SettingsFileOverride() {
    static QString path;
    return path;
}

std::unique_ptr<QSettings>& Store() {
    static std::unique_ptr<QSettings> store;
    return store;
}

QSettings& Settings() {
    auto& s = Store();
    if (!s) {
        if (!SettingsFileOverride().isEmpty())
            s = std::make_unique<QSettings>(SettingsFileOverride(), QSettings::IniFormat);
        else
            s = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, AppTitle(), AppTitle());
    }
    return *s;
}

// Keys are stored lower-cased, so "GPSserial" and "gpsSerial" name one value.
QString Canonical(const QString& key) { return QStringLiteral("Settings/") + key.toLower(); }
}  // namespace

void SetSettingsFile(const QString& iniPath) {
    if (Store()) Store()->sync();
    Store().reset();
    SettingsFileOverride() = iniPath;
}

QString ReadSettingText(const QString& key, const QString& fallback) {
    QVariant v = Settings().value(Canonical(key));
    if (!v.isValid()) return fallback;
    return v.toString();
}

void WriteSettingText(const QString& key, const QString& value) { Settings().setValue(Canonical(key), value); }

bool HasSetting(const QString& key) { return Settings().contains(Canonical(key)); }

void SyncSettings() { Settings().sync(); }

}  // namespace orv
