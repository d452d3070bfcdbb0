// The 3D view model: clamps and defaults, the centre of the grid, the projection and its depth
// limit, the projection onto a 3D picture window (with its own view, never the one being edited),
// the painting order by direction, the posts from one thread and several, and the preview box.
#include <gtest/gtest.h>

#include "ScriptedAnswers.h"
#include "View3DWorld.h"
#include "frm3Dpic.h"

using namespace orv;
using namespace orv::v3test;

namespace {

class Projection : public ::testing::Test {
protected:
    void SetUp() override { StartWorld(); }
    void TearDown() override {
        for (frmPic* w : PictureWindows()) delete w;
    }
    testkit::TempWorkspace ws;
    testkit::ScriptedAnswers answers;
};

TEST_F(Projection, ClampsTheSixFieldsOnly) {
    View3D.theta = 360, View3D.phi = 90, View3D.aper = 0, View3D.amplx = 0, View3D.disto = 5000;
    View3D.size = 0, View3D.ofx = -50, View3D.ofy = 99999, View3D.width = 7, View3D.height = 9;
    SetView3D(true);
    EXPECT_EQ(View3D.theta, 359);
    EXPECT_EQ(View3D.phi, 89);
    EXPECT_EQ(View3D.aper, 1);
    EXPECT_FLOAT_EQ(View3D.amplx, 0.001f);
    EXPECT_EQ(View3D.disto, 2000);
    EXPECT_FLOAT_EQ(View3D.size, 0.1f);
    EXPECT_EQ(View3D.ofx, -50);
    EXPECT_EQ(View3D.ofy, 99999);
    EXPECT_EQ(View3D.width, 7);
    EXPECT_EQ(View3D.height, 9);
}

TEST_F(Projection, DefaultsKeepTheMeanElevation) {
    View3D.hmoy = 321;
    SetView3D(false);
    EXPECT_EQ(View3D.theta, 10);
    EXPECT_EQ(View3D.phi, 40);
    EXPECT_EQ(View3D.disto, 850);
    EXPECT_EQ(View3D.hmoy, 321);
    EXPECT_GT(View3D.width, 0);
    EXPECT_EQ(View3D.ofx, View3D.width / 2.0f);
}

TEST_F(Projection, GridCentreRoundsHalfToEven) {
    const View3DRecord v;
    EXPECT_EQ(ComputeViewTerms3D(v, 513, 513).cx, 256);  // 256.5
    EXPECT_EQ(ComputeViewTerms3D(v, 511, 511).cy, 256);  // 255.5
}

TEST_F(Projection, CentreAtMeanElevationLandsOnTheOffsets) {
    View3D.ofx = 300.4f, View3D.ofy = 200.6f, View3D.hmoy = 50;
    SetView3D(true);
    int32_t x = -1, y = -1;
    ASSERT_TRUE(Project3D(ViewTerms3D.cx, ViewTerms3D.cy, 50, x, y));
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 201);
    // Higher ground rises on the screen; ground behind the centre (north, looking north) lies higher
    // on the screen too.
    int32_t hx, hy, nx, ny;
    ASSERT_TRUE(Project3D(ViewTerms3D.cx, ViewTerms3D.cy, 500, hx, hy));
    EXPECT_LT(hy, y);
    ASSERT_TRUE(Project3D(ViewTerms3D.cx, ViewTerms3D.cy + 20, 50, nx, ny));
    EXPECT_LT(ny, y);
}

TEST_F(Projection, DepthOfExactlyOneIsBehindTheViewer) {
    ViewTerms3DRecord t;  // looking straight down: depth = depth0 - dz
    t.cP = 1, t.sTsP = 0, t.mcTsP = 0, t.q3 = 1, t.hmoy = 0, t.depth0 = 10;
    int32_t x = 77, y = 88;
    EXPECT_FALSE(Project3D(t, t.cx, t.cy, 9, x, y));  // depth 1
    EXPECT_EQ(x, 77);
    EXPECT_EQ(y, 88);
    EXPECT_TRUE(Project3D(t, t.cx, t.cy, 8.9f, x, y));
    EXPECT_FALSE(Project3D(t, t.cx, t.cy, 20, x, y));
}

frmPic* View3DWindow() {
    frmPic* w = NewPictureWindow();
    w->Pictype = Pic3D;
    w->lon1 = w->lon4 = kWest, w->lon2 = w->lon3 = kEast;
    w->lat1 = w->lat2 = kNorth, w->lat3 = w->lat4 = kSouth;
    w->amplx = 2, w->phi = 30, w->theta = 0, w->disto = 800, w->aper = 1, w->PicData::size = kHeightKm;
    w->ofx = 400, w->ofy = 300, w->hmoy = 0, w->w3 = 100, w->h3 = 100;
    w->q3 = 2 / kHeightKm * 100 / 1000;
    return w;
}

TEST_F(Projection, OntoAPictureWithItsOwnViewLeavingTheEditedOneAlone) {
    frmPic* w = View3DWindow();
    View3D.theta = 123, View3D.ofx = 5;  // being edited in the dialog
    SetView3D(true);
    const View3DRecord edited = View3D;
    const ViewTerms3DRecord editedTerms = ViewTerms3D;
    float x = 0, y = 0;
    // The map centre at the picture's mean elevation lands on its offsets.
    ASSERT_TRUE(MapTo3DPicture(w, (kWest + kEast) / 2, (kNorth + kSouth) / 2, 0, x, y));
    EXPECT_EQ(x, 400);
    EXPECT_EQ(y, 300);
    EXPECT_EQ(View3D.theta, edited.theta);
    EXPECT_EQ(View3D.ofx, edited.ofx);
    EXPECT_EQ(ViewTerms3D.sinT, editedTerms.sinT);
    // Edges are inside, a hair beyond is not; a map picture is never projected.
    EXPECT_TRUE(MapTo3DPicture(w, kWest, kSouth, 0, x, y));
    EXPECT_FALSE(MapTo3DPicture(w, kWest - 0.001f, kSouth, 0, x, y));
    EXPECT_FALSE(MapTo3DPicture(w, kWest, kNorth + 0.001f, 0, x, y));
    w->Pictype = PicMap;
    EXPECT_FALSE(MapTo3DPicture(w, kWest, kSouth, 0, x, y));
}

TEST_F(Projection, CellsArePaintedFromTheFarSide) {
    struct Case {
        float theta;
        bool rowsOuter, outerUp, innerUp;
    };
    // Looking north: northern row first, east to west; south: row 0 first, west to east; north-east:
    // column-major from the eastern column and the northern row.
    for (const Case& c : {Case{0, true, false, false}, Case{180, true, true, true}, Case{45, false, false, false},
                          Case{100, false, false, true}, Case{150, true, true, false}, Case{230, false, true, true},
                          Case{300, false, true, false}, Case{359, true, false, true}}) {
        const CellOrder3D o = CellOrderFor(c.theta);
        EXPECT_TRUE(o.valid);
        EXPECT_EQ(o.rowsOuter, c.rowsOuter) << c.theta;
        EXPECT_EQ(o.outerUp, c.outerUp) << c.theta;
        EXPECT_EQ(o.innerUp, c.innerUp) << c.theta;
    }
    EXPECT_FALSE(CellOrderFor(361).valid);
}

TEST_F(Projection, PostsFromOneThreadAndSeveral) {
    ElevationGrid g(400, 1000);
    for (int y = 0; y < 1000; ++y)
        for (int x = 0; x < 400; ++x) g.at(x, y) = int16_t((x * 37 + y * 11) % 900);
    View3DRecord v;
    v.phi = 89, v.disto = 200, v.ofx = 400, v.ofy = 300, v.amplx = 3, v.size = 3;  // near posts behind
    const ViewTerms3DRecord t = ComputeViewTerms3D(v, 399, 999);
    const ProjectedPosts one = ProjectGridPosts(t, g, 1);
    const ProjectedPosts many = ProjectGridPosts(t, g, 4);
    EXPECT_EQ(one.px, many.px);
    EXPECT_EQ(one.py, many.py);
    EXPECT_EQ(one.ok, many.ok);
    EXPECT_NE(std::count(one.ok.begin(), one.ok.end(), 0), 0);
}

TEST_F(Projection, PreviewBoxFollowsThePictureShape) {
    EXPECT_EQ(PreviewBox3D(400, 400), QRect(40, 8, 145, 145));
    const QRect wide = PreviewBox3D(800, 400);
    EXPECT_EQ(wide.width(), 209);
    EXPECT_EQ(wide.left(), 8);
    EXPECT_NEAR(wide.height(), 105.5, 1);
    EXPECT_NEAR(wide.top() + wide.height() / 2.0, 8 + 72.5, 1);
}

}  // namespace
