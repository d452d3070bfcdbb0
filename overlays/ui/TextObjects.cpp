// Drawing a text-object file step by step.
#include "TextObjects.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>

#include "CommonDialogs.h"
#include "KeepDrawing.h"
#include "ObjectFiles.h"
#include "PicDraw.h"
#include "Task.h"
#include "frmMain.h"
#include "frmPic.h"

#include "MsgBox.h"

namespace orv {

namespace {

// Bytes that a text file does not hold: NUL, or many control characters other than tab, line ends,
// form feed and the old end-of-file mark.
bool LooksBinary(const QByteArray& bytes) {
    qsizetype control = 0;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0) return true;
        if (u < 0x20 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != 0x1A) ++control;
    }
    return control * 10 > bytes.size();
}

// Why an import drew nothing: the file is no text, holds no object, or none of them is on the picture.
// `head` is the start of the file; `objects` whether any line position, symbol or note was read.
QString NothingDrawnText(const QString& path, const QByteArray& head, bool objects, const frmPic* window) {
    if (LooksBinary(head))
        return QStringLiteral("%1 is not a text file of objects (it holds binary data), so nothing was drawn.").arg(path);
    if (!objects)
        return QStringLiteral("%1 holds no line, symbol or note (no BEGIN LINE, BEGIN SYMBOL or BEGIN NOTE section "
                              "with positions), so nothing was drawn.")
            .arg(path);
    return QStringLiteral("None of the lines, symbols and notes of %1 lies on the picture \"%2\", so nothing was drawn.")
        .arg(path, window->caption());
}

}  // namespace

void ImportTextObjects(frmPic* window, const QString& path) {
    if (!window) return;
    CurrentPicture = window;
    PictureSurface* s = window->Picture1;
    BeginTask(1);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        EndTaskSaying(QFileInfo(path).fileName() + QStringLiteral(": the file cannot be read"));
        return;
    }
    // The start of the file tells a binary file from text when nothing could be drawn.
    const QByteArray head = file.peek(4096);
    // Read as it is drawn, one line at a time.
    TextObjectReader reader(file, QFileInfo(path).fileName());
    // Lines outside any section give no step: the events still run now and then.
    reader.setPause([] {
        YieldToEvents();
        return TaskState >= 1;
    });
    uint32_t colour = 0;
    int width = 1;
    bool box = false;
    uint32_t boxColour = 0;
    bool penUp = true;
    QPointF pen;
    bool drewAny = false;
    bool sawObject = false;
    const QFont font = SmallFont();
    const QRectF clip = ObjectClipRect(s);
    TextObjectStep step;
    while (reader.next(step)) {
        YieldToEvents();
        if (TaskState < 1) break;
        sawObject = sawObject || step.kind == TextObjectStep::Point || step.kind == TextObjectStep::Note;
        switch (step.kind) {
            case TextObjectStep::Style:
                colour = step.colour, width = step.penWidth, box = step.box, boxColour = step.boxColour;
                break;
            case TextObjectStep::LineStart:
                penUp = true;
                break;
            case TextObjectStep::Point: {
                float x = 0, y = 0;
                LonLatToPixel(window, float(step.lon), float(step.lat), x, y);
                const QPointF here(x, y);
                if (!penUp) {
                    if (const auto seg = ClipSegment(clip, pen, here)) {
                        const QLineF line(seg->first, seg->second);
                        const int w = std::max(1, width);
                        PaintShape(s, colour, false, QRectF(line.p1(), line.p2()).normalized().adjusted(-w, -w, w, w),
                                   [&line, w](QPainter& p) {
                                       QPen q = p.pen();
                                       q.setWidth(w);
                                       p.setPen(q);
                                       p.drawLine(line);
                                   });
                        drewAny = true;
                    }
                }
                pen = here;
                penUp = !std::isfinite(x) || !std::isfinite(y);
                break;
            }
            case TextObjectStep::Note: {
                float x = 0, y = 0;
                if (!LonLatToPixel(window, float(step.lon), float(step.lat), x, y)) break;
                const QSize t = TextSize(s, font, step.text);
                const int cx = int(std::nearbyint(x - t.width() / 2.0)), cy = int(std::nearbyint(y - t.height() / 2.0));
                DrawTextAt(s, font, cx, cy, step.text, colour, box ? std::optional<uint32_t>(boxColour) : std::nullopt);
                drewAny = true;
                break;
            }
        }
    }
    s->update();
    if (!reader.error().isEmpty() && TaskState > 0) {
        EndTaskSaying(reader.error());
        return;
    }
    // Nothing drawn: said, without a keep question over the unchanged picture.
    if (!drewAny && TaskState > 0) {
        MsgBox(NothingDrawnText(path, head, sawObject, window), MsgButtons::Ok, MsgIcon::Warning);
        EndTaskSaying(QStringLiteral("Nothing drawn."));
        return;
    }
    AskKeepDrawing(s, QStringLiteral("objects"));
    EndTask();
}

void ImportTextObjectsCommand() {
    const QString path = OpenFileDialog(MainWindow(), QString(), QStringLiteral("Object file in text (TXT)"),
                                        QStringLiteral("*.txt"), QStringLiteral("Import object file"), QStringLiteral("TXT"));
    if (path.isEmpty()) return;
    ImportTextObjects(ActivePicture(), path);
}

}  // namespace orv
