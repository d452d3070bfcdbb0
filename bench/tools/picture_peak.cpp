// Reads one picture through the program's picture reader, as every way a picture comes in does, and
// says what came of it and how long it took; run it under `/usr/bin/time -v` for the peak memory.
//   picture_peak FILE            the whole picture
//   picture_peak FILE --probe    only what its headers say
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "PictureReader.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: picture_peak FILE [--probe]\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QElapsedTimer t;
    t.start();
    if (argc > 2 && QByteArray(argv[2]) == "--probe") {
        const orv::PictureInfo info = orv::ProbePictureFile(path);
        std::printf("%s %lld x %lld, %.0f MB while decoding%s%s\n", qPrintable(info.format), info.width, info.height,
                    double(info.decodeBytes) / 1e6, info.refusal.isEmpty() ? "" : "; ", qPrintable(info.refusal));
        return 0;
    }
    const orv::PictureRead read = orv::DecodePictureFile(path);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (read.ok())
        std::printf("read %d x %d in %.2f s\n", read.image.width(), read.image.height(), s);
    else
        std::printf("refused in %.2f s: %s\n", s, qPrintable(read.error));
    return read.ok() ? 0 : 1;
}
