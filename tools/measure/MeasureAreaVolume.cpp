// "Area" and "Volume": each click on a selected polygon measures it (Area
// in "polygon" mode) or its whole connected group (Area in "object" mode,
// Volume always) and keeps the measurement as one dimension polygon made
// of the triangles of the measured faces, over the mesh's own points. The
// tools compute no number: the triangles carry the area or volume.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bridge/LwElements.h"
#include "foundation/containers/DynamicArray.h"
#include "geometry/mesh/Pol.h"
#include "geometry/mesh/Points.h"
#include "geometry/mesh/Polys.h"
#include "host/ModuleGlobals.h"
#include "options/OptLeg.h"
#include "tools/framework/LwScene.h"
#include "tools/measure/Dimension.h"
#include "tools/snap/CSnap.h"

namespace {

// Both tools share callbacks such as DownArea and EndArea, so a Volume instance passes through
// this cast too. Its st_AreaData part must therefore sit at the address the host holds.
st_AreaData* Rec(void* instance) { return static_cast<st_AreaData*>(instance); }

const st_LWXPanelFuncs* xpanfArea = nullptr;
const st_LWXPanelFuncs* xpanfVolume = nullptr;

// The two tools differ only in their panel, their build callback and the record type they
// allocate; whatever else is set here applies to both.
int ActivateClick(int version, GlobalFunc* global, void* local, bool volume) {
  SketchTable t{};
  st_LWToolFuncs& f = t.tool;
  f.done = &SketchDone;
  f.help = &SketchHelp;
  f.draw = &DrawArea;
  f.dirty = &SketchDirtyCb;
  f.down = &DownArea;
  f.event = &SketchEvent;
  f.panel = volume ? &PanelVolume : &PanelArea;
  t.build = volume ? &BuildVolume : &BuildArea;
  t.test = &SketchTest;
  t.end = &EndArea;
  // There are no handles to drag: a click is the whole input, so the table must not demand a
  // sketch tool.
  t.needsTool = false;
  // The unary plus turns each lambda into a plain function pointer, which gives both branches of
  // the conditional one common type. The nothrow form makes a failed allocation a null record
  // instead of an exception.
  auto make = volume ? +[]() -> SketchData* { return new (std::nothrow) st_VolumeData(); }
                     : +[]() -> SketchData* { return new (std::nothrow) st_AreaData(); };
  return SketchActivateWith(version, global, local, t, make, &DimSetupOwnSnap);
}

// The host identifier of point c of the engine's points: a point read from
// the mirror names its input point, whose identifier the mirror keeps.
st_GCoreVertex* HostId(const LwElements& mirror, const Points<double>& pts, int c) {
  if (c < 0 || c >= pts.pnt.count) return nullptr;
  const Pnt<double>& p = pts.pnt.items[c];
  // An input point whose link lies outside the mirror's id list answers null, which later makes
  // Measure write nothing.
  if (p.state == PntStateInput) return p.link >= 0 && p.link < mirror.inPntIds.count ? mirror.inPntIds.items[p.link] : nullptr;
  return p.host;
}

// Twice the area of the triangle.
double TwiceArea(const Points<double>& pts, const Pol& t) {
  // The triangle must have three corners with valid point indices; Measure checks the corner count
  // before calling. For (0,0,0), (2,0,0), (0,1,0) the cross product has length 2, and the area is
  // 1. The factor does not matter, as the sum is only tested for being positive and finite.
  const Vec3<double>& a = pts.pnt.items[t.corners.items[0]].pos;
  const Vec3<double>& b = pts.pnt.items[t.corners.items[1]].pos;
  const Vec3<double>& c = pts.pnt.items[t.corners.items[2]].pos;
  return CrossRight(b - a, c - a).Len();
}

// Whether one of the dimensions r wrote that carries tag uses only points
// of the listed mirror elements.
bool WrittenCovers(st_AreaData& r, st_MeshEditOp* op, const DynamicArray<int>& elems, unsigned int tag) {
  // Without these host functions nothing can be looked up, so the answer is false and r.written
  // stays as it is.
  if (!op || !op->polyInfo || !op->polyTag) return false;
  std::vector<st_GCoreVertex*> pts;
  const LwElements& m = *r.inElems;
  for (int k = 0; k < elems.count; ++k) {
    const int e = elems.items[k];
    if (e < 0 || e >= m.inElems.count) continue;
    const IntListView corners = m.inElems[e];
    for (int c = 0; c < corners.count; ++c)
      if (corners.items[c] >= 0 && corners.items[c] < m.inPntIds.count) pts.push_back(m.inPntIds.items[corners.items[c]]);
  }
  // Sorted for the binary searches below. Points shared by several elements appear more than once,
  // which does no harm there.
  std::sort(pts.begin(), pts.end());
  bool covered = false;
  std::vector<st_GCorePolygon*> live;
  for (st_GCorePolygon* pol : r.written) {
    // A polygon the host no longer describes, for instance one undone since, is left out of `live`
    // and so forgotten. The loop runs on after a match because stopping early would drop the
    // remaining entries from r.written.
    const st_EDPolygonInfo* info = op->polyInfo(op->state, pol);
    if (!info) continue;
    live.push_back(pol);
    // A polygon without points would pass the test below with nothing compared, so it is skipped.
    // The tag keeps areas and volumes apart: a written area does not block a volume over the same
    // points.
    if (covered || info->numPnts <= 0 || !info->points || !op->polyTag(op->state, pol, tag)) continue;
    bool inside = true;
    // The test goes one way: the dimension's points must all be among the clicked ones. If a quad
    // was measured alone, a click on the whole object holding it finds its four points listed and
    // counts as covered. If the object was measured first, its dimension has points outside the
    // quad, so a click on the quad is not covered by this test.
    for (int k = 0; k < info->numPnts && inside; ++k) inside = std::binary_search(pts.begin(), pts.end(), info->points[k]);
    covered = inside;
  }
  r.written.swap(live);
  return covered;
}

// The polygon of the engine's snap result, or -1.
int PickedPolygon(const CSnap& snap) {
  // The result is checked link by link, as a click beside the mesh can leave no best point or no
  // pick. An index to an empty slot also answers -1, so a caller may dereference the polygon at
  // any other answer.
  const SnapPnt* best = snap.snapRes.BestPnt();
  const Polys* set = snap.polys.Obj();
  if (!best || !best->pick.Obj() || !set) return -1;
  const int i = best->pick->ItemI();
  return i >= 0 && i < set->pols.count && set->pols.items[i] ? i : -1;
}

void Measure(st_AreaData& r, st_MeshEditOp* op, e_DimKind kind) {
  // `picked` is set by DownArea and cleared by EndArea, so a build that no click preceded writes
  // nothing.
  if (!DimReadMirror(r, op, kDimReadSelection, OPLYR_PRIMARY) || !r.picked || !lw_scene.Obj() || !options.Obj()) return;
  CSnap& snap = *r.snap;
  if (!snap.PickPolygon(lw_scene->event)) return;
  const int start = PickedPolygon(snap);
  const Polys* set = snap.polys.Obj();
  if (start < 0 || !set) return;

  DynamicArray<int> group;
  // Area takes the connected group only in mode 1; Volume takes it whatever the area mode says, as
  // a single face encloses nothing.
  if (kind == kDimVolume || options->AreaMode == 1)
    set->CalculateConnected_slow(group, nullptr, start);
  else
    group.Add(start, 1);
  // The group holds indices into the engine's polygons, while both checks below work on mirror
  // elements, hence the translation.
  DynamicArray<int> elems;
  set->ExportElemPolys(elems, group);
  const unsigned int tag = kind == kDimVolume ? kDimTagVolume : kDimTagArea;
  // Tested before the triangulation, so a repeated click costs little and adds no second
  // dimension. The mirror is asked first; WrittenCovers, with its tidying of r.written, runs only
  // when the mirror finds nothing.
  if (r.inElems->isDimensionAssignedOnPolygons(elems, op, tag) || WrittenCovers(r, op, elems, tag)) {
    SketchRefuse(kind == kDimVolume ? kVolumeAssignedMsg : kAreaAssignedMsg);
    return;
  }

  // The measured faces over a copy of the engine's points, indices kept, so
  // that each triangle corner still names its mesh point.
  Polys faces(*r.inElems);
  // All points are copied, not just those of the group: the copied polygons keep their corner
  // indices, and a shorter list would shift them.
  faces.pnts.pnt.AddArray(set->pnts.pnt);
  for (int k = 0; k < group.count; ++k) faces.AddPol(*set->pols.items[group.items[k]], group.count);
  faces.polTopo.AllocPntPolI();
  const double tol = SketchTolerance();
  // The bound is taken before the splitting, so polygons appended meanwhile are not split again.
  const int before = faces.pols.count;
  for (int i = 0; i < before; ++i) faces.TriplePolygonUV(i, tol);
  faces.ShrinkNull();
  if (kind == kDimVolume) {
    // The lists of polygons per point were built for the unsplit faces. Splitting and shrinking
    // changed the polygons and their indices, so the lists are rebuilt before the closedness test
    // relies on them.
    faces.polTopo.pntPol.Reset();
    faces.polTopo.AllocPntPolI();
    // Area skips this test, since an open surface has an area too. A Volume click on a group that
    // fails it ends with a message and no dimension.
    if (!faces.IsPolVolumeObj()) {
      SketchRefuse(kVolumeOpenMsg);
      return;
    }
  }

  // Three consecutive ids make one triangle, so a quad split in two gives six ids, with the points
  // of the shared diagonal listed twice. The order must be kept, since the triangles can be told
  // apart only by position.
  std::vector<st_GCoreVertex*> ids;
  double twice = 0.0;
  for (int i = 0; i < faces.pols.count; ++i) {
    const Pol* t = faces.pols.items[i];
    // Whatever the splitting could not turn into a triangle is left out, since one odd corner
    // count would shift each later triple.
    if (!t || t->corners.count != 3) continue;
    for (int k = 0; k < 3; ++k) ids.push_back(HostId(*r.inElems, faces.pnts, t->corners.items[k]));
    twice += TwiceArea(faces.pnts, *t);
  }
  // Faces on one line, or with corners that are no numbers, measure
  // nothing: a dimension of them would carry no area.
  if (ids.empty() || !(twice > 0.0) || !std::isfinite(twice)) {
    // The test is written as "not greater than zero" so that NaN, which fails every comparison,
    // lands here too; an infinite sum is caught by isfinite.
    SketchRefuse(kDimNoAreaMsg);
    return;
  }
  // One unresolved point gives up the whole dimension, without a message. Leaving out just that id
  // would break the grouping into triples.
  for (st_GCoreVertex* v : ids)
    if (!v) return;
  // Only a polygon the host really made is remembered. The next click then finds it through
  // WrittenCovers.
  if (st_GCorePolygon* pol =
          DimWritePolygon(op, kind, ids.data(), static_cast<int>(ids.size()), DimColour(kind), DimUnitSystem()))
    r.written.push_back(pol);
}

// The kind is a template argument, so BuildArea and BuildVolume share one body.
template <e_DimKind K>
const char* BuildClick(void* instance, st_MeshEditOp* op) {
  st_AreaData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    Measure(*r, op, K);
  } catch (...) {
  }
  // Reset after a failure as well as after a success, so the same click does not ask for another
  // build. The null answer reports no error to the host, even when the measurement was refused.
  r->testCode = TOOLTEST_NOTHING;
  return nullptr;
}

// "Sketch Color" has no value while the colour is drawn at random.
void* GetColorUnlessRandom(st_AreaData& r, int colourMode) {
  // Null tells the panel that there is no value to show. A stored colour is left untouched and
  // shows again once the mode changes back.
  return colourMode == 1 ? nullptr : DimGetColor(r);
}

// `own` handles the controls particular to one tool, while the colour is handled here for both.
// The options are checked first because `own` receives them by reference.
template <class Own>
int SetClick(void* instance, unsigned long cid, void* value, Own own) {
  st_AreaData* r = Rec(instance);
  if (!r || !options.Obj()) return XPSET_NOTHING;
  try {
    if (cid == kDimCtlColor) return DimSetColor(*r, value);
    return own(*r, *options);
  } catch (...) {
    return XPSET_NOTHING;
  }
}

// `xpanf` is a reference to the calling tool's own static pointer, so whatever SketchMakePanel
// stores there lasts between calls.
st_LWXPanel* MakePanel(void* instance, const st_LWXPanelFuncs*& xpanf, const SketchPanelDesc& desc) {
  st_AreaData* r = Rec(instance);
  if (!r) return nullptr;
  try {
    return SketchMakePanel(xpanf, *r, desc);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

st_AreaData::st_AreaData() = default;
st_AreaData::~st_AreaData() = default;

int Activate_q_AreaTool(int version, GlobalFunc* global, void* local, void*) {
  return ActivateClick(version, global, local, false);
}

int Activate_q_VolumeTool(int version, GlobalFunc* global, void* local, void*) {
  return ActivateClick(version, global, local, true);
}

int DownArea(void* instance, st_LWToolEvent* event) {
  st_AreaData* r = Rec(instance);
  if (!r || !lw_scene.Obj()) return 1;
  try {
    // An exception here is swallowed and the click still counts: `picked` and the test code are
    // set below in either case.
    DimDownEvent(*r, event);
  } catch (...) {
  }
  // Every click keeps what the last one wrote and measures afresh.
  r->picked = 1;
  r->testCode = TOOLTEST_CLONE;
  return 1;
}

// The viewport is prepared and nothing drawn: the tool has no input.
void DrawArea(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, nullptr); }

const char* BuildArea(void* instance, st_MeshEditOp* op) { return BuildClick<kDimArea>(instance, op); }
const char* BuildVolume(void* instance, st_MeshEditOp* op) { return BuildClick<kDimVolume>(instance, op); }

void EndArea(void* instance, int) {
  st_AreaData* r = Rec(instance);
  if (!r) return;
  try {
    // Cleared first, so that even if a later step throws, a build without a new click writes
    // nothing.
    r->picked = 0;
    // The remembered polygons are host handles that are of use only while the tool runs; a new
    // session must not ask the host about them.
    r->written.clear();
    DimEndMirror(*r);
  } catch (...) {
    // When the clean-up fails, the host is left with a request for an update.
    r->testCode = TOOLTEST_UPDATE;
  }
}

st_LWXPanel* PanelArea(void* instance) {
  static const st_LWXPanelControl controls[] = {
      {kAreaCtlColorMode, "sketch color mode", "iChoice"},
      {kDimCtlColor, "Sketch Color", "iPopChoice"},
      {kAreaCtlMode, "area mode", "iChoice"},
      {kAreaCtlUnit, "dimension unit", "iChoice"},
      {kAreaCtlPermanent, "permanent dimension", "iBoolean"},
      {0, nullptr, nullptr},
  };
  // The ids tie these entries to the controls, not the names: kAreaCtlPermanent is "permanent
  // dimension" there and "show area" here.
  static const st_LWXPanelDataDesc data[] = {
      {kAreaCtlColorMode, "sketch color mode", "integer"},
      {kDimCtlColor, "Sketch Color", "integer"},
      {kAreaCtlMode, "area mode", "integer"},
      {kAreaCtlUnit, "dimension unit", "integer"},
      {kAreaCtlPermanent, "show area", "integer"},
      {0, nullptr, nullptr},
  };
  // Each string list hint gives a choice control its entries, so a new choice control needs a
  // group of its own here besides its rows in both tables.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kAreaCtlColorMode), SketchHintP(kDimColorModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDimCtlColor),      SketchHintP(kSketchColorChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kAreaCtlMode),      SketchHintP(kDimAreaModeChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kAreaCtlUnit),      SketchHintP(kDimUnitChoices),      SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDimCtlColor),      SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kAreaCtlMode),      SketchHintN(0),
      SketchHintN(0),
  };
  const SketchPanelDesc desc = {controls, data, &GetArea, &SetArea, hints, 0};
  return MakePanel(instance, xpanfArea, desc);
}

st_LWXPanel* PanelVolume(void* instance) {
  static const st_LWXPanelControl controls[] = {
      {kVolCtlColorMode, "sketch color mode", "iChoice"},
      {kDimCtlColor, "Sketch Color", "iPopChoice"},
      {kVolCtlUnit, "dimension unit", "iChoice"},
      {kVolCtlPermanent, "permanent dimension", "iBoolean"},
      {0, nullptr, nullptr},
  };
  static const st_LWXPanelDataDesc data[] = {
      {kVolCtlColorMode, "sketch color mode", "integer"},
      {kDimCtlColor, "Sketch Color", "integer"},
      {kVolCtlUnit, "dimension unit", "integer"},
      {kVolCtlPermanent, "show volume", "integer"},
      {0, nullptr, nullptr},
  };
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kVolCtlColorMode), SketchHintP(kDimColorModeChoices), SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kDimCtlColor),     SketchHintP(kSketchColorChoices),  SketchHintN(0),
      SketchHintN(XPH_STRING_LIST), SketchHintN(kVolCtlUnit),      SketchHintP(kDimUnitChoices),      SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kDimCtlColor),     SketchHintN(0),
      SketchHintN(0),
  };
  // The same kDimCtlColor id serves both panels; the getter and setter passed here decide which
  // tool's options it follows.
  const SketchPanelDesc desc = {controls, data, &GetVolume, &SetVolume, hints, 0};
  return MakePanel(instance, xpanfVolume, desc);
}

void* GetArea(void* instance, unsigned long cid) {
  st_AreaData* r = Rec(instance);
  if (!r || !options.Obj()) return nullptr;
  const OptLeg& leg = *options;
  switch (cid) {
    case kDimCtlColor: return GetColorUnlessRandom(*r, leg.AreaColorMode);
    case kAreaCtlColorMode: return DimGetInt(*r, leg.AreaColorMode);
    case kAreaCtlMode: return DimGetInt(*r, leg.AreaMode);
    // The unit is read without an option of this tool, through the same call as in GetVolume.
    case kAreaCtlUnit: return DimGetUnit(*r);
    case kAreaCtlPermanent: return DimGetInt(*r, leg.AreaPermanent);
    default: return nullptr;
  }
}

int SetArea(void* instance, unsigned long cid, void* value) {
  return SetClick(instance, cid, value, [&](st_AreaData& r, OptLeg& leg) {
    switch (cid) {
      case kAreaCtlColorMode: return DimSetChoice(r, leg.AreaColorMode, value, 2);
      case kAreaCtlMode: return DimSetChoice(r, leg.AreaMode, value, 2);
      case kAreaCtlUnit: return DimSetUnit(r, value);
      case kAreaCtlPermanent: return DimSetSwitch(r, leg.AreaPermanent, value);
      // The cast makes this return an int like the others; a lambda without a declared return type
      // needs one type in all its returns.
      default: return static_cast<int>(XPSET_NOTHING);
    }
  });
}

// There is no mode entry, since a volume is measured over the connected group whatever AreaMode
// holds.
void* GetVolume(void* instance, unsigned long cid) {
  st_AreaData* r = Rec(instance);
  if (!r || !options.Obj()) return nullptr;
  const OptLeg& leg = *options;
  switch (cid) {
    case kDimCtlColor: return GetColorUnlessRandom(*r, leg.VolumeColorMode);
    case kVolCtlColorMode: return DimGetInt(*r, leg.VolumeColorMode);
    case kVolCtlUnit: return DimGetUnit(*r);
    case kVolCtlPermanent: return DimGetInt(*r, leg.VolumePermanent);
    default: return nullptr;
  }
}

int SetVolume(void* instance, unsigned long cid, void* value) {
  // `cid` is captured by reference, which holds because SetClick runs the lambda before it
  // returns. The colour id does not reach this switch, as SetClick has answered it already.
  return SetClick(instance, cid, value, [&](st_AreaData& r, OptLeg& leg) {
    switch (cid) {
      case kVolCtlColorMode: return DimSetChoice(r, leg.VolumeColorMode, value, 2);
      case kVolCtlUnit: return DimSetUnit(r, value);
      case kVolCtlPermanent: return DimSetSwitch(r, leg.VolumePermanent, value);
      default: return static_cast<int>(XPSET_NOTHING);
    }
  });
}
