// Where new and restored windows open, on the sample project on a desktop of 1024 x 768 pixels with
// the main window at its first-start placement (three quarters of the screen): every picture window
// (new pictures, the world map, 3D and stereo pictures, the observation views) lies inside the main
// window's frame at the size that shows its whole picture as far as the frame has room, also the
// pictures a networks file reopens at the next start; the network manager lies on the screen with
// its lists filled; the radio link window and the elevation grid window open in the main window's
// picture area, clear of its menus and toolbar.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

#include "AppSettings.h"
#include "LinkModel.h"
#include "NetModel.h"
#include "NetworksFile.h"
#include "PicCursor.h"
#include "PictureOpen.h"
#include "SampleProgram.h"
#include "ScriptedAnswers.h"
#include "Settings.h"
#include "StereoPicture.h"
#include "Task.h"
#include "ToolStrip.h"
#include "WorldMap.h"
#include "frm3Dpic.h"
#include "frmGrid.h"
#include "frmLink.h"
#include "frmMain.h"
#include "frmManager.h"
#include "frmPic.h"

using namespace orv;

namespace {

using testkit::kSampleNet;

// Lets events run until `done` holds, for at most `ms` milliseconds.
bool WaitFor(const std::function<bool()>& done, int ms = 120000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::processEvents();
    return done();
}

bool WaitIdle() {
    return WaitFor([] { return TaskState == 0; });
}

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Every picture window lies inside the frame, at the size that shows its whole picture as far as
// the frame has room.
void ExpectEveryPictureInside(frmMain* main) {
    const QRect area = main->mdiArea()->viewport()->rect();
    ASSERT_FALSE(area.isEmpty());
    for (frmPic* w : PictureWindows()) {
        SCOPED_TRACE(w->caption().toStdString());
        QWidget* frame = w->frame();
        ASSERT_TRUE(frame->isVisible());
        ASSERT_FALSE(frame->isMaximized());
        const QRect g = frame->geometry();
        EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << " x " << g.height()
                                      << " in " << area.width() << " x " << area.height();
        const QSize whole = w->Picture1->size() + (frame->size() - w->QWidget::size());
        EXPECT_GE(g.width(), std::min(whole.width(), area.width())) << "picture " << w->Picture1->width();
        EXPECT_GE(g.height(), std::min(whole.height(), area.height())) << "picture " << w->Picture1->height();
    }
}

// A picture file of `size`, white.
QString PictureFile(const testkit::TempWorkspace& ws, const QString& name, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QString path = ws.file(name);
    EXPECT_TRUE(img.save(path));
    return path;
}

class WindowPlacement : public ::testing::Test {
public:
    static void SetUpTestSuite() { testkit::PrepareProgram(); }
    void SetUp() override {
        ASSERT_TRUE(QFile::exists(kSampleNet)) << kSampleNet.toStdString();
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
        answers.setFallback(MsgResult::No);
        main = testkit::StartOnSample();
        ASSERT_NE(main, nullptr);
        main->show();
        ASSERT_TRUE(WaitIdle());
        ASSERT_FALSE(PictureWindows().empty());
        map = PictureWindows().front();
    }
    void TearDown() override {
        TaskState = 0;
        main.reset();
    }
    // Makes the sample's map picture the active window, the source of the 3D and stereo pictures.
    void activateMap() {
        ASSERT_FALSE(map.isNull());
        ActivatePictureWindow(map);
        CurrentPicture = map;
    }

    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    std::unique_ptr<frmMain> main;
    QPointer<frmPic> map;
};

// Each way a picture window is made, twice, after two new pictures took the room beside the map.
TEST_F(WindowPlacement, NewPictureWindowsOpenInsideTheFrameShowingTheirPictures) {
    const struct Opener {
        const char* name;
        std::function<void(WindowPlacement&)> open;
    } openers[] = {
        {"new picture", [](WindowPlacement&) { ASSERT_NE(OpenPicture(QString(), -1), nullptr); }},
        {"wide picture file",
         [](WindowPlacement& t) {
             static int n = 0;
             const QString name = QStringLiteral("wide%1.png").arg(++n);
             ASSERT_NE(OpenPicture(PictureFile(t.ws, name, QSize(700, 200)), 2), nullptr);
         }},
        {"world map", [](WindowPlacement&) { ASSERT_NE(ShowWorldMap(), nullptr); }},
        {"3D picture",
         [](WindowPlacement& t) {
             t.activateMap();
             QTimer::singleShot(0, [] {
                 if (auto* d = qobject_cast<frm3Dpic*>(QApplication::activeModalWidget())) d->applyButton->click();
             });
             Show3DDialog(true);
             ASSERT_TRUE(WaitIdle());
         }},
        {"stereo picture",
         [](WindowPlacement& t) {
             t.activateMap();
             MakeStereoPicture();
             ASSERT_TRUE(WaitIdle());
         }},
        {"observation view in a large window", [](WindowPlacement&) {}},
        {"stereo observation view", [](WindowPlacement&) {}},
    };
    for (const Opener& o : openers) {
        SCOPED_TRACE(o.name);
        const std::string name = o.name;
        const bool observation = name.find("observation") != std::string::npos;
        for (int i = 0; i < 2; ++i) {
            const size_t before = PictureWindows().size();
            if (observation) {
                // The radio link window's View > Observe > "Large window" or "Stereo view".
                OpenRadioLink(1, 2);
                ASSERT_NE(LinkWindow(), nullptr);
                QAction* item = LinkWindow()->observeAction(name.find("stereo") != std::string::npos ? 7 : 6);
                ASSERT_NE(item, nullptr);
                item->trigger();
                ASSERT_TRUE(WaitFor([&] { return PictureWindows().size() > before && TaskState == 0; }));
            } else {
                o.open(*this);
            }
            if (name != "world map") {
                ASSERT_EQ(PictureWindows().size(), before + 1);
            }
            ExpectEveryPictureInside(main.get());
        }
    }
}

// The networks file lists the open pictures; the next start reopens them inside the frame.
TEST_F(WindowPlacement, PicturesReopenedAtTheNextStartLieInsideTheFrame) {
    for (const auto& [name, size] : {std::pair{"wide.png", QSize(700, 200)}, std::pair{"tall.png", QSize(200, 600)},
                                     std::pair{"small.png", QSize(160, 120)}})
        ASSERT_NE(OpenPicture(PictureFile(ws, QString::fromLatin1(name), size), 2), nullptr);
    ASSERT_EQ(PictureWindows().size(), 4u);
    const QString project = ws.file("four.net");
    ASSERT_TRUE(SaveNetworks(project));
    // File > Exit: the placement and the last project are written.
    answers.push(MsgResult::Yes);
    main->close();
    ASSERT_FALSE(main->isVisible());
    main.reset();
    ASSERT_TRUE(PictureWindows().empty());

    // The second start opens the last project with its pictures.
    main = StartProgram(QString());
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(CurrentNetFile, project);
    ASSERT_EQ(PictureWindows().size(), 4u);
    ExpectEveryPictureInside(main.get());
}

// Tools > "Network manager": the whole window on the screen, its lists filled for the current net.
TEST_F(WindowPlacement, TheNetworkManagerOpensOnTheScreenWithItsListsFilled) {
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<frmManager*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        // Closed whatever the checks find.
        const auto close = qScopeGuard([w] { w->reject(); });
        checked = true;
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect g = w->frameGeometry();
        EXPECT_TRUE(free.contains(g)) << g.x() << "," << g.y() << " " << g.width() << " x " << g.height();
        // The Network view of the current net: its units and their systems.
        EXPECT_TRUE(w->viewOptions[0]->isChecked());
        ASSERT_EQ(w->itemList->count(), Nets.upper());
        EXPECT_EQ(w->itemList->currentRow(), CurrentNet - 1);
        int members = 0;
        for (int u = 1; u <= Units.upper(); ++u) members += Membership(CurrentNet, u) > 0 ? 1 : 0;
        ASSERT_GT(members, 0);
        EXPECT_EQ(w->leftList->count(), members);
        EXPECT_GT(w->rightList->count(), 0);
    });
    QAction* item = main->action(QStringLiteral("mnuManager"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(checked);
}

// Tools > "Radio link": in the main window's picture area, clear of its menus and toolbar; a place
// the user left it at is kept, one over the menus is not.
TEST_F(WindowPlacement, TheLinkWindowOpensInThePictureAreaClearOfTheMenus) {
    const QRect area = GlobalRect(main->mdiArea()->viewport());
    const QRect bars = GlobalRect(main->menuBar()) | GlobalRect(main->toolStrip());
    const auto openAndCheck = [&](const QPoint& expected) {
        OpenRadioLink(1, 2);
        frmLink* w = LinkWindow();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
        const QRect g = w->frameGeometry();
        EXPECT_EQ(g.topLeft(), expected);
        EXPECT_FALSE(g.intersects(bars)) << g.x() << "," << g.y();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(g));
        // Closed, the window goes; the next opening makes a new one.
        QPointer<frmLink> closed = w;
        CloseRadioLink();
        ASSERT_TRUE(WaitFor([&] {
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed.isNull();
        }));
    };
    // The first time (nothing stored), and with a place stored over the menus.
    {
        SCOPED_TRACE("first time");
        openAndCheck(area.topLeft());
    }
    WriteSetting(QStringLiteral("LinkLeft"), QString::number(bars.left() * 15));
    WriteSetting(QStringLiteral("LinkTop"), QString::number(bars.top() * 15));
    {
        SCOPED_TRACE("stored over the menus");
        openAndCheck(area.topLeft());
    }
    // A place of the user's that leaves the menus free is kept.
    const QPoint own(40, bars.bottom() + 30);
    WriteSetting(QStringLiteral("LinkLeft"), QString::number(own.x() * 15));
    WriteSetting(QStringLiteral("LinkTop"), QString::number(own.y() * 15));
    {
        SCOPED_TRACE("stored by the user");
        openAndCheck(own);
    }
}

// View > "Elevation grid": the grid window opens in the main window's picture area with its
// bottom-right corner at 97 % and 95 % of the area, clear of the menus and toolbar; turning its zoom
// view on keeps it in the area; a place over the menus the user left it at is not kept.
TEST_F(WindowPlacement, TheElevationGridOpensInThePictureAreaClearOfTheMenus) {
    const QRect area = GlobalRect(main->mdiArea()->viewport());
    const QRect bars = GlobalRect(main->menuBar()) | GlobalRect(main->toolStrip());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QAction* item = main->action(QStringLiteral("mnuViewGrid"));
    ASSERT_NE(item, nullptr);
    const auto reset = qScopeGuard([] { ResetElevationGrid(); });
    // Never placed yet in this run.
    ResetElevationGrid();
    item->setChecked(true);
    const auto open = [&]() -> frmGrid* {
        MoveCursor(CursorLon, CursorLat);
        QApplication::processEvents();
        frmGrid* grid = ElevationGridWindow();
        return grid && grid->isVisible() ? grid : nullptr;
    };
    frmGrid* grid = open();
    ASSERT_NE(grid, nullptr);
    QRect g = grid->frameGeometry();
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << " x " << g.height();
    EXPECT_FALSE(g.intersects(bars));
    EXPECT_EQ(g.left() + g.width(), area.left() + std::lround(0.97 * area.width()));
    EXPECT_EQ(g.top() + g.height(), area.top() + std::lround(0.95 * area.height()));
    // The zoom view makes it wider: it moves left to stay in the area.
    grid->toggleZoom();
    QApplication::processEvents();
    g = grid->frameGeometry();
    EXPECT_GT(g.width(), 151);
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << " x " << g.height();
    // Left by the user over the menus and closed (Esc): the next cursor move opens it in the area.
    grid->move(bars.topLeft());
    QApplication::processEvents();
    QPointer<frmGrid> closed = grid;
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
    }));
    grid = open();
    ASSERT_NE(grid, nullptr);
    g = grid->frameGeometry();
    EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << " x " << g.height();
    EXPECT_FALSE(g.intersects(bars));
    // A place of the user's clear of the menus is kept, also outside the area.
    const QPoint own(screen.left() + 4, screen.bottom() - g.height() - 4);
    grid->move(own);
    QApplication::processEvents();
    closed = grid;
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed.isNull();
    }));
    grid = open();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->frameGeometry().topLeft(), own);
}

}  // namespace
