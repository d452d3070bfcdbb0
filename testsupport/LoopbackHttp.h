// Test helper: a small HTTP/1.1 server on 127.0.0.1 that serves canned answers, whole, cut short
// or dribbled out slowly. Runs on the test's own event loop (no threads).
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>

namespace orv::testkit {

class LoopbackHttp {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        qint64 sendFirst = -1;  // bytes sent at once; -1 the whole body
        // Close the connection after sendFirst bytes once this holds (looked at every few
        // milliseconds). Waiting for the client to have taken the head and some of the body makes
        // the cut a broken answer rather than a connection that failed before any answer.
        std::function<bool()> cutWhen;
        int dribbleBytes = 0;    // afterwards this many bytes ...
        int dribbleEveryMs = 0;  // ... every so many milliseconds
        bool mute = false;       // accept the request and never answer
        QByteArray contentType = "application/octet-stream";
        // When not empty, sent as it stands in place of the head and body above (then the
        // connection is closed): for answers no well-behaved server gives.
        QByteArray raw;
    };

    LoopbackHttp() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) accept(s);
        });
    }
    ~LoopbackHttp() { server_.close(); }

    bool listening() const { return server_.isListening(); }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    void set(const QString& path, const Answer& answer) { answers_[path] = answer; }
    void serve(const QString& path, const QByteArray& body) {
        Answer a;
        a.body = body;
        set(path, a);
    }
    int hits(const QString& path) const { return hits_.value(path); }
    // Every request line received ("GET /path HTTP/1.1"), oldest first.
    const QStringList& requestLines() const { return lines_; }
    void clearRequests() { lines_.clear(); }
    // The answer to a path that has none of its own (by default 404 with an HTML page).
    void setFallback(std::function<Answer(const QString& path)> fallback) { fallback_ = std::move(fallback); }

private:
    void accept(QTcpSocket* socket) {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            buffer->clear();
            const QString path = first.size() >= 2 ? QString::fromLatin1(first[1]) : QString();
            hits_[path] += 1;
            lines_ << QString::fromLatin1(RequestLine(first));
            respond(socket, answers_.contains(path) ? answers_.value(path) : fallback_ ? fallback_(path) : NotFound());
        });
    }

    static QByteArray RequestLine(const QList<QByteArray>& words) { return words.join(' '); }

public:
    static Answer NotFound() {
        Answer a;
        a.status = 404;
        a.body = "<html><body>404 Not Found</body></html>";
        return a;
    }

private:
    void respond(QTcpSocket* socket, const Answer& a) {
        if (a.mute) return;
        if (!a.raw.isEmpty()) {
            socket->write(a.raw);
            socket->disconnectFromHost();
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + (a.status == 200 ? " OK" : " Error") +
                          "\r\nContent-Length: " + QByteArray::number(a.body.size()) + "\r\nContent-Type: " +
                          a.contentType + "\r\nConnection: close\r\n\r\n";
        const qint64 first = a.sendFirst < 0 ? a.body.size() : std::min<qint64>(a.sendFirst, a.body.size());
        socket->write(head + a.body.left(first));
        if (first >= a.body.size()) {
            socket->disconnectFromHost();
            return;
        }
        QPointer<QTcpSocket> guard(socket);
        if (a.cutWhen) {
            auto* watch = new QTimer(socket);
            QObject::connect(watch, &QTimer::timeout, socket, [guard, watch, cutWhen = a.cutWhen] {
                if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                    watch->stop();
                } else if (cutWhen()) {
                    watch->stop();
                    guard->disconnectFromHost();
                }
            });
            watch->start(5);
            return;
        }
        auto sent = std::make_shared<qint64>(first);
        auto* timer = new QTimer(socket);
        QObject::connect(timer, &QTimer::timeout, socket, [guard, timer, sent, a] {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
                timer->stop();
                return;
            }
            const qint64 n =
                std::min<qint64>(a.dribbleBytes > 0 ? a.dribbleBytes : 1024, a.body.size() - *sent);
            guard->write(a.body.mid(*sent, n));
            *sent += n;
            if (*sent >= a.body.size()) {
                timer->stop();
                guard->disconnectFromHost();
            }
        });
        timer->start(a.dribbleEveryMs > 0 ? a.dribbleEveryMs : 10);
    }

    QTcpServer server_;
    QHash<QString, Answer> answers_;
    QHash<QString, int> hits_;
    QStringList lines_;
    std::function<Answer(const QString&)> fallback_;
};

}  // namespace orv::testkit
