// The network performance report: the project (map, units, systems) and, for each net, its
// parameters and the matrix of link qualities between its members, written to the report window,
// the printer or report.txt.
#pragma once

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace orv {

enum class ReportOutput : int { Window = 0, Printer = 1, File = 2 };

// Where the report goes, one piece at a time. Columns count from 1 at the start of the line.
class NetReportTarget {
public:
    virtual ~NetReportTarget() = default;
    virtual void setColor(QRgb) {}
    virtual void write(const QString& text) = 0;
    virtual void newLine() = 0;
    // The writing position as a column (fractional on a painted surface).
    virtual double column() const = 0;
    // Moves right to column n; only called when the position lies left of it.
    virtual void advanceTo(int n) = 0;

    // Blanks up to column n; past it, a line break first.
    void atColumn(int n);
    void line(const QString& text) {
        write(text);
        newLine();
    }
};

// The file form: 8-bit Windows-1252 text with CR LF line ends.
class TextReportTarget : public NetReportTarget {
public:
    void write(const QString& text) override;
    void newLine() override;
    double column() const override { return static_cast<double>(lineLength_ + 1); }
    void advanceTo(int n) override;
    const QString& text() const { return text_; }
    QByteArray bytes() const;

private:
    QString text_;
    int lineLength_ = 0;
};

// One piece of text as it was written on a painted surface.
struct ReportRun {
    int line = 0;       // 0 = the first line
    double column = 1;  // where the piece begins
    QString text;
    QRgb color = 0;
};

// Writes on a painter: a column is one average character width of the font, counted from the left
// edge of `area`. `newPage` (when given) is called whenever the next line would not fit.
class PaintedReportTarget : public NetReportTarget {
public:
    PaintedReportTarget(QPainter& painter, const QFont& font, const QRectF& area, bool colours,
                        std::function<bool()> newPage = {});
    void setColor(QRgb color) override;
    void write(const QString& text) override;
    void newLine() override;
    double column() const override;
    void advanceTo(int n) override;
    const std::vector<ReportRun>& runs() const { return runs_; }
    // False once a new page could not be begun; nothing more is drawn then.
    bool ok() const { return ok_; }

private:
    QPainter& painter_;
    QRectF area_;
    bool colours_;
    std::function<bool()> newPage_;
    double charWidth_ = 1;
    double lineHeight_ = 1;
    double ascent_ = 0;
    double x_ = 0;
    double y_ = 0;
    int line_ = 0;
    QRgb color_ = qRgb(0, 0, 0);
    bool ok_ = true;
    std::vector<ReportRun> runs_;
};

// The report window's surface: a kept image written in the window's font, with the pieces drawn on
// it recorded in their colours.
class ReportWindowSurface {
public:
    virtual ~ReportWindowSurface() = default;
    // Size the kept image must have for the next report.
    virtual QSize surfaceSize() const = 0;
    virtual QFont surfaceFont() const = 0;
    virtual QColor surfaceBackground() const { return Qt::white; }
    // The report has been drawn into image(); show it.
    virtual void surfaceChanged() {}

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    std::vector<ReportRun>& runs() { return runs_; }
    const std::vector<ReportRun>& runs() const { return runs_; }

private:
    QImage image_;
    std::vector<ReportRun> runs_;
};

// Colours of the window form.
constexpr QRgb ReportBlack = qRgb(0, 0, 0);
constexpr QRgb ReportBlue = qRgb(0, 0, 128);
constexpr QRgb ReportRed = qRgb(200, 0, 0);
constexpr QRgb ReportGreen = qRgb(0, 133, 0);
constexpr QRgb ReportGray = qRgb(80, 80, 80);

// Number forms of the report.
// (Fixed decimals in the user's locale: FormatFixed.)
// A whole number of at least two digits ("07").
QString ReportTwoDigits(int value);
// The shortest decimal text with at most `digits` significant digits, "." as decimal mark, no 0
// before the point, and a leading blank when the value is not negative (0.005 gives " .005").
QString ReportShortNumber(double value, int digits = 7);

// Writes the project part, then the part of each net from firstNet to lastNet. withRebroadcast 1
// shows relay qualities; `details` adds the five parameter lines of the paper and file forms.
void WriteProjectPart(NetReportTarget& out);
void WriteNetPart(NetReportTarget& out, int net, int withRebroadcast, bool details);
void WriteNetReport(NetReportTarget& out, int firstNet, int lastNet, int withRebroadcast, bool paper);

// The report: output 0 draws the part of one net on `window`, 1 prints the whole range on the
// default printer, 2 writes it into report.txt in the user data folder and opens the viewer on it.
// A net range outside the net table does nothing. A file that cannot be written or a printer that
// cannot be used is reported by message.
void NetReport(int firstNet, int lastNet, int withRebroadcast, int output,
               ReportWindowSurface* window = nullptr);

// Path of report.txt.
QString ReportFilePath();

// Replaceable services (null restores the default): the clock of the report's time and date, the
// viewer that opens report.txt, and the printer the printed report goes to.
void SetReportClock(std::function<QDateTime()> clock);
void SetReportViewer(std::function<void(const QString& path)> viewer);
void SetReportPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory);

}  // namespace orv
