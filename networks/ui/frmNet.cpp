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
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "ProgramHooks.h"
#include "Settings.h"
#include "Task.h"
#include "Utilities.h"
#include "WholeText.h"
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
    auto* top = new QHBoxLayout(this);
    // Fixed, as the design wants, at the size that shows every tab whole in the current font.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Beside the tabs: the nets, or on the Systems tab the systems, or nothing on the Style tab.
    listPages_ = new QStackedWidget;
    auto* netPage = new QWidget;
    auto* netColumn = new QVBoxLayout(netPage);
    netColumn->setContentsMargins(0, 0, 0, 0);
    netListLabel = new QLabel(QStringLiteral("List of all nets"));
    netList = new QListWidget;
    netColumn->addWidget(netListLabel);
    netColumn->addWidget(netList, 1);
    auto* systemPage = new QWidget;
    auto* systemColumn = new QVBoxLayout(systemPage);
    systemColumn->setContentsMargins(0, 0, 0, 0);
    systemListLabel = new QLabel(QStringLiteral("List of all systems"));
    systemList = new QListWidget;
    systemColumn->addWidget(systemListLabel);
    systemColumn->addWidget(systemList, 1);
    listPages_->addWidget(netPage);
    listPages_->addWidget(systemPage);
    listPages_->addWidget(new QWidget);
    for (QListWidget* list : {netList, systemList}) {
        KeepRowsWhole(list);
        ShowRows(list, 8);
    }
    top->addWidget(listPages_);

    auto* right = new QVBoxLayout;
    auto* tabs = new QHBoxLayout;
    const char* tabNames[5] = {"Parameters", "Topology", "Membership", "Systems", "Style"};
    for (int i = 0; i < 5; ++i) {
        QPushButton* b = tabButtons[size_t(i)] = new QPushButton(QString::fromLatin1(tabNames[i]));
        b->setAutoDefault(false);
        // Room for the bold caption of the chosen tab, so that choosing a tab moves nothing.
        QFont bold = b->font();
        bold.setBold(true);
        b->setMinimumWidth(b->sizeHint().width() + QFontMetrics(bold).horizontalAdvance(b->text()) -
                           b->fontMetrics().horizontalAdvance(b->text()));
        tabs->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { chooseTab(i); });
    }
    tabs->addStretch();
    right->addLayout(tabs);
    tabPages_ = new QStackedWidget;
    for (int i = 0; i < 5; ++i) {
        tabFrames[size_t(i)] = new QFrame;
        tabPages_->addWidget(tabFrames[size_t(i)]);
    }
    right->addWidget(tabPages_, 1);
    auto* buttons = new QHBoxLayout;
    defaultsButton = new QPushButton(QStringLiteral("Default parameters"));
    copyNetButton = new QPushButton(QStringLiteral("Copy Net"));
    pasteNetButton = new QPushButton(QStringLiteral("Paste Net"));
    pasteNetButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    applyButton = new QPushButton(QStringLiteral("Apply"));
    for (QPushButton* b : {defaultsButton, copyNetButton, pasteNetButton, cancelButton, applyButton}) {
        b->setAutoDefault(false);
        if (b == cancelButton) buttons->addStretch();
        buttons->addWidget(b);
    }
    right->addLayout(buttons);
    top->addLayout(right, 1);

    buildParameters();
    buildTopology();
    buildMembership();
    buildSystems();
    buildStyle();

    connect(netList, &QListWidget::currentRowChanged, this, &frmNet::netClicked);
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        SetNetDefaults(CurrentNet);
        updatefields();
    });
    connect(copyNetButton, &QPushButton::clicked, this, &frmNet::copyNet);
    connect(pasteNetButton, &QPushButton::clicked, this, &frmNet::pasteNet);
    connect(applyButton, &QPushButton::clicked, this, &frmNet::apply);
    connect(cancelButton, &QPushButton::clicked, this, &frmNet::cancel);

    load();
    chooseTab(0);
}

void frmNet::buildParameters() {
    auto* g = new QGridLayout(tabFrames[0]);
    auto* form = new QFormLayout;
    netNameEdit = Box(QStringLiteral("Up to 30 characters"));
    minFrequencyEdit = Box(QStringLiteral("20 to 20 000 MHz"));
    maxFrequencyEdit = Box(QStringLiteral("20 to 20 000 MHz"));
    refractivityEdit = Box(QStringLiteral("250 to 400 N-Units"));
    conductivityEdit = Box(QStringLiteral("0.005 for average ground"));
    permittivityEdit = Box(QStringLiteral("15 for average ground"));
    form->addRow(QStringLiteral("Net name"), netNameEdit);
    form->addRow(QStringLiteral("Minimum frequency (MHz)"), minFrequencyEdit);
    form->addRow(QStringLiteral("Maximum frequency (MHz)"), maxFrequencyEdit);
    form->addRow(QStringLiteral("Surface refractivity (N-Units)"), refractivityEdit);
    form->addRow(QStringLiteral("Ground conductivity (S/m)"), conductivityEdit);
    form->addRow(QStringLiteral("Relative ground permittivity"), permittivityEdit);
    g->addLayout(form, 0, 0);

    auto* pol = new QGroupBox(QStringLiteral("Polarization"));
    auto* pl = new QVBoxLayout(pol);
    polarizationOptions = {new QRadioButton(QString::fromLatin1(PolarizationNames[0])),
                           new QRadioButton(QString::fromLatin1(PolarizationNames[1]))};
    for (auto* b : polarizationOptions) pl->addWidget(b);
    g->addWidget(pol, 1, 0);

    auto* clim = new QGroupBox(QStringLiteral("Climate"));
    auto* cl = new QVBoxLayout(clim);
    auto* climGroup = new QButtonGroup(this);
    for (int i = 1; i <= 7; ++i) {
        climateOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(ClimateNames[size_t(i - 1)]));
        climGroup->addButton(climateOptions[size_t(i)]);
        cl->addWidget(climateOptions[size_t(i)]);
        connect(climateOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && netOk()) Nets(CurrentNet).Climate = static_cast<int16_t>(i);
        });
    }
    g->addWidget(clim, 0, 1, 2, 1);

    auto* var = new QGroupBox(QStringLiteral("Mode of variability"));
    auto* vl = new QVBoxLayout(var);
    for (int i = 0; i < 4; ++i) {
        variabilityOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(VariabilityNames[size_t(i)]));
        vl->addWidget(variabilityOptions[size_t(i)]);
        connect(variabilityOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) variabilityChosen(i);
        });
    }
    auto* pf = new QFormLayout;
    timePercentEdit = Box(QStringLiteral("0.1 to 99.9%"));
    locationPercentEdit = Box(QStringLiteral("0.1 to 99.9%"));
    situationPercentEdit = Box(QStringLiteral("0.1 to 99.9%"));
    pf->addRow(QStringLiteral("% of time"), timePercentEdit);
    pf->addRow(QStringLiteral("% of locations"), locationPercentEdit);
    pf->addRow(QStringLiteral("% of situations"), situationPercentEdit);
    vl->addLayout(pf);
    g->addWidget(var, 0, 2);

    auto* loss = new QGroupBox(QStringLiteral("Additional loss"));
    auto* ll = new QHBoxLayout(loss);
    extraLossEdit = Box(QStringLiteral("0.1 to 99.9%"));
    ll->addWidget(extraLossEdit);
    ll->addWidget(new QLabel(QStringLiteral("%")));
    lossKindOptions[1] = new QRadioButton(QStringLiteral("City"));
    lossKindOptions[2] = new QRadioButton(QStringLiteral("Forest"));
    for (int i = 1; i <= 2; ++i) {
        // Both may be unselected, so the pair keeps its exclusivity by hand.
        lossKindOptions[size_t(i)]->setAutoExclusive(false);
        ll->addWidget(lossKindOptions[size_t(i)]);
        connect(lossKindOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on) return;
            const QSignalBlocker block(lossKindOptions[size_t(3 - i)]);
            lossKindOptions[size_t(3 - i)]->setChecked(false);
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
    store(minFrequencyEdit, 0.1, 100000, &NetRecord::MinFrequency);
    store(maxFrequencyEdit, 0.1, 100000, &NetRecord::MaxFrequency);
    store(refractivityEdit, 250, 400, &NetRecord::Refractivity);
    store(conductivityEdit, 0.0001, 10000, &NetRecord::Conductivity);
    store(permittivityEdit, 0.0001, 10000, &NetRecord::Permittivity);
    store(timePercentEdit, 0.1, 99.9, &NetRecord::TimePercent);
    store(locationPercentEdit, 0.1, 99.9, &NetRecord::LocationPercent);
    store(situationPercentEdit, 0.1, 99.9, &NetRecord::SituationPercent);
    for (QLineEdit* f : {minFrequencyEdit, maxFrequencyEdit})
        connect(f, &QLineEdit::textChanged, this, [f] {
            const auto v = BoxNumber(f);
            const bool inBand = v && *v >= 20 && *v <= 20000;
            QPalette pal = f->palette();
            pal.setColor(QPalette::Base, inBand ? QColor(255, 255, 255) : QColor(255, 255, 128));
            f->setPalette(pal);
        });
    connect(netNameEdit, &QLineEdit::textChanged, this, [this] {
        if (!netOk()) return;
        Nets(CurrentNet).Name = FixedName(netNameEdit->text().trimmed(), NetRecord::NameLength);
        if (QListWidgetItem* it = netList->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
    });
    for (int i = 0; i < 2; ++i)
        connect(polarizationOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && netOk()) Nets(CurrentNet).Polarization = static_cast<int16_t>(i);
        });
    connect(extraLossEdit, &QLineEdit::textChanged, this, &frmNet::extraLossChanged);
}

void frmNet::buildTopology() {
    auto* v = new QVBoxLayout(tabFrames[1]);
    visibleCheck = new QCheckBox(QStringLiteral("Visible"));
    v->addWidget(visibleCheck);
    const char* kinds[3] = {"Voice net (Command/Subordinate/Rebroadcast)",
                            "Data net, star topology (Master/Slave)", "Data net, cluster (Node/Terminal)"};
    for (int i = 0; i < 3; ++i) {
        topologyOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(kinds[i]));
        v->addWidget(topologyOptions[size_t(i)]);
        connect(topologyOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || !netOk()) return;
            NetRecord& n = Nets(CurrentNet);
            n.Topology = static_cast<int16_t>((n.Topology & 256) | i);
            if (i == 2) PutNumber(maxRebroadcastsEdit, n.MaxRebroadcasts);
            maxRebroadcastsLabel->setVisible(i == 2);
            maxRebroadcastsEdit->setVisible(i == 2);
            setOthersSlaveCheck->setVisible(i == 1);
        });
    }
    auto* h = new QHBoxLayout;
    maxRebroadcastsLabel = new QLabel(QStringLiteral("Maximum number of rebroadcasts allowed"));
    maxRebroadcastsEdit = new QLineEdit(QStringLiteral("1"));
    maxRebroadcastsEdit->setToolTip(QStringLiteral("0 to 20 hops"));
    h->addWidget(maxRebroadcastsLabel);
    h->addWidget(maxRebroadcastsEdit);
    v->addLayout(h);
    setOthersSlaveCheck =
        new QCheckBox(QStringLiteral("If a unit is set to master, set all others as slave"));
    v->addWidget(setOthersSlaveCheck);
    v->addStretch();
    connect(visibleCheck, &QCheckBox::toggled, this, [this](bool on) {
        if (!netOk()) return;
        NetRecord& n = Nets(CurrentNet);
        n.Topology = static_cast<int16_t>(on ? (n.Topology | 256) : (n.Topology & 255));
    });
    connect(maxRebroadcastsEdit, &QLineEdit::textChanged, this, [this] {
        if (netOk())
            Nets(CurrentNet).MaxRebroadcasts =
                static_cast<int16_t>(std::nearbyint(ReadNumberBox(0, 20, maxRebroadcastsEdit)));
    });
}

void frmNet::buildMembership() {
    auto* g = new QGridLayout(tabFrames[2]);
    g->addWidget(new QLabel(QStringLiteral("List of all units")), 0, 0);
    unitList = new QListWidget;
    KeepRowsWhole(unitList);
    ShowRows(unitList, 12);
    g->addWidget(unitList, 1, 0, 3, 1);
    memberFrame = new QGroupBox(QStringLiteral("Not a member"));
    auto* f = new QVBoxLayout(memberFrame);
    roleLabel = new QLabel(QStringLiteral("Role of"));
    roleCombo = new QComboBox;
    systemCombo = new QComboBox;
    for (QComboBox* c : {roleCombo, systemCombo}) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    f->addWidget(roleLabel);
    f->addWidget(roleCombo);
    f->addWidget(new QLabel(QStringLiteral("System")));
    f->addWidget(systemCombo);
    auto* frame2 = new QGroupBox(QStringLiteral("Antenna height (m)"));
    auto* f2 = new QGridLayout(frame2);
    heightOptions = {new QRadioButton(QStringLiteral("System")), new QRadioButton(QStringLiteral("Other"))};
    systemHeightLabel = new QLabel;
    systemHeightLabel->setStyleSheet(QStringLiteral("color: rgb(0,0,128)"));
    otherHeightEdit = Box();
    AttachConversion(otherHeightEdit, ConvHeight);
    f2->addWidget(heightOptions[0], 0, 0);
    f2->addWidget(systemHeightLabel, 0, 1);
    f2->addWidget(heightOptions[1], 1, 0);
    f2->addWidget(otherHeightEdit, 1, 1);
    for (auto* b : heightOptions) b->setAutoExclusive(false);
    f->addWidget(frame2);
    g->addWidget(memberFrame, 1, 1);
    g->setRowStretch(2, 1);

    connect(unitList, &QListWidget::currentRowChanged, this, &frmNet::SetMembership);
    connect(unitList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { SetMembership(unitList->row(it)); });
    connect(roleCombo, &QComboBox::activated, this, &frmNet::roleChosen);
    connect(systemCombo, &QComboBox::activated, this, [this] { updateheight(); });
    connect(heightOptions[1], &QRadioButton::toggled, this, [this](bool on) {
        if (on) otherHeight();
    });
    connect(heightOptions[0], &QRadioButton::toggled, this, [this](bool on) {
        if (on) systemHeight();
    });
    connect(otherHeightEdit, &QLineEdit::textChanged, this, [this] {
        const int u = selectedUnit();
        if (u < 1 || !heightOptions[1]->isChecked() || !netOk()) return;
        MemberHeight(CurrentNet, u) = static_cast<float>(ReadNumberBox(0.5, 99999, otherHeightEdit));
    });
}

void frmNet::buildStyle() {
    auto* g = new QGridLayout(tabFrames[4]);
    lineRuleChecks[3] = new QCheckBox(QStringLiteral("Draw a green line if RX signal (dB) is >="));
    lineRuleChecks[3]->setStyleSheet(QStringLiteral("background-color: rgb(128,255,128)"));
    lineRuleChecks[2] = new QCheckBox(QStringLiteral("Else draw a yellow line if RX signal (dB) is >="));
    lineRuleChecks[2]->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128)"));
    lineRuleChecks[1] = new QCheckBox(QStringLiteral("Else draw a red line"));
    lineRuleChecks[1]->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    lineThresholdEdits[2] = new QLineEdit;
    lineThresholdEdits[1] = new QLineEdit;
    g->addWidget(lineRuleChecks[3], 0, 0);
    g->addWidget(lineThresholdEdits[2], 0, 1);
    g->addWidget(lineRuleChecks[2], 1, 0);
    g->addWidget(lineThresholdEdits[1], 1, 1);
    g->addWidget(lineRuleChecks[1], 2, 0);
    darkBackgroundCheck = new QCheckBox(QStringLiteral("Draw lines with dark background"));
    g->addWidget(darkBackgroundCheck, 3, 0);
    auto* mode = new QGroupBox(QStringLiteral("Propagation mode"));
    auto* ml = new QHBoxLayout(mode);
    propagationModeOptions = {new QRadioButton(QStringLiteral("Normal")),
                              new QRadioButton(QStringLiteral("Interference"))};
    for (auto* b : propagationModeOptions) ml->addWidget(b);
    g->addWidget(mode, 4, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral(
        "Note that if the net topology is type cluster and number of hops>0 , then the color yellow is "
        "not used and the threshold is set to 0 both for green and red"));
    note->setWordWrap(true);
    g->addWidget(note, 5, 0, 1, 2);
    for (int i = 1; i <= 2; ++i)
        connect(lineThresholdEdits[size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { ReadNumberBox(-49, 49, lineThresholdEdits[size_t(i)]); });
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
    setOthersSlaveCheck->setChecked(ReadSettingBool(QStringLiteral("SetMaster"), false));
    NetChanged = true;
    RunClearOverlaysHooks();
    CurrentNet = static_cast<int16_t>(Max(1, Min<int>(CurrentNet, Nets.upper())));
    openingSystems_.clear();
    openingCableLoss_.clear();
    for (int s = 1; s <= Systems.upper(); ++s) {
        openingSystems_.push_back(Systems(s));
        openingCableLoss_.push_back(SystemCableLoss.contains(s) ? SystemCableLoss(s) : 0);
        systemCombo->addItem(Systems(s).Name.trimmed());
        systemList->addItem(Systems(s).Name.trimmed());
    }
    openingNets_.assign(1, NetCopy{});
    openingNets_[0].membership.assign(size_t(Units.upper()), 0);
    openingNets_[0].system.assign(size_t(Units.upper()), 0);
    openingNets_[0].height.assign(size_t(Units.upper()), 0);
    for (int n = 1; n <= Nets.upper(); ++n) {
        openingNets_.push_back(copyOf(n));
        netList->addItem(Nets(n).Name.trimmed());
    }
    for (int u = 1; u <= Units.upper(); ++u) {
        auto* it = new QListWidgetItem(Units(u).Name +
                                       (Units(u).Enabled == 0 ? QStringLiteral(" (Disabled)") : QString()));
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        unitList->addItem(it);
    }
    // The name boxes, the role caption and the member frame's title show names: room for the
    // longest there is.
    QStringList unitNames, netNames, systemNames;
    for (int u = 1; u <= Units.upper(); ++u) unitNames << Units(u).Name.trimmed();
    for (int n = 1; n <= Nets.upper(); ++n) netNames << Nets(n).Name.trimmed();
    for (int s = 1; s <= Systems.upper(); ++s) systemNames << Systems(s).Name.trimmed();
    const QString typical(20, QLatin1Char('n'));
    WideEnoughFor(netNameEdit, Widest(netNameEdit, netNames << typical));
    WideEnoughFor(systemNameEdit, Widest(systemNameEdit, systemNames << typical));
    WideEnoughFor(roleLabel, QStringLiteral("Role of ") + Widest(roleLabel, unitNames));
    memberFrame->setMinimumWidth(memberFrame->fontMetrics().horizontalAdvance(QStringLiteral("Member of ") +
                                                                              Widest(memberFrame, netNames)) +
                                 4 * memberFrame->fontMetrics().averageCharWidth());
    fillLibraryBox();
    const auto byte = [](int i) { return int(LinkStyle[size_t(i - 1)]); };
    SetTextSelected(QString::number((byte(1) & 127) - 50), lineThresholdEdits[1]);
    SetTextSelected(QString::number((byte(2) & 127) - 50), lineThresholdEdits[2]);
    for (int i = 1; i <= 3; ++i) lineRuleChecks[size_t(i)]->setChecked((byte(i) & 128) != 0);
    darkBackgroundCheck->setChecked((byte(3) & 1) != 0);
    propagationModeOptions[size_t(Max(0, Min<int>(1, InterferenceMode)))]->setChecked(true);
    libraryCombo->setCurrentIndex(0);
    if (systemList->count() > 0) SelectRow(systemList, 0);
    SelectRow(netList, CurrentNet - 1);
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
    Put(netNameEdit, net.Name.trimmed());
    PutNumber(minFrequencyEdit, net.MinFrequency);
    PutNumber(maxFrequencyEdit, net.MaxFrequency);
    PutNumber(timePercentEdit, net.TimePercent);
    PutNumber(locationPercentEdit, net.LocationPercent);
    PutNumber(situationPercentEdit, net.SituationPercent);
    PutNumber(refractivityEdit, net.Refractivity);
    PutNumber(conductivityEdit, net.Conductivity);
    PutNumber(permittivityEdit, net.Permittivity);
    PutNumber(extraLossEdit, NetExtraLoss.contains(n) ? NetExtraLoss(n) : 0);
    Choose(polarizationOptions[size_t(Max(0, Min<int>(1, Nets(n).Polarization)))]);
    Choose(climateOptions[size_t(Max(1, Min<int>(7, Nets(n).Climate)))]);
    Choose(variabilityOptions[size_t(Max(0, Min<int>(3, Nets(n).Variability % 100)))]);

    TaskState = 1;
    const int remembered = unitList->currentRow();
    roleCombo->clear();
    CurrentTopology = static_cast<int16_t>(Nets(n).Topology & 255);
    NetRoleNames();
    for (const QString& r : RoleNames)
        if (!r.isEmpty()) roleCombo->addItem(r);
    for (int u = 1; u <= Units.upper(); ++u)
        if (QListWidgetItem* it = unitList->item(u - 1))
            it->setCheckState(Membership.contains(n, u) && (Membership(n, u) & MemberBit) ? Qt::Checked
                                                                                          : Qt::Unchecked);
    unitList->setCurrentRow(-1);
    TaskState = 0;
    if (remembered >= 0) SelectRow(unitList, remembered);

    SetCheck(visibleCheck, Nets(n).Topology > 255);
    const int kind = Nets(n).Topology & 255;
    if (kind <= 2) Choose(topologyOptions[size_t(kind)]);
}

int frmNet::selectedUnit() const {
    const int u = unitList->currentRow() + 1;
    return Units.contains(u) ? u : 0;
}

void frmNet::SetMembership(int row) {
    const int u = row + 1;
    if (!Units.contains(u) || TaskState != 0 || !netOk()) return;
    int r = Membership(CurrentNet, u) & RoleMask;
    if (r > roleCombo->count() - 1) r = 0;
    roleCombo->setCurrentIndex(r);
    systemCombo->setCurrentIndex(MemberSystem(CurrentNet, u) - 1);
    updateheight();
    roleLabel->setText(QStringLiteral("Role of ") + Units(u).Name.trimmed());
    QListWidgetItem* it = unitList->item(row);
    if (it && it->checkState() == Qt::Checked) {
        Membership(CurrentNet, u) = static_cast<uint8_t>(r | MemberBit);
        memberFrame->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
        memberFrame->setStyleSheet(QString());
        memberFrame->setEnabled(true);
    } else {
        Membership(CurrentNet, u) = static_cast<uint8_t>(Membership(CurrentNet, u) & RoleMask);
        memberFrame->setTitle(QStringLiteral("Not a member"));
        memberFrame->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(200,0,0) }"));
        memberFrame->setEnabled(false);
    }
}

void frmNet::roleChosen(int row) {
    const int u = selectedUnit();
    if (u < 1 || row < 0 || !netOk()) return;
    Membership(CurrentNet, u) = static_cast<uint8_t>(MemberBit | row);
    if (row == 0 && (Nets(CurrentNet).Topology & 1) && setOthersSlaveCheck->isChecked())
        SetOthersSlave(CurrentNet, u);
    // The check mark follows: choosing a role makes the unit a member.
    if (QListWidgetItem* it = unitList->item(u - 1)) {
        const QSignalBlocker block(unitList);
        it->setCheckState(Qt::Checked);
    }
    memberFrame->setTitle(QStringLiteral("Member of ") + Nets(CurrentNet).Name.trimmed());
}

void frmNet::updateheight() {
    const int u = selectedUnit();
    const int row = systemCombo->currentIndex();
    if (u < 1 || row < 0 || !netOk() || !Systems.contains(row + 1)) return;
    MemberSystem(CurrentNet, u) = static_cast<uint8_t>(Max(1, row + 1));
    systemHeightLabel->setText(SingleText(Systems(row + 1).AntennaHeight));
    const float override = MemberHeight(CurrentNet, u);
    for (auto* b : heightOptions) {
        const QSignalBlocker block(b);
        b->setChecked(false);
    }
    {
        const QSignalBlocker block(otherHeightEdit);
        SetTextSelected(SingleText(Max(0.5f, override)), otherHeightEdit);
    }
    ReadNumberBox(0.5, 99999, otherHeightEdit);
    Choose(heightOptions[override != 0 ? 1 : 0]);
}

void frmNet::otherHeight() {
    const QSignalBlocker block(heightOptions[0]);
    heightOptions[0]->setChecked(false);
    otherHeightEdit->setEnabled(true);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    MemberHeight(CurrentNet, u) =
        static_cast<float>(Max(0.5, Min(99999.0, BoxNumber(otherHeightEdit).value_or(0.0))));
}

void frmNet::systemHeight() {
    const QSignalBlocker block(heightOptions[1]);
    heightOptions[1]->setChecked(false);
    otherHeightEdit->setEnabled(false);
    const int u = selectedUnit();
    if (u < 1 || !netOk()) return;
    MemberHeight(CurrentNet, u) = 0;
}

void frmNet::extraLossChanged() {
    if (!netOk()) return;
    const double v = ReadNumberBox(0, 100, extraLossEdit);
    if (NetExtraLoss.contains(CurrentNet)) NetExtraLoss(CurrentNet) = v;
    const int kind = Nets(CurrentNet).Variability / 100;
    if (v > 0) {
        if (kind >= 1 && kind <= 2) Choose(lossKindOptions[size_t(kind)]);
        if (!lossKindOptions[1]->isChecked() && !lossKindOptions[2]->isChecked())
            lossKindOptions[1]->setChecked(true);
    } else {
        for (int i = 1; i <= 2; ++i) {
            const QSignalBlocker block(lossKindOptions[size_t(i)]);
            lossKindOptions[size_t(i)]->setChecked(false);
        }
    }
}

void frmNet::variabilityChosen(int k) {
    if (netOk()) {
        NetRecord& n = Nets(CurrentNet);
        n.Variability = static_cast<int16_t>((n.Variability / 100) * 100 + k);
    }
    timePercentEdit->setEnabled(k == 2 || k == 3);
    locationPercentEdit->setEnabled(k == 1 || k == 3);
}

void frmNet::chooseTab(int t) {
    tab_ = t;
    for (int i = 0; i < 5; ++i) {
        QFont f = tabButtons[size_t(i)]->font();
        f.setBold(i == t);
        tabButtons[size_t(i)]->setFont(f);
        tabFrames[size_t(i)]->setEnabled(i == t);
    }
    tabPages_->setCurrentIndex(t);
    updatefields();
    listPages_->setCurrentIndex(t == 3 ? 1 : (t == 4 ? 2 : 0));
}

void frmNet::copyNet() {
    if (tab_ == 3 || !netOk()) return;
    pasteNetButton->setEnabled(true);
    openingNets_[0] = copyOf(CurrentNet);
}

void frmNet::pasteNet() {
    if (tab_ == 3 || !pasteNetButton->isEnabled() || !netOk()) return;
    restore(CurrentNet, openingNets_[0]);
    if (QListWidgetItem* it = netList->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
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
    if (const auto g = threshold(lineThresholdEdits[2])) s[1] = static_cast<uint8_t>(*g);
    s[1] &= 127;
    if (const auto y = threshold(lineThresholdEdits[1])) s[0] = static_cast<uint8_t>(Min<int>(s[1], *y));
    s[0] &= 127;
    for (int i = 1; i <= 3; ++i)
        if (lineRuleChecks[size_t(i)]->isChecked()) s[size_t(i - 1)] |= 128;
    if (darkBackgroundCheck->isChecked()) s[2] |= 1;
    LinkStyle = s;
    InterferenceMode = propagationModeOptions[1]->isChecked() ? 1 : 0;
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
    WriteSettingBool(QStringLiteral("SetMaster"), setOthersSlaveCheck->isChecked());
    QDialog::done(result);
}

}  // namespace orv
