#include "frmKeep.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "AppSettings.h"
#include "KeepDrawing.h"
#include "frmMain.h"

namespace orv {

frmKeep::frmKeep(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmKeep"));
    setModal(true);
    auto* row = new QHBoxLayout(this);
    auto* options = new QVBoxLayout;
    options_ = options;
    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    const char* const captions[] = {"Keep in actual picture", "Keep in a new picture", "Keep volatile",
                                    "Do not keep"};
    for (int i = 0; i < 4; ++i) {
        answers_[static_cast<size_t>(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        group->addButton(answers_[static_cast<size_t>(i)], i);
        options->addWidget(answers_[static_cast<size_t>(i)]);
    }
    row->addLayout(options, 1);
    auto* side = new QVBoxLayout;
    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setDefault(true);
    side->addWidget(okButton_);
    side->addStretch(1);
    row->addLayout(side);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    connect(group, &QButtonGroup::idClicked, this, [](int id) { KeepChoice = static_cast<int16_t>(id); });
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    RestoreMainWindow();
    // The last answer is preselected, except one that throws the drawing away: OK or Enter after a
    // "Do not keep" (or a stored answer outside the four) keeps the drawing in the actual picture.
    if (KeepChoice < KeepInActualPicture || KeepChoice > KeepVolatile) KeepChoice = KeepInActualPicture;
    answers_[static_cast<size_t>(KeepChoice)]->setChecked(true);
}

void frmKeep::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange) fitTitle();
}

// The answers are narrower than the question in the title ("Keep coverage in picture ?"), which
// the window manager then cut short. The title bar holds the title in a bold face, an icon before
// it and up to three buttons after it, each about as wide as the bar is high.
void frmKeep::fitTitle() {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int bar = metrics.height() + 8;
    const int wanted = metrics.horizontalAdvance(windowTitle()) + 4 * bar + 16;
    const QMargins margins = layout()->contentsMargins();
    const int others = okButton_->sizeHint().width() + layout()->spacing() + margins.left() + margins.right();
    if (wanted > others) options_->addStrut(wanted - others);
    layout()->activate();
}

}  // namespace orv
