// The version page of the web version check, as the check fetches it: the page is handed over as the
// site's answer and the check runs on it (every question answered with No). The version read is three
// numbers of at most nine digits; written as a version text it reads back the same.
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "AppSettings.h"
#include "FuzzSupport.h"
#include "Task.h"
#include "VersionCheck.h"

using namespace orv;

namespace {

QByteArray gPage;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::Init(argc, argv);
    SetVersionSiteAddresses(QStringLiteral("http://version.example.invalid/ovs/"), QString());
    VersionCheckServices services;
    services.download = [](const QString&, const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(gPage) == gPage.size();
    };
    services.exitProgram = [] { return false; };
    services.startProgram = [](const QString&, const QStringList&) { return false; };
    services.openInBrowser = [](const QUrl&) { return true; };
    SetVersionCheckServices(services);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gPage = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto v = PublishedVersion(gPage);
    if (v) {
        for (int part : *v) fuzz::Check(part >= 0 && part <= 999999999, "a version part beyond nine digits");
        fuzz::Check(PublishedVersion(VersionText(*v).toLatin1()) == v, "a version written reads back differently");
        fuzz::Check(CompareVersions(*v, *v) == 0 &&
                        CompareVersions(*v, ProgramVersionParts()) == -CompareVersions(ProgramVersionParts(), *v),
                    "versions do not compare both ways alike");
    }
    WWWsite1 = true;
    WWWsite2 = false;
    ResetTaskState();
    CheckVersion(false);
    return 0;
}
