/*
 * Asks for the numbers of networks, units and systems and sets up the tables for them. Each box's
 * handler stores its count in a field and refreshes the memory estimate. Accepting and rejecting
 * the dialog both end in done, which allocates with the current counts and saves them as the next
 * opening values, so leaving without Apply allocates too.
 */
#include "frmNewNet.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "NetModel.h"
#include "Settings.h"
#include "Utilities.h"

namespace orv {

// The last term dominates, growing with the square of the units. For 25 nets, 50 units and 25
// systems: 10100 + 3650 + 2100 + 62500 = 78350, shown as 78K.
int32_t NetworkMemoryBytes(int32_t n, int32_t u, int32_t s) {
    // The counts are limited to 50, 1000 and 255, so the sum stays well inside 32 bits.
    return (6 * u + 104) * n + 73 * u + 84 * s + n * u * u;
}

QString NetworkMemoryText(int32_t nets, int32_t units, int32_t systems) {
    const double k = std::nearbyint(NetworkMemoryBytes(nets, units, systems) / 1000.0);
    return QString::number(static_cast<int64_t>(k)) + QLatin1Char('K');
}

frmNewNet::frmNewNet(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("New Net initialization"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    netsEdit = new QLineEdit;
    unitsEdit = new QLineEdit;
    systemsEdit = new QLineEdit;
    netsEdit->setToolTip(QStringLiteral("1 to 50"));
    unitsEdit->setToolTip(QStringLiteral("10 to 1000"));
    systemsEdit->setToolTip(QStringLiteral("10 to 255"));
    form->addRow(QStringLiteral("Number of networks"), netsEdit);
    form->addRow(QStringLiteral("Number of units"), unitsEdit);
    form->addRow(QStringLiteral("Number of systems"), systemsEdit);
    v->addLayout(form);
    auto* mem = new QHBoxLayout;
    mem->addWidget(new QLabel(QStringLiteral("Estimated memory needed")));
    memoryLabel = new QLabel;
    mem->addWidget(memoryLabel);
    v->addLayout(mem);
    auto* buttons = new QHBoxLayout;
    applyButton = new QPushButton(QStringLiteral("Apply"));
    defaultButton = new QPushButton(QStringLiteral("Default"));
    defaultButton->setAutoDefault(false);
    buttons->addWidget(applyButton);
    buttons->addWidget(defaultButton);
    v->addLayout(buttons);

    // The field pointer refers to a member of this dialog, so it stays valid as long as the
    // connection. Fractions are rounded, with halves going to the even number: 12.5 gives 12.
    auto count = [this](QLineEdit* box, double lo, double hi, int32_t* field) {
        connect(box, &QLineEdit::textChanged, this, [this, box, lo, hi, field] {
            *field = static_cast<int32_t>(std::nearbyint(ReadNumberBox(lo, hi, box)));
            UpdateMemory();
        });
    };
    count(netsEdit, MinNets, MaxNets, &nets_);
    count(unitsEdit, MinUnits, MaxUnits, &units_);
    count(systemsEdit, MinSystems, MaxSystems, &systems_);
    connect(applyButton, &QPushButton::clicked, this, &frmNewNet::accept);
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        SetTextSelected(QStringLiteral("25"), netsEdit);
        SetTextSelected(QStringLiteral("50"), unitsEdit);
        SetTextSelected(QStringLiteral("25"), systemsEdit);
    });

    // The boxes are filled after the handlers are connected, so the saved counts reach the fields
    // in the same way as typed ones.
    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbNet"), 25)), netsEdit);
    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbUnit"), 50)), unitsEdit);
    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbSystem"), 25)), systemsEdit);
    UpdateMemory();
}

void frmNewNet::UpdateMemory() {
    memoryLabel->setText(NetworkMemoryText(nets_, units_, systems_));
}

// closed_ lets the allocation and saving run once, even if done is called again. The limits keep
// each count well within 16 bits.
void frmNewNet::done(int result) {
    if (!closed_) {
        closed_ = true;
        AllocNetworks(static_cast<int16_t>(nets_), static_cast<int16_t>(units_),
                      static_cast<int16_t>(systems_));
        WriteSettingInt(QStringLiteral("NbNet"), nets_);
        WriteSettingInt(QStringLiteral("NbUnit"), units_);
        WriteSettingInt(QStringLiteral("NbSystem"), systems_);
    }
    QDialog::done(result);
}

}  // namespace orv
