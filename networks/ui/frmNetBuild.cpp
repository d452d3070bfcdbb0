// The networks properties window: building its controls, page by page, and wiring them.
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
#include "frmNetParts.h"

namespace orv {

using namespace netwindow;

// Creates the window's controls and connects them so that an edit reaches the network tables as it
// is made. The constructor lays out the lists, tab buttons, empty page frames and bottom buttons,
// then has one build method fill each frame, and last loads the data and opens the first tab. Most
// of the handlers wired here address the record of CurrentNet and do nothing when no such net
// exists. Some record fields pack two facts into one number, so their handlers replace one part
// and keep the other.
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
    // The order of these three pages matters: chooseTab selects them by index, 0 for the nets, 1
    // for the systems and 2 for the blank page.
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
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in an edit
        // box would then press one of them.
        b->setAutoDefault(false);
        // Room for the bold caption of the chosen tab, so that choosing a tab moves nothing.
        QFont bold = b->font();
        bold.setBold(true);
        // The size hint measures the normal caption, so the extra width of the bold one is added:
        // a hint of 80 with captions 60 and 66 wide gives 86.
        b->setMinimumWidth(b->sizeHint().width() + QFontMetrics(bold).horizontalAdvance(b->text()) -
                           b->fontMetrics().horizontalAdvance(b->text()));
        tabs->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, i] { chooseTab(i); });
    }
    tabs->addStretch();
    right->addLayout(tabs);
    tabPages_ = new QStackedWidget;
    // The frames must exist before the build methods run, since each of those installs its layout
    // on one of them. Button, frame and page share the same index.
    for (int i = 0; i < 5; ++i) {
        tabFrames[size_t(i)] = new QFrame;
        tabPages_->addWidget(tabFrames[size_t(i)]);
    }
    right->addWidget(tabPages_, 1);
    auto* buttons = new QHBoxLayout;
    defaultsButton = new QPushButton(QStringLiteral("Default parameters"));
    copyNetButton = new QPushButton(QStringLiteral("Copy Net"));
    pasteNetButton = new QPushButton(QStringLiteral("Paste Net"));
    // There is nothing to paste until copyNet has filled the buffer, and copyNet is what enables
    // this button.
    pasteNetButton->setEnabled(false);
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    applyButton = new QPushButton(QStringLiteral("Apply"));
    for (QPushButton* b : {defaultsButton, copyNetButton, pasteNetButton, cancelButton, applyButton}) {
        b->setAutoDefault(false);
        // The stretch goes in just before Cancel, which pushes Cancel and Apply to the right edge.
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
    // The defaults go into the record, not the boxes, so the fields have to be refreshed from it
    // afterwards.
    connect(defaultsButton, &QPushButton::clicked, this, [this] {
        SetNetDefaults(CurrentNet);
        updatefields();
    });
    connect(copyNetButton, &QPushButton::clicked, this, &frmNet::copyNet);
    connect(pasteNetButton, &QPushButton::clicked, this, &frmNet::pasteNet);
    connect(applyButton, &QPushButton::clicked, this, &frmNet::apply);
    connect(cancelButton, &QPushButton::clicked, this, &frmNet::cancel);

    load();
    // Must come after all the build methods, because choosing a tab touches every tab button and
    // frame and refreshes the fields.
    chooseTab(0);
}

// Fills the Parameters page. Every control here that has a handler stores on change, so there is
// no later step that collects the values, and each handler needs its own check that the current
// net exists.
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
        // Climates count from 1 while the name table counts from 0: button 5 shows name 4 and
        // stores 5. Element 0 of climateOptions stays null, so loops over the array must start at
        // 1.
        climateOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(ClimateNames[size_t(i - 1)]));
        climGroup->addButton(climateOptions[size_t(i)]);
        cl->addWidget(climateOptions[size_t(i)]);
        connect(climateOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Changing the choice makes two buttons signal, the one released and the one pressed.
            // Only the pressed one may store its number.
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
            // The mode shares its field with the loss kind, so the storing is left to
            // variabilityChosen, which keeps the hundreds and also enables the matching percentage
            // boxes.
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
        // Selecting one kind clears the other, found as 3 - i: 1 gives 2 and 2 gives 1. The kind
        // replaces the hundreds of Variability and leaves the mode, so 203 becomes 103 when City
        // is chosen. Clearing a button returns early and leaves the stored kind as it was.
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

    // Connects a number box to one float field of the net record, with the field passed as a
    // member pointer. The inner lambda copies box, limits and field because the connection
    // outlives this call; references to the parameters would dangle.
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
    // A second handler on the two frequency boxes only colours them, and storing does not depend
    // on it. The accepted limits are wider than the band shown in the tool tip: 15 MHz lies within
    // 0.1 to 100000 but turns the box yellow, as does text that is no number, while 400 leaves it
    // white.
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
        // The list entry takes the name from the record rather than from the box, so it shows what
        // was stored. Rows count from 0 and nets from 1, and an absent row is skipped.
        if (QListWidgetItem* it = netList->item(CurrentNet - 1)) it->setText(Nets(CurrentNet).Name.trimmed());
    });
    for (int i = 0; i < 2; ++i)
        connect(polarizationOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && netOk()) Nets(CurrentNet).Polarization = static_cast<int16_t>(i);
        });
    connect(extraLossEdit, &QLineEdit::textChanged, this, &frmNet::extraLossChanged);
}

// Fills the Topology page. Kind and visibility are two controls over one field, Topology: the
// value 256 marks the net as visible and the low part holds the kind, 0 to 2.
void frmNet::buildTopology() {
    auto* v = new QVBoxLayout(tabFrames[1]);
    visibleCheck = new QCheckBox(QStringLiteral("Visible"));
    v->addWidget(visibleCheck);
    const char* kinds[3] = {"Voice net (Command/Subordinate/Rebroadcast)",
                            "Data net, star topology (Master/Slave)", "Data net, cluster (Node/Terminal)"};
    for (int i = 0; i < 3; ++i) {
        topologyOptions[size_t(i)] = new QRadioButton(QString::fromLatin1(kinds[i]));
        v->addWidget(topologyOptions[size_t(i)]);
        // The label, box and check box used here are created after this loop. They are reached
        // through the members, and no button is checked while the page is being built, so the
        // handler does not run before they exist.
        connect(topologyOptions[size_t(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on || !netOk()) return;
            NetRecord& n = Nets(CurrentNet);
            // Keeps the visible mark and replaces the kind: a visible star net, 257, becomes 258
            // when cluster is chosen, and a hidden one goes from 1 to 2.
            n.Topology = static_cast<int16_t>((n.Topology & 256) | i);
            if (i == 2) PutNumber(maxRebroadcastsEdit, n.MaxRebroadcasts);
            // The hop limit is offered for clusters only and the slave rule for star nets only; a
            // voice net shows neither.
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
        // Showing adds 256 and hiding keeps only the low byte, so 258 becomes 2 and the kind
        // survives both ways.
        n.Topology = static_cast<int16_t>(on ? (n.Topology | 256) : (n.Topology & 255));
    });
    connect(maxRebroadcastsEdit, &QLineEdit::textChanged, this, [this] {
        // The field is an integer, so a typed fraction is rounded rather than cut: 2.6 is stored
        // as 3.
        if (netOk())
            Nets(CurrentNet).MaxRebroadcasts =
                static_cast<int16_t>(std::nearbyint(ReadNumberBox(0, 20, maxRebroadcastsEdit)));
    });
}

// Fills the Membership page, where the selected unit and the current net together address one
// role, system and height.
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
    // Qt refuses to uncheck the checked button of an auto-exclusive group, yet updateheight clears
    // both buttons before choosing one. With this off, otherHeight and systemHeight have to clear
    // each other's button themselves.
    for (auto* b : heightOptions) b->setAutoExclusive(false);
    f->addWidget(frame2);
    g->addWidget(memberFrame, 1, 1);
    g->setRowStretch(2, 1);

    // The row is -1 when the list has no current item, for instance after it is emptied, so
    // SetMembership can be called without a unit.
    connect(unitList, &QListWidget::currentRowChanged, this, &frmNet::SetMembership);
    // Reports a change to an item itself, such as its check mark, which need not be the current
    // row. The item is turned into its row so that both signals share one handler.
    connect(unitList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* it) { SetMembership(unitList->row(it)); });
    // The activated signal comes only from a pick by the user, not from setCurrentIndex, so
    // filling the combo boxes from the tables does not write back into them.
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
        // The box holds a number even while System is chosen: updateheight shows 0.5 for a stored
        // 0. Storing then would turn the absent override into a real height of 0.5 m, so text
        // counts only while Other is checked.
        if (u < 1 || !heightOptions[1]->isChecked() || !netOk()) return;
        MemberHeight(CurrentNet, u) = static_cast<float>(ReadNumberBoxKeeping(0.5, 99999, otherHeightEdit));
    });
}

// Fills the Style page. The rules read from top to bottom as a chain, green, else yellow, else
// red, but are numbered upwards from red, 1 to 3, because apply puts the flag of rule i into byte
// i - 1.
void frmNet::buildStyle() {
    auto* g = new QGridLayout(tabFrames[4]);
    lineRuleChecks[3] = new QCheckBox(QStringLiteral("Draw a green line if RX signal (dB) is >="));
    lineRuleChecks[3]->setStyleSheet(QStringLiteral("background-color: rgb(128,255,128)"));
    lineRuleChecks[2] = new QCheckBox(QStringLiteral("Else draw a yellow line if RX signal (dB) is >="));
    lineRuleChecks[2]->setStyleSheet(QStringLiteral("background-color: rgb(255,255,128)"));
    lineRuleChecks[1] = new QCheckBox(QStringLiteral("Else draw a red line"));
    lineRuleChecks[1]->setStyleSheet(QStringLiteral("background-color: rgb(255,128,128)"));
    // Only green and yellow have a limit, as red takes whatever is left. Element 0 of both arrays
    // stays null, so loops over them start at 1.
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
    // Apply looks at the second button alone, so the mode counts as normal whenever Interference
    // is not checked.
    propagationModeOptions = {new QRadioButton(QStringLiteral("Normal")),
                              new QRadioButton(QStringLiteral("Interference"))};
    for (auto* b : propagationModeOptions) ml->addWidget(b);
    g->addWidget(mode, 4, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral(
        "Note that if the net topology is type cluster and number of hops>0 , then the color yellow is "
        "not used and the threshold is set to 0 both for green and red"));
    note->setWordWrap(true);
    g->addWidget(note, 5, 0, 1, 2);
    // The returned number is dropped here, since the limits are stored only by apply. The range
    // fits that encoding: with 50 added, -49 to 49 becomes 1 to 99, which stays below the flag
    // value 128.
    for (int i = 1; i <= 2; ++i)
        connect(lineThresholdEdits[size_t(i)], &QLineEdit::textChanged, this,
                [this, i] { ReadNumberBox(-49, 49, lineThresholdEdits[size_t(i)]); });
}

}  // namespace orv
