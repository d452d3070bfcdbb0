// Line edit widths from the font's metrics.
#include "TextFit.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace orv {

int LineEditWidthFor(const QLineEdit* box, const QString& text) {
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    const QFontMetrics fm = box->fontMetrics();
    const QMargins m = box->textMargins();
    // The line edit keeps 2 pixels of its own each side, and room for the cursor.
    const QSize content(fm.horizontalAdvance(text) + 2 * 2 + 1 + m.left() + m.right(), fm.height());
    const QSize needed = box->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, content, box);
    return std::max(needed.width(), content.width() + 2 * opt.lineWidth) + 2;
}

void WidenToText(QLineEdit* box, const QString& text, int minChars) {
    box->setMinimumWidth(
        std::max({box->minimumWidth(), LineEditWidthFor(box, text), CharsWidth(box, minChars)}));
}

int CharsWidth(const QWidget* w, int chars) {
    return w->fontMetrics().averageCharWidth() * chars;
}

}  // namespace orv
