// The desktop's text viewer for the files the coverage windows write (the HAAT report, the horizon
// export): opened through the desktop's file association, never through a shell.
#pragma once

#include <QString>
#include <functional>

namespace orv {

// Opens `path` in the text viewer; false when none could be started.
bool ViewReportFile(const QString& path);
// Replaces the viewer (tests); null restores the desktop's.
void SetReportFileViewer(std::function<bool(const QString& path)> viewer);

}  // namespace orv
