// Radio systems: the unit conversions of their paired boxes and the shared system library
// "radiosys.dat" (six lines per system: name, power W, threshold µV, line loss dB, gain dBi,
// height m TAB cable loss dB/m; numbers as the user typed them).
#pragma once

#include <QString>
#include <QStringList>

namespace orv {

// Rounded to `decimals` places, halves to even.
double RoundDecimals(double value, int decimals);
double WattToDbm(double watt);
double DbmToWatt(double dbm);
double MicroVoltToDbm(double microVolt);
double DbmToMicroVolt(double dbm);
constexpr double DbiPerDbd = 2.15;

// One library system as its six lines hold it.
struct LibrarySystem {
    QString Name;
    QString TxPower;
    QString RxThreshold;
    QString LineLoss;
    QString AntennaGain;
    QString AntennaHeight;
    QString CableLoss;
    bool Complete = true;  // false: the file ended inside its group
    bool operator==(const LibrarySystem&) const = default;
};

// The library in the user data folder (seeded from the program folder).
QString RadioSystemLibraryPath();

// Every system of the library in file order. Blank lines where a name is due are passed over;
// a short last group is kept with its missing lines empty and marked incomplete. A missing or unreadable file
// gives an empty list.
QList<LibrarySystem> ReadRadioSystemLibrary(const QString& path);
// Names of the complete systems, in file order.
QStringList RadioSystemLibraryNames(const QString& path);
// The last system whose trimmed name equals `name` (letter case counting); false when none.
bool FindRadioSystem(const QString& path, const QString& name, LibrarySystem& out);

enum class LibraryChange { Done, Exists, NotFound, Failed };
// Appends the system, its fields trimmed. Refused (Exists, `existing` = the library's spelling)
// when a system of that name, letter case ignored, is there already. The file is rewritten whole
// through a temporary file; on failure the old library stays.
LibraryChange AddRadioSystem(const QString& path, const LibrarySystem& system, QString* existing = nullptr);
// Removes every system of that name, letter case ignored.
LibraryChange RemoveRadioSystem(const QString& path, const QString& name);

}  // namespace orv
