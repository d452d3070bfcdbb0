// The radio link window's Observe items: the view drawn in its picture with the caption in a box at
// the top, the meters at the levels the Profile view shows, the check marks moved, the lists held while it draws and the link
// drawn in grey on the maps; the window keeps its title.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QPointer>
#include <QTimer>
#include <tuple>
#include <vector>

#include "ConnectProgram.h"
#include "LinkProfile.h"
#include "ProgramHooks.h"
#include "RecordingTaskView.h"
#include "ScriptedAnswers.h"
#include "View3DWorld.h"
#include "frmLink.h"

using namespace orv;
using namespace orv::v3test;

namespace {

class LinkObserve : public ::testing::Test {
protected:
    void SetUp() override {
        ConnectProgram();
        StartWorld();
        SetTaskView(&rec);
        PlaceUnitAt(1, 50, 5, "Alpha");
        PlaceUnitAt(2, 50, 95, "Bravo");
        source = SourcePicture([](int, int) { return qRgb(0, 200, 0); });
        SetLinkOnMapsDrawer([this](int16_t a, int16_t b, QColor c) { drawn.emplace_back(a, b, c); });
        LinkUnitA = 1;
        LinkUnitB = 2;
        w = new frmLink;
        w->show();
    }
    void TearDown() override {
        delete w;
        for (frmPic* p : PictureWindows()) delete p;
        SetLinkOnMapsDrawer(nullptr);
        ResetProgramHooks();
        SetTaskView(nullptr);
        TaskState = 0;
        lib32::Unload();
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
    testkit::RecordingTaskView rec;
    frmPic* source = nullptr;
    QPointer<frmLink> w;
    std::vector<std::tuple<int16_t, int16_t, QColor>> drawn;
};

TEST_F(LinkObserve, TheViewCarriesItsCaptionInABoxAtTheTop) {
    ASSERT_TRUE(w->viewAction(1)->isChecked());
    ASSERT_TRUE(w->cursorShown());
    // The Profile view's meters read the levels at the link's ends.
    const QString profileMeters[2] = {w->meterCaption(0), w->meterCaption(1)};
    bool listsHeld = false;
    QTimer::singleShot(0, [&] {
        listsHeld = !w->txList()->isEnabled() && !w->rxList()->isEnabled() && !w->netList()->isEnabled();
    });
    drawn.clear();
    w->observeAction(2)->trigger();  // 10 degrees
    EXPECT_TRUE(listsHeld);
    EXPECT_FLOAT_EQ(LastObserveAngle, 10);

    EXPECT_EQ(w->windowTitle(), "Radio Link");
    const QString caption = " Bravo as seen from Alpha ";
    EXPECT_EQ(w->caption(), caption);
    const QRect box = w->captionBox();
    const QFontMetrics fm(w->font());
    EXPECT_EQ(box.top(), 0);
    EXPECT_EQ(box.width(), fm.horizontalAdvance(caption) + 2);
    EXPECT_EQ(box.height(), qRound(1.2 * fm.height()));
    EXPECT_EQ(box.left(), (w->pictureSize().width() - box.width()) / 2);
    // The box is printed over the view, which fills the rest of the picture.
    const QImage shown = w->shownPicture();
    EXPECT_EQ(shown.pixel(box.left() + 1, box.top() + 1), qRgb(255, 255, 255));
    EXPECT_NE(shown.pixel(2, 2), qRgb(255, 255, 255));
    EXPECT_NE(shown.pixel(2, 2), QColor(LinkViewBackground).rgb());

    EXPECT_FALSE(w->cursorShown());
    // The view of the same link reads the same levels.
    EXPECT_EQ(w->meterCaption(0), profileMeters[0]);
    EXPECT_EQ(w->meterCaption(1), profileMeters[1]);
    EXPECT_NE(w->meterCaption(1), "S-100");
    for (int i : {1, 4, 5, 6}) EXPECT_FALSE(w->viewAction(i)->isChecked()) << i;
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(w->observeAction(i)->isChecked(), i == 2) << i;
    for (QComboBox* c : {w->txList(), w->rxList(), w->netList()}) EXPECT_TRUE(c->isEnabled());
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), std::make_tuple(int16_t(1), int16_t(2), QColor(200, 200, 200)));

    // Another field of view moves the mark; the Profile view takes the box away again.
    w->observeAction(5)->trigger();
    EXPECT_FLOAT_EQ(LastObserveAngle, 80);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(w->observeAction(i)->isChecked(), i == 5) << i;
    w->menu2_Click(1);
    EXPECT_TRUE(w->viewAction(1)->isChecked());
    EXPECT_TRUE(w->caption().isEmpty());
    EXPECT_TRUE(w->captionBox().isNull());
    EXPECT_TRUE(w->cursorShown());
    EXPECT_EQ(w->windowTitle(), "Radio Link");
}

// The ends are at least unit 1; a view that cannot be drawn (the target off the map) still gives the
// lists back and names the pair.
TEST_F(LinkObserve, AViewThatCannotBeDrawnGivesTheListsBack) {
    LinkUnitA = 0;
    Units(2).Longitude = kEast + 1;
    drawn.clear();
    w->observeAction(4)->trigger();
    EXPECT_EQ(LinkUnitA, 1);
    EXPECT_EQ(w->caption(), " Bravo as seen from Alpha ");
    for (QComboBox* c : {w->txList(), w->rxList(), w->netList()}) EXPECT_TRUE(c->isEnabled());
    EXPECT_EQ(w->windowTitle(), "Radio Link");
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(std::get<2>(drawn[0]), QColor(200, 200, 200));
}

}  // namespace
