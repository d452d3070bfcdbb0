#include "frmManager.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "MsgBox.h"
#include "NetModel.h"
#include "ProgramHooks.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {

bool Associated(int net, int unit) {
    return Membership.contains(net, unit) && Membership(net, unit) > 0;
}

}  // namespace

AssociationLists BuildAssociations(int view, int item) {
    AssociationLists a;
    std::vector<bool> marked;
    if (view == 0 || view == 1) {
        marked.assign(size_t(Systems.upper()) + 1, false);
        const int count = view == 0 ? Units.upper() : Nets.upper();
        for (int k = 1; k <= count; ++k) {
            const int net = view == 0 ? item : k;
            const int unit = view == 0 ? k : item;
            if (!Associated(net, unit)) continue;
            a.left << (view == 0 ? Units(unit).Name : Nets(net).Name).trimmed();
            const int s = MemberSystem(net, unit);
            a.leftValue.push_back(s);
            if (s >= 1 && s <= Systems.upper()) marked[size_t(s)] = true;
        }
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
            a.pairs[r][c] = Associated(n, u) && MemberSystem(n, u) == item ? 1 : 0;
        }
    return a;
}

bool EnlargeNetworks(int nets, int units, int systems) {
    const int oldNets = Nets.upper(), oldUnits = Units.upper(), oldSystems = Systems.upper();
    nets = Max(nets, oldNets);
    units = Max(units, oldUnits);
    systems = Max(systems, oldSystems);
    if (nets == oldNets && units == oldUnits && systems == oldSystems) return false;
    const NetworkModel old = NetModel;
    AllocNetworks(static_cast<int16_t>(nets), static_cast<int16_t>(units), static_cast<int16_t>(systems));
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
        Option1[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]));
        sl->addWidget(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { chooseView(i); });
    }
    leftCol->addWidget(sortBy);
    Frame2 = new QGroupBox;
    auto* f2 = new QVBoxLayout(Frame2);
    List3 = new QListWidget;
    f2->addWidget(List3);
    leftCol->addWidget(Frame2, 1);
    top->addLayout(leftCol, 1);

    Frame3 = new QGroupBox;
    auto* g = new QGridLayout(Frame3);
    Label1 = new QLabel;
    Label2 = new QLabel;
    Line1 = new QFrame;
    Line1->setFrameShape(QFrame::HLine);
    ArrowHead = new QLabel;
    auto* arrow = new QHBoxLayout;
    arrow->addWidget(Line1, 1);
    arrow->addWidget(ArrowHead);
    List1 = new QListWidget;
    List2 = new QListWidget;
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    g->addWidget(Label1, 0, 0);
    g->addLayout(arrow, 0, 1);
    g->addWidget(Label2, 0, 2);
    g->addWidget(List1, 1, 0, 1, 2);
    g->addWidget(List2, 1, 2);
    top->addWidget(Frame3, 2);

    auto* rightCol = new QVBoxLayout;
    auto* grow = new QGroupBox(QStringLiteral("Increase size and preserve data"));
    auto* form = new QFormLayout(grow);
    Text1 = new QLineEdit;
    Text2 = new QLineEdit;
    Text3 = new QLineEdit;
    form->addRow(QStringLiteral("Networks"), Text1);
    form->addRow(QStringLiteral("Units"), Text2);
    form->addRow(QStringLiteral("Systems"), Text3);
    Command1 = new QPushButton(QStringLiteral("Apply"));
    Command1->setEnabled(false);
    Command1->setAutoDefault(false);
    form->addRow(Command1);
    rightCol->addWidget(grow);
    rightCol->addStretch();
    top->addLayout(rightCol);

    connect(List3, &QListWidget::currentRowChanged, this, &frmManager::itemSelected);
    connect(List1, &QListWidget::itemSelectionChanged, this, &frmManager::leftClicked);
    connect(List2, &QListWidget::itemSelectionChanged, this, &frmManager::rightClicked);
    for (QLineEdit* t : {Text1, Text2, Text3})
        connect(t, &QLineEdit::textChanged, this, &frmManager::countsChanged);
    connect(Command1, &QPushButton::clicked, this, &frmManager::apply);
    dArrow(0);
}

void frmManager::dArrow(int mode) {
    arrow_ = mode;
    Line1->setVisible(mode != 0);
    ArrowHead->setVisible(mode != 0);
    ArrowHead->setText(mode == 2 ? QStringLiteral("\u25C0") : QStringLiteral("\u25B6"));
}

void frmManager::chooseView(int v) {
    view_ = v;
    Command1->setEnabled(false);
    SetTextSelected(QString::number(Nets.upper()), Text1);
    SetTextSelected(QString::number(Units.upper()), Text2);
    SetTextSelected(QString::number(Systems.upper()), Text3);
    Command1->setEnabled(false);
    if (!Option1[size_t(v)]->isChecked()) Option1[size_t(v)]->setChecked(true);
    Frame2->setTitle(Option1[size_t(v)]->text());
    {
        const QSignalBlocker block(List3);
        List3->clear();
        const int count = v == 0 ? Nets.upper() : (v == 1 ? Units.upper() : Systems.upper());
        for (int i = 1; i <= count; ++i)
            List3->addItem((v == 0 ? Nets(i).Name : (v == 1 ? Units(i).Name : Systems(i).Name)).trimmed());
    }
    const int others[3][2] = {{1, 2}, {0, 2}, {1, 0}};
    Label1->setText(Option1[size_t(others[v][0])]->text());
    Label2->setText(Option1[size_t(others[v][1])]->text());
    int row = remembered_[size_t(v)];
    if (row == 0) row = v == 0 ? CurrentNet : 1;
    const int line = Max(0, Min(row - 1, List3->count() - 1));
    if (List3->count() == 0) return;
    if (List3->currentRow() == line)
        itemSelected(line);
    else
        List3->setCurrentRow(line);
}

void frmManager::itemSelected(int row) {
    if (view_ < 0 || row < 0) return;
    const int i = row + 1;
    remembered_[size_t(view_)] = i;
    Frame3->setTitle(QStringLiteral("[") + List3->item(row)->text() + QStringLiteral("] associations"));
    busy_ = true;
    List1->clear();
    List2->clear();
    lists_ = BuildAssociations(view_, i);
    List1->addItems(lists_.left);
    List2->addItems(lists_.right);
    busy_ = false;
    dArrow(0);
}

void frmManager::leftClicked() {
    if (busy_) return;
    busy_ = true;
    const int r = List1->currentRow();
    const bool one = List1->selectedItems().size() == 1;
    for (int c = 0; c < List2->count(); ++c) {
        bool on = false;
        if (one && r >= 0 && size_t(r) < lists_.leftValue.size()) {
            if (view_ == 2)
                on = size_t(r) < lists_.pairs.size() && lists_.pairs[size_t(r)][size_t(c)] != 0;
            else
                on = lists_.rightValue[size_t(c)] == lists_.leftValue[size_t(r)];
        }
        List2->item(c)->setSelected(on);
    }
    dArrow(one ? 1 : 0);
    busy_ = false;
}

void frmManager::rightClicked() {
    if (busy_) return;
    busy_ = true;
    const int c = List2->currentRow();
    const bool one = List2->selectedItems().size() == 1;
    for (int r = 0; r < List1->count(); ++r) {
        bool on = false;
        if (one && c >= 0 && size_t(c) < lists_.rightValue.size()) {
            if (view_ == 2)
                on = size_t(r) < lists_.pairs.size() && lists_.pairs[size_t(r)][size_t(c)] != 0;
            else
                on = lists_.rightValue[size_t(c)] == lists_.leftValue[size_t(r)];
        }
        List1->item(r)->setSelected(on);
    }
    dArrow(one ? 2 : 0);
    busy_ = false;
}

void frmManager::countsChanged() {
    newNets_ = static_cast<int>(std::nearbyint(ReadNumberBox(Nets.upper(), MaxNets, Text1)));
    newUnits_ = static_cast<int>(std::nearbyint(ReadNumberBox(Units.upper(), MaxUnits, Text2)));
    newSystems_ = static_cast<int>(std::nearbyint(ReadNumberBox(Systems.upper(), MaxSystems, Text3)));
    Command1->setEnabled(newNets_ > Nets.upper() || newUnits_ > Units.upper() ||
                         newSystems_ > Systems.upper());
}

void frmManager::apply() {
    if (MsgBox(QStringLiteral("This will destroy all pictures - Continue?"), MsgButtons::YesNo,
               MsgIcon::Critical) != MsgResult::Yes)
        return;
    if (!EnlargeNetworks(newNets_, newUnits_, newSystems_)) return;
    CloseToolWindows();
    for (frmPic* w : PictureWindows()) w->close();
    chooseView(view_ < 0 ? 0 : view_);
}

}  // namespace orv
