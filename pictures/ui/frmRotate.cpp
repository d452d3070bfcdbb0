// "Rotate/Stretch (into a new picture)".
#include "frmRotate.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "PictureWarp.h"

namespace orv {
namespace {
// Reads a rotation angle and a stretch factor from two text boxes and passes them to
// RotatePicture. Each text is read as a number in the default locale, then clamped to its range,
// and the dialog closes before the picture is worked on. Text that is no number, or not a finite
// one, becomes 0; this also keeps NaN away from the clamp, which would let it through.
double BoxNumber(const QLineEdit* box) {
    bool ok = false;
    const double v = QLocale().toDouble(box->text().trimmed(), &ok);
    return ok && std::isfinite(v) ? v : 0.0;
}
}  // namespace

frmRotate::frmRotate(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Rotate/Stretch (into a new picture)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    angleEdit = new QLineEdit(QStringLiteral("0"));
    stretchEdit = new QLineEdit(QStringLiteral("1"));
    applyButton = new QPushButton(QStringLiteral("Apply"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Rotation (° clockwise)"), angleEdit);
    form->addRow(QStringLiteral("Stretch factor"), stretchEdit);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);
    // Enter in either text box acts as Apply.
    applyButton->setDefault(true);
    connect(applyButton, &QPushButton::clicked, this, &frmRotate::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// An angle of 400 becomes 360, which still counts as a rotation. An empty stretch box gives 0 and
// then 0.05, so with angle 0 the picture is still stretched by 0.05.
void frmRotate::apply() {
    const double angle = std::clamp(BoxNumber(angleEdit), -360.0, 360.0);
    const double stretch = std::clamp(BoxNumber(stretchEdit), 0.05, 20.0);
    accept();
    // The comparison is exact on purpose: the initial texts "0" and "1" convert without rounding,
    // so an untouched dialog makes no new picture.
    if (angle != 0 || stretch != 1) RotatePicture(float(angle), float(stretch));
}

}  // namespace orv
