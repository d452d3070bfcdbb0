// "Save Networks": the files of the project (networks file, elevation map, open pictures), those
// that need saving checked, saved in line order with the networks file last.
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
    QPushButton* yesButton = nullptr;     // Command1
    QPushButton* noButton = nullptr;      // Command2
    QPushButton* cancelButton = nullptr;  // Command3

    const QStringList& files() const { return files_; }

private:
    void yes();
    // Whether line `line`'s existing file `path` may be replaced without a question: only a file
    // the program opened for writing, never one in the program folder.
    bool mayReplace(int line, const QString& path) const;

    QStringList files_;
    std::vector<QPointer<frmPic>> windows_;
};

// The message after "Yes" when some of the files could not be saved (each save has said why). The
// caller (exit, open, new project) then stops, so that what they hold is not lost.
QString NotSavedText(const QStringList& files);

// The close-and-save check of a project about to be replaced: marks unsaved pictures as network
// changes and shows the window when anything is unsaved. -1 when the user cancelled.
int16_t SaveNetworksPrompt();

}  // namespace orv
