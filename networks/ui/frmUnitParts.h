// What the unit window's files share: number texts, colours, the example's room and buttons.
#pragma once

#include <QLocale>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <cstdint>

#include "UnitOverlays.h"

namespace orv::unitwindow {

// Singles are shown with the digits they hold, not the noise of their double form.
inline QString SingleText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 7);
}

inline QString ColourCss(uint32_t c) {
    return QStringLiteral("rgb(%1,%2,%3)").arg(c & 0xFF).arg((c >> 8) & 0xFF).arg((c >> 16) & 0xFF);
}

// Half the length of the example's markers.
constexpr int ExampleMarkReach = 20;

// Height kept for the example's icon: the tallest icon there is.
inline int ExampleIconRoom() {
    int h = 2 * ExampleMarkReach;
    for (const QImage& img : UnitIcons()) h = std::max(h, img.height());
    return h;
}

inline QPushButton* Button(const QString& caption) {
    auto* b = new QPushButton(caption);
    b->setAutoDefault(false);
    return b;
}

}  // namespace orv::unitwindow
