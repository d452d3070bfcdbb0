/*
 * Edits a working copy, W, of the S-meter settings and shows the resulting levels. W holds level
 * and step of the low band, then of the high band, and edit box i belongs to W[i - 1]. A preset
 * fills W and the boxes, while typing goes from a box to W through boxChanged(); both paths end in
 * update(), which rewrites the preview labels and then has fitPicture() resize and redraw the
 * scale if needed. The stored settings change only in apply(), so Cancel leaves them alone. A
 * stored S9 level of 0 stands for the relative scale.
 */
#include "frmSunit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "AppSettings.h"
#include "LinkReport.h"
#include "Utilities.h"

namespace orv {

namespace {

// A stored single shows the digits it holds (50.06), not the noise of its double form.
QString SingleText(float value) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Seven significant digits suit a float, and 'g' drops trailing zeros, so 6 shows as "6".
    // Group separators are off so that a level of 50000 stays one run of digits.
    return locale.toString(static_cast<double>(value), 'g', 7);
}

}  // namespace

frmSunit::frmSunit(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("S-Unit options"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* top = new QVBoxLayout(this);
    auto* presets = new QGroupBox(this);
    auto* pl = new QVBoxLayout(presets);
    const char* const presetNames[] = {"Orvessa default values", "IARU Region 1 standard", "Custom"};
    auto* presetGroup = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        presetOptions_[i] = new QRadioButton(QString::fromLatin1(presetNames[i]), presets);
        presetGroup->addButton(presetOptions_[i], i);
        pl->addWidget(presetOptions_[i]);
    }
    // idClicked comes from user clicks, not from setChecked(), so code that checks a button must
    // also call choosePreset() or chooseScale() itself.
    connect(presetGroup, &QButtonGroup::idClicked, this, &frmSunit::choosePreset);
    top->addWidget(presets);
    auto* scaleGroup = new QButtonGroup(this);
    scaleOptions_[0] = new QRadioButton(QStringLiteral("Relative to receiver sensitivity"), this);
    scaleOptions_[1] = new QRadioButton(QStringLiteral("Absolute"), this);
    scaleOptions_[0]->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        scaleGroup->addButton(scaleOptions_[i], i);
        top->addWidget(scaleOptions_[i]);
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
            // The low band gets boxes 1 and 2, the high band 3 and 4; odd boxes are levels, even
            // ones steps. Slot 0 stays null.
            const int i = band * 2 + k + 1;
            levelEdits_[static_cast<size_t>(i)] = new QLineEdit(frame);
            g->addWidget(levelEdits_[static_cast<size_t>(i)], k, 1);
            connect(levelEdits_[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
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
    scalePicture_ = new QLabel(this);
    for (int i = 1; i <= 13; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto* l = new QLabel(scalePicture_);
            l->setAlignment((i == 13 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter);
            // The low row uses slots 1 to 13 and the high row 21 to 33; the slots between stay
            // null, which preview() checks for.
            previewLabels_[static_cast<size_t>(i + 20 * row)] = l;
        }
    }
    top->addWidget(scalePicture_);
    // The dialog follows its content, so it resizes when the level boxes are hidden or the picture
    // grows.
    top->setSizeConstraint(QLayout::SetFixedSize);

    fitPicture();
    const bool defaults = S9LevelLow == 0 && S9LevelHigh == 0 && SStepLow == 6 && SStepHigh == 3;
    // The f suffix matters: the double 50.06 never equals a stored float. Settings that match
    // neither preset open as Custom.
    const bool iaru = S9LevelLow == 50.06f && SStepLow == 6 && S9LevelHigh == 5.01f && SStepHigh == 6;
    const int p = defaults ? 0 : iaru ? 1 : 2;
    presetOptions_[static_cast<size_t>(p)]->setChecked(true);
    choosePreset(p);
}

QString frmSunit::preview(int i) const {
    return i >= 1 && i < static_cast<int>(previewLabels_.size()) && previewLabels_[static_cast<size_t>(i)]
               ? previewLabels_[static_cast<size_t>(i)]->text()
               : QString();
}

// Custom starts from the stored settings, not from W, so values typed but not applied are lost
// when another preset is chosen in between.
void frmSunit::choosePreset(int p) {
    // Filling the boxes fires boxChanged(). The flag stops it from reading the text back into W,
    // through limits that exclude the level 0 of the first preset.
    loading_ = true;
    if (p == 0) {
        scaleOptions_[0]->setChecked(true);
        W = {0, 6, 0, 3};
    } else if (p == 1) {
        scaleOptions_[1]->setChecked(true);
        W = {50.06f, 6, 5.01f, 6};
    } else {
        // A relative or damaged stored level proposes the IARU levels.
        if (!(S9LevelLow > 0) || !(S9LevelHigh > 0)) {
            // The test !(x > 0) also catches NaN, which x <= 0 would miss. One unusable level
            // replaces both, since the two bands share one scale choice.
            scaleOptions_[0]->setChecked(true);
            W[0] = 50.06f;
            W[2] = 5.01f;
        } else {
            W[0] = S9LevelLow;
            W[2] = S9LevelHigh;
            scaleOptions_[1]->setChecked(true);
        }
        // The steps are taken as a pair too: stored steps of 5 and 0 give 6 and 3.
        const bool steps = SStepLow > 0 && SStepHigh > 0;
        W[1] = steps ? SStepLow : 6;
        W[3] = steps ? SStepHigh : 3;
    }
    for (int i = 1; i <= 4; ++i) {
        SetTextSelected(SingleText(W[static_cast<size_t>(i - 1)]), levelEdits_[static_cast<size_t>(i)]);
        levelEdits_[static_cast<size_t>(i)]->setEnabled(p == 2);
    }
    scaleOptions_[0]->setEnabled(p == 2);
    scaleOptions_[1]->setEnabled(p == 2);
    loading_ = false;
    chooseScale(scaleOptions_[1]->isChecked() ? 1 : 0);
}

// Only the level boxes are hidden; W keeps its levels, so going back to Absolute brings them back.
void frmSunit::chooseScale(int i) {
    levelEdits_[1]->setVisible(i == 1);
    levelEdits_[3]->setVisible(i == 1);
    update();
}

void frmSunit::boxChanged(int i) {
    if (!loading_) {
        const bool level = i == 1 || i == 3;
        W[static_cast<size_t>(i - 1)] = static_cast<float>(
            ReadNumberBox(level ? 0.005 : 0.1, level ? 50000 : 20, levelEdits_[static_cast<size_t>(i)]));
    }
    update();
}

int frmSunit::scaleUnit() const {
    // One unit of the scale holds the widest mark or preview value; the band names at the end of
    // the rows have one and a half units.
    const QFontMetrics fm(font());
    int widest = fm.horizontalAdvance(QStringLiteral("S9+30"));
    for (int i = 1; i <= 12; ++i)
        for (int row = 0; row < 2; ++row)
            widest = std::max(
                widest, fm.horizontalAdvance(previewLabels_[static_cast<size_t>(i + 20 * row)]->text()));
    // A name may fill one and a half units, so two thirds of its width counts, rounded up: 61
    // pixels need a unit of 41.
    for (const QString& band : {QStringLiteral("< 30MHz"), QStringLiteral(">= 30MHz")})
        widest = std::max(widest, (2 * fm.horizontalAdvance(band) + 2) / 3);
    return widest + 4;
}

void frmSunit::fitPicture() {
    // The scale runs over 13.7 units across; 8 units down hold the marks, the boxes and two rows.
    const int unit = scaleUnit();
    // A unit of 40 pixels gives 548, so the minimum of 560 applies; a unit of 50 gives 685.
    const QSize size(std::max(560, static_cast<int>(std::ceil(13.7 * unit))),
                     std::max(160, 8 * (fontMetrics().height() + 2)));
    // The drawn marks do not depend on W, so a changed value redraws the picture only when its
    // text alters the size.
    if (scalePicture_->size() != size || scalePicture_->pixmap().isNull()) {
        scalePicture_->setFixedSize(size);
        draw();
    }
    const double sx = size.width() / 13.7, sy = size.height() / 8.0;
    const int rowHeight = fontMetrics().height() + 2;
    for (int i = 1; i <= 13; ++i)
        for (int row = 0; row < 2; ++row) {
            QLabel* l = previewLabels_[static_cast<size_t>(i + 20 * row)];
            const int top = static_cast<int>((4 + 2 * row) * sy);
            // The last column names the band, ending at the right edge.
            const int left = static_cast<int>(i == 13 ? (12.5 - 0.3) * sx : (i - 0.3 - 0.5) * sx);
            // Column i is centred on its mark, at i - 0.3 units. In a picture 560 wide a unit is
            // about 40.9 pixels, so column 1 runs from 8 to 49.
            const int right = i == 13 ? size.width() : static_cast<int>((i - 0.3 + 0.5) * sx);
            l->setGeometry(left, top, right - left, rowHeight);
        }
}

void frmSunit::draw() {
    QImage img(scalePicture_->size(), QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Window));
    QPainter p(&img);
    p.setFont(font());
    // Scale x 0.3..14, y 0..8 from the top.
    const double sx = img.width() / 13.7, sy = img.height() / 8.0;
    const auto X = [&](double x) { return (x - 0.3) * sx; };
    for (int x = 1; x <= 12; ++x) {
        const QString mark =
            x <= 9 ? QStringLiteral("S%1").arg(x) : QStringLiteral("S9+%1").arg(10 * (x - 9));
        p.setPen(Qt::black);
        p.drawText(QRectF(X(x) - sx / 2, 0.2 * sy, sx, 2 * sy), Qt::AlignHCenter | Qt::AlignTop, mark);
        p.setBrush(x <= 9 ? QColor(0, 255, 0) : QColor(255, 0, 0));
        p.drawRect(QRectF(X(x - 0.4), 2.4 * sy, 0.8 * sx, 1.2 * sy));
    }
    // Painting has to be finished before the image is turned into a pixmap.
    p.end();
    scalePicture_->setPixmap(QPixmap::fromImage(img));
}

// Hides QWidget::update(): it recomputes the preview texts instead of scheduling a repaint.
void frmSunit::update() {
    const bool relative = scaleOptions_[0]->isChecked();
    for (int i = 1; i <= 13; ++i) {
        QLabel* low = previewLabels_[static_cast<size_t>(i)];
        QLabel* high = previewLabels_[static_cast<size_t>(i + 20)];
        if (relative) {
            low->clear();
            high->clear();
        } else if (i == 13) {
            low->setText(QStringLiteral("< 30MHz"));
            high->setText(QStringLiteral(">= 30MHz"));
        } else if (i >= 9) {
            // Above S9 each mark adds 10 dB, a voltage factor of the square root of 10, whatever
            // the step. From 50.06, S9+20 gives 500.6.
            const double f = std::pow(10.0, (i - 9) / 2.0);
            low->setText(FormatFixed(f * W[0], 1));
            high->setText(FormatFixed(f * W[2], 1));
        } else {
            // Below S9 the level is divided by the step's voltage factor once per S-unit. With
            // 50.06 and 6 dB the factor is about 1.995, so S8 shows 25.09 and S1, eight steps
            // down, 0.20.
            low->setText(FormatFixed(W[0] / std::pow(std::pow(10.0, W[1] / 20.0), 9 - i), 2));
            high->setText(FormatFixed(W[2] / std::pow(std::pow(10.0, W[3] / 20.0), 9 - i), 2));
        }
    }
    // Comes last because the size is measured from the texts just set.
    fitPicture();
}

void frmSunit::apply() {
    if (scaleOptions_[0]->isChecked()) {
        // Zero levels make the dialog open with the relative scale next time; the steps are stored
        // for both scales.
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
