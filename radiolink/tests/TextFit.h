// Finds the texts a shown window cuts: for every visible child that carries text, the room the
// style gives the text is compared with the text's size in the widget's own font.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <vector>

namespace orv::testkit {

// One finding. Width and height are checked separately, so the same text can appear twice; for a
// widget that reaches outside a parent, text is empty and the two numbers are its right edge and
// that parent's width.
struct CutText {
    QString widget;  // class and object name
    QString text;
    int need = 0;  // pixels the text takes
    int have = 0;  // pixels it is given
};

namespace textfit {

inline QString Describe(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) +
           (w->objectName().isEmpty() ? QString() : QLatin1Char(' ') + w->objectName());
}

// The text as drawn: mnemonic marks removed, "&&" kept as one "&".
inline QString Shown(QString text) {
    // The placeholder shields a doubled mark from the removal below: "Save && E&xit" becomes "Save
    // & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline QSize TextSize(const QFontMetrics& fm, const QString& text, int flags = 0) {
    // The huge rectangle leaves the text unconstrained, so the result is its natural size, with
    // line breaks in the text counted.
    return fm.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignLeft | Qt::AlignTop | flags, text).size();
}

inline void Check(std::vector<CutText>& cuts, const QWidget* w, const QString& text, int need, int have) {
    // An exact fit passes; only a real shortage is recorded.
    if (need > have) cuts.push_back({Describe(w), text, need, have});
}

inline void CheckButton(std::vector<CutText>& cuts, QAbstractButton* b) {
    const QString text = Shown(b->text());
    // A button without text, such as one with just an icon, has nothing to cut.
    if (text.isEmpty()) return;
    const QFontMetrics fm(b->font());
    QRect room;
    // The room depends on the kind of button, since the style sets aside space for the indicator
    // or the bevel. Each option carries the raw text with its mnemonic marks, as the widget itself
    // would pass it.
    if (auto* check = qobject_cast<QCheckBox*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        room = b->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, b);
    } else if (auto* radio = qobject_cast<QRadioButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        room = b->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, b);
    } else if (auto* push = qobject_cast<QPushButton*>(b)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        // A style may keep extra space around a default button, which shrinks the room for its
        // text.
        opt.features = push->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
        room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    } else {
        // Other buttons, tool buttons for example, are measured against their plain contents
        // rectangle.
        room = b->contentsRect();
    }
    // The contents rectangle may reach past the widget; only what lies inside shows.
    room &= b->rect();
    const QSize need = TextSize(fm, text);
    Check(cuts, b, text, need.width(), room.width());
    Check(cuts, b, text, fm.height(), room.height());
}

inline void CheckLabel(std::vector<CutText>& cuts, QLabel* l) {
    if (l->text().isEmpty() || (!l->pixmap().isNull())) return;
    const QRect room = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const QFontMetrics fm(l->font());
    // Wrapped text adapts to the width, so the shortage shows in the height: the height needed at
    // the current width is compared with the actual one.
    if (l->wordWrap()) {
        Check(cuts, l, l->text(), l->heightForWidth(l->width()), l->height());
        return;
    }
    // Rich text would be measured with its tags, so it is left empty here and the label's size
    // hint is used below. A label treats "&" as a mnemonic mark only when it has a buddy;
    // otherwise the character is drawn and must be counted.
    const QString text = l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text())
                             ? QString()
                             : (l->buddy() ? Shown(l->text()) : l->text());
    const QSize need = text.isEmpty() ? l->sizeHint() - QSize(2 * l->margin(), 2 * l->margin())
                                      : TextSize(fm, text, Qt::TextExpandTabs);
    // A positive indent takes its pixels from the width available to the text.
    Check(cuts, l, l->text(), need.width(), room.width() - (l->indent() > 0 ? l->indent() : 0));
    Check(cuts, l, l->text(), need.height(), room.height());
}

inline void CheckLineEdit(std::vector<CutText>& cuts, QLineEdit* e) {
    // In the other echo modes the characters on screen are not those of text(), so measuring them
    // would mislead.
    const QString text = e->echoMode() == QLineEdit::Normal ? e->text() : QString();
    if (text.isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // The style subtracts the frame through lineWidth, so a frameless edit has to pass 0 to get
    // its full room.
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
    const QMargins m = e->textMargins();
    room = room.marginsRemoved(m);
    // The line edit keeps two pixels free on either side of its text.
    const int have = room.width() - 4;
    const QFontMetrics fm(e->font());
    Check(cuts, e, text, fm.horizontalAdvance(text), have);
    Check(cuts, e, text, fm.height(), room.height());
}

inline void CheckCombo(std::vector<CutText>& cuts, QComboBox* c) {
    if (c->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.currentText = c->currentText();
    // The edit field excludes the drop-down arrow. Only the current entry is measured, not the
    // others in the list.
    const QRect room = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    const QFontMetrics fm(c->font());
    Check(cuts, c, c->currentText(), fm.horizontalAdvance(c->currentText()), room.width());
    Check(cuts, c, c->currentText(), fm.height(), room.height());
}

inline void CheckList(std::vector<CutText>& cuts, QListWidget* list) {
    // The viewport leaves out the frame and a visible scroll bar, so this is the width rows really
    // get.
    const int have = list->viewport()->width();
    for (int r = 0; r < list->count(); ++r) {
        const QModelIndex index = list->model()->index(r, 0);
        // A hidden row has no valid rectangle and needs 0, which can never be reported. For the
        // others the delegate's size hint covers icon, check box and padding as well as the text.
        const int need = list->visualRect(index).isValid() ? list->sizeHintForIndex(index).width() : 0;
        Check(cuts, list, list->item(r)->text(), need, have);
    }
}

inline void CheckGroupBox(std::vector<CutText>& cuts, QGroupBox* g) {
    if (g->title().isEmpty()) return;
    const QFontMetrics fm(g->font());
    // The title starts a little in from the frame's corner and must end inside the box.
    Check(cuts, g, g->title(), fm.horizontalAdvance(Shown(g->title())) + 2 * fm.averageCharWidth(),
          g->width());
}

// A child drawn partly outside its parent (or any parent up to its window) shows only the part
// inside.
inline void CheckInside(std::vector<CutText>& cuts, QWidget* window, QWidget* w) {
    // A widget without area has no visible part to compare.
    if (w->width() < 1 || w->height() < 1) return;
    // Each ancestor is tested, because a widget can fit its direct parent while that parent is
    // itself clipped further up. The first one that fails ends the walk, giving at most one such
    // finding per widget.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        const QRect r(w->mapTo(p, QPoint(0, 0)), w->size());
        if (!p->rect().contains(r)) {
            // QRect::right() is the last pixel inside, hence the + 1. The figures are horizontal
            // even when the widget sticks out at the top or bottom.
            cuts.push_back({Describe(w) + QStringLiteral(" reaches outside ") + Describe(p), QString(),
                            r.right() + 1, p->width()});
            return;
        }
        if (p == window) return;
    }
}

}  // namespace textfit

// Every cut text of the visible children of `window`, which must be shown and laid out.
inline std::vector<CutText> FindCutTexts(QWidget* window) {
    using namespace textfit;
    std::vector<CutText> cuts;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Children on hidden pages have no reliable layout, and a dialog or popup owned by this
        // window is a window of its own.
        if (!w->isVisible() || w->window() != window) continue;
        // Stays true for a widget of a handled kind even if its text is empty, so its position is
        // still checked. The line edit inside an editable combo box ends up false: CheckCombo
        // already measures its text against the edit field.
        bool bearsText = true;
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            CheckButton(cuts, b);
        else if (auto* l = qobject_cast<QLabel*>(w))
            CheckLabel(cuts, l);
        else if (auto* e = qobject_cast<QLineEdit*>(w); e && !qobject_cast<QComboBox*>(w->parentWidget()))
            CheckLineEdit(cuts, e);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            CheckCombo(cuts, c);
        else if (auto* list = qobject_cast<QListWidget*>(w))
            CheckList(cuts, list);
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            CheckGroupBox(cuts, g);
        else
            bearsText = false;
        if (bearsText) CheckInside(cuts, window, w);
    }
    return cuts;
}

}  // namespace orv::testkit
