// The clipboard exchange of pictures with their georeference.
#include "PictureClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <optional>

#include "ClipboardGeoref.h"
#include "MsgBox.h"
#include "PicGeometry.h"
#include "PictureLoading.h"
#include "PictureOpen.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "frmPic.h"

namespace orv {
namespace {

// Carries a picture between a picture window and the system clipboard, as an image with a text
// beside it that holds four corner positions, kind and source. Copying packs both into one
// QMimeData. Pasting reads and size-checks the image once through ReadClipboardPicture, then coor
// puts it into a window and fetches the text from the clipboard itself. Both paste commands have
// the image in hand before they open a window, ask about unsaved work or clear drawings.
QClipboard* Clipboard() {
    // Without a GUI application object the cast gives null, so callers must treat a null clipboard
    // as an ordinary case.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

bool ClipboardHasImage() {
    QClipboard* c = Clipboard();
    const QMimeData* data = c ? c->mimeData() : nullptr;
    return data && data->hasImage();
}

}  // namespace

void CopyPicture() {
    QClipboard* clipboard = Clipboard();
    if (clipboard) clipboard->clear();
    frmPic* w = ActivePicture();
    if (clipboard && w) {
        PictureSurface* s = w->Picture1;
        ClipboardGeoref g;
        QImage image;
        if (s->Shape2.visible) {
            // normalized() turns a frame with negative width or height the right way round, and
            // the intersection cuts it to the picture: x 90, width 30 on a picture 100 wide
            // becomes x 90, width 10.
            const QRect part = s->Shape2.rect.normalized().intersected(QRect(QPoint(0, 0), s->kept().size()));
            // Copying uses up the selection: with the frame hidden, the next copy takes the whole
            // picture. The marks are not part of currentImage(), so the pixels do not depend on
            // this.
            s->Shape2.visible = false;
            s->Line3.visible = false;
            s->update();
            image = s->currentImage().copy(part);
            if (image.isNull()) image = s->kept().copy(part);
            g.Source = QStringLiteral("Selection");
            g.Pictype = PicCalibrated;
            if (w->Pictype == PicMap || w->Pictype == PicCalibrated) {
                // Corners are the outermost pixels inside the part, hence the - 1: left 90 and
                // width 10 give right 99. They run clockwise from the top left, the order in which
                // the corner fields are filled.
                const float l = float(part.left()), t = float(part.top());
                const float r = float(part.left() + part.width() - 1),
                            b = float(part.top() + part.height() - 1);
                PixelToLonLat(w, l, t, g.lon1, g.lat1);
                PixelToLonLat(w, r, t, g.lon2, g.lat2);
                PixelToLonLat(w, r, b, g.lon3, g.lat3);
                PixelToLonLat(w, l, b, g.lon4, g.lat4);
            }
        } else {
            image = s->currentImage();
            if (image.isNull()) image = s->kept();
            g.lon1 = w->lon1, g.lat1 = w->lat1, g.lon2 = w->lon2, g.lat2 = w->lat2;
            g.lon3 = w->lon3, g.lat3 = w->lat3, g.lon4 = w->lon4, g.lat4 = w->lat4;
            g.Pictype = w->Pictype;
            g.Source = w->Source;
        }
        auto* data = new QMimeData;
        data->setImageData(image);
        data->setText(FormatClipboardGeoref(g));
        // The clipboard takes ownership of the data object, so it is not deleted here.
        clipboard->setMimeData(data);
    }
    TaskState = 0;
}

PictureRead ReadClipboardPicture() {
    PictureRead read;
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasImage()) return read;
    QString format;
    const QByteArray bytes = ClipboardPictureBytes(data, &format);
    if (bytes.isEmpty()) {
        // No picture file on the clipboard: the image this program put there, kept as an image.
        read.image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        if (read.image.isNull()) return read;
        read.error = PictureSizeRefusal(read.image.width(), read.image.height());
        // The image is dropped so that a refusal does not also carry pixels.
        if (!read.error.isEmpty()) read.image = QImage();
        return read;
    }
    const QString name = QStringLiteral("the clipboard's picture (%1)").arg(format);
    // QBuffer needs a non-const array; the copy shares its bytes until written to, and the buffer
    // only reads.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const PictureInfo info = ProbePicture(buffer, name);
    // A refusal found by probing is not returned here: ReadPictureBytes probes again and hands it
    // back as the error.
    if (info.refusal.isEmpty()) {
        read.error = PictureSizeRefusal(double(info.width), double(info.height));
        if (!read.error.isEmpty()) return read;
    }
    return ReadPictureBytes(bytes, name);
}

// A refused picture gives just false here, without a message; PictureToPaste is the one that shows
// the reason.
bool coor(frmPic* window) {
    const PictureRead pasted = ReadClipboardPicture();
    return pasted.ok() && coor(window, pasted.image);
}

bool coor(frmPic* window, const QImage& image) {
    QClipboard* clipboard = Clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    if (!window || !data || image.isNull()) return false;
    window->Picture1->setKept(image);
    window->Pictype = PicCalibrated;
    window->Source = QStringLiteral("Pasted picture");
    // These zeros stand when the clipboard has no text. With text, the parsed values replace all
    // corners, the kind and the source.
    window->lon1 = window->lat1 = window->lon2 = window->lat2 = 0;
    window->lon3 = window->lat3 = window->lon4 = window->lat4 = 0;
    if (!data->hasText()) return true;
    const ClipboardGeoref g = ParseClipboardGeoref(data->text());
    window->lon1 = g.lon1, window->lat1 = g.lat1, window->lon2 = g.lon2, window->lat2 = g.lat2;
    window->lon3 = g.lon3, window->lat3 = g.lat3, window->lon4 = g.lon4, window->lat4 = g.lat4;
    window->Pictype = g.Pictype;
    window->Source = g.Source;
    return true;
}

namespace {
// The clipboard's picture, read once for a paste; a picture that cannot be pasted is said so.
std::optional<QImage> PictureToPaste() {
    if (!ClipboardHasImage()) return std::nullopt;
    const PictureRead pasted = ReadClipboardPicture();
    if (!pasted.ok()) {
        if (!pasted.error.isEmpty()) MsgBox(pasted.error, MsgButtons::Ok, MsgIcon::Warning);
        return std::nullopt;
    }
    return pasted.image;
}
}  // namespace

frmPic* PastePictureAsNew() {
    const std::optional<QImage> image = PictureToPaste();
    if (!image) return nullptr;
    // The empty path makes a blank picture with a generated name, whose image coor then replaces.
    frmPic* n = OpenPicture(QString(), PicCalibrated);
    if (!n) return nullptr;
    ActivatePictureWindow(n);
    coor(n, *image);
    // Not saved anywhere yet: the save list ticks it.
    n->PicIsNew = true;
    // Must follow coor, which gives the surface the size of the pasted image.
    ArrangePicture(n);
    return n;
}

QString PasteOverUnsavedQuestion(const QString& caption) {
    return caption + QStringLiteral(" has unsaved changes.\r\nReplace it with the picture on the clipboard?");
}

void PastePicture() {
    if (!ClipboardHasImage() || !ActivePicture()) return;
    const std::optional<QImage> image = PictureToPaste();
    // Asked for again because reading a large picture runs an event loop, during which the active
    // window can change or close.
    frmPic* w = ActivePicture();
    if (!image || !w) return;
    // The picture, its georeference and what is drawn on it are replaced: unsaved work only on
    // the user's word.
    if (w->PicIsNew && MsgBox(PasteOverUnsavedQuestion(w->caption()), MsgButtons::YesNo, MsgIcon::Question) !=
                           MsgResult::Yes)
        return;
    // Runs only after the question is settled, so answering No leaves the drawings alone.
    RunClearOverlaysHooks();
    if (coor(w, *image)) {
        w->PicIsNew = true;
        // The file the window was read from holds another picture now: it is replaced only on the
        // user's word.
        w->writableFile.clear();
    }
    ArrangePicture(w);
}

}  // namespace orv
