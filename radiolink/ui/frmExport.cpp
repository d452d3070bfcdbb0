// The path profile export dialog and command.
#include "frmExport.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

#include "CommonDialogs.h"
#include "LinkModel.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "Paths.h"
#include "ProfileExport.h"
#include "Task.h"
#include "Utilities.h"

namespace orv {

// Fills the controls from ProfileRecords and Profile before connecting the signals, so the
// starting state of the records box needs the direct call to resolutionChosen().
frmExport::frmExport(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Export path profile"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    resolutionFrame_ = new QGroupBox(QStringLiteral("Resolution"), this);
    resolutionOptions_[0] = new QRadioButton(QStringLiteral("Original"), resolutionFrame_);
    resolutionOptions_[1] = new QRadioButton(QStringLiteral("Custom"), resolutionFrame_);
    recordsLabel_ = new QLabel(QStringLiteral("Nb of records"), resolutionFrame_);
    recordsEdit_ = new QLineEdit(resolutionFrame_);
    auto* resolution = new QGridLayout(resolutionFrame_);
    resolution->addWidget(resolutionOptions_[0], 0, 0, 1, 2);
    resolution->addWidget(resolutionOptions_[1], 1, 0, 1, 2);
    resolution->addWidget(recordsLabel_, 2, 0);
    resolution->addWidget(recordsEdit_, 2, 1);

    destinationFrame_ = new QGroupBox(QStringLiteral("Destination"), this);
    destinationOptions_[0] = new QRadioButton(QStringLiteral("OvPath"), destinationFrame_);
    destinationOptions_[1] = new QRadioButton(QStringLiteral("Notepad"), destinationFrame_);
    auto* destination = new QVBoxLayout(destinationFrame_);
    destination->addWidget(destinationOptions_[0]);
    destination->addWidget(destinationOptions_[1]);

    applyButton_ = new QPushButton(QStringLiteral("Apply"), this);
    // A push button in a dialog is otherwise pressed by Enter, which would export while the user
    // is still typing a record count.
    applyButton_->setAutoDefault(false);
    auto* frames = new QHBoxLayout;
    frames->addWidget(resolutionFrame_);
    frames->addWidget(destinationFrame_);
    auto* top = new QVBoxLayout(this);
    top->addLayout(frames);
    top->addWidget(applyButton_, 0, Qt::AlignHCenter);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // One more than Profile[1] is shown: a value of 500 reads as 501 records.
    resolutionOptions_[0]->setText(resolutionOptions_[0]->text() + QStringLiteral(" (") +
                                   NumberText(Profile[1] + 1) + QLatin1Char(')'));
    SetTextSelected(QVariant(int(ProfileRecords)), recordsEdit_);
    // Zero stands for the original resolution; a positive count from an earlier export reopens the
    // dialog on Custom.
    resolutionOptions_[ProfileRecords > 0 ? 1 : 0]->setChecked(true);
    destinationOptions_[0]->setChecked(true);
    resolutionChosen();

    // One click toggles both buttons of the pair, so the slot runs twice; it only reads the
    // current state, so repeating it changes nothing.
    for (QRadioButton* option : resolutionOptions_)
        connect(option, &QRadioButton::toggled, this, [this] { resolutionChosen(); });
    connect(applyButton_, &QPushButton::clicked, this, [this] { apply(); });
}

void frmExport::resolutionChosen() {
    recordsEdit_->setEnabled(resolutionOptions_[1]->isChecked());
}

// Both globals are written before accept() ends the modal loop, as the caller reads TaskState
// right after it. ProfileRecords also outlives the dialog and preselects the next one.
void frmExport::apply() {
    ProfileRecords =
        resolutionOptions_[1]->isChecked() ? ProfileRecordsFromText(recordsEdit_->text()) : int16_t(0);
    TaskState = destinationOptions_[0]->isChecked() ? ExportToOvPath : ExportToViewer;
    accept();
}

namespace {

// One set for the whole process, built on first use. The helpers below look up their member at
// each call, so a replacement takes effect at once.
ProfileExportServices& Services() {
    static ProfileExportServices services;
    return services;
}

int RunDialog(frmExport& dialog) {
    return Services().runDialog ? Services().runDialog(dialog) : dialog.exec();
}

QString AskSavePath(QWidget* owner, const QString& initialFile) {
    if (Services().saveFile) return Services().saveFile(owner, initialFile);
    return SaveFileDialog(owner, initialFile, QStringLiteral("Text file"), QStringLiteral("*.TXT"),
                          QStringLiteral("Save profile"), QStringLiteral("txt"));
}

bool StartProgram(const QString& program, const QStringList& arguments) {
    if (Services().startProgram) return Services().startProgram(program, arguments);
    // The arguments go as a list, so a path with spaces stays one argument, and the started
    // program outlives this one.
    return QProcess::startDetached(program, arguments);
}

bool ViewText(const QString& path) {
    if (Services().viewText) return Services().viewText(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// Hourglass while the file is written; the pointer and the dialog's answer in TaskState are
// restored however the command ends.
class ExportScope {
public:
    ~ExportScope() {
        if (busy_) QGuiApplication::restoreOverrideCursor();
        TaskState = 0;
    }
    void busy() {
        // Qt stacks override cursors, so a second call must not push another: the destructor pops
        // just one.
        if (busy_ || !QGuiApplication::instance()) return;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        busy_ = true;
    }

private:
    bool busy_ = false;
};

}  // namespace

// Replaces the whole set: members left empty return to the built-in behaviour, and a
// default-constructed value resets them all.
void SetProfileExportServices(ProfileExportServices services) {
    Services() = std::move(services);
}

QString OvPathProgram() {
    const QString path = FindCaseInsensitive(ProgramFolder(), QStringLiteral("ovpath"));
    const QFileInfo info(path);
    // A folder of that name, or a file without execute permission, counts as not installed.
    return !path.isEmpty() && info.isFile() && info.isExecutable() ? path : QString();
}

// Asks for the options, checks the pair, asks for the file, writes it, then opens it in the chosen
// program. Each step returns early when it fails or is cancelled.
void RunProfileExport(QWidget* owner, int16_t txUnit, int16_t rxUnit, int16_t net, QString& exportPath) {
    int16_t destination = 0;
    {
        frmExport dialog(owner);
        // TaskState is read only after Apply, since otherwise it may still hold a value from some
        // other task.
        if (RunDialog(dialog) == QDialog::Accepted) destination = TaskState;
    }
    // Closed without Apply: nothing was chosen, so nothing is written or reset.
    if (destination < 1) return;
    // Created only once a choice exists, because its destructor clears TaskState on every return
    // below.
    ExportScope scope;
    if (exportPath.isEmpty()) exportPath = UserDataFolder() + QStringLiteral("profile.txt");
    if (txUnit < 1 || rxUnit < 1 || txUnit == rxUnit || !Units.contains(txUnit) || !Units.contains(rxUnit)) {
        MsgBox(QStringLiteral("No valid data to export"), MsgButtons::Ok);
        return;
    }
    const QString chosen = AskSavePath(owner, exportPath).trimmed();
    // A cancelled save dialog returns before the assignment, so exportPath still proposes the
    // earlier file next time.
    if (chosen.isEmpty()) return;
    exportPath = chosen;
    scope.busy();
    QString error;
    if (!ExportPathProfile(exportPath, txUnit, rxUnit, net, &error)) {
        // Nothing new to show: starting a program on the old file would pass it off as this export.
        MsgBox(QStringLiteral("The profile file %1 could not be written: %2").arg(exportPath, error),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (destination == ExportToOvPath) {
        // Not installed: skipped, the file stays for whatever reads it.
        const QString program = OvPathProgram();
        if (!program.isEmpty()) StartProgram(program, {exportPath});
    } else {
        ViewText(exportPath);
    }
}

}  // namespace orv
