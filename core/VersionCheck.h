// The web version check: the version published on the product's version sites against the
// program's own, and the offer of a newer one (the updater when installed, else the download page).
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <array>
#include <functional>
#include <optional>

namespace orv {

// The base address (ending in "/") of version site 1 (the product site's "ovs/" folder) or 2 (the
// author's page), as this build was configured; empty when the build names none.
QString VersionSiteAddress(int site);
// Other addresses for the run (tests); empty texts leave a site without an address.
void SetVersionSiteAddresses(const QString& site1, const QString& site2);

// Three version numbers, major first.
using VersionParts = std::array<int, 3>;

// The version a version page publishes: the first group of three whole numbers joined by single
// points that stands apart from other digits and points ("Version 2.7.16 of 2005" gives 2.7.16;
// "4.01" or "1.2.3.4" hold none). Nothing when the page holds no such group.
std::optional<VersionParts> PublishedVersion(const QByteArray& page);
QString VersionText(const VersionParts& v);
// Negative, 0 or positive as `a` is older than, the same as or newer than `b`, part by part.
int CompareVersions(const VersionParts& a, const VersionParts& b);
// The program's own version (Major.Minor.Revision).
VersionParts ProgramVersionParts();

// What the check uses of the rest of the program.
struct VersionCheckServices {
    // Fetches `url` into `path` as a task of its own (task 19, left running); true only when an
    // answer arrived (not a refusal, not a picture).
    std::function<bool(const QString& url, const QString& path)> download;
    // The main window's exit sequence; true when the program is ending (the user may cancel it).
    std::function<bool()> exitProgram;
    // Starts another program, detached, with an argument list; true when it started.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Shows a page in the desktop's web browser; true when a browser took it.
    std::function<bool(const QUrl& url)> openInBrowser;
};
// Installs the services; the missing ones take the program's own (the main window's closing,
// QProcess, the desktop's browser). Without a download nothing is ever fetched.
void SetVersionCheckServices(VersionCheckServices services);

// The updater program beside the program (it may not exist).
QString UpdaterPath();

// Fetches the version page of the first enabled site that answers and compares. `interactive` is
// true from the Help menu (it then says when no site is enabled) and false at start-up. A newer
// version the user asks for that can be had neither through the updater nor through a browser is
// said so, with the address of the download page.
void CheckVersion(bool interactive);

}  // namespace orv
