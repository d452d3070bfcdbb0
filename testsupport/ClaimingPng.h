// Test helper: a small PNG file whose header claims a picture of any size, written by an independent
// Python writer (testsupport/png_header_writer.py), for the checks that refuse a picture from its
// header before decoding it.
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QString>

namespace orv::testkit {

// Writes `path`; false when the writer could not run or failed.
inline bool WriteClaimingPng(const QString& path, qint64 width, qint64 height) {
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    QProcess p;
    p.start(python, {QStringLiteral(ORV_SOURCE_DIR "/testsupport/png_header_writer.py"), path,
                     QString::number(width), QString::number(height)});
    // Generous: a loaded machine may take long to start an interpreter.
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           QFileInfo(path).size() > 0;
}

}  // namespace orv::testkit
