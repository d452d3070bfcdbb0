// Unit lists (TAB-separated units exchanged between networks and with other programs): read as the
// import reads them, written again line by line as the export writes units, and read back, which
// must give the same lines. The program's units are also exported into the input taken as an
// existing list. The input grown past the largest unit list is refused unread and left alone.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "NetModel.h"
#include "UnitList.h"

using namespace orv;

namespace {

QByteArray ListBytes(const UnitListContents& list) {
    QByteArray bytes = UnitListTitle() + "\r\n";
    for (const ImportedUnit& u : list.units) bytes += UnitListLine(u.unit, u.icon) + "\r\n";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString in = fuzz::WriteFile(QStringLiteral("in.txt"), data, size);
    const UnitListContents first = ReadUnitList(in);
    fuzz::Check(first.found, "an existing unit list was not found");
    fuzz::Check(first.count == static_cast<int>(first.units.size()), "a unit list's count is not its units");
    for (const ImportedUnit& u : first.units) {
        fuzz::Check(u.unit.Latitude >= -90 && u.unit.Latitude <= 90 && u.unit.Longitude >= -180 &&
                        u.unit.Longitude <= 180,
                    "a unit list gave a unit outside the globe");
        fuzz::Check(u.unit.Name.size() == UnitRecord::NameLength, "a unit name is not of its fixed length");
    }

    const QByteArray written = ListBytes(first);
    const UnitListContents second = ReadUnitList(fuzz::WriteFile(QStringLiteral("once.txt"), written));
    fuzz::Check(second.count == first.count, "a written unit list read back with another number of units");
    fuzz::CheckSameText(written, ListBytes(second), "a written unit list read back differently");

    // The export appends the program's placed units to an existing list.
    ResetNetworks();
    AllocNetworks(1, 10, 10);
    for (int k = 0; k < 3 && k < static_cast<int>(first.units.size()); ++k) {
        Units(k + 1) = first.units[static_cast<size_t>(k)].unit;
        UnitIcon(k + 1) = first.units[static_cast<size_t>(k)].icon;
    }
    ExportUnitList(in);

    // The input grown past the largest unit list (sparse): refused unread, and left as it is.
    const QString big = fuzz::WriteFile(QStringLiteral("big.txt"), data, size);
    fuzz::Check(QFile(big).resize(MaxUnitListBytes + 1), "the grown list could not be made");
    const UnitListContents huge = ReadUnitList(big);
    fuzz::Check(!huge.error.isEmpty() && huge.units.empty() && huge.count == 0, "a list too large was read");
    fuzz::Check(ExportUnitList(big) != UnitListExport::Done, "a list too large was exported into");
    fuzz::Check(QFile(big).size() == MaxUnitListBytes + 1, "a list too large was changed");
    QFile::remove(big);
    return 0;
}
