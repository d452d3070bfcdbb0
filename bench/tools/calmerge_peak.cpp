// Merges a calibrated map (a picture with its ".cal" side file) into a map picture of W x H pixels
// whose corners are given, as the merge window's "Quo Vadis picture" source does, and says how
// long it took and how often the map was decoded; run it under `/usr/bin/time -v` for the peak
// memory. Messages are printed, the keep question is answered "keep".
//   calmerge_peak MAP W H LONWEST LONEAST LATSOUTH LATNORTH
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "AppSettings.h"
#include "ChartMerge.h"
#include "MsgBox.h"
#include "OrvLibrary.h"
#include "PicGeometry.h"
#include "PictureReader.h"
#include "PictureWarp.h"
#include "frmPic.h"

using namespace orv;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 8) {
        std::fprintf(stderr, "usage: calmerge_peak MAP W H LONWEST LONEAST LATSOUTH LATNORTH\n");
        return 2;
    }
    lib32::SetLibraryPath(QCoreApplication::applicationDirPath() + QStringLiteral("/liborvesa32.so"));
    SetMsgAnswerer([](const QString& text, MsgButtons, MsgIcon) {
        std::printf("message: %s\n", qPrintable(text));
        return MsgResult::Ok;
    });
    SetKeepDrawingQuestion([](PictureSurface* box, const QString&) {
        box->commit();
        return true;
    });
    const int w = atoi(argv[2]), h = atoi(argv[3]);
    const float lonW = float(atof(argv[4])), lonE = float(atof(argv[5])), latS = float(atof(argv[6])),
                latN = float(atof(argv[7]));
    frmPic* p = NewPictureWindow();
    QImage grey(w, h, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    p->Picture1->setKept(grey);
    p->Pictype = PicMap;
    GeoCorners{lonW, latN, lonE, latN, lonE, latS, lonW, latS}.applyTo(*p);
    MergeContrast = MergeBrightness = 1;
    const qint64 decodes = PictureDecodesBegun();
    QElapsedTimer t;
    t.start();
    MergeCalibratedMap(QString::fromLocal8Bit(argv[1]), p, 0);
    std::printf("merged in %.2f s, map decoded %lld time(s)\n", double(t.nsecsElapsed()) / 1e9,
                PictureDecodesBegun() - decodes);
    delete p;
    return 0;
}
