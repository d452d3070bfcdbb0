// The object editor: FixNbr, document round trips (new, headerless labels, short label lines, wide
// foreign line files), load failures that keep the document, atomic saves, points added from a
// picture window, deletion, the closing question and the folder Load starts in.
#include <QFileDialog>
#include <QListWidget>
#include <QLineEdit>

#include "CommonDialogs.h"
#include "MsgBox.h"
#include "ObjectFiles.h"
#include "OverlayWorld.h"
#include "PicCursor.h"
#include "ProgramHooks.h"
#include "frmObject.h"

using namespace orv;

TEST(FixNbr, FiveDecimalsWithoutLeadingZero) {
    const struct {
        float x;
        const char* text;
    } cases[] = {{6, "6.00000"}, {-0.5f, "-.50000"}, {0.05f, ".05000"}, {0, ".00000"}, {-0.03f, "-.03000"},
                 {45.123456f, "45.12346"}};
    for (const auto& c : cases) EXPECT_EQ(FixNbr(c.x), QString::fromLatin1(c.text)) << c.x;
}

TEST(ObjectDocumentForms, RoundTrips) {
    // A new line file saved at once has six lines, the sixth "0".
    const QByteArray fresh = SaveObjectDocument(NewObjectDocument(ObjectKind::Line, "1/2/26 10:00"));
    EXPECT_EQ(fresh.split('\n').size(), 7);  // six lines and the end
    EXPECT_TRUE(fresh.endsWith("0,1,0,1/2/26 10:00\r\n0\r\n"));

    // Headerless labels: header added, longitudes negated; saved and loaded again nothing changes.
    const ObjectDocument old = LoadObjectDocument("FF,49,11.5,Town\r\n0,48,-2,\"Q\",1,FFFFFF\r\n", ObjectKind::Label);
    ASSERT_EQ(old.lines.size(), 3);
    EXPECT_EQ(old.lines[0], "Orvessa labels");
    EXPECT_EQ(old.lines[1], "FF,49,-11.5,Town ,0 ,-1");
    EXPECT_EQ(old.lines[2], "0,48,2,Q,1,FFFFFF");
    const QByteArray saved = SaveObjectDocument(old);
    EXPECT_EQ(saved, "Orvessa labels\r\nFF,49,-11.5,Town ,0 ,-1\r\n0,48,2,Q,1,FFFFFF\r\n");
    // Loaded again the padded fields are trimmed; from then on the file stays as it is.
    const QByteArray again = SaveObjectDocument(LoadObjectDocument(saved, ObjectKind::Label));
    EXPECT_EQ(again, "Orvessa labels\r\nFF,49,-11.5,Town,0,-1\r\n0,48,2,Q,1,FFFFFF\r\n");
    EXPECT_EQ(SaveObjectDocument(LoadObjectDocument(again, ObjectKind::Label)), again);
    const LabelFileData drawn = ParseLabelFile(saved, "labels.dat", false);
    ASSERT_EQ(drawn.labels.size(), 2u);
    EXPECT_DOUBLE_EQ(drawn.labels[0].lon, -11.5);
    EXPECT_EQ(drawn.labels[0].text, "Town");

    // A line file of another program: four fields kept on every line, header's fifth line too; the
    // count line is written anew; a long line keeps its fields.
    const QString wide = QString(200, ' ');
    const QByteArray foreign = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
                               "0,2,255,0,0,1,Track,x\r\n99\r\n" +
                               (wide + "49.1,11.2,1,300,40000.5,date,time").toLatin1() + "\r\n49.2,11.3,0,310,1,2,3\r\n";
    const ObjectDocument ozi = LoadObjectDocument(foreign, ObjectKind::Line);
    ASSERT_EQ(ozi.lines.size(), 8);
    EXPECT_EQ(ozi.lines[4], "0,2,255,0");
    EXPECT_EQ(ozi.lines[6], "49.1,11.2,1,300");
    const QByteArray back = SaveObjectDocument(ozi);
    EXPECT_TRUE(back.contains("\r\n2\r\n49.1,11.2,1,300\r\n"));
    const LineFileData parsed = ParseLineFile(back, "L1.plt");
    EXPECT_EQ(parsed.points.size(), 2u);
    EXPECT_EQ(parsed.penWidth, 2);
    EXPECT_EQ(SaveObjectDocument(LoadObjectDocument(back, ObjectKind::Line)), back);
    // More than ten fields: passed over.
    EXPECT_EQ(LoadObjectDocument("Orvessa\r\n1,2,3,4,5,6,7,8,9,10,11\r\n", ObjectKind::Label).lines.size(), 1);
}

class ObjectEditorTest : public testkit::OverlayWorld {
protected:
    void SetUp() override {
        OverlayWorld::SetUp();
        ConnectObjectEditor();
        editor = OpenObjectEditor();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        // Closed without saving: a changed document is left with No, an unchanged one with Yes.
        answers.setFallback(ObjectEditor() && ObjectEditor()->changed() ? MsgResult::No : MsgResult::Yes);
        CloseObjectEditor();
        ObjectAddMode = false;
        ResetProgramHooks();
        SetObjectPointHandler(nullptr);
        OverlayWorld::TearDown();
    }
    frmObject* editor = nullptr;
};

TEST_F(ObjectEditorTest, PointsFromThePictureAndDeletion) {
    editor->newFile(ObjectKind::Line);
    EXPECT_TRUE(ObjectAddMode);
    CursorElevation = 100;
    window->PictureMouseDown(Qt::LeftButton, 0, float(px(12)), float(py(49)));
    ASSERT_EQ(editor->List1->count(), 7);
    EXPECT_EQ(editor->List1->item(6)->text(), "49.00000,12.00000,0,328");
    EXPECT_TRUE(editor->List1->item(6)->isSelected());
    EXPECT_EQ(shown(px(12) + 2, py(49)), QColor(0, 0, 0));  // the mark
    // Enter adds the cursor's point.
    window->KeyDown(13, 0);
    EXPECT_EQ(editor->List1->count(), 8);
    // With two entries selected nothing is added and Delete removes both.
    editor->List1->item(6)->setSelected(true);
    editor->List1->item(7)->setSelected(true);
    window->PictureMouseDown(Qt::LeftButton, 0, 30, 30);
    EXPECT_EQ(editor->List1->count(), 8);
    editor->List1->item(0)->setSelected(true);  // header lines are never removed
    editor->deleteSelected();
    EXPECT_EQ(editor->List1->count(), 6);
    // Add mode off: presses add nothing.
    ObjectAddMode = false;
    window->PictureMouseDown(Qt::LeftButton, 0, 30, 30);
    EXPECT_EQ(editor->List1->count(), 6);
}

TEST_F(ObjectEditorTest, EditedLabelAndSavedFileDrawBack) {
    editor->newFile(ObjectKind::Label);
    window->PictureMouseDown(Qt::LeftButton, 0, float(px(11)), float(py(48.6)));
    ASSERT_EQ(editor->List1->count(), 2);
    EXPECT_EQ(editor->List1->item(1)->text(), "0,48.60000,11.00000,L,4,FFFFFF");
    editor->fieldEdits[2]->setText("Hut, \"old\"");
    editor->fieldEdits[3]->setText("9");  // clamped to 4
    EXPECT_EQ(editor->List1->item(1)->text(), "0,48.60000,11.00000,Hut old,4,FFFFFF");
    const QString file = user.path() + "/object/mine.dat";
    ASSERT_TRUE(editor->saveFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const LabelFileData d = ParseLabelFile(f.readAll(), "mine.dat", false);
    ASSERT_EQ(d.labels.size(), 1u);
    EXPECT_EQ(d.labels[0].text, "Hut old");
    EXPECT_DOUBLE_EQ(d.labels[0].lat, 48.6);
}

TEST_F(ObjectEditorTest, FailedLoadKeepsTheDocumentAndFailedSaveSaysSo) {
    editor->newFile(ObjectKind::Label);
    window->PictureMouseDown(Qt::LeftButton, 0, 30, 30);
    const int before = editor->List1->count();
    EXPECT_FALSE(editor->loadFile(user.path() + "/nothing.dat"));
    EXPECT_EQ(editor->List1->count(), before);
    EXPECT_TRUE(answers.last().startsWith("Cannot read nothing.dat"));
    // Saving onto a folder fails and leaves it as it was.
    QDir().mkpath(user.path() + "/taken.dat");
    QString error;
    EXPECT_FALSE(editor->saveFile(user.path() + "/taken.dat", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(user.path() + "/taken.dat").isDir());
    // A good file replaces it.
    ASSERT_TRUE(editor->loadFile(write("object/x.dat", {"Orvessa Labels", "FF,1,2,a,0,-1", "FF,3,4,b,0,-1"})));
    EXPECT_EQ(editor->List1->count(), 3);
    EXPECT_EQ(ObjectEditKind, 1);
}

TEST_F(ObjectEditorTest, ABinaryFileIsRefusedAndTheDocumentAndCursorStay) {
    editor->newFile(ObjectKind::Line);
    window->PictureMouseDown(Qt::LeftButton, 0, float(px(12)), float(py(49)));
    const int before = editor->List1->count();
    const QString kept = editor->List1->item(before - 1)->text();
    const float lon = CursorLon, lat = CursorLat;
    // Bytes of a picture or a program, cut into "lines" with commas here and there, as a .plt.
    QByteArray bytes;
    uint32_t state = 12345u;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>((state >> 16) & 0xFF);
        if (i % 97 == 0) bytes += ",\r\n";
    }
    const QString file = user.path() + "/object/noise.plt";
    QDir().mkpath(user.path() + "/object");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_FALSE(editor->loadFile(file));
    EXPECT_TRUE(answers.last().startsWith("Cannot load noise.plt, line ")) << answers.last().toStdString();
    EXPECT_TRUE(answers.last().contains("not text")) << answers.last().toStdString();
    ASSERT_EQ(editor->List1->count(), before);
    EXPECT_EQ(editor->List1->item(before - 1)->text(), kept);
    EXPECT_EQ(CursorLon, lon);
    EXPECT_EQ(CursorLat, lat);
    EXPECT_EQ(ObjectEditKind, 0);
}

TEST_F(ObjectEditorTest, ClosingQuestion) {
    editor->newFile(ObjectKind::Line);
    answers.push(MsgResult::No);
    TaskState = 5;
    EXPECT_FALSE(CloseObjectEditor());
    EXPECT_TRUE(answers.last().startsWith("Close object editor"));
    EXPECT_FALSE(ObjectAddMode);
    EXPECT_EQ(TaskState, 0);
    EXPECT_NE(ObjectEditor(), nullptr);
    answers.push(MsgResult::Yes);
    EXPECT_TRUE(CloseObjectEditor());
    EXPECT_EQ(ObjectEditor(), nullptr);
}

TEST_F(ObjectEditorTest, AChangedDocumentIsOfferedForSavingWhenTheEditorCloses) {
    const QString file = user.path() + "/object/kept.dat";
    struct Case {
        const char* what;
        MsgResult answer;
        bool chooseFile;  // in the Save dialog
        bool closed, saved;
    };
    const Case cases[] = {
        {"cancel", MsgResult::Cancel, true, false, false},
        {"close without saving", MsgResult::No, true, true, false},
        {"save and close", MsgResult::Yes, true, true, true},
        {"save, dialog cancelled", MsgResult::Yes, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file);
        editor = OpenObjectEditor();
        editor->newFile(ObjectKind::Label);
        window->PictureMouseDown(Qt::LeftButton, 0, float(px(11)), float(py(48.6)));
        ASSERT_TRUE(editor->changed());
        SetDialogRunner([&](QDialog& d) {
            auto* f = qobject_cast<QFileDialog*>(&d);
            if (!f || !c.chooseFile) return int(QDialog::Rejected);
            f->selectFile(file);
            return int(QDialog::Accepted);
        });
        answers.clear();
        answers.push(c.answer);
        TaskState = 5;
        EXPECT_EQ(CloseObjectEditor(), c.closed);
        SetDialogRunner({});
        ASSERT_FALSE(answers.shown().isEmpty());
        EXPECT_EQ(answers.shown().first().toStdString(),
                  "Close object editor\r\nSave the changes to labels.dat first?");
        EXPECT_EQ(answers.lastIcon(), MsgIcon::Question);
        EXPECT_EQ(ObjectEditor() == nullptr, c.closed);
        EXPECT_EQ(QFileInfo::exists(file), c.saved);
        if (!c.closed) EXPECT_EQ(TaskState, 0);
        if (!c.closed) {
            answers.push(MsgResult::No);
            EXPECT_TRUE(CloseObjectEditor());
        }
    }
    // Saved, it closes with the plain question again.
    editor = OpenObjectEditor();
    ASSERT_TRUE(editor->loadFile(write("object/y.dat", {"Orvessa Labels", "FF,1,2,a,0,-1"})));
    EXPECT_FALSE(editor->changed());
    answers.clear();
    answers.push(MsgResult::Yes);
    EXPECT_TRUE(CloseObjectEditor());
    EXPECT_EQ(answers.shown(), QStringList{"Close object editor"});
}

TEST_F(ObjectEditorTest, LoadStartsInTheObjectFolderOfTheObjectDrive) {
    const QString root = user.path();
    QDir().mkpath(root + "/maps/Object");
    const struct {
        QString drive;
        QString start;
    } cases[] = {
        {root + "/drive", root + "/drive/object/*"},
        {" " + root + "/drive/ ", root + "/drive/object/*"},
        {root + "\\maps", root + "/maps/Object/*"},         // the folder as it is spelt on disk
        {root + "/maps/OBJECT/", root + "/maps/Object/*"},  // the setting names the object folder
        {QString(), UserDataFolder() + "object/*"},
    };
    for (const auto& c : cases) {
        ObjectDrive = c.drive;
        frmObject fresh;
        EXPECT_EQ(fresh.path.toStdString(), c.start.toStdString()) << c.drive.toStdString();
    }

    // The Load dialog opens there.
    ObjectDrive = root + "/maps";
    frmObject fresh;
    QString shownFolder;
    SetDialogRunner([&](QDialog& d) {
        if (auto* f = qobject_cast<QFileDialog*>(&d)) shownFolder = f->directory().absolutePath();
        return int(QDialog::Rejected);
    });
    fresh.mnuLoad->trigger();
    SetDialogRunner({});
    EXPECT_EQ(shownFolder, QDir(root + "/maps/Object").absolutePath());
    EXPECT_EQ(fresh.List1->count(), 0);
}
