// The performance report window: the net it opens on, the views, the colours on its surface, and
// Print and File covering every net.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "frmReport.h"
#include "net_report_fixture.h"

using namespace orv;
using namespace orv::testkit;

namespace {

using ReportWindow = NetReportTest;

// Scans forward from index `from` and returns the first run whose whole text is equal, blanks
// included. The result points into the vector, so use it before the surface draws again. A
// negative `from` turns into a huge size_t, the loop does not run and the result is null.
const ReportRun* FindRun(const std::vector<ReportRun>& runs, const QString& text, int from = 0) {
    for (size_t i = static_cast<size_t>(from); i < runs.size(); ++i)
        if (runs[i].text == text) return &runs[i];
    return nullptr;
}

// Runs of one line, in order.
std::vector<ReportRun> LineRuns(const std::vector<ReportRun>& runs, int line) {
    // Copies the matching runs, so the result outlives a redraw, and keeps the drawing order that
    // the column test indexes by.
    std::vector<ReportRun> out;
    for (const ReportRun& r : runs)
        if (r.line == line) out.push_back(r);
    return out;
}

int LineOf(const std::vector<ReportRun>& runs, const QString& text) {
    const ReportRun* r = FindRun(runs, text);
    return r ? r->line : -1;
}

// Masks off the alpha byte, so only red, green and blue count, and these must match exactly: a
// blended edge pixel is no hit. A null image has no rows and gives false, which is why a caller
// expecting false checks the image first.
bool HasPixel(const QImage& image, QRgb color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) return true;
    return false;
}

TEST_F(ReportWindow, OpensOnTheCurrentNetWithRelayQualities) {
    // CurrentNet counts from 1 and the combo index from 0, so net 1 is expected at index 0. It is
    // set before the window is built because the constructor picks the net.
    CurrentNet = 1;
    frmReport w;
    EXPECT_EQ(w.windowTitle(), "Performance report");
    EXPECT_EQ(w.netLabel->text(), "Net");
    ASSERT_EQ(w.netCombo->count(), 3);
    EXPECT_EQ(w.netCombo->itemText(0), "Voice net");
    EXPECT_EQ(w.netCombo->itemText(2), "Empty net");
    EXPECT_EQ(w.netCombo->currentIndex(), 0);
    EXPECT_EQ(w.viewOptions[0]->text(), "Direct paths only (dB)");
    EXPECT_EQ(w.viewOptions[1]->text(), "With rebroadcast");
    EXPECT_TRUE(w.viewOptions[1]->isChecked());
    EXPECT_EQ(w.qualityView(), 1);
    EXPECT_EQ(w.printButton->text(), "Print");
    EXPECT_EQ(w.fileButton->text(), "File");

    const auto& runs = w.surface()->runs();
    ASSERT_FALSE(runs.empty());
    // The heading, no project part and no parameter lines.
    EXPECT_EQ(runs[0].text, Pad("Voice net", 30));
    // Texts are compared whole, so the heading is expected with the trailing blanks that Pad adds.
    EXPECT_EQ(runs[0].line, 1);
    EXPECT_NE(FindRun(runs, "144.0 MHz to 148.0 MHz"), nullptr);
    EXPECT_EQ(FindRun(runs, "Orvessa"), nullptr);
    EXPECT_EQ(FindRun(runs, "Vertical polarization"), nullptr);
    EXPECT_NE(FindRun(runs, "Quality = 50 - number of resend"), nullptr);
    // In the relay view 49 is 50 minus one resend. 45 belongs to the direct view of the same net
    // and must not show up here.
    EXPECT_NE(FindRun(runs, "49"), nullptr);
    EXPECT_EQ(FindRun(runs, "45"), nullptr);
}

TEST_F(ReportWindow, CurrentNetBeyondTheTableOpensOnTheLastNet) {
    // The fixture holds three nets, so 7 is brought down to 3, which is index 2. The corrected
    // number is also written back to the global, not just used for the combo.
    CurrentNet = 7;
    frmReport w;
    EXPECT_EQ(w.netCombo->currentIndex(), 2);
    EXPECT_EQ(CurrentNet, 3);
    // The last net has no enabled member: the surface stays empty.
    EXPECT_TRUE(w.surface()->runs().empty());
    const QImage& image = w.surface()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_FALSE(HasPixel(image, qRgb(0, 0, 0)));

    // One left over below the table opens on the first.
    CurrentNet = 0;
    frmReport first;
    EXPECT_EQ(first.netCombo->currentIndex(), 0);
    EXPECT_EQ(CurrentNet, 1);
    EXPECT_FALSE(first.surface()->runs().empty());
}

// Goes through the views and nets of one window. Each step reads the runs again after the click or
// index change, since the earlier ones describe the previous drawing.
TEST_F(ReportWindow, SwitchingNetsAndViewsRedraws) {
    CurrentNet = 1;
    frmReport w;
    w.viewOptions[0]->click();
    EXPECT_EQ(w.qualityView(), 0);
    // 45 is 50 plus a margin of -5 dB, so it fits the direct legend checked below.
    const auto* cell = FindRun(w.surface()->runs(), "45");
    ASSERT_NE(cell, nullptr);
    EXPECT_NE(FindRun(w.surface()->runs(), "Quality = 50 + signal margin in dB"), nullptr);

    // Changing the index from code has to act like a choice by the user: CurrentNet follows as
    // index + 1 and the surface is drawn again.
    w.netCombo->setCurrentIndex(1);
    EXPECT_EQ(CurrentNet, 2);
    const auto& star = w.surface()->runs();
    EXPECT_EQ(star.front().text, Pad("Star net", 30));
    EXPECT_NE(FindRun(star, "Star topology"), nullptr);

    // A star net shows its direct qualities under the direct legend in both views.
    w.viewOptions[1]->click();
    EXPECT_EQ(w.qualityView(), 1);
    // 55 and 30 stand for margins of +5 dB and -20 dB. Read as resend counts they would make no
    // sense, hence the direct legend even with the rebroadcast view chosen.
    EXPECT_NE(FindRun(w.surface()->runs(), "55"), nullptr);
    EXPECT_NE(FindRun(w.surface()->runs(), "30"), nullptr);
    EXPECT_NE(FindRun(w.surface()->runs(), "Quality = 50 + signal margin in dB"), nullptr);

    // A net without enabled members leaves the surface empty.
    w.netCombo->setCurrentIndex(2);
    EXPECT_EQ(CurrentNet, 3);
    EXPECT_TRUE(w.surface()->runs().empty());
    EXPECT_FALSE(HasPixel(w.surface()->image(), qRgb(0, 0, 0)));
    // The view chosen here stays after the window is gone; the net too.
    w.netCombo->setCurrentIndex(0);
    EXPECT_EQ(CurrentNet, 1);
}

TEST_F(ReportWindow, ColoursOfTheSurface) {
    CurrentNet = 1;
    // Gives one pair a direct quality of 40 and a relay quality of 0, so the relay view shows "00"
    // and the direct view "40". It has to come before the window is built, because the first
    // drawing already uses it.
    SetPair(1, HillTop, Alphabet, 40, 0);  // computed, but unreachable through relays
    frmReport w;
    const auto& relay = w.surface()->runs();
    struct Expect {
        const char* text;
        QRgb color;
    };
    // FindRun stops at the first match, so a text that occurs several times is checked on its
    // first run only.
    for (const Expect& e :
         {Expect{"Net members:", ReportBlack}, Expect{"#", ReportBlue}, Expect{"01", ReportBlue},
          Expect{"Role:", ReportBlack}, Expect{"Antenna:", ReportBlack}, Expect{"System:", ReportBlack},
          Expect{"Command", ReportGray}, Expect{"10.0m", ReportGray},
          Expect{"Quality = 50 - number of resend", ReportBlue}, Expect{"Voice topology", ReportBlack},
          Expect{"50", ReportGreen}, Expect{"00", ReportRed}}) {
        const ReportRun* r = FindRun(relay, e.text);
        ASSERT_NE(r, nullptr) << e.text;
        EXPECT_EQ(r->color, e.color) << e.text;
    }
    // The name has 7 characters and 13 blanks fill it up to 20. It is decoded from UTF-8 first so
    // that each ø counts as one character, not two bytes.
    EXPECT_EQ(FindRun(relay, QString::fromUtf8("Brønnøy") + QString(13, ' '))->color, ReportBlack);
    const ReportRun* system = FindRun(relay, "Base station VHF 50 W mast 30m");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->color, ReportGray);

    w.viewOptions[0]->click();
    const auto& direct = w.surface()->runs();
    // In this view 50 means no margin: 45 and 40 lie below it and come in the red shade, 62 lies
    // above it and comes in the green one.
    const ReportRun* low = FindRun(direct, "45");
    const ReportRun* high = FindRun(direct, "62");
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(low->color, qRgb(200, 0, 0));
    EXPECT_EQ(high->color, qRgb(0, 133, 0));
    EXPECT_EQ(FindRun(direct, "40")->color, qRgb(200, 0, 0));
    // The pixels themselves carry the colours.
    EXPECT_TRUE(HasPixel(w.surface()->image(), qRgb(200, 0, 0)));
    EXPECT_TRUE(HasPixel(w.surface()->image(), qRgb(0, 133, 0)));
    EXPECT_TRUE(HasPixel(w.surface()->image(), qRgb(0, 0, 128)));
}

TEST_F(ReportWindow, ColumnsOfTheSurfaceFollowTheAverageCharacterWidth) {
    CurrentNet = 1;
    frmReport w;
    const auto& runs = w.surface()->runs();
    const int header = LineOf(runs, "Net members:");
    ASSERT_GE(header, 0);
    const auto cells = LineRuns(runs, header);
    ASSERT_EQ(cells.size(), 8u);
    // Positions are in average character widths and are computed as fractions, hence the
    // tolerance. The columns from 28 to 37 are three apart, room for two digits and a blank.
    const double want[] = {1, 28, 31, 34, 37, 40, 54, 64};
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_NEAR(cells[i].column, want[i], 1e-6) << i;
    // The rows come right below the header; the legend after one empty line.
    EXPECT_EQ(LineOf(runs, "Hill Top" + QString(12, ' ')), header + 2);
    // Three member rows take header + 1 to header + 3 and the empty line is header + 4, which puts
    // the legend on header + 5. Adding a member to the fixture's net moves it down.
    EXPECT_EQ(LineOf(runs, "Quality = 50 - number of resend"), header + 5);
    EXPECT_NEAR(FindRun(runs, "Quality = 50 - number of resend")->column, 28, 1e-6);
}

TEST_F(ReportWindow, PrintAndFileCoverEveryNetInTheChosenView) {
    // Starts on the net without enabled members, so the nets found in the file cannot come from
    // what the window shows. The check at the end wants CurrentNet still at 3 after the report has
    // gone through the others.
    CurrentNet = 3;
    frmReport w;
    w.viewOptions[0]->click();
    w.fileButton->click();
    ASSERT_EQ(viewed.size(), 1);
    QFile f(ReportFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\r\nOrvessa\r\nReport generated at 09:05:03 on 03-07-2026\r\n"));
    EXPECT_TRUE(bytes.contains("Voice net"));
    EXPECT_TRUE(bytes.contains("Star net"));
    EXPECT_FALSE(bytes.contains("Empty net"));
    // The direct view everywhere: no relay legend.
    EXPECT_FALSE(bytes.contains("number of resend"));
    // One legend for each net that is written, Voice and Star; the empty net adds neither a name
    // nor a legend.
    EXPECT_EQ(bytes.count("Quality = 50 + signal margin in dB"), 2);
    EXPECT_EQ(CurrentNet, 3);
}

TEST_F(ReportWindow, PrintGoesToThePrinter) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("report.pdf");
    int made = 0;
    // The factory stands in for the system's printer with one that writes a PDF. It holds `made`
    // and `pdf` by reference, so it may run only while this test's locals live. The counter shows
    // that one click asks for exactly one printer.
    SetReportPrinterFactory([&] {
        ++made;
        auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    // Many nets' worth of pages: the report runs over onto further pages.
    CurrentNet = 1;
    frmReport w;
    w.printButton->click();
    EXPECT_EQ(made, 1);
    // The file is read while the window is still open, so the click itself has to finish the
    // document.
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_GT(bytes.size(), 1000);
    // Printing goes through without a message, and unlike File it does not open a viewer.
    EXPECT_TRUE(answers.shown().isEmpty());
    EXPECT_TRUE(viewed.isEmpty());
}

TEST_F(ReportWindow, PrinterPagesFollowTheText) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("long.pdf");
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Format and file name have to be set before the painter begins, because QPrinter takes no new
    // output file once it is active. The printer is declared before the painter and so outlives
    // it.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(pdf);
    QPainter painter;
    ASSERT_TRUE(painter.begin(printer.get()));
    QFont font;
    font.setPointSize(12);
    int pages = 1;
    QPrinter* p = printer.get();
    // The target calls this when a page is full. The count starts at 1 because painter.begin()
    // already opens the first page. The `false` is what keeps colours off, as the red set below
    // shows.
    PaintedReportTarget out(painter, font, QRectF(0, 0, p->width(), p->height()), false, [&] {
        ++pages;
        return p->newPage();
    });
    // No colours on paper.
    out.setColor(ReportRed);
    // 200 lines at 12 points need about 2400 points, while an A4 page is 842 high, so fewer than
    // three pages would mean that text ran off the paper.
    for (int i = 0; i < 200; ++i) out.line(QString::number(i));
    painter.end();
    EXPECT_GE(pages, 3);
    EXPECT_EQ(out.runs().back().color, ReportBlack);
    EXPECT_EQ(out.runs().back().text, "199");
}

TEST_F(ReportWindow, NoPrinterGivesAMessage) {
    // A null pointer from the factory means that there is no printer. The click has to turn that
    // into a single message and not try to paint.
    SetReportPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
    CurrentNet = 1;
    frmReport w;
    w.printButton->click();
    ASSERT_EQ(answers.shown().size(), 1);
    EXPECT_TRUE(answers.last().contains("printer")) << answers.last().toStdString();
    // The window still shows its net.
    EXPECT_FALSE(w.surface()->runs().empty());
}

TEST_F(ReportWindow, EscapeClosesTheWindowFromAnyControl) {
    CurrentNet = 1;
    frmReport w;
    w.show();
    ASSERT_TRUE(w.isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the combo box rather than to the window, so the window has to catch the key from a
    // child control. sendEvent returns after the event is handled, so the result can be checked on
    // the next line.
    QApplication::sendEvent(w.netCombo, &esc);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ReportWindow, AProjectWithoutNetsOpensEmpty) {
    // Allocating no nets while CurrentNet is 1 leaves it pointing at nothing. The window has to
    // open without selecting a net, and File must not bring up a viewer.
    NetModel.allocate(0, 5, 2);
    CurrentNet = 1;
    frmReport w;
    EXPECT_EQ(w.netCombo->count(), 0);
    EXPECT_TRUE(w.surface()->runs().empty());
    w.fileButton->click();
    EXPECT_TRUE(viewed.isEmpty());
}

}  // namespace
