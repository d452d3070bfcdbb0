// Toolbar pictures. A file command is its object (networks, unit, map, picture) with a badge in the
// lower right corner for the action (new, open, save, properties, previous, next); the tools are
// single pictures. The standard actions come from the desktop's icon theme when it has them (the
// badge of a file command too, so that the objects stay apart); the program's own drawings are SVG
// files in the resources, rendered at the size asked for.
#include "ToolIcons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <array>
#include <cmath>

#include "ToolStrip.h"

namespace orv {
namespace {

struct IconParts {
    const char* drawing;  // the program's own: the whole picture, or the object of a file command
    const char* badge;    // the action badge of a file command (own drawing "badge-<badge>"), or null
    const char* theme;    // the standard action's name in the icon theme, or null
};

const std::array<IconParts, ToolIconCount> kParts{{
    {"networks", "new", "document-new"},
    {"networks", "open", "document-open"},
    {"networks", "save", "document-save"},
    {"networks", "properties", "document-properties"},
    {"unit", "properties", "document-properties"},
    {"map", "open", "document-open"},
    {"map", "save", "document-save"},
    {"map", "properties", "document-properties"},
    {"map", "previous", "go-previous"},
    {"map", "next", "go-next"},
    {"picture", "new", "document-new"},
    {"picture", "open", "document-open"},
    {"picture", "save", "document-save"},
    {"picture", "properties", "document-properties"},
    {"print", nullptr, "document-print"},
    {"copy", nullptr, "edit-copy"},
    {"paste", nullptr, "edit-paste"},
    {"merge", nullptr, nullptr},
    {"fit-map", nullptr, nullptr},
    {"elevation-grid", nullptr, nullptr},
    {"find-peak", nullptr, nullptr},
    {"show-networks", nullptr, nullptr},
    {"radio-link", nullptr, nullptr},
    {"polar-coverage", nullptr, nullptr},
    {"cartesian-coverage", nullptr, nullptr},
    {"interference-coverage", nullptr, nullptr},
    {"visual-coverage", nullptr, nullptr},
    {"visual-horizon", nullptr, nullptr},
    {"gps", nullptr, nullptr},
    {"stop", nullptr, "process-stop"},
}};

// One of the program's drawings over the whole square of `pixels`.
void PaintDrawing(QPainter& p, const QString& name, int pixels) {
    QSvgRenderer svg(ToolDrawingPath(name));
    if (svg.isValid()) svg.render(&p, QRectF(0, 0, pixels, pixels));
}

// The theme's picture of a standard action at `pixels`, or a null pixmap when the theme has none.
QPixmap ThemePicture(const char* name, int pixels) {
    if (!name || !QIcon::hasThemeIcon(QString::fromLatin1(name))) return {};
    const QPixmap pm = QIcon::fromTheme(QString::fromLatin1(name)).pixmap(QSize(pixels, pixels));
    if (pm.isNull() || pm.size() == QSize(pixels, pixels)) return pm;
    return pm.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

QString ToolDrawingPath(const QString& name) {
    return QStringLiteral(":/toolbar/") + name + QStringLiteral(".svg");
}

QPixmap ToolIconPixmap(int icon, int side, qreal devicePixelRatio) {
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    if (icon >= 0 && icon < ToolIconCount) {
        const IconParts& parts = kParts[static_cast<size_t>(icon)];
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!parts.badge) {
            const QPixmap theme = ThemePicture(parts.theme, pixels);
            if (!theme.isNull())
                p.drawPixmap(QRect(0, 0, pixels, pixels), theme);
            else
                PaintDrawing(p, QString::fromLatin1(parts.drawing), pixels);
        } else {
            PaintDrawing(p, QString::fromLatin1(parts.drawing), pixels);
            // The badge covers the lower right 9/16 of the square, on a white ground.
            const int badge = static_cast<int>(std::lround(pixels * 9.0 / 16.0));
            const QPixmap theme = ThemePicture(parts.theme, badge);
            if (!theme.isNull()) {
                const QRect place(pixels - badge, pixels - badge, badge, badge);
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::white);
                p.drawRoundedRect(place, badge / 6.0, badge / 6.0);
                p.drawPixmap(place, theme);
            } else {
                PaintDrawing(p, QStringLiteral("badge-") + QString::fromLatin1(parts.badge), pixels);
            }
        }
    }
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QIcon ToolIcon(int icon) {
    QIcon i;
    for (int side : {16, 24, 32, 48}) i.addPixmap(ToolIconPixmap(icon, side));
    return i;
}

}  // namespace orv
