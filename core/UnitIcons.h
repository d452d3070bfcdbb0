// The store of unit icons: the built-in pictures, then one more for each icon file beside the program.
// A unit's icon is an index into this store (255 means no icon).
#pragma once

#include <QPixmap>
#include <vector>

namespace orv {

constexpr int BuiltInIconCount = 89;
extern std::vector<QPixmap> ImgIcons;

// Built-in icons, then the "*.ico" files of the program folder and of its "icon" folder, each in
// name order. A file that does not load as a picture keeps its index with an empty picture.
void LoadImgIcons();

}  // namespace orv
