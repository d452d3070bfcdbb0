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

namespace orv {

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
    const QFont font = SmallFont();
    const QRectF clip = ObjectClipRect(s);
    TextObjectStep step;
    while (reader.next(step)) {
        YieldToEvents();
        if (TaskState < 1) break;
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
                break;
            }
        }
    }
    s->update();
    if (!reader.error().isEmpty() && TaskState > 0) {
        EndTaskSaying(reader.error());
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
