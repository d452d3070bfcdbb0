/*
 * Opens a report file through a replaceable viewer function, or through the desktop's file
 * association while none is set.
 */
#include "ReportViewer.h"

#include <QDesktopServices>
#include <QUrl>

namespace orv {

namespace {
std::function<bool(const QString&)>& Viewer() {
    static std::function<bool(const QString&)> viewer;
    return viewer;
}
}  // namespace

bool ViewReportFile(const QString& path) {
    if (Viewer()) return Viewer()(path);
    // fromLocalFile turns the plain path into the file URL that openUrl needs.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void SetReportFileViewer(std::function<bool(const QString& path)> viewer) {
    Viewer() = std::move(viewer);
}

}  // namespace orv
