// The network performance report: text rules, the project part, the net part and the three outputs.
#include "NetReport.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "AppSettings.h"
#include "CoordText.h"
#include "LinkMatrix.h"
#include "LinkReport.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NetFileCodec.h"
#include "NetModel.h"
#include "Paths.h"

namespace orv {

namespace {

// This hook and the two after it stay empty until their setters are called; an empty one means the
// system clock, the desktop's text viewer or a default QPrinter.
std::function<QDateTime()>& Clock() {
    static std::function<QDateTime()> clock;
    return clock;
}
std::function<void(const QString&)>& Viewer() {
    static std::function<void(const QString&)> viewer;
    return viewer;
}
std::function<std::unique_ptr<QPrinter>()>& PrinterFactory() {
    static std::function<std::unique_ptr<QPrinter>()> factory;
    return factory;
}

QDateTime Now() {
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

// Only blanks are trimmed: a name is padded with blanks, nothing else.
QString TrimBlanks(const QString& s) {
    // A string made up of blanks lets b run up to e and gives an empty result. Tabs and other
    // white space stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == QLatin1Char(' ')) ++b;
    while (e > b && s[e - 1] == QLatin1Char(' ')) --e;
    return s.mid(b, e - b);
}

const QString& Dash() {
    static const QString dash(75, QLatin1Char('-'));
    return dash;
}

// Clamping keeps an out-of-range value from a net record inside the name table: -1 gives the first
// name, 5 the second.
QString PolarizationText(int p) {
    return QString::fromLatin1(PolarizationNames[size_t(std::clamp(p, 0, 1))]);
}

// The last two digits hold the mode and the hundreds a separate choice, which WriteNetPart reads
// for the city or forest wording. So 201 gives mode 1, and 13 or 213 clamps to mode 3.
QString VariabilityText(int v) {
    return QString::fromLatin1(VariabilityNames[size_t(std::clamp(v % 100, 0, 3))]);
}

// Climate codes count from 1 while the table counts from 0; a code of 0 is shown as climate 1.
QString ClimateText(int c) {
    return QString::fromLatin1(ClimateNames[size_t(std::clamp(c, 1, 7) - 1)]);
}

// East-west extent of the map: the grid's proportions at the centre latitude. A map without rows
// or at a pole has none.
double MapWidthKm() {
    if (MapGrid.height() <= 0) return 0;
    // For a height of 100 km, a grid of 1200 by 600 and latitude 60, this gives 100 * 2 / 0.5 =
    // 400 km.
    const double w = static_cast<double>(MapInfo.heightKm) * MapGrid.width() / MapGrid.height() /
                     std::cos(static_cast<double>(MapInfo.lat) * std::numbers::pi / 180.0);
    return std::isfinite(w) ? w : 0;
}

QString PositionText(float lon, float lat) {
    return FormatLatDms(lat) + QLatin1Char(' ') + FormatLonDms(lon) + QLatin1Char(' ') +
           FormatLocator(lon, lat);
}

// Restores the normal pointer however the report ends.
class WaitPointer {
public:
    // An override cursor needs a QGuiApplication, so without one the pointer is left alone.
    // active_ remembers the choice so that the destructor pops the cursor stack exactly when this
    // constructor pushed onto it.
    WaitPointer() {
        active_ = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
        if (active_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitPointer() {
        if (active_) QGuiApplication::restoreOverrideCursor();
    }
    // A copy would restore the cursor a second time and upset Qt's cursor stack.
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    bool active_ = false;
};

// Renders the report into a fresh image of the surface's size and hands over the text runs with
// it. No page callback is given, so lines below the bottom edge are not visible in the image but
// are still recorded in the runs.
void ReportToWindow(int firstNet, int lastNet, int withRebroadcast, ReportWindowSurface& window) {
    QSize size = window.surfaceSize();
    // An empty size would make a null image, on which a painter cannot start.
    if (size.width() < 1 || size.height() < 1) size = QSize(1, 1);
    window.image() = QImage(size, QImage::Format_RGB32);
    window.image().fill(window.surfaceBackground());
    window.runs().clear();
    {
        // The enclosing block ends the painter before surfaceChanged() tells the window that the
        // image is ready.
        QPainter painter(&window.image());
        QFont font = window.surfaceFont();
        // Plain pixels in the pen's colour, as the surface always showed them.
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        PaintedReportTarget out(painter, font, QRectF(QPointF(0, 0), QSizeF(size)), true);
        WriteNetReport(out, firstNet, lastNet, withRebroadcast, false);
        window.runs() = out.runs();
    }
    window.surfaceChanged();
}

// The printer is declared before the painter and the target, so it outlives both, including the
// raw pointer held by the page callback.
void ReportToPrinter(int firstNet, int lastNet, int withRebroadcast) {
    std::unique_ptr<QPrinter> printer =
        PrinterFactory() ? PrinterFactory()() : std::make_unique<QPrinter>(QPrinter::HighResolution);
    // A missing name means no printer just for native output; PDF output has no printer name and
    // passes. The null test covers a factory that returns nothing.
    if (!printer || (printer->outputFormat() == QPrinter::NativeFormat && printer->printerName().isEmpty())) {
        MsgBox(QStringLiteral("No printer is available. The report was not printed."), MsgButtons::Ok,
               MsgIcon::Warning);
        return;
    }
    QPainter painter;
    if (!painter.begin(printer.get())) {
        MsgBox(QStringLiteral("The printer could not be started. The report was not printed."),
               MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(12);
    QPrinter* p = printer.get();
    // The area starts at 0,0 because the painter's origin is already the corner of the printable
    // page. Colours are off, so the text comes out black.
    PaintedReportTarget out(painter, font, QRectF(0, 0, p->width(), p->height()), false,
                            [p] { return p->newPage(); });
    WriteNetReport(out, firstNet, lastNet, withRebroadcast, true);
    painter.end();
}

// The whole report is composed in memory first, and the viewer is started only once the file has
// been saved.
void ReportToFile(int firstNet, int lastNet, int withRebroadcast) {
    TextReportTarget out;
    WriteNetReport(out, firstNet, lastNet, withRebroadcast, true);
    const QString path = ReportFilePath();
    QString error;
    if (!SaveFileAtomic(path, out.bytes(), &error)) {
        MsgBox(QStringLiteral("The report file %1 could not be written: %2").arg(path, error), MsgButtons::Ok,
               MsgIcon::Critical);
        return;
    }
    // A viewer set by the program takes the place of the desktop's, and its success is not
    // checked.
    if (Viewer()) {
        Viewer()(path);
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        MsgBox(QStringLiteral("No text viewer could be started. The report was written to %1").arg(path),
               MsgButtons::Ok, MsgIcon::Information);
    }
}

}  // namespace

// --- Targets ---

void NetReportTarget::atColumn(int n) {
    // Painted columns are fractional; a hair's difference is the same column.
    constexpr double Same = 1e-6;
    // Columns count from 1. Text that has already passed column n moves on to the next line: after
    // a name of 25 characters the column is 26, so atColumn(21) breaks the line and pads there.
    // Standing exactly on n changes nothing.
    double c = column();
    if (c > n + Same) {
        newLine();
        c = column();
    }
    if (c < n - Same) advanceTo(n);
}

// The length counts characters since the last newLine(), so text passed in must not hold line
// breaks of its own, or later columns shift.
void TextReportTarget::write(const QString& text) {
    text_ += text;
    lineLength_ += static_cast<int>(text.size());
}

void TextReportTarget::newLine() {
    text_ += QStringLiteral("\r\n");
    lineLength_ = 0;
}

// Column n has n - 1 characters before it: after "Name", column 21 needs 21 - 1 - 4 = 16 blanks.
void TextReportTarget::advanceTo(int n) {
    const int blanks = n - 1 - lineLength_;
    if (blanks > 0) write(QString(blanks, QLatin1Char(' ')));
}

QByteArray TextReportTarget::bytes() const {
    return ToNetText(text_);
}

// Keeps a reference to the painter, which must stay active as long as the target is in use. The
// font is measured on the painter's own device, because the same point size covers far more pixels
// on a printer than on a screen.
PaintedReportTarget::PaintedReportTarget(QPainter& painter, const QFont& font, const QRectF& area,
                                         bool colours, std::function<bool()> newPage)
    : painter_(painter), area_(area), colours_(colours), newPage_(std::move(newPage)) {
    painter_.setFont(font);
    const QFontMetricsF fm(painter_.font(), painter_.device());
    // The lower bound of 1 protects column(), which divides by the width, and makes each new line
    // move down.
    charWidth_ = std::max(1.0, fm.averageCharWidth());
    lineHeight_ = std::max(1.0, fm.height());
    ascent_ = fm.ascent();
    painter_.setPen(QColor::fromRgb(color_));
}

// With colours off the requested colour is replaced at once, so the recorded runs are black as
// well.
void PaintedReportTarget::setColor(QRgb color) {
    color_ = colours_ ? color : ReportBlack;
    painter_.setPen(QColor::fromRgb(color_));
}

// After a failed page change ok_ stays false and later text is dropped. The run is recorded before
// x_ moves, so it carries the column where the text begins.
void PaintedReportTarget::write(const QString& text) {
    if (!ok_ || text.isEmpty()) return;
    runs_.push_back(ReportRun{line_, column(), text, color_});
    // drawText places the baseline, so the ascent is added to the top of the line.
    painter_.drawText(QPointF(area_.left() + x_, area_.top() + y_ + ascent_), text);
    // Moves by the true width of the text, not by a count of characters, which is why column() can
    // be fractional.
    x_ += QFontMetricsF(painter_.font(), painter_.device()).horizontalAdvance(text);
}

void PaintedReportTarget::newLine() {
    x_ = 0;
    y_ += lineHeight_;
    ++line_;
    // Breaks the page before a line that would not fit whole. With a height of 100 and lines of
    // 30, a line at 60 ends at 90 and stays; the next would end at 120 and goes to a new page.
    // line_ keeps counting across pages.
    if (newPage_ && ok_ && y_ + lineHeight_ > area_.height()) {
        ok_ = newPage_();
        y_ = 0;
    }
}

double PaintedReportTarget::column() const {
    return 1.0 + x_ / charWidth_;
}

void PaintedReportTarget::advanceTo(int n) {
    // The position is set from the left edge rather than added to, so width errors do not build up
    // from column to column.
    x_ = (n - 1) * charWidth_;
}

// --- Number forms ---

QString ReportTwoDigits(int value) {
    // 5 becomes "05", while 123 and -5 keep their own form.
    return value < 0 ? QString::number(value) : QString::number(value).rightJustified(2, QLatin1Char('0'));
}

// Gives the shortest general form without the zero before the point, and with a blank where a
// minus sign would stand: 0.005 becomes " .005", 50 becomes " 50" and -0.5 becomes "-.5".
QString ReportShortNumber(double value, int digits) {
    if (value == 0) value = 0;  // no "-0"
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", std::clamp(digits, 1, 17), value);
    QString s = QString::fromLatin1(buffer);
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    if (!(value < 0)) s.prepend(QLatin1Char(' '));
    return s;
}

// --- Parts ---

void WriteProjectPart(NetReportTarget& out) {
    // One reading serves both the time and the date, so a report made around midnight cannot
    // combine two different days.
    const QDateTime now = Now();
    out.setColor(ReportBlack);
    out.newLine();
    out.line(AppTitle());
    out.line(QStringLiteral("Report generated at ") + now.time().toString(QStringLiteral("HH:mm:ss")) +
             QStringLiteral(" on ") + now.date().toString(QStringLiteral("MM-dd-yyyy")));
    out.line(Dash());
    out.line(QStringLiteral("General information"));
    out.line(Dash());
    out.line(QStringLiteral("Net file      ") + CurrentNetFile.toUpper());
    out.line(QStringLiteral("Map file      ") + CurrentMapFile.toUpper());
    out.line(QStringLiteral("Map centre    ") + PositionText(MapInfo.lon, MapInfo.lat));
    out.line(QStringLiteral("Map size      ") + FormatFixed(MapInfo.heightKm, 1) + QStringLiteral(" km ") +
             QStringLiteral("N-S, ") + FormatFixed(MapWidthKm(), 2) + QStringLiteral(" ") +
             QStringLiteral("E-W"));
    out.line(Dash());
    out.line(QStringLiteral("Active units information"));
    out.line(Dash());

    out.write(QStringLiteral("Name"));
    out.atColumn(21);
    out.write(QStringLiteral("Location"));
    out.atColumn(66);
    out.write(QStringLiteral("Elevation"));
    out.newLine();
    for (int u = 1; u <= Units.upper(); ++u) {
        const UnitRecord& unit = Units(u);
        float col = 0, row = 0, elev = 0;
        // Lists enabled units for which the map gives an elevation. The values returned by the
        // call are not printed; the elevation shown is the one stored with the unit.
        if (unit.Enabled == 0 || !GetElevationAt(unit.Longitude, unit.Latitude, col, row, elev)) continue;
        // Each row starts its own line, so the table has a blank line below its heading, and the
        // last row is closed after the loop.
        out.newLine();
        out.write(TrimBlanks(unit.Name));
        out.atColumn(21);
        out.write(PositionText(unit.Longitude, unit.Latitude));
        out.atColumn(66);
        out.write(FormatFixed(unit.Elevation, 1) + QStringLiteral("m"));
    }
    out.newLine();

    out.line(Dash());
    out.line(QStringLiteral("Systems"));
    out.line(Dash());
    out.write(QStringLiteral("Name"));
    out.atColumn(21);
    out.write(QStringLiteral("Pwr Tx"));
    out.atColumn(32);
    out.write(QStringLiteral("Loss"));
    out.atColumn(43);
    out.write(QStringLiteral("Ant. Gain"));
    out.atColumn(54);
    out.write(QStringLiteral("Rx thresh."));
    out.atColumn(65);
    out.write(QStringLiteral("Ant. height"));
    out.newLine();
    for (int s = 1; s <= Systems.upper(); ++s) {
        const SystemRecord& sys = Systems(s);
        out.newLine();
        // Cut to 20 characters so that the name ends before column 21 and atColumn does not break
        // the row.
        out.write(FixedName(sys.Name, SystemRecord::NameLength).left(20));
        out.atColumn(21);
        out.write(FormatFixed(sys.TxPower, 3) + QStringLiteral("W"));
        out.atColumn(32);
        out.write(FormatFixed(sys.LineLoss, 1) + QStringLiteral("dB"));
        out.atColumn(43);
        out.write(FormatFixed(sys.AntennaGain, 1) + QStringLiteral("dB"));
        out.atColumn(54);
        out.write(FormatFixed(sys.RxThreshold, 1) + QStringLiteral("dBm"));
        out.atColumn(65);
        out.write(FormatFixed(sys.AntennaHeight, 1) + QStringLiteral("m"));
    }
    out.newLine();

    out.line(Dash());
    out.line(QStringLiteral("Active nets information"));
    out.line(Dash());
}

void WriteNetPart(NetReportTarget& out, int net, int withRebroadcast, bool details) {
    if (!Nets.contains(net)) return;
    const NetRecord& rec = Nets(net);
    // The low byte holds the topology, so 0x0201 is read as 1.
    const int topology = rec.Topology & 0xFF;
    // Set before NetRoleNames(), which is given no net to work from. The global keeps this net's
    // topology after the report.
    CurrentTopology = static_cast<int16_t>(topology);
    const QString topologyName = NetRoleNames();

    const std::vector<int> members = NetModel.enabledMembers(net);
    // Nothing has been written yet, so a net without enabled members leaves no trace in the
    // report.
    if (members.empty()) return;
    const int k = static_cast<int>(members.size());

    out.setColor(ReportBlack);
    out.newLine();
    out.line(FixedName(rec.Name, NetRecord::NameLength));
    out.line(topologyName + QStringLiteral(" topology"));
    QString frequency = FormatFixed(rec.MinFrequency, 1) + QStringLiteral(" MHz");
    if (rec.MinFrequency != rec.MaxFrequency)
        frequency += QStringLiteral(" to ") + FormatFixed(rec.MaxFrequency, 1) + QStringLiteral(" MHz");
    if (InterferenceMode == 1) frequency += QStringLiteral(" (interference mode <optimistic>)");
    out.line(frequency);

    if (details) {
        out.line(PolarizationText(rec.Polarization) + QStringLiteral(" polarization"));
        out.line(QStringLiteral("Mode of variability is ") + VariabilityText(rec.Variability) +
                 QStringLiteral(":"));
        QString percentages = ReportShortNumber(rec.TimePercent) + QStringLiteral("% of time, ") +
                              ReportShortNumber(rec.LocationPercent) + QStringLiteral("% of locations, ") +
                              ReportShortNumber(rec.SituationPercent) + QStringLiteral("% of situations");
        // A net number outside the extra loss array counts as no extra loss.
        const double extra = NetExtraLoss.contains(net) ? NetExtraLoss(net) : 0.0;
        if (extra > 0) {
            percentages +=
                QStringLiteral(", ") + ReportShortNumber(extra, 15) +
                (rec.Variability / 100 < 2 ? QStringLiteral("% of city") : QStringLiteral("% of forest"));
        }
        out.line(percentages);
        out.line(QStringLiteral("Refractivity= ") + ReportShortNumber(rec.Refractivity) +
                 QStringLiteral(" N-units, conductivity= ") + ReportShortNumber(rec.Conductivity) +
                 QStringLiteral(" S/m, permittivity= ") + ReportShortNumber(rec.Permittivity));
        out.line(ClimateText(rec.Climate) + QStringLiteral(" climate"));
    }

    out.newLine();
    out.setColor(ReportBlack);
    out.write(QStringLiteral("Net members:"));
    out.atColumn(28);
    out.setColor(ReportBlue);
    out.write(QStringLiteral("#"));
    // Each member takes three columns, two digits and a blank, starting at 31. With five members
    // the numbers stand at 31 to 43 and the role column follows at 3 * 5 + 31 = 46; the rows below
    // rely on the same formulas.
    for (int i = 1; i <= k; ++i) {
        out.atColumn(3 * i + 28);
        out.write(ReportTwoDigits(i));
    }
    out.setColor(ReportBlack);
    out.atColumn(3 * k + 31);
    out.write(QStringLiteral("Role:"));
    out.atColumn(3 * k + 45);
    out.write(QStringLiteral("Antenna:"));
    out.atColumn(3 * k + 55);
    out.write(QStringLiteral("System:"));

    // A star net's relay qualities equal its direct ones: it always shows the direct view.
    const bool relay = withRebroadcast == 1 && topology != 1;
    for (int i = 1; i <= k; ++i) {
        // The printed numbers count from 1, the vector from 0.
        const int unit = members[static_cast<size_t>(i - 1)];
        out.newLine();
        out.setColor(ReportBlack);
        out.write(FixedName(Units(unit).Name, UnitRecord::NameLength));
        out.atColumn(28);
        out.setColor(ReportBlue);
        out.write(ReportTwoDigits(i));
        for (int j = 1; j <= k; ++j) {
            const int other = members[static_cast<size_t>(j - 1)];
            // LinkMatrix keeps two values per pair: the direct quality with the larger unit number
            // first and the relayed one with the smaller first. Units 3 and 7 use (7, 3) and (3,
            // 7). Sorting the numbers makes the printed table symmetric.
            const int a = std::min(unit, other), b = std::max(unit, other);
            out.atColumn(3 * j + 28);
            const int d = LinkMatrix.at(net, b, a);
            // A zero direct quality leaves the cell blank in the relay view too, before the
            // relayed value is looked at.
            if (d == 0) continue;  // not computed
            if (relay) {
                const int r = LinkMatrix.at(net, a, b);
                // The relayed quality is 50 less the number of resends, so 48 means two resends;
                // zero is printed as a red 00.
                out.setColor(r != 0 ? ReportGreen : ReportRed);
                out.write(ReportTwoDigits(r));
            } else {
                // The direct quality is 50 plus the margin in dB: 44 is 6 dB short and red, 50
                // just meets the requirement and is green.
                out.setColor(d < 50 ? ReportRed : ReportGreen);
                out.write(ReportTwoDigits(d));
            }
        }
        out.setColor(ReportGray);
        out.atColumn(3 * k + 31);
        // The role field has room for four values; the names cover three.
        const int role = Membership(net, unit) & 3;
        out.write(role < static_cast<int>(RoleNames.size()) ? RoleNames[static_cast<size_t>(role)]
                                                            : QString());
        out.atColumn(3 * k + 45);
        out.write(FormatFixed(NetModel.memberAntennaHeight(net, unit), 1) + QStringLiteral("m"));
        out.atColumn(3 * k + 55);
        // Both lookups test their index first, so a member without a valid system gets an empty
        // name.
        const int s = MemberSystem.contains(net, unit) ? MemberSystem(net, unit) : 0;
        out.write(Systems.contains(s) ? FixedName(Systems(s).Name, SystemRecord::NameLength) : QString());
    }

    out.newLine();
    out.newLine();
    out.setColor(ReportBlue);
    out.atColumn(28);
    out.write(relay ? QStringLiteral("Quality = 50 - number of resend")
                    : QStringLiteral("Quality = 50 + signal margin in dB"));
    out.newLine();
    out.newLine();
    out.setColor(ReportBlack);
}

void WriteNetReport(NetReportTarget& out, int firstNet, int lastNet, int withRebroadcast, bool paper) {
    // The project part comes once, before the first net, and just for paper output that spans more
    // than one net.
    if (paper && firstNet != lastNet) WriteProjectPart(out);
    for (int n = firstNet; n <= lastNet; ++n) WriteNetPart(out, n, withRebroadcast, paper);
}

void NetReport(int firstNet, int lastNet, int withRebroadcast, int output, ReportWindowSurface* window) {
    // A range outside the table or in reverse order is refused, not clipped.
    if (firstNet < 1 || lastNet > Nets.upper() || firstNet > lastNet) return;
    // Created before the event pass below so that the wait pointer can appear before the long work
    // starts; its destructor restores the pointer on return.
    WaitPointer wait;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    // An output number that matches no case ends the call without a report, as does the window
    // output without a window.
    switch (static_cast<ReportOutput>(output)) {
        case ReportOutput::Window:
            if (window) ReportToWindow(firstNet, lastNet, withRebroadcast, *window);
            break;
        case ReportOutput::Printer:
            ReportToPrinter(firstNet, lastNet, withRebroadcast);
            break;
        case ReportOutput::File:
            ReportToFile(firstNet, lastNet, withRebroadcast);
            break;
    }
}

// The name is fixed, so each report saved to file takes the place of the last one.
QString ReportFilePath() {
    return UserDataFolder() + QStringLiteral("report.txt");
}

// Passing an empty function to this setter or the two below brings the default behaviour back.
void SetReportClock(std::function<QDateTime()> clock) {
    Clock() = std::move(clock);
}
void SetReportViewer(std::function<void(const QString& path)> viewer) {
    Viewer() = std::move(viewer);
}
void SetReportPrinterFactory(std::function<std::unique_ptr<QPrinter>()> factory) {
    PrinterFactory() = std::move(factory);
}

}  // namespace orv
