// "Printer selection": the installed printers (or a PDF file when there is none), a preview of the
// picture, and the picture printed on one page scaled to the printable area.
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

    // The entry offered when no printer is installed.
    static QString PdfEntry();
    // Prints on the chosen printer; false (with a message and the status text saying so) when the
    // printer or the file could not take the page, or the PDF file dialog was cancelled.
    bool print();

private:
    QImage image_;
    double aspect_ = 1;
};

// Paints `image` on one page of `printer`: landscape when wider than high, filling the printable
// area in one direction from its top-left corner. False when the page could not be printed.
bool PrintPicture(QPrinter& printer, const QImage& image);

}  // namespace orv
