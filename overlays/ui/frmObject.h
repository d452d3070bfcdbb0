// The object editor: one line file or label file at a time, kept line by line in a list, edited
// entry by entry or by clicking on a picture window while the add mode is on, and saved.
#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <cstdint>

#include "ObjectFiles.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QAction;
class QPushButton;

namespace orv {

class ColourSwatch;
class frmPic;

// The kind of the open file (0 line file, 1 label file) and the add mode; read by the picture windows.
extern int16_t ObjectEditKind;
extern bool ObjectAddMode;

class frmObject : public QDialog {
    Q_OBJECT
public:
    explicit frmObject(QWidget* owner = nullptr);
    ~frmObject() override;

    QListWidget* List1 = nullptr;
    QLabel* Label1 = nullptr;                 // file name and entry count
    QGroupBox* frame = nullptr;               // "Labels" / "Lines"
    QPushButton* colourButton = nullptr;      // Command1
    ColourSwatch* Shape1 = nullptr;
    QPushButton* backColourButton = nullptr;  // Command2
    ColourSwatch* Shape2 = nullptr;
    QCheckBox* transparentCheck = nullptr;    // Check1
    QLabel* widthLabel = nullptr;             // Label4
    QLineEdit* widthEdit = nullptr;           // Text2
    std::array<QLabel*, 4> fieldLabels{};     // Label2(0..3)
    std::array<QLineEdit*, 4> fieldEdits{};   // Text1(0..3)
    QPushButton* addButton = nullptr;         // Command3
    QPushButton* findButton = nullptr;        // Command5
    QPushButton* deleteButton = nullptr;      // Command4
    QAction* mnuLine = nullptr;
    QAction* mnuLabel = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuExit = nullptr;

    QString path;  // the open file, or the folder pattern before one is open

    void newFile(ObjectKind kind);
    // Loads `file`; a file that cannot be read leaves the open document as it was. False then.
    bool loadFile(const QString& file);
    // Writes the document to `file` (atomically); false, with the reason, when it failed.
    bool saveFile(const QString& file, QString* error = nullptr);
    // Save: asks for the file and writes the document there; false when cancelled or failed (said).
    bool saveCommand();
    ObjectDocument document() const;
    // The document differs from the one last made new, loaded or saved.
    bool changed() const;

    void updatefile();
    void updatelist();
    QString getprm(int index, int p) const;
    void SetLabel();
    void SetLine();
    void deleteSelected();
    void findNextSequence();
    // A point from a picture window (add mode): appended, selected and marked at (px, py).
    void addPoint(frmPic* window, float lon, float lat, float px, float py);

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool updating_ = false;
    int entries_ = 0;
    QStringList savedLines_;  // the document as last made new, loaded or saved
    int firstData() const { return ObjectEditKind == 0 ? 6 : 1; }
    bool isData(int index) const;
    void setLines(const QStringList& lines);
};

// The editor window, opened (or shown again) from the menu.
frmObject* OpenObjectEditor();
frmObject* ObjectEditor();
// Closes the editor asking its question; false when the user kept it open.
bool CloseObjectEditor();
// Plugs the editor into the picture windows (points added in add mode), the tool windows that close
// with the menus and the closing of the project.
void ConnectObjectEditor();

}  // namespace orv
