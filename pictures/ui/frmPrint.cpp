// "Printer selection".
#include "frmPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "MsgBox.h"
#include "PicGeometry.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {
namespace {

// The preview's place in the design: 1815 x 2055 twips below a list 4815 twips wide.
constexpr int kDesignListWidth = 321;
// Pixels at 15 twips each: 2055 / 15 = 137, just as the list width comes from 4815 / 15 = 321.
constexpr int kDesignPreviewHeight = 137;

// Without a current task view the text is dropped, so printing also works where there is no status
// line.
void Status(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

struct TestPrinter {
    QString name, pdfPath;
};
// One instance for the whole program, built on first use. The dialog's constructor and print()
// each read it, so a test has to set it before the dialog is built for its name to be in the list.
TestPrinter& TheTestPrinter() {
    static TestPrinter printer;
    return printer;
}

}  // namespace

void SetTestPrinter(const QString& name, const QString& pdfPath) {
    TheTestPrinter() = {name, pdfPath};
}

// Returns false before a print job is started when the image is null or the target is empty. After
// that the painter's begin() and end() decide the result.
bool PrintPicture(QPrinter& printer, const QImage& image) {
    if (image.isNull() || image.height() <= 0) return false;
    const double a = double(image.width()) / image.height();
    // The orientation has to be set before the page layout is read, because turning the page swaps
    // the width and height of the printable area.
    printer.setPageOrientation(PrintLandscape(a) ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Measured in device pixels at the printer's own resolution, the units the painter draws in.
    // Only the size is used: the painter's origin already lies at the corner of the printable
    // area, so adding the margins would shift the picture twice.
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target = PrintTarget(a, QRectF(0, 0, printable.width(), printable.height()));
    if (target.isEmpty()) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
    // Ended by hand rather than by the destructor, which would lose the result of finishing the
    // page.
    return painter.end();
}

frmPrint::frmPrint(frmPic* picture, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Printer selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    printerCombo = new QComboBox;
    const TestPrinter& test = TheTestPrinter();
    if (!test.name.isEmpty()) printerCombo->addItem(test.name);
    printerCombo->addItems(QPrinterInfo::availablePrinterNames());
    // findText gives -1 when there is no default printer or it is not listed; the combo box then
    // stays on its first entry.
    const int current =
        printerCombo->findText(test.name.isEmpty() ? QPrinterInfo::defaultPrinterName() : test.name);
    if (current >= 0) printerCombo->setCurrentIndex(current);
    printerCombo->setMinimumWidth(kDesignListWidth);
    previewBox = new QLabel;
    previewBox->setFrameStyle(QFrame::Box | QFrame::Plain);
    previewBox->setLineWidth(1);
    previewBox->setAlignment(Qt::AlignCenter);
    printButton = new QPushButton(QStringLiteral("Print"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(printerCombo, 0, 0);
    grid->addWidget(previewBox, 1, 0, Qt::AlignCenter);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(printButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 2, 1);
    grid->setRowStretch(1, 1);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // print() works from image_ alone and does not go back to the picture window. A null picture
    // leaves image_ null, which ends the constructor early with Print disabled.
    if (picture) image_ = picture->Picture1->currentImage();
    if (image_.isNull() || image_.height() <= 0) {
        previewBox->setText(QStringLiteral("No picture to print"));
        previewBox->setFixedSize(printerCombo->sizeHint().width(), kDesignPreviewHeight);
        printButton->setEnabled(false);
        return;
    }
    aspect_ = double(image_.width()) / image_.height();
    // Long printer names can make the list wider than 321 pixels; the preview may then use that
    // width too.
    const int listWidth = std::max(kDesignListWidth, printerCombo->sizeHint().width());
    const QSize box = PrintPreviewSize(aspect_, listWidth, kDesignPreviewHeight);
    previewBox->setFixedSize(box);
    // The picture is scaled into the preview once the dialog shows.
    previewBox->setText(QStringLiteral("Loading picture..."));
}

// The printers are counted before the dialog is shown. reject() still runs, so result() and the
// rejected signal agree with the returned value.
int frmPrint::exec() {
    if (printerCombo->count() == 0) {
        MsgBox(QStringLiteral("No printer found"), MsgButtons::Ok, MsgIcon::Warning);
        reject();
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmPrint::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (previewPainted_ || image_.isNull()) return;
    // Set before the timer is started, so that a second show event, such as after a restore, does
    // not queue the scaling again.
    previewPainted_ = true;
    // A zero timer runs once control is back in the event loop, so the slow smooth scaling does
    // not hold up the show event. With the dialog as context the call is dropped if the dialog is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        // Two pixels less each way leave room for the one-pixel frame: a box of 200 x 150 takes a
        // pixmap of 198 x 148. The ratio can be ignored because the box was sized from aspect_.
        previewBox->setPixmap(QPixmap::fromImage(image_.scaled(
            previewBox->size() - QSize(2, 2), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    });
}

bool frmPrint::print() {
    if (printerCombo->count() == 0 || image_.isNull()) {
        reject();
        return false;
    }
    const QString target = printerCombo->currentText();
    QPrinter printer(QPrinter::HighResolution);
    const TestPrinter& test = TheTestPrinter();
    if (!test.name.isEmpty() && target == test.name) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(test.pdfPath);
    } else {
        printer.setPrinterName(target);
    }
    // Hiding ends the event loop of exec(), but exec() returns only after this function has, so
    // accept() or reject() below still sets its result. The events are processed so that the
    // dialog is gone from the screen before the blocking print.
    hide();
    QApplication::processEvents();
    Status(QStringLiteral("Printing ..."));
    // An invalid printer is never painted on; both kinds of failure take the same path below.
    const bool printed = printer.isValid() && PrintPicture(printer, image_);
    QApplication::processEvents();
    if (!printed) {
        Status(QStringLiteral("Printing failed"));
        MsgBox(QStringLiteral("The picture could not be printed on ") + target, MsgButtons::Ok,
               MsgIcon::Warning);
        reject();
        return false;
    }
    Status(QStringLiteral("Done"));
    accept();
    return true;
}

}  // namespace orv
