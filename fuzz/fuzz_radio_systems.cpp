// The radio-system library ("radiosys.dat"): read as the network window reads it, every complete
// system looked up by name, then written into a new library one system at a time as the "add"
// command writes it. The new library must read back as the systems that were added; removing one
// must remove it.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "RadioSystems.h"

using namespace orv;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString in = fuzz::WriteFile(QStringLiteral("radiosys.dat"), data, size);
    const QList<LibrarySystem> systems = ReadRadioSystemLibrary(in);
    for (const QString& name : RadioSystemLibraryNames(in)) {
        LibrarySystem found;
        fuzz::Check(FindRadioSystem(in, name, found), "a listed system was not found by its name");
        fuzz::Check(found.Name == name, "a system was found under another name");
    }

    const QString copy = fuzz::Workspace() + QStringLiteral("copy.dat");
    QFile::remove(copy);
    QList<LibrarySystem> added;
    for (const LibrarySystem& s : systems) {
        if (!s.Complete) continue;
        QString existing;
        const LibraryChange r = AddRadioSystem(copy, s, &existing);
        fuzz::Check(r == LibraryChange::Done || r == LibraryChange::Exists, "a system could not be added");
        if (r != LibraryChange::Done) continue;
        LibrarySystem t = s;
        for (QString* f : {&t.Name, &t.TxPower, &t.RxThreshold, &t.LineLoss, &t.AntennaGain, &t.AntennaHeight,
                           &t.CableLoss})
            *f = f->trimmed();
        added << t;
    }
    fuzz::Check(ReadRadioSystemLibrary(copy) == added, "a written library read back differently");

    if (!added.isEmpty()) {
        fuzz::Check(RemoveRadioSystem(copy, added.first().Name) == LibraryChange::Done,
                    "a system of the library could not be removed");
        LibrarySystem gone;
        fuzz::Check(!FindRadioSystem(copy, added.first().Name, gone), "a removed system is still found");
    }
    return 0;
}
