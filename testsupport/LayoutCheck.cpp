// Measures every visible text of a window against the room its widget's style gives it.
#include "LayoutCheck.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cmath>

namespace orv::testkit {
namespace {

// Finds texts that do not fit by comparing what the font needs with the room the widget's style
// grants. A Checker walks the descendants of a window, sends each to a measuring method chosen by
// its class, and gathers one CutText per shortage. Most texts that fit are then tested for being
// clipped by a parent. Geometry is read as it stands, so the window must be laid out before
// FindCutTexts is called; Describe turns the result into lines for a failure message.
constexpr int kMaxRows = 400;  // rows of a list or table that are measured

// Blanks at the end of a caption take no room that shows.
QString RightTrimmed(const QString& text) {
    // Only the end is trimmed, as leading blanks do push the visible text along. A text of blanks
    // alone becomes empty.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1].isSpace()) --n;
    return text.left(n);
}

// Whether `w` is the folder or the file name box of a file dialog: a path of any length scrolls
// there (its length depends on where the files lie, not on the layout).
bool PathValueOfFileDialog(const QWidget* w) {
    // These are the object names Qt gives the boxes in its own file dialog. The search for a
    // QFileDialog among the parents keeps a widget that merely shares the name under check.
    const QString name = w->objectName();
    if (name != QLatin1String("lookInCombo") && name != QLatin1String("fileNameEdit")) return false;
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QFileDialog*>(p)) return true;
    return false;
}

// Whether a list that already spans most of its screen (it can grow no wider) scrolls sideways far
// enough to show `missing` more pixels of a row: a path of any length scrolls there.
bool ScrollsToRow(const QListView* list, int missing) {
    // Tables and trees arrive here as null and get no such allowance, so their overlong cells are
    // reported.
    if (!list || list->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return false;
    const QScreen* screen = list->screen();
    // On a screen with 1920 usable pixels the list must be at least 1440 wide; a narrower one
    // counts as cut, because it could still grow.
    if (!screen || list->width() < screen->availableGeometry().width() * 3 / 4) return false;
    return list->horizontalScrollBar()->maximum() >= missing;
}

// Whether `w` stands on a drawing (a widget marked "orvCanvas"), where things are placed by position
// on the drawing rather than laid out.
bool OnCanvas(const QWidget* w, const QWidget* window) {
    // Starts at the widget itself, so a marked drawing is skipped along with what stands on it.
    // The window is left out: a mark on it exempts nothing.
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->property("orvCanvas").toBool()) return true;
    return false;
}

// The text a widget shows for a caption with access-key marks ("&Open" shows "Open").
QString Shown(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // An ampersand that ends the caption marks no key and is kept. For example, "Save &&
        // E&xit" becomes "Save & Exit".
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size()) {
            ++i;  // "&&" shows one ampersand; "&x" shows x
        }
        out += caption[i];
    }
    return RightTrimmed(out);
}

// Builds a path such as "QGroupBox#size > QLabel#unit", outermost first, from the widget and at
// most two of its parents. Object names starting with "qt_" are left out, so such a part shows its
// class only.
QString NameOf(const QWidget* w, const QWidget* window) {
    QStringList chain;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget()) {
        QString part = QString::fromLatin1(p->metaObject()->className());
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            part += QLatin1Char('#') + p->objectName();
        chain.prepend(part);
        if (chain.size() >= 3) break;
    }
    return chain.join(QLatin1String(" > "));
}

// Holds the window and the shortages found so far. An instance serves one run(), since that moves
// the list out.
class Checker {
public:
    explicit Checker(QWidget* window) : window_(window) {}

    std::vector<CutText> run() {
        // findChildren goes through all levels, so a view's headers or the line edit inside a
        // combo box come up as widgets of their own.
        for (QWidget* w : window_->findChildren<QWidget*>()) {
            // Visibility is asked relative to the window, which leaves out widgets on hidden
            // pages.
            if (!w->isVisibleTo(window_) || w->isWindow() || InOwnedWindow(w) || OnCanvas(w, window_) ||
                PathValueOfFileDialog(w))
                continue;
            check(w);
        }
        // The move is needed because cuts_ is a member; returning it plainly would copy the list.
        return std::move(cuts_);
    }

private:
    // A window the checked one owns (a tool window over the main window) stands on its own and is
    // checked as a window of its own.
    bool InOwnedWindow(const QWidget* w) const {
        // Begins at the parent because run() has already tested the widget itself.
        for (const QWidget* p = w->parentWidget(); p && p != window_; p = p->parentWidget())
            if (p->isWindow()) return true;
        return false;
    }

    void cut(const QWidget* w, const QString& text, int needed, int available, const char* what) {
        cuts_.push_back({NameOf(w, window_), text, needed, available, QString::fromLatin1(what)});
    }

    // A text-bearing widget must also lie whole inside its parents (up to the window, or up to the
    // viewport of a scrolling area, whose contents may be scrolled into view).
    void checkClipping(const QWidget* w, const QString& text) {
        // Starts in the coordinates of the direct parent. After each level the rectangle is moved
        // by that parent's position, so a label at (10, 5) in a box at (200, 0) is next tested as
        // (210, 5).
        QRect r = w->geometry();
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            const auto* area =
                p->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
            // Leaves before the containment test, as contents larger than the viewport are normal
            // and can be scrolled to.
            if (area && area->viewport() == p) return;
            const QRect inside = p->rect();
            if (!inside.contains(r)) {
                const bool wide = r.left() < inside.left() || r.right() > inside.right();
                // QRect::right() is the last pixel inside, hence the + 1: a child 50 wide at x =
                // 60 in a parent 100 wide ends at 109 and is reported as needing 110 of 100.
                cut(w, text, wide ? r.right() + 1 : r.bottom() + 1, wide ? inside.width() : inside.height(),
                    "clipped by parent");
                // The first parent that clips is enough; going on could report the same text
                // again.
                return;
            }
            // Comes after the test, so the window's own rectangle counts as a limit too.
            if (p == window_) return;
            r.translate(p->pos());
        }
    }

    // Picks the first class that matches, and widgets of other classes are passed over. The header
    // must be asked for before the general view, because QHeaderView is itself a QAbstractItemView
    // and would otherwise be taken by checkView, which ignores it.
    void check(QWidget* w) {
        if (auto* header = qobject_cast<QHeaderView*>(w)) return checkHeader(header);
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) return checkView(view);
        if (auto* label = qobject_cast<QLabel*>(w)) return checkLabel(label);
        if (auto* box = qobject_cast<QCheckBox*>(w))
            return checkIndicatorButton(box, QStyle::SE_CheckBoxContents);
        if (auto* radio = qobject_cast<QRadioButton*>(w))
            return checkIndicatorButton(radio, QStyle::SE_RadioButtonContents);
        if (auto* button = qobject_cast<QPushButton*>(w)) return checkPushButton(button);
        if (auto* tool = qobject_cast<QToolButton*>(w)) return checkToolButton(tool);
        if (auto* group = qobject_cast<QGroupBox*>(w)) return checkGroupBox(group);
        if (auto* combo = qobject_cast<QComboBox*>(w)) return checkCombo(combo);
        if (auto* edit = qobject_cast<QLineEdit*>(w)) return checkLineEdit(edit);
        if (auto* tabs = qobject_cast<QTabBar*>(w)) return checkTabs(tabs);
    }

    void checkLabel(QLabel* label) {
        const QString text = label->text();
        // A label that shows a picture or a movie draws no text to measure.
        if (text.isEmpty() || !label->pixmap().isNull() || label->movie()) return;
        const int m = label->margin();
        // The label's margin lies inside its contents rectangle and is taken off on all four
        // sides.
        const QRect cr = label->contentsRect().adjusted(m, m, -m, -m);
        const bool rich = label->textFormat() == Qt::RichText ||
                          (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QSize needed;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            // A QTextDocument has a margin of its own by default, which would be added to the size
            // the text needs.
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            if (label->wordWrap()) {
                // Fixing the width makes the document break its lines as the label would, and the
                // height follows from that. The ideal width can still exceed it when a single word
                // is too long.
                doc.setTextWidth(cr.width());
                needed = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
            } else {
                needed = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
            }
        } else {
            int flags = int(label->alignment()) | Qt::TextExpandTabs;
            if (label->wordWrap()) flags |= Qt::TextWordWrap;
            // QLabel treats an ampersand as an access-key mark only when it has a buddy; without
            // one the ampersand is drawn and must be measured.
            const QString shown = label->buddy() ? Shown(text) : RightTrimmed(text);
            // The great height keeps the rectangle from limiting the text, and its width matters
            // only for wrapping. Only the size of the result is used, so alignment does not affect
            // the comparison.
            needed = label->fontMetrics().boundingRect(QRect(0, 0, cr.width(), 100000), flags, shown).size();
        }
        report(label, text, needed, cr.size(), label->fontMetrics().leading() + 1);
    }

    // Width must fit; the height may lose the font's leading.
    void report(const QWidget* w, const QString& text, QSize needed, QSize available, int heightSlack) {
        // At most one entry is made per text: width first, then height, then clipping. With a
        // slack of 2, a text 20 high passes in 18 pixels and is cut in 17.
        if (needed.width() > available.width())
            cut(w, text, needed.width(), available.width(), "width");
        else if (needed.height() > available.height() + heightSlack)
            cut(w, text, needed.height(), available.height(), "height");
        else
            checkClipping(w, text);
    }

    void checkPushButton(QPushButton* button) {
        const QString text = Shown(button->text());
        if (text.isEmpty()) return;
        // The option repeats the button's state because the style works out the contents rectangle
        // from it; a flat or default button may get different room from an ordinary one.
        QStyleOptionButton opt;
        opt.initFrom(button);
        // The style gets the caption with its marks, while the width is measured on the text as
        // shown.
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        if (button->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (button->autoDefault() || button->isDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        const QRect r = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        const QFontMetrics fm = button->fontMetrics();
        int width = fm.horizontalAdvance(text) + 4;  // a little air between the text and the frame
        // The icon shares the contents rectangle with the text: 60 pixels of text with a 16 pixel
        // icon need 60 + 4 + 16 + 4 = 84.
        if (!opt.icon.isNull()) width += opt.iconSize.width() + 4;
        report(button, button->text(), QSize(width, fm.height()), r.size(), 2);
    }

    void checkToolButton(QToolButton* button) {
        // An icon-only button without an icon falls back to its text, so that case goes on to be
        // measured.
        if (button->toolButtonStyle() == Qt::ToolButtonIconOnly && !button->icon().isNull()) return;
        const QString text = Shown(button->text());
        if (text.isEmpty()) return;
        const QFontMetrics fm = button->fontMetrics();
        report(button, button->text(), QSize(fm.horizontalAdvance(text), fm.height()),
               button->contentsRect().size(), 2);
    }

    // Serves check boxes and radio buttons alike. The caller names the style element for the area
    // beside the indicator, so the indicator is already taken off the room.
    void checkIndicatorButton(QAbstractButton* button, QStyle::SubElement contents) {
        const QString text = Shown(button->text());
        if (text.isEmpty()) return;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        opt.icon = button->icon();
        opt.iconSize = button->iconSize();
        const QRect r = button->style()->subElementRect(contents, &opt, button);
        const QFontMetrics fm = button->fontMetrics();
        int width = fm.horizontalAdvance(text);
        if (!opt.icon.isNull()) width += opt.iconSize.width() + 4;
        report(button, button->text(), QSize(width, fm.height()), r.size(), 2);
    }

    void checkGroupBox(QGroupBox* group) {
        const QString title = group->title();
        if (title.isEmpty()) return;
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = title;
        opt.lineWidth = 1;
        opt.midLineWidth = 0;
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The title of a checkable box starts after its indicator, so the style must know of the
        // indicator to place the label.
        if (group->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat()) opt.features |= QStyleOptionFrame::Flat;
        const QRect label =
            group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        const int needed = group->fontMetrics().horizontalAdvance(Shown(title));
        // Two separate limits apply: the label's rectangle may be too narrow for the title, or it
        // may run past the group. A label ending at pixel 209 in a group 200 wide is reported as
        // needing 210.
        if (needed > label.width())
            cut(group, title, needed, label.width(), "width");
        else if (label.right() > group->rect().right())
            cut(group, title, label.right() + 1, group->width(), "width");
        else
            checkClipping(group, title);
    }

    void checkCombo(QComboBox* combo) {
        // Without items there is no widest text to find, so an empty combo box is skipped.
        if (combo->count() == 0) return;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.iconSize = combo->iconSize();
        opt.currentText = combo->currentText();
        opt.subControls = QStyle::SC_All;
        // The edit field is what is left for the text beside the arrow and inside the frame.
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics fm = combo->fontMetrics();
        // The widest item is the one to fit.
        QString widestText;
        int widest = 0;
        // All items count, not just the current one, because any of them may be chosen later. Only
        // the first kMaxRows are measured, which bounds the time for long lists.
        for (int i = 0; i < std::min(combo->count(), kMaxRows); ++i) {
            const QString text = RightTrimmed(combo->itemText(i));
            int width = fm.horizontalAdvance(text) + 2;  // the style draws the text one pixel in
            if (!combo->itemIcon(i).isNull()) width += opt.iconSize.width() + 4;
            // A strict comparison, so the first of several equally wide items is the one named in
            // the report.
            if (width > widest) {
                widest = width;
                widestText = combo->itemText(i);
            }
        }
        if (widest > field.width()) {
            cut(combo, widestText, widest, field.width(), "width");
            return;
        }
        if (fm.height() > field.height() + 2)
            cut(combo, combo->currentText(), fm.height(), field.height(), "height");
        else
            checkClipping(combo, combo->currentText());
    }

    void checkLineEdit(QLineEdit* edit) {
        const QString text = edit->text();
        // In the other echo modes the typed text is not what is drawn, so its width would say
        // nothing.
        if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal) return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        // The option is filled by hand with frame width and sunken state, as the style derives the
        // contents rectangle from them.
        opt.rect = edit->contentsRect();
        opt.lineWidth =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        // Margins set on the edit come off first. Without any, a rectangle of 100 pixels leaves
        // 100 - 4 - 1 = 95 for the text.
        r = r.marginsRemoved(edit->textMargins());
        // The line edit keeps 2 pixels each side and room for the cursor.
        const int available = r.width() - 2 * 2 - 1;
        const QFontMetrics fm = edit->fontMetrics();
        report(edit, text, QSize(fm.horizontalAdvance(RightTrimmed(text)), fm.height()),
               QSize(available, r.height()), 2);
    }

    void checkTabs(QTabBar* tabs) {
        // The padding the style adds across a tab. Only half of it is demanded below, so a
        // slightly squeezed tab still passes: 50 pixels of text with a padding of 24 need 62.
        const int space = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabVisible(i)) continue;
            const QString text = tabs->tabText(i);
            if (text.isEmpty()) continue;
            int needed = tabs->fontMetrics().horizontalAdvance(Shown(text)) + space / 2;
            if (!tabs->tabIcon(i).isNull()) needed += tabs->iconSize().width() + 4;
            // The loop goes on after a shortage, so each tab that is too narrow gets its own
            // entry.
            if (needed > tabs->tabRect(i).width()) cut(tabs, text, needed, tabs->tabRect(i).width(), "width");
        }
    }

    void checkHeader(QHeaderView* header) {
        QAbstractItemModel* model = header->model();
        if (!model) return;
        const int count = std::min(header->count(), kMaxRows);
        for (int s = 0; s < count; ++s) {
            // Hidden and zero-sized sections show no caption.
            if (header->isSectionHidden(s) || header->sectionSize(s) == 0) continue;
            QStyleOptionHeader opt;
            opt.initFrom(header);
            opt.orientation = header->orientation();
            opt.section = s;
            opt.text = model->headerData(s, header->orientation(), Qt::DisplayRole).toString();
            if (opt.text.isEmpty()) continue;
            opt.textAlignment = header->defaultAlignment();
            opt.fontMetrics = header->fontMetrics();
            // The style adds its own margins to the caption, so the result compares directly with
            // the section size.
            const QSize needed =
                header->style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), header);
            // Sections of a vertical header lie one below another, so their size is a height.
            const int need = header->orientation() == Qt::Horizontal ? needed.width() : needed.height();
            if (need > header->sectionSize(s)) cut(header, opt.text, need, header->sectionSize(s), "width");
        }
    }

    // Measures the cells of lists, tables and trees with the delegate that draws them. Captions
    // are not handled here, as the headers come up in run() as widgets of their own.
    void checkView(QAbstractItemView* view) {
        QAbstractItemModel* model = view->model();
        if (!model) return;
        auto* list = qobject_cast<QListView*>(view);
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        if (!list && !table && !tree) return;
        const QModelIndex root = view->rootIndex();
        // Counts the rows directly under the root index, so in a tree the top level is measured
        // and nested rows are not.
        const int rows = std::min(model->rowCount(root), kMaxRows);
        const int columns = model->columnCount(root);
        const int iconSide = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        for (int r = 0; r < rows; ++r) {
            if ((list && list->isRowHidden(r)) || (table && table->isRowHidden(r)) ||
                (tree && tree->isRowHidden(r, root)))
                continue;
            for (int c = 0; c < columns; ++c) {
                // A list shows a single column of its model; the others may hold data that never
                // appears.
                if (list && c != list->modelColumn()) continue;
                if ((table && table->isColumnHidden(c)) || (tree && tree->isColumnHidden(c))) continue;
                const QModelIndex index = model->index(r, c, root);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                QStyleOptionViewItem opt;
                opt.initFrom(view);
                opt.font = view->font();
                opt.fontMetrics = view->fontMetrics();
                // A view without an icon size of its own falls back to the style's small icon, so
                // that the delegate reserves room for it.
                opt.decorationSize =
                    view->iconSize().isValid() ? view->iconSize() : QSize(iconSide, iconSide);
                opt.decorationPosition = QStyleOptionViewItem::Left;
                opt.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                opt.textElideMode = view->textElideMode();
                QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
                if (!delegate) continue;
                // The size hint covers what the delegate draws around the text as well, such as an
                // icon and margins.
                const int needed = delegate->sizeHint(opt, index).width();
                int available;
                if (list) {
                    // In a list scrolled sideways the row starts left of the viewport. Without the
                    // limit at 0, a left edge of -50 in a viewport of 300 would count as 350
                    // pixels of room.
                    available = view->viewport()->width() - std::max(0, view->visualRect(index).left());
                } else if (table) {
                    available = table->columnWidth(c);
                } else {
                    available = tree->columnWidth(c);
                    // The column that carries the branches loses one indentation when the top
                    // level is decorated: 200 pixels with an indentation of 20 leave 180. A
                    // negative tree position stands for the default, treated here as column 0.
                    if (c == tree->treePosition() || (tree->treePosition() < 0 && c == 0))
                        available -= tree->rootIsDecorated() ? tree->indentation() : 0;
                }
                if (needed > available && !ScrollsToRow(list, needed - available)) {
                    // One entry is enough for a view; a narrow column would otherwise fill the
                    // report with a line per row.
                    cut(view, text, needed, available, "width");
                    return;
                }
            }
        }
    }

    // Not owned; it must stay alive while run() works.
    QWidget* window_;
    std::vector<CutText> cuts_;
};

}  // namespace

// Each call uses a fresh Checker, so nothing carries over between windows.
std::vector<CutText> FindCutTexts(QWidget* window) {
    return Checker(window).run();
}

// Gives one line per entry, such as: QLabel#unit "Height": width needs 84 px, has 70. Texts are
// shortened to 60 characters, and an empty list gives an empty string.
QString Describe(const std::vector<CutText>& cuts) {
    QStringList lines;
    for (const CutText& c : cuts)
        lines << QStringLiteral("%1 \"%2\": %3 needs %4 px, has %5")
                     .arg(c.widget, c.text.left(60), c.what)
                     .arg(c.needed)
                     .arg(c.available);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace orv::testkit
