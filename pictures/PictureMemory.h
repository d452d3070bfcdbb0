// Memory for pictures of many megabytes: zeroed pages from the system, asked for in pages of 2 MB.
#pragma once

#include <QImage>
#include <QSize>

namespace orv {

// A picture whose every byte is 0 (transparent in the formats with alpha, black in the others),
// with the rows of a QImage of that size and format. Its memory is taken only where the picture is
// touched; a large picture (4 MB or more) lies on a mapping of its own that the system may give in
// pages of 2 MB, so that touching it all costs a page fault per 2 MB instead of one per 4 KB (a
// picture of 4001 x 4001 pixels is 64 MB: 16 384 faults, which on a virtual machine take longer than
// drawing the map into it). Null when the size is empty or the memory cannot be had.
QImage ZeroedImage(QSize size, QImage::Format format);

}  // namespace orv
