// "Save Networks": the files of the project (networks file, elevation map, open pictures), those
// that need saving checked, saved in line order with the networks file last. A file that holds other
// work than what is in memory, or lies beside the program, is left unticked and named with its
// reason; ticked by the user, it is replaced only after a question. "Save networks as..." gives the
// networks a new name.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace orv {

class frmPic;

class frmSaveNet : public QDialog {
    Q_OBJECT
public:
    explicit frmSaveNet(QWidget* owner = nullptr);

    QLabel* headingLabel = nullptr;       // Label1
    QListWidget* fileList = nullptr;      // List1
    QLabel* leftOutLabel = nullptr;       // the files with unsaved work left unticked, and why
    QPushButton* saveAsButton = nullptr;  // "Save networks as..."
    QPushButton* yesButton = nullptr;     // Command1
    QPushButton* noButton = nullptr;      // Command2
    QPushButton* cancelButton = nullptr;  // Command3

    const QStringList& files() const { return files_; }

private:
    void yes();
    void saveNetworksAs();
    // Line `line`'s name with a folder: the networks file's folder for a name without one.
    QString pathOf(int line) const;
    // Whether line `line`'s existing file `path` may be replaced without a question: only a file
    // the program opened for writing that still holds the same work (the same networks, map or
    // picture), never one in the program folder, or a name the user chose in the save dialog.
    bool mayReplace(int line, const QString& path) const;
    // Ticks the lines holding work that may be saved, and notes why the others are not ticked.
    void markLines();
    // Names the lines holding work that stay unticked for a reason, with the reason.
    void showLeftOut();

    QStringList files_;
    QStringList reasons_;  // per line: why it holds work but is left unticked, or empty
    std::vector<QPointer<frmPic>> windows_;
    QString chosenNetworks_;  // the name given by "Save networks as..."
};

// The message after "Yes" when some of the files were not saved (each save has said why, or the
// user declined to replace the file). The caller (exit, open, new project) then stops, so that what
// they hold is not lost, and the message says how to go on.
QString NotSavedText(const QStringList& files);
// The text under the list naming the files with work to save that are left unticked: each with
// its reason ("shipped with the program", "holds other networks" ...).
QString LeftOutText(const QStringList& linesWithReasons);

// The close-and-save check of a project about to be replaced: marks unsaved pictures as network
// changes and shows the window when anything is unsaved. -1 when the user cancelled.
int16_t SaveNetworksPrompt();

}  // namespace orv
