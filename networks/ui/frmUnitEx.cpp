/*
 * Copies the project's units and their icons into a working set, shows them beside the entries of
 * a unit list file, and puts chosen entries over consecutive working units. LoadUnit fills the
 * file side, the two selection handlers check whether the chosen entries fit from the start row
 * on, and overwrite copies them. Rows of the left list, working_ and workingIcons_ share one
 * index, as do the right list and imported_, so those must change together. The global Units and
 * UnitIcon are written only in apply; leaving by Cancel drops the working set.
 */
#include "frmUnitEx.h"

#include <QAction>
#include <QGridLayout>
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
#include "WholeText.h"

namespace orv {

frmUnitEx::frmUnitEx(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Import units"));

    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    loadAction = file->addAction(QStringLiteral("&Load"));
    exitAction = file->addAction(QStringLiteral("&Exit"));
    cancelAction = bar->addAction(QStringLiteral("&Cancel"));
    applyAction = bar->addAction(QStringLiteral("&Apply"));

    unitsCaption = new QLabel;
    fileCaption = new QLabel;
    unitList = new QListWidget;
    fileList = new QListWidget;
    // Several entries may be taken at once; the left list keeps single selection, since only its
    // current row counts, as the start.
    fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (QListWidget* list : {unitList, fileList}) {
        KeepRowsWhole(list);
        ShowRows(list, 20);
    }
    overwriteFrame = new QGroupBox;
    auto* f = new QVBoxLayout(overwriteFrame);
    selectionLabel = new QLabel;
    overwriteButton = new QPushButton(QStringLiteral("<-"));
    QFont bold = overwriteButton->font();
    bold.setBold(true);
    overwriteButton->setFont(bold);
    overwriteButton->setAutoDefault(false);
    startLabel = new QLabel;
    // Room for the longest texts the frame shows, so that choosing entries moves nothing.
    const QFontMetrics fm(selectionLabel->font());
    const QSize selection =
        fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                        QStringLiteral("1000 units selected for import\n** Too many units selected ! **"))
            .size();
    selectionLabel->setMinimumSize(selection + QSize(2, 0));
    const QSize start = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft,
                                        QStringLiteral("Start overwrite at\n") +
                                            QString(UnitRecord::NameLength, QLatin1Char('n')))
                            .size();
    startLabel->setMinimumSize(start + QSize(2, 0));
    f->addWidget(selectionLabel);
    f->addWidget(overwriteButton);
    f->addWidget(startLabel);

    auto* top = new QGridLayout(this);
    top->setMenuBar(bar);
    // A fixed window, as large as its lists and texts need in the current font.
    top->setSizeConstraint(QLayout::SetFixedSize);
    top->addWidget(unitsCaption, 0, 0);
    top->addWidget(fileCaption, 0, 2);
    top->addWidget(unitList, 1, 0);
    top->addWidget(overwriteFrame, 1, 1, Qt::AlignVCenter);
    top->addWidget(fileList, 1, 2);

    // Connected before the lists are filled: setCurrentRow(0) below fires startSlotChosen, which
    // writes the first texts of the frame.
    connect(unitList, &QListWidget::currentRowChanged, this, &frmUnitEx::startSlotChosen);
    connect(fileList, &QListWidget::itemSelectionChanged, this, &frmUnitEx::entriesChosen);
    connect(overwriteButton, &QPushButton::clicked, this, &frmUnitEx::overwrite);
    connect(loadAction, &QAction::triggered, this, &frmUnitEx::load);
    connect(cancelAction, &QAction::triggered, this, &frmUnitEx::reject);
    connect(applyAction, &QAction::triggered, this, &frmUnitEx::apply);

    // Units count from 1 and the vectors from 0, so unit k lies at index k - 1. A unit with no
    // icon entry gets NoUnitIcon, which keeps both vectors equally long.
    for (int k = 1; k <= Units.upper(); ++k) {
        working_.push_back(Units(k));
        workingIcons_.push_back(UnitIcon.contains(k) ? UnitIcon(k) : NoUnitIcon);
        unitList->addItem(Units(k).Name);
    }
    if (unitList->count() > 0) unitList->setCurrentRow(0);
    unitsCaption->setText(AppTitle() + QStringLiteral(" list of units"));
    unitFile_ = ReadSetting(QStringLiteral("UnitFile"), QStringLiteral("Units"));
    LoadUnit(unitFile_);
}

void frmUnitEx::LoadUnit(const QString& path) {
    const UnitListContents read = ReadUnitList(path);
    if (!read.error.isEmpty()) {
        // Refused whole: the list and its caption keep what they showed.
        MsgBox(path + QStringLiteral("\r\n") + read.error, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // Stays 0 when the file is not found; that case shows no message, only 0 entries in the
    // caption.
    int count = 0;
    if (read.found) {
        // imported_ and fileList are filled in the same order, because overwrite finds an entry's
        // record by its row.
        imported_ = read.units;
        fileList->clear();
        for (const ImportedUnit& u : imported_) fileList->addItem(u.unit.Name.trimmed());
        count = read.count;
        if (read.refused > 0)
            MsgBox(QString::number(read.refused) +
                       QStringLiteral(" units with an impossible position or elevation were not read.\r\n"
                                      "Latitude -90 to 90, longitude -180 to 180, elevation -999 to 9999 m."),
                   MsgButtons::Ok, MsgIcon::Warning);
    }
    fileCaption->setText(FileNamePart(path) + QStringLiteral(" ( ") + QString::number(count) +
                         QStringLiteral(" entries)"));
}

void frmUnitEx::startSlotChosen() {
    QListWidgetItem* it = unitList->currentItem();
    startLabel->setText(QStringLiteral("Start overwrite at\r\n") + (it ? it->text() : QString()));
    entriesChosen();
}

void frmUnitEx::entriesChosen() {
    const int selected = static_cast<int>(fileList->selectedItems().size());
    // Rows from the start to the end of the list: with 100 units and row 97 current, 3 remain, so
    // 3 entries fit and 4 do not. With no current row currentRow() is -1 and the result is one too
    // large, hence the separate test below.
    const int room = unitList->count() - unitList->currentRow();
    QString text = QString::number(selected) + QStringLiteral(" units selected for import");
    const bool fits = unitList->currentRow() >= 0 && room >= selected;
    if (!fits) text += QStringLiteral("\r\n** Too many units selected ! **");
    selectionLabel->setText(text);
    overwriteButton->setEnabled(fits);
}

void frmUnitEx::overwrite() {
    int i = unitList->currentRow();
    if (i < 0) return;
    // Entries are taken in file order, whatever order they were clicked in, and fill rows without
    // gaps: rows 1 and 3 chosen with start row 4 go to rows 4 and 5. The test on i stops writing
    // past the last unit.
    for (int s = 0; s < fileList->count() && s < static_cast<int>(imported_.size()); ++s) {
        if (!fileList->item(s)->isSelected() || i >= unitList->count()) continue;
        working_[size_t(i)] = imported_[size_t(s)].unit;
        workingIcons_[size_t(i)] = imported_[size_t(s)].icon;
        unitList->item(i)->setText(fileList->item(s)->text());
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
        // Compared before the copy, since afterwards both sides would be equal. Icons lie in their
        // own table and are compared apart, so a new icon alone also marks the project changed.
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
