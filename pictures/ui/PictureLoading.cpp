// Pictures read for windows: sized, then decoded at once or on a worker thread with progress and Stop.
#include "PictureLoading.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <atomic>
#include <functional>
#include <thread>

#include "Task.h"

namespace orv {

namespace {

// The task a picture read shows when no other runs.
constexpr int16_t kReadPictureTask = 30;

using Job = std::function<PictureRead(PictureDecodeControl*)>;

PictureRead Run(const PictureInfo& info, const Job& job) {
    if (!info.refusal.isEmpty()) {
        PictureRead refused;
        refused.error = info.refusal;
        return refused;
    }
    if (info.decodeBytes <= kPictureReadOnWindowThread || !QCoreApplication::instance()) return job(nullptr);

    // A large picture: decoded beside the window thread, which waits in an event loop of its own.
    const bool ownTask = TaskState == 0;
    KeepOverlays keep;  // reading a picture leaves the drawings of the others as they are
    if (ownTask) BeginTask(kReadPictureTask);
    PictureDecodeControl control;
    PictureRead result;
    std::atomic<bool> finished{false};
    QEventLoop loop;
    std::thread worker([&] {
        result = job(&control);
        finished.store(true);
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    QTimer tick;
    tick.setInterval(100);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // Stop (or Esc) clears TaskState: the decode ends at its next row.
        if (TaskState == 0) control.stop.store(true);
        if (ownTask && TaskState != 0) SetProgress(float(control.permille.load()) / 10.0f);
    });
    tick.start();
    loop.exec();
    tick.stop();
    // The loop also ends when the program closes: the decode then stops at its next rows.
    if (!finished.load()) control.stop.store(true);
    worker.join();
    if (ownTask) {
        if (result.stopped || result.ok()) EndTask();
        else EndTaskSaying(QStringLiteral("The picture was not read."));
    }
    return result;
}

}  // namespace

PictureRead ReadPictureFile(const QString& path, qint64 extraBytes) {
    const PictureInfo info = ProbePictureFile(path);
    return Run(info, [path, extraBytes](PictureDecodeControl* control) {
        return DecodePictureFile(path, control, extraBytes);
    });
}

PictureRead ReadPictureBytes(const QByteArray& bytes, const QString& name) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const PictureInfo info = ProbePicture(buffer, name);
    return Run(info, [&bytes, name](PictureDecodeControl* control) {
        return DecodePictureBytes(bytes, name, control);
    });
}

QByteArray ClipboardPictureBytes(const QMimeData* data, QString* format) {
    if (!data) return {};
    QStringList offered;
    for (const QString& f : data->formats())
        if (f.startsWith(QLatin1String("image/"))) offered << f;
    QStringList order = {QStringLiteral("image/png"), QStringLiteral("image/bmp"), QStringLiteral("image/jpeg"),
                         QStringLiteral("image/gif"), QStringLiteral("image/tiff")};
    for (const QString& f : offered)
        if (!order.contains(f)) order << f;
    for (const QString& f : order) {
        if (!offered.contains(f)) continue;
        const QByteArray bytes = data->data(f);
        if (bytes.isEmpty()) continue;
        if (format) *format = f;
        return bytes;
    }
    return {};
}

}  // namespace orv
