// Colour files ("colors.dat") as the elevation and the signal scale read them, and through the colour
// window, which loads a file and saves what it shows. A file that was read must save and read back to
// the same bytes.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "ColorScale.h"
#include "FuzzSupport.h"
#include "frmColors.h"

using namespace orv;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The scale as the file holds it, through the library routine.
void ScaleRoundTrip(const QString& in, int16_t set) {
    ResetColorScales();
    if (!ReadColorFile(in, set)) return;
    const int16_t mode = set == 0 ? ColorScaleMode : 0;
    const QByteArray first = ColorFileBytes(CurrentColorFileContent(set, mode));
    const QString once = fuzz::WriteFile(QStringLiteral("once.dat"), first);
    ResetColorScales();
    fuzz::Check(ReadColorFile(once, set), "a written colour file did not read back");
    fuzz::CheckSame(first, ColorFileBytes(CurrentColorFileContent(set, set == 0 ? ColorScaleMode : 0)),
                    "a written colour file read back differently");
}

// The same through the window's Load and Save.
void WindowRoundTrip(const QString& in, int16_t kind) {
    ResetColorScales();
    frmColors::ResetScaleMode();
    LegendKind = kind;
    frmColors window;
    if (!window.loadFrom(in)) return;
    const QString once = fuzz::Workspace() + QStringLiteral("window1.dat");
    const QString twice = fuzz::Workspace() + QStringLiteral("window2.dat");
    fuzz::Check(window.saveTo(once), "the colour window could not save what it loaded");
    frmColors again;
    fuzz::Check(again.loadFrom(once), "the colour window's file did not load");
    fuzz::Check(again.saveTo(twice), "the colour window could not save its own file");
    fuzz::CheckSame(ReadAll(once), ReadAll(twice), "the colour window's file read back differently");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString in = fuzz::WriteFile(QStringLiteral("in.dat"), data, size);
    ScaleRoundTrip(in, 0);
    ScaleRoundTrip(in, 1);
    WindowRoundTrip(in, 0);
    WindowRoundTrip(in, 1);
    return 0;
}
