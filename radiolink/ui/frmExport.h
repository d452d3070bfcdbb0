// The path profile export: its small dialog (resolution and destination) and the export command
// of the radio link window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orv {

// What the dialog answers through TaskState.
constexpr int16_t ExportToOvPath = 1;
constexpr int16_t ExportToViewer = 2;

class frmExport : public QDialog {
    Q_OBJECT
public:
    explicit frmExport(QWidget* owner = nullptr);

    // Stores the choice in ProfileRecords and TaskState and closes.
    void apply();

    QGroupBox* resolutionFrame() const { return resolutionFrame_; }
    QGroupBox* destinationFrame() const { return destinationFrame_; }
    QRadioButton* resolutionOption(int i) const { return resolutionOptions_[static_cast<size_t>(i)]; }
    QRadioButton* destinationOption(int i) const { return destinationOptions_[static_cast<size_t>(i)]; }
    QLineEdit* recordsBox() const { return recordsEdit_; }
    QLabel* recordsLabel() const { return recordsLabel_; }
    QPushButton* applyButton() const { return applyButton_; }

private:
    void resolutionChosen();

    QGroupBox* resolutionFrame_ = nullptr;               // Frame2
    QGroupBox* destinationFrame_ = nullptr;              // Frame1
    std::array<QRadioButton*, 2> resolutionOptions_{};   // Option2(0..1): Original, Custom
    std::array<QRadioButton*, 2> destinationOptions_{};  // Option1(0..1): OvPath, Notepad
    QLabel* recordsLabel_ = nullptr;                     // Label1
    QLineEdit* recordsEdit_ = nullptr;                   // Text1
    QPushButton* applyButton_ = nullptr;                 // Command1
};

// The outside world of the export command; an empty member keeps the program's own behaviour.
struct ProfileExportServices {
    // Runs the dialog modally and returns its result (QDialog::Accepted after Apply).
    std::function<int(frmExport& dialog)> runDialog;
    // The save-file dialog: the chosen path, "" when cancelled.
    std::function<QString(QWidget* owner, const QString& initialFile)> saveFile;
    // Starts `program` with `arguments` (never through a shell); false when it could not start.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Shows a text file in the desktop's viewer; false when none could be opened.
    std::function<bool(const QString& path)> viewText;
};
void SetProfileExportServices(ProfileExportServices services);

// The path-profile program beside the program, or "" when it is not installed.
QString OvPathProgram();

// The Edit menu's "&Export to..." of the radio link window on its pair and chosen net (0 when
// none). `exportPath` is the window's last export file; it proposes the next one.
void RunProfileExport(QWidget* owner, int16_t txUnit, int16_t rxUnit, int16_t net, QString& exportPath);

}  // namespace orv
