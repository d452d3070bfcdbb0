// The combined coverage settings file ".cov": net, mobile, signal unit and ranges, cell size,
// single colour and the fixed units with their pattern flag, azimuth and pattern, units and net by
// name. Written as text; an older binary form (indexes instead of names) is read too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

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

// The largest ".cov" taken: the settings of the largest network are a small part of it, and a file
// this size is not read at all.
constexpr qint64 MaxCoverageFileBytes = qint64{256} * 1024 * 1024;

// Reads either form from `file` into the combined coverage values and the units' flags, azimuths and
// patterns, line by line (block by block for the binary form), in memory that does not grow with
// the file. What the file sets is gathered first and taken over only when the whole file was read:
// a file larger than MaxCoverageFileBytes, one that is neither form, one cut short, or one the
// device cannot read changes nothing and says why in `error`. A line that should hold a number and
// does not (a blank line among them) is read as 0, and a colour line without hexadecimal digits as
// black. A net that is not found changes nothing; a mobile that is not found leaves the net found
// as CombinedNet; both are said in `messages`. Values outside what the window accepts are left as
// they were (signal unit, net and mobile indexes) or clamped (draw size); pattern names that are
// not bare "*.ant" names are dropped. `sink` gets the per cent of the file read every few thousand
// unit lines and may stop the reading, which then changes nothing.
CoverageFileRead ReadCoverageFile(QIODevice& file, const ProgressSink& sink);
// The same from bytes in memory.
CoverageFileRead ReadCoverageFile(const QByteArray& bytes, const ProgressSink& sink);

// The same without progress: true when the file was one of the two forms and read whole.
bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages);

}  // namespace orv
