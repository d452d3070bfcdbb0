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
    Text1 = new QLineEdit;
    Text2 = new QLineEdit;
    Text3 = new QLineEdit;
    Text1->setToolTip(QStringLiteral("1 to 50"));
    Text2->setToolTip(QStringLiteral("10 to 1000"));
    Text3->setToolTip(QStringLiteral("10 to 255"));
    form->addRow(QStringLiteral("Number of networks"), Text1);
    form->addRow(QStringLiteral("Number of units"), Text2);
    form->addRow(QStringLiteral("Number of systems"), Text3);
    v->addLayout(form);
    auto* mem = new QHBoxLayout;
    mem->addWidget(new QLabel(QStringLiteral("Estimated memory needed")));
    Label5 = new QLabel;
    mem->addWidget(Label5);
    v->addLayout(mem);
    auto* buttons = new QHBoxLayout;
    Command1 = new QPushButton(QStringLiteral("Apply"));
    Command2 = new QPushButton(QStringLiteral("Default"));
    Command2->setAutoDefault(false);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    v->addLayout(buttons);

    auto count = [this](QLineEdit* box, double lo, double hi, int32_t* field) {
        connect(box, &QLineEdit::textChanged, this, [this, box, lo, hi, field] {
            *field = static_cast<int32_t>(std::nearbyint(ReadNumberBox(lo, hi, box)));
            UpdateMemory();
        });
    };
    count(Text1, MinNets, MaxNets, &nets_);
    count(Text2, MinUnits, MaxUnits, &units_);
    count(Text3, MinSystems, MaxSystems, &systems_);
    connect(Command1, &QPushButton::clicked, this, &frmNewNet::accept);
    connect(Command2, &QPushButton::clicked, this, [this] {
        SetTextSelected(QStringLiteral("25"), Text1);
        SetTextSelected(QStringLiteral("50"), Text2);
        SetTextSelected(QStringLiteral("25"), Text3);
    });

    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbNet"), 25)), Text1);
    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbUnit"), 50)), Text2);
    SetTextSelected(QString::number(ReadSettingLocale32(QStringLiteral("NbSystem"), 25)), Text3);
    UpdateMemory();
}

void frmNewNet::UpdateMemory() {
    Label5->setText(NetworkMemoryText(nets_, units_, systems_));
}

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
