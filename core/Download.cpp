// HTTP download into a file, driven on the user-interface thread so that Stop and repaints run.
//
// The answer is taken in 256-byte chunks; the kind of data is decided by the answer's first three
// bytes, however the network cut them into chunks. A server that answers with an error status (404,
// 500 ...) has not delivered the file, so that answer counts as a failure and leaves no file behind:
// its body is an error page, not the data. Each kind of download has a size cap, and the network
// layer holds only a bounded part of the answer ahead of the reader, so a server that streams
// without end costs neither memory nor disk beyond the cap.
#include "Download.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <memory>

#include "MsgBox.h"
#include "Task.h"

namespace orv {
namespace {

constexpr qint64 kChunkBytes = 256;
// How often a wait for the network wakes up to look at TaskState (the Stop request).
constexpr int kPollMs = 50;
int stallTimeoutMs = 60000;

// Runs queued events until the reply has something for us, has finished, or the poll interval ran out.
void WaitForReply(QNetworkReply* reply) {
    if (reply->isFinished() || reply->bytesAvailable() > 0) return;
    QEventLoop loop;
    QTimer poll;
    poll.setSingleShot(true);
    QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    poll.start(kPollMs);
    loop.exec();
}

bool HeadersArrived(QNetworkReply* reply) {
    return reply->isFinished() || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// The server's status code, 0 while none has come.
int StatusOf(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

// Fewer bytes than the head announced. A compressed answer is unpacked on the way, so its
// announced length is not that of what was read.
bool ShorterThanAnnounced(QNetworkReply* reply, qint64 received) {
    if (reply->hasRawHeader("Content-Encoding")) return false;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && received < length.toLongLong();
}

// Aborts a reply still running and lets Qt dispose of it.
struct ReplyCloser {
    void operator()(QNetworkReply* reply) const {
        if (!reply) return;
        reply->disconnect();
        if (!reply->isFinished()) reply->abort();
        reply->deleteLater();
    }
};

void ShowStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

}  // namespace

void SetDownloadStallTimeout(int milliseconds) {
    stallTimeoutMs = milliseconds > 0 ? milliseconds : 60000;
}

void MapFetchError() {
    MsgBox(QStringLiteral("Unabled to get Map picture\nPlease verify your internet connexion"),
           MsgButtons::Ok, MsgIcon::Warning);
}

qint64 DownloadCapOf(DownloadKind kind) {
    switch (kind) {
        case DownloadKind::Tile:
            return MaxTileDownloadBytes;
        case DownloadKind::VersionPage:
            return MaxVersionPageBytes;
        case DownloadKind::MapPicture:
            break;
    }
    return MaxMapPictureDownloadBytes;
}

QString DownloadTooLargeText(const QString& url, qint64 capBytes) {
    const QString size = capBytes >= 1024 * 1024 ? QString::number(capBytes / (1024 * 1024)) + QStringLiteral(" MB")
                                                 : QString::number(capBytes / 1024) + QStringLiteral(" KB");
    return QStringLiteral("The download of %1 was stopped: it is larger than %2.").arg(url, size);
}

bool IsRefusalStatus(int httpStatus) {
    return httpStatus != 0 && (httpStatus < 200 || httpStatus > 299);
}

DownloadResult DownloadFile(const QString& url, const QString& filePath, const QString& title,
                            bool showErrors, bool beginTask, int* httpStatus, DownloadKind kind) {
    if (httpStatus) *httpStatus = 0;
    DownloadResult result = DownloadNoConnection;
    QString statusText;
    if (beginTask) {
        BeginTask(19);
        statusText = TaskStatusText(19) + title;
        ShowStatus(statusText);
    }
    TaskStepTotal = 100;
    SetProgress(0.1f);

    auto failConnect = [&]() {
        if (showErrors)
            MsgBox(QStringLiteral("Failed connecting to internet"), MsgButtons::Ok, MsgIcon::Critical);
        return DownloadNoConnection;
    };

    const QUrl target(url);
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return failConnect();

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    // Always from the server, never from a cache.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(stallTimeoutMs);
    std::unique_ptr<QNetworkReply, ReplyCloser> reply(manager.get(request));
    reply->setReadBufferSize(DownloadReadBufferBytes);
    const qint64 cap = DownloadCapOf(kind);
    auto refuseTooLarge = [&]() {
        MsgBox(DownloadTooLargeText(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), cap),
               MsgButtons::Ok, MsgIcon::Warning);
        return DownloadFailed;
    };

    // Opening the URL: wait for the answer's head (or its end), letting queued events run. A server
    // that accepts the connection and says nothing must not hold the program beyond a Stop.
    const bool running = TaskState > 0;
    while (!HeadersArrived(reply.get())) {
        WaitForReply(reply.get());
        QCoreApplication::processEvents();
        if (running && TaskState == 0) return DownloadFailed;
    }
    const bool noAnswer = reply->error() != QNetworkReply::NoError &&
                          !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (noAnswer) return failConnect();

    if (httpStatus) *httpStatus = StatusOf(reply.get());
    QFile::remove(filePath);
    if (IsRefusalStatus(StatusOf(reply.get()))) {
        // Nothing of the file was delivered; the caller learns it as a failed read.
        if (showErrors) MapFetchError();
        return DownloadFailed;
    }
    // A length announced beyond the cap is refused before anything is written. A compressed answer
    // announces its packed length, which the unpacked data may pass: the count below catches that.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > cap) return refuseTooLarge();

    QFile file(filePath);
    // A file that cannot be made or written is a failed download, never a partial success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return DownloadFailed;

    qint64 total = 0;
    double p = 0;
    QElapsedTimer sinceShown;
    sinceShown.start();
    bool failedRead = false;
    QByteArray head;  // the answer's first bytes, which tell its kind
    while (TaskState > 0) {
        if (reply->bytesAvailable() == 0) {
            if (reply->isFinished()) {
                // A connection closed before the announced length arrived may still be reported
                // as a finished answer without error, depending on which the network code saw
                // first: the length tells a cut answer from a whole one.
                if (reply->error() != QNetworkReply::NoError || ShorterThanAnnounced(reply.get(), total))
                    failedRead = true;
                break;  // the whole answer has been taken
            }
            WaitForReply(reply.get());
            QCoreApplication::processEvents();
            continue;
        }
        const QByteArray chunk = reply->read(kChunkBytes);
        if (chunk.isEmpty()) continue;
        total += chunk.size();
        if (total > cap) {
            file.close();
            QFile::remove(filePath);
            return refuseTooLarge();
        }
        if (file.write(chunk) != chunk.size()) {
            file.close();
            QFile::remove(filePath);
            return DownloadFailed;
        }
        if (head.size() < 3) {
            head += chunk.left(3 - head.size());
            result = head.size() == 3 && head.toUpper() == "GIF" ? DownloadGif : DownloadOther;
        }
        if (p < 30)
            p += 1;
        else if (p < 60)
            p += 0.1;
        else if (p < 90)
            p += 0.01;
        else
            p += 0.001;
        if (sinceShown.elapsed() > 1000) {
            sinceShown.restart();
            if (beginTask && total > 1000)
                ShowStatus(statusText + "  " + QString::number(static_cast<qint64>(total * 0.001)) + "k");
            SetProgress(static_cast<float>(p));
        }
        QCoreApplication::processEvents();
    }

    if (failedRead) {
        file.close();
        QFile::remove(filePath);
        MapFetchError();
        return DownloadFailed;
    }
    file.close();
    if (TaskState == 0) {
        QFile::remove(filePath);
        return DownloadFailed;
    }
    return result;
}

}  // namespace orv
