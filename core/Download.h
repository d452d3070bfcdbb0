// The program's one HTTP client: fetches a URL into a local file with progress and Stop.
#pragma once

#include <QString>
#include <QtGlobal>
#include <cstdint>

namespace orv {

// What arrived. Stored as a 16-bit number by the callers.
enum DownloadResult : int16_t {
    DownloadNoConnection = 0,  // nothing could be fetched (or an empty answer)
    DownloadGif = 1,           // data written, its first three bytes are "GIF" in any case
    DownloadFailed = 2,        // read failed, refused by the server, not writable here, or stopped:
                               // no file is left
    DownloadOther = 3,         // data written, anything else
};

// What came back besides the data, for a caller that says what went wrong.
struct DownloadAnswer {
    int httpStatus = 0;    // the server's status code, 0 when no answer came
    QString contentType;   // the answer's Content-Type as the server named it, empty when none
    bool reported = false; // the routine has already shown a message about this download
};

// What is being fetched; each kind has its own size cap.
enum class DownloadKind {
    Tile,         // an elevation tile, packed or not
    MapPicture,   // a map picture or one of its tiles from an online map source
    VersionPage,  // the small page that names the latest version
};

// The most the routine keeps of each kind. An SRTM tile of one arc-second is 25.9 MB unpacked; a
// map picture is a few megabytes at most; the version page is a line of text.
constexpr qint64 MaxTileDownloadBytes = 64LL * 1024 * 1024;
constexpr qint64 MaxMapPictureDownloadBytes = 32LL * 1024 * 1024;
constexpr qint64 MaxVersionPageBytes = 64LL * 1024;
// What the network layer may hold of an answer that has not been taken yet.
constexpr qint64 DownloadReadBufferBytes = 256LL * 1024;

qint64 DownloadCapOf(DownloadKind kind);

// The message of a download refused for its size.
QString DownloadTooLargeText(const QString& url, qint64 capBytes);

// Fetches `url` into `filePath` (an older file of that name is replaced). `title` follows the
// status text; with `showErrors` a failed connection is reported in a box; with `beginTask` the
// routine begins task 19 (the caller ends it). `httpStatus`, when given, receives the server's
// status code (0 when no answer came), so that a caller can tell a server without the file
// (404 ...) from a broken or stopped transfer: both are DownloadFailed. An answer that announces or
// delivers more than the cap of its `kind` is refused with a message and leaves no file behind
// (DownloadFailed). An answer that ends without any data (an empty body) leaves no file either, and
// is said in a message whatever `showErrors` says: DownloadNoConnection. A chunked answer cut short
// before its closing chunk (also at a chunk size that cannot be read) is a broken read: no file, a
// message, DownloadFailed. `answer`, when given, receives the status, the content type and
// whether a message was shown. A refusal shown to the user (with `showErrors`) names the status and
// the server's own short text.
DownloadResult DownloadFile(const QString& url, const QString& filePath, const QString& title,
                            bool showErrors, bool beginTask, int* httpStatus = nullptr,
                            DownloadKind kind = DownloadKind::MapPicture, DownloadAnswer* answer = nullptr);

// True for a status by which the server said it does not deliver the file (outside 200..299).
bool IsRefusalStatus(int httpStatus);

// The warning shown when a map picture cannot be obtained.
void MapFetchError();

// The readable text of a server's answer (an HTML or plain-text page: tags, scripts and blanks taken
// out), or nothing when the answer holds no text or more than `maxChars` of it.
QString ServerShortText(const QByteArray& body, int maxChars = 200);

// The warning for a downloaded file that is not a picture: "Unabled to get Map picture" and what
// the server sent instead (its content type, size and, when short, its own text).
QString NotAPictureText(const QString& filePath, const QString& contentType);
// Shows NotAPictureText as a warning.
void NotAPictureError(const QString& filePath, const QString& contentType);

// The message of an answer that ended without any data.
QString NoDataText(const QString& url);

// The longest silence the download waits through before counting the read as failed.
void SetDownloadStallTimeout(int milliseconds);

}  // namespace orv
