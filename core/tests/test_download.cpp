// The HTTP download routine against a server on loopback: data kinds, refusals, broken and
// stopped transfers, and what is left on disk in each case.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "Download.h"
#include "LoopbackHttp.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"

using namespace orv;
using testkit::LoopbackHttp;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Pattern(int size) {
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return b;
}

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(http.listening());
        ResetTaskState();
        SetTaskView(&view);
    }
    void TearDown() override {
        EndTask();
        SetTaskView(nullptr);
    }
    QString target() const { return dir.filePath("answer.bin"); }

    QTemporaryDir dir;
    LoopbackHttp http;
    testkit::RecordingTaskView view;
    testkit::ScriptedAnswers answers;
};

// A server on loopback that answers every request with a head and then a body without end (no
// length, or a length it announces).
class EndlessServer {
public:
    explicit EndlessServer(qint64 announcedLength = -1) : announced_(announcedLength) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) serve(s);
        });
    }
    bool listening() const { return server_.isListening(); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless").arg(server_.serverPort()); }

private:
    void serve(QTcpSocket* s) {
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
            if (!s->readAll().contains("\r\n\r\n") || started_.contains(s)) return;
            started_.append(s);
            QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n";
            if (announced_ >= 0) head += "Content-Length: " + QByteArray::number(announced_) + "\r\n";
            s->write(head + "Connection: close\r\n\r\n");
            more(s);
        });
        // Keeps a block in flight: as fast as the client takes it, never more than that ahead.
        QObject::connect(s, &QTcpSocket::bytesWritten, s, [this, s] {
            if (s->bytesToWrite() < kBlock) more(s);
        });
    }
    void more(QTcpSocket* s) {
        if (s->state() != QAbstractSocket::ConnectedState) return;
        s->write(block_);
    }
    static constexpr int kBlock = 64 * 1024;
    QTcpServer server_;
    QByteArray block_ = QByteArray(kBlock, 'x');
    QList<QTcpSocket*> started_;
    qint64 announced_;
};

}  // namespace

TEST_F(DownloadTest, AnswerPastItsCapIsRefusedAndLeavesNoFile) {
    struct Case {
        DownloadKind kind;
        qint64 announced;  // -1: no length, the body never ends
    };
    const Case cases[] = {
        {DownloadKind::VersionPage, -1},
        {DownloadKind::MapPicture, -1},
        {DownloadKind::Tile, MaxTileDownloadBytes + 1},  // refused on its head
        {DownloadKind::VersionPage, MaxVersionPageBytes * 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        SCOPED_TRACE(c.announced);
        EndlessServer server(c.announced);
        ASSERT_TRUE(server.listening());
        answers.clear();
        // The code before the caps would read on for ever: Stop after a generous while bounds the test.
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [] { TaskState = 0; });
        stop.start(60000);
        EXPECT_EQ(DownloadFile(server.url(), target(), "Endless", false, true, nullptr, c.kind), DownloadFailed);
        EXPECT_TRUE(stop.isActive()) << "the download ran until stopped";
        stop.stop();
        EXPECT_FALSE(QFile::exists(target()));
        ASSERT_EQ(answers.shown().size(), 1);
        const qint64 cap = DownloadCapOf(c.kind);
        EXPECT_EQ(answers.last(), DownloadTooLargeText(server.url(), cap));
        EXPECT_TRUE(answers.last().contains(cap >= 1024 * 1024 ? QString::number(cap >> 20) + " MB"
                                                               : QString::number(cap >> 10) + " KB"));
        EndTask();
    }
}

TEST_F(DownloadTest, AnswerOfExactlyItsCapIsTaken) {
    const QByteArray page = Pattern(static_cast<int>(MaxVersionPageBytes));
    http.serve("/version.html", page);
    EXPECT_EQ(DownloadFile(http.url("/version.html"), target(), "Version", false, true, nullptr,
                           DownloadKind::VersionPage),
              DownloadOther);
    EXPECT_EQ(ReadAll(target()), page);
    EXPECT_TRUE(answers.shown().isEmpty());
}

TEST(DownloadCaps, EachKindHasItsOwnCap) {
    EXPECT_EQ(DownloadCapOf(DownloadKind::Tile), MaxTileDownloadBytes);
    EXPECT_EQ(DownloadCapOf(DownloadKind::MapPicture), MaxMapPictureDownloadBytes);
    EXPECT_EQ(DownloadCapOf(DownloadKind::VersionPage), MaxVersionPageBytes);
    // An unpacked SRTM tile of one arc-second fits; the version page is far below a map picture.
    EXPECT_GE(MaxTileDownloadBytes, 3601LL * 3601 * 2);
    EXPECT_LT(MaxVersionPageBytes, MaxMapPictureDownloadBytes);
}

TEST_F(DownloadTest, KindOfDataAndFileContents) {
    struct Case {
        const char* path;
        QByteArray body;
        DownloadResult expected;
    };
    const Case cases[] = {
        {"/upper.gif", QByteArray("GIF89a") + Pattern(100), DownloadGif},
        {"/lower.gif", QByteArray("gif87a") + Pattern(10), DownloadGif},
        {"/page.html", "<html><body>No map here</body></html>", DownloadOther},
        {"/tile.zip", QByteArray("PK\x03\x04", 4) + Pattern(5000), DownloadOther},
        {"/tile.hgt", Pattern(2884802), DownloadOther},  // many chunks: every byte must arrive in order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        http.serve(c.path, c.body);
        EXPECT_EQ(DownloadFile(http.url(c.path), target(), "Test", false, true), c.expected);
        EXPECT_EQ(ReadAll(target()), c.body);
        EXPECT_TRUE(answers.shown().isEmpty());
    }
}

// Answers that end without any data: no file is left to pass for the data, whatever the cause, and
// a message says so even when the caller asked for none.
TEST_F(DownloadTest, AnAnswerWithoutDataLeavesNoFileAndSaysSo) {
    struct Case {
        const char* name;
        QByteArray raw;  // empty: an empty body with its length 0
    };
    const Case cases[] = {
        {"empty body", QByteArray()},
        {"chunk size past any length",
         "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
         "ffffffffffffffff\r\nGIF89a some data\r\n0\r\n\r\n"},
        {"no chunk at all",
         "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
         "0\r\n\r\n"},
        {"closed after the head", "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nConnection: close\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttp::Answer a;
        a.raw = c.raw;
        http.set("/nothing?token=secret", a);
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        answers.clear();
        DownloadAnswer got;
        const DownloadResult r =
            DownloadFile(http.url("/nothing?token=secret"), target(), "Test", false, true, nullptr, DownloadKind::MapPicture, &got);
        EXPECT_TRUE(r == DownloadNoConnection || r == DownloadFailed) << r;
        EXPECT_FALSE(QFile::exists(target()));
        ASSERT_EQ(answers.shown().size(), 1);
        EXPECT_TRUE(got.reported);
        if (r == DownloadNoConnection) EXPECT_EQ(answers.last(), NoDataText(http.url("/nothing")));
        EXPECT_FALSE(answers.last().contains("secret"));
        EndTask();
    }
}

// A refusal shown to the user names the status, the content type and the server's own short text
// instead of the connection; a long page is not quoted.
TEST_F(DownloadTest, ARefusalShownNamesWhatTheServerAnswered) {
    LoopbackHttp::Answer a;
    a.status = 503;
    a.contentType = "text/html; charset=utf-8";
    a.body = "<html><head><title>Busy</title><style>p{color:red}</style></head>"
             "<body><p>Too many requests &amp; no map</p></body></html>";
    http.set("/busy", a);
    DownloadAnswer got;
    EXPECT_EQ(DownloadFile(http.url("/busy"), target(), "Test", true, true, nullptr, DownloadKind::MapPicture, &got),
              DownloadFailed);
    EXPECT_EQ(got.httpStatus, 503);
    EXPECT_EQ(got.contentType, "text/html; charset=utf-8");
    EXPECT_TRUE(got.reported);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nThe server answered 503 Error (text/html; charset=utf-8): "
                              "\"Busy Too many requests & no map\".");
    a.body = "<html><body>" + QByteArray(5000, 'w') + "</body></html>";
    http.set("/busy", a);
    EXPECT_EQ(DownloadFile(http.url("/busy"), target(), "Test", true, true), DownloadFailed);
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nThe server answered 503 Error (text/html; charset=utf-8).");
}

TEST(DownloadTexts, TheServersShortTextAndWhatWasSentInsteadOfAPicture) {
    const struct {
        QByteArray body;
        const char* text;
    } cases[] = {
        {"<html><body><h1>Not Found</h1></body></html>", "Not Found"},
        {"plain   words\r\n over lines", "plain words over lines"},
        {"<script>var x = '<b>';</script><!-- hidden --><p>Shown</p>", "Shown"},
        {QByteArray("GIF89a\0\x01", 8), ""},  // binary
        {QByteArray(201, 'a'), ""},             // too long
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.left(40).toStdString());
        EXPECT_EQ(ServerShortText(c.body), QString::fromLatin1(c.text));
    }
    QTemporaryDir dir;
    const QString page = dir.filePath("answer");
    QFile f(page);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>Quota exceeded</body></html>");
    f.close();
    EXPECT_EQ(NotAPictureText(page, "text/html"),
              "Unabled to get Map picture\nThe server sent text/html (40 bytes), not a picture: \"Quota exceeded\".");
    EXPECT_EQ(NotAPictureText(page, ""),
              "Unabled to get Map picture\nThe server sent data of no named type (40 bytes), not a picture: "
              "\"Quota exceeded\".");
}

TEST_F(DownloadTest, ErrorStatusIsAFailureAndLeavesNoFile) {
    for (int status : {404, 403, 500}) {
        SCOPED_TRACE(status);
        LoopbackHttp::Answer a;
        a.status = status;
        a.body = "<html>" + QByteArray(3000, 'x') + "</html>";
        http.set("/refused", a);
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        int answered = -1;
        EXPECT_EQ(DownloadFile(http.url("/refused"), target(), "Test", false, true, &answered),
                  DownloadFailed);
        EXPECT_FALSE(QFile::exists(target()));
        EXPECT_TRUE(answers.shown().isEmpty());  // the caller asked for no messages
        // The caller can tell the server's refusal from a broken transfer.
        EXPECT_EQ(answered, status);
        EXPECT_TRUE(IsRefusalStatus(answered));
    }
    // A caller that wants errors shown hears of the refusal, and of what the server answered rather
    // than of the connection.
    EXPECT_EQ(DownloadFile(http.url("/missing"), target(), "Test", true, true), DownloadFailed);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().startsWith("Unabled to get Map picture\nThe server answered 404"))
        << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("404 Not Found")) << answers.last().toStdString();
    EXPECT_FALSE(answers.last().contains("connexion"));
}

TEST_F(DownloadTest, NoServerGivesNoConnectionAndKeepsTheOldFile) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const QString url = QStringLiteral("http://127.0.0.1:%1/tile").arg(closed.serverPort());
    closed.close();  // nothing listens on that port any more
    QFile old(target());
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    int answered = -1;
    EXPECT_EQ(DownloadFile(url, target(), "Test", false, true, &answered), DownloadNoConnection);
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_EQ(ReadAll(target()), "old");
    EXPECT_EQ(answered, 0);
    EXPECT_FALSE(IsRefusalStatus(answered));

    EXPECT_EQ(DownloadFile(url, target(), "Test", true, true), DownloadNoConnection);
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), "Failed connecting to internet");
    EXPECT_EQ(ReadAll(target()), "old");

    for (const char* bad : {"", "not a url", "ftp://127.0.0.1/x", "file:///etc/passwd"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DownloadFile(bad, target(), "Test", false, true), DownloadNoConnection);
        EXPECT_EQ(ReadAll(target()), "old");
    }
}

TEST_F(DownloadTest, AnswerCutShortIsAFailedReadWithWarning) {
    LoopbackHttp::Answer a;
    a.body = Pattern(80000);
    a.sendFirst = 40000;
    // Cut once part of the body has reached the file, so the client surely had the head.
    a.cutWhen = [this] { return QFileInfo(target()).size() > 0; };
    http.set("/cut", a);
    int answered = -1;
    EXPECT_EQ(DownloadFile(http.url("/cut"), target(), "Test", false, true, &answered), DownloadFailed);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_EQ(answered, 200);  // the server had the file: a broken transfer, not a refusal
    EXPECT_FALSE(IsRefusalStatus(answered));
    ASSERT_EQ(answers.shown().size(), 1);  // shown whatever the caller asked
    EXPECT_EQ(answers.last(), "Unabled to get Map picture\nPlease verify your internet connexion");
}

TEST_F(DownloadTest, StopHalfWayGivesFailureWithoutFileOrMessage) {
    LoopbackHttp::Answer a;
    a.body = Pattern(400000);
    a.sendFirst = 4000;
    a.dribbleBytes = 512;
    a.dribbleEveryMs = 20;
    http.set("/slow", a);
    // The Stop command: clears TaskState once the answer has begun to arrive.
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (TaskState == 19 && QFileInfo(target()).size() > 0) TaskState = 0;
    });
    stop.start(20);
    EXPECT_EQ(DownloadFile(http.url("/slow"), target(), "Slow", false, true), DownloadFailed);
    stop.stop();
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_LT(http.hits("/slow"), 2);
}

TEST_F(DownloadTest, WithoutARunningTaskNothingIsRead) {
    TaskState = 0;
    http.serve("/x", "GIF89a data");
    EXPECT_EQ(DownloadFile(http.url("/x"), target(), "Test", false, false), DownloadFailed);
    EXPECT_FALSE(QFile::exists(target()));
}

TEST_F(DownloadTest, TheFirstThreeBytesDecideWhateverTheChunks) {
    LoopbackHttp::Answer a;
    a.body = "GIF89a" + Pattern(200);
    a.sendFirst = 2;
    a.dribbleBytes = 4096;
    a.dribbleEveryMs = 300;
    http.set("/split", a);
    EXPECT_EQ(DownloadFile(http.url("/split"), target(), "Test", false, true), DownloadGif);
    EXPECT_EQ(ReadAll(target()), a.body);
    // An answer of two bytes is no GIF.
    http.serve("/short", "GI");
    EXPECT_EQ(DownloadFile(http.url("/short"), target(), "Test", false, true), DownloadOther);
}

TEST_F(DownloadTest, AFileThatCannotBeMadeIsAFailure) {
    http.serve("/x", "GIF89a data");
    const QString nowhere = dir.filePath("no/such/folder/answer.gif");
    EXPECT_EQ(DownloadFile(http.url("/x"), nowhere, "Test", false, true), DownloadFailed);
    EXPECT_FALSE(QFile::exists(nowhere));
    // Said, with the file it could not write.
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains(nowhere)) << answers.last().toStdString();
}

TEST_F(DownloadTest, BeginsTheDownloadTaskWithItsTitle) {
    http.serve("/t", "text");
    EXPECT_EQ(DownloadFile(http.url("/t"), target(), "Version", false, true), DownloadOther);
    EXPECT_EQ(TaskState, 19);
    EXPECT_TRUE(view.status.contains("Getting file from internet...Version"));
    // A short download shows no kilobyte count.
    for (const QString& s : view.status) EXPECT_FALSE(s.endsWith("k")) << s.toStdString();
}

TEST_F(DownloadTest, AServerThatFallsSilentIsAFailedRead) {
    LoopbackHttp::Answer a;
    a.body = Pattern(50000);
    a.sendFirst = 1000;
    a.dribbleBytes = 1;
    a.dribbleEveryMs = 3600000;  // nothing more within the test's life
    http.set("/silent", a);
    SetDownloadStallTimeout(300);
    const DownloadResult r = DownloadFile(http.url("/silent"), target(), "Test", false, true);
    SetDownloadStallTimeout(0);
    EXPECT_EQ(r, DownloadFailed);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_EQ(answers.shown().size(), 1);
}

TEST_F(DownloadTest, StopWhileTheServerSaysNothing) {
    LoopbackHttp::Answer a;
    a.mute = true;
    http.set("/mute", a);
    QTimer stop;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (TaskState == 19 && http.hits("/mute") > 0) TaskState = 0;
    });
    stop.start(20);
    EXPECT_EQ(DownloadFile(http.url("/mute"), target(), "Test", false, true), DownloadFailed);
    stop.stop();
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(answers.shown().isEmpty());
}

// A chunked answer is whole only with its closing zero chunk: one that ends before it (at a chunk
// size that cannot be read, which Qt takes for the closing chunk, inside a chunk, or without the
// closing chunk) leaves no file and says so; one that has it arrives byte for byte, whatever its
// chunk extensions, trailers and line ends.
TEST_F(DownloadTest, AChunkedAnswerCutShortLeavesNoFile) {
    const QByteArray head =
        "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    const QByteArray data = Pattern(70000);
    QByteArray many;  // the data in chunks of every size from 1 byte up
    for (qsizetype at = 0, n = 1; at < data.size(); at += n, n = n * 2 + 1) {
        const QByteArray piece = data.mid(at, n);
        many += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    struct Case {
        const char* name;
        QByteArray body;
        bool whole;
    };
    const Case cases[] = {
        {"a size past any length after data", "6\r\nGIF89a\r\nffffffffffffffff\r\nmore data\r\n0\r\n\r\n", false},
        {"a size that is no number after data", "6\r\nGIF89a\r\nzz\r\nmore data\r\n0\r\n\r\n", false},
        {"closed inside a chunk", "6\r\nGIF89a\r\n10\r\nonly part", false},
        {"closed before the closing chunk", "6\r\nGIF89a\r\n", false},
        {"no line end after a chunk", "6\r\nGIF89aXY3\r\nabc\r\n0\r\n\r\n", false},
        {"the first size past any length", "ffffffffffffffff\r\nGIF89a some data\r\n0\r\n\r\n", false},
        {"whole, in many chunks", many + "0\r\n\r\n", true},
        {"whole, with extensions and a trailer", "3;name=value\r\nGIF\r\n3 ; x\r\n89a\r\n0\r\nChecked: yes\r\n\r\n", true},
        {"whole, with bare line ends", "6\nGIF89a\n0\n\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttp::Answer a;
        a.raw = head + c.body;
        http.set("/chunked?token=secret", a);
        QFile old(target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        answers.clear();
        DownloadAnswer got;
        const DownloadResult r = DownloadFile(http.url("/chunked?token=secret"), target(), "Test", false, true,
                                              nullptr, DownloadKind::MapPicture, &got);
        if (c.whole) {
            const QByteArray expected = c.body.startsWith("6\n") || c.body.startsWith("3;") ? QByteArray("GIF89a")
                                                                                              : data;
            EXPECT_EQ(r, expected.startsWith("GIF") ? DownloadGif : DownloadOther);
            EXPECT_EQ(ReadAll(target()), expected);
            EXPECT_TRUE(answers.shown().isEmpty()) << answers.shown().join(" | ").toStdString();
        } else {
            EXPECT_TRUE(r == DownloadFailed || r == DownloadNoConnection) << r;
            EXPECT_FALSE(QFile::exists(target()));
            ASSERT_EQ(answers.shown().size(), 1);
            EXPECT_TRUE(got.reported);
            EXPECT_FALSE(answers.last().contains("secret"));
        }
        EndTask();
    }
}

// A chunked answer longer than the cap is cut off as any other, and the chunked reading holds no
// more of it than the network layer would.
TEST_F(DownloadTest, AChunkedAnswerPastTheCapIsRefused) {
    QByteArray body;
    const QByteArray piece = Pattern(60000);
    for (int k = 0; k < 2; ++k) body += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    LoopbackHttp::Answer a;
    a.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + body + "0\r\n\r\n";
    http.set("/big", a);
    EXPECT_EQ(DownloadFile(http.url("/big"), target(), "Test", false, true, nullptr, DownloadKind::VersionPage),
              DownloadFailed);
    EXPECT_FALSE(QFile::exists(target()));
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_EQ(answers.last(), DownloadTooLargeText(http.url("/big"), MaxVersionPageBytes));
}
