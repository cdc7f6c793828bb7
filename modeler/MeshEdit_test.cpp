/*
 * Drives the mesh-edit record as a plug-in does, through the function pointers of `op`, on a real
 * Host, then checks the answers and the scene, undo depth and journal left behind. Begin must come
 * first, because the other helpers call through the `op` it stores. Points are added before the
 * polygons that name them, and Done closes the edit. Done leaves `op` set, so tests can go on
 * calling an ended operation. One Host lives through a whole test, so handles and elements of one
 * edit carry over into the next.
 */
#include "modeler/MeshEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "modeler/Host.h"

namespace modeler {
namespace {

constexpr unsigned int kColr = SDK_ID4('C', 'O', 'L', 'R');

class MeshEditTest : public ::testing::Test {
 protected:
  // Overwrites `op`, so a test that still needs an earlier record must copy the pointer first.
  // While an edit is open the host answers null, and that null would land in `op`.
  st_MeshEditOp* Begin(int mode = OPSEL_USER) {
    op = host.BeginEdit(mode, EditKind::kCommand);
    return op;
  }
  // The pointer returned is an element id in disguise: it may be compared and passed back, but
  // never dereferenced.
  st_GCoreVertex* Add(double x, double y, double z) {
    const double p[3] = {x, y, z};
    return op->addPoint(op->state, p);
  }
  // `v` must hold at least four handles. A null surface is passed on unchanged and selects the
  // current surface.
  st_GCorePolygon* Quad(st_GCoreVertex* const* v, const char* surface = "S") {
    return op->addFace(op->state, surface, 4, v);
  }
  void Done(int error = EDERR_NONE, int selm = 0) { op->done(op->state, error, selm); }
  // `n` is the layer's own number, counted from 1, whereas `layerNum` and the records' `layer`
  // count from 0. The layer must exist, since the result of FindLayer is dereferenced directly.
  Layer& L(int n) { return *host.scene.CurrentObject().FindLayer(n); }

  Host host;
  st_MeshEditOp* op = nullptr;
};

// Collect ignores its data argument and appends here, so this must point at a living vector before
// a scan that reaches any polygon.
std::vector<st_GCorePolygon*>* collected = nullptr;
// Returning 0 keeps the scan going; any other value would end it early and leave the list short.
int Collect(void*, const st_EDPolygonInfo* info) {
  collected->push_back(info->pol);
  return 0;
}

TEST_F(MeshEditTest, AddsPointsAndFacesWithSurfacesAndTags) {
  Begin();
  EXPECT_EQ(op->layerNum, 0);
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(1, 0, 0), Add(1, 1, 0), Add(0, 1, 0)};
  st_GCorePolygon* q = Quad(v);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(op->polTag(op->state, q, kColr, "Red"), EDERR_NONE);
  const st_EDPolygonInfo* info = op->polyInfo(op->state, q);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->numPnts, 4);
  EXPECT_EQ(info->points[2], v[2]);
  EXPECT_EQ(info->type, POLY_FACE);
  EXPECT_STREQ(info->surface, "S");
  EXPECT_STREQ(op->polyTag(op->state, q, kColr), "Red");
  EXPECT_EQ(op->polyTag(op->state, q, SDK_ID4('N', 'O', 'N', 'E')), nullptr);
  // Equal surface names arrive as the same text.
  st_GCorePolygon* q2 = Quad(v);
  // These are `const char*` values, so the comparison is of addresses, not of letters: both
  // polygons must share one stored text.
  EXPECT_EQ(op->polyInfo(op->state, q2)->surface, op->polyInfo(op->state, q)->surface);
  // A null surface gives the current one.
  host.SetCurrentSurface("Current");
  EXPECT_STREQ(op->polyInfo(op->state, Quad(v, nullptr))->surface, "Current");
  Done();
  EXPECT_EQ(L(1).points.size(), 4u);
  EXPECT_EQ(L(1).polygons.size(), 3u);
  EXPECT_NE(host.scene.CurrentObject().FindSurface("Current"), nullptr);
  // All the calls between Begin and Done together make a single undo step.
  EXPECT_EQ(host.UndoDepth(), 1u);
}

TEST_F(MeshEditTest, TagTextsAnsweredStayValidUntilTheEditEnds) {
  Begin();
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(1, 0, 0), Add(1, 1, 0), Add(0, 1, 0)};
  st_GCorePolygon* q = Quad(v);
  op->polTag(op->state, q, kColr, "Red");
  const char* red = op->polyTag(op->state, q, kColr);
  // Answered again without a copy, and kept when replaced or removed; new
  // polygons moving the polygon records do not move the texts.
  EXPECT_EQ(op->polyTag(op->state, q, kColr), red);
  op->polTag(op->state, q, kColr, "Blue");
  const char* blue = op->polyTag(op->state, q, kColr);
  for (int i = 0; i < 100; ++i) Quad(v);
  EXPECT_EQ(op->polyTag(op->state, q, kColr), blue);
  // A null text removes the tag. By now "Red" has been replaced and "Blue" removed, yet both
  // pointers are read below; they hold because the old map nodes are moved aside whole instead of
  // being freed.
  op->polTag(op->state, q, kColr, nullptr);
  EXPECT_STREQ(red, "Red");
  EXPECT_STREQ(blue, "Blue");
  EXPECT_EQ(op->polyTag(op->state, q, kColr), nullptr);
  Done();
}

TEST_F(MeshEditTest, HandlesStayValidForTheWholeEditAlsoWhenRemoved) {
  Begin();
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(1, 0, 0), Add(1, 1, 0), Add(0, 1, 0)};
  st_GCoreVertex* lone = Add(5, 5, 5);
  st_GCorePolygon* a = Quad(v);
  // b shares v[0] and v[1] with a, so those two have two users each, `lone` has one, and v[2] and
  // v[3] belong to a alone.
  st_GCoreVertex* tri[3] = {v[0], v[1], lone};
  st_GCorePolygon* b = op->addFace(op->state, "S", 3, tri);
  // Remove polygon a and all its points, as a mirror's Remove does.
  for (st_GCoreVertex* p : v) EXPECT_EQ(op->remPoint(op->state, p), EDERR_NONE);
  // The points were removed while a still used them, so they stayed alive through their use count.
  // Removing a lowers that count: v[0] and v[1] drop from 2 to 1 and live on, v[2] and v[3] drop
  // to 0 and are gone.
  EXPECT_EQ(op->remPoly(op->state, a), EDERR_NONE);
  EXPECT_EQ(op->remPoly(op->state, a), EDERR_NONE);  // twice is harmless
  EXPECT_EQ(op->polyInfo(op->state, a), nullptr);
  EXPECT_EQ(op->polyTag(op->state, a, kColr), nullptr);
  EXPECT_EQ(op->polTag(op->state, a, kColr, "x"), EDERR_BADARGS);
  // Points still used by b stay; the others are gone.
  EXPECT_NE(op->pointInfo(op->state, v[0]), nullptr);
  EXPECT_NE(op->pointInfo(op->state, v[1]), nullptr);
  EXPECT_EQ(op->pointInfo(op->state, v[2]), nullptr);
  // The three are v[0], v[1] and `lone`, the corners of b.
  EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL), 3);
  EXPECT_EQ(op->polyCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL), 1);
  // A removed template still gives its data.
  op->polTag(op->state, b, kColr, "Blue");
  st_GCoreVertex* two[2] = {v[0], lone};
  st_GCorePolygon* c = op->addPoly(op->state, SDK_ID4('C', 'U', 'R', '2'), b, nullptr, 2, two);
  ASSERT_NE(c, nullptr);
  // c was given no tag of its own, so "Blue" can only have come from b.
  EXPECT_STREQ(op->polyTag(op->state, c, kColr), "Blue");
  Done();
  EXPECT_EQ(L(1).points.size(), 3u);
  EXPECT_EQ(L(1).polygons.size(), 2u);
  // After the edit the handles are simply unknown.
  EXPECT_EQ(op->polyInfo(op->state, a), nullptr);
  EXPECT_NE(op->polyInfo(op->state, b), nullptr);
}

TEST_F(MeshEditTest, RecordsAnsweredStayInPlaceAndShowTheirElement) {
  Begin();
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(1, 0, 0), Add(1, 1, 0), Add(0, 1, 0)};
  st_GCorePolygon* q = Quad(v);
  // Both pointers are held across everything below. The test makes over 32,000 handles and a
  // record block covers 1024, so the directory of polygon blocks has to grow while `quad` points
  // into its first ones.
  const st_EDPointInfo* first = op->pointInfo(op->state, v[1]);
  const st_EDPolygonInfo* quad = op->polyInfo(op->state, q);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(quad, nullptr);
  // Thousands of triangles, each over points of its own, then one polygon
  // of more corners than a block of corner lists holds: every record keeps
  // its own corners.
  std::vector<st_GCorePolygon*> tris;
  std::vector<std::vector<st_GCoreVertex*>> corners;
  // A triangle takes four handles, three points and the face, so this loop spends 12,000. Asking
  // for each record at once also carves its three corners between the adds, 9000 slots in all.
  for (int i = 0; i < 3000; ++i) {
    std::vector<st_GCoreVertex*> t = {Add(i, 0, 1), Add(i, 1, 1), Add(i, 2, 1)};
    tris.push_back(op->addFace(op->state, "T", 3, t.data()));
    corners.push_back(t);
    ASSERT_NE(op->polyInfo(op->state, tris.back()), nullptr);
  }
  std::vector<st_GCoreVertex*> ring;
  // The angle runs from 0 to 1.9999 radians, less than a full turn, so no two points of the ring
  // coincide.
  for (int i = 0; i < 20000; ++i) ring.push_back(Add(std::cos(i * 1e-4), std::sin(i * 1e-4), 2));
  st_GCorePolygon* big = op->addFace(op->state, "B", static_cast<int>(ring.size()), ring.data());
  const st_EDPolygonInfo* bigInfo = op->polyInfo(op->state, big);
  ASSERT_NE(bigInfo, nullptr);
  ASSERT_EQ(bigInfo->numPnts, 20000);
  EXPECT_TRUE(std::equal(ring.begin(), ring.end(), bigInfo->points));
  // Looking the triangles up only after the big polygon shows that its 20,000 corners did not run
  // over lists carved earlier.
  for (std::size_t i = 0; i < tris.size(); ++i) {
    const st_EDPolygonInfo* info = op->polyInfo(op->state, tris[i]);
    ASSERT_EQ(info->numPnts, 3);
    EXPECT_TRUE(std::equal(corners[i].begin(), corners[i].end(), info->points)) << "triangle " << i;
    EXPECT_STREQ(info->surface, "T");
  }
  // Answered again at the same address, with what changed since.
  const double moved[3] = {7, 8, 9};
  op->pntMove(op->state, v[1], moved);
  op->polSelect(op->state, q, 1);
  // This call is more than an address check: a record shows its element as last answered, so
  // `first` shows the new position only once the point has been asked for again. The same holds
  // for `quad` and its flags below.
  EXPECT_EQ(op->pointInfo(op->state, v[1]), first);
  EXPECT_EQ(first->position[0], 7);
  EXPECT_EQ(first->pnt, v[1]);
  EXPECT_EQ(op->polyInfo(op->state, q), quad);
  EXPECT_EQ(quad->flags, EDDF_SELECT);
  EXPECT_EQ(quad->points[3], v[3]);
  EXPECT_EQ(quad->numPnts, 4);
  Done();
}

TEST_F(MeshEditTest, UnknownHandlesAndBadArgumentsAreRefused) {
  Begin();
  st_GCoreVertex* v[3] = {Add(0, 0, 0), Add(1, 0, 0), Add(0, 1, 0)};
  // No element has this id. The handles are only looked up, never followed, so a wild value must
  // come back as unknown instead of crashing.
  auto* junkV = reinterpret_cast<st_GCoreVertex*>(std::uintptr_t{0xdeadbeef});
  auto* junkP = reinterpret_cast<st_GCorePolygon*>(std::uintptr_t{0xdeadbeef});
  EXPECT_EQ(op->pointInfo(op->state, junkV), nullptr);
  EXPECT_EQ(op->pointInfo(op->state, nullptr), nullptr);
  EXPECT_EQ(op->polyInfo(op->state, junkP), nullptr);
  EXPECT_EQ(op->remPoint(op->state, junkV), EDERR_BADARGS);
  EXPECT_EQ(op->remPoly(op->state, junkP), EDERR_BADARGS);
  // A polygon id is not a point id.
  st_GCorePolygon* p = op->addFace(op->state, "S", 3, v);
  // The cast keeps the id and changes only the kind it claims to be, so the lookup has to tell
  // points from polygons itself.
  EXPECT_EQ(op->pointInfo(op->state, reinterpret_cast<st_GCoreVertex*>(p)), nullptr);
  st_GCoreVertex* bad[3] = {v[0], junkV, v[2]};
  // One unknown corner refuses the whole polygon; it is not built from the two good ones.
  EXPECT_EQ(op->addFace(op->state, "S", 3, bad), nullptr);
  EXPECT_EQ(op->addFace(op->state, "S", 0, v), nullptr);
  EXPECT_EQ(op->addFace(op->state, "S", -3, v), nullptr);
  EXPECT_EQ(op->addFace(op->state, "S", 3, nullptr), nullptr);
  EXPECT_EQ(op->addPoly(op->state, 0, nullptr, "S", 3, v), nullptr);
  EXPECT_EQ(op->addPoly(op->state, POLY_FACE, junkP, "S", 3, v), nullptr);
  EXPECT_EQ(op->addPoint(op->state, nullptr), nullptr);
  EXPECT_EQ(op->polTag(op->state, p, 0, "x"), EDERR_BADARGS);
  EXPECT_EQ(op->polSurf(op->state, p, nullptr), EDERR_BADARGS);
  EXPECT_EQ(op->pointScan(op->state, nullptr, nullptr, OPLYR_PRIMARY), EDERR_BADARGS);
  // The layer is refused before any callback runs, which matters here because this test never
  // points `collected` at a list.
  EXPECT_EQ(op->polyScan(op->state, &Collect, nullptr, 9), EDERR_BADLAYER);
  // A state that is not one of the host's is answered with nothing.
  auto* junkState = reinterpret_cast<st_MeshEditState*>(&host);
  // From is a bare cast, so a state has to be recognised before it is used. A count then answers 0
  // and a handle answers null.
  EXPECT_EQ(op->pointCount(junkState, OPLYR_ALL, EDCOUNT_ALL), 0);
  EXPECT_EQ(op->addPoint(junkState, nullptr), nullptr);
  // Only one edit at a time.
  EXPECT_EQ(host.BeginEdit(OPSEL_USER, EditKind::kCommand), nullptr);
  Done();
}

TEST_F(MeshEditTest, PolygonPointsMustLiveInThePrimaryLayer) {
  Begin();
  st_GCoreVertex* a = Add(0, 0, 0);
  Done();
  // Changed between edits, so a stays in layer 1 while b and c go to layer 2.
  host.scene.CurrentObject().primary = 2;
  host.scene.CurrentObject().foreground = {2};
  Begin();
  EXPECT_EQ(op->layerNum, 1);
  st_GCoreVertex* b = Add(1, 0, 0);
  st_GCoreVertex* c = Add(0, 1, 0);
  st_GCoreVertex* mixed[3] = {a, b, c};
  EXPECT_EQ(op->addFace(op->state, "S", 3, mixed), nullptr);
  // The point of layer 1 is not read through the primary layer, but through
  // all layers.
  EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL), 2);
  // The three are a from layer 1 plus b and c from layer 2. The handle of a, made in the first
  // edit, still finds its point in this one.
  EXPECT_EQ(op->pointCount(op->state, OPLYR_ALL, EDCOUNT_ALL), 3);
  EXPECT_EQ(op->pointInfo(op->state, a)->layer, 0);
  EXPECT_EQ(op->pointInfo(op->state, b)->layer, 1);
  Done();
}

TEST_F(MeshEditTest, LayerSelectorsAndSelectionModes) {
  // Layers 1 (fg, primary), 2 (bg), 3 (neither), each with one selected and
  // one unselected triangle.
  Object& o = host.scene.CurrentObject();
  // New elements go to the primary layer, so moving `primary` before each edit is what fills the
  // three layers in turn.
  for (int n = 1; n <= 3; ++n) {
    o.primary = n;
    Begin();
    st_GCoreVertex* v[3] = {Add(0, 0, n), Add(1, 0, n), Add(0, 1, n)};
    op->pntSelect(op->state, v[0], 1);
    op->polSelect(op->state, op->addFace(op->state, "S", 3, v), 1);
    op->addFace(op->state, "S", 3, v);
    Done();
  }
  o.primary = 1;
  o.foreground = {1};
  o.background = {2};
  // Each layer holds 3 points and 2 polygons, one of each selected. OPLYR_SELECT covers foreground
  // and background, giving 2 x 3 = 6 points and 2 x 2 = 4 polygons; OPLYR_ALL gives 9 and 6.
  // OPSEL_GLOBAL treats everything as selected, so its selected count is also 9 and 6, while the
  // direct mode counts the one marked element per layer, 3 and 3. Selector 7 is unknown and covers
  // nothing.
  struct Case {
    int mode, selector, count;
    int points, polys;
  } cases[] = {
      {OPSEL_USER, OPLYR_PRIMARY, EDCOUNT_ALL, 3, 2},
      {OPSEL_USER, OPLYR_PRIMARY, EDCOUNT_SELECT, 1, 1},
      {OPSEL_USER, OPLYR_FG, EDCOUNT_ALL, 3, 2},
      {OPSEL_USER, OPLYR_BG, EDCOUNT_ALL, 3, 2},
      {OPSEL_USER, OPLYR_SELECT, EDCOUNT_ALL, 6, 4},
      {OPSEL_USER, OPLYR_SELECT, EDCOUNT_SELECT, 2, 2},
      {OPSEL_USER, OPLYR_ALL, EDCOUNT_ALL, 9, 6},
      {OPSEL_GLOBAL, OPLYR_ALL, EDCOUNT_SELECT, 9, 6},
      {OPSEL_DIRECT | OPSEL_MODIFY, OPLYR_ALL, EDCOUNT_SELECT, 3, 3},
      {OPSEL_USER, 7, EDCOUNT_ALL, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.selector << " " << c.count);
    Begin(c.mode);
    EXPECT_EQ(op->pointCount(op->state, c.selector, c.count), c.points);
    EXPECT_EQ(op->polyCount(op->state, c.selector, c.count), c.polys);
    std::vector<st_GCorePolygon*> seen;
    // Set anew on each pass, since `seen` dies at the end of it.
    collected = &seen;
    op->polyScan(op->state, &Collect, nullptr, c.selector);
    // A scan visits selected and unselected polygons alike, so it is held against EDCOUNT_ALL even
    // where the case itself counts the selected ones.
    EXPECT_EQ(static_cast<int>(seen.size()),
              c.selector == 7 ? 0 : op->polyCount(op->state, c.selector, EDCOUNT_ALL));
    int selected = 0;
    // The sum fits only if polySelected answers exactly 0 or 1 and follows the edit's selection
    // mode as the count does: under OPSEL_GLOBAL all 6 polygons answer 1.
    for (st_GCorePolygon* p : seen) selected += op->polySelected(op->state, p);
    EXPECT_EQ(selected, op->polyCount(op->state, c.selector, EDCOUNT_SELECT));
    Done();
  }
}

TEST_F(MeshEditTest, SelectionQuerySitsAtPosition50) {
  Begin();
  // Reads the record as pointer-sized slots counted from 0. Compiled callers find a call by its
  // offset, so a member inserted or moved ahead of slot 50 would make them call the wrong
  // function.
  void** slots = reinterpret_cast<void**>(op);
  EXPECT_EQ(slots[50], reinterpret_cast<void*>(op->polySelected));
  EXPECT_EQ(slots[0], reinterpret_cast<void*>(op->state));
  Done();
}

// The counter includes the visit that stops the scan, so a scan that obeys leaves it at 2.
int StopAtSecond(void* data, st_GCoreVertex*) {
  int* n = static_cast<int*>(data);
  return ++*n == 2 ? 7 : 0;
}

// Adds one point per visit and never asks to stop, so a scan that also visited new points would
// not end.
int AddWhileScanning(void* data, const st_EDPointInfo*) {
  auto* o = static_cast<st_MeshEditOp*>(data);
  const double p[3] = {9, 9, 9};
  o->addPoint(o->state, p);
  return 0;
}

TEST_F(MeshEditTest, ScansStopOnACallbackCodeAndSkipWhatTheyAdd) {
  Begin();
  Add(0, 0, 0);
  Add(1, 0, 0);
  Add(2, 0, 0);
  int n = 0;
  // The callback's own code comes back unchanged, which lets a caller tell its own stop from a
  // host error.
  EXPECT_EQ(op->fastPointScan(op->state, &StopAtSecond, &n, OPLYR_PRIMARY, 0), 7);
  EXPECT_EQ(n, 2);
  // Three points are visited and each visit adds one, so the count below is 3 + 3 = 6.
  EXPECT_EQ(op->pointScan(op->state, &AddWhileScanning, op, OPLYR_PRIMARY), EDERR_NONE);
  EXPECT_EQ(op->pointCount(op->state, OPLYR_PRIMARY, EDCOUNT_ALL), 6);
  Done();
}

TEST_F(MeshEditTest, DoneWithAnErrorDropsTheEdit) {
  Begin();
  st_GCoreVertex* v[3] = {Add(0, 0, 0), Add(1, 0, 0), Add(0, 1, 0)};
  op->addFace(op->state, "S", 3, v);
  Done();
  // A full copy taken after a committed edit, so the comparison covers existing elements that were
  // moved as well as new ones that must vanish.
  const Scene before = host.scene;
  Begin();
  const double far[3] = {7, 7, 7};
  op->pntMove(op->state, v[0], far);
  Add(3, 3, 3);
  Done(EDERR_USERABORT);
  std::string why;
  EXPECT_TRUE(SameScene(before, host.scene, &why)) << why;
  // The one step belongs to the first edit; an edit dropped with an error adds none.
  EXPECT_EQ(host.UndoDepth(), 1u);
}

TEST_F(MeshEditTest, DoneSelectionRequests) {
  Begin();
  st_GCoreVertex* v[3] = {Add(0, 0, 0), Add(1, 0, 0), Add(0, 1, 0)};
  op->polSelect(op->state, op->addFace(op->state, "S", 3, v), 1);
  op->pntSelect(op->state, v[0], 1);
  Done();
  Begin();
  st_GCoreVertex* w[3] = {Add(0, 0, 1), Add(1, 0, 1), Add(0, 1, 1)};
  op->addFace(op->state, "S", 3, w);
  // The old elements must lose their selection and the new ones gain it. The first edit made
  // points 0 to 2 and polygon 0, so point 3 and polygon 1 are the first ones made by this edit.
  Done(EDERR_NONE, EDSELM_CLEARCURRENT | EDSELM_SELECTNEW);
  const Layer& l = L(1);
  EXPECT_FALSE(l.points[0].selected);
  EXPECT_FALSE(l.polygons[0].selected);
  EXPECT_TRUE(l.points[3].selected);
  EXPECT_TRUE(l.polygons[1].selected);
}

TEST_F(MeshEditTest, AnEndedOperationAnswersReadsAndRefusesWrites) {
  Begin();
  st_GCoreVertex* v[3] = {Add(0, 0, 0), Add(1, 0, 0), Add(0, 1, 0)};
  st_GCorePolygon* p = op->addFace(op->state, "S", 3, v);
  // Kept apart because the next Begin replaces `op`.
  st_MeshEditOp* ended = op;
  Done();
  Done();  // a second done is harmless
  EXPECT_EQ(ended->pointCount(ended->state, OPLYR_PRIMARY, EDCOUNT_ALL), 3);
  EXPECT_NE(ended->polyInfo(ended->state, p), nullptr);
  // The position is read through the ended operation itself, so a single line shows the read
  // answered and the write refused.
  EXPECT_EQ(ended->addPoint(ended->state, ended->pointInfo(ended->state, v[0])->position),
            nullptr);
  EXPECT_EQ(ended->remPoly(ended->state, p), EDERR_BADARGS);
  // A later edit removes the polygon; the old operation sees it gone, as a
  // mirror's staleness test needs.
  Begin();
  op->remPoly(op->state, p);
  Done();
  // An ended operation reads the current scene, not the one it left behind, so a removal made by a
  // later edit shows through it.
  EXPECT_EQ(ended->polyInfo(ended->state, p), nullptr);
}

TEST_F(MeshEditTest, WritesThroughAnEndedOperationAreJournaledAndCounted) {
  Begin();
  st_GCoreVertex* v[3] = {Add(0, 0, 0), Add(1, 0, 0), Add(0, 1, 0)};
  st_GCorePolygon* p = op->addFace(op->state, "S", 3, v);
  st_MeshEditOp* ended = op;
  Done();
  // Writes made while the edit was open do not count, so the tally starts from 0.
  EXPECT_EQ(host.StaleWrites(), 0);
  const double at[3] = {5, 5, 5};
  const float uv[2] = {0, 0};
  // Pairs the name expected in the journal with a call that returns true when refused. addFace is
  // listed as "addPoly" because that is the name its refusal is journaled under.
  const struct {
    const char* call;
    std::function<bool()> refused;
  } writes[] = {
      {"addPoint", [&] { return ended->addPoint(ended->state, at) == nullptr; }},
      {"addPoly", [&] { return ended->addFace(ended->state, "S", 3, v) == nullptr; }},
      {"remPoint", [&] { return ended->remPoint(ended->state, v[0]) == EDERR_BADARGS; }},
      {"remPoly", [&] { return ended->remPoly(ended->state, p) == EDERR_BADARGS; }},
      {"pntMove", [&] { return ended->pntMove(ended->state, v[0], at) == EDERR_BADARGS; }},
      {"polSurf", [&] { return ended->polSurf(ended->state, p, "T") == EDERR_BADARGS; }},
      {"polTag", [&] { return ended->polTag(ended->state, p, kColr, "Red") == EDERR_BADARGS; }},
      {"pntSelect", [&] { return ended->pntSelect(ended->state, v[0], 1) == EDERR_BADARGS; }},
      {"polSelect", [&] { return ended->polSelect(ended->state, p, 1) == EDERR_BADARGS; }},
      {"pntVMap", [&] { return ended->pntVMap(ended->state, v[0], SDK_ID4('T', 'X', 'U', 'V'), "UV", 2, uv) ==
                               EDERR_BADARGS; }},
  };
  int count = 0;
  for (const auto& w : writes) {
    SCOPED_TRACE(w.call);
    EXPECT_TRUE(w.refused());
    // The expected tally rises by one per row, so a write counted twice or not at all fails at its
    // own row.
    EXPECT_EQ(host.StaleWrites(), ++count);
    // Stops the test here because `back()` on an empty list is undefined.
    ASSERT_FALSE(host.journal.lines.empty());
    EXPECT_EQ(host.journal.lines.back(), std::string("warning: host called ") + w.call + " through an ended mesh edit");
  }
  // Nothing changed, and reads through it are no writes.
  EXPECT_EQ(L(1).points.size(), 3u);
  EXPECT_EQ(L(1).polygons.size(), 1u);
  EXPECT_NE(ended->polyInfo(ended->state, p), nullptr);
  EXPECT_EQ(host.StaleWrites(), count);
}

TEST_F(MeshEditTest, NormalsOfPolygons) {
  Begin();
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(2, 0, 0), Add(2, 2, 0), Add(0, 2, 0)};
  double n[3] = {0, 0, 0};
  // The edges (2,0,0) and (0,2,0) have the cross product (0,0,4); divided by its length 4 it gives
  // (0,0,1).
  EXPECT_EQ(op->polyNormal(op->state, Quad(v), n), 1);
  EXPECT_NEAR(n[2], 1.0, 1e-15);
  st_GCoreVertex* line[3] = {v[0], v[1], Add(4, 0, 0)};
  // Three corners on one line have a zero cross product and so no direction to normalise; the call
  // answers 0.
  EXPECT_EQ(op->polyNormal(op->state, op->addFace(op->state, "S", 3, line), n), 0);
  st_GCoreVertex* two[2] = {v[0], v[1]};
  EXPECT_EQ(op->polyNormal(op->state, op->addFace(op->state, "S", 2, two), n), 0);
  Done();
}

TEST_F(MeshEditTest, VertexMapValuesPlainAndPerPolygon) {
  Begin();
  st_GCoreVertex* v[4] = {Add(0, 0, 0), Add(1, 0, 0), Add(1, 1, 0), Add(0, 1, 0)};
  st_GCorePolygon* a = Quad(v);
  st_GCoreVertex* other[3] = {v[0], v[1], Add(5, 5, 5)};
  st_GCorePolygon* b = op->addFace(op->state, "S", 3, other);
  // These values are exact in binary floating point, so the comparisons below need no tolerance.
  const float uv[2] = {0.25f, 0.75f}, uvOnA[2] = {1, 0};
  EXPECT_EQ(op->pointVSet(op->state, nullptr, VMAP_TXUV, "UV"), nullptr);  // no map yet
  // The first value written creates the map and fixes its dimension at 2, which is why the write
  // with 3 below is refused.
  EXPECT_EQ(op->pntVMap(op->state, v[0], VMAP_TXUV, "UV", 2, uv), EDERR_NONE);
  EXPECT_EQ(op->pntVPMap(op->state, v[0], a, VMAP_TXUV, "UV", 2, uvOnA), EDERR_NONE);
  EXPECT_EQ(op->pntVMap(op->state, v[1], VMAP_TXUV, "UV", 3, uv), EDERR_BADARGS);  // dim
  // v[2] is a corner of a but not of b, and a per-polygon value needs a point of that polygon.
  EXPECT_EQ(op->pntVPMap(op->state, v[2], b, VMAP_TXUV, "UV", 2, uv), EDERR_BADARGS);
  EXPECT_EQ(op->pntVMap(op->state, v[1], VMAP_TXUV, "UV", 0, uv), EDERR_BADARGS);
  EXPECT_EQ(op->pntVMap(op->state, v[1], 0, "UV", 2, uv), EDERR_BADARGS);
  // Besides returning the handle, this makes the map the one that the reads below use.
  void* map = op->pointVSet(op->state, nullptr, VMAP_TXUV, "UV");
  ASSERT_NE(map, nullptr);
  float out[2] = {-1, -1};
  EXPECT_EQ(op->pointVGet(op->state, v[0], out), 1);
  EXPECT_EQ(out[1], 0.75f);
  EXPECT_EQ(op->pointVPGet(op->state, v[0], a, out), 1);
  EXPECT_EQ(out[0], 1.0f);
  // The plain value of v[0] does not stand in for the missing one on b; only a null polygon asks
  // for the plain value.
  EXPECT_EQ(op->pointVPGet(op->state, v[0], b, out), 0);   // no value on b
  EXPECT_EQ(op->pointVPGet(op->state, v[0], nullptr, out), 1);  // plain
  EXPECT_EQ(op->pointVGet(op->state, v[1], out), 0);
  // Selecting by handle; a foreign handle selects nothing.
  EXPECT_EQ(op->pointVSet(op->state, map, 0, nullptr), map);
  // A failed selection also drops the map chosen before, so the next read answers 0 although v[0]
  // still has a value.
  EXPECT_EQ(op->pointVSet(op->state, &host, 0, nullptr), nullptr);
  EXPECT_EQ(op->pointVGet(op->state, v[0], out), 0);
  // Removing a value.
  op->pointVSet(op->state, map, 0, nullptr);
  // A null value removes the entry. The map is selected again just before, so that the 0 read next
  // means a missing value and not a missing map.
  EXPECT_EQ(op->pntVMap(op->state, v[0], VMAP_TXUV, "UV", 2, nullptr), EDERR_NONE);
  EXPECT_EQ(op->pointVGet(op->state, v[0], out), 0);
  Done();
  const VMap* m = L(1).FindVMap(VMAP_TXUV, "UV");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->values.empty());
  // Removing the plain value leaves the one v[0] has on a, and the map itself stays even with no
  // plain values left.
  EXPECT_EQ(m->polyValues.size(), 1u);
}

}  // namespace
}  // namespace modeler
