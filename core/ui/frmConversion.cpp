// "Conversion tool": enters a metric value in miles, feet, mils or dB per foot.
#include "frmConversion.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Settings.h"
#include "Utilities.h"

namespace orv {

// This and ConversionTarget carry the choice from a double-click to the dialog's constructor. They
// keep their values afterwards, which is how the menu form finds the last box.
int16_t ConversionKind = ConvDistance;
QPointer<QLineEdit> ConversionTarget;

namespace {

struct Quantity {
    const char* caption;
    const char* left;
    const char* right;
    double factor;  // right = left x factor
};

// Indexed by ConversionKinds, so the rows must stay in the order of that enum.
constexpr Quantity kQuantities[] = {
    {"Distance", "Miles", "Kilometers", 1.6093},
    {"Height", "Feet", "Metres", 0.3048},
    {"Angle", "Mils", "Degrees", 0.05625},
    {"Loss", "dB/foot", "dB/metre", 3.28084},
};

const Quantity& QuantityOf(int16_t kind) {
    // An unknown quantity would index past the table: it is taken as a distance.
    return (kind >= 0 && kind < 4) ? kQuantities[kind] : kQuantities[0];
}

// One filter serves one box and is its child, so the plain pointer box_ stays valid as long as the
// filter lives.
class DoubleClickConversion : public QObject {
public:
    DoubleClickConversion(QLineEdit* box, int16_t kind) : QObject(box), box_(box), kind_(kind) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::MouseButtonDblClick) {
            // Both globals must be set before the dialog is built, since its constructor reads
            // them.
            ConversionKind = kind_;
            ConversionTarget = box_;
            frmConversion dialog(box_->window());
            dialog.exec();
            // The event stops here, so the line edit does not also select a word.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit* box_;
    int16_t kind_;
};

}  // namespace

frmConversion::frmConversion(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setWindowTitle("Conversion tool");
    setObjectName("frmConversion");

    quantityFrame = new QGroupBox(this);
    otherUnitLabel = new QLabel(quantityFrame);
    metricUnitLabel = new QLabel(quantityFrame);
    otherValueEdit = new QLineEdit(quantityFrame);
    metricValueEdit = new QLineEdit(quantityFrame);
    toMetricButton = new QPushButton("-->", quantityFrame);
    fromMetricButton = new QPushButton("<--", quantityFrame);
    applyButton = new QPushButton("Apply", this);
    cancelButton = new QPushButton("Cancel", this);
    // Otherwise Enter typed in a value box would press one of these buttons.
    for (QPushButton* b : {toMetricButton, fromMetricButton, applyButton, cancelButton})
        b->setAutoDefault(false);
    // Room for a long value the tool writes: 15 significant digits, a sign and a few leading zeros.
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("-0.000888888888888888")) +
                           fontMetrics().averageCharWidth() * 2;
    for (QLineEdit* box : {otherValueEdit, metricValueEdit}) box->setMinimumWidth(valueWidth);

    auto* frameLayout = new QGridLayout(quantityFrame);
    frameLayout->addWidget(otherUnitLabel, 0, 0);
    frameLayout->addWidget(otherValueEdit, 1, 0);
    frameLayout->addWidget(toMetricButton, 0, 1);
    frameLayout->addWidget(fromMetricButton, 1, 1);
    frameLayout->addWidget(metricUnitLabel, 0, 2);
    frameLayout->addWidget(metricValueEdit, 1, 2);
    frameLayout->setColumnStretch(0, 1);
    frameLayout->setColumnStretch(2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(quantityFrame, 1);
    top->addLayout(buttons);
    // Fixed, at the size its captions and values need with the platform's font.
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Read once: a later double-click on another box does not change a tool that is already open.
    const Quantity& q = QuantityOf(ConversionKind);
    quantityFrame->setTitle(q.caption);
    otherUnitLabel->setText(q.left);
    metricUnitLabel->setText(q.right);
    factor_ = q.factor;

    // Held here so that a box destroyed while the dialog is open is noticed at Apply.
    target_ = ConversionTarget;
    // The box's text is taken as the metric value. A distance box holding 16.093 gives 10 miles on
    // the left; text that is not a number is still copied to the right, with the left box empty.
    // Without a target both start empty.
    if (target_) {
        const QString text = target_->text();
        if (const auto value = LocaleNumber(text))
            SetTextSelected(ConvertedText(*value / factor_), otherValueEdit);
        SetTextSelected(text, metricValueEdit);
    }

    connect(toMetricButton, &QPushButton::clicked, this, &frmConversion::convertRight);
    connect(fromMetricButton, &QPushButton::clicked, this, &frmConversion::convertLeft);
    connect(applyButton, &QPushButton::clicked, this, &frmConversion::apply);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Text that does not read as a number leaves the other box as it was. For heights, 100 feet gives
// 100 x 0.3048 = 30.48 metres.
void frmConversion::convertRight() {
    if (const auto value = LocaleNumber(otherValueEdit->text()))
        metricValueEdit->setText(ConvertedText(*value * factor_));
}

void frmConversion::convertLeft() {
    if (const auto value = LocaleNumber(metricValueEdit->text()))
        otherValueEdit->setText(ConvertedText(*value / factor_));
}

void frmConversion::apply() {
    // Only the metric box is written back, as text and without converting: a value typed on the
    // left needs "-->" first. With no target, Apply just closes the dialog.
    if (target_) target_->setText(metricValueEdit->text());
    accept();
}

QString ConvertedText(double value) {
    if (!std::isfinite(value)) return QString();
    // Rounded to 15 significant digits, then written out in full: no exponent however large or
    // small, no trailing zeros.
    const QByteArray scientific = QByteArray::number(value, 'e', 14);
    // Reading the 15 digits back removes binary noise: 0.30000000000000004 becomes 0.3.
    const double rounded = scientific.toDouble();
    // Also catches negative zero, which would otherwise be written with a sign.
    if (rounded == 0) return QStringLiteral("0");
    const int exponent = scientific.mid(scientific.indexOf('e') + 1).toInt();
    // 14 digits follow the leading one, so the exponent shifts how many are decimals: 30.48 has
    // exponent 1 and gets 13, 0.05625 has -2 and gets 16, and 1e20 is held at 0.
    const int decimals = std::max(0, 14 - exponent);
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(rounded, 'f', decimals);
    const QString point = locale.decimalPoint();
    // Zeros are dropped only after a decimal mark, or a whole number such as 100 would shrink to
    // 1. "10.0000000000000" loses its zeros, then the mark, and ends as "10".
    if (decimals > 0 && text.contains(point)) {
        while (text.endsWith(locale.zeroDigit())) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    return text;
}

void AttachConversion(QLineEdit* box, int16_t kind) {
    if (!box) return;
    // The box owns the filter. Qt runs the latest filter first and this one consumes the
    // double-click, so attaching again makes the newer kind apply.
    box->installEventFilter(new DoubleClickConversion(box, kind));
}

frmConversion* ShowConversionTool() {
    auto* dialog = new frmConversion(nullptr);
    // The dialog deletes itself when closed, by Apply and Cancel too, so the returned pointer must
    // not be used or deleted after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

}  // namespace orv
