// The program-wide settings the start-up reads and the exit writes, with their keys and defaults.
// Keys owned by other subsystems (elevation layers, SRTM options, colour files) are read and written
// by their owners through the start-up and exit hooks.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace orv {

// Group A
extern QString CurrentNetFile;  // "LastProject"
extern QString AdrgDrive;
extern QString ObjectDrive;
extern QString TerraserverPath;
extern int16_t TerraserverSave;
extern QString ToporamaPath;
extern int16_t ToporamaSave;
extern int16_t ToporamaGrid;
extern QString DrawFontName;
extern int16_t DrawFontSize;
extern bool DrawFontBold;
extern bool DrawFontItalic;
extern bool DrawTransparent;
extern bool DrawObject;
extern float DefaultHeightA;  // "Def_h1"
extern float DefaultHeightB;  // "Def_h2"
extern int32_t MaxPflPts;
extern bool WWWsite1;
extern bool WWWsite2;
extern bool WWWstart;
extern int16_t SRTMuse;
extern float MergeContrast;    // not stored: 1 at every start
extern float MergeBrightness;  // not stored: 1 at every start

// Group B
extern int32_t GPSstatus;
constexpr int32_t GpsPlayback = 2;
extern int16_t GPSserial;
extern int16_t GPSspeed;
extern int16_t GPSunit;
extern QString GPSlog;
extern QString GPSudp;
extern int32_t GPSport;
extern int16_t GPSTTL;
extern float GPStx;
extern float GPSdraw;
extern float GPSplay;
extern QString LocalGPSHost;
extern int32_t LocalGPSport;

// Group C
extern QString AprsHost;
extern int32_t AprsPort;
extern int16_t AprsMode;
extern int16_t AprsMinUnit;
extern int16_t AprsFilter;

// Group D
extern int16_t CoverageDrawSize;  // "CombSize"
extern int16_t KeepChoice;
extern int16_t ShowMembersOnly;  // "UnitShowIfMember"
extern float NetworksElevation;  // "NetHeight"
extern float S9LevelLow;         // "SU1"
extern float SStepLow;           // "SU2"
extern float S9LevelHigh;        // "SU3"
extern float SStepHigh;          // "SU4"
extern QString LandCoverFile;

// The recent networks files, newest first.
constexpr int MruCount = 8;
extern std::array<QString, MruCount> MruList;

// Default of the folder settings that once held a drive letter.
QString DefaultDriveFolder();

void ReadSettingsGroupA();
void ReadSettingsGroupB();  // clears the play-back bit of GPSstatus
void ReadSettingsGroupC();
void ReadSettingsGroupD();

// The exit's keys in their order; `colourFiles` writes the colour files at their place in it.
void WriteExitSettings(const std::function<void()>& colourFiles = {});
// "Previous0".."Previous7" from MruList.
void WriteRecentFiles();

// Puts `path` (left trimmed) at the top of the recent list; an entry with the same path (compared
// without regard to case) moves to the top, otherwise the list shifts down and moved entries whose
// files are gone are dropped.
void AddToMru(QString& path);
// Reads "Previous7" down to "Previous0"; entries that are empty or name no existing file are skipped.
void LoadRecentFiles();
// Called after every change of the recent list (menu items, caption).
void SetMruChangedHandler(std::function<void()> handler);

// Every variable above back to its start value (0, empty, False), as before the first read (tests).
void ResetAppSettings();

}  // namespace orv
