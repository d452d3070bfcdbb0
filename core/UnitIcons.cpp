// Built-in unit icons (plain generated artwork) and the icon files beside the program.
#include "UnitIcons.h"

#include <QPainter>

#include "Paths.h"

namespace orv {

// Fills the icon list that units refer to by position. LoadImgIcons empties it, draws the built-in
// markers and then appends the icon files of two folders, so the first file gets index 89. The
// order of these steps decides which picture an index means.
std::vector<QPixmap> ImgIcons;

namespace {
bool IsLarge(int i) {
    return i == 7 || i == 8 || (i >= 15 && i <= 21);
}

// A coloured marker whose shape and colour follow the index, so neighbouring icons differ.
QPixmap BuiltInIcon(int i) {
    const int size = IsLarge(i) ? 32 : 16;
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Hue advances by 47 degrees and wraps at 360, so icon 8 gets 16; no hue repeats among the 89
    // built-in icons.
    const QColor fill = QColor::fromHsv((i * 47) % 360, 200, 220);
    p.setBrush(fill);
    // The pen is 1 or 2 pixels wide, and the inset of 1 keeps the outline of circle and square
    // inside the pixmap.
    p.setPen(QPen(fill.darker(180), size / 16.0));
    const QRectF r(1, 1, size - 2, size - 2);
    switch (i % 4) {
        case 0:
            p.drawEllipse(r);
            break;
        case 1:
            p.drawRect(r);
            break;
        case 2: {
            QPolygonF tri;
            tri << QPointF(size / 2.0, 1) << QPointF(size - 1, size - 1) << QPointF(1, size - 1);
            p.drawPolygon(tri);
            break;
        }
        default: {
            QPolygonF diamond;
            diamond << QPointF(size / 2.0, 1) << QPointF(size - 1, size / 2.0)
                    << QPointF(size / 2.0, size - 1) << QPointF(1, size / 2.0);
            p.drawPolygon(diamond);
        }
    }
    return pm;
}

void AddIconFiles(const QString& folder) {
    // An empty name would otherwise make file paths that start at the root.
    if (folder.isEmpty()) return;
    for (const QString& name : ListFolder(folder, QStringLiteral("*.ico"))) {
        QPixmap pm;
        pm.load(folder + QLatin1Char('/') + name);
        ImgIcons.push_back(pm);
    }
}
}  // namespace

void LoadImgIcons() {
    ImgIcons.clear();
    for (int i = 0; i < BuiltInIconCount; ++i) ImgIcons.push_back(BuiltInIcon(i));
    AddIconFiles(ProgramFolder());
    AddIconFiles(FindCaseInsensitive(ProgramFolder(), QStringLiteral("icon")));
}

}  // namespace orv
