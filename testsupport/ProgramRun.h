// Test helper: starts the built ORVESA in report mode with a private home and reads its report.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

namespace orv::testkit {

// The diagnostic report: "message <text>" and "picture key=value ... caption=<text>" lines.
struct ProgramReport {
    QStringList messages;
    std::vector<std::map<QString, QString>> pictures;
};

inline ProgramReport ParseProgramReport(const QString& path) {
    ProgramReport r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("message "))) {
            r.messages << line.mid(8);
        } else if (line.startsWith(QLatin1String("picture "))) {
            std::map<QString, QString> p;
            const qsizetype captionAt = line.indexOf(QLatin1String(" caption="));
            const QString head = captionAt < 0 ? line.mid(8) : line.mid(8, captionAt - 8);
            for (const QString& kv : head.split(' ', Qt::SkipEmptyParts)) {
                const qsizetype eq = kv.indexOf('=');
                if (eq > 0) p[kv.left(eq)] = kv.mid(eq + 1);
            }
            if (captionAt >= 0) p["caption"] = line.mid(captionAt + 9);
            r.pictures.push_back(p);
        }
    }
    return r;
}

// A private home (HOME and the XDG folders inside `dir`) for one run of the program.
inline bool MakePrivateHome(const QTemporaryDir& dir) {
    if (!dir.isValid()) return false;
    for (const char* sub : {"home", "config", "data", "cache", "runtime"})
        if (!QDir(dir.path()).mkpath(QString::fromLatin1(sub))) return false;
    return QFile::setPermissions(dir.filePath("runtime"),
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Runs `program` with `arguments` in the private home of `dir`, in report mode writing to
// `reportPath`, under xvfb-run when it is installed (offscreen otherwise). Returns the exit code,
// -1 when the program did not end (it is then killed with its display server), -2 on a crash.
inline int RunProgramInPrivateHome(const QTemporaryDir& dir, const QString& program, const QStringList& arguments,
                                   const QString& reportPath, QString* output) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", dir.filePath("home"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_DATA_HOME", dir.filePath("data"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.insert("ORV_SMOKE_REPORT", reportPath);
    QProcess p;
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (!xvfb.isEmpty()) {
        env.remove("QT_QPA_PLATFORM");
        env.remove("DISPLAY");
        p.setProgram(xvfb);
        p.setArguments(QStringList{"-a", program} + arguments);
    } else {
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProgram(program);
        p.setArguments(arguments);
    }
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Its own process group, so that a hung run is ended together with its display server.
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    p.start();
    if (!p.waitForFinished(180000)) {
        if (p.processId() > 0) ::kill(-static_cast<pid_t>(p.processId()), SIGKILL);
        p.waitForFinished();
        if (output) *output = QString::fromLocal8Bit(p.readAll());
        return -1;
    }
    if (output) *output = QString::fromLocal8Bit(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

}  // namespace orv::testkit
