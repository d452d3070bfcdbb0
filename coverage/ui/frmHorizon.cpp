/*
 * Computes the visual horizon around a unit or the cursor, plots its elevation angle against
 * azimuth, and lets the user read, copy or export the result. apply fills the shared Horizon
 * tables and calls drawPlot; readout and exportHorizon then work from those tables without
 * computing again. Horizon.PlotLeft doubles as the state flag: zero means that there is no plot,
 * and drawPlot sets it once a computation has succeeded. CurrentUnit, set by apply, decides
 * whether the map cursor may follow the read-out. Keys pass through eventFilter before the
 * controls see them.
 */
#include "frmHorizon.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "CommonDialogs.h"
#include "MapData.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "Paths.h"
#include "PicCursor.h"
#include "PictureSurface.h"
#include "PolarCoverage.h"
#include "ReportViewer.h"
#include "Settings.h"
#include "UnitOverlays.h"
#include "Utilities.h"
#include "VisualHorizon.h"
#include "frmConversion.h"

namespace orv {

namespace {

const QColor kLightGreen(192, 255, 192);
// One pixel is 15 twips here: 7920 / 15 = 528 and 4005 / 15 = 267.
constexpr int kPictureWidth = 528, kPictureHeight = 267;  // 7920 x 4005 twips

// The hourglass while the horizon is computed, restored however Apply ends.
class Hourglass {
public:
    // Override cursors belong to a GUI application, so without one the object does nothing. on_
    // remembers the choice, which keeps the restore in step with the set.
    Hourglass() : on_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (on_) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~Hourglass() {
        if (on_) QGuiApplication::restoreOverrideCursor();
    }
    // Qt stacks override cursors, so a copy would restore one more than was set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;

private:
    bool on_;
};

// Uses the user's decimal mark but no group separator, so 1234.5 with two decimals is 1234.50 or
// 1234,50.
QString Fixed(double value, int decimals) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// The number after the last unit stands for the cursor. This looks at CurrentUnit, which apply
// sets, and not at the entry now selected in the list.
bool UnitObserver() {
    return CurrentUnit <= Units.upper();
}

}  // namespace

frmHorizon::frmHorizon(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHorizon"));
    setWindowTitle(QStringLiteral("Visual Horizon"));
    const QString degree = QString(QChar(0xB0));
    const auto numberBox = [this] {
        auto* b = new QLineEdit(this);
        b->setAlignment(Qt::AlignRight);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 12);
        return b;
    };

    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;

    auto* observer = new QGroupBox(QStringLiteral("Unit to observe from"), this);
    auto* ol = new QGridLayout(observer);
    observerList = new QComboBox(observer);
    observerList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    elevationLabel = new QLabel(observer);
    elevationLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    // A label does not paint its palette's Window colour unless auto-fill is on.
    elevationLabel->setAutoFillBackground(true);
    QPalette green = elevationLabel->palette();
    green.setColor(QPalette::Window, kLightGreen);
    green.setColor(QPalette::WindowText, Qt::black);
    elevationLabel->setPalette(green);
    elevationLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    elevationLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    elevationLabel->setMinimumWidth(
        elevationLabel->fontMetrics().horizontalAdvance(QStringLiteral("-00000.0")) + 8);
    sensorHeightBox = numberBox();
    ol->addWidget(observerList, 0, 0, 1, 2);
    ol->addWidget(new QLabel(QStringLiteral("Elevation (m)"), observer), 1, 0);  // Label2
    ol->addWidget(elevationLabel, 1, 1);
    ol->addWidget(new QLabel(QStringLiteral("Height (m)"), observer), 2, 0);  // Label4
    ol->addWidget(sensorHeightBox, 2, 1);
    row->addWidget(observer);

    auto* scale = new QGroupBox(QStringLiteral("Elevation angle scale"), this);
    auto* sl = new QGridLayout(scale);
    automaticCheck = new QCheckBox(QStringLiteral("Automatic"), scale);
    angleMinBox = numberBox();
    angleMaxBox = numberBox();
    sl->addWidget(automaticCheck, 0, 0, 1, 2);
    sl->addWidget(new QLabel(QStringLiteral("Minimium (") + degree + QLatin1Char(')'), scale), 1,
                  0);  // Label6
    sl->addWidget(angleMinBox, 1, 1);
    sl->addWidget(new QLabel(QStringLiteral("Maximum (") + degree + QLatin1Char(')'), scale), 2,
                  0);  // Label7
    sl->addWidget(angleMaxBox, 2, 1);
    row->addWidget(scale);

    auto* right = new QVBoxLayout;
    auto* target = new QGroupBox(QStringLiteral("Target (m)"), this);
    auto* tl = new QHBoxLayout(target);
    targetHeightBox = numberBox();
    tl->addWidget(targetHeightBox);
    right->addWidget(target);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    copyButton = new QPushButton(QStringLiteral("Copy"), this);
    exportButton = new QPushButton(QStringLiteral("Export"), this);
    for (QPushButton* b : {applyButton, copyButton, exportButton}) {
        b->setAutoDefault(false);
        right->addWidget(b);
    }
    right->addStretch(1);
    row->addLayout(right);
    row->addStretch(1);
    top->addLayout(row);

    picture = new PictureSurface(this);
    QFont plotFont(QStringLiteral("Sans Serif"));
    plotFont.setPixelSize(9);  // three-digit azimuths 20 pixels apart
    picture->setFont(plotFont);
    QImage blank(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    blank.fill(kLightGreen);
    picture->setKept(blank);
    top->addWidget(picture, 0, Qt::AlignLeft);
    readoutLabel = new QLabel(this);
    readoutLabel->setFrameStyle(QFrame::Box | QFrame::Plain);
    readoutLabel->setWordWrap(true);
    readoutLabel->setMinimumHeight(readoutLabel->fontMetrics().height() + 6);
    top->addWidget(readoutLabel);
    top->setSizeConstraint(QLayout::SetFixedSize);

    // activated and clicked fire on the user's action, not on setCurrentIndex or setChecked. The
    // load below therefore calls observerClick and automaticClick itself.
    connect(observerList, &QComboBox::activated, this, &frmHorizon::observerClick);
    connect(automaticCheck, &QCheckBox::clicked, this, &frmHorizon::automaticClick);
    connect(applyButton, &QPushButton::clicked, this, &frmHorizon::apply);
    connect(copyButton, &QPushButton::clicked, this, &frmHorizon::copyPicture);
    connect(exportButton, &QPushButton::clicked, this, &frmHorizon::exportHorizon);
    connect(picture, &PictureSurface::mousePressed, this,
            [this](QMouseEvent* e) { readout(e->position().x()); });
    AttachConversion(sensorHeightBox, ConvHeight);
    AttachConversion(targetHeightBox, ConvHeight);
    AttachConversion(angleMinBox, ConvAngle);
    AttachConversion(angleMaxBox, ConvAngle);

    // Load.
    for (int u = 1; u <= Units.upper(); ++u) observerList->addItem(Units(u).Name.trimmed());
    observerList->addItem(QStringLiteral("Cursor"));
    // Keeps the number between 1 and the Cursor entry. With no units at all, upper is 0 and the
    // result is 1, which is Cursor at index 0.
    CurrentUnit = static_cast<int16_t>(Min(Units.upper() + 1, Max(1, static_cast<int>(CurrentUnit))));
    observerList->setCurrentIndex(CurrentUnit - 1);
    observerClick();
    automaticCheck->setChecked(true);
    automaticClick();
    SetTextSelected(FloatText(CoverageRecord.SensorHeight), sensorHeightBox);
    SetTextSelected(ReadSetting(QStringLiteral("AngleMin"), QStringLiteral("-10")), angleMinBox);
    SetTextSelected(ReadSetting(QStringLiteral("AngleMax"), QStringLiteral("10")), angleMaxBox);
    SetTextSelected(FloatText(CoverageRecord.TargetHeight), targetHeightBox);
    // Horizon is shared and may still hold tables from an earlier window. Zero marks them as not
    // plotted here, so a click or an export does nothing with them before apply has run.
    Horizon.PlotLeft = 0;

    // The window sees its keys before its controls: Enter applies, Esc closes, the arrows step the
    // read-out while the plot has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

// Covers a window destroyed without passing through done. The edit boxes are still alive here,
// since child widgets are deleted later, in the base class destructor.
frmHorizon::~frmHorizon() {
    saveScaleSettings();
}

// Reached from both done and the destructor; saved_ lets the first call write and makes the second
// one do nothing. The texts are stored as typed, and apply does the parsing.
void frmHorizon::saveScaleSettings() {
    if (saved_) return;
    saved_ = true;
    WriteSetting(QStringLiteral("AngleMin"), angleMinBox->text());
    WriteSetting(QStringLiteral("AngleMax"), angleMaxBox->text());
}

void frmHorizon::done(int result) {
    saveScaleSettings();
    QDialog::done(result);
}

// Returning true ends the key's journey, so Enter on a focused Copy button still runs apply and
// does not press Copy. Keys that are not handled go on to QDialog.
bool frmHorizon::eventFilter(QObject* watched, QEvent* e) {
    // Keys of a pop-up (the observer list's) stay its own.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (e->type() == QEvent::KeyPress && widget && widget->window() == this) {
        auto* key = static_cast<QKeyEvent*>(e);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                apply();
                return true;
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Left:
            case Qt::Key_Right:
                // In the edit boxes the arrows must go on moving the caret, so they are taken over
                // for the plot alone.
                if (watched == picture) {
                    // The line's x already includes PlotLeft, as a mouse position does, so one
                    // pixel more or less is one degree. readout limits the azimuth, which stops
                    // the stepping at 0 and 360.
                    const int column = picture->Line1.line.x1();
                    readout(column + (key->key() == Qt::Key_Left ? -1 : 1));
                    return true;
                }
                break;
            default:
                break;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// Shows the elevation for the selected entry and changes nothing else; CurrentUnit stays as it is
// until apply. The index counts from 0 and the units from 1, so anything past the last unit is the
// cursor.
void frmHorizon::observerClick() {
    const int index = observerList->currentIndex();
    const float elevation = index + 1 > Units.upper() ? CursorElevation : Units(index + 1).Elevation;
    elevationLabel->setText(FloatText(elevation));
}

void frmHorizon::automaticClick() {
    const bool manual = !automaticCheck->isChecked();
    angleMinBox->setEnabled(manual);
    angleMaxBox->setEnabled(manual);
}

// The old plot is wiped first, so each early return below leaves an empty picture with PlotLeft at
// 0, never a plot that disagrees with the tables.
void frmHorizon::apply() {
    HorizonTables& t = Horizon;
    picture->Line1.visible = false;
    QImage blank(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    blank.fill(kLightGreen);
    picture->setKept(blank);
    t.PlotLeft = 0;
    // Lets the blank picture appear before the long computation. PlotLeft is already 0, so a click
    // handled in here finds no plot to read.
    QCoreApplication::processEvents();

    CurrentUnit = static_cast<int16_t>(observerList->currentIndex() + 1);
    if (CurrentUnit > Units.upper()) {
        t.ObserverLon = CursorLon, t.ObserverLat = CursorLat, t.ObserverElevation = CursorElevation;
    } else {
        const UnitRecord& u = Units(CurrentUnit);
        t.ObserverLon = u.Longitude, t.ObserverLat = u.Latitude, t.ObserverElevation = u.Elevation;
    }
    float col = 0, row = 0, cell = 0;
    // An observer without a map elevation ends the run before the hourglass is set and before any
    // height is stored. On success col and row give the observer's place in the elevation grid.
    if (!GetElevationAt(t.ObserverLon, t.ObserverLat, col, row, cell)) return;

    Hourglass hourglass;
    CoverageSettings& c = CoverageRecord;
    // Text that is not a number leaves the stored height unchanged. The limits after it then hold
    // for either source: 0 becomes 0.1 and 250000 becomes 99999.
    if (const auto v = LocaleNumber(sensorHeightBox->text())) c.SensorHeight = static_cast<float>(*v);
    if (const auto v = LocaleNumber(targetHeightBox->text())) c.TargetHeight = static_cast<float>(*v);
    c.SensorHeight = Max(0.1f, Min(99999.0f, c.SensorHeight));
    c.TargetHeight = Max(0.1f, Min(99999.0f, c.TargetHeight));
    // Height of the eye above sea level: a 30 m mast on ground at 120 m gives 150. The target
    // height is passed on as height above ground.
    const float h = c.SensorHeight + t.ObserverElevation;
    if (!ComputeHorizon(static_cast<int>(col), static_cast<int>(row), h, c.TargetHeight, CoverageThreads, t))
        return;
    // Has to come before the scale is chosen, since the automatic scale takes this angle along
    // with the largest and smallest ones.
    t.SmoothEarthHorizon = SmoothEarthHorizonAngle(h);

    const HorizonScale s = automaticCheck->isChecked()
                               ? AutomaticHorizonScale(t.largest, t.smallest, t.SmoothEarthHorizon)
                               : ManualHorizonScale(LocaleNumber(angleMinBox->text()),
                                                    LocaleNumber(angleMaxBox->text()), t.smallest, t.largest);
    drawPlot(s.bottom, s.top, s.span);
    // Gives the plot the focus, so the arrow keys step the read-out at once.
    picture->setFocus();
}

// Draws into a copy of the kept picture and hands it over at the end. Setting PlotLeft here is
// what opens the read-out and the export. Later drawing covers earlier drawing: grid, red points,
// then the blue curve.
void frmHorizon::drawPlot(double bottom, double top, double span) {
    HorizonTables& t = Horizon;
    t.PlotLeft = HorizonPlotLeft;
    t.PlotTop = HorizonPlotTop;
    const double L = t.PlotLeft, T = t.PlotTop;
    // Pixel rows grow downwards, hence the 1 minus. With bottom -10 and span 20, an angle of -10
    // falls on the lower edge, 0 halfway up and 5 a quarter of the plot height below the top.
    const auto y = [&](double e) { return T + (1 - (e - bottom) / span) * HorizonPlotHeight; };
    QImage image = picture->kept();
    QPainter p(&image);
    p.setFont(picture->font());
    const QFontMetricsF fm(p.font());
    plotTexts_.clear();
    // Each text drawn is also noted in plotTexts_, which was emptied above and so describes the
    // latest plot alone. The extra pixel of width leaves room for rounding.
    const auto text = [&](double x, double topY, const QString& s) {
        p.drawText(QRectF(x, topY, fm.horizontalAdvance(s) + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                   s);
        plotTexts_ << s;
    };
    const auto centred = [&](double x, double topY, const QString& s) {
        text(x - fm.horizontalAdvance(s) / 2, topY, s);
    };

    const QPen grey(QColor(160, 160, 160), 1);
    p.setPen(grey);
    const float stepE = static_cast<float>(span / 10);
    // Ten steps give eleven lines: from -10 to 10 the step is 2. Adding a single repeatedly
    // gathers rounding error, and the 0.001 keeps the top line from being lost to it.
    for (float e = static_cast<float>(bottom); e <= top + 0.001; e += stepE) {
        p.setPen(grey);
        p.drawLine(QPointF(L, y(e)), QPointF(L + HorizonPlotWidth, y(e)));
        const QString label = Fixed(e, 2);
        p.setPen(Qt::black);
        const double w = fm.horizontalAdvance(label);
        // Both label columns are right-aligned: the left one ends 15 pixels before the plot, the
        // right one 35 pixels past azimuth 360.
        text(L - w - 15, y(e) - fm.height() / 2, label);
        text(L + 395 - w, y(e) - fm.height() / 2, label);
        // A zero or NaN step would never reach the top, so the loop stops after one line.
        if (!(stepE > 0)) break;
    }
    p.setPen(Qt::black);
    centred(L + 180, T + 220, QStringLiteral("Elevation Angle (Degree) versus True North Azimuth (Degree)"));
    for (int az = 0; az <= 360; az += 20) {
        p.setPen(grey);
        p.drawLine(QPointF(L + az, T), QPointF(L + az, T + HorizonPlotHeight));
        p.setPen(Qt::black);
        centred(L + az, T + 205, QString::number(az));
    }

    p.setPen(QPen(QColor(255, 0, 0), 2));
    bool below = false;
    for (int az = 0; az < HorizonAzimuths; ++az) {
        // The margin of 0.005 degree keeps near-equal angles from being marked. With a
        // smooth-earth angle of -0.10, a horizon of -0.12 gets a red point and one of -0.104 does
        // not.
        if (t.HorizonAngle[static_cast<size_t>(az)] + 0.005 < t.SmoothEarthHorizon) {
            p.drawPoint(QPointF(L + az, y(t.SmoothEarthHorizon)));
            below = true;
        }
    }
    if (below) {
        p.setPen(Qt::black);
        centred(L + 180, 0, QStringLiteral("Map boundaries below theoretical horizon (Red)"));
    }
    p.setPen(QPen(QColor(0, 0, 255), 2));
    QPolygonF curve;
    for (int az = 0; az < HorizonAzimuths; ++az)
        curve << QPointF(L + az, y(t.HorizonAngle[static_cast<size_t>(az)]));
    p.drawPoint(curve.front());
    p.drawPolyline(curve);
    // The painter has to let go of the image before it is passed on.
    p.end();
    picture->setKept(image);
}

// Takes an x in picture pixels, from a click or an arrow key, and shows the horizon at that
// azimuth. The map changes only for a unit observer; with the cursor as observer, moving it would
// shift the point being observed from.
void frmHorizon::readout(double x) {
    const HorizonTables& t = Horizon;
    const bool unit = UnitObserver();
    // Without a plot there is nothing to read: the line and the text are removed, and for a unit
    // observer the overlays are cleared before the units are drawn again.
    if (t.PlotLeft <= 0) {
        picture->Line1.visible = false;
        picture->update();
        if (unit) ClearOverlays();
        readoutLabel->clear();
        if (unit) DrawUnits(CurrentUnit, 0);
        return;
    }
    // One pixel is one degree. An x 123.4 pixels right of PlotLeft reads azimuth 123, and clicks
    // beside the plot take the nearest edge, which also bounds the index into the tables.
    const int az = static_cast<int>(Max(0.0, Min(360.0, std::nearbyint(x - t.PlotLeft))));
    picture->Line1.line = QLine(t.PlotLeft + az, t.PlotTop, t.PlotLeft + az, t.PlotTop + HorizonPlotHeight);
    picture->Line1.visible = true;
    picture->update();
    // The cursor goes to the horizon point, where there is one.
    if (unit && t.HorizonFound[static_cast<size_t>(az)])
        MoveCursor(t.HorizonLon[static_cast<size_t>(az)], t.HorizonLat[static_cast<size_t>(az)]);
    readoutLabel->setText(HorizonReadout(t, az));
    if (unit) DrawUnits(CurrentUnit, 0);
}

// readout moves Line1 and leaves the kept picture alone, so the copy shows the plot without the
// read-out line.
void frmHorizon::copyPicture() {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setImage(picture->kept());
}

void frmHorizon::exportHorizon() {
    if (Horizon.PlotLeft <= 0) return;
    const QString path = SaveFileDialog(this, UserDataFolder() + QStringLiteral("horizon"),
                                        QStringLiteral("Text file (TXT)"), QStringLiteral("*.txt"),
                                        QStringLiteral("Export horizon to file"), QStringLiteral("txt"));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty()) return;
    // The heights come from CoverageRecord, where apply stored them after limiting them.
    const QByteArray bytes = HorizonExportBytes(Horizon, observerList->currentText(),
                                                CoverageRecord.SensorHeight, CoverageRecord.TargetHeight);
    QString error;
    // On failure the reason is shown and the viewer is not started. A viewer that fails further
    // down leaves the exported file in place, so that message is information and not a warning.
    if (!SaveFileAtomic(path, bytes, &error)) {
        MsgBox(QStringLiteral("The horizon could not be exported to %1: %2").arg(path, error), MsgButtons::Ok,
               MsgIcon::Warning);
        return;
    }
    if (!ViewReportFile(path))
        MsgBox(QStringLiteral("No text viewer could be started. The horizon was exported to %1").arg(path),
               MsgButtons::Ok, MsgIcon::Information);
}

}  // namespace orv
