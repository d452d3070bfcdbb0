// The combined coverage settings file ".cov": net, mobile, signal unit and ranges, cell size,
// single colour and the fixed units with their pattern flag, azimuth and pattern, units and net by
// name. Written as text; an older binary form (indexes instead of names) is read too.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace orv {

// The float that opens both forms.
constexpr float CoverageFileMarker = 1223.1223f;

// The text form of the current set-up (CombinedNet, CombinedMobile, the ranges, CoverageDrawSize,
// CombinedColor and every unit whose UnitFlags bit 0 is set). Empty when the net or the mobile is
// not in its table.
QByteArray CoverageFileText();

// Reads either form into the combined coverage values and the units' flags, azimuths and patterns.
// Nothing is changed for data that is neither form. `messages` gets the texts to show ("Net <name>
// not found", "Mobile <name> not found", "<m> units are missing"). Values outside what the window
// accepts are left as they were (signal unit, net and mobile indexes) or clamped (draw size);
// pattern names that are not bare "*.ant" names are dropped. True when the file was one of the two
// forms.
bool LoadCoverageFile(const QByteArray& bytes, QStringList& messages);

}  // namespace orv
