// Sizes taken from the font, so that the network and link windows show their lists and values whole
// at any font: a list as wide as its widest row, a box as wide as the longest value it takes.
#pragma once

#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QListWidget;
class QWidget;

namespace orv {

// The list's minimum width follows its widest row, now and whenever rows are added or renamed, up
// to `maxWidth` pixels (0: no limit); a longer row then scrolls sideways.
void KeepRowsWhole(QListWidget* list, int maxWidth = 0);

// The list shows at least `rows` rows.
void ShowRows(QListWidget* list, int rows);

// The widget is at least as wide as `sample` in its font, plus its frame and margins, so that any
// value no longer than the sample shows whole.
void WideEnoughFor(QLineEdit* box, const QString& sample);
void WideEnoughFor(QWidget* label, const QString& sample);
// The box is wide enough for each of `items`, whether or not it holds them now.
void WideEnoughFor(QComboBox* box, const QStringList& items);
// The widest of `samples` in the widget's font.
QString Widest(const QWidget* w, const QStringList& samples);

// Most of the screen's width, the limit for windows that widen with their contents.
int ScreenWidthLimit();

}  // namespace orv
