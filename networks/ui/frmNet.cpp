#include "frmNet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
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

#include "AppSettings.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "frmConversion.h"

namespace orv {

namespace {

QString SingleText(double value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 7);
}

// Code that fills a box runs the box's change handling, also when the text stays the same.
void Put(QLineEdit* box, const QString& text) {
    if (box->text() == text.trimmed()) {
        box->setSelection(0, static_cast<int>(box->text().size()));
        emit box->textChanged(box->text());
    } else {
        SetTextSelected(text, box);
    }
}
void PutNumber(QLineEdit* box, double value) {
    Put(box, SingleText(value));
}
void Choose(QAbstractButton* b) {
    if (!b) return;
    if (b->isChecked())
        emit b->toggled(true);
    else
        b->setChecked(true);
}
void SetCheck(QAbstractButton* b, bool on) {
    if (b->isChecked() == on)
        emit b->toggled(on);
    else
        b->setChecked(on);
}
void SelectRow(QListWidget* list, int row) {
    if (list->currentRow() == row)
        emit list->currentRowChanged(row);
    else
        list->setCurrentRow(row);
}
QLineEdit* Box(const QString& tip = QString()) {
    auto* b = new QLineEdit(QStringLiteral("-"));
    b->setToolTip(tip);
    return b;
}
std::optional<double> BoxNumber(QLineEdit* box) {
    return LocaleNumber(box->text().trimmed());
}

}  // namespace

void SetOthersSlave(int net, int masterUnit) {
    for (int i = 1; i <= Units.upper(); ++i)
        if (i != masterUnit && Membership.contains(net, i))
            // The role field holds Slave only; other role bits would name a role a star net lacks.
            Membership(net, i) = static_cast<uint8_t>((Membership(net, i) & MemberBit) | 1);
}

frmNet::frmNet(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Networks properties"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(9105 / 15, 5760 / 15);

    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    Label13 = new QLabel(QStringLiteral("List of all nets"));
    List1 = new QListWidget;
    Label12 = new QLabel(QStringLiteral("List of all systems"));
    List5 = new QListWidget;
    for (QWidget* w : std::initializer_list<QWidget*>{Label13, List1, Label12, List5}) left->addWidget(w);
    left->addStretch();
    top->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* tabs = new QHBoxLayout;
    const char* tabNames[5] = {"Parameters", "Topology", "Membership", "Systems", "Style"};
    for (int i = 0; i < 5; ++i) {
        Command4[size_t(i)] = new QPushButton(QString::fromLatin1(tabNames[i]));
        Command4[size_t(i)]->setAutoDefault(false);
        tabs->addWidget(Command4[size_t(i)]);
        connect(Command4[size_t(i)], &QPushButton::clicked, this, [this, i] { chooseTab(i); });
    }
    right->addLayout(tabs);
    for (int i = 0; i < 5; ++i) {
        tabframe[size_t(i)] = new QFrame;
        right->addWidget(tabframe[size_t(i)], 1);
    }
    auto* buttons = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("Default parameters"));
    Command5 = new QPushButton(QStringLiteral("Copy Net"));
    Command6 = new QPushButton(QStringLiteral("Paste Net"));
    Command6->setEnabled(false);
    Command3 = new QPushButton(QStringLiteral("Cancel"));
    Command1 = new QPushButton(QStringLiteral("Apply"));
    for (QPushButton* b : {Command2, Command5, Command6, Command3, Command1}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    top->addLayout(right, 3);

    buildParameters();
    buildTopology();
    buildMembership();
    buildSystems();
    buildStyle();

    connect(List1, &QListWidget::currentRowChanged, this, &frmNet::netClicked);
    connect(Command2, &QPushButton::clicked, this, [this] {
        SetNetDefaults(CurrentNet);
        updatefields();
    });
    connect(Command5, &QPushButton::clicked, this, &frmNet::copyNet);
    connect(Command6, &QPushButton::clicked, this, &frmNet::pasteNet);
    connect(Command1, &QPushButton::clicked, this, &frmNet::apply);
    connect(Command3, &QPushButton::clicked, this, &frmNet::cancel);

    load();
    chooseTab(0);
}

void frmNet::buildParameters() {
    auto* g = new QGridLayout(tabframe[0]);
    auto* form = new QFormLayout;
    Text1 = Box(QStringLiteral("Up to 30 characters"));
    Text2 = Box(QStringLiteral("20 to 20 000 MHz"));
    Text3 = Box(QStringLiteral("20 to 20 000 MHz"));
    Text7 = Box(QStringLiteral("250 to 400 N-Units"));
    Text8 = Box(QStringLiteral("0.005 for average ground"));
    Text9 = Box(QStringLiteral("15 for average ground"));
    form->addRow(QStringLiteral("Net name"), Text1);
    form->addRow(QStringLiteral("Minimum frequency (MHz)"), Text2);
    form->addRow(QStringLiteral("Maximum frequency (MHz)"), Text3);
    form->addRow(QStringLiteral("Surface refractivity (N-Units)"), Text7);
    form->addRow(QStringLiteral("Ground conductivity (S/m)"), Text8);
    form->addRow(QStringLiteral("Relative ground permittivity"), Text9);
    g->addLayout(form, 0, 0);

    auto* pol = new QGroupBox(QStringLiteral("Polarization"));
    auto* pl = new QVBoxLayout(pol);
    Option1 = {new QRadioButton(QString::fromLatin1(PolarizationNames[0])),
               new QRadioButton(QString::fromLatin1(PolarizationNames[1]))};
    for (auto* b : Option1) pl->addWidget(b);
    g->addWidget(pol, 1, 0);

    auto* clim = new QGroupBox(QStringLiteral("Climate"));
    auto* cl = new QVBoxLayout(clim);
    auto* climGroup = new QButtonGroup(this);
    for (int i = 1; i <= 7; ++i) {
        Option3[size_t(i)] = new QRadioButton(QString::fromLatin1(ClimateNames[size_t(i - 1)]));
        climGroup->addButton(Option3[size_t(i)]);
        cl->addWidget(Option3[size_t(i)]);
        connect(Option3[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && netOk()) Nets(CurrentNet).Climate = static_cast<int16_t>(i);
        });
    }
    g->addWidget(clim, 0, 1, 2, 1);

    auto* var = new QGroupBox(QStringLiteral("Mode of variability"));
    auto* vl = new QVBoxLayout(var);
    for (int i = 0; i < 4; ++i) {
        Option2[size_t(i)] = new QRadioButton(QString::fromLatin1(VariabilityNames[size_t(i)]));
        vl->addWidget(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) variabilityChosen(i);
        });
    }
    auto* pf = new QFormLayout;
    Text4 = Box(QStringLiteral("0.1 to 99.9%"));
    Text5 = Box(QStringLiteral("0.1 to 99.9%"));
    Text6 = Box(QStringLiteral("0.1 to 99.9%"));
    pf->addRow(QStringLiteral("% of time"), Text4);
    pf->addRow(QStringLiteral("% of locations"), Text5);
    pf->addRow(QStringLiteral("% of situations"), Text6);
    vl->addLayout(pf);
    g->addWidget(var, 0, 2);

    auto* loss = new QGroupBox(QStringLiteral("Additional loss"));
    auto* ll = new QHBoxLayout(loss);
    Text20 = Box(QStringLiteral("0.1 to 99.9%"));
    ll->addWidget(Text20);
    ll->addWidget(new QLabel(QStringLiteral("%")));
    Option7[1] = new QRadioButton(QStringLiteral("City"));
    Option7[2] = new QRadioButton(QStringLiteral("Forest"));
    for (int i = 1; i <= 2; ++i) {
        // Both may be unselected, so the pair keeps its exclusivity by hand.
        Option7[size_t(i)]->setAutoExclusive(false);
        ll->addWidget(Option7[size_t(i)]);
        connect(Option7[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            const QSignalBlocker block(Option7[size_t(3 - i)]);
            Option7[size_t(3 - i)]->setChecked(false);
            if (netOk()) {
                NetRecord& n = Nets(CurrentNet);
                n.Variability = static_cast<int16_t>(n.Variability % 100 + 100 * i);
            }
        });
    }
    g->addWidget(loss, 1, 2);

    auto store = [this](QLineEdit* box, double lo, double hi, float NetRecord::*field) {
        connect(box, &QLineEdit::textChanged, this, [this, box, lo, hi, field] {
            if (netOk()) Nets(CurrentNet).*field = static_cast<float>(ReadNumberBox(lo, hi, box));
        });
    };
    store(Text2, 0.1, 100000, &NetRecord::MinFrequency);
    store(Text3, 0.1, 100000, &NetRecord::MaxFrequency);
    store(Text7, 250, 400, &NetRecord::Refractivity);
    store(Text8, 0.0001, 10000, &NetRecord::Conductivity);
    store(Text9, 0.0001, 10000, &NetRecord::Permittivity);
    store(Text4, 0.1, 99.9, &NetRecord::TimePercent);
    store(Text5, 0.1, 99.9, &NetRecord::LocationPercent);
    store(Text6, 0.1, 99.9, &NetRecord::SituationPercent);
    for (QLineEdit* f : {Text2, Text3})
        connect(f, &QLineEdit::textChanged, this, [f] {
            const auto v = BoxNumber(f);
            const bool inBand = v && *v >= 20 && *v <= 20000;
            QPalette pal = f->palette();
            pal.setColor(QPalette::Base, inBand ? QColor(255, 255, 255) : QColor(255, 255, 128));
            f->setPalette(pal);
        });
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (!netOk()) return;
        Nets(CurrentNet).Name = FixedName(Text1->text().trimmed(), NetRecord::NameLength);
        if (QListWidgetItem* it = List1->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
    });
    for (int i = 0; i < 2; ++i)
        connect(Option1[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && netOk()) Nets(CurrentNet).Polarization = static_cast<int16_t>(i);
        });
    connect(Text20, &QLineEdit::textChanged, this, &frmNet::extraLossChanged);
}

void frmNet::buildTopology() {
    auto* v = new QVBoxLayout(tabframe[1]);
    Check1 = new QCheckBox(QStringLiteral("Visible"));
    v->addWidget(Check1);
    const char* kinds[3] = {"Voice net (Command/Subordinate/Rebroadcast)",
                            "Data net, star topology (Master/Slave)", "Data net, cluster (Node/Terminal)"};
    for (int i = 0; i < 3; ++i) {
        Option4[size_t(i)] = new QRadioButton(QString::fromLatin1(kinds[i]));
        v->addWidget(Option4[size_t(i)]);
        connect(Option4[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || !netOk()) return;
            NetRecord& n = Nets(CurrentNet);
            n.Topology = static_cast<int16_t>((n.Topology & 256) | i);
            if (i == 2) PutNumber(Text11, n.MaxRebroadcasts);
            Label14->setVisible(i == 2);
            Text11->setVisible(i == 2);
            Check2->setVisible(i == 1);
        });
    }
    auto* h = new QHBoxLayout;
    Label14 = new QLabel(QStringLiteral("Maximum number of rebroadcasts allowed"));
    Text11 = new QLineEdit(QStringLiteral("1"));
    Text11->setToolTip(QStringLiteral("0 to 20 hops"));
    h->addWidget(Label14);
    h->addWidget(Text11);
    v->addLayout(h);
    Check2 = new QCheckBox(QStringLiteral("If a unit is set to master, set all others as slave"));
    v->addWidget(Check2);
    v->addStretch();
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (!netOk()) return;
        NetRecord& n = Nets(CurrentNet);
        n.Topology = static_cast<int16_t>(on ? (n.Topology | 256) : (n.Topology & 255));
    });
    connect(Text11, &QLineEdit::textChanged, this, [this] {
        if (netOk())
            Nets(CurrentNet).MaxRebroadcasts =
                static_cast<int16_t>(std::nearbyint(ReadNumberBox(0, 20, Text11)));
    });
}

void frmNet::buildMembership() {
    auto* g = new QGridLayout(tabframe[2]);
    g->addWidget(new QLabel(QStringLiteral("List of all units")), 0, 0);
    List2 = new QListWidget;
    g->addWidget(List2, 1, 0, 3, 1);
    Frame1 = new QGroupBox(QStringLiteral("Not a member"));
    auto* f = new QVBoxLayout(Frame1);
    Label10 = new QLabel(QStringLiteral("Role of"));
    Combo2 = new QComboBox;
    Combo3 = new QComboBox;
    f->addWidget(Label10);
    f->addWidget(Combo2);
    f->addWidget(new QLabel(QStringLiteral("System")));
    f->addWidget(Combo3);
    auto* frame2 = new QGroupBox(QStringLiteral("Antenna height (m)"));
    auto* f2 = new QGridLayout(frame2);
    Option5 = {new QRadioButton(QStringLiteral("System")), new QRadioButton(QStringLiteral("Other"))};
    Label20 = new QLabel;
    Label20->setStyleSheet(QStringLiteral("color: rgb(0,0,128)"));
    Text17 = Box();
    AttachConversion(Text17, ConvHeight);
    f2->addWidget(Option5[0], 0, 0);
    f2->addWidget(Label20, 0, 1);
    f2->addWidget(Option5[1], 1, 0);
    f2->addWidget(Text17, 1, 1);
    for (auto* b : Option5) b->setAutoExclusive(false);
    f->addWidget(frame2);
    g->addWidget(Frame1, 1, 1);

    connect(List2, &QListWidget::currentRowChanged, this, &frmNet::SetMembership);
    connect(List2, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { SetMembership(List2->row(it)); });
    connect(Combo2, &QComboBox::activated, this, &frmNet::roleChosen);
    connect(Combo3, &QComboBox::activated, this, [this] { updateheight(); });
    connect(Option5[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) otherHeight();
    });
    connect(Option5[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) systemHeight();
    });
    connect(Text17, &QLineEdit::textChanged, this, [this] {
        const int u = selectedUnit();
        if (u < 1 || !Option5[1]->isChecked() || !netOk()) return;
        MemberHeight(CurrentNet, u) = static_cast<float>(ReadNumberBox(0.5, 99999, Text17));
    });
}

void frmNet::buildStyle() {
    auto* g = new QGridLayout(tabframe[4]);
    Check3[3] = new QCheckBox(QStringLiteral("Draw a green line if RX signal (dB) is >="));
    Check3[3]->setStyleSheet(QStringLiteral("background-color: rgb(128,255,128)"));
    Check3[2] = new QCheckBox(QStringLiteral("Else draw a yellow line if RX signal (dB) is >="));
    Check3[2]->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128)"));
    Check3[1] = new QCheckBox(QStringLiteral("Else draw a red line"));
    Check3[1]->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    Text18[2] = new QLineEdit;
    Text18[1] = new QLineEdit;
    g->addWidget(Check3[3], 0, 0);
    g->addWidget(Text18[2], 0, 1);
    g->addWidget(Check3[2], 1, 0);
    g->addWidget(Text18[1], 1, 1);
    g->addWidget(Check3[1], 2, 0);
    Check4 = new QCheckBox(QStringLiteral("Draw lines with dark background"));
    g->addWidget(Check4, 3, 0);
    auto* mode = new QGroupBox(QStringLiteral("Propagation mode"));
    auto* ml = new QHBoxLayout(mode);
    Option6 = {new QRadioButton(QStringLiteral("Normal")), new QRadioButton(QStringLiteral("Interference"))};
    for (auto* b : Option6) ml->addWidget(b);
    g->addWidget(mode, 4, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral(
        "Note that if the net topology is type cluster and number of hops>0 , then the color yellow is "
        "not used and the threshold is set to 0 both for green and red"));
    note->setWordWrap(true);
    g->addWidget(note, 5, 0, 1, 2);
    for (int i = 1; i <= 2; ++i)
        connect(Text18[size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { ReadNumberBox(-49, 49, Text18[size_t(i)]); });
}

frmNet::NetCopy frmNet::copyOf(int net) const {
    NetCopy c;
    c.net = Nets(net);
    c.extraLoss = NetExtraLoss.contains(net) ? NetExtraLoss(net) : 0;
    for (int u = 1; u <= Units.upper(); ++u) {
        c.membership.push_back(Membership.contains(net, u) ? Membership(net, u) : 0);
        c.system.push_back(MemberSystem.contains(net, u) ? MemberSystem(net, u) : 0);
        c.height.push_back(MemberHeight.contains(net, u) ? MemberHeight(net, u) : 0);
    }
    return c;
}

void frmNet::restore(int net, const NetCopy& c) {
    if (!Nets.contains(net)) return;
    Nets(net) = c.net;
    if (NetExtraLoss.contains(net)) NetExtraLoss(net) = c.extraLoss;
    for (int u = 1; u <= Units.upper() && u <= static_cast<int>(c.membership.size()); ++u) {
        if (!Membership.contains(net, u)) continue;
        Membership(net, u) = c.membership[size_t(u - 1)];
        MemberSystem(net, u) = c.system[size_t(u - 1)];
        MemberHeight(net, u) = c.height[size_t(u - 1)];
    }
}

void frmNet::load() {
    Check2->setChecked(ReadSettingBool(QStringLiteral("SetMaster"), false));
    NetChanged = true;
    RunClearOverlaysHooks();
    CurrentNet = static_cast<int16_t>(Max(1, Min<int>(CurrentNet, Nets.upper())));
    openingSystems_.clear();
    openingCableLoss_.clear();
    for (int s = 1; s <= Systems.upper(); ++s) {
        openingSystems_.push_back(Systems(s));
        openingCableLoss_.push_back(SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0);
        Combo3->addItem(Systems(s).Name.trimmed());
        List5->addItem(Systems(s).Name.trimmed());
    }
    openingNets_.assign(1, NetCopy{});
    openingNets_[0].membership.assign(size_t(Units.upper()), 0);
    openingNets_[0].system.assign(size_t(Units.upper()), 0);
    openingNets_[0].height.assign(size_t(Units.upper()), 0);
    for (int n = 1; n <= Nets.upper(); ++n) {
        openingNets_.push_back(copyOf(n));
        List1->addItem(Nets(n).Name.trimmed());
    }
    for (int u = 1; u <= Units.upper(); ++u) {
        auto* it = new QListWidgetItem(Units(u).Name +
                                       (Units(u).Enabled == 0 ? QStringLiteral(" (Disabled)") : QString()));
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        List2->addItem(it);
    }
    fillLibraryBox();
    const auto byte = [](int i) { return int(LinkStyle[size_t(i - 1)]); };
    SetTextSelected(QString::number((byte(1) & 127) - 50), Text18[1]);
    SetTextSelected(QString::number((byte(2) & 127) - 50), Text18[2]);
    for (int i = 1; i <= 3; ++i) Check3[size_t(i)]->setChecked((byte(i) & 128) != 0);
    Check4->setChecked((byte(3) & 1) != 0);
    Option6[size_t(Max(0, Min<int>(1, InterferenceMode)))]->setChecked(true);
    Combo1->setCurrentIndex(0);
    if (List5->count() > 0) SelectRow(List5, 0);
    SelectRow(List1, CurrentNet - 1);
}

void frmNet::netClicked(int row) {
    const int n = row + 1;
    if (!Nets.contains(n)) return;
    CurrentNet = static_cast<int16_t>(n);
    updatefields();
}

void frmNet::updatefields() {
    CurrentNet = static_cast<int16_t>(Max(1, Min<int>(CurrentNet, Nets.upper())));
    if (!netOk()) return;
    const int n = CurrentNet;
    const NetRecord net = Nets(n);  // the boxes store as they are filled
    Put(Text1, net.Name.trimmed());
    PutNumber(Text2, net.MinFrequency);
    PutNumber(Text3, net.MaxFrequency);
    PutNumber(Text4, net.TimePercent);
    PutNumber(Text5, net.LocationPercent);
    PutNumber(Text6, net.SituationPercent);
    PutNumber(Text7, net.Refractivity);
    PutNumber(Text8, net.Conductivity);
    PutNumber(Text9, net.Permittivity);
    PutNumber(Text20, NetExtraLoss.contains(n) ? NetExtraLoss(n) : 0);
    Choose(Option1[size_t(Max(0, Min<int>(1, Nets(n).Polarization)))]);
    Choose(Option3[size_t(Max(1, Min<int>(7, Nets(n).Climate)))]);
    Choose(Option2[size_t(Max(0, Min<int>(3, Nets(n).Variability % 100)))]);

    TaskState = 1;
    const int remembered = List2->currentRow();
    Combo2->clear();
    CurrentTopology = static_cast<int16_t>(Nets(n).Topology & 255);
    NetRoleNames();
    for (const QString& r : RoleNames)
        if (!r.isEmpty()) Combo2->addItem(r);
    for (int u = 1; u <= Units.upper(); ++u)
        if (QListWidgetItem* it = List2->item(u - 1))
            it->setCheckState(Membership.contains(n, u) && (Membership(n, u) & MemberBit) ? Qt::Checked
                                                                                          : Qt::Unchecked);
    List2->setCurrentRow(-1);
    TaskState = 0;
    if (remembered >= 0) SelectRow(List2, remembered);

    SetCheck(Check1, Nets(n).Topology > 255);
    const int kind = Nets(n).Topology & 255;
    if (kind <= 2) Choose(Option4[size_t(kind)]);
}

int frmNet::selectedUnit() const {
    const int u = List2->currentRow() + 1;
    return Units.contains(u) ? u : 0;
}

void frmNet::SetMembership(int row) {
    const int u = row + 1;
    if (!Units.contains(u) || TaskState != 0 || !netOk()) return;
    int r = Membership(CurrentNet, u) & RoleMask;
    if (r > Combo2->count() - 1) r = 0;
    Combo2->setCurrentIndex(r);
    Combo3->setCurrentIndex(MemberSystem(CurrentNet, u) - 1);
    updateheight();
    Label10->setText(QStringLiteral("Role of ") + Units(u).Name.trimmed());
    QListWidgetItem* it = List2->item(row);
    if (it && it->checkState() == Qt::Checked) {
        Membership(CurrentNet, u) = static_cast<uint8_t>(r | MemberBit);
        Frame1->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
        Frame1->setStyleSheet(QString());
        Frame1->setEnabled(true);
    } else {
        Membership(CurrentNet, u) = static_cast<uint8_t>(Membership(CurrentNet, u) & RoleMask);
        Frame1->setTitle(QStringLiteral("Not a member"));
        Frame1->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(200,0,0) }"));
        Frame1->setEnabled(false);
    }
}

void frmNet::roleChosen(int row) {
    const int u = selectedUnit();
    if (u < 1 || row < 0 || !netOk()) return;
    Membership(CurrentNet, u) = static_cast<uint8_t>(MemberBit | row);
    if (row == 0 && (Nets(CurrentNet).Topology & 1) && Check2->isChecked()) SetOthersSlave(CurrentNet, u);
    // The check mark follows: choosing a role makes the unit a member.
    if (QListWidgetItem* it = List2->item(u - 1)) {
        const QSignalBlocker block(List2);
        it->setCheckState(Qt::Checked);
    }
    Frame1->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
}

void frmNet::updateheight() {
    const int u = selectedUnit();
    const int row = Combo3->currentIndex();
    if (u < 1 || row < 0 || !netOk() || !Systems.contains(row + 1)) return;
    MemberSystem(CurrentNet, u) = static_cast<uint8_t>(Max(1, row + 1));
    Label20->setText(SingleText(Systems(row + 1).AntennaHeight));
    const float override = MemberHeight(CurrentNet, u);
    for (auto* b : Option5) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    {
        const QSignalBlocker block(Text17);
        SetTextSelected(SingleText(Max(0.5f, override)), Text17);
    }
    ReadNumberBox(0.5, 99999, Text17);
    Choose(Option5[override != 0 ? 1 : 0]);
}

void frmNet::otherHeight() {
    const QSignalBlocker block(Option5[0]);
    Option5[0]->setChecked(false);
    Text17->setEnabled(true);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    MemberHeight(CurrentNet, u) = static_cast<float>(Max(0.5, Min(99999.0, BoxNumber(Text17).value_or(0.0))));
}

void frmNet::systemHeight() {
    const QSignalBlocker block(Option5[1]);
    Option5[1]->setChecked(false);
    Text17->setEnabled(false);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    MemberHeight(CurrentNet, u) = 0;
}

void frmNet::extraLossChanged() {
    if (!netOk()) return;
    const double v = ReadNumberBox(0, 100, Text20);
    if (NetExtraLoss.contains(CurrentNet)) NetExtraLoss(CurrentNet) = v;
    const int kind = Nets(CurrentNet).Variability / 100;
    if (v > 0) {
        if (kind >= 1 && kind <= 2) Choose(Option7[size_t(kind)]);
        if (!Option7[1]->isChecked() && !Option7[2]->isChecked()) Option7[1]->setChecked(true);
    } else {
        for (int i = 1; i <= 2; ++i) {
            const QSignalBlocker block(Option7[size_t(i)]);
            Option7[size_t(i)]->setChecked(false);
        }
    }
}

void frmNet::variabilityChosen(int k) {
    if (netOk()) {
        NetRecord& n = Nets(CurrentNet);
        n.Variability = static_cast<int16_t>((n.Variability / 100) * 100 + k);
    }
    Text4->setEnabled(k == 2 || k == 3);
    Text5->setEnabled(k == 1 || k == 3);
}

void frmNet::chooseTab(int t) {
    tab_ = t;
    for (int i = 0; i < 5; ++i) {
        QFont f = Command4[size_t(i)]->font();
        f.setBold(i == t);
        Command4[size_t(i)]->setFont(f);
        tabframe[size_t(i)]->setVisible(i == t);
    }
    updatefields();
    Label12->setVisible(t == 3);
    List5->setVisible(t == 3);
    Label13->setVisible(t != 3 && t != 4);
    List1->setVisible(t != 3 && t != 4);
}

void frmNet::copyNet() {
    if (tab_ == 3 || !netOk()) return;
    Command6->setEnabled(true);
    openingNets_[0] = copyOf(CurrentNet);
}

void frmNet::pasteNet() {
    if (tab_ == 3 || !Command6->isEnabled() || !netOk()) return;
    restore(CurrentNet, openingNets_[0]);
    if (QListWidgetItem* it = List1->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
    updatefields();
}

void frmNet::apply() {
    auto threshold = [](QLineEdit* box) -> std::optional<int> {
        const auto v = BoxNumber(box);
        if (!v) return std::nullopt;
        return static_cast<int>(std::nearbyint(Min(99.0, Max(1.0, *v + 50))));
    };
    LinkStyleBytes s = LinkStyle;
    s[2] = 0;
    if (const auto g = threshold(Text18[2])) s[1] = static_cast<uint8_t>(*g);
    s[1] &= 127;
    if (const auto y = threshold(Text18[1])) s[0] = static_cast<uint8_t>(Min<int>(s[1], *y));
    s[0] &= 127;
    for (int i = 1; i <= 3; ++i)
        if (Check3[size_t(i)]->isChecked()) s[size_t(i - 1)] |= 128;
    if (Check4->isChecked()) s[2] |= 1;
    LinkStyle = s;
    InterferenceMode = Option6[1]->isChecked() ? 1 : 0;
    accept();
}

void frmNet::cancel() {
    for (int s = 1; s <= Systems.upper() && s <= static_cast<int>(openingSystems_.size()); ++s) {
        Systems(s) = openingSystems_[size_t(s - 1)];
        if (SystemCableLoss.contains(s)) SystemCableLoss(s) = openingCableLoss_[size_t(s - 1)];
    }
    for (int n = 1; n < static_cast<int>(openingNets_.size()); ++n) restore(n, openingNets_[size_t(n)]);
    reject();
}

void frmNet::done(int result) {
    WriteSettingBool(QStringLiteral("SetMaster"), Check2->isChecked());
    QDialog::done(result);
}

}  // namespace orv
