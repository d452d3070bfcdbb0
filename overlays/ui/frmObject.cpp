// The object editor window.
#include "frmObject.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "AppSettings.h"
#include "CityList.h"
#include "CommonDialogs.h"
#include "MsgBox.h"
#include "ObjectDrawing.h"
#include "OverlayDialogs.h"
#include "Paths.h"
#include "PicCursor.h"
#include "PicDraw.h"
#include "ProgramHooks.h"
#include "Task.h"
#include "Utilities.h"
#include "frmMain.h"
#include "frmPic.h"

namespace orv {

// Edits an object file as plain text lines. List1 is the document itself: the fields are filled
// from its selected line, and typing in them rebuilds that line. updating_ breaks this circle
// while code changes the widgets, since their change signals fire then too. ObjectEditKind, 0 for
// lines and 1 for labels, decides the header length and the column order, so it must be set before
// updatefile reads the list; updatefile recounts the entries and ends in updatelist, which shows
// what fits the selection. savedLines_ is the text that unsaved changes are measured against.
int16_t ObjectEditKind = 0;
// While true, points reported by the picture are appended to the open editor. newFile turns it on,
// the add button toggles it, and closing turns it off.
bool ObjectAddMode = false;

namespace {

// A QPointer turns null by itself when the window is deleted, so after a close the next opening
// builds a new editor.
QPointer<frmObject> gEditor;

QString ObjectFolderPath() {
    return UserDataFolder() + QStringLiteral("object/");
}

// No leading zeros: 0x0000FF becomes "FF". Bits above the three colour bytes are cut off.
QString Hex(uint32_t c) {
    return QString::number(c & 0xFFFFFF, 16).toUpper();
}

// Text that is no hex number, or is above FFFFFF, gives 0 (black): "1000000" is not shortened to a
// colour.
uint32_t FromHex(const QString& t) {
    bool ok = false;
    const uint32_t v = t.trimmed().toUInt(&ok, 16);
    return ok && v <= 0xFFFFFF ? v : 0;
}

// Goes through an integer so that no decimals or exponent reach the file. Under the default
// rounding mode a half goes to the even neighbour: 2.5 gives "2".
QString WholeText(double v) {
    return QString::number(static_cast<long long>(std::nearbyint(v)));
}

}  // namespace

frmObject::frmObject(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Object Editor"));
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint);
    auto* menu = new QMenuBar(this);
    QMenu* file = menu->addMenu(QStringLiteral("&File"));
    QMenu* newMenu = file->addMenu(QStringLiteral("&New"));
    mnuLine = newMenu->addAction(QStringLiteral("&Lines"));
    mnuLabel = newMenu->addAction(QStringLiteral("&Labels"));
    mnuLoad = file->addAction(QStringLiteral("&Load"));
    mnuSave = file->addAction(QStringLiteral("&Save"));
    mnuExit = file->addAction(QStringLiteral("&Exit"));
    // Stays off until updatefile has run for a new or loaded file.
    mnuSave->setEnabled(false);

    Label1 = new QLabel(this);
    Label1->setStyleSheet(QStringLiteral("color: green"));
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setMinimumWidth(260);
    frame = new QGroupBox(QStringLiteral("Labels"), this);
    colourButton = new QPushButton(QStringLiteral("Color"), frame);
    Shape1 = new ColourSwatch(frame);
    backColourButton = new QPushButton(QStringLiteral("Backcolor"), frame);
    Shape2 = new ColourSwatch(frame);
    transparentCheck = new QCheckBox(QStringLiteral("Transparent"), frame);
    widthLabel = new QLabel(QStringLiteral("Width"), frame);
    widthEdit = new QLineEdit(frame);
    auto* fl = new QGridLayout(frame);
    fl->addWidget(colourButton, 0, 0);
    fl->addWidget(Shape1, 0, 1);
    fl->addWidget(backColourButton, 1, 0);
    fl->addWidget(Shape2, 1, 1);
    fl->addWidget(transparentCheck, 2, 0, 1, 2);
    fl->addWidget(widthLabel, 3, 0);
    fl->addWidget(widthEdit, 3, 1);
    const char* captions[4] = {"Latitude", "Longitude", "Text", "Position"};
    // Both kinds share these four fields; updatefile renames the last two to Sequence and
    // Elevation for lines.
    for (int i = 0; i < 4; ++i) {
        fieldLabels[size_t(i)] = new QLabel(QString::fromLatin1(captions[i]), frame);
        fieldEdits[size_t(i)] = new QLineEdit(frame);
        fl->addWidget(fieldLabels[size_t(i)], 4 + i, 0);
        fl->addWidget(fieldEdits[size_t(i)], 4 + i, 1);
        // textChanged also fires when updatelist fills the fields. SetLabel and SetLine return
        // while updating_ is set, otherwise the first field filled would write the old values of
        // the others into the new line.
        connect(fieldEdits[size_t(i)], &QLineEdit::textChanged, this, [this] {
            if (ObjectEditKind == 1)
                SetLabel();
            else
                SetLine();
        });
    }
    addButton = new QPushButton(QStringLiteral("Start add"), frame);
    findButton = new QPushButton(QStringLiteral("Find next sequence"), frame);
    deleteButton = new QPushButton(QStringLiteral("Delete"), frame);
    fl->addWidget(addButton, 8, 0, 1, 2);
    fl->addWidget(findButton, 9, 0, 1, 2);
    fl->addWidget(deleteButton, 10, 0, 1, 2);
    // All start hidden; updatefile and updatelist show the ones that fit the file and its
    // selection.
    for (QWidget* w : frame->findChildren<QWidget*>()) w->hide();

    auto* grid = new QGridLayout(this);
    grid->setMenuBar(menu);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(List1, 1, 0);
    grid->addWidget(frame, 0, 1, 2, 1);

    // Loading starts in the object folder of ObjectDrive, where the drawing finds the cell folders.
    const QString driveFolder = ObjectDriveFolder();
    path = (driveFolder.isEmpty() ? ObjectFolderPath() : driveFolder) + QStringLiteral("*");
    connect(mnuLine, &QAction::triggered, this, [this] { newFile(ObjectKind::Line); });
    connect(mnuLabel, &QAction::triggered, this, [this] { newFile(ObjectKind::Label); });
    connect(mnuLoad, &QAction::triggered, this, [this] {
        const QString chosen = OpenFileDialog(this, path, QStringLiteral("Object file (PLT DAT)"),
                                              QStringLiteral("*.plt;*.dat"), QStringLiteral("Load object file"), QString());
        if (!chosen.isEmpty()) loadFile(chosen);
    });
    connect(mnuSave, &QAction::triggered, this, [this] { saveCommand(); });
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    connect(List1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!updating_) updatelist();
    });
    connect(widthEdit, &QLineEdit::textChanged, this, [this] {
        // Width and colour of a line file stand in its fifth line, so a shorter list has no place
        // for them.
        if (updating_ || ObjectEditKind != 0 || List1->count() < 5) return;
        const int w = int(std::nearbyint(ReadNumberBox(1, 9, widthEdit)));
        // Just the second field is replaced: "0,1,255,0" with width 3 becomes "0,3,255,0". A fifth
        // line that does not begin with 0 is left alone.
        if (w >= 1 && w <= 9 && getprm(4, 1) == QLatin1String("0"))
            List1->item(4)->setText(QStringLiteral("0,") + QString::number(w) + QLatin1Char(',') + getprm(4, 3) +
                                    QLatin1Char(',') + getprm(4, 4));
    });
    // clicked comes from the user and not from setChecked, so updatelist can set the box without
    // rewriting the label.
    connect(transparentCheck, &QCheckBox::clicked, this, [this] { SetLabel(); });
    connect(colourButton, &QPushButton::clicked, this, [this] {
        // The same swatch is stored in two notations: hex in a label entry, decimal in the header
        // of a line file, so red is "FF" in one and "255" in the other.
        Shape1->setColour(PickColor(this, Shape1->colour()));
        if (ObjectEditKind == 1) {
            SetLabel();
        } else if (List1->count() >= 5 && getprm(4, 1) == QLatin1String("0")) {
            List1->item(4)->setText(QStringLiteral("0,") + getprm(4, 2) + QLatin1Char(',') +
                                    QString::number(Shape1->colour()) + QLatin1Char(',') + getprm(4, 4));
        }
    });
    connect(backColourButton, &QPushButton::clicked, this, [this] {
        Shape2->setColour(PickColor(this, Shape2->colour()));
        // Must come before SetLabel, which writes -1 in place of the chosen colour while the box
        // is ticked.
        transparentCheck->setChecked(false);
        SetLabel();
    });
    connect(addButton, &QPushButton::clicked, this, [this] {
        ObjectAddMode = !ObjectAddMode;
        updatelist();
    });
    connect(findButton, &QPushButton::clicked, this, [this] { findNextSequence(); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { deleteSelected(); });
}

frmObject::~frmObject() {
    ObjectAddMode = false;
}

// Rows before firstData() are the file's header. The field editors and the deletion keep to the
// rows from there on, so that they cannot damage it.
bool frmObject::isData(int index) const {
    return index >= firstData() && index < List1->count();
}

// Holds updating_ so that updatelist does not run on a half-filled list; callers run updatefile
// afterwards. The flag is cleared at the end and not restored, so a call from inside another
// guarded stretch would end that guard early.
void frmObject::setLines(const QStringList& lines) {
    updating_ = true;
    List1->clear();
    List1->addItems(lines);
    updating_ = false;
}

ObjectDocument frmObject::document() const {
    ObjectDocument doc;
    doc.kind = ObjectEditKind == 0 ? ObjectKind::Line : ObjectKind::Label;
    for (int i = 0; i < List1->count(); ++i) doc.lines << List1->item(i)->text();
    doc.firstData = firstData();
    return doc;
}

void frmObject::newFile(ObjectKind kind) {
    const QLocale locale;
    const QString stamp = locale.toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(QTime::currentTime(), QLocale::ShortFormat);
    setLines(NewObjectDocument(kind, stamp).lines);
    // Taken back from the list, so the comparison in changed() is between texts of the same
    // origin. A new file counts as unchanged until its first edit.
    savedLines_ = document().lines;
    QDir().mkpath(ObjectFolderPath());
    path = ObjectFolderPath() + (kind == ObjectKind::Line ? QStringLiteral("L1X-line00.plt") : QStringLiteral("labels.dat"));
    // Kind and add mode are set before updatefile, which picks the columns by the one and captions
    // the add button by the other.
    ObjectEditKind = kind == ObjectKind::Line ? 0 : 1;
    ObjectAddMode = true;
    updatefile();
    RunClearOverlaysHooks();
}

bool frmObject::loadFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Cannot read ") + QFileInfo(file).fileName(), MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // Read line by line; a file that is not text, or larger than the editor holds, is refused whole
    // (the latter from its size, unread): the editor keeps what it holds.
    const ObjectKind kind = ObjectKindOfPath(file);
    QString fault;
    const std::optional<ObjectDocument> loaded = LoadObjectDocument(f, kind, QFileInfo(file).fileName(), fault);
    if (!loaded) {
        MsgBox(QStringLiteral("Cannot load ") + fault, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    const ObjectDocument& doc = *loaded;
    // The editor's state is replaced from here on; a further check that can refuse the file
    // belongs above this line.
    path = file;
    ObjectEditKind = kind == ObjectKind::Line ? 0 : 1;
    setLines(doc.lines);
    savedLines_ = document().lines;
    updatefile();
    // A file without entries falls back to its last header row, and an empty one gives -1. With 3
    // rows and entries starting at 6 this is row 2.
    const int current = std::min(firstData(), List1->count() - 1);
    if (current >= 0) {
        // A header row becomes current without being selected, so its text does not appear in the
        // fields. That may raise no selection signal, hence the direct call of updatelist.
        List1->setCurrentRow(current, isData(current) ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
        updatelist();
    }
    return true;
}

bool frmObject::saveFile(const QString& file, QString* error) {
    path = file;
    const bool ok = SaveFileAtomic(file, SaveObjectDocument(document()), error);
    // Moved on success alone: after a failed write changed() still reports the edits and closing
    // asks about them again.
    if (ok) savedLines_ = document().lines;
    updatefile();
    return ok;
}

// True means that the file was written. closeEvent relies on this to stay open after a cancelled
// dialog or a failed save.
bool frmObject::saveCommand() {
    const bool label = ObjectEditKind == 1;
    const QString chosen = SaveFileDialog(this, path, label ? QStringLiteral("Lalels file (DAT)") : QStringLiteral("Line file (PLT)"),
                                          label ? QStringLiteral("*.dat") : QStringLiteral("*.plt"),
                                          QStringLiteral("Save object file"), label ? QStringLiteral("dat") : QStringLiteral("plt"));
    if (chosen.isEmpty()) return false;
    QString error;
    if (saveFile(chosen, &error)) return true;
    MsgBox(QStringLiteral("Cannot save ") + QFileInfo(chosen).fileName() + QStringLiteral(": ") + error,
           MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

// Compares the whole text, so an edit typed back to its old wording is no change.
bool frmObject::changed() const {
    return document().lines != savedLines_;
}

// Fields count from 1. A missing row or field gives an empty string, so callers can ask for header
// values of a list too short to hold them.
QString frmObject::getprm(int index, int p) const {
    if (index < 0 || index >= List1->count() || p < 1) return QString();
    const QStringList f = ObjectFields(List1->item(index)->text());
    return p <= f.size() ? f[p - 1] : QString();
}

void frmObject::updatefile() {
    updating_ = true;
    const bool label = ObjectEditKind == 1;
    // The header is 1 row for labels and 6 for lines: 10 rows are 9 labels or 4 line points. A
    // shorter list counts as 0 entries, not as a negative number.
    entries_ = std::max(0, List1->count() - (label ? 1 : 6));
    widthEdit->setVisible(!label);
    widthLabel->setVisible(!label);
    fieldLabels[2]->setText(label ? QStringLiteral("Text") : QStringLiteral("Sequence"));
    fieldLabels[3]->setText(label ? QStringLiteral("Position") : QStringLiteral("Elevation"));
    if (!label) {
        // Clamped while still a double, because converting a number outside the range of uint32_t
        // is undefined.
        Shape1->setColour(uint32_t(std::clamp(PlainNumber(getprm(4, 3)), 0.0, double(0xFFFFFF))));
        Shape2->hide();
        backColourButton->hide();
        // updating_ is set here, so the handler of this field does not write the header line back.
        widthEdit->setText(getprm(4, 2));
    }
    Label1->setText(QFileInfo(path).fileName() + QLatin1Char('\n') + QString::number(entries_) + QStringLiteral(" entries"));
    mnuSave->setEnabled(true);
    updating_ = false;
    updatelist();
}

void frmObject::updatelist() {
    updating_ = true;
    const bool label = ObjectEditKind == 1;
    frame->setTitle(label ? QStringLiteral("Labels") : QStringLiteral("Lines"));
    if (label) {
        widthLabel->hide();
        widthEdit->hide();
    } else {
        colourButton->show();
        Shape1->show();
        widthLabel->show();
        widthEdit->show();
        transparentCheck->hide();
    }
    const int current = List1->currentRow();
    const int selected = int(List1->selectedItems().size());
    // With extended selection the current row and the selected rows can differ, for instance after
    // a row is deselected with Ctrl. The fields act on the current row, so it has to be the one
    // selected.
    if (selected == 1 && isData(current) && List1->item(current)->isSelected()) {
        if (label) {
            Shape1->setColour(FromHex(getprm(current, 1)));
            // A sixth field of -1 means no background. Shape2 then keeps its earlier colour, which
            // SetLabel writes if the user unticks the box.
            if (getprm(current, 6).trimmed() != QLatin1String("-1")) {
                Shape2->setColour(FromHex(getprm(current, 6)));
                transparentCheck->setChecked(false);
            } else {
                transparentCheck->setChecked(true);
            }
            Shape2->show();
            transparentCheck->show();
            backColourButton->show();
            // Label fields are colour, latitude, longitude, text, position and background. In
            // "FF,48.5,10,City,4,-1" the four edits take fields 2 to 5, from 48.5 to 4.
            for (int i = 0; i < 4; ++i) fieldEdits[size_t(i)]->setText(getprm(current, i + 2).trimmed());
            findButton->hide();
        } else {
            // A line point has no colour of its own, so its four values start at field 1.
            for (int i = 0; i < 4; ++i) fieldEdits[size_t(i)]->setText(getprm(current, i + 1).trimmed());
            findButton->show();
        }
        for (int i = 0; i < 4; ++i) {
            fieldEdits[size_t(i)]->show();
            fieldLabels[size_t(i)]->show();
        }
        // Numbers count entries, not rows: the first label is row 1 and the first line point row
        // 6, and both show #1.
        frame->setTitle(frame->title() + QStringLiteral(" #") + QString::number(label ? current : current - 5));
        colourButton->show();
        addButton->show();
        deleteButton->show();
        Shape1->show();
        // Selecting an entry also moves the map cursor to it. MoveCursor takes the longitude
        // first, while the fields hold the latitude first.
        MoveCursor(float(PlainNumber(fieldEdits[1]->text())), float(PlainNumber(fieldEdits[0]->text())));
    } else {
        for (int i = 0; i < 4; ++i) {
            fieldEdits[size_t(i)]->hide();
            fieldLabels[size_t(i)]->hide();
        }
        backColourButton->hide();
        transparentCheck->hide();
        Shape2->hide();
        Shape1->hide();
        findButton->hide();
        // For lines the button stays, since their colour belongs to the header and can be changed
        // without a selected entry.
        if (label) colourButton->hide();
        // Without a single selected entry, adding is offered just for a file that has no entries
        // yet.
        addButton->setVisible(entries_ == 0);
    }
    // Unlike the fields, deletion also works on several selected rows.
    deleteButton->setVisible(selected >= 1 && isData(current));
    addButton->setText(ObjectAddMode ? QStringLiteral("Stop add") : QStringLiteral("Start add"));
    updating_ = false;
}

void frmObject::SetLabel() {
    const int current = List1->currentRow();
    if (updating_ || ObjectEditKind != 1 || !isData(current)) return;
    QString text = fieldEdits[2]->text().trimmed();
    // Readers split at every comma and drop double quotes: neither can stand in a label.
    text.remove(QLatin1Char(',')).remove(QLatin1Char('"'));
    // The line is built anew from the widgets in the column order that updatelist reads, so a
    // change of the order has to be made in both places.
    const QString line = Hex(Shape1->colour()) + QLatin1Char(',') + FixNbr(float(ReadNumberBox(-90, 90, fieldEdits[0]))) +
                         QLatin1Char(',') + FixNbr(float(ReadNumberBox(-180, 180, fieldEdits[1]))) + QLatin1Char(',') +
                         text + QLatin1Char(',') + WholeText(ReadNumberBox(0, 4, fieldEdits[3])) + QLatin1Char(',') +
                         (transparentCheck->isChecked() ? QStringLiteral("-1") : Hex(Shape2->colour()));
    // Changing an item's text leaves the selection as it is, so updatelist does not run and the
    // field being typed in is not refilled.
    List1->item(current)->setText(line);
}

void frmObject::SetLine() {
    const int current = List1->currentRow();
    if (updating_ || ObjectEditKind != 0 || !isData(current)) return;
    // The order is latitude, longitude, sequence mark (0 or 1) and elevation, matching the fields
    // 1 to 4 that updatelist reads.
    const QString line = FixNbr(float(ReadNumberBox(-90, 90, fieldEdits[0]))) + QLatin1Char(',') +
                         FixNbr(float(ReadNumberBox(-180, 180, fieldEdits[1]))) + QLatin1Char(',') +
                         WholeText(ReadNumberBox(0, 1, fieldEdits[2])) + QLatin1Char(',') +
                         WholeText(ReadNumberBox(-777, 29999, fieldEdits[3]));
    List1->item(current)->setText(line);
}

void frmObject::deleteSelected() {
    updating_ = true;
    // Runs from the end because taking a row moves the later ones up. takeItem hands over the
    // item, so it is deleted here, and selected header rows are passed over.
    for (int i = List1->count() - 1; i >= firstData(); --i)
        if (List1->item(i)->isSelected()) delete List1->takeItem(i);
    updating_ = false;
    updatefile();
}

void frmObject::findNextSequence() {
    // Read before the selection is cleared below. The search begins after the current row, at the
    // earliest on the first entry, and does not wrap round.
    const int from = std::max(6, List1->currentRow() + 1);
    updating_ = true;
    List1->clearSelection();
    List1->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    // A third field of 1 marks the row looked for. When none follows, nothing stays selected and
    // updatelist hides the fields.
    for (int i = from; i < List1->count(); ++i)
        if (PlainNumber(getprm(i, 3)) == 1) {
            List1->setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
            break;
        }
    updating_ = false;
    updatelist();
}

void frmObject::addPoint(frmPic* window, float lon, float lat, float px, float py) {
    // With several rows selected the point is ignored, since adding would replace that selection
    // by the new row.
    if (List1->selectedItems().size() > 1) return;
    QString entry;
    // Dividing by 0.3048 turns metres into feet: 304.8 becomes 1000. A new label is black, with
    // the text "L", position 4 and a white background, ready to be edited.
    if (ObjectEditKind == 0)
        entry = FixNbr(lat) + QLatin1Char(',') + FixNbr(lon) + QStringLiteral(",0,") +
                WholeText(double(CursorElevation) / 0.3048);
    else
        entry = QStringLiteral("0,") + FixNbr(lat) + QLatin1Char(',') + FixNbr(lon) + QStringLiteral(",L,4,FFFFFF");
    updating_ = true;
    List1->addItem(entry);
    List1->clearSelection();
    // The new row becomes the one selection, so updatefile below opens it in the fields.
    List1->setCurrentRow(List1->count() - 1, QItemSelectionModel::ClearAndSelect);
    updating_ = false;
    updatefile();
    if (window) {
        PictureSurface* s = window->Picture1;
        // Marks the point with a black ring around a white one, visible on light and dark ground.
        // The mark lives on the volatile layer and is not part of the object file.
        QPainter p(&s->layer());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setBrush(Qt::NoBrush);
        p.setPen(Qt::black);
        p.drawEllipse(QPointF(px, py), 2, 2);
        p.setPen(Qt::white);
        p.drawEllipse(QPointF(px, py), 1, 1);
        s->update();
    }
}

void frmObject::closeEvent(QCloseEvent* e) {
    // Switched off before the question, so that a click on a picture adds no point while it is
    // open.
    ObjectAddMode = false;
    bool close = false;
    if (changed()) {
        // The list is the only copy of the edits: offer to save them first.
        const MsgResult a = MsgBox(QStringLiteral("Close object editor") + QStringLiteral("\r\n") +
                                       QStringLiteral("Save the changes to ") + QFileInfo(path).fileName() +
                                       QStringLiteral(" first?"),
                                   MsgButtons::YesNoCancel, MsgIcon::Question);
        // Yes closes only once the save has succeeded; Cancel, or a save that was cancelled or
        // failed, keeps the editor and its lines.
        close = a == MsgResult::No || (a == MsgResult::Yes && saveCommand());
    } else {
        close = MsgBox(QStringLiteral("Close object editor"), MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
    }
    if (close) {
        e->accept();
        // Deletion waits for the event loop because this window is still handling its own event.
        deleteLater();
        return;
    }
    // Makes close() return false, which CloseObjectEditor passes on. updatelist then puts "Start
    // add" back on the button, as the add mode is already off.
    e->ignore();
    updatelist();
    TaskState = 0;
}

void frmObject::keyPressEvent(QKeyEvent* e) {
    // Escape goes through close(), so it meets the same question as the other ways out.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

frmObject* OpenObjectEditor() {
    if (!gEditor) gEditor = new frmObject(MainWindow());
    gEditor->show();
    gEditor->raise();
    return gEditor;
}

frmObject* ObjectEditor() {
    return gEditor;
}

// True means that no editor is left, also when none was open; false means that the user kept it.
bool CloseObjectEditor() {
    if (!gEditor) return true;
    const bool closed = gEditor->close();
    if (closed) {
        // closeEvent has merely queued the deletion; deleting here makes the window gone when the
        // function returns, and Qt drops the queued one. For that reason this must not be called
        // from the editor's own event handlers.
        delete gEditor.data();
        gEditor = nullptr;
    }
    return closed;
}

void ConnectObjectEditor() {
    SetObjectPointHandler([](frmPic* window, float lon, float lat, float x, float y) {
        // Points arrive whether or not an editor exists, so both the mode and the pointer are
        // tested.
        if (ObjectAddMode && gEditor) gEditor->addPoint(window, lon, lat, x, y);
    });
    // The editor leaves with the other tool windows only while it adds points.
    SetToolWindowCloser(ToolWindow::Object, [] {
        if (ObjectAddMode) CloseObjectEditor();
    });
    // Gives 0 when the editor is gone and -1 when the user chose to keep it open.
    AddCleanNetStep([] { return int16_t(CloseObjectEditor() ? 0 : -1); });
}

}  // namespace orv
