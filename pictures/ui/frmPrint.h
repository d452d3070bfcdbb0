// "Printer selection": the installed printers, a preview of the picture, and the picture printed on
// one page scaled to the printable area.
#pragma once

#include <QDialog>
#include <QImage>
#include <QPointer>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;

namespace orv {

class frmPic;

class frmPrint : public QDialog {
    Q_OBJECT
public:
    // Prints `picture` (the command's CurrentPicture; null leaves nothing to print).
    explicit frmPrint(frmPic* picture, QWidget* owner = nullptr);

    QComboBox* printerCombo = nullptr;    // Combo1
    QLabel* previewBox = nullptr;         // Picture1
    QPushButton* printButton = nullptr;   // Command1
    QPushButton* cancelButton = nullptr;  // Command2

    // Shows the dialog; with no printer installed it says "No printer found" and closes at once.
    int exec() override;
    // Prints on the chosen printer; false (with a message and the status text saying so) when the
    // printer could not take the page, or when there is no printer.
    bool print();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QImage image_;
    double aspect_ = 1;
    bool previewPainted_ = false;
};

// For tests: a printer of this name, listed before the installed ones and taken as the default,
// whose pages are written to the PDF file `pdfPath`. An empty name takes it away.
void SetTestPrinter(const QString& name, const QString& pdfPath);

// Paints `image` on one page of `printer`: landscape when wider than high, filling the printable
// area in one direction from its top-left corner. False when the page could not be printed.
bool PrintPicture(QPrinter& printer, const QImage& image);

}  // namespace orv
