// Networks files (current, fixed and oldest layout) as the program opens them. A file that reads
// must write and read back to the same bytes; a file that does not must leave the project as it
// was and say whether it is damaged or no networks file. The input grown past the largest networks
// file is refused from its size. An opened project is then used as the program uses it: the map is centred on its units, the
// link table is computed for every net on a flat map there, and the network report is written over
// everything that was read.
#include <QFile>
#include <QSize>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "LinkMatrix.h"
#include "LinkMatrixEngine.h"
#include "LinkModel.h"
#include "MapData.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "NetReport.h"
#include "NetworksFile.h"
#include "OrvLibrary.h"
#include "Task.h"

using namespace orv;

namespace {

// The pairs the link table may compute for one input: enough for every kind of net and relay, few
// enough that an input holding a thousand members does not take seconds.
constexpr int kMaxPairs = 400;

QByteArray ProjectBytes() {
    NetworksContent c;
    c.model = NetModel;
    c.coverage = CoverageRecord;
    c.mapFile = CurrentMapFile;
    c.linkStyle = LinkStyle;
    c.interferenceMode = InterferenceMode;
    return WriteNetworksFile(c);
}

void CheckRoundTrip(const QByteArray& bytes) {
    NetworksContent first;
    QString message;
    if (!ReadNetworksFile(bytes, first, message)) return;
    if (first.layout == NetFileLayout::MapFile) return;
    const QByteArray written = WriteNetworksFile(first);
    NetworksContent second;
    fuzz::Check(ReadNetworksFile(written, second, message), "a written networks file did not read back");
    fuzz::Check(second.layout == NetFileLayout::Current,
                "a written networks file is not in the current layout");
    fuzz::CheckSame(written, WriteNetworksFile(second), "a written networks file read back differently");
}

// Nets whose member matrix the report writes for one input.
constexpr int kMaxReportMembers = 40;

int MembersOf(int net) {
    int members = 0;
    for (int u = 1; u <= Units.upper(); ++u)
        if ((Membership(net, u) & MemberBit) != 0) ++members;
    return members;
}

int PairsToCompute() {
    int pairs = 0;
    for (int net = 1; net <= Nets.upper(); ++net) {
        const int m = static_cast<int>(NetModel.enabledMembers(net).size());
        pairs += m * (m - 1) / 2;
    }
    return pairs;
}

void UseProject() {
    // The map a map build would make for the project: flat ground under the centred record.
    MapGrid.allocate(60, 40);
    std::fill(MapGrid.cells().begin(), MapGrid.cells().end(), static_cast<int16_t>(120));
    if (!ComputeMapCorners(MapInfo)) return;

    if (PairsToCompute() <= kMaxPairs) {
        ResetTaskState();
        ComputeLinkMatrix(true);
        EndTask();
    } else {
        LinkMatrix.allocate(Nets.upper(), Units.upper());
    }
    TextReportTarget report;
    WriteProjectPart(report);
    for (int net = 1; net <= Nets.upper(); ++net) {
        if (MembersOf(net) > kMaxReportMembers) continue;
        WriteNetPart(report, net, 1, true);
        WriteNetPart(report, net, 0, false);
    }
    fuzz::Check(!report.bytes().isEmpty(), "the network report wrote nothing");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    lib32::SetLibraryPath(QStringLiteral(ORV_BIN_DIR "/liborvesa32.so"));
    NetworkServices services;
    services.screenSize = [] { return QSize(60, 40); };
    SetNetworkServices(services);
    SetTaskMeasure(TaskMeasure::UnitsUpper, [] { return std::optional<double>(Units.upper()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    CheckRoundTrip(bytes);

    // A known project stands open before every input.
    ResetNetworks();
    ResetMapData();
    ResetLinkState();
    ResetTaskState();
    MaxPflPts = 157;
    SRTMuse = 0;
    NewNetworks(false);
    CurrentNetFile = fuzz::Workspace() + QStringLiteral("known.net");
    const QByteArray before = ProjectBytes();

    // The input grown past the largest networks file (sparse): refused from its size, unread.
    const QString big = fuzz::WriteFile(QStringLiteral("big.net"), bytes);
    fuzz::Check(QFile(big).resize(MaxNetworksFileBytes + 1), "the grown file could not be made");
    fuzz::Check(!OpenNetworks(big), "a file larger than the largest networks file was read");
    fuzz::Check(fuzz::LastMessage().contains(QStringLiteral("bytes long, and the largest networks file")),
                "a file larger than the largest networks file was not refused for its size");
    fuzz::CheckSame(before, ProjectBytes(), "a networks file that was too large changed the project");
    QFile::remove(big);

    const QString in = fuzz::WriteFile(QStringLiteral("in.net"), bytes);
    if (!OpenNetworks(in)) {
        fuzz::CheckSame(before, ProjectBytes(), "a networks file that did not read changed the project");
        // Said plainly: a damaged networks file or none at all, and no count read as negative.
        const QString reason = fuzz::LastMessage().section(QStringLiteral("\r\n"), 1);
        fuzz::Check(reason.startsWith(QStringLiteral("The networks file is damaged: ")) ||
                        reason.startsWith(QStringLiteral("This is not a networks file: ")) ||
                        reason == QStringLiteral("The networks file is empty."),
                    "a refused networks file does not say what it is");
        fuzz::Check(!reason.contains(QStringLiteral("claims")), "a refused networks file claims a count");
        return 0;
    }
    UseProject();
    LinkMatrix.shrink();
    return 0;
}
