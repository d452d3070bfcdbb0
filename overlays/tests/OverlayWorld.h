// Test fixture of the overlay drawings: one map picture window of 101 x 51 pixels over 10..14 E and
// 48..50 N (25 pixels a degree both ways), a plain ground colour, a private user data folder, a
// recording task view, a scripted keep question and a named label font.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "KeepDrawing.h"
#include "MapData.h"
#include "PicDraw.h"
#include "Paths.h"
#include "PictureOpen.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "Task.h"
#include "frmKeep.h"
#include "frmPic.h"

namespace orv::testkit {

class OverlayWorld : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(user.isValid());
        SetUserDataFolder(user.path());
        SetProgramFolder(user.path());
        ResetMapData();
        ResetPictureOpen();
        ResetTaskState();
        KeepChoice = KeepVolatile;
        ObjectDrive = user.path() + QStringLiteral("/drive");
        DrawTransparent = false;
        DrawObject = true;
        // Labels in a face the dependency script installs, named (what an empty name resolves to
        // depends on the fonts of the machine), at the program's default size, where the ink of a
        // glyph stays clear of its box's corners and bottom row.
        DrawFontName = QStringLiteral("DejaVu Sans");
        DrawFontSize = 8;
        DrawFontBold = DrawFontItalic = false;
        ASSERT_EQ(QFontInfo(DrawingFont()).family(), DrawFontName) << "fonts-dejavu-core is not installed";
        SetTaskView(&rec);
        SetKeepDialogRunner([this](QDialog& d) {
            keepQuestions << d.windowTitle();
            return int(QDialog::Accepted);
        });
        window = OpenPicture(QString(), -1);
        ASSERT_NE(window, nullptr);
        window->Pictype = PicMap;
        window->lon1 = window->lon4 = 10.0f, window->lon2 = window->lon3 = 14.0f;
        window->lat1 = window->lat2 = 50.0f, window->lat3 = window->lat4 = 48.0f;
        QImage ground(101, 51, QImage::Format_RGB32);
        ground.fill(kGround);
        window->Picture1->setKept(ground);
        ActivatePictureWindow(window);
        KeepChoice = KeepVolatile;  // a new picture window preselects "Keep in actual picture"
    }
    void TearDown() override {
        SetKeepDialogRunner({});
        for (frmPic* w : PictureWindows()) delete w;
        SetTaskView(nullptr);
        ResetTaskState();
        KeepChoice = 0;
        DrawFontName.clear();
        DrawFontSize = 0;
        SetUserDataFolder(QString());
        SetProgramFolder(QString());
    }
    // Writes a text file (CR LF lines) under the user data folder.
    QString write(const QString& relative, const QStringList& lines) {
        const QString path = user.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines) f.write(l.toLatin1() + "\r\n");
        return path;
    }
    QColor shown(int x, int y) const { return QColor(window->Picture1->currentImage().pixel(x, y)); }
    // Pixel column and row of a position.
    static int px(double lon) { return int(std::lround((lon - 10.0) * 25)); }
    static int py(double lat) { return int(std::lround((50.0 - lat) * 25)); }

    static inline const QColor kGround{0x80, 0xF0, 0x40};
    QTemporaryDir user;
    RecordingTaskView rec;
    ScriptedAnswers answers;
    frmPic* window = nullptr;
    QStringList keepQuestions;
};

}  // namespace orv::testkit
