// Printing: the page read back with pdftoppm shows the picture at the printable area's top-left corner,
// filling its width or height with its shape kept, in landscape or portrait by the picture's shape; a
// page that cannot be written is reported as a failure, never as "Done"; without any printer the
// dialog says so and closes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "GdalTools.h"
#include "PicGeometry.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "frmPic.h"
#include "frmPrint.h"

using namespace orv;

namespace {

// Four flat quadrants: red, green / blue, yellow.
QImage Quadrants(int w, int h) {
    // QImage leaves new pixels uninitialised, so the four rectangles must cover the whole area.
    // The right and lower ones take the remainder: with w = 5 the left half is 2 pixels wide and
    // the right one 5 - 2 = 3.
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    p.fillRect(w / 2, 0, w - w / 2, h / 2, Qt::green);
    p.fillRect(0, h / 2, w / 2, h - h / 2, Qt::blue);
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::yellow);
    return img;
}

// Rendered colours need not come back exactly, so each channel may differ by up to 39. (255, 0, 0)
// against (220, 20, 10) passes with differences of 35, 20 and 10; a difference of 40 in one
// channel fails.
bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 &&
           std::abs(qBlue(a) - qBlue(b)) < 40;
}

// Every test gets its own temporary folder, removed with its contents afterwards, and its own
// record of the messages shown, so counts such as shown().size() start from zero.
class Printing : public ::testing::Test {
protected:
    // Renders page 1 of `pdf` at `dpi` with pdftoppm.
    QImage Render(const QString& pdf, int dpi) {
        // A missing tool and a failed run both give a null image, which the caller has to check
        // before reading pixels.
        const QString tool = QStandardPaths::findExecutable("pdftoppm");
        if (tool.isEmpty()) return {};
        const QString base = dir.filePath("page");
        // With -singlefile pdftoppm adds no page number to the name, so the result is exactly base
        // + ".png". Successive calls reuse that name; returning here on failure keeps an earlier
        // page from being taken for the new one.
        if (!pictest::RunTool(tool, {"-r", QString::number(dpi), "-png", "-singlefile", pdf, base}))
            return {};
        return QImage(base + ".png").convertToFormat(QImage::Format_RGB32);
    }
    QTemporaryDir dir;
    testkit::ScriptedAnswers answers;
};

TEST_F(Printing, APictureTwiceAsWideAsHighFillsTheWidthOfALandscapePage) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "pdftoppm is not installed";
    struct Case {
        int w, h;
        bool landscape;
    };
    // The square is the borderline case and belongs to portrait: landscape needs a width greater
    // than the height. The widths differ, so each case also gets its own PDF name.
    for (const Case c : {Case{400, 200, true}, Case{300, 300, false}, Case{100, 400, false}}) {
        SCOPED_TRACE(c.w);
        const QString pdf = dir.filePath(QStringLiteral("p%1.pdf").arg(c.w));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(PrintPicture(printer, Quadrants(c.w, c.h)));
        // The layout is read after printing because PrintPicture turns the page to suit the
        // picture.
        const QPageLayout layout = printer.pageLayout();
        EXPECT_EQ(layout.orientation() == QPageLayout::Landscape, c.landscape);

        const int dpi = 40;
        const QImage page = Render(pdf, dpi);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.width() > page.height(), c.landscape);
        // Where the picture should stand, in the rendered page's pixels.
        const QRectF paint = layout.paintRect(QPageLayout::Inch);
        // pdftoppm renders the whole sheet including its margins, so the printable area keeps its
        // offset. Inches times dpi give pixels: a margin of 0.5 inch would put the left edge at
        // pixel 20.
        const QRectF printable(paint.x() * dpi, paint.y() * dpi, paint.width() * dpi, paint.height() * dpi);
        // The cast makes this a real division; in integers 100 / 400 would be 0 instead of 0.25.
        const QRectF t = PrintTarget(double(c.w) / c.h, printable);
        EXPECT_TRUE(std::abs(t.width() - printable.width()) < 1 ||
                    std::abs(t.height() - printable.height()) < 1);
        // Takes fractions of the target rectangle. 0.25 and 0.75 hit the middles of the quadrants,
        // as far as possible from the borders where scaling blends colours.
        auto at = [&](double fx, double fy) {
            return page.pixel(int(t.x() + fx * t.width()), int(t.y() + fy * t.height()));
        };
        EXPECT_TRUE(Near(at(0.25, 0.25), qRgb(255, 0, 0)));
        EXPECT_TRUE(Near(at(0.75, 0.25), qRgb(0, 255, 0)));
        EXPECT_TRUE(Near(at(0.25, 0.75), qRgb(0, 0, 255)));
        EXPECT_TRUE(Near(at(0.75, 0.75), qRgb(255, 255, 0)));
        // Left of the picture (in the margin) and beyond its free side the page stays white.
        EXPECT_TRUE(Near(page.pixel(int(t.x() / 2), int(t.center().y())), qRgb(255, 255, 255)));
        // The free side depends on the shape: a picture that fills the width leaves room below,
        // one that fills the height leaves room at the right. The probe needs more than 8 pixels,
        // 0.2 inch at 40 dpi, to stay inside the printable area.
        if (t.bottom() + 8 < printable.bottom()) {
            EXPECT_TRUE(Near(page.pixel(int(t.center().x()), int(t.bottom() + 8)), qRgb(255, 255, 255)));
        }
        if (t.right() + 8 < printable.right()) {
            EXPECT_TRUE(Near(page.pixel(int(t.right() + 8), int(t.center().y())), qRgb(255, 255, 255)));
        }
    }
}

TEST_F(Printing, APageThatCannotBeWrittenIsAFailure) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The parent folder does not exist, so the PDF file cannot be created.
    printer.setOutputFileName(dir.filePath("no such folder/page.pdf"));
    EXPECT_FALSE(PrintPicture(printer, Quadrants(40, 20)));
    EXPECT_FALSE(PrintPicture(printer, QImage()));

    testkit::RecordingTaskView view;
    SetTaskView(&view);
    frmPic* picture = NewPictureWindow();
    picture->Picture1->setKept(Quadrants(40, 20));
    // The test printer is set before the dialog is built, so that its list already holds the name
    // when it is read below.
    SetTestPrinter("Unwritable", dir.filePath("no such folder/page.pdf"));
    frmPrint d(picture);
    ASSERT_EQ(d.printerCombo->currentText(), "Unwritable");
    EXPECT_FALSE(d.print());
    EXPECT_EQ(view.lastStatus(), "Printing failed");
    // The whole list of status texts is searched, so a "Done" that was later replaced by the
    // failure text would be noticed too.
    EXPECT_FALSE(view.status.contains("Done"));
    EXPECT_EQ(answers.last(), "The picture could not be printed on Unwritable");
    // The test printer and the task view are set outside the fixture and would carry over into
    // later tests. The view is also a local object, so its pointer is cleared before it goes out
    // of scope.
    SetTestPrinter(QString(), QString());
    SetTaskView(nullptr);
    delete picture;
}

TEST_F(Printing, TheChosenPrinterTakesThePage) {
    testkit::RecordingTaskView view;
    SetTaskView(&view);
    frmPic* picture = NewPictureWindow();
    picture->Picture1->setKept(Quadrants(40, 20));
    const QString pdf = dir.filePath("page.pdf");
    SetTestPrinter("Test printer", pdf);
    frmPrint d(picture);
    // The test printer comes first and is preselected, whatever printers the machine has.
    EXPECT_EQ(d.printerCombo->itemText(0), "Test printer");
    EXPECT_EQ(d.printerCombo->currentIndex(), 0);
    EXPECT_TRUE(d.print());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(view.status.contains("Printing ..."));
    EXPECT_EQ(view.lastStatus(), "Done");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Every PDF starts with these five bytes, so the printer really wrote a document and did not
    // just create the file.
    EXPECT_TRUE(f.read(5) == "%PDF-");
    SetTestPrinter(QString(), QString());
    SetTaskView(nullptr);
    delete picture;
}

TEST_F(Printing, WithoutAnyPrinterTheDialogSaysSoAndCloses) {
    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    frmPic* picture = NewPictureWindow();
    picture->Picture1->setKept(Quadrants(40, 20));
    frmPrint d(picture);
    EXPECT_EQ(d.printerCombo->count(), 0);
    // exec() has to return by itself here, as nobody is there to close the dialog.
    EXPECT_EQ(d.exec(), int(QDialog::Rejected));
    EXPECT_EQ(answers.shown(), QStringList{"No printer found"});
    EXPECT_EQ(answers.lastIcon(), MsgIcon::Warning);
    EXPECT_FALSE(d.isVisible());
    // Print without printers only closes the dialog.
    EXPECT_FALSE(d.print());
    // Still one message: the second attempt to print adds none.
    EXPECT_EQ(answers.shown().size(), 1);
    delete picture;
}

TEST_F(Printing, ThePreviewKeepsThePicturesShape) {
    frmPic* wide = NewPictureWindow();
    wide->Picture1->setKept(Quadrants(1000, 100));
    frmPrint a(wide);
    // The box is at least 321 wide and grows with the printer list. At 10:1 a width of 321 gives a
    // height of about 32.
    EXPECT_EQ(a.previewBox->width(), std::max(321, a.printerCombo->sizeHint().width()));
    EXPECT_LT(a.previewBox->height(), 40);
    frmPic* tall = NewPictureWindow();
    tall->Picture1->setKept(Quadrants(100, 400));
    frmPrint b(tall);
    // A tall picture is limited by the height instead: 137 at 1:4 gives a width of about 34.
    EXPECT_EQ(b.previewBox->height(), 137);
    EXPECT_LT(b.previewBox->width(), 40);
    frmPrint none(nullptr);
    EXPECT_FALSE(none.printButton->isEnabled());
    // The preview says it is loading until the dialog shows, then holds the picture.
    EXPECT_EQ(a.previewBox->text(), "Loading picture...");
    EXPECT_TRUE(a.previewBox->pixmap().isNull());
    a.show();
    // Showing the dialog is not enough; the pending events have to run before the picture is in
    // the box.
    QApplication::processEvents();
    EXPECT_FALSE(a.previewBox->pixmap().isNull());
    // The pixmap is two pixels smaller than its box in each direction, so a box 321 wide holds
    // 319.
    EXPECT_EQ(a.previewBox->pixmap().size(), a.previewBox->size() - QSize(2, 2));
    delete wide;
    delete tall;
}

}  // namespace
