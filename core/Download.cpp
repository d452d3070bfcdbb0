// HTTP download into a file, driven on the user-interface thread so that Stop and repaints run.
//
// The answer is taken in 256-byte chunks; the kind of data is decided by the answer's first three
// bytes, however the network cut them into chunks. A server that answers with an error status (404,
// 500 ...) has not delivered the file, so that answer counts as a failure and leaves no file behind:
// its body is an error page, not the data. Each kind of download has a size cap, and the network
// layer holds only a bounded part of the answer ahead of the reader, so a server that streams
// without end costs neither memory nor disk beyond the cap. An answer that ends without any data
// (an empty body) leaves no file: an empty file would pass for a download that worked.
//
// Qt ends a chunked answer at a chunk size it cannot read (ffffffffffffffff, text) as if that were
// the closing zero chunk, and keeps what came before it as the whole answer. A chunked answer is
// therefore read again over a socket of its own, chunk by chunk, where an answer cut short, at a size
// that cannot be read or anywhere else before its closing chunk, is a broken one.
#include "Download.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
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

// Where the answer's body comes from: Qt's reply, or the chunked reader below.
class AnswerBody {
public:
    virtual ~AnswerBody() = default;
    virtual qint64 available() const = 0;
    virtual QByteArray read(qint64 max) = 0;
    // Nothing more will come (whole or broken).
    virtual bool ended() const = 0;
    // The answer ended before it was whole, or could not be read.
    virtual bool broken() const = 0;
    // Lets queued events run until something arrives, the answer ends or the poll interval ran out.
    virtual void wait() = 0;
};

class ReplyBody : public AnswerBody {
public:
    explicit ReplyBody(QNetworkReply* reply) : reply_(reply) {}
    qint64 available() const override { return reply_->bytesAvailable(); }
    QByteArray read(qint64 max) override {
        QByteArray chunk = reply_->read(max);
        received_ += chunk.size();
        return chunk;
    }
    bool ended() const override { return reply_->isFinished() && reply_->bytesAvailable() == 0; }
    // A connection closed before the announced length arrived may still be reported as a finished
    // answer without error, depending on which the network code saw first: the length tells a cut
    // answer from a whole one.
    bool broken() const override {
        return reply_->error() != QNetworkReply::NoError || ShorterThanAnnounced(reply_, received_);
    }
    void wait() override { WaitForReply(reply_); }

private:
    QNetworkReply* reply_;
    qint64 received_ = 0;
};

// An HTTP/1.1 GET of one address over a socket of its own (TLS for https), its answer's body
// decoded strictly: chunks up to the closing zero chunk, a body of its announced length, or one
// that ends when the server closes. Only a 2xx answer is read; anything that does not follow the
// protocol, or ends early, is broken. The socket holds at most DownloadReadBufferBytes ahead of the
// reader and the decoded bytes waiting are as few.
class ChunkedBody : public AnswerBody {
public:
    explicit ChunkedBody(const QUrl& url) {
        const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
        const quint16 port = quint16(url.port(tls ? 443 : 80));
        if (tls && QSslSocket::supportsSsl()) {
            auto* ssl = new QSslSocket;
            socket_.reset(ssl);
            socket_->setReadBufferSize(DownloadReadBufferBytes);
            ssl->connectToHostEncrypted(url.host(), port);
        } else if (tls) {
            state_ = Broken;
            return;
        } else {
            socket_ = std::make_unique<QTcpSocket>();
            socket_->setReadBufferSize(DownloadReadBufferBytes);
            socket_->connectToHost(url.host(), port);
        }
        QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty()) target = "/";
        if (url.hasQuery()) target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
        if (url.port() >= 0) host += ':' + QByteArray::number(url.port());
        // Written once the connection stands; the socket keeps it until then.
        socket_->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                       "\r\nUser-Agent: Mozilla/5.0\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
        quiet_.start();
    }
    ~ChunkedBody() override {
        if (socket_) socket_->abort();
    }

    qint64 available() const override { return out_.size(); }
    QByteArray read(qint64 max) override {
        pump();
        QByteArray chunk = out_.left(max);
        out_.remove(0, chunk.size());
        pump();
        return chunk;
    }
    bool ended() const override { return out_.isEmpty() && (state_ == Done || state_ == Broken); }
    bool broken() const override { return state_ == Broken; }
    void wait() override {
        pump();
        if (!out_.isEmpty() || state_ == Done || state_ == Broken) return;
        QEventLoop loop;
        QTimer poll;
        poll.setSingleShot(true);
        QObject::connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QIODevice::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(socket_.get(), &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        poll.start(kPollMs);
        loop.exec();
        pump();
        // A server that goes silent is given up as Qt's own transfers are.
        if (state_ != Done && state_ != Broken && quiet_.elapsed() > stallTimeoutMs) state_ = Broken;
    }

private:
    enum State { Head, Size, Data, DataEnd, Trailer, Length, ToClose, Done, Broken };
    static constexpr qint64 kMostHeadBytes = 64 * 1024;
    static constexpr qsizetype kMostSizeLine = 1024;
    // Bytes held undecoded (a whole head fits), and decoded bytes waiting for the reader.
    static constexpr qsizetype kMostHeld = kMostHeadBytes + 4096;
    static constexpr qsizetype kMostDecoded = 16 * 1024;

    // Takes what the socket holds, as far as the bytes held and those decoded leave room.
    void pump() {
        if (!socket_) return;
        while (state_ != Done && state_ != Broken) {
            if (in_.size() < kMostHeld && socket_->bytesAvailable() > 0) {
                in_ += socket_->read(kMostHeld - in_.size());
                quiet_.restart();
            }
            if (!step()) break;
        }
        if (state_ == Done || state_ == Broken) return;
        // The server closed the connection and everything it sent has been taken.
        if (socket_->state() != QAbstractSocket::UnconnectedState || socket_->bytesAvailable() > 0) return;
        if (state_ == ToClose) {
            if (in_.isEmpty()) state_ = Done;
        } else if (!enough(true)) {
            state_ = Broken;  // the answer ends before it is whole
        }
    }

    // Whether the bytes held are enough for a step (`anyRoom`: as if the decoded bytes left room).
    bool enough(bool anyRoom = false) const {
        const bool room = anyRoom || out_.size() < kMostDecoded;
        switch (state_) {
            case Head:
                return in_.contains("\r\n\r\n") || in_.size() > kMostHeadBytes;
            case Size:
            case Trailer:
                return in_.contains('\n') || in_.size() > kMostSizeLine;
            case Data:
            case Length:
            case ToClose:
                return !in_.isEmpty() && room;
            case DataEnd:
                return in_.size() >= 2 || in_.startsWith('\n');
            default:
                return false;
        }
    }

    // One step of the decoding; false when it needs more bytes.
    bool step() {
        if (!enough()) return false;
        switch (state_) {
            case Head:
                return head();
            case Size: {
                const QByteArray line = takeLine();
                if (line.isNull()) return fail();
                const QByteArray digits = line.left(line.indexOf(';') < 0 ? line.size() : line.indexOf(';')).trimmed();
                qint64 size = 0;
                if (digits.isEmpty() || digits.size() > 15) return fail();
                for (const char c : digits) {
                    const int v = QByteArrayView("0123456789abcdef").indexOf(char(c | 0x20));
                    if (v < 0) return fail();
                    size = size * 16 + v;
                }
                left_ = size;
                state_ = size == 0 ? Trailer : Data;
                return true;
            }
            case Data:
            case Length:
            case ToClose: {
                const qint64 room = kMostDecoded - out_.size();
                const qint64 n = state_ == ToClose ? std::min<qint64>(in_.size(), room)
                                                   : std::min({left_, qint64(in_.size()), room});
                out_ += in_.left(n);
                in_.remove(0, n);
                if (state_ != ToClose) left_ -= n;
                if (state_ != ToClose && left_ == 0) state_ = state_ == Data ? DataEnd : Done;
                return true;
            }
            case DataEnd:
                if (in_.startsWith("\r\n")) in_.remove(0, 2);
                else if (in_.startsWith('\n')) in_.remove(0, 1);
                else return fail();
                state_ = Size;
                return true;
            case Trailer: {
                const QByteArray line = takeLine();
                if (line.isNull()) return fail();
                if (line.isEmpty()) state_ = Done;
                else if ((trailerBytes_ += line.size()) > kMostHeadBytes) return fail();
                return true;
            }
            default:
                return false;
        }
    }

    // The line at the start of the bytes held, without its end; null when it is too long.
    QByteArray takeLine() {
        const qsizetype end = in_.indexOf('\n');
        if (end < 0 || end > kMostSizeLine) return QByteArray();
        QByteArray line = in_.left(end);
        in_.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        return line.isNull() ? QByteArray("") : line;
    }

    bool head() {
        const qsizetype end = in_.indexOf("\r\n\r\n");
        if (end < 0) return fail();
        const QList<QByteArray> lines = in_.left(end).split('\n');
        in_.remove(0, end + 4);
        const QList<QByteArray> status = lines.front().trimmed().split(' ');
        if (status.size() < 2 || !status[0].startsWith("HTTP/1.")) return fail();
        bool ok = false;
        const int code = status[1].toInt(&ok);
        if (!ok || code < 200 || code > 299) return fail();
        bool chunked = false;
        qint64 length = -1;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon < 0) continue;
            const QByteArray name = lines[i].left(colon).trimmed().toLower();
            const QByteArray value = lines[i].mid(colon + 1).trimmed().toLower();
            if (name == "transfer-encoding") chunked = value.split(',').last().trimmed() == "chunked";
            if (name == "content-length") {
                length = value.toLongLong(&ok);
                if (!ok || length < 0) return fail();
            }
        }
        if (chunked) {
            state_ = Size;
        } else if (length >= 0) {
            state_ = length == 0 ? Done : Length;
            left_ = length;
        } else {
            state_ = ToClose;
        }
        return true;
    }

    bool fail() {
        state_ = Broken;
        return false;
    }

    std::unique_ptr<QTcpSocket> socket_;
    QByteArray in_;   // bytes of the answer not yet decoded
    QByteArray out_;  // decoded body bytes not yet read
    State state_ = Head;
    qint64 left_ = 0;  // bytes of the current chunk, or of the body, still to come
    qint64 trailerBytes_ = 0;
    QElapsedTimer quiet_;
};

bool IsChunked(QNetworkReply* reply) {
    const QList<QByteArray> codings = reply->rawHeader("Transfer-Encoding").toLower().split(',');
    return !codings.isEmpty() && codings.last().trimmed() == "chunked";
}

void ShowStatus(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

// The address as shown in messages: without user name, password or query (a query may carry a
// service's access token).
QString Shown(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

// What the server said with a refusal: at most `limit` bytes of its body, read while the task runs.
QByteArray SmallBody(QNetworkReply* reply, qint64 limit) {
    QByteArray body;
    const bool running = TaskState > 0;
    while (body.size() < limit) {
        if (reply->bytesAvailable() > 0) {
            body += reply->read(limit - body.size());
            continue;
        }
        if (reply->isFinished()) break;
        WaitForReply(reply);
        QCoreApplication::processEvents();
        if (running && TaskState == 0) break;
    }
    return body;
}

QString RefusalText(QNetworkReply* reply, int status, const QString& contentType, const QByteArray& body) {
    QString text = QStringLiteral("Unabled to get Map picture\nThe server answered %1").arg(status);
    const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
    if (!phrase.isEmpty()) text += QLatin1Char(' ') + phrase;
    if (!contentType.isEmpty()) text += QStringLiteral(" (") + contentType + QLatin1Char(')');
    const QString own = ServerShortText(body);
    if (!own.isEmpty()) text += QStringLiteral(": \"") + own + QLatin1Char('"');
    return text + QLatin1Char('.');
}

}  // namespace

QString ServerShortText(const QByteArray& body, int maxChars) {
    if (body.isEmpty() || body.contains('\0')) return {};
    QString text = QString::fromUtf8(body);
    // Scripts, styles and comments say nothing to the user; tags are markup.
    static const QRegularExpression hidden(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>|<!--.*?-->"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    text.remove(hidden);
    text.replace(tag, QStringLiteral(" "));
    const std::pair<const char*, const char*> entities[] = {
        {"&nbsp;", " "}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [name, plain] : entities)
        text.replace(QLatin1String(name), QLatin1String(plain), Qt::CaseInsensitive);
    text = text.simplified();
    for (const QChar c : text)
        if (!c.isPrint()) return {};
    if (text.isEmpty() || text.size() > maxChars) return {};
    return text;
}

QString NotAPictureText(const QString& filePath, const QString& contentType) {
    QFile file(filePath);
    const qint64 size = file.size();
    QByteArray head;
    if (file.open(QIODevice::ReadOnly)) head = file.read(64 * 1024);
    const QString kind = contentType.trimmed().isEmpty() ? QStringLiteral("data of no named type") : contentType.trimmed();
    QString text = QStringLiteral("Unabled to get Map picture\nThe server sent %1 (%2 bytes), not a picture")
                       .arg(kind)
                       .arg(size);
    const QString own = size <= head.size() ? ServerShortText(head) : QString();
    if (!own.isEmpty()) text += QStringLiteral(": \"") + own + QLatin1Char('"');
    return text + QLatin1Char('.');
}

void NotAPictureError(const QString& filePath, const QString& contentType) {
    MsgBox(NotAPictureText(filePath, contentType), MsgButtons::Ok, MsgIcon::Warning);
}

QString NoDataText(const QString& url) {
    return QStringLiteral("The server answered %1 without any data: nothing was downloaded.").arg(url);
}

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
                            bool showErrors, bool beginTask, int* httpStatus, DownloadKind kind,
                            DownloadAnswer* answer) {
    if (httpStatus) *httpStatus = 0;
    DownloadAnswer got;
    // Whatever path the routine leaves by, the caller learns what came back.
    struct Hand {
        DownloadAnswer* to;
        const DownloadAnswer& from;
        ~Hand() {
            if (to) *to = from;
        }
    } hand{answer, got};
    auto warn = [&](const QString& text, MsgIcon icon) {
        MsgBox(text, MsgButtons::Ok, icon);
        got.reported = true;
    };
    DownloadResult result = DownloadNoConnection;
    QString statusText;
    // The bar is the download's only in its own task: a caller that runs its task over many
    // downloads (tiles, sheets) keeps the bar it shows.
    if (beginTask) {
        BeginTask(19);
        statusText = TaskStatusText(19) + title;
        ShowStatus(statusText);
        TaskStepTotal = 100;
        SetProgress(0.1f);
    }

    auto failConnect = [&]() {
        if (showErrors) warn(QStringLiteral("Failed connecting to internet"), MsgIcon::Critical);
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
        warn(DownloadTooLargeText(Shown(target), cap), MsgIcon::Warning);
        return DownloadFailed;
    };
    auto failWrite = [&](const QString& why) {
        warn(QStringLiteral("The download of %1 could not be written to %2: %3").arg(Shown(target), filePath, why),
             MsgIcon::Warning);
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

    got.httpStatus = StatusOf(reply.get());
    got.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (httpStatus) *httpStatus = got.httpStatus;
    QFile::remove(filePath);
    if (IsRefusalStatus(got.httpStatus)) {
        // Nothing of the file was delivered; the caller learns it as a failed read. The user hears
        // what the server answered, which is no matter of the connection.
        if (showErrors)
            warn(RefusalText(reply.get(), got.httpStatus, got.contentType, SmallBody(reply.get(), 16 * 1024)),
                 MsgIcon::Warning);
        return DownloadFailed;
    }
    // A length announced beyond the cap is refused before anything is written. A compressed answer
    // announces its packed length, which the unpacked data may pass: the count below catches that.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() > cap) return refuseTooLarge();

    // A chunked answer is read again, chunk by chunk, where an answer cut short is told from a whole
    // one (see above); any other comes from Qt's reply.
    std::unique_ptr<AnswerBody> body;
    if (IsChunked(reply.get())) {
        const QUrl answered = reply->url();  // after any redirection
        reply.reset();
        body = std::make_unique<ChunkedBody>(answered);
    } else {
        body = std::make_unique<ReplyBody>(reply.get());
    }

    QFile file(filePath);
    // A file that cannot be made or written is a failed download, never a partial success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return failWrite(file.errorString());

    qint64 total = 0;
    double p = 0;
    QElapsedTimer sinceShown;
    sinceShown.start();
    bool failedRead = false;
    QByteArray head;  // the answer's first bytes, which tell its kind
    while (TaskState > 0) {
        if (body->available() == 0) {
            if (body->ended()) {
                failedRead = body->broken();
                break;  // the whole answer has been taken
            }
            body->wait();
            QCoreApplication::processEvents();
            continue;
        }
        const QByteArray chunk = body->read(kChunkBytes);
        if (chunk.isEmpty()) continue;
        total += chunk.size();
        if (total > cap) {
            file.close();
            QFile::remove(filePath);
            return refuseTooLarge();
        }
        if (file.write(chunk) != chunk.size()) {
            const QString why = file.errorString();
            file.close();
            QFile::remove(filePath);
            return failWrite(why);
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
            if (beginTask) SetProgress(static_cast<float>(p));
        }
        QCoreApplication::processEvents();
    }

    if (failedRead) {
        file.close();
        QFile::remove(filePath);
        MapFetchError();
        got.reported = true;
        return DownloadFailed;
    }
    const bool closed = file.flush() && file.error() == QFileDevice::NoError;
    const QString closeError = file.errorString();
    file.close();
    if (TaskState == 0) {
        QFile::remove(filePath);
        return DownloadFailed;
    }
    if (!closed) {
        QFile::remove(filePath);
        return failWrite(closeError);
    }
    if (total == 0) {
        // Nothing came: no file is left to pass for the data.
        QFile::remove(filePath);
        warn(NoDataText(Shown(target)), MsgIcon::Warning);
        return DownloadNoConnection;
    }
    return result;
}

}  // namespace orv
