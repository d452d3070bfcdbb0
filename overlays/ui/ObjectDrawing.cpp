// Drawing the object files: line and area files point by point with clipping at the picture's
// margin, label files with their cross, box and text.
#include "ObjectDrawing.h"
#include "MsgBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "AppSettings.h"
#include "CityList.h"
#include "KeepDrawing.h"
#include "MapData.h"
#include "ObjectFiles.h"
#include "Paths.h"
#include "PicDraw.h"
#include "Task.h"
#include "Utilities.h"
#include "frmPic.h"
#include "frmMain.h"

namespace orv {

namespace {

// Shared by all the drawing calls here. It holds the newest message until ResetObjectErrors clears
// it, so a command over many files reports only the last problem.
QString gLastError;

QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

bool IsLabelFileName(const QString& name) {
    return name.endsWith(QLatin1String("dat"), Qt::CaseInsensitive);
}

// An empty message leaves the stored one alone, so a good file read after a bad one does not hide
// the error.
void NoteError(const QString& error) {
    if (!error.isEmpty()) gLastError = error;
}

// Draws one file in a single pass. Lines are painted segment by segment as the points arrive; an
// area is collected first and painted when the next one starts or the file ends.
void DrawLineFile(frmPic* window, const QString& path, bool filled) {
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        NoteError(name + QStringLiteral(": the file cannot be read"));
        return;
    }
    // Read as it is drawn, one point at a time: a file of any size holds no more than one area.
    LineFileReader reader(file, name);
    // Answers false once the user has stopped the task, which ends the reading.
    reader.setPause([] {
        YieldToEvents();
        return TaskState != 0;
    });
    const LineFileData& d = reader.header();
    // Noted before the checks, so a header that prevents drawing still leaves its reason.
    NoteError(d.error);
    if (!d.drawable || !d.styled || !d.counted) return;
    if (filled && d.count < 1) {
        NoteError(name + QStringLiteral(", line 6: an area file needs at least one point"));
        return;
    }
    // The third letter of the file name, in either case, selects the mask mode of PaintShape:
    // L1m.plt has it, L1a.plt does not.
    const bool mask = name.size() > 2 && name[2].toLower() == QLatin1Char('m');
    PictureSurface* s = window->Picture1;
    const QRectF clip = ObjectClipRect(s);
    const int width = std::max(1, d.penWidth);
    const double total = d.count;
    TaskStepTotal = float(d.count);
    double nextMark = 0;
    std::vector<QPointF> area;
    QPointF previous;
    // Clips the collected outline as a polygon, so the fill follows the picture's margin. Fewer
    // than three remaining corners enclose nothing and are dropped, as when it is called at the
    // very first point with an empty area.
    const auto fillArea = [&] {
        const std::vector<QPointF> cut = ClipPolygon(clip, area);
        if (cut.size() > 2) {
            QPolygonF polygon(cut.begin(), cut.end());
            PaintShape(s, d.colour, mask, polygon.boundingRect(), [&polygon](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.drawPolygon(polygon);
            });
        }
    };
    LinePoint pt;
    for (size_t k = 0; reader.nextPoint(pt); ++k) {
        const double step = double(k + 1);
        // Progress about every tenth of the points; the reader lets the events run every few
        // thousand lines too, so that Stop ends a file whose count says far more points than that.
        if (step / total > nextMark) {
            SetProgress(float(step));
            // With 25 points the marks fall at points 1, 4 and 7: 1/25 = 0.04 moves the next mark
            // to 0.14, and 4/25 = 0.16 is the first value past it.
            nextMark = step / total + 0.1;
            s->update();
            YieldToEvents();
        }
        // A stopped area file leaves the area being collected unpainted.
        if (TaskState == 0) return;
        float x = 0, y = 0;
        // The result is ignored because points outside the picture are needed too: a segment
        // between two of them can still cross it.
        LonLatToPixel(window, float(pt.lon), float(pt.lat), x, y);
        const QPointF here(x, y);
        // The first point counts as a start even if the file does not mark it, because previous
        // holds nothing yet.
        const bool starts = pt.startsSegment || k == 0;
        if (!filled) {
            if (!starts) {
                if (const auto seg = ClipSegment(clip, previous, here)) {
                    const QLineF line(seg->first, seg->second);
                    const QRectF bounds = QRectF(line.p1(), line.p2()).normalized().adjusted(-width, -width, width, width);
                    PaintShape(s, d.colour, mask, bounds, [&line, width](QPainter& p) {
                        QPen pen = p.pen();
                        pen.setWidth(width);
                        // Segments are painted one by one, so round caps close the gaps that wide
                        // lines would show at the bends.
                        pen.setCapStyle(Qt::RoundCap);
                        p.setPen(pen);
                        p.drawLine(line);
                    });
                }
            }
        } else {
            if (starts) {
                // A new start closes the area before it. The last area has no following start and
                // is filled after the loop.
                fillArea();
                area.clear();
            }
            // Checked before the point is added, so an area may hold exactly MaxAreaPoints. One
            // point more ends the file, with that area unpainted and the earlier ones kept.
            if (area.size() >= size_t(MaxAreaPoints)) {
                NoteError(name + QStringLiteral(", line %1: an area has more than %2 points, more than one area "
                                                 "may have")
                                     .arg(reader.lineNumber())
                                     .arg(MaxAreaPoints));
                return;
            }
            area.push_back(here);
        }
        previous = here;
    }
    NoteError(reader.error());
    // The last area is filled even if the reader ended on an error, but not after a stop.
    if (filled && TaskState != 0) fillArea();
}

// A label's text corner for its place.
QPoint TextCorner(LabelPlace place, int x, int y, QSize t) {
    // The place tells where the text lies relative to the point. For a text of 40 by 12 at (100,
    // 50), AboveLeft gives the corner (60, 38); the default puts the text below right.
    switch (place) {
        case LabelPlace::AboveRight: return {x, y - t.height()};
        case LabelPlace::AboveLeft: return {x - t.width(), y - t.height()};
        case LabelPlace::BelowLeft: return {x - t.width(), y};
        case LabelPlace::Centred: return {x - t.width() / 2, y - t.height() / 2};
        default: return {x, y};
    }
}

}  // namespace

QString LastObjectError() {
    return gLastError;
}

void ResetObjectErrors() {
    gLastError.clear();
}

// Names the one-degree cell folder: longitude 190 and latitude -5 give W170/S05. Only one turn of
// 360 is applied, and 180 itself becomes W180.
QString ObjectCellName(int lon, int lat) {
    if (lon > 179) lon -= 360;
    if (lon < -180) lon += 360;
    return (lon >= 0 ? QStringLiteral("E") : QStringLiteral("W")) +
           QString::number(std::abs(lon)).rightJustified(3, QLatin1Char('0')) + QLatin1Char('/') +
           (lat >= 0 ? QStringLiteral("N") : QStringLiteral("S")) +
           QString::number(std::abs(lat)).rightJustified(2, QLatin1Char('0'));
}

namespace {

// The folder that holds the "object" folder of ObjectDrive: the setting without a trailing "/object",
// so that a setting naming the object folder itself does not get a second one.
QString ObjectDriveBase() {
    QString base = NormalizeStoredPath(ObjectDrive.trimmed());
    while (base.size() > 1 && base.endsWith(QLatin1Char('/'))) base.chop(1);
    // Cuts the seven characters of "/object", so "/maps/object" gives "/maps". The size test keeps
    // a path that is just "/object" whole.
    if (base.size() > 7 && base.endsWith(QLatin1String("/object"), Qt::CaseInsensitive)) base.chop(7);
    return base;
}

}  // namespace

QString ObjectDriveFolder() {
    const QString base = ObjectDriveBase();
    if (base.isEmpty()) return QString();
    // Looks for the folder in whatever case it has on disk; if none is found, the lower-case name
    // is returned, so the result may not exist.
    const QString found = FindCaseInsensitive(WithSlash(base), QStringLiteral("object"));
    return WithSlash(found.isEmpty() ? WithSlash(base) + QStringLiteral("object") : found);
}

QStringList ObjectFolders(const frmPic* window) {
    QStringList folders;
    folders << UserDataFolder() + QStringLiteral("object/");
    const QString shipped = ProgramFolder() + QStringLiteral("object/");
    // canonicalPath() is empty for a missing folder, so two missing folders would compare equal.
    // The shipped folder is left out only when it exists and is the same as the user's.
    if (QDir(shipped).canonicalPath() != QDir(folders[0]).canonicalPath() || !QDir(shipped).exists())
        folders << shipped;
    const QString drive = NormalizeStoredPath(ObjectDrive.trimmed());
    if (drive.isEmpty() || !window) return folders;
    // The folder from the setting is searched as it stands, ahead of the degree cells.
    folders << WithSlash(drive);
    const QString base = ObjectDriveBase();
    const float lons[4] = {window->lon1, window->lon2, window->lon3, window->lon4};
    const float lats[4] = {window->lat1, window->lat2, window->lat3, window->lat4};
    const auto [lonMin, lonMax] = std::minmax_element(lons, lons + 4);
    const auto [latMin, latMax] = std::minmax_element(lats, lats + 4);
    if (!std::isfinite(*lonMin) || !std::isfinite(*lonMax) || !std::isfinite(*latMin) || !std::isfinite(*latMax))
        return folders;
    // Whole degrees only; a picture can cover at most the globe.
    const int l0 = int(std::floor(*lonMin)), l1 = std::min(int(std::floor(*lonMax)), l0 + 360);
    const int b0 = int(std::floor(*latMin)), b1 = std::min(int(std::floor(*latMax)), b0 + 180);
    for (int L = l0; L <= l1; ++L)
        for (int B = b0; B <= b1; ++B) {
            // L may run past 179 on a picture across the date line; ObjectCellName wraps it.
            const QString cell = QStringLiteral("object/") + ObjectCellName(L, B);
            const QString found = FindCaseInsensitive(WithSlash(base), cell);
            folders << WithSlash(found.isEmpty() ? WithSlash(base) + cell : found);
        }
    return folders;
}

// Returns the number of files handled, whether or not they painted anything. It needs a running
// task: with TaskState below 1 it returns at the first match.
int DrawObjects(frmPic* window, const QString& pattern, bool filled) {
    if (!window) return 0;
    const QString normal = NormalizeStoredPath(pattern);
    // A slash or colon means the pattern names its own folder. Then only that folder is searched
    // and only the first matching file drawn; a bare pattern goes through all of ObjectFolders.
    const qsizetype cut = std::max({normal.lastIndexOf(QLatin1Char('/')), normal.lastIndexOf(QLatin1Char(':'))});
    QStringList folders;
    QString filePattern = normal;
    bool firstOnly = false;
    if (cut >= 0) {
        folders << WithSlash(normal.left(cut + 1));
        filePattern = normal.mid(cut + 1);
        firstOnly = true;
    } else {
        folders = ObjectFolders(window);
    }
    int drawn = 0;
    for (const QString& folder : folders) {
        for (const QString& name : ListFolder(folder, filePattern)) {
            if (TaskState < 1) return drawn;
            const QString path = folder + name;
            if (QFileInfo(path).isDir()) continue;
            if (IsLabelFileName(name))
                DrawLabelFile(window, false, path);
            else
                DrawLineFile(window, path, filled);
            window->Picture1->update();
            ++drawn;
            if (firstOnly) return drawn;
        }
    }
    return drawn;
}

void DrawLabelFile(frmPic* window, bool commit, const QString& path) {
    if (!window) return;
    PictureSurface* s = window->Picture1;
    const QFont font = DrawingFont();
    // Only the start of path is compared, so the bare name "cities.dat" selects the city list,
    // while a label file found by DrawObjects comes with its folder in front.
    const bool cityList = path.left(6).compare(QLatin1String("cities"), Qt::CaseInsensitive) == 0;
    const QString file = cityList ? CityListPath() : path;
    QFile in(file);
    if (in.open(QIODevice::ReadOnly)) {
        // Read as it is drawn, one label at a time.
        LabelFileReader reader(in, QFileInfo(file).fileName(), cityList);
        // A long file lets the events run now and then, so that Stop ends it.
        const bool inTask = TaskState > 0;
        reader.setPause([inTask] {
            YieldToEvents();
            return !(inTask && TaskState == 0);
        });
        LabelEntry e;
        while (reader.next(e)) {
            float fx = 0, fy = 0;
            if (!LonLatToPixel(window, float(e.lon), float(e.lat), fx, fy)) continue;
            const int x = int(std::nearbyint(fx)), y = int(std::nearbyint(fy));
            // Centred text would cover its own point, so it gets no cross. The others get one five
            // pixels long each way, x - 2 to x + 2.
            if (e.place != LabelPlace::Centred) {
                QPainter p(&s->layer());
                p.setCompositionMode(QPainter::CompositionMode_Source);
                p.fillRect(x - 2, y, 5, 1, BgrColour(e.colour));
                p.fillRect(x, y - 2, 1, 5, BgrColour(e.colour));
            }
            const QSize t = TextSize(s, font, e.text);
            const QPoint corner = TextCorner(e.place, x, y, t);
            std::optional<uint32_t> box;
            // City labels ignore a box colour from the list. An inverse box takes the complement
            // of the text colour, masked to the valid colour bits, unless DrawTransparent is set.
            if (e.box == LabelBox::Colour && !cityList)
                box = e.boxColour;
            else if (e.box == LabelBox::Inverse && !DrawTransparent)
                box = ~e.colour & kMaxObjectColour;
            DrawTextAt(s, font, corner.x(), corner.y(), e.text, e.colour, box);
        }
        NoteError(reader.error());
    } else if (!cityList || QFileInfo::exists(file)) {
        NoteError(QFileInfo(file).fileName() + QStringLiteral(": the file cannot be read"));
    }
    s->update();
    if (commit) s->commit();
}

// Index 1 draws the areas, 2 the lines, 3 the label files, 4 the city labels and 5 all of them.
void DrawObjectsCommand(int index) {
    frmPic* window = ActivePicture();
    const QString what = index == 4 ? QStringLiteral("City labels") : QStringLiteral("Objects");
    if (!window || (window->Pictype != PicMap && window->Pictype != PicCalibrated) ||
        window->caption() == QLatin1String("World Map")) {
        MsgBox(what + QStringLiteral(" are drawn on map pictures only, not on the World Map nor on 3D views: "
                                     "activate a map picture first."),
               MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    ResetObjectErrors();
    // Kept to compare with the result, since files can be read without painting anything on this
    // picture.
    const QImage before = window->Picture1->currentImage();
    BeginTask(1);
    // Later drawings cover earlier ones: within a digit the lines go over the areas, and higher
    // digits go over lower ones.
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QString::number(d);
        if (index == 1 || index == 5) DrawObjects(window, QStringLiteral("F") + digit + QStringLiteral("*.plt"), true);
        if (index == 2 || index == 5) DrawObjects(window, QStringLiteral("L") + digit + QStringLiteral("*.plt"), false);
    }
    if (index == 3 || index == 5) {
        TaskStepTotal = 100;
        SetProgress(99);
        DrawObjects(window, QStringLiteral("*.dat"), false);
    }
    if (index == 4 || index == 5) {
        TaskStepTotal = 100;
        SetProgress(99);
        DrawLabelFile(window, false, QStringLiteral("cities.dat"));
    }
    if (TaskState > 0 && window->Picture1->currentImage() == before) {
        // Nothing drawn: no keep question over the unchanged picture, but the reason.
        const QString why = !gLastError.isEmpty()
                                ? gLastError
                                : (index == 4 ? QStringLiteral("no city of the city list lies on this picture")
                                              : QStringLiteral("no object file draws anything on this picture"));
        MsgBox(what + QStringLiteral(": nothing was drawn (") + why + QStringLiteral(")."), MsgButtons::Ok,
               MsgIcon::Information);
        EndTaskSaying(QString());
        return;
    }
    // After a stop TaskState is 0, so nothing is asked and the partial drawing stays in the layer.
    AskKeepDrawing(window->Picture1, QStringLiteral("objects"));
    if (TaskState > 0 && !gLastError.isEmpty())
        EndTaskSaying(gLastError);
    else
        EndTask();
}

// Starts no task of its own: without one running, DrawObjects draws nothing, though the city
// labels still appear.
void DrawMapObjects(frmPic* window, bool commit) {
    if (!window) return;
    if (DrawObject) {
        for (int d = 0; d <= 9; ++d) {
            const QString digit = QString::number(d);
            DrawObjects(window, QStringLiteral("F") + digit + QStringLiteral("*.plt"), true);
            DrawObjects(window, QStringLiteral("L") + digit + QStringLiteral("*.plt"), false);
        }
        TaskStepTotal = 100;
        SetProgress(99);
        DrawObjects(window, QStringLiteral("*.dat"), false);
        if (commit) window->Picture1->commit();
    }
    // Depends on the map's city setting alone, not on DrawObject, and DrawLabelFile makes its own
    // commit.
    if (MapBounds.city != 0) DrawLabelFile(window, commit, QStringLiteral("cities.dat"));
}

}  // namespace orv
