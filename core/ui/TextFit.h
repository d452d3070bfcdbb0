// Sizes taken from the font, so that a box shows its whole text at any font size.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace orv {

// The width a line edit needs to show `text` whole, frame and margins included.
int LineEditWidthFor(const QLineEdit* box, const QString& text);
// Makes `box` at least wide enough for `text` and for `minChars` average characters.
void WidenToText(QLineEdit* box, const QString& text, int minChars = 0);
// The width of `chars` average characters of `w`'s font.
int CharsWidth(const QWidget* w, int chars);

}  // namespace orv
