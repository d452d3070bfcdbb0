// Numbered frame pictures of the cartesian coverages: a new folder "frames001".."frames999" in the
// user data folder per run, and the pictures "cov0001.bmp", "cov0002.bmp", ... in it.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

namespace orv {

struct FrameFolder {
    QString path;           // with a trailing '/'; empty when declined or failed
    bool declined = false;  // the user would not overwrite earlier frames
    bool failed = false;    // the folder could not be made or emptied
};

// Takes the first "framesNNN" folder that does not exist and creates it; when all 999 exist the
// last is reused, and when it holds frame files `askOverwrite` ("Overwrite cov BMP files ?") decides
// whether they are deleted (true) or the run is declined.
FrameFolder PrepareFrameFolder(const std::function<bool()>& askOverwrite);

// "cov" + the number with at least four digits + ".bmp".
QString CoverageFrameName(int number);

// Writes `picture` as frame `number` of `folder`, replacing a file of that name. False on failure.
bool SaveCoverageFrame(const QImage& picture, const QString& folder, int number);

}  // namespace orv
