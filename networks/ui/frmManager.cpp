/*
 * Shows how networks, units and systems belong together, and lets the network tables grow without
 * losing their contents. Choosing a view fills the item list, and choosing an item there makes
 * BuildAssociations produce two lists whose rows are linked by hidden numbers. Selecting one row
 * in either list then selects its partners in the other, with an arrow showing the direction. The
 * `busy_` flag keeps these programmed selections from triggering each other. Growing the tables
 * goes through EnlargeNetworks, after which the picture windows are closed and the view is filled
 * anew.
 */
#include "frmManager.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "MsgBox.h"
#include "NetModel.h"
#include "ProgramHooks.h"
#include "Utilities.h"
#include "WholeText.h"
#include "frmPic.h"

namespace orv {

namespace {

// The range check comes first, so a net or unit number outside the table counts as not associated
// instead of being used as an index.
bool Associated(int net, int unit) {
    return Membership.contains(net, unit) && Membership(net, unit) > 0;
}

}  // namespace

// Views 0 (network) and 1 (unit) link the lists by system number: if units 1 and 3 use system 1
// and unit 4 uses system 3, leftValue is 1, 1, 3 and rightValue is 1, 3. View 2 (system) lists
// units against networks, where one number cannot express the link, so it fills `pairs` as well.
AssociationLists BuildAssociations(int view, int item) {
    AssociationLists a;
    std::vector<bool> marked;
    if (view == 0 || view == 1) {
        // One element more than there are systems, so that the 1-based system number can be the
        // index.
        marked.assign(size_t(Systems.upper()) + 1, false);
        const int count = view == 0 ? Units.upper() : Nets.upper();
        for (int k = 1; k <= count; ++k) {
            const int net = view == 0 ? item : k;
            const int unit = view == 0 ? k : item;
            if (!Associated(net, unit)) continue;
            a.left << (view == 0 ? Units(unit).Name : Nets(net).Name).trimmed();
            const int s = MemberSystem(net, unit);
            // Stored even when the number matches no system, because leftValue must keep one entry
            // per row of `left`. Such a row just finds no partner on the right.
            a.leftValue.push_back(s);
            if (s >= 1 && s <= Systems.upper()) marked[size_t(s)] = true;
        }
        // Going through the marks rather than the members lists each system once, in table order.
        for (int s = 1; s <= Systems.upper(); ++s)
            if (marked[size_t(s)]) {
                a.right << Systems(s).Name.trimmed();
                a.rightValue.push_back(s);
            }
        return a;
    }
    marked.assign(size_t(Nets.upper()) + 1, false);
    for (int u = 1; u <= Units.upper(); ++u) {
        bool listed = false;
        for (int n = 1; n <= Nets.upper(); ++n) {
            if (!Associated(n, u) || MemberSystem(n, u) != item) continue;
            // A unit may use the system in several networks but gets one row only.
            if (!listed) {
                a.left << Units(u).Name.trimmed();
                a.leftValue.push_back(u);
                listed = true;
            }
            marked[size_t(n)] = true;
        }
    }
    for (int n = 1; n <= Nets.upper(); ++n)
        if (marked[size_t(n)]) {
            a.right << Nets(n).Name.trimmed();
            a.rightValue.push_back(n);
        }
    a.pairs.assign(a.left.size(), std::vector<uint8_t>(a.right.size(), 0));
    for (size_t r = 0; r < a.leftValue.size(); ++r)
        for (size_t c = 0; c < a.rightValue.size(); ++c) {
            const int u = a.leftValue[r], n = a.rightValue[c];
            // Both lists may hold entries that do not belong together: with unit 1 in net 1 and
            // unit 2 in net 2, both nets are listed, yet pairs[0][1] is 0.
            a.pairs[r][c] = Associated(n, u) && MemberSystem(n, u) == item ? 1 : 0;
        }
    return a;
}

// Grows the tables and never shrinks them: asking for 5 networks when there are 10 keeps 10.
// Returns false, with nothing touched, when no count rises.
bool EnlargeNetworks(int nets, int units, int systems) {
    const int oldNets = Nets.upper(), oldUnits = Units.upper(), oldSystems = Systems.upper();
    nets = Max(nets, oldNets);
    units = Max(units, oldUnits);
    systems = Max(systems, oldSystems);
    if (nets == oldNets && units == oldUnits && systems == oldSystems) return false;
    // The tables are allocated anew below, so the old contents are read back from this copy. A new
    // per-unit, per-net or per-system array must be added to the loops below, or its values will
    // not be carried over.
    const NetworkModel old = NetModel;
    AllocNetworks(static_cast<int16_t>(nets), static_cast<int16_t>(units), static_cast<int16_t>(systems));
    // The loops stop at the old sizes, because the copy has no entries beyond them. The added ones
    // stay as AllocNetworks leaves them.
    for (int u = 1; u <= oldUnits; ++u) {
        Units(u) = old.Units(u);
        UnitIcon(u) = old.UnitIcon(u);
        UnitFlags(u) = old.UnitFlags(u);
        UnitAntennaAzimuth(u) = old.UnitAntennaAzimuth(u);
        UnitAntennaFile(u) = old.UnitAntennaFile(u);
    }
    for (int s = 1; s <= oldSystems; ++s) {
        Systems(s) = old.Systems(s);
        SystemCableLoss(s) = old.SystemCableLoss(s);
    }
    for (int n = 1; n <= oldNets; ++n) {
        Nets(n) = old.Nets(n);
        NetExtraLoss(n) = old.NetExtraLoss(n);
        for (int u = 1; u <= oldUnits; ++u) {
            Membership(n, u) = old.Membership(n, u);
            MemberHeight(n, u) = old.MemberHeight(n, u);
            MemberSystem(n, u) = old.MemberSystem(n, u);
        }
    }
    // The project now differs from its file.
    NetChanged = true;
    return true;
}

frmManager::frmManager(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Network manager"));
    auto* top = new QHBoxLayout(this);
    auto* leftCol = new QVBoxLayout;
    auto* sortBy = new QGroupBox(QStringLiteral("Sort by"));
    auto* sl = new QVBoxLayout(sortBy);
    const char* names[3] = {"Network", "Unit", "System"};
    for (int i = 0; i < 3; ++i) {
        viewOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]));
        sl->addWidget(viewOptions[size_t(i)]);
        // `clicked` comes from the user only, so the setChecked call in chooseView does not lead
        // back here.
        connect(viewOptions[size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseView(i); });
    }
    leftCol->addWidget(sortBy);
    itemFrame = new QGroupBox;
    auto* f2 = new QVBoxLayout(itemFrame);
    itemList = new QListWidget;
    f2->addWidget(itemList);
    leftCol->addWidget(itemFrame, 1);
    top->addLayout(leftCol, 1);

    associationFrame = new QGroupBox;
    auto* g = new QGridLayout(associationFrame);
    leftHeading = new QLabel;
    rightHeading = new QLabel;
    arrowLine = new QFrame;
    arrowLine->setFrameShape(QFrame::HLine);
    arrowHead = new QLabel;
    auto* arrow = new QHBoxLayout;
    arrow->addWidget(arrowLine, 1);
    arrow->addWidget(arrowHead);
    leftList = new QListWidget;
    rightList = new QListWidget;
    leftList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    rightList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(leftHeading, 0, 0);
    g->addLayout(arrow, 0, 1);
    g->addWidget(rightHeading, 0, 2);
    g->addWidget(leftList, 1, 0, 1, 2);
    g->addWidget(rightList, 1, 2);
    top->addWidget(associationFrame, 2);

    auto* rightCol = new QVBoxLayout;
    auto* grow = new QGroupBox(QStringLiteral("Increase size and preserve data"));
    auto* form = new QFormLayout(grow);
    netsEdit = new QLineEdit;
    unitsEdit = new QLineEdit;
    systemsEdit = new QLineEdit;
    form->addRow(QStringLiteral("Networks"), netsEdit);
    form->addRow(QStringLiteral("Units"), unitsEdit);
    form->addRow(QStringLiteral("Systems"), systemsEdit);
    applyButton = new QPushButton(QStringLiteral("Apply"));
    applyButton->setEnabled(false);
    // Otherwise Enter in one of the number boxes could press Apply, as dialogs do with
    // auto-default buttons.
    applyButton->setAutoDefault(false);
    form->addRow(applyButton);
    rightCol->addWidget(grow);
    rightCol->addStretch();
    top->addLayout(rightCol);

    for (QListWidget* list : {itemList, leftList, rightList}) {
        // Connected before any rows exist, so the lists widen as chooseView and itemSelected fill
        // them.
        KeepRowsWhole(list);
        ShowRows(list, 10);
    }

    connect(itemList, &QListWidget::currentRowChanged, this, &frmManager::itemSelected);
    connect(leftList, &QListWidget::itemSelectionChanged, this, &frmManager::leftClicked);
    connect(rightList, &QListWidget::itemSelectionChanged, this, &frmManager::rightClicked);
    for (QLineEdit* t : {netsEdit, unitsEdit, systemsEdit})
        connect(t, &QLineEdit::textChanged, this, &frmManager::countsChanged);
    connect(applyButton, &QPushButton::clicked, this, &frmManager::apply);
    dArrow(0);
    // The window opens on the Network view, its lists filled for the current net, as the first
    // option takes the focus and with it the click.
    chooseView(0);
}

// Places the window at its first showing only; later showings keep the size and position the user
// gave it.
void frmManager::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (placed_) return;
    placed_ = true;
    // At the top of the screen's free area, as tall as it less a margin, centred across it, the
    // frame included: the frame is known once the window is on the screen, before that the owner's
    // frame stands for it.
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const auto margins = [](const QWidget* w) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    QMargins frame = margins(this);
    if (frame.isNull() && parentWidget()) frame = margins(parentWidget()->window());
    // resize() counts without the frame and move() with it, so the frame's share is taken off the
    // free area first.
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QSize room = area.size() - decoration;
    // The integer division gives 33, so a room 1000 high yields a window of 967, unless its
    // contents need more.
    const int h = std::max(minimumSizeHint().height(), room.height() - 500 / 15);
    const int w = std::max(minimumSizeHint().width(), std::min(std::max(width(), sizeHint().width()), room.width()));
    resize(w, h);
    // With an area 1920 wide, a window of 900 and 16 of frame, the left edge lies 502 from the
    // area's left. The lower limit of 0 keeps a window that is too wide from starting outside it.
    move(area.left() + std::max(0, (area.width() - w - decoration.width()) / 2), area.top());
}

// Mode 0 hides the arrow, 1 points from the left list to the right, and 2 points back.
void frmManager::dArrow(int mode) {
    arrow_ = mode;
    arrowLine->setVisible(mode != 0);
    arrowHead->setVisible(mode != 0);
    arrowHead->setText(mode == 2 ? QStringLiteral("\u25C0") : QStringLiteral("\u25B6"));
}

// Switches the view and refills everything that depends on it. It also serves as the general
// refresh, since apply calls it with the current view after the tables have grown.
void frmManager::chooseView(int v) {
    view_ = v;
    applyButton->setEnabled(false);
    SetTextSelected(QString::number(Nets.upper()), netsEdit);
    SetTextSelected(QString::number(Units.upper()), unitsEdit);
    SetTextSelected(QString::number(Systems.upper()), systemsEdit);
    // Changing the boxes' text runs countsChanged, which may judge the button while some boxes
    // still hold old numbers. Disabling it again settles the state.
    applyButton->setEnabled(false);
    if (!viewOptions[size_t(v)]->isChecked()) viewOptions[size_t(v)]->setChecked(true);
    itemFrame->setTitle(viewOptions[size_t(v)]->text());
    {
        // Refilling must not run itemSelected on a half-filled list. Only the list's own signals
        // are blocked; its model still reports the new rows, so KeepRowsWhole goes on adjusting
        // the width.
        const QSignalBlocker block(itemList);
        itemList->clear();
        const int count = v == 0 ? Nets.upper() : (v == 1 ? Units.upper() : Systems.upper());
        for (int i = 1; i <= count; ++i)
            itemList->addItem((v == 0 ? Nets(i).Name : (v == 1 ? Units(i).Name : Systems(i).Name)).trimmed());
    }
    // For each view, the headings of the left and right lists as option numbers; they must agree
    // with what BuildAssociations puts there. View 2 has units (1) on the left and networks (0) on
    // the right.
    const int others[3][2] = {{1, 2}, {0, 2}, {1, 0}};
    leftHeading->setText(viewOptions[size_t(others[v][0])]->text());
    rightHeading->setText(viewOptions[size_t(others[v][1])]->text());
    // Zero means that no item of this view has been remembered; the Network view then starts at
    // the current net and the others at the first item.
    int row = remembered_[size_t(v)];
    if (row == 0) row = v == 0 ? CurrentNet : 1;
    // A number beyond the list selects its last row: item 12 of 5 gives row 4.
    const int line = Max(0, Min(row - 1, itemList->count() - 1));
    if (itemList->count() == 0) return;
    // Setting the row that is already current sends no signal, so the associations are filled by a
    // direct call in that case.
    if (itemList->currentRow() == line)
        itemSelected(line);
    else
        itemList->setCurrentRow(line);
}

// Remembers the item for the next visit to this view and rebuilds both lists. A negative row means
// that nothing is current.
void frmManager::itemSelected(int row) {
    if (view_ < 0 || row < 0) return;
    const int i = row + 1;
    remembered_[size_t(view_)] = i;
    associationFrame->setTitle(QStringLiteral("[") + itemList->item(row)->text() +
                               QStringLiteral("] associations"));
    // Clearing and filling can change the selection, and the click handlers would then combine
    // list rows with `lists_` contents that do not match them.
    busy_ = true;
    leftList->clear();
    rightList->clear();
    lists_ = BuildAssociations(view_, i);
    leftList->addItems(lists_.left);
    rightList->addItems(lists_.right);
    busy_ = false;
    dArrow(0);
}

// Selects the partners of a single left row. With no row or several selected, the loop clears the
// right side and the arrow disappears.
void frmManager::leftClicked() {
    if (busy_) return;
    busy_ = true;
    const int r = leftList->currentRow();
    const bool one = leftList->selectedItems().size() == 1;
    for (int c = 0; c < rightList->count(); ++c) {
        bool on = false;
        if (one && r >= 0 && size_t(r) < lists_.leftValue.size()) {
            // The system view looks the pair up by row and column; the other views compare system
            // numbers.
            if (view_ == 2)
                on = size_t(r) < lists_.pairs.size() && lists_.pairs[size_t(r)][size_t(c)] != 0;
            else
                on = lists_.rightValue[size_t(c)] == lists_.leftValue[size_t(r)];
        }
        rightList->item(c)->setSelected(on);
    }
    dArrow(one ? 1 : 0);
    busy_ = false;
}

// The mirror of leftClicked. One right-hand row can select several on the left, such as all the
// units that use the same system.
void frmManager::rightClicked() {
    if (busy_) return;
    busy_ = true;
    const int c = rightList->currentRow();
    const bool one = rightList->selectedItems().size() == 1;
    for (int r = 0; r < leftList->count(); ++r) {
        bool on = false;
        if (one && c >= 0 && size_t(c) < lists_.rightValue.size()) {
            if (view_ == 2)
                on = size_t(r) < lists_.pairs.size() && lists_.pairs[size_t(r)][size_t(c)] != 0;
            else
                on = lists_.rightValue[size_t(c)] == lists_.leftValue[size_t(r)];
        }
        leftList->item(r)->setSelected(on);
    }
    dArrow(one ? 2 : 0);
    busy_ = false;
}

// Reads all three boxes at every change, so the stored counts are current when apply uses them.
// One count above its table's size is enough to enable the button.
void frmManager::countsChanged() {
    newNets_ = static_cast<int>(std::nearbyint(ReadNumberBox(Nets.upper(), MaxNets, netsEdit)));
    newUnits_ = static_cast<int>(std::nearbyint(ReadNumberBox(Units.upper(), MaxUnits, unitsEdit)));
    newSystems_ = static_cast<int>(std::nearbyint(ReadNumberBox(Systems.upper(), MaxSystems, systemsEdit)));
    applyButton->setEnabled(newNets_ > Nets.upper() || newUnits_ > Units.upper() ||
                            newSystems_ > Systems.upper());
}

void frmManager::apply() {
    if (MsgBox(QStringLiteral("This will destroy all pictures - Continue?"), MsgButtons::YesNo,
               MsgIcon::Critical) != MsgResult::Yes)
        return;
    // When nothing grows, the pictures stay open despite the confirmation.
    if (!EnlargeNetworks(newNets_, newUnits_, newSystems_)) return;
    CloseToolWindows();
    for (frmPic* w : PictureWindows()) w->close();
    // Lists the added items, shows the new sizes in the boxes and disables the button until a
    // larger number is entered.
    chooseView(view_ < 0 ? 0 : view_);
}

}  // namespace orv
