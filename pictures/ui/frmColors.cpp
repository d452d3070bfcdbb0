// "Rainbow colors".
#include "frmColors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>
#include <cmath>

#include "ColorScale.h"
#include "CommonDialogs.h"
#include "MapData.h"
#include "MsgBox.h"
#include "Settings.h"

namespace orv {
namespace {

int16_t gDialogScaleMode = 0;

QString LocaleNumberText(double v) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 7);
}

}  // namespace

void frmColors::ResetScaleMode() {
    gDialogScaleMode = 0;
}

frmColors::frmColors(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Rainbow colors"));
    coverage_ = LegendKind == 2;
    if (coverage_) LegendKind = 1;
    signal_ = LegendKind != 0;

    auto* grid = new QGridLayout;
    Label1 = new QLabel;
    Label7 = new QLabel(QStringLiteral("Color"));
    Label8 = new QLabel;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label7, 0, 1);
    grid->addWidget(Label8, 1, 0);
    for (int i = 0; i < 12; ++i) {
        Shape1[size_t(i)] = new QLabel;
        Shape1[size_t(i)]->setFixedSize(40, 16);
        Shape1[size_t(i)]->setAutoFillBackground(true);
        Command1[size_t(i)] = new QPushButton(QString::number(i + 1));
        grid->addWidget(Shape1[size_t(i)], 1 + 2 * i, 1);
        grid->addWidget(Command1[size_t(i)], 1 + 2 * i, 2);
        connect(Command1[size_t(i)], &QPushButton::clicked, this,
                [this, i] { setSwatch(i, PickColor(this, colors_[size_t(i)])); });
        if (i < 11) {
            Text1[size_t(i)] = new QLineEdit;
            grid->addWidget(Text1[size_t(i)], 2 + 2 * i, 0);
        }
    }
    connect(Text1[0], &QLineEdit::textChanged, this,
            [this](const QString& t) { Label8->setText(QStringLiteral("< ") + t); });

    auto* side = new QVBoxLayout;
    Command2 = new QPushButton(QStringLiteral("Apply"));
    Command3 = new QPushButton(QStringLiteral("Cancel"));
    Check4 = new QCheckBox(QStringLiteral("Stratified colors"));
    Command5 = new QPushButton(QStringLiteral("Relative scale"));
    Command6 = new QPushButton(QStringLiteral("Absolute scale"));
    Check1 = new QCheckBox(QStringLiteral("Show legend"));
    Frame1 = new QGroupBox(QStringLiteral("Location"));
    auto* corners = new QGridLayout(Frame1);
    for (int k = 1; k <= 4; ++k) {
        Option1[size_t(k)] = new QRadioButton;
        corners->addWidget(Option1[size_t(k)], (k - 1) / 2, (k - 1) % 2);  // placed as the corners
    }
    Command4 = new QPushButton(QStringLiteral("Load"));
    Command7 = new QPushButton(QStringLiteral("Save"));
    for (QWidget* w : std::initializer_list<QWidget*>{Command2, Command3, Check4, Command5, Command6, Check1,
                                                      Frame1, Command4, Command7})
        side->addWidget(w);
    side->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(side);

    connect(Check1, &QCheckBox::toggled, Frame1, &QWidget::setVisible);
    connect(Command2, &QPushButton::clicked, this, [this] {
        apply();
        accept();
    });
    connect(Command3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Command5, &QPushButton::clicked, this, &frmColors::relativeScale);
    connect(Command6, &QPushButton::clicked, this, &frmColors::absoluteScale);
    const QString filterName = QStringLiteral("Color file (DAT)"), pattern = QStringLiteral("*.dat");
    connect(Command4, &QPushButton::clicked, this, [=, this] {
        const QString path = OpenFileDialog(this, signal_ ? ColorFile2 : ColorFile, filterName, pattern,
                                            AppTitle(), QStringLiteral("dat"));
        if (!path.isEmpty()) loadFrom(path);
    });
    connect(Command7, &QPushButton::clicked, this, [=, this] {
        const QString path = SaveFileDialog(this, signal_ ? ColorFile2 : ColorFile, filterName, pattern,
                                            AppTitle(), QStringLiteral("dat"));
        if (!path.isEmpty()) saveTo(path);
    });
    fill();
}

void frmColors::setSwatch(int i, uint32_t color) {
    colors_[size_t(i)] = color;
    QPalette pal = Shape1[size_t(i)]->palette();
    pal.setColor(QPalette::Window, QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    Shape1[size_t(i)]->setPalette(pal);
}

void frmColors::fill() {
    const auto& colors = signal_ ? SignalColors : ElevationColors;
    for (int i = 0; i < 12; ++i) setSwatch(i, colors[size_t(i)]);
    Label1->setText(signal_ ? (coverage_ ? QStringLiteral("%") : QStringLiteral("Signal"))
                            : QStringLiteral("Elevation (m)"));
    for (int k = 0; k < 11; ++k) {
        Text1[size_t(k)]->setText(signal_ ? LocaleNumberText(SignalThresholds[size_t(k)])
                                          : QString::number(ElevationThresholds[size_t(k)]));
        Text1[size_t(k)]->setEnabled(!signal_);
    }
    Label8->setText(QStringLiteral("< ") + Text1[0]->text());
    Check4->setVisible(!signal_);
    Command5->setVisible(!signal_);
    Command6->setVisible(!signal_);
    Check4->setChecked(ColorStratified != 0);
    Check1->setChecked(LegendCorner > 0);
    Frame1->setVisible(LegendCorner > 0);
    Option1[size_t(std::clamp<int>(LegendCorner, 1, 4))]->setChecked(true);
}

void frmColors::relativeScale() {
    gDialogScaleMode = 0;
    const double minx = MapInfoEdit.minx, maxx = MapInfoEdit.maxx;
    for (int k = 0; k < 11; ++k)
        Text1[size_t(k)]->setText(QString::number(std::nearbyint(minx + (maxx - minx) * k / 10.0), 'f', 0));
}

void frmColors::absoluteScale() {
    gDialogScaleMode = 1;
    for (int k = 0; k < 11; ++k) Text1[size_t(k)]->setText(QString::number(k == 0 ? 1 : 100 * k));
}

void frmColors::apply() {
    ColorScaleMode = gDialogScaleMode;
    ColorStratified = Check4->isChecked() ? 1 : 0;
    int16_t corner = 0;
    if (Check1->isChecked())
        for (int k = 1; k <= 4; ++k)
            if (Option1[size_t(k)]->isChecked()) corner = int16_t(k);
    LegendCorner = corner;
    if (signal_) {
        SignalColors = colors_;
        return;
    }
    ElevationColors = colors_;
    for (int k = 0; k < 11; ++k) {
        const auto v = LocaleNumber(Text1[size_t(k)]->text());
        if (!v || !std::isfinite(*v)) continue;  // not a number: that threshold keeps its value
        ElevationThresholds[size_t(k)] = int16_t(std::clamp(std::nearbyint(*v), -32768.0, 32767.0));
    }
}

bool frmColors::loadFrom(const QString& path) {
    if (!ReadColorFile(path, signal_ ? 1 : 0)) return false;
    fill();
    return true;
}

bool frmColors::saveTo(const QString& path) {
    ColorFileContent c;
    c.scaleMode = gDialogScaleMode;
    c.stratified = Check4->isChecked() ? 1 : 0;
    c.colors = colors_;
    c.legendCorner = 0;
    if (Check1->isChecked())
        for (int k = 1; k <= 4; ++k)
            if (Option1[size_t(k)]->isChecked()) c.legendCorner = int16_t(k);
    for (int k = 0; k < 11; ++k) {
        const auto v = LocaleNumber(Text1[size_t(k)]->text());
        if (!v || !std::isfinite(*v)) {
            MsgBox(
                QStringLiteral("Threshold ") + QString::number(k + 1) + QStringLiteral(" is not a number."),
                MsgButtons::Ok, MsgIcon::Critical);
            return false;
        }
        c.thresholds[size_t(k)] = *v;
    }
    QString error;
    if (!WriteColorFile(path, c, &error)) {
        MsgBox(error, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    (signal_ ? ColorFile2 : ColorFile) = path;
    return true;
}

}  // namespace orv
