/*
 * Measures text in a widget's own font and style and turns the result into minimum sizes, so that
 * layouts cannot squeeze lists, boxes and labels below their contents. Lists stay connected to
 * their model and are measured again as rows arrive or change, while the other widgets are
 * measured once per call. A later change of font therefore needs a new call for those.
 */
#include "WholeText.h"

#include "TextFit.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace orv {

namespace {

void FitRows(QListWidget* list, int maxWidth) {
    // The vertical scroll bar is counted whether shown or not: rows added later must not lose
    // their ends under it.
    const int bar =
        list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
    // An empty list reports -1 as its column width, which is raised to 0 so that it does not eat
    // into the frame and scroll bar.
    int width = std::max(list->sizeHintForColumn(0), 0) + 2 * list->frameWidth() + bar + 2;
    if (maxWidth > 0) width = std::min(width, maxWidth);
    list->setMinimumWidth(width);
}

}  // namespace

void KeepRowsWhole(QListWidget* list, int maxWidth) {
    QAbstractItemModel* model = list->model();
    const auto fit = [list, maxWidth] { FitRows(list, maxWidth); };
    // Rows that go away leave the width as it is; a list being destroyed empties its model, and must
    // not be measured then.
    QObject::connect(model, &QAbstractItemModel::rowsInserted, list, fit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, list, fit);
    // Rows already in the list send no signal, so they are measured here.
    fit();
}

void ShowRows(QListWidget* list, int rows) {
    // An empty list has no first row to measure and reports -1; the font height then stands in for
    // it.
    const int row = std::max(list->fontMetrics().height(), list->sizeHintForRow(0));
    list->setMinimumHeight(rows * row + 2 * list->frameWidth());
}

void WideEnoughFor(QLineEdit* box, const QString& sample) {
    WidenToText(box, sample);
}

void WideEnoughFor(QWidget* label, const QString& sample) {
    int margins = 0;
    if (auto* l = qobject_cast<QLabel*>(label)) margins = 2 * l->margin() + 2 * l->frameWidth();
    label->setMinimumWidth(
        std::max(label->minimumWidth(), label->fontMetrics().horizontalAdvance(sample) + margins + 1));
}

void WideEnoughFor(QComboBox* box, const QStringList& items) {
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    // Only the text area is measured here; the style then adds the arrow and frame around it.
    const QSize text(box->fontMetrics().horizontalAdvance(Widest(box, items)) + 4,
                     box->fontMetrics().height());
    const QSize need = box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, box);
    box->setMinimumWidth(std::max(box->minimumWidth(), need.width()));
}

QString Widest(const QWidget* w, const QStringList& samples) {
    QString widest;
    // Starting below zero lets even an empty sample win at first. Among equally wide samples the
    // first is kept.
    int most = -1;
    for (const QString& s : samples)
        if (const int width = w->fontMetrics().horizontalAdvance(s); width > most) {
            most = width;
            widest = s;
        }
    return widest;
}

int ScreenWidthLimit() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Multiplying before dividing keeps the integer result exact: 1920 gives 1728.
    return screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
}

}  // namespace orv
