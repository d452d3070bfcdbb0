// The web version check.
#include "VersionCheck.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "MsgBox.h"
#include "Paths.h"
#include "Task.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmSplash.h"

#ifndef ORV_VERSION_SITE1
#define ORV_VERSION_SITE1 ""
#endif
#ifndef ORV_VERSION_SITE2
#define ORV_VERSION_SITE2 ""
#endif

namespace orv {

namespace {
QString gSite1 = QStringLiteral(ORV_VERSION_SITE1);
QString gSite2 = QStringLiteral(ORV_VERSION_SITE2);
// Starts with every function empty. CheckVersion falls back to the Default functions below for
// exit, start and browser, but has no fallback for the download.
VersionCheckServices gServices;

// A version page is a few lines; more than this is not read.
constexpr qint64 kMaxPageBytes = 1 << 20;
// Parts longer than this are no version number.
constexpr int kMaxPartDigits = 9;

// Compares with ASCII directly, since the standard isdigit depends on the locale and is undefined
// for negative char values, which bytes above 127 can be.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// "a.b.c" with each part 1 to 9 digits.
std::optional<VersionParts> ReadVersionRun(const QByteArray& run) {
    // split keeps empty parts, so "2..7" has three parts and fails on the empty middle one, while
    // "1.2.3." has four and fails on the count.
    const QList<QByteArray> parts = run.split('.');
    if (parts.size() != 3) return std::nullopt;
    VersionParts v{};
    for (int i = 0; i < 3; ++i) {
        const QByteArray& p = parts[i];
        // Nine digits reach at most 999999999, which fits an int, so toInt below cannot overflow.
        if (p.isEmpty() || p.size() > kMaxPartDigits) return std::nullopt;
        v[static_cast<size_t>(i)] = p.toInt();
    }
    return v;
}

// File names are appended directly to the result, so it needs the slash. A blank text stays empty
// instead of becoming "/", because callers take an empty address as no site.
QString WithSlash(QString base) {
    base = base.trimmed();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base;
}

// close() returns false when the window refuses to close. That, like a missing main window, stops
// CheckVersion from starting the updater.
bool DefaultExit() {
    frmMain* main = MainWindow();
    return main && main->close();
}

// Detached, because the started program has to outlive this one.
bool DefaultStart(const QString& program, const QStringList& arguments) {
    return QProcess::startDetached(program, arguments);
}

bool DefaultBrowser(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

// A file that cannot be opened gives an empty page, which later counts as no version found. The
// file is closed before removal because Windows does not delete an open file.
QByteArray ReadPage(const QString& path) {
    QFile file(path);
    QByteArray page;
    if (file.open(QIODevice::ReadOnly)) page = file.read(kMaxPageBytes);
    file.close();
    QFile::remove(path);
    return page;
}
}  // namespace

QString VersionSiteAddress(int site) {
    return WithSlash(site == 1 ? gSite1 : gSite2);
}

void SetVersionSiteAddresses(const QString& site1, const QString& site2) {
    gSite1 = site1;
    gSite2 = site2;
}

// In a page with "4.01" before "2.7.16" the first run has two parts and is passed over, and the
// second is returned. A point directly after the number belongs to the run, so "2.7.16." is
// refused.
std::optional<VersionParts> PublishedVersion(const QByteArray& page) {
    qsizetype i = 0;
    const qsizetype n = page.size();
    while (i < n) {
        if (!IsDigit(page[i]) && page[i] != '.') {
            ++i;
            continue;
        }
        // A run of digits and points, read whole: only a run of exactly three numbers is a version.
        const qsizetype start = i;
        while (i < n && (IsDigit(page[i]) || page[i] == '.')) ++i;
        if (auto v = ReadVersionRun(page.mid(start, i - start))) return v;
    }
    return std::nullopt;
}

QString VersionText(const VersionParts& v) {
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}

// The first differing part decides, compared as a number: 2.7.16 against 2.10.0 gives -1 because 7
// is below 10, where a comparison of texts would say the opposite.
int CompareVersions(const VersionParts& a, const VersionParts& b) {
    for (size_t i = 0; i < 3; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

VersionParts ProgramVersionParts() {
    const QVersionNumber v = ProgramVersion();
    // QVersionNumber gives 0 for a part that is absent, so a version of 2.7 becomes 2.7.0.
    return {v.majorVersion(), v.minorVersion(), v.microVersion()};
}

// Replaces the whole set: a function left empty in the new one does not keep its earlier value.
void SetVersionCheckServices(VersionCheckServices services) {
    gServices = std::move(services);
}

QString UpdaterPath() {
    // The name is joined without a separator, so ProgramFolder has to end in one.
    return ProgramFolder() + QStringLiteral("ovupdate");
}

// Every way of getting no page leaves `page` empty and meets at the parsing step, which reports it
// or stays quiet. When there is a version, `base` names the site it came from, and the updater and
// the download page use that same site.
void CheckVersion(bool interactive) {
    const QString site1 = VersionSiteAddress(1), site2 = VersionSiteAddress(2);
    // A site takes part only when it is both ticked in the options and has an address.
    const bool use1 = WWWsite1 && !site1.isEmpty();
    const bool use2 = WWWsite2 && !site2.isEmpty();
    QByteArray page;
    QString base;
    if (interactive && !use1 && !use2) {
        // The options only tick the sites this copy names; without an address there is nothing to tick.
        if (site1.isEmpty() && site2.isEmpty())
            MsgBox(QStringLiteral("This copy of the program names no web site to look for a newer version at, so "
                                  "the version cannot be checked."),
                   MsgButtons::Ok, MsgIcon::Warning);
        else
            MsgBox(QStringLiteral("No site defined in Internet options") +
                       QStringLiteral("\r\nTick a \"Check at\" site on the \"Web update\" page of the Internet "
                                      "options."),
                   MsgButtons::Ok, MsgIcon::Warning);
    } else if (gServices.download) {
        // A private folder for the page, removed with everything in it.
        QTemporaryDir folder(QDir(TempFolder.isEmpty() ? GetTempDir() : TempFolder).filePath("ovsXXXXXX"));
        // If the folder could not be created the path is empty and the loop skips both sites,
        // which ends like a check that nobody answered.
        const QString path = folder.isValid() ? folder.filePath(QStringLiteral("ovstmp~1.html")) : QString();
        bool answered = false;
        // Site 1 goes first and site 2 is tried only when the first download fails. A site that
        // answers with a page holding no version still ends the search. Sites not in use stand as
        // empty texts and are skipped.
        for (const QString& site : {use1 ? site1 : QString(), use2 ? site2 : QString()}) {
            if (answered || site.isEmpty() || path.isEmpty()) continue;
            answered = gServices.download(site + QStringLiteral("version.html"), path);
            if (answered) base = site;
        }
        // The page must be read inside this block, because the folder and its contents go when
        // `folder` leaves scope.
        if (answered) page = ReadPage(path);
    }
    // The download's task, if one is still running; a check that asked nothing ends none.
    if (TaskState != 0) EndTask();

    const std::optional<VersionParts> published = PublishedVersion(page);
    if (!published) {
        // Asked from the menu, a check that found nothing says so; at start-up it stays quiet.
        if (interactive && (use1 || use2)) {
            QStringList asked;
            if (use1) asked << site1 + QStringLiteral("version.html");
            if (use2) asked << site2 + QStringLiteral("version.html");
            // An empty base means no download succeeded; otherwise a page came but held no
            // version. The two cases get different messages.
            MsgBox(base.isEmpty() ? QStringLiteral("No web site answered (") + asked.join(QStringLiteral(", ")) +
                                        QStringLiteral("): the version cannot be checked now.")
                                  : QStringLiteral("The page ") + base + QStringLiteral("version.html names no version: "
                                                                                         "the version cannot be checked."),
                   MsgButtons::Ok, MsgIcon::Warning);
        }
        return;
    }
    const VersionParts current = ProgramVersionParts();
    // A program newer than the published version also counts as up to date: 2.8.0 against a
    // published 2.7.16 gives -1.
    if (CompareVersions(*published, current) <= 0) {
        MsgBox(QStringLiteral("Actual version ") + VersionText(current) + QStringLiteral(" is up-to-date"),
               MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    if (MsgBox(QStringLiteral("New version ") + VersionText(*published) +
                   QStringLiteral(" is available. Get new version ?"),
               MsgButtons::YesNo, MsgIcon::Information) != MsgResult::Yes)
        return;
    const QFileInfo updater(UpdaterPath());
    // A missing file, a folder or a file without execute permission leads to the download page
    // instead.
    if (updater.isFile() && updater.isExecutable()) {
        // The updater replaces the program's files: it runs only once the program has ended.
        const bool ending = gServices.exitProgram ? gServices.exitProgram() : DefaultExit();
        // The user can still cancel the exit, and then the updater must not run beside the open
        // program.
        if (!ending) return;
        // One list element is one argument, so the address needs no quoting. It tells the updater
        // which site answered.
        const QStringList arguments{QStringLiteral("E,") + base};
        const bool started = gServices.startProgram ? gServices.startProgram(updater.filePath(), arguments)
                                                    : DefaultStart(updater.filePath(), arguments);
        // This is reached after the exit was accepted, so the message gives the address for
        // downloading by hand.
        if (!started)
            MsgBox(QStringLiteral("The updater ") + updater.filePath() +
                       QStringLiteral(" could not be started.\r\nThe new version can be downloaded from ") +
                       base + QStringLiteral("download.html"),
                   MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const QUrl download(base + QStringLiteral("download.html"));
    const bool shown = gServices.openInBrowser ? gServices.openInBrowser(download) : DefaultBrowser(download);
    if (!shown)
        MsgBox(QStringLiteral("The download page ") + download.toString() +
                   QStringLiteral(" could not be shown: no web browser was found.\r\nOpen that address in a "
                                  "web browser to get version ") +
                   VersionText(*published) + QLatin1Char('.'),
               MsgButtons::Ok, MsgIcon::Warning);
}

}  // namespace orv
