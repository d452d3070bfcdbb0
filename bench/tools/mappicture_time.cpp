// Draws the map picture of a square map into a picture window as the program does (`DrawMapPicture`
// with commit, in the "Rainbow" mode with its legend) on one worker and on every core, alternately,
// and says how long each whole drawing took and how many page faults it cost: the new picture, its
// drawing layer and the commits, which the map-picture benchmarks leave out, included.
//   QT_QPA_PLATFORM=offscreen mappicture_time [SIDE [PAIRS]]   (SIDE 1..10000, default 4001 cells; 5 pairs)
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ColorScale.h"
#include "MapData.h"
#include "MapPicture.h"
#include "OrvLibrary.h"
#include "PictureOpen.h"
#include "Task.h"
#include "frmPic.h"

namespace {

long MinorFaults() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_minflt;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int side = argc > 1 ? std::atoi(argv[1]) : 4001;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 5;
    // A picture window holds at most 10000 x 10000 pixels (a larger map is refused with a message box).
    if (side < 1 || side > 10000 || pairs < 1) {
        std::fprintf(stderr, "usage: mappicture_time [SIDE [PAIRS]]\n");
        return 2;
    }
    using namespace orv;
    lib32::SetLibraryPath(QCoreApplication::applicationDirPath() + "/liborvesa32.so");
    if (!lib32::Load()) {
        std::fprintf(stderr, "the library is not beside the program\n");
        return 1;
    }
    ResetMapData();
    ResetColorScales();
    ResetMapPicture();
    ResetPictureOpen();
    ApplyElevationDefaults();
    MapGrid.allocate(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            MapGrid.at(x, y) = static_cast<int16_t>(600 + 550 * std::sin(x * 0.0055) * std::cos(y * 0.0035) +
                                                    (x * 7 + y * 3) % 23 - 40);
    MapInfo.Mapmode = 5;
    MapInfo.heightKm = 60;
    MapInfo.con = 30;
    MapInfo.bri = 70;
    MapInfo.light = 335;
    MapInfo.minx = -50;
    MapInfo.maxx = 1200;
    LegendCorner = 1;
    for (int run = 0; run < 2 * pairs; ++run) {
        // One worker first, then every core first, and so on.
        const bool one = (run % 2 == 0) == (run / 2 % 2 == 0);
        MapDrawingThreads = one ? 1 : 0;
        frmPic* window = OpenPicture(QString(), -1);
        const long faults = MinorFaults();
        QElapsedTimer t;
        t.start();
        TaskState = 0;
        const bool drawn = DrawMapPicture(window, true);
        const double ms = double(t.nsecsElapsed()) / 1e6;
        std::printf("%s: %.1f ms, %ld page faults%s\n", one ? "one worker" : "every core", ms, MinorFaults() - faults,
                    drawn ? "" : " (not drawn)");
        std::fflush(stdout);
        delete window;
    }
    return 0;
}
