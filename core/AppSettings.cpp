// Reading and writing the program-wide settings at start-up and exit, and the recent-files list.
#include "AppSettings.h"

#include <QDir>
#include <QFileInfo>

#include "Settings.h"
#include "Utilities.h"

namespace orv {

// Holds the program-wide settings as plain globals and moves them between memory and the settings
// store. They start as zeros and empty strings, the four group readers fill them from the store or
// from defaults, and the exit writer puts many of them back. An exit write before the matching
// reads would therefore store zeros over the user's values. The recent-files list goes its own
// way: loading feeds each stored path through the same insertion as a newly opened file, which
// keeps the newest at index 0 and tells a registered handler.
QString CurrentNetFile;
QString AdrgDrive;
QString ObjectDrive;
QString TerraserverPath;
int16_t TerraserverSave = 0;
QString ToporamaPath;
int16_t ToporamaSave = 0;
int16_t ToporamaGrid = 0;
QString DrawFontName;
int16_t DrawFontSize = 0;
bool DrawFontBold = false;
bool DrawFontItalic = false;
bool DrawTransparent = false;
bool DrawObject = false;
float DefaultHeightA = 0;
float DefaultHeightB = 0;
int32_t MaxPflPts = 0;
bool WWWsite1 = false;
bool WWWsite2 = false;
bool WWWstart = false;
int16_t SRTMuse = 0;
float MergeContrast = 0;
float MergeBrightness = 0;

int32_t GPSstatus = 0;
int16_t GPSserial = 0;
int16_t GPSspeed = 0;
int16_t GPSunit = 0;
QString GPSlog;
QString GPSudp;
int32_t GPSport = 0;
int16_t GPSTTL = 0;
float GPStx = 0;
float GPSdraw = 0;
float GPSplay = 0;
QString LocalGPSHost;
int32_t LocalGPSport = 0;

QString AprsHost;
int32_t AprsPort = 0;
int16_t AprsMode = 0;
int16_t AprsMinUnit = 0;
int16_t AprsFilter = 0;

int16_t CoverageDrawSize = 0;
int16_t KeepChoice = 0;
int16_t ShowMembersOnly = 0;
float NetworksElevation = 0;
float S9LevelLow = 0;
float SStepLow = 0;
float S9LevelHigh = 0;
float SStepHigh = 0;
QString LandCoverFile;

// Slot 0 is the latest file. Slots may be empty, also between filled ones, so readers must test
// each entry rather than stop at the first blank.
std::array<QString, MruCount> MruList;

namespace {
// The handler lives in a function-local static, built on first use, so it can be set during
// start-up whatever the order of static initialisation. The reference lets callers replace it as
// well as call it.
std::function<void()>& MruChanged() {
    static std::function<void()> handler;
    return handler;
}
}  // namespace

// Serves as the default of both AdrgDrive and ObjectDrive when the store has no entry for them.
QString DefaultDriveFolder() {
    return QDir::homePath();
}

void ReadSettingsGroupA() {
    CurrentNetFile = ReadSetting("LastProject", "Default.net");
    AdrgDrive = ReadSetting("AdrgDrive", DefaultDriveFolder());
    ObjectDrive = ReadSetting("ObjectDrive", DefaultDriveFolder());
    TerraserverPath = ReadSetting("TerraserverPath", QString());
    TerraserverSave = ReadSettingPoint16("TerraserverSave", 0, 0, 2);
    ToporamaPath = ReadSetting("ToporamaPath", QString());
    ToporamaSave = ReadSettingPoint16("ToporamaSave", 0, 0, 2);
    ToporamaGrid = ReadSettingPoint16("ToporamaGrid", 0, 0, 1);
    DrawFontName = ReadSetting("DrawFontName", "MS Sans Serif");
    DrawFontSize = ReadSettingLocale16("DrawFontSize", 8);
    DrawFontBold = ReadSettingBool("DrawFontbold", true);
    DrawFontItalic = ReadSettingBool("DrawFontItalic", false);
    DrawTransparent = ReadSettingBool("DrawTransparent", true);
    DrawObject = ReadSettingBool("DrawObject", true);
    DefaultHeightA = ReadSettingLocaleFloat("Def_h1", 2);
    DefaultHeightB = ReadSettingLocaleFloat("Def_h2", 2);
    MaxPflPts = ReadSettingLocale32("MaxPflPts", 157);
    WWWsite1 = ReadSettingBool("WWWsite1", true);
    WWWsite2 = ReadSettingBool("WWWsite2", true);
    WWWstart = ReadSettingBool("WWWstart", false);
    SRTMuse = ReadSettingLocale16("SRTMuse", 0);
    // These two are not read from the store: each call sets them back to 1.0, dropping any value
    // changed since.
    MergeContrast = 1.0f;
    MergeBrightness = 1.0f;
}

void ReadSettingsGroupB() {
    GPSstatus = ReadSettingPoint32("GPSstatus", 0);
    GPSserial = ReadSettingPoint16("GPSserial", 1);
    GPSspeed = ReadSettingPoint16("GPSspeed", 4800);
    GPSunit = ReadSettingPoint16("GPSunit", 0);
    GPSlog = ReadSetting("GPSlog", "GPS.TXT");
    GPSudp = ReadSetting("GPSudp", "231.31.31.31");
    GPSport = ReadSettingPoint32("GPSport", 3500);
    GPSTTL = ReadSettingPoint16("GPSTTL", 1);
    GPStx = ReadSettingLocaleFloat("GPStx", 60);
    GPSdraw = ReadSettingLocaleFloat("GPSdraw", 10);
    GPSplay = ReadSettingLocaleFloat("GPSplay", 2);
    // A log play-back never resumes by itself.
    if (GPSstatus & GpsPlayback) GPSstatus -= GpsPlayback;
    LocalGPSHost = ReadSetting("LocalGPSHost", "127.0.0.1");
    LocalGPSport = ReadSettingPoint32("LocalGPSport", 2222);
}

void ReadSettingsGroupC() {
    AprsHost = ReadSetting("AprsHost", "127.0.0.1");
    AprsPort = ReadSettingPoint32("AprsPort", 8000);
    AprsMode = ReadSettingPoint16("AprsMode", 0);
    AprsMinUnit = ReadSettingPoint16("AprsMinUnit", 10);
    AprsFilter = ReadSettingPoint16("AprsFilter", 1);
}

// Several keys differ from their variables, such as CombSize for CoverageDrawSize and SU1 to SU4
// for the S9 levels and steps. WriteExitSettings uses the same keys, so a key renamed on one side
// only would lose the stored value.
void ReadSettingsGroupD() {
    CoverageDrawSize = ReadSettingPoint16("CombSize", 5);
    KeepChoice = ReadSettingPoint16("KeepChoice", 0);
    ShowMembersOnly = ReadSettingPoint16("UnitShowIfMember", 0);
    NetworksElevation = ReadSettingLocaleFloat("NetHeight", 2000);
    S9LevelLow = ReadSettingLocaleFloat("SU1", 0);
    SStepLow = ReadSettingLocaleFloat("SU2", 6);
    S9LevelHigh = ReadSettingLocaleFloat("SU3", 0);
    SStepHigh = ReadSettingLocaleFloat("SU4", 3);
    LandCoverFile = ReadSetting("LandCoverFile", QString());
}

void WriteExitSettings(const std::function<void()>& colourFiles) {
    WriteSetting("DrawFontName", DrawFontName);
    WriteSettingInt("DrawFontSize", DrawFontSize);
    WriteSettingBool("DrawFontBold", DrawFontBold);
    WriteSettingBool("DrawFontItalic", DrawFontItalic);
    WriteSettingBool("DrawTransparent", DrawTransparent);
    WriteSettingBool("DrawObject", DrawObject);
    WriteSetting("AdrgDrive", AdrgDrive);
    WriteSetting("ObjectDrive", ObjectDrive);
    WriteSettingFloat("Def_h1", DefaultHeightA);
    WriteSettingFloat("Def_h2", DefaultHeightB);
    WriteSettingInt("GPSstatus", GPSstatus);
    WriteSettingInt("GPSserial", GPSserial);
    WriteSettingInt("GPSspeed", GPSspeed);
    WriteSettingInt("GPSunit", GPSunit);
    WriteSetting("GPSlog", GPSlog);
    WriteSetting("GPSudp", GPSudp);
    WriteSettingInt("GPSport", GPSport);
    WriteSettingInt("GPSTTL", GPSTTL);
    WriteSettingFloat("GPStx", GPStx);
    WriteSettingFloat("GPSdraw", GPSdraw);
    WriteSettingFloat("GPSplay", GPSplay);
    WriteSetting("LocalGPSHost", LocalGPSHost);
    WriteSettingInt("LocalGPSport", LocalGPSport);
    WriteSetting("AprsHost", AprsHost);
    WriteSettingInt("AprsPort", AprsPort);
    WriteSettingInt("AprsMode", AprsMode);
    WriteSettingInt("AprsMinUnit", AprsMinUnit);
    WriteSettingInt("AprsFilter", AprsFilter);
    // The caller's own writes run here, between the APRS and coverage values. An empty function is
    // skipped, since calling one would throw.
    if (colourFiles) colourFiles();
    WriteSettingInt("CombSize", CoverageDrawSize);
    WriteSettingInt("KeepChoice", KeepChoice);
    WriteSettingInt("UnitShowIfMember", ShowMembersOnly);
    WriteSettingFloat("NetHeight", NetworksElevation);
    WriteSettingFloat("SU1", S9LevelLow);
    WriteSettingFloat("SU2", SStepLow);
    WriteSettingFloat("SU3", S9LevelHigh);
    WriteSettingFloat("SU4", SStepHigh);
}

// Empty slots are written too, so a name that has left the list does not survive in the store.
void WriteRecentFiles() {
    for (int i = 0; i < MruCount; ++i) WriteSetting(QStringLiteral("Previous%1").arg(i), MruList[i]);
}

// Trims the caller's own string, then puts it in slot 0. A known file name swaps places with the
// front entry, while a new one pushes the list down and drops the last.
void AddToMru(QString& path) {
    path = path.trimmed();
    bool found = false;
    // The file name decides, not the folder: a networks file of the same name elsewhere takes the
    // older entry's place.
    const QString name = FileNamePart(path);
    for (int k = 0; k < MruCount; ++k) {
        // The empty test keeps a blank slot from matching a path that has no file name.
        if (!MruList[k].isEmpty() && FileNamePart(MruList[k]).compare(name, Qt::CaseInsensitive) == 0) {
            // The old front entry moves into the matched slot and the others stay put: adding c to
            // a, b, c, d gives c, b, a, d. With a match at slot 0 this changes nothing and the new
            // path simply replaces it.
            MruList[k] = MruList[0];
            found = true;
            break;
        }
    }
    if (!found) {
        // Runs from the end so that each entry is copied before it is overwritten; going upwards
        // would spread slot 0 over the whole list.
        for (int i = MruCount - 1; i >= 1; --i) {
            MruList[i] = MruList[i - 1];
            // Files gone from disk are blanked as they shift, but the gap stays. With four slots
            // a, b, c, d and b deleted, adding e gives e, a, blank, c.
            if (!MruList[i].isEmpty() && !QFileInfo::exists(MruList[i])) MruList[i].clear();
        }
    }
    MruList[0] = path;
    if (MruChanged()) MruChanged()();
}

// Reads the highest number first, because each insertion goes to the front: d, c, b, a added in
// turn end as a, b, c, d. Blank and vanished entries are skipped, which closes gaps, and the
// handler runs once for each entry added.
void LoadRecentFiles() {
    for (int i = MruCount - 1; i >= 0; --i) {
        QString entry = ReadSetting(QStringLiteral("Previous%1").arg(i), QString());
        if (entry.trimmed().isEmpty() || !QFileInfo::exists(entry.trimmed())) continue;
        AddToMru(entry);
    }
}

// Replaces the earlier handler without calling it, so a list already loaded is not announced. An
// empty function turns notification off.
void SetMruChangedHandler(std::function<void()> handler) {
    MruChanged() = std::move(handler);
}

// Returns to the zero and empty state from before any read, not to the defaults: GPSspeed becomes
// 0, not 4800, until ReadSettingsGroupB runs again. The store is untouched, and the list is
// cleared without calling the handler, which stays registered.
void ResetAppSettings() {
    CurrentNetFile.clear();
    AdrgDrive.clear();
    ObjectDrive.clear();
    TerraserverPath.clear();
    TerraserverSave = ToporamaSave = ToporamaGrid = 0;
    ToporamaPath.clear();
    DrawFontName.clear();
    DrawFontSize = 0;
    DrawFontBold = DrawFontItalic = DrawTransparent = DrawObject = false;
    DefaultHeightA = DefaultHeightB = 0;
    MaxPflPts = 0;
    WWWsite1 = WWWsite2 = WWWstart = false;
    SRTMuse = 0;
    MergeContrast = MergeBrightness = 0;
    GPSstatus = 0;
    GPSserial = GPSspeed = GPSunit = GPSTTL = 0;
    GPSlog.clear();
    GPSudp.clear();
    GPSport = LocalGPSport = 0;
    GPStx = GPSdraw = GPSplay = 0;
    LocalGPSHost.clear();
    AprsHost.clear();
    AprsPort = 0;
    AprsMode = AprsMinUnit = AprsFilter = 0;
    CoverageDrawSize = KeepChoice = ShowMembersOnly = 0;
    NetworksElevation = S9LevelLow = SStepLow = S9LevelHigh = SStepHigh = 0;
    LandCoverFile.clear();
    for (auto& e : MruList) e.clear();
}

}  // namespace orv
