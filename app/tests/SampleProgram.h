// What the whole-program tests share: the program's plugs put in, no splash and no wait at exit,
// and a start on the sample project that lies beside the built program.
#pragma once

#include <QString>
#include <memory>

#include "ConnectProgram.h"
#include "Startup.h"
#include "frmMain.h"

namespace orv::testkit {

inline const QString kSampleNet = QStringLiteral(ORV_BIN_DIR "/sample/Sample.net");

inline void PrepareProgram() {
    ConnectProgram();
    SetSplashMs(0);
    frmMain::SetExitWaitMs(0);
}

inline std::unique_ptr<frmMain> StartOnSample() {
    return StartProgram(QLatin1Char('"') + kSampleNet + QLatin1Char('"'));
}

}  // namespace orv::testkit
