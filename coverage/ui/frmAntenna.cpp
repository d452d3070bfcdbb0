/*
 * Draws an antenna pattern as a polar diagram and reads out the gain in a clicked direction. The
 * constructor builds and connects the controls, then loads the start values, so that the boxes'
 * change handlers fill the numeric fields before the first drawing. Editing a box only updates its
 * field; the diagram follows at the next DrawPattern, which the Draw button and the colour buttons
 * call. DrawPattern renders a whole new image and fills AzimuthGains, which Readout later indexes
 * by whole degree. Readout paints on the picture's layer, apart from the kept diagram.
 */
#include "frmAntenna.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "AntennaPattern.h"
#include "ColorScale.h"
#include "CommonDialogs.h"
#include "LinkModel.h"
#include "LinkReport.h"
#include "MsgBox.h"
#include "NetModel.h"
#include "PictureSurface.h"
#include "Utilities.h"
#include "frmConversion.h"

namespace orv {

namespace {

constexpr int kSide = 400;  // pixels of the square diagram
constexpr double kDegree = 0.017453292519943278;

QColor ColorOf(uint32_t c) {
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

// Azimuths run clockwise from north, so sine gives x and cosine gives y: radius 1 at 90 degrees is
// (1, 0), due east.
QPointF Polar(double radius, double azimuth) {
    return {radius * std::sin(azimuth * kDegree), radius * std::cos(azimuth * kDegree)};
}

// Under the default rounding mode nearbyint takes halves to the even number, so 2.5 becomes 2 and
// 3.5 becomes 4.
QString Whole(double v) {
    return QString::number(static_cast<long long>(std::nearbyint(v)));
}

}  // namespace

frmAntenna::frmAntenna(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAntenna"));
    setWindowTitle(QStringLiteral("Antenna pattern"));
    GridColor = Rgb(100, 100, 100);
    PlotColor = Rgb(220, 220, 100);
    BackColor = Rgb(0, 192, 192);

    auto* top = new QHBoxLayout(this);
    auto* side = new QGridLayout;
    int row = 0;
    side->addWidget(new QLabel(QStringLiteral("Antenna file"), this), row++, 0, 1, 2);
    patternList = new QComboBox(this);
    side->addWidget(patternList, row++, 0, 1, 2);
    // The box comes in as a reference to the member pointer, so the widget created here ends up in
    // the member. Label and box share a row, and row moves on only after the box.
    const auto addBox = [&](const QString& label, QLineEdit*& box) {
        box = new QLineEdit(this);
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("-0000.00")) + 16);
        side->addWidget(new QLabel(label, this), row, 0);
        side->addWidget(box, row++, 1);
    };
    addBox(QString::fromUtf8("Front beam azimuth (\u00B0)"), azimuthBox);
    addBox(QStringLiteral("Front beam gain (dB)"), gainBox);
    addBox(QStringLiteral("Scale (dB)"), scaleBox);
    gridCheck = new QCheckBox(QStringLiteral("Draw grid"), this);
    labelsCheck = new QCheckBox(QStringLiteral("Draw labels"), this);
    gridCheck->setChecked(true);
    labelsCheck->setChecked(true);
    side->addWidget(gridCheck, row++, 0, 1, 2);
    side->addWidget(labelsCheck, row++, 0, 1, 2);
    const auto addButton = [&](const QString& caption, QPushButton*& b) {
        b = new QPushButton(caption, this);
        side->addWidget(b, row++, 0, 1, 2);
    };
    addButton(QStringLiteral("Draw"), drawButton);
    addButton(QStringLiteral("Copy to clipboard"), copyButton);
    addButton(QStringLiteral("Plot color"), plotColorButton);
    addButton(QStringLiteral("Grid color"), gridColorButton);
    addButton(QStringLiteral("Back color"), backColorButton);
    side->setRowStretch(row, 1);
    top->addLayout(side);
    picture = new PictureSurface(this);
    QFont small(QStringLiteral("Sans Serif"));
    small.setPointSizeF(6.75);
    picture->setFont(small);
    top->addWidget(picture, 0, Qt::AlignTop);
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(azimuthBox, &QLineEdit::textChanged, this,
            [this] { FrontAzimuth = static_cast<float>(ReadNumberBox(0, 360, azimuthBox)); });
    connect(gainBox, &QLineEdit::textChanged, this,
            [this] { FrontGain = static_cast<float>(ReadNumberBox(-1000, 1000, gainBox)); });
    // Rounding to a multiple of ten makes the ten ring steps whole numbers of dB: 34 gives 3.4,
    // then 3, then 30. Halves go to the even ten, so 25 becomes 20.
    connect(scaleBox, &QLineEdit::textChanged, this, [this] {
        ScaleDb = static_cast<float>(std::nearbyint(ReadNumberBox(10, 100, scaleBox) / 10) * 10);
    });
    AttachConversion(azimuthBox, ConvAngle);
    connect(drawButton, &QPushButton::clicked, this, [this] {
        DrawPattern();
        // A pattern file that cannot be read or is not text is not drawn: say why.
        const QString fault = AntennaPatternFault(patternList->currentText());
        if (!fault.isEmpty()) MsgBox(fault, MsgButtons::Ok, MsgIcon::Warning);
    });
    connect(copyButton, &QPushButton::clicked, this, &frmAntenna::CopyToClipboard);
    connect(plotColorButton, &QPushButton::clicked, this, [this] { chooseColor(PlotColor); });
    connect(gridColorButton, &QPushButton::clicked, this, [this] { chooseColor(GridColor); });
    connect(backColorButton, &QPushButton::clicked, this, [this] { chooseColor(BackColor); });
    connect(picture, &PictureSurface::mousePressed, this, [this](QMouseEvent* e) {
        const QPointF p = PlotPoint(e->position());
        Readout(p.x(), p.y());
    });

    // Load: the pattern list, the stored pattern and azimuth, an empty gain and a 20 dB scale.
    patternList->addItems(ListAntennaPatterns());
    // The first entry stays selected when the record names no pattern or one that is not in the
    // list.
    patternList->setCurrentIndex(0);
    const QString stored = CoverageRecord.AntennaFile.trimmed().toLower();
    if (!stored.isEmpty()) {
        const int at = patternList->findText(stored, Qt::MatchExactly);
        if (at >= 0) patternList->setCurrentIndex(at);
    }
    SetTextSelected(std::min(359.99, std::max(0.0, static_cast<double>(CoverageRecord.AntennaAzimuth))),
                    azimuthBox);
    // A new line edit is already empty, so this raises no textChanged and FrontGain keeps its
    // initial 0.
    SetTextSelected(QString(), gainBox);
    SetTextSelected(20.0, scaleBox);
    DrawPattern();
}

// The 400 pixels span -1.1 to 1.1 plot units on both axes, with y turned over because pixel rows
// count downwards. Pixel (200, 200) is the centre and pixel (0, 0) is (-1.1, 1.1).
QPointF frmAntenna::PlotPoint(QPointF pixel) const {
    return {pixel.x() / kSide * 2.2 - 1.1, 1.1 - pixel.y() / kSide * 2.2};
}

// The inverse of PlotPoint. The two must change together, or a click would read another direction
// than the one drawn there.
QPointF frmAntenna::PixelPoint(QPointF plot) const {
    return {(plot.x() + 1.1) / 2.2 * kSide, (1.1 - plot.y()) / 2.2 * kSide};
}

// The dB value of the outer ring: the front gain rounded up, so ring texts are whole numbers and
// the front gain itself lies within radius 1. A gain of 7.4 gives 8.
float frmAntenna::topDb() const {
    return std::ceil(FrontGain);
}

// Rebuilds the picture from the current fields and check boxes, later items covering earlier ones.
// A gain is drawn at radius 1 - (T - gain) / ScaleDb, so T lies on the outer ring and T - ScaleDb
// at the centre.
void frmAntenna::DrawPattern() {
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(ColorOf(BackColor));
    QPainter p(&image);
    p.setFont(picture->font());
    // Opaque mode fills the background behind a text, which blanks the grid lines under it.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ColorOf(BackColor));
    const QFontMetricsF fm(p.font());
    const auto line = [&](QPointF a, QPointF b) { p.drawLine(PixelPoint(a), PixelPoint(b)); };
    const auto centred = [&](QPointF at, const QString& text) {
        const QPointF c = PixelPoint(at);
        const double w = fm.horizontalAdvance(text), h = fm.height();
        p.drawText(QRectF(c.x() - w / 2, c.y() - h / 2, w, h), Qt::AlignCenter, text);
    };
    const auto topLeft = [&](QPointF at, const QString& text) {
        const QPointF c = PixelPoint(at);
        p.drawText(QRectF(c.x(), c.y(), fm.horizontalAdvance(text) + 1, fm.height()), Qt::AlignLeft, text);
    };
    const bool grid = gridCheck->isChecked(), labels = labelsCheck->isChecked();
    const double T = topDb();
    p.setPen(QPen(ColorOf(GridColor), 1));
    for (int az = 0; az <= 350; az += 10) {
        if (grid) line(Polar(0.08, az), Polar(1.02, az));
        if (labels)
            centred(Polar(1.05, az), QStringLiteral("%1").arg(az, 3, 10, QLatin1Char('0')) + QChar(0xB0));
    }
    rings_.clear();
    // With T 8 and a 20 dB scale the centre reads -12, the rings rise by 2 and the outer one reads
    // 8dB.
    for (int i = 0; i <= 10; ++i) {
        const double r = i / 10.0;
        if (grid) {
            QPolygonF ring;
            for (int az = 0; az <= 360; ++az) ring << PixelPoint(Polar(r, az));
            p.drawPolyline(ring);
        }
        if (labels) {
            const QString text = QStringLiteral(" ") + Whole(T - (1 - r) * ScaleDb) +
                                 (i == 10 ? QStringLiteral("dB") : QString()) + QStringLiteral(" ");
            centred(QPointF(0, r), text);
            rings_ << text;
        }
    }

    p.setPen(QPen(ColorOf(PlotColor), 3));
    // Cleared first, so that directions without a pattern value, and all of them for the omni
    // pattern, read as the plain front gain in Readout.
    AzimuthGains.fill(0.0f);
    const QString name = patternList->currentText();
    double Rf = 0;
    if (name == QLatin1String(OmniPatternName)) {
        const double R = std::max(0.0, 1 - (T - FrontGain) / ScaleDb);
        QPolygonF circle;
        for (int az = 0; az <= 360; ++az) circle << PixelPoint(Polar(R, az));
        p.drawPolyline(circle);
        Rf = 1;
    } else if (AntennaPatternFault(name).isEmpty()) {
        PatternGains g;
        const int n = ReadAntennaPattern(name, g);
        QPolygonF outline;
        for (int k = 0; k < n; ++k) {
            const double az = FrontAzimuth + k;
            // Rounds to a whole degree and wraps into 0 to 359, the range of AzimuthGains: a front
            // azimuth of 350.5 with k 20 gives 370.5, then 371, then 11.
            const int whole = static_cast<int>(std::fmod(std::floor(az + 0.5), 360.0));
            AzimuthGains[static_cast<size_t>(whole)] = g[static_cast<size_t>(k)];
            // Gains below the scale are drawn at the centre, as a negative radius would appear on
            // the opposite side. With T 8, front gain 7.4, a pattern value of -10 and a 20 dB
            // scale, R is 1 - 10.6 / 20 = 0.47.
            const double R = std::max(0.0, 1 - (T - (FrontGain + g[static_cast<size_t>(k)])) / ScaleDb);
            if (k == 0) Rf = R;
            outline << PixelPoint(Polar(R, az));
        }
        // Only a full turn of 360 entries is closed back to the front beam; a shorter pattern
        // stays an open curve.
        if (n == 360) outline << PixelPoint(Polar(Rf, FrontAzimuth));
        // A polyline needs two points, so a single entry is drawn as a dot.
        if (outline.size() == 1)
            p.drawPoint(outline.front());
        else if (outline.size() > 1)
            p.drawPolyline(outline);
    }

    labels_.clear();
    if (labels) {
        p.setPen(QPen(ColorOf(GridColor), 3));
        // Height of one text line in plot units: 11 pixels would be 11 / 400 * 2.2 = 0.0605.
        const double step = fm.height() / kSide * 2.2;
        labels_ << name << QStringLiteral("Front beam")
                << QStringLiteral("Azt ") + FormatFixed(FrontAzimuth, 1) + QChar(0xB0)
                << QStringLiteral("Gain ") + FormatFixed(T - (1 - Rf) * ScaleDb, 1) + QStringLiteral(" dB");
        topLeft(QPointF(-1, 1.08), labels_[0]);
        topLeft(QPointF(0.7, 1.08), labels_[1]);
        topLeft(QPointF(0.7, 1.08 - step), labels_[2]);
        topLeft(QPointF(0.7, 1.08 - 2 * step), labels_[3]);
    }
    p.end();
    readout_.clear();
    picture->setKept(image);
}

// The old read-out is cleared before the point is tested, so a click outside the diagram removes
// its lines. The limit 1.2 is a squared radius, about 1.095, so clicks just beyond the outer ring
// still count.
void frmAntenna::Readout(double x, double y) {
    picture->clearLayer();
    readout_.clear();
    if (x * x + y * y >= 1.2) return;
    double az = std::nearbyint(Azimuth(y, x) / kDegree);
    // 359.7 rounds to 360 and has to wrap to 0, as the last index of AzimuthGains is 359.
    if (az >= 360) az = 0;
    const uint32_t textColor = labelsCheck->isChecked() ? GridColor : PlotColor;
    readout_ << QStringLiteral("Cursor:") << QStringLiteral("Azt ") + Whole(az) + QChar(0xB0)
             << QStringLiteral("Gain ") + FormatFixed(AzimuthGains[static_cast<size_t>(az)] + FrontGain, 1) +
                    QStringLiteral(" dB");
    QPainter p(&picture->layer());
    p.setFont(picture->font());
    p.setPen(QPen(ColorOf(GridColor), 3));
    // The ray follows the rounded azimuth, not the exact click, so it matches the degree whose
    // gain is printed.
    p.drawLine(PixelPoint(QPointF(0, 0)), PixelPoint(Polar(1, az)));
    p.setPen(QPen(ColorOf(textColor), 3));
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ColorOf(BackColor));
    const QFontMetricsF fm(p.font());
    QPointF at = PixelPoint(QPointF(-1, -0.9));
    for (const QString& text : readout_) {
        p.drawText(QRectF(at.x(), at.y(), fm.horizontalAdvance(text) + 1, fm.height()), Qt::AlignLeft, text);
        at.ry() += fm.height();
    }
    p.end();
    picture->update();
}

void frmAntenna::CopyToClipboard() {
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setImage(picture->currentImage());
}

// The argument refers to one of the three colour fields, which is changed in place. The redraw
// also brings in box edits that were waiting for Draw.
void frmAntenna::chooseColor(uint32_t& color) {
    color = PickColor(this, color);
    DrawPattern();
}

// Escape goes through close(), the same path as the title bar's close button.
void frmAntenna::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace orv
