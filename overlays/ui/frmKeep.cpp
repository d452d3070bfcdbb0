#include "frmKeep.h"

#include <QButtonGroup>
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

}  // namespace orv
