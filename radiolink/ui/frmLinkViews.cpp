// The radio link window's picture: the Profile, Details, Range and Distribution views, the cursor
// with its readout and the S-meters, the observation views shown in its place, and Copy.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <cmath>

#include "LinkCharts.h"
#include "LinkModel.h"
#include "LinkProfile.h"
#include "NetModel.h"
#include "PicCursor.h"
#include "ProfileCursor.h"
#include "SignalScale.h"
#include "frmLink.h"

namespace orv {

namespace {

// The cursor readout: two rows of five cells across the picture.
QImage ReadoutBox(const CursorReadout& r, int width, const QFont& shownFont) {
    const ReadoutLayout layout = FitReadout(r, width, shownFont);
    const QFont& font = layout.font;
    const std::array<int, 5>& columns = layout.columns;
    const int rowHeight = QFontMetrics(font).height() + 2;
    QImage box(width, 2 * rowHeight, QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    QPainter p(&box);
    p.setFont(font);
    int x = 0;
    for (size_t c = 0; c < 5; ++c) {
        for (size_t row = 0; row < 2; ++row) {
            const QRect cell(x, int(row) * rowHeight, columns[c], rowHeight);
            p.fillRect(cell, (c + row) % 2 == 0 ? QColor(160, 255, 160) : QColor(220, 255, 160));
            p.setPen(row == 1 && c == 4 && r.marginNegative ? Qt::red : Qt::black);
            p.drawText(cell.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, r.cells[row][c]);
        }
        x += columns[c];
    }
    return box;
}

}  // namespace

// Measures the five columns and, while they are wider than the picture, tries the next smaller
// font, down to about 5 points or 7 pixels. At that floor the widths are kept as they are, even
// when the columns run past the edge.
ReadoutLayout FitReadout(const CursorReadout& r, int width, QFont font) {
    ReadoutLayout layout;
    std::array<int, 5>& columns = layout.columns;
    int total = 0;
    for (int step = 0; step < 40; ++step) {
        const QFontMetrics fm(font);
        total = 0;
        for (size_t c = 0; c < 5; ++c) {
            columns[c] = std::max(fm.horizontalAdvance(r.cells[0][c]), fm.horizontalAdvance(r.cells[1][c])) +
                         ReadoutPadding;
            total += columns[c];
        }
        if (total <= width) break;
        // A QFont sized in pixels reports a point size of -1, so each kind of size is stepped in
        // its own unit.
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() <= 5) break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        } else {
            if (font.pixelSize() <= 7) break;
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
    // The room left is shared out; the last column takes what the division leaves.
    const int spare = std::max(0, width - total);
    // A width of 500 with columns of 432 in all leaves 68: each column gets 13 and the last 3
    // more, so the cells end exactly at the picture's edge.
    for (size_t c = 0; c < 5; ++c) columns[c] += spare / 5 + (c == 4 ? spare % 5 : 0);
    layout.font = font;
    return layout;
}

void frmLink::clearPicture() {
    picture_.fill(LinkViewBackground);
    cursorShown_ = false;
    hideOverlay();
    refreshPicture();
}

// Only the flags fall. The old image and its place stay in overlay_ and overlayAt_, so those may
// be used only while one of the flags is set.
void frmLink::hideOverlay() {
    hasReadout_ = false;
    captionShown_ = false;
}

void frmLink::menu2_Click(int index) {
    if (index == 7 || linkStateBusy()) return;
    // Qt keeps override cursors on a stack: a return between here and the restore would leave the
    // wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (index < 7) {
        picture_.fill(LinkViewBackground);
        // A view that has no cursor, or that stops early, leaves this false, and cursorAt then
        // ignores keys and clicks.
        cursorShown_ = false;
        hideOverlay();
        smeter(0, 0);
        smeter(0, 1);
        for (int i : {1, 4, 5, 6}) viewActions_[static_cast<size_t>(i)]->setChecked(i == index);
    }
    if (index == 1) profileView();
    if (index == 4) detailsView();
    if (index == 5) rangeView();
    if (index == 6) distributionView();
    refreshPicture();
    QApplication::restoreOverrideCursor();
}

void frmLink::profileView() {
    const int entry = netCombo_->currentIndex();
    if (entry < 0 || TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return;
    // Set before the call of cursorAt below, which does nothing while the cursor is hidden.
    cursorShown_ = true;
    LinkUnitA = TxUnit;
    LinkUnitB = RxUnit;
    for (size_t i = 0; i < 2; ++i) {
        const int16_t unit = i == 0 ? TxUnit : RxUnit;
        if (!Units.contains(unit)) continue;
        const UnitRecord& u = Units(unit);
        drawnEnds_[i] = {u.Longitude, u.Latitude, u.Elevation};
    }
    LinkNet = entry < static_cast<int>(NetList.size()) ? NetList[static_cast<size_t>(entry)] : 0;
    const LinkProfileResult r = ShowLinkProfile(TxUnit, RxUnit, LinkNet, picture_);
    scale_ = r.scale;
    // Computed before the cursor readout and fillFrames, which both use it. Without a valid net
    // and a frequency the previous value stays.
    if (LinkNet > 0 && LinkIndexesValid(TxUnit, RxUnit, LinkNet) && LinkParams.Frequency > 0)
        RequiredField = RequiredFieldStrength(LinkNet, RxUnit);
    cursorAt(0, 0, scale_.left + scale_.width);
    fillFrames();
}

void frmLink::detailsView() {
    QPainter p(&picture_);
    p.setPen(Qt::black);
    QString text;
    for (const QString& line : LinkReport) text += line + QStringLiteral("\n");
    text.remove(QChar('\r'));
    p.drawText(picture_.rect().adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, text);
}

void frmLink::rangeView() {
    const RangeChart r = DrawRangeChart(picture_, selectedNet(), TxUnit, RxUnit);
    if (!r.drawn) return;
    cursorShown_ = true;
    scale_ = r.scale;
    cursorAt(0, 0, r.rangePoint);
}

void frmLink::distributionView() {
    if (netCombo_->currentIndex() < 0 || TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit) return;
    DrawSignalDistribution(picture_, selectedNet(), TxUnit, RxUnit);
}

void frmLink::copy() {
    QClipboard* cb = QGuiApplication::clipboard();
    cb->clear();
    // The bare drawing is copied, without the cursor line and the box that shownPicture adds. The
    // clipboard takes ownership of data in setMimeData, so it must not be deleted here.
    auto* data = new QMimeData;
    data->setImageData(picture_);
    data->setText(LinkReport[0] + QStringLiteral("\r\n") + LinkReport[1] + QStringLiteral("\r\n") +
                  LinkReport[2] + QStringLiteral("\r\n") + LinkReport[3]);
    cb->setMimeData(data);
}

void frmLink::smeter(float value, int index) {
    if (index < 0 || index > 1) return;
    QImage bar(195, 11, QImage::Format_RGB32);
    const SMeterCaption c = DrawSMeter(bar, value);
    meters_[static_cast<size_t>(index)]->setPixmap(QPixmap::fromImage(bar));
    QLabel* cap = meterCaptions_[static_cast<size_t>(index)];
    cap->setText(c.text);
    cap->setStyleSheet(QStringLiteral("color: %1").arg(c.color.name()));
}

void frmLink::cursorAt(int button, int shift, double x) {
    if (!cursorShown_ || linkStateBusy()) return;
    const CursorReadout r = ProfileCursorReadout(x, static_cast<int16_t>(button), static_cast<int16_t>(shift),
                                                 TxUnit, RxUnit, LinkNet, RequiredField);
    if (!r.shown) return;
    // The readout's own x is kept, not the one asked for, so that the next half step of an arrow
    // key starts from where the line stands.
    cursorX_ = r.x;
    overlay_ = ReadoutBox(r, picture_.width(), font());
    overlayAt_ = QPoint(0, 0);
    // The readout and the caption share overlay_, so showing one has to end the other.
    captionShown_ = false;
    hasReadout_ = true;
    if (r.smeterRx) smeter(*r.smeterRx, 1);
    if (r.smeterTx) smeter(*r.smeterTx, 0);
    // The views place their first cursor with button 0, which leaves MoveCursor out; keys and
    // clicks pass 1 or 2.
    if (button > 0 && r.cursorLon && r.cursorLat)
        MoveCursor(static_cast<float>(*r.cursorLon), static_cast<float>(*r.cursorLat));
    refreshPicture();
}

QAction* frmLink::observeAction(int index) const {
    const QList<QAction*> items = observeMenu_->actions();
    return index >= 1 && index <= items.size() ? items[index - 1] : nullptr;
}

void frmLink::observeItemClick(int index) {
    for (int i : {1, 4, 5, 6}) viewActions_[static_cast<size_t>(i)]->setChecked(false);
    for (int i = 1; i <= 5; ++i)
        if (QAction* a = observeAction(i)) a->setChecked(i == index);
}

// With cursorShown_ false, cursorAt ignores keys and clicks while the view draws. The lists stay
// locked until endObservation, so that call has to follow even when the view is stopped.
void frmLink::beginObservation() {
    cursorShown_ = false;
    hideOverlay();
    smeter(-100, 0);
    smeter(-100, 1);
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(false);
    refreshPicture();
}

void frmLink::showObservation(const QImage& view) {
    // The picture takes on the view's size but keeps its own pixel format; pictureSize and the
    // centring of the caption go by the new size.
    picture_ = view.convertToFormat(picture_.format());
    refreshPicture();
}

void frmLink::endObservation(const QString& caption) {
    if (!caption.isEmpty()) {
        // The caption box: as wide as the text and two pixels more, 1.2 times its height, centred
        // at the top of the picture.
        const QFontMetrics fm(font());
        const int w = fm.horizontalAdvance(caption) + 2;
        const int h = static_cast<int>(std::nearbyint(1.2 * std::abs(fm.height())));
        overlay_ = QImage(w, h, QImage::Format_ARGB32);
        overlay_.fill(Qt::white);
        QPainter p(&overlay_);
        p.setFont(font());
        p.setPen(Qt::black);
        p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, caption);
        p.end();
        // A box 201 pixels wide on a picture of 600 starts at 199. A caption wider than the
        // picture gets a negative start and is cut at both ends.
        overlayAt_ = QPoint((picture_.width() - w) / 2, 0);
        caption_ = caption;
    }
    for (QComboBox* c : {unitCombos_[0], unitCombos_[1], netCombo_}) c->setEnabled(true);
    hasReadout_ = false;
    // The cursor stays hidden, so a click on the box or an arrow key changes nothing until a view
    // with a cursor is drawn.
    captionShown_ = !caption.isEmpty();
    linkEndMeters();
    refreshPicture();
}

void frmLink::linkEndMeters() {
    // Both meters go to 0 first and stay there when the pair has no valid link.
    smeter(0, 0);
    smeter(0, 1);
    if (LinkNet < 1 || TxUnit < 1 || RxUnit < 1 || TxUnit == RxUnit || !LinkIndexesValid(TxUnit, RxUnit, LinkNet))
        return;
    // The link is computed again aside, so that the meters read the levels at its ends exactly as the
    // Profile view's cursor there reads them, whatever ran the model since.
    QImage aside = picture_;
    // Drawn on a copy, so the picture on show stays; the returned scale is dropped and scale_
    // keeps its value. Profile and LinkParams are shared, so they are read only after this call,
    // when they describe this link.
    ShowLinkProfile(TxUnit, RxUnit, LinkNet, aside);
    // Held locally, so that RequiredField remains as the last profile left it.
    const double required = LinkParams.Frequency > 0 ? RequiredFieldStrength(LinkNet, RxUnit) : RequiredField;
    const CursorReadout r = ProfileCursorReadout(Profile[1], 0, 0, TxUnit, RxUnit, LinkNet, required);
    if (r.smeterRx) smeter(*r.smeterRx, 1);
    if (r.smeterTx) smeter(*r.smeterTx, 0);
}

QImage frmLink::shownPicture() const {
    // The line and the box go on a copy, so moving the cursor needs no new drawing and leaves no
    // trace of the old line.
    QImage shown = picture_;
    QPainter p(&shown);
    if (cursorShown_) {
        const double px = scale_.toPixel(cursorX_, scale_.top, shown.size()).x();
        p.setPen(QPen(Qt::blue, 1, Qt::DotLine));
        p.drawLine(QPointF(px, 0), QPointF(px, shown.height()));
    }
    if ((hasReadout_ && cursorShown_) || captionShown_) p.drawImage(overlayAt_, overlay_);
    p.end();
    return shown;
}

// The label holds its own pixmap, so a change to the picture, cursor or overlay shows only after
// this has run.
void frmLink::refreshPicture() {
    pictureBox_->setPixmap(QPixmap::fromImage(shownPicture()));
}

}  // namespace orv
