#include "frmSunit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "LinkReport.h"
#include "Utilities.h"

namespace orv {

frmSunit::frmSunit(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("S-Unit options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* top = new QVBoxLayout(this);
    auto* presets = new QGroupBox(this);
    auto* pl = new QVBoxLayout(presets);
    const char* const presetNames[] = {"Orvessa default values", "IARU Region 1 standard", "Custom"};
    auto* presetGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        option2_[i] = new QRadioButton(QString::fromLatin1(presetNames[i]), presets);
        presetGroup->addButton(option2_[i], i);
        pl->addWidget(option2_[i]);
    }
    connect(presetGroup, &QButtonGroup::idClicked, this, &frmSunit::choosePreset);
    top->addWidget(presets);
    auto* scaleGroup = new QButtonGroup(this);
    option1_[0] = new QRadioButton(QStringLiteral("Relative to receiver sensitivity"), this);
    option1_[1] = new QRadioButton(QStringLiteral("Absolute"), this);
    option1_[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        scaleGroup->addButton(option1_[i], i);
        top->addWidget(option1_[i]);
    }
    connect(scaleGroup, &QButtonGroup::idClicked, this, &frmSunit::chooseScale);
    auto* bands = new QHBoxLayout;
    top->addLayout(bands);
    for (int band = 0; band < 2; ++band) {
        auto* frame =
            new QGroupBox(band == 0 ? QStringLiteral("Fx < 30MHz") : QStringLiteral("Fx >= 30MHz"), this);
        auto* g = new QGridLayout(frame);
        g->addWidget(new QLabel(QString::fromUtf8("S9 level (\u00B5V)"), frame), 0, 0);
        g->addWidget(new QLabel(QStringLiteral("Step (dB)"), frame), 1, 0);
        for (int k = 0; k < 2; ++k) {
            const int i = band * 2 + k + 1;
            text1_[static_cast<size_t>(i)] = new QLineEdit(frame);
            g->addWidget(text1_[static_cast<size_t>(i)], k, 1);
            connect(text1_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                    [this, i] { boxChanged(i); });
        }
        bands->addWidget(frame);
    }
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("Apply"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &frmSunit::apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    top->addLayout(buttons);
    picture1_ = new QLabel(this);
    picture1_->setFixedSize(560, 160);
    auto* strip = new QGridLayout(picture1_);
    for (int i = 1; i <= 13; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto* l = new QLabel(picture1_);
            l->setAlignment(i == 13 ? Qt::AlignRight : Qt::AlignHCenter);
            label5_[static_cast<size_t>(i + 20 * row)] = l;
            strip->addWidget(l, 2 + row, i - 1);
        }
    }
    strip->setRowStretch(0, 3);
    top->addWidget(picture1_);

    draw();
    const bool defaults = S9LevelLow == 0 && S9LevelHigh == 0 && SStepLow == 6 && SStepHigh == 3;
    const bool iaru = S9LevelLow == 50.06f && SStepLow == 6 && S9LevelHigh == 5.01f && SStepHigh == 6;
    const int p = defaults ? 0 : iaru ? 1 : 2;
    option2_[static_cast<size_t>(p)]->setChecked(true);
    choosePreset(p);
}

QString frmSunit::preview(int i) const {
    return i >= 1 && i < static_cast<int>(label5_.size()) && label5_[static_cast<size_t>(i)]
               ? label5_[static_cast<size_t>(i)]->text()
               : QString();
}

void frmSunit::choosePreset(int p) {
    loading_ = true;
    if (p == 0) {
        option1_[0]->setChecked(true);
        W = {0, 6, 0, 3};
    } else if (p == 1) {
        option1_[1]->setChecked(true);
        W = {50.06f, 6, 5.01f, 6};
    } else {
        // A relative or damaged stored level proposes the IARU levels.
        if (!(S9LevelLow > 0) || !(S9LevelHigh > 0)) {
            option1_[0]->setChecked(true);
            W[0] = 50.06f;
            W[2] = 5.01f;
        } else {
            W[0] = S9LevelLow;
            W[2] = S9LevelHigh;
            option1_[1]->setChecked(true);
        }
        const bool steps = SStepLow > 0 && SStepHigh > 0;
        W[1] = steps ? SStepLow : 6;
        W[3] = steps ? SStepHigh : 3;
    }
    for (int i = 1; i <= 4; ++i) {
        SetTextSelected(static_cast<double>(W[static_cast<size_t>(i - 1)]), text1_[static_cast<size_t>(i)]);
        text1_[static_cast<size_t>(i)]->setEnabled(p == 2);
    }
    option1_[0]->setEnabled(p == 2);
    option1_[1]->setEnabled(p == 2);
    loading_ = false;
    chooseScale(option1_[1]->isChecked() ? 1 : 0);
}

void frmSunit::chooseScale(int i) {
    text1_[1]->setVisible(i == 1);
    text1_[3]->setVisible(i == 1);
    update();
}

void frmSunit::boxChanged(int i) {
    if (!loading_) {
        const bool level = i == 1 || i == 3;
        W[static_cast<size_t>(i - 1)] = static_cast<float>(
            ReadNumberBox(level ? 0.005 : 0.1, level ? 50000 : 20, text1_[static_cast<size_t>(i)]));
    }
    update();
}

void frmSunit::draw() {
    QImage img(picture1_->size(), QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    QPainter p(&img);
    // Scale x 0.3..14, y 0..8 from the top.
    const double sx = img.width() / 13.7, sy = img.height() / 8.0;
    const auto X = [&](double x) { return (x - 0.3) * sx; };
    for (int x = 1; x <= 12; ++x) {
        const QString mark =
            x <= 9 ? QStringLiteral("S%1").arg(x) : QStringLiteral("S9+%1").arg(10 * (x - 9));
        p.setPen(Qt::black);
        p.drawText(QRectF(X(x) - sx / 2, 0.2 * sy, sx, sy), Qt::AlignHCenter | Qt::AlignTop, mark);
        p.setBrush(x <= 9 ? QColor(0, 255, 0) : QColor(255, 0, 0));
        p.drawRect(QRectF(X(x - 0.4), 2.4 * sy, 0.8 * sx, 1.2 * sy));
    }
    p.end();
    picture1_->setPixmap(QPixmap::fromImage(img));
}

void frmSunit::update() {
    const bool relative = option1_[0]->isChecked();
    for (int i = 1; i <= 13; ++i) {
        QLabel* low = label5_[static_cast<size_t>(i)];
        QLabel* high = label5_[static_cast<size_t>(i + 20)];
        if (relative) {
            low->clear();
            high->clear();
        } else if (i == 13) {
            low->setText(QStringLiteral("< 30MHz"));
            high->setText(QStringLiteral(">= 30MHz"));
        } else if (i >= 9) {
            const double f = std::pow(10.0, (i - 9) / 2.0);
            low->setText(FormatFixed(f * W[0], 1));
            high->setText(FormatFixed(f * W[2], 1));
        } else {
            low->setText(FormatFixed(W[0] / std::pow(std::pow(10.0, W[1] / 20.0), 9 - i), 2));
            high->setText(FormatFixed(W[2] / std::pow(std::pow(10.0, W[3] / 20.0), 9 - i), 2));
        }
    }
}

void frmSunit::apply() {
    if (option1_[0]->isChecked()) {
        S9LevelLow = 0;
        S9LevelHigh = 0;
    } else {
        S9LevelLow = W[0];
        S9LevelHigh = W[2];
    }
    SStepLow = W[1];
    SStepHigh = W[3];
    accept();
}

}  // namespace orv
