// "Conversion tool": enters a metric value in miles, feet, mils or dB per foot.
#include "frmConversion.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Settings.h"
#include "Utilities.h"

namespace orv {

int16_t ConversionKind = ConvDistance;
QPointer<QLineEdit> ConversionTarget;

namespace {

struct Quantity {
    const char* caption;
    const char* left;
    const char* right;
    double factor;  // right = left x factor
};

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

class DoubleClickConversion : public QObject {
public:
    DoubleClickConversion(QLineEdit* box, int16_t kind) : QObject(box), box_(box), kind_(kind) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::MouseButtonDblClick) {
            ConversionKind = kind_;
            ConversionTarget = box_;
            frmConversion dialog(box_->window());
            dialog.exec();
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

    Frame1 = new QGroupBox(this);
    Label1 = new QLabel(Frame1);
    Label2 = new QLabel(Frame1);
    Text1 = new QLineEdit(Frame1);
    Text2 = new QLineEdit(Frame1);
    Command1 = new QPushButton("-->", Frame1);
    Command2 = new QPushButton("<--", Frame1);
    Command4 = new QPushButton("Apply", this);
    Command5 = new QPushButton("Cancel", this);
    for (QPushButton* b : {Command1, Command2, Command4, Command5}) b->setAutoDefault(false);

    auto* leftColumn = new QVBoxLayout;
    leftColumn->addWidget(Label1);
    leftColumn->addWidget(Text1);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(Command1);
    arrows->addWidget(Command2);
    auto* rightColumn = new QVBoxLayout;
    rightColumn->addWidget(Label2);
    rightColumn->addWidget(Text2);
    auto* frameLayout = new QHBoxLayout(Frame1);
    frameLayout->addLayout(leftColumn);
    frameLayout->addLayout(arrows);
    frameLayout->addLayout(rightColumn);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Command4);
    buttons->addWidget(Command5);
    buttons->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1, 1);
    top->addLayout(buttons);
    resize(6615 / 15, 1590 / 15);

    const Quantity& q = QuantityOf(ConversionKind);
    Frame1->setTitle(q.caption);
    Label1->setText(q.left);
    Label2->setText(q.right);
    factor_ = q.factor;

    // Held here so that a box destroyed while the dialog is open is noticed at Apply.
    target_ = ConversionTarget;
    if (target_) {
        const QString text = target_->text();
        if (const auto value = LocaleNumber(text)) SetTextSelected(*value / factor_, Text1);
        SetTextSelected(text, Text2);
    }

    connect(Command1, &QPushButton::clicked, this, &frmConversion::convertRight);
    connect(Command2, &QPushButton::clicked, this, &frmConversion::convertLeft);
    connect(Command4, &QPushButton::clicked, this, &frmConversion::apply);
    connect(Command5, &QPushButton::clicked, this, &QDialog::reject);
}

void frmConversion::convertRight() {
    if (const auto value = LocaleNumber(Text1->text())) Text2->setText(NumberText(*value * factor_));
}

void frmConversion::convertLeft() {
    if (const auto value = LocaleNumber(Text2->text())) Text1->setText(NumberText(*value / factor_));
}

void frmConversion::apply() {
    if (target_) target_->setText(Text2->text());
    accept();
}

void AttachConversion(QLineEdit* box, int16_t kind) {
    if (!box) return;
    box->installEventFilter(new DoubleClickConversion(box, kind));
}

frmConversion* ShowConversionTool() {
    auto* dialog = new frmConversion(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

}  // namespace orv
