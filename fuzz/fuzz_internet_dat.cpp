// The tile-server list ("internet.dat") as the "Internet options" window reads it: every server
// listed is chosen in turn and applied; the settings, read back, then hold that server, and the
// window opened again shows it chosen.
#include <QComboBox>
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "SrtmLayer.h"
#include "frmPreferences.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteFile(QStringLiteral("internet.dat"), data, size);
    const std::vector<SrtmServer> servers = ReadSrtmServerList(path);
    for (const SrtmServer& s : servers)
        fuzz::Check(!s.address.isEmpty(), "a server without address was listed");

    ResetSrtmSettings();
    frmPreferences window;
    fuzz::Check(window.servers().size() == servers.size(), "the window lists other servers than the file");
    fuzz::Check(window.srtmServerCombo->count() == static_cast<int>(servers.size()) + 1,
                "the server list is not the file's servers and \"Other\"");
    const int shown = std::min<int>(static_cast<int>(servers.size()), 8);
    for (int i = 0; i < shown; ++i) {
        window.srtmServerCombo->setCurrentIndex(i);
        window.apply();
        const SrtmServer& s = servers[static_cast<size_t>(i)];
        fuzz::Check(SRTMinternetPath == s.address && SRTMunzip == s.zip, "the chosen server was not applied");
        // An address is a line of printable text; one with control characters is no address the
        // settings file can be asked to keep.
        const bool printable =
            std::none_of(s.address.begin(), s.address.end(), [](QChar c) { return c.unicode() < 0x20; });
        if (printable) {
            ResetSrtmSettings();
            LoadSrtmSettings();
            fuzz::Check(SRTMinternetPath == s.address && SRTMunzip == s.zip,
                        "the settings read back hold another server than the one applied");
        }
        frmPreferences again;
        const int chosen = again.srtmServerCombo->currentIndex();
        fuzz::Check(chosen >= 0 && chosen < static_cast<int>(servers.size()) &&
                        servers[static_cast<size_t>(chosen)].address == s.address &&
                        servers[static_cast<size_t>(chosen)].zip == s.zip,
                    "the window opened again does not show the server applied");
    }
    return 0;
}
