// Start-up: check the library, then show the main window.
#include "Startup.h"

#include <QApplication>
#include <QMainWindow>

#include "MsgBox.h"
#include "OrvLibrary.h"

namespace orv {

int Startup(QApplication& app) {
    if (lib32::callback(nullptr) != OrvInterfaceVersion) {
        MsgBox(QStringLiteral("ORVESA32.DLL is missing"), MsgButtons::Ok, MsgIcon::Critical);
        return 1;
    }
    QMainWindow w;
    w.setWindowTitle(AppTitle());
    w.resize(1024, 768);
    w.show();
    return app.exec();
}

}  // namespace orv
