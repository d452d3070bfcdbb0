// "Printer selection".
#include "frmPrint.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "CommonDialogs.h"
#include "MsgBox.h"
#include "PicGeometry.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {
namespace {

// The preview's place in the design: 1815 x 2055 twips below a list 4815 twips wide.
constexpr int kDesignListWidth = 321;
constexpr int kDesignPreviewHeight = 137;

void Status(const QString& text) {
    if (TaskView* view = CurrentTaskView()) view->setStatusText(text);
}

}  // namespace

QString frmPrint::PdfEntry() {
    return QStringLiteral("PDF file");
}

bool PrintPicture(QPrinter& printer, const QImage& image) {
    if (image.isNull() || image.height() <= 0) return false;
    const double a = double(image.width()) / image.height();
    printer.setPageOrientation(PrintLandscape(a) ? QPageLayout::Landscape : QPageLayout::Portrait);
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF target = PrintTarget(a, QRectF(0, 0, printable.width(), printable.height()));
    if (target.isEmpty()) return false;
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, image);
    return painter.end();
}

frmPrint::frmPrint(frmPic* picture, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Printer selection"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    printerCombo = new QComboBox;
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    printerCombo->addItems(printers);
    if (printers.isEmpty()) {
        printerCombo->addItem(PdfEntry());
    } else {
        const int current = printerCombo->findText(QPrinterInfo::defaultPrinterName());
        if (current >= 0) printerCombo->setCurrentIndex(current);
    }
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

    if (picture) image_ = picture->Picture1->currentImage();
    if (image_.isNull() || image_.height() <= 0) {
        previewBox->setText(QStringLiteral("No picture to print"));
        previewBox->setFixedSize(printerCombo->sizeHint().width(), kDesignPreviewHeight);
        printButton->setEnabled(false);
        return;
    }
    aspect_ = double(image_.width()) / image_.height();
    const int listWidth = std::max(kDesignListWidth, printerCombo->sizeHint().width());
    const QSize box = PrintPreviewSize(aspect_, listWidth, kDesignPreviewHeight);
    previewBox->setFixedSize(box);
    previewBox->setPixmap(QPixmap::fromImage(
        image_.scaled(box - QSize(2, 2), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

bool frmPrint::print() {
    if (image_.isNull()) {
        reject();
        return false;
    }
    const QString entry = printerCombo->currentText();
    QPrinter printer(QPrinter::HighResolution);
    QString target = entry;
    if (entry == PdfEntry() && printerCombo->currentIndex() == printerCombo->count() - 1 &&
        QPrinterInfo::availablePrinterNames().isEmpty()) {
        const QString path =
            SaveFileDialog(this, QString(), QStringLiteral("PDF file (pdf)"), QStringLiteral("*.pdf"),
                           QStringLiteral("Print to a PDF file"), QStringLiteral("pdf"));
        if (path.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        target = path;
    } else {
        printer.setPrinterName(entry);
    }
    hide();
    QApplication::processEvents();
    Status(QStringLiteral("Printing ..."));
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
