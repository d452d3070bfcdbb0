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

QString InSection(const QString& key) { return QStringLiteral("Settings/") + key; }

// Every stored key (with its section) that names `key` without regard to case: lines written by
// hand ("MapPointServer=..." under "[Settings]" or "[settings]") count as well as the program's own.
QStringList Spellings(QSettings& s, const QString& key) {
    QStringList found;
    const QStringList groups = s.childGroups();
    for (const QString& group : groups) {
        if (group.compare(QLatin1String("Settings"), Qt::CaseInsensitive) != 0) continue;
        s.beginGroup(group);
        const QStringList keys = s.childKeys();
        s.endGroup();
        for (const QString& k : keys)
            if (k.compare(key, Qt::CaseInsensitive) == 0) found << group + QLatin1Char('/') + k;
    }
    return found;
}

// The stored key to read for `key` when several spellings are stored: the one asked for, as the
// program writes it and a user types it from the documentation; else any other but the all
// lower-case one, which older versions of the program wrote and a hand edit has since overtaken;
// else that one.
QString StoredKey(QSettings& s, const QString& key) {
    const QString exact = InSection(key);
    if (s.contains(exact)) return exact;
    const QStringList found = Spellings(s, key);
    if (found.isEmpty()) return QString();
    for (const QString& k : found) {
        const QString name = k.mid(k.indexOf(QLatin1Char('/')) + 1);
        if (name != name.toLower()) return k;
    }
    return found.front();
}
}  // namespace

void SetSettingsFile(const QString& iniPath) {
    if (Store()) Store()->sync();
    Store().reset();
    SettingsFileOverride() = iniPath;
}

QString ReadSettingText(const QString& key, const QString& fallback) {
    QSettings& s = Settings();
    const QString stored = StoredKey(s, key);
    if (stored.isEmpty()) return fallback;
    const QVariant v = s.value(stored);
    if (!v.isValid()) return fallback;
    return v.toString();
}

// Writes the key as the caller spells it (the documented spelling, the one a user types when
// editing the file by hand) and drops other spellings of it, so one line remains.
void WriteSettingText(const QString& key, const QString& value) {
    QSettings& s = Settings();
    const QString wanted = InSection(key);
    for (const QString& other : Spellings(s, key))
        if (other != wanted) s.remove(other);
    s.setValue(wanted, value);
}

bool HasSetting(const QString& key) { return !StoredKey(Settings(), key).isEmpty(); }

void SyncSettings() { Settings().sync(); }

}  // namespace orv
