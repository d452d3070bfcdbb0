// Test helper: finds the texts of a shown window that do not fit where they are drawn, by measuring
// each text with its widget's font against the room the style gives it.
#pragma once

#include <QString>
#include <vector>

class QWidget;

namespace orv::testkit {

struct CutText {
    QString widget;  // class and object name, with the chain of parents inside the window
    QString text;
    int needed = 0;     // pixels the text takes (width, or height where that is what is short)
    int available = 0;  // pixels it has
    QString what;       // "width", "height" or "clipped by parent"
};

// Every visible text-bearing child of `window` (labels, buttons, check and radio boxes, group box
// titles, combo box items, line edit texts, list items, table cells and header sections, tab
// captions) whose text does not fit; a list as wide as most of its screen may scroll sideways to a
// long row. The window must be shown and laid out.
std::vector<CutText> FindCutTexts(QWidget* window);

// One line per cut text, for a failure message.
QString Describe(const std::vector<CutText>& cuts);

}  // namespace orv::testkit
