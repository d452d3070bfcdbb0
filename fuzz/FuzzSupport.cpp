/*
 * Sets up one temporary folder for the run and gives harnesses helpers that write, patch and
 * compare data in it. Init has to come first, since Workspace and each helper that builds a path
 * from it use the folder Init creates. The folder and the message count live in file-level
 * variables, so what one input leaves there is still present for the next. Failures end in Check
 * or CheckSame, which print to stderr and abort.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "MsgBox.h"
#include "Paths.h"
#include "SettingsStore.h"

namespace orv::fuzz {

namespace {

// The folder is deleted when this is destroyed at a normal exit. An abort runs no destructors, so
// the workspace of a failed run stays on disk.
std::unique_ptr<QTemporaryDir> gDir;
int gMessages = 0;
QString gLastMessage;

MsgResult Unchanging(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok:
            return MsgResult::Ok;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::AbortRetryIgnore:
            return MsgResult::Ignore;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            return MsgResult::Cancel;
    }
    // Reached only by a value outside the cases above.
    return MsgResult::Cancel;
}

QString gOriginalFolder;

// The harness works in its workspace, and some readers change the current folder: folders and
// files named on the command line are made absolute first, and an input that fails is written to
// the folder the harness was started in unless the command line says where.
void AbsolutePaths(int* argc, char*** argv) {
    // Both lists are static because *argv points into them after the return.
    static std::vector<QByteArray> kept;
    static std::vector<char*> args;
    const QDir start(gOriginalFolder);
    auto absolute = [&](const QByteArray& path) {
        QByteArray p = QFile::encodeName(start.absoluteFilePath(QFile::decodeName(path)));
        // libFuzzer puts a file name straight after the artifact prefix, so a final slash must
        // survive: "out/" given in /w has to become "/w/out/", not "/w/out".
        if (path.endsWith('/') && !p.endsWith('/')) p += '/';
        return p;
    };
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        QByteArray a((*argv)[i]);
        // Argument 0, the program name, takes the other branch, matches no flag there and is kept
        // unchanged.
        if (i > 0 && !a.startsWith('-')) {
            a = absolute(a);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict="}) {
                if (!a.startsWith(flag)) continue;
                // Started in /w, "-dict=a.dict" becomes "-dict=/w/a.dict".
                a = flag + absolute(a.mid(qsizetype(std::strlen(flag))));
                if (std::strcmp(flag, "-artifact_prefix=") == 0) artifactPrefix = true;
            }
        }
        kept.push_back(a);
    }
    if (!artifactPrefix)
        kept.push_back("-artifact_prefix=" + absolute(QFile::encodeName(gOriginalFolder)) + '/');
    // Pointers are taken once the list is complete. The closing null is not counted in *argc.
    for (QByteArray& a : kept) args.push_back(a.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(kept.size());
    *argv = args.data();
}

// The printed length is the full one even when the dump is cut: 600 bytes print as "600 bytes:",
// 512 hex pairs and " ...".
void Hex(const QByteArray& bytes) {
    const QByteArray shown = bytes.left(512);
    std::fprintf(stderr, "  %d bytes: %s%s\n", int(bytes.size()), shown.toHex(' ').constData(),
                 bytes.size() > shown.size() ? " ..." : "");
}

}  // namespace

void Init(int* argc, char*** argv) {
    // Must precede the QApplication, which picks its platform when constructed. A platform already
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    // The application lives for the whole run; libFuzzer's argument list stays with libFuzzer.
    static int appArgc = 1;
    // QApplication keeps using argc and argv after construction, so they must outlive this call.
    static char name[] = "orv_fuzz";
    static char* appArgv[] = {name, nullptr};
    new QApplication(appArgc, appArgv);
    QApplication::setOrganizationName("Orvessa");
    QApplication::setApplicationName("Orvessa");

    // Read before setCurrent below. Afterwards AbsolutePaths would resolve the command line
    // against the workspace.
    gOriginalFolder = QDir::currentPath();
    gDir = std::make_unique<QTemporaryDir>();
    if (!gDir->isValid()) {
        std::fprintf(stderr, "no temporary folder for the workspace\n");
        std::abort();
    }
    const QString root = gDir->path() + QLatin1Char('/');
    SetUserDataFolder(root);
    SetProgramFolder(root);
    SetSettingsFile(root + QStringLiteral("settings.ini"));
    QDir::setCurrent(root);
    SetMsgAnswerer([](const QString& text, MsgButtons buttons, MsgIcon) {
        ++gMessages;
        gLastMessage = text;
        return Unchanging(buttons);
    });
    AbsolutePaths(argc, argv);
}

QString Workspace() {
    return gDir->path() + QLatin1Char('/');
}

QString WriteFile(const QString& name, const QByteArray& bytes) {
    const QString path = Workspace() + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write aborts too, so a harness never goes on with a truncated input. The file is
    // closed on return, before the caller uses the path.
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
          "cannot write an input file into the workspace");
    return path;
}

QString WriteFile(const QString& name, const uint8_t* data, size_t size) {
    // Bytes only wraps the caller's memory, which is enough because it is written out before this
    // returns.
    return WriteFile(name, Bytes(data, size));
}

// Removing a name that does not exist does nothing, as the result of the removal is ignored.
void Remove(const QString& name) {
    const QString path = Workspace() + name;
    if (QFileInfo(path).isDir())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

QString MakeZeroFile(const QString& name, qint64 size) {
    const QString path = Workspace() + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncating first drops old contents, so the resize fills the whole length with zeros.
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(size), "cannot make a tile file");
    return path;
}

Patch::Patch(const QString& path, qint64 offset, const QByteArray& bytes)
    : path_(path), offset_(offset), length_(0) {
    QFile f(path_);
    Check(f.open(QIODevice::ReadWrite), "cannot open a tile file");
    // The file keeps its size: a patch reaching past its end is cut.
    offset_ = std::clamp<qint64>(offset_, 0, f.size());
    // In a 100-byte file, 20 bytes at offset 90 give length 10. Offset 150 is clamped to 100 and
    // gives length 0, so nothing is written.
    length_ = std::min<qint64>(bytes.size(), f.size() - offset_);
    Check(f.seek(offset_) && f.write(bytes.constData(), length_) == length_, "cannot patch a tile file");
}

// Writes zeros, not the earlier bytes, so the patched range must have been zero before, as
// MakeZeroFile leaves it.
Patch::~Patch() {
    QFile f(path_);
    Check(f.open(QIODevice::ReadWrite) && f.seek(offset_) && f.write(QByteArray(length_, '\0')) == length_,
          "cannot restore a tile file");
}

int MessagesShown() {
    return gMessages;
}

QString LastMessage() {
    return gLastMessage;
}

// A plain function, so its argument is evaluated in every build. Callers here open and write files
// inside that argument.
void Check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "\nFAILED CHECK: %s\n", what);
    std::abort();
}

void CheckSame(const QByteArray& first, const QByteArray& second, const char* what) {
    if (first == second) return;
    std::fprintf(stderr, "\nFAILED CHECK: %s\n", what);
    Hex(first);
    Hex(second);
    std::abort();
}

namespace {

struct Piece {
    bool number;
    QByteArray text;
};

// A text split into numbers and what lies between them.
std::vector<Piece> Pieces(const QByteArray& text) {
    // "N45.5, 1e3" splits into "N", "45.5", ", " and "1e3". A sign belongs to the number after it,
    // so "1-2" gives "1" and "-2" with nothing between.
    static const QRegularExpression number(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    std::vector<Piece> pieces;
    const QString s = QString::fromLatin1(text);
    qsizetype at = 0;
    for (auto it = number.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > at) pieces.push_back({false, s.mid(at, m.capturedStart() - at).toLatin1()});
        pieces.push_back({true, m.captured().toLatin1()});
        at = m.capturedEnd();
    }
    if (at < s.size()) pieces.push_back({false, s.mid(at).toLatin1()});
    return pieces;
}

bool CloseNumbers(const QByteArray& a, const QByteArray& b) {
    // Equal spellings pass unconverted, so a number too large for a double still matches itself.
    if (a == b) return true;
    const double x = a.toDouble(), y = b.toDouble();
    // The tolerance is relative: 1.000000 and 1.000001 match, 1.000000 and 1.000003 do not. Near
    // zero it shrinks as well, so 0 matches only another zero.
    return std::fabs(x - y) <= 2e-6 * std::max(std::fabs(x), std::fabs(y));
}

}  // namespace

void CheckSameText(const QByteArray& first, const QByteArray& second, const char* what) {
    if (first == second) return;
    const std::vector<Piece> a = Pieces(first), b = Pieces(second);
    // Differing piece counts end the comparison here, which keeps b[i] in range below.
    bool same = a.size() == b.size();
    for (size_t i = 0; same && i < a.size(); ++i)
        same = a[i].number == b[i].number &&
               (a[i].number ? CloseNumbers(a[i].text, b[i].text) : a[i].text == b[i].text);
    // The texts are known to differ by now, so this call always prints both and aborts.
    if (!same) CheckSame(first, second, what);
}

}  // namespace orv::fuzz
