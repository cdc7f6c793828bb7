/*
 * Test helpers that stand in for the host side of a polygon type server. DrawWire hands display
 * two callbacks that record into a Drawn through their opaque data pointer, then returns that
 * record for the caller to compare. ExpectPolygonServer activates a server and then works only
 * through the functions activation filled in, so each later step relies on the earlier ones.
 */
#include "bridge/PolygonServer_testutil.h"

#include <gtest/gtest.h>

#include "host/ModuleGlobals.h"
#include "modeler/Host.h"

namespace bridge_test {

namespace {

// Moves and lines share one point list in call order; the separate count tells how many strokes
// were started, not where they begin.
void Move(void* data, const float p[3], int style) {
  auto* d = static_cast<Drawn*>(data);
  d->points.push_back({p[0], p[1], p[2]});
  ++d->moves;
  if (style != 0) ++d->badArgs;
}

void Line(void* data, const float p[3], int flag) {
  auto* d = static_cast<Drawn*>(data);
  d->points.push_back({p[0], p[1], p[2]});
  if (flag != 0) ++d->badArgs;
}

}  // namespace

Drawn DrawWire(decltype(st_LWPolygonHandler::tstMesh) tstMesh, decltype(st_LWPolygonHandler::display) display,
               void* data, st_GCorePolygon* polygon, st_LWPolygonTypeAccess* access) {
  Drawn d;
  st_LWPtypeWireDrawAccess wire{&d, &Move, &Line};
  EXPECT_EQ(tstMesh(data, polygon, access), 1);
  display(data, polygon, &wire, access);
  EXPECT_EQ(d.badArgs, 0);
  return d;
}

void ExpectPolygonServer(ActivateFunc* activate, const char* description, const st_LWPolygonHandler& want) {
  st_LWInstanceFuncs funcs{};
  // Only the address matters: a unique non-null pointer shows whether activation leaves priv
  // alone.
  int marker = 0;
  funcs.priv = &marker;
  GlobalFunc* before = globalm;
  // The refused version goes first, while funcs is still empty, so a null create proves that
  // nothing was filled in.
  EXPECT_EQ(activate(4, &modeler::Host::Global, &funcs, nullptr), 1);
  EXPECT_EQ(funcs.create, nullptr);
  EXPECT_EQ(globalm, before);
  EXPECT_EQ(activate(5, &modeler::Host::Global, &funcs, nullptr), 0);
  EXPECT_EQ(funcs.priv, &marker);
  EXPECT_EQ(globalm, &modeler::Host::Global);
  ASSERT_NE(funcs.create, nullptr);
  EXPECT_STREQ(funcs.describe(nullptr), description);
  // Even without a record, activation stores the host pointer it is given, here null, which is why
  // globalm is put back next.
  EXPECT_EQ(activate(5, nullptr, nullptr, nullptr), 0);  // no record
  EXPECT_EQ(globalm, nullptr);
  globalm = before;

  auto* record = static_cast<st_LWPolygonHandler*>(funcs.create(funcs.priv, nullptr, nullptr));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->type, want.type);
  EXPECT_EQ(record->flags, want.flags);
  EXPECT_EQ(record->display, want.display);
  EXPECT_EQ(record->genMesh, want.genMesh);
  EXPECT_EQ(record->tstMesh, want.tstMesh);
  for (void* r : record->reserved) EXPECT_EQ(r, nullptr);
  EXPECT_EQ(record->alloc, want.alloc);
  EXPECT_EQ(record->free, want.free);
  EXPECT_EQ(record->update, want.update);
  st_LWPolygonHandler copy{};
  // A null result means success here and for load and save below.
  EXPECT_EQ(funcs.copy(&copy, record), nullptr);
  EXPECT_EQ(copy.display, want.display);
  EXPECT_EQ(copy.genMesh, want.genMesh);
  EXPECT_EQ(funcs.copy(nullptr, record), nullptr);
  EXPECT_EQ(funcs.load(record, nullptr), nullptr);
  EXPECT_EQ(funcs.save(record, nullptr), nullptr);
  funcs.destroy(record);
  funcs.destroy(nullptr);
}

}  // namespace bridge_test
