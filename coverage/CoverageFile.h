// The combined coverage settings file ".cov": net, mobile, signal unit and ranges, cell size,
// single colour and the fixed units with their pattern flag, azimuth and pattern, units and net by
// name. Written as text; an older binary form (indexes instead of names) is read too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "Progress.h"

namespace orv {

// The float that opens both forms.
constexpr float CoverageFileMarker = 1223.1223f;

// The text form of the current set-up (CombinedNet, CombinedMobile, the ranges, CoverageDrawSize,
// CombinedColor and every unit whose UnitFlags bit 0 is set). Empty when the net or the mobile is
// not in its table.
QByteArray CoverageFileText();

// What reading a ".cov" gave.
struct CoverageFileRead {
    bool loaded = false;   // one of the two forms, taken over whole
    bool stopped = false;  // the sink asked to stop: nothing was taken over
    QString error;         // why nothing was taken over (the file is not one, or it is damaged)
    QStringList messages;  // "Net <name> not found", "Mobile <name> not found", "<m> units are missing"
};

// Reads either form into the combined coverage values and the units' flags, azimuths and patterns.
// The whole file is read and checked first; a file that is neither form, is cut short or holds a
// line that is not what it should be changes nothing and says why in `error` (with the line). A
// net or mobile that is not found changes nothing either and is said in `messages`. Values outside
// what the window accepts are left as they were (signal unit, net and mobile indexes) or clamped
// (draw size); pattern names that are not bare "*.ant" names are dropped. The unit lines are looked
// up by name in one pass; `sink` gets the per cent of them done and may stop the reading.
CoverageFileRead ReadCoverageFile(const QByteArray& bytes, const ProgressSink& sink);

// The same without progress: true when the file was one of the two forms and read whole.
bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages);

}  // namespace orv
