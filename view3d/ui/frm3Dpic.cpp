// The 3D picture dialog and its wireframe preview.
#include "frm3Dpic.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <cmath>

#include "AppSettings.h"
#include "frmMain.h"
#include "MapData.h"
#include "Picture3D.h"
#include "Utilities.h"
#include "frmPic.h"

namespace orv {

namespace {
// Edits the shared View3D record through scroll bars and two size boxes, with a small preview that
// follows each change. A bar handler writes one field, calls SetView3D(true) and repaints. The
// opposite direction, from View3D to the bars, runs through updatectl, which raises filling_ so
// that the handlers do not write back. The constructor copies View3D first, so Cancel can restore
// it, while Apply closes the dialog before the picture is rendered. The source search and the
// networks drawing are reached through callbacks that must be installed beforehand.
View3DDialogServices& Services() {
    static View3DDialogServices s;
    return s;
}

// With the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int RoundEven(float v) {
    return static_cast<int>(std::nearbyint(v));
}

// A blank before a non-negative number, as the number-to-text conversion writes it.
QString Signed(double v) {
    return (v >= 0 ? QStringLiteral(" ") : QString()) + QString::number(v);
}

// " 000"-style format: a blank and the value rounded half up, zero-padded to `digits`.
QString Padded(float v, int digits) {
    // A half goes up here, unlike in RoundEven: an angle of 44.5 is labelled 045 while its bar
    // stands at 44.
    const long n = std::lround(std::floor(double(v) + 0.5));
    return QStringLiteral(" ") + QStringLiteral("%1").arg(n, digits, 10, QLatin1Char('0'));
}
}  // namespace

// Replaces both callbacks together. Until this has been called they are empty, and the Apply and
// Show nets buttons do nothing.
void SetView3DDialogServices(View3DDialogServices services) {
    Services() = std::move(services);
}

// Fits the picture's shape into 207 x 143 and adds 2 pixels to each dimension. A picture of 800 x
// 400 has ratio 2, so it takes the full width: the height is 207 / 2 + 2 = 105.5, rounded to 106,
// and the top is 28. One of 600 x 600 takes the full height and becomes 145 x 145 at x = 40. A
// height of 0 counts as ratio 1.
QRect PreviewBox3D(int width, int height) {
    const double a = height > 0 ? double(width) / height : 1;
    if (a > 207.0 / 143.0) {
        const double h = 207.0 / a + 2;
        return QRect(8, int(std::lround((145 - h) / 2 + 8)), 209, int(std::lround(h)));
    }
    const double w = a * 143 + 2;
    return QRect(int(std::lround((209 - w) / 2 + 8)), 8, int(std::lround(w)), 145);
}

frm3Dpic::frm3Dpic(QWidget* owner) : QDialog(owner) {
    setModal(true);
    auto* grid = new QGridLayout(this);
    preview = new QLabel(this);
    preview->setEnabled(false);
    preview->setFixedSize(209, 145);
    auto* previewArea = new QWidget(this);
    // This is 209 + 16 by 145 + 16, which leaves the 8 pixel margin of PreviewBox3D on both sides
    // of the largest box.
    previewArea->setFixedSize(225, 161);
    preview->setParent(previewArea);
    grid->addWidget(previewArea, 0, 0, 4, 1);
    offsetYBar = new QScrollBar(Qt::Vertical, this);
    grid->addWidget(offsetYBar, 0, 1, 4, 1);
    offsetXBar = new QScrollBar(Qt::Horizontal, this);
    grid->addWidget(offsetXBar, 4, 0);
    verticalAngleBar = new QScrollBar(Qt::Vertical, this);
    grid->addWidget(verticalAngleBar, 0, 2, 4, 1);

    for (int i = 0; i < 6; ++i) valueLabels[size_t(i)] = new QLabel(QStringLiteral("-"), this);
    // The bar is passed as a reference to the member pointer, so each call both creates the bar
    // and stores it in the dialog.
    auto row = [&](int r, QLabel* label, QScrollBar*& bar) {
        bar = new QScrollBar(Qt::Horizontal, this);
        bar->setMinimumWidth(160);
        grid->addWidget(label, r, 3);
        grid->addWidget(bar, r, 4);
    };
    row(0, valueLabels[0], horizontalAngleBar);
    // This label has no bar in its row, because the vertical angle bar stands beside the preview.
    grid->addWidget(valueLabels[1], 1, 3);
    row(2, valueLabels[2], distanceBar);
    row(3, valueLabels[3], reliefBar);
    row(4, valueLabels[4], perspectiveBar);
    row(5, valueLabels[5], netsElevationBar);
    // Room for the widest networks text is reserved now, since the dialog's size is fixed at the
    // end and the labels change later.
    for (QLabel* l : valueLabels) l->setMinimumWidth(l->fontMetrics().horizontalAdvance("Networks elevation  10000m") + 8);

    widthEdit = new QLineEdit(this);
    heightEdit = new QLineEdit(this);
    grid->addWidget(new QLabel(QStringLiteral("Width (Pixels)"), this), 6, 0);
    grid->addWidget(widthEdit, 6, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Height (Pixels)"), this), 7, 0);
    grid->addWidget(heightEdit, 7, 1, 1, 2);
    applyButton = new QPushButton(QStringLiteral("Apply"), this);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    defaultButton = new QPushButton(QStringLiteral("Default"), this);
    showNetsButton = new QPushButton(QStringLiteral("Show nets"), this);
    grid->addWidget(applyButton, 6, 3);
    grid->addWidget(cancelButton, 6, 4);
    grid->addWidget(defaultButton, 7, 3);
    grid->addWidget(showNetsButton, 7, 4);

    struct Range {
        QScrollBar* bar;
        int lo, hi, small, large;
    };
    // The ranges are set before the signals are connected. A range that excludes 0 moves the bar,
    // for example distance from 0 to 200, and a connected handler would write that into View3D.
    // The offset bars get their real maximum in updatectl.
    for (const Range& r : {Range{horizontalAngleBar, 0, 359, 1, 10}, Range{verticalAngleBar, 0, 89, 1, 10},
                           Range{distanceBar, 200, 2000, 10, 100}, Range{reliefBar, 0, 10, 1, 1},
                           Range{perspectiveBar, 1, 5, 1, 1}, Range{netsElevationBar, 1, 10000, 1, 100},
                           Range{offsetXBar, 0, 0, 1, 10}, Range{offsetYBar, 0, 0, 1, 10}}) {
        r.bar->setRange(r.lo, r.hi);
        r.bar->setSingleStep(r.small);
        r.bar->setPageStep(r.large);
    }
    connect(offsetXBar, &QScrollBar::valueChanged, this, [this] { barMoved(offsetXBar, View3D.ofx); });
    connect(offsetYBar, &QScrollBar::valueChanged, this, [this] { barMoved(offsetYBar, View3D.ofy); });
    connect(horizontalAngleBar, &QScrollBar::valueChanged, this, [this] { barMoved(horizontalAngleBar, View3D.theta); });
    connect(verticalAngleBar, &QScrollBar::valueChanged, this, [this] { barMoved(verticalAngleBar, View3D.phi); });
    connect(distanceBar, &QScrollBar::valueChanged, this, [this] { barMoved(distanceBar, View3D.disto); });
    connect(reliefBar, &QScrollBar::valueChanged, this, [this] { barMoved(reliefBar, View3D.amplx); });
    connect(perspectiveBar, &QScrollBar::valueChanged, this, [this] { barMoved(perspectiveBar, View3D.aper); });
    connect(netsElevationBar, &QScrollBar::valueChanged, this, [this] {
        // While the bars are being filled only the label follows; the stored elevation keeps its
        // unrounded value.
        if (!filling_) NetworksElevation = float(netsElevationBar->value());
        showNetsElevation();
    });
    connect(widthEdit, &QLineEdit::textChanged, this, [this] { sizeTyped(true); });
    connect(heightEdit, &QLineEdit::textChanged, this, [this] { sizeTyped(false); });
    connect(applyButton, &QPushButton::clicked, this, &frm3Dpic::apply);
    connect(cancelButton, &QPushButton::clicked, this, &frm3Dpic::cancel);
    connect(defaultButton, &QPushButton::clicked, this, &frm3Dpic::defaults);
    connect(showNetsButton, &QPushButton::clicked, this, &frm3Dpic::showNets);

    // Loading.
    saved_ = View3D;
    frmPic* active = ActivePicture();
    if (NewPicture3D || !active) {
        SetView3D(false);
        setWindowTitle(QStringLiteral("New 3D picture properties"));
    } else {
        setWindowTitle(FileNamePart(active->caption()) + QStringLiteral(" properties"));
        // Clamped before the cast because the field has 16 bits: a size of 40000 becomes 32767
        // instead of wrapping.
        View3D.width = int16_t(std::clamp(active->Picture1->ScaleWidth(), 0, 32767));
        View3D.height = int16_t(std::clamp(active->Picture1->ScaleHeight(), 0, 32767));
        const View3DRecord w = WindowView3D(*active);
        View3D.amplx = w.amplx, View3D.phi = w.phi, View3D.theta = w.theta, View3D.disto = w.disto;
        View3D.aper = w.aper, View3D.size = w.size, View3D.ofx = w.ofx, View3D.ofy = w.ofy, View3D.hmoy = w.hmoy;
    }
    SetTextSelected(int(View3D.width), widthEdit);
    SetTextSelected(int(View3D.height), heightEdit);
    updatectl();
    showNetsElevation();
    setFixedSize(sizeHint());
}

void frm3Dpic::showNetsElevation() {
    valueLabels[5]->setText(QStringLiteral("Networks elevation ") + Signed(netsElevationBar->value()) +
                            QStringLiteral("m"));
}

// The field is a reference into the shared View3D, so the change takes effect at once and not only
// on Apply.
void frm3Dpic::barMoved(QScrollBar* bar, float& field) {
    // Without this test, filling a bar would store its rounded position, turning an angle of 44.5
    // into 44.
    if (filling_) return;
    field = float(bar->value());
    SetView3D(true);
    DrawPreview3D();
}

// A new size also moves the matching offset to the middle of the picture: a width of 800 gives ofx
// 400, and 801 gives 400.5, which rounds to 400. The other dimension and its offset stay as they
// are.
void frm3Dpic::sizeTyped(bool width) {
    if (filling_) return;
    if (width) {
        View3D.width = int16_t(std::nearbyint(ReadNumberBox(200, 2000, widthEdit)));
        View3D.ofx = std::nearbyint(float(View3D.width) / 2);
    } else {
        View3D.height = int16_t(std::nearbyint(ReadNumberBox(200, 2000, heightEdit)));
        View3D.ofy = std::nearbyint(float(View3D.height) / 2);
    }
    updatectl();
}

void frm3Dpic::updatectl() {
    filling_ = true;
    SetView3D(true);
    DrawPreview3D();
    // The maxima go first because a scroll bar clamps its value to its range; with the initial
    // maximum of 0, an offset of 400 would end up as 0.
    offsetXBar->setMaximum(View3D.width);
    offsetYBar->setMaximum(View3D.height);
    offsetXBar->setValue(RoundEven(View3D.ofx));
    offsetYBar->setValue(RoundEven(View3D.ofy));
    horizontalAngleBar->setValue(RoundEven(View3D.theta));
    verticalAngleBar->setValue(RoundEven(View3D.phi));
    distanceBar->setValue(RoundEven(View3D.disto));
    reliefBar->setValue(RoundEven(View3D.amplx));
    perspectiveBar->setValue(RoundEven(View3D.aper));
    netsElevationBar->setValue(RoundEven(NetworksElevation));
    filling_ = false;
}

// Projects in the pixels of the full picture and then scales down to the preview box, so the
// preview shows the composition the current settings give.
void frm3Dpic::DrawPreview3D() {
    const QRect box = PreviewBox3D(View3D.width, View3D.height);
    preview->setGeometry(box);
    QImage img(box.size(), QImage::Format_RGB32);
    if (img.isNull()) return;
    img.fill(QColor(128, 128, 128));
    // For a width of 800 and a box of 209 the factor is 0.26125, which puts a projected x of 400
    // at 104.
    const double sx = View3D.width > 0 ? double(box.width()) / View3D.width : 0;
    const double sy = View3D.height > 0 ? double(box.height()) / View3D.height : 0;
    const float XL = float(MapGrid.upperX()), YL = float(MapGrid.upperY());
    QPainter p(&img);
    // Draws the map's four corners at one height as a filled polygon. If one corner cannot be
    // projected, the whole polygon is left out.
    auto footprint = [&](float z, QColor fill) {
        const float posts[4][2] = {{0, 0}, {XL, 0}, {XL, YL}, {0, YL}};
        QPoint q[4];
        for (int k = 0; k < 4; ++k) {
            int32_t x = 0, y = 0;
            if (!Project3D(posts[k][0], posts[k][1], z, x, y)) return;
            q[k] = QPoint(int(std::nearbyint(x * sx)), int(std::nearbyint(y * sy)));
        }
        p.setPen(Qt::black);
        p.setBrush(fill);
        p.drawPolygon(q, 4);
    };
    // The lowest level is painted first so that the highest level lies over it.
    footprint(MapInfo.hmin, QColor(192, 192, 192));
    footprint(MapInfo.hmax, QColor(0, 255, 0));
    int32_t x1, y1, x2, y2;
    // A line on the upper level, halfway across and from 60 to 90 percent of YL, shows which way
    // the map is turned. Both ends must project.
    if (Project3D(XL / 2, 0.6f * YL, MapInfo.hmax, x1, y1) && Project3D(XL / 2, 0.9f * YL, MapInfo.hmax, x2, y2)) {
        p.setPen(Qt::black);
        p.drawLine(QPointF(x1 * sx, y1 * sy), QPointF(x2 * sx, y2 * sy));
    }
    p.end();
    preview->setPixmap(QPixmap::fromImage(img));
    valueLabels[0]->setText(QStringLiteral("Horizontal angle") + Padded(View3D.theta, 3) + QChar(0xB0));
    valueLabels[1]->setText(QStringLiteral("Vertical angle") + Padded(View3D.phi, 2) + QChar(0xB0));
    valueLabels[2]->setText(QStringLiteral("Relative distance") + Padded(View3D.disto, 3));
    valueLabels[3]->setText(QStringLiteral("Relief exageration") + Padded(View3D.amplx, 1));
    valueLabels[4]->setText(QStringLiteral("Perspective effect") + Padded(View3D.aper, 1));
}

void frm3Dpic::apply() {
    // With no search installed, or none successful, the dialog stays open and nothing is drawn.
    if (!Services().findSource || !Services().findSource()) return;
    // Accepting first hides the dialog, but exec() returns only after the drawing is done, since
    // this handler runs inside its event loop.
    accept();
    Draw3DPicture();
}

void frm3Dpic::cancel() {
    // The bars and boxes write to View3D while the dialog is open, so cancelling means putting the
    // saved record back.
    View3D = saved_;
    reject();
}

void frm3Dpic::defaults() {
    SetView3D(false);
    // The size boxes are written here because updatectl fills only the scroll bars.
    SetTextSelected(int(View3D.width), widthEdit);
    SetTextSelected(int(View3D.height), heightEdit);
    updatectl();
}

void frm3Dpic::showNets() {
    if (Services().drawNetworks) Services().drawNetworks();
}

void Show3DDialog(bool newPicture) {
    // Set before the dialog is built, because its constructor reads the flag to choose between a
    // fresh view and that of the active window.
    NewPicture3D = newPicture;
    // The window to redraw is the one active now, whatever the Apply button's source search opens.
    SetPicture3DTarget(newPicture ? nullptr : ActivePicture());
    frm3Dpic dialog(MainWindow());
    dialog.exec();
}

}  // namespace orv
