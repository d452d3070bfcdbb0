#include "frmUnitEx.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "CommonDialogs.h"
#include "MsgBox.h"
#include "Settings.h"
#include "Utilities.h"

namespace orv {

frmUnitEx::frmUnitEx(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Import units"));
    resize(9990 / 15, 5925 / 15);

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    mnuLoad = file->addAction(QStringLiteral("&Load"));
    mnuExit = file->addAction(QStringLiteral("&Exit"));
    mnuCancel = bar->addAction(QStringLiteral("&Cancel"));
    mnuApply = bar->addAction(QStringLiteral("&Apply"));

    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    List1 = new QListWidget(this);
    List2 = new QListWidget(this);
    List2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Frame1 = new QGroupBox(this);
    auto* f = new QVBoxLayout(Frame1);
    Label4 = new QLabel;
    Command2 = new QPushButton(QStringLiteral("<-"));
    QFont bold = Command2->font();
    bold.setBold(true);
    Command2->setFont(bold);
    Command2->setAutoDefault(false);
    Label3 = new QLabel;
    f->addWidget(Label4);
    f->addWidget(Command2);
    f->addWidget(Label3);
    Frame1->resize(150, 150);

    connect(List1, &QListWidget::currentRowChanged, this, &frmUnitEx::startSlotChosen);
    connect(List2, &QListWidget::itemSelectionChanged, this, &frmUnitEx::entriesChosen);
    connect(Command2, &QPushButton::clicked, this, &frmUnitEx::overwrite);
    connect(mnuLoad, &QAction::triggered, this, &frmUnitEx::load);
    connect(mnuCancel, &QAction::triggered, this, &frmUnitEx::reject);
    connect(mnuApply, &QAction::triggered, this, &frmUnitEx::apply);

    for (int k = 1; k <= Units.upper(); ++k) {
        working_.push_back(Units(k));
        workingIcons_.push_back(UnitIcon.contains(k) ? UnitIcon(k) : NoUnitIcon);
        List1->addItem(Units(k).Name);
    }
    if (List1->count() > 0) List1->setCurrentRow(0);
    Label1->setText(AppTitle() + QStringLiteral(" list of units"));
    unitFile_ = ReadSetting(QStringLiteral("UnitFile"), QStringLiteral("Units"));
    LoadUnit(unitFile_);
}

void frmUnitEx::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    const int top = 24, w = width(), h = height() - top;
    Label1->setGeometry(8, top, 250, 16);
    Frame1->move((w - Frame1->width()) / 2, top + (h - Frame1->height()) / 2);
    List1->setGeometry(8, top + 20, Max(40, Frame1->x() - 16), Max(40, h - 28));
    const int w2 = Max(40, w - Frame1->x() - Frame1->width() - 16);
    List2->setGeometry(w - w2 - 8, top + 20, w2, List1->height());
    Label2->setGeometry(List2->x(), top, w2, 16);
}

void frmUnitEx::LoadUnit(const QString& path) {
    const UnitListContents read = ReadUnitList(path);
    int count = 0;
    if (read.found) {
        imported_ = read.units;
        List2->clear();
        for (const ImportedUnit& u : imported_) List2->addItem(u.unit.Name.trimmed());
        count = read.count;
        if (read.refused > 0)
            MsgBox(QString::number(read.refused) +
                       QStringLiteral(" units with an impossible position or elevation were not read.\r\n"
                                      "Latitude -90 to 90, longitude -180 to 180, elevation -999 to 9999 m."),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    Label2->setText(FileNamePart(path) + QStringLiteral(" ( ") + QString::number(count) +
                    QStringLiteral(" entries)"));
}

void frmUnitEx::startSlotChosen() {
    QListWidgetItem* it = List1->currentItem();
    Label3->setText(QStringLiteral("Start overwrite at\r\n") + (it ? it->text() : QString()));
    entriesChosen();
}

void frmUnitEx::entriesChosen() {
    const int selected = static_cast<int>(List2->selectedItems().size());
    const int room = List1->count() - List1->currentRow();
    QString text = QString::number(selected) + QStringLiteral(" units selected for import");
    const bool fits = List1->currentRow() >= 0 && room >= selected;
    if (!fits) text += QStringLiteral("\r\n** Too many units selected ! **");
    Label4->setText(text);
    Command2->setEnabled(fits);
}

void frmUnitEx::overwrite() {
    int i = List1->currentRow();
    if (i < 0) return;
    for (int s = 0; s < List2->count() && s < static_cast<int>(imported_.size()); ++s) {
        if (!List2->item(s)->isSelected() || i >= List1->count()) continue;
        working_[size_t(i)] = imported_[size_t(s)].unit;
        workingIcons_[size_t(i)] = imported_[size_t(s)].icon;
        List1->item(i)->setText(List2->item(s)->text());
        ++i;
    }
}

void frmUnitEx::load() {
    const QString chosen =
        OpenFileDialog(this, unitFile_, QStringLiteral("Text file (TXT)"), QStringLiteral("*.txt"),
                       QStringLiteral("Import units"), QStringLiteral("txt"));
    if (chosen.isEmpty()) return;
    unitFile_ = chosen;
    WriteSetting(QStringLiteral("UnitFile"), unitFile_);
    LoadUnit(unitFile_);
}

void frmUnitEx::apply() {
    bool changed = false;
    for (int k = 1; k <= Units.upper() && k <= static_cast<int>(working_.size()); ++k) {
        changed = changed || !(Units(k) == working_[size_t(k - 1)]);
        Units(k) = working_[size_t(k - 1)];
        if (UnitIcon.contains(k)) {
            changed = changed || UnitIcon(k) != workingIcons_[size_t(k - 1)];
            UnitIcon(k) = workingIcons_[size_t(k - 1)];
        }
    }
    // Imported units are unsaved changes of the project.
    if (changed) NetChanged = true;
    accept();
}

}  // namespace orv
