// The program's one HTTP client: fetches a URL into a local file with progress and Stop.
#pragma once

#include <QString>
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

// Fetches `url` into `filePath` (an older file of that name is replaced). `title` follows the
// status text; with `showErrors` a failed connection is reported in a box; with `beginTask` the
// routine begins task 19 (the caller ends it). `httpStatus`, when given, receives the server's
// status code (0 when no answer came), so that a caller can tell a server without the file
// (404 ...) from a broken or stopped transfer: both are DownloadFailed.
DownloadResult DownloadFile(const QString& url, const QString& filePath, const QString& title,
                            bool showErrors, bool beginTask, int* httpStatus = nullptr);

// True for a status by which the server said it does not deliver the file (outside 200..299).
bool IsRefusalStatus(int httpStatus);

// The warning shown when a map picture cannot be obtained.
void MapFetchError();

// The longest silence the download waits through before counting the read as failed.
void SetDownloadStallTimeout(int milliseconds);

}  // namespace orv
