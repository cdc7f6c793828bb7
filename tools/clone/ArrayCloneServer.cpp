// "Array Clone": copies of the selection in a grid of up to three axes
// placed with the array input; its count buttons step the X and Y counts,
// which live in the options with the Z count.

#include <algorithm>
#include <cmath>

#include "bridge/LwElements.h"
#include "cells/Tag.h"
#include "cells/values/ScalarCells.h"
#include "foundation/math/BBox.h"
#include "foundation/math/CSys.h"
#include "tools/clone/ArrayTool.h"
#include "tools/clone/CloneServers.h"
#include "tools/framework/CsTool.h"
#include "tools/framework/GObj.h"
#include "tools/framework/LwScene.h"
#include "tools/framework/LwWrap.h"
#include "tools/snap/CSnap.h"

namespace array_clone {
namespace {

// The cast holds because SetupArrayClone gives the record an ArrayTool. Callers must know that
// r.tool is set, as it is dereferenced unchecked.
ArrayTool& Arr(SketchData& r) { return static_cast<ArrayTool&>(*r.tool); }

// Answers null without a tool, for an empty slot and for a slot that holds something other than a
// Tag, so callers test one result for all three.
Tag* ToolField(SketchData& r, int index) {
  BTag* t = r.tool ? r.tool->TagAt(index) : nullptr;
  return t && t->IsTag() ? static_cast<Tag*>(t) : nullptr;
}

// A missing tag and a cell that is not a DblCell both read as 0.0, so a 0 here does not prove that
// a zero was stored.
double DblOf(const Tag* t) {
  const auto* d = t ? dynamic_cast<const DblCell*>(t->Get()) : nullptr;
  return d ? d->value : 0.0;
}

// Index 0, 1, 2 means X, Y, Z for setup, Counts and FieldOf alike; the order must not change.
const char* const kCountNames[3] = {"ArrayCloneCountX", "ArrayCloneCountY", "ArrayCloneCountZ"};

bool SetupArrayClone(st_ArrayCloneData& r) {
  auto* tool = new ArrayTool;
  if (!ModifySetup(r, tool)) return false;
  tool->SetTagInt(CsTool::kDepthButt, 0);
  Tag* x = SketchOptField(kCountNames[0]);
  Tag* y = SketchOptField(kCountNames[1]);
  Tag* z = SketchOptField(kCountNames[2]);
  // The buttons get the option tags themselves, so a press changes the same values that Counts
  // reads and the panel shows. If one of the three options is missing, no buttons are made.
  if (x && y && z) tool->IniHandlesButtons(*x, *y, *z);
  r.setRefresh = false;
  return true;
}

// A missing option counts as off: the helpers are still drawn, but without distances.
void Guides(SketchData& r, Viewport& vp) {
  const Tag* show = SketchOptField("ArrayCloneShowDist");
  Arr(r).DrawHelpers(vp, show && show->Int() != 0);
}
void DrawArray(void* instance, st_LWWireDrawAccess* access) { SketchDrawTool(instance, access, &Guides); }

// The snap mirror is read again when the host changed; the copied
// selection only while it is empty (or after a clone press), so the grid
// keeps copying what was selected when the tool started.
void ReadLayer(st_ArrayCloneData& r, st_MeshEditOp* op) {
  // Without an op nothing is read and readNext stays set, so the request waits for the next build.
  if (!op) return;
  const bool again = r.readNext;
  if (SketchMeshChanged(r, op)) {
    r.inElems->AddLwMesh(0, 0, SketchSnapLayerMode(), op);
    if (r.snap) {
      r.snap->ResetGeom();
      r.snap->AllocObjectTopo(false);
    }
  } else {
    // Even when the geometry is kept, the buffer must point at the op of the current build.
    r.inElems->op = op;
  }
  // While nothing is selected the count stays 0, so each build looks again until it finds a
  // selection; from then on only readNext causes a new read.
  if (again || r.outElems->inPnts.count == 0) {
    r.outElems->AddLwMesh(1, 0, OPLYR_PRIMARY, op);
  } else {
    r.outElems->op = op;
  }
  r.readNext = false;
}

// An option that does not exist counts as 0.
Vec3<int> Counts() {
  Vec3<int> c;
  int* at[3] = {&c.x, &c.y, &c.z};
  for (int k = 0; k < 3; ++k) {
    const Tag* t = SketchOptField(kCountNames[k]);
    *at[k] = t ? t->Int() : 0;
  }
  return c;
}

void BuildBody(st_ArrayCloneData& r, st_MeshEditOp* op) {
  if (!r.outElems || !r.inElems) return;
  ReadLayer(r, op);
  ArrayTool& tool = Arr(r);
  const Vec3<int> counts = Counts();
  // The depth type follows the Z count, for example 3 gives 1 and 0 gives 0. It is stored ahead of
  // the refresh so that the refresh already works with it.
  SketchStoreInt(ToolField(r, CsTool::kDepthType), counts.z != 0 ? 1 : 0);
  tool.Refresh();
  CSys<double> system;
  // Before the first click the tool has no phase, and the build ends without copies.
  if (!tool.IsPhased() || !tool.CalcToolCSys(system)) return;
  const Vec3<double> gaps(tool.SizeX(), tool.SizeY(), tool.Depth());
  // A NaN or infinite gap would reach every copied position, so such a build makes nothing.
  if (!gaps.IsFinite()) return;
  if (lw_wrap.Obj()) r.outElems->BuildBegin(*lw_wrap);
  r.outElems->ArrayClone(system, gaps, counts, ModifySegFull());
}
const char* BuildArray(void* instance, st_MeshEditOp* op) {
  return SketchBuildCb<st_ArrayCloneData, &BuildBody>(instance, op);
}

// The host's keep argument is ignored; ModifyEnd gets false either way.
void EndArray(void* instance, int) { ModifyEnd(instance, false); }

// The gaps the first click starts with: each that is exactly 0 becomes
// 1.5 times the selection's extent along its axis, so the copies stand
// apart; an empty selection has no extent and leaves them.
void StartGaps(st_ArrayCloneData& r) {
  ArrayTool& tool = Arr(r);
  CSys<double> system;
  if (!r.outElems || r.outElems->inPnts.count == 0 || !tool.CalcToolCSys(system)) return;
  // The box is measured in the tool's own axes, so a turned grid gets extents along its own
  // directions and not the world's.
  const BBox<double> box = r.outElems->CalcPntsBoxCS(system);
  const Vec3<double> size = box.max - box.min;
  const struct {
    int field;
    double extent;
  } gaps[3] = {{ArrayTool::kSizeX, size.x}, {ArrayTool::kSizeY, size.y}, {CsTool::kDepth, size.z}};
  for (const auto& g : gaps) {
    Tag* t = ToolField(r, g.field);
    // A selection 2 wide and flat in Z gets an X gap of 3.0 and keeps 0 in Z. A gap already set,
    // say 0.25, is left alone.
    if (t && DblOf(t) == 0.0 && std::isfinite(g.extent)) SketchStoreDbl(t, 1.5 * g.extent);
  }
  // Brings the size handles, which the click created on the pivot, out to the new gaps.
  tool.Refresh();
}

const st_LWXPanelControl kControls[] = {
    {kOffsetX, "Offset X", "distance"},
    {kOffsetY, "Offset Y", "distance"},
    {kOffsetZ, "Offset Z", "distance"},
    {kMode, "Clone Mode", "iChoice"},
    {kCountX, "Clone Count X", "integer"},
    {kCountY, "Clone Count Y", "integer"},
    {kCountZ, "Clone Count Z", "integer"},
    {kShowDist, "Show Distance", "iBoolean"},
    {0, nullptr, nullptr},
};
// The ids must match those of kControls. The choice and the boolean travel as plain integers, so
// their type differs from the control class.
const st_LWXPanelDataDesc kData[] = {
    {kOffsetX, "Offset X", "distance"},
    {kOffsetY, "Offset Y", "distance"},
    {kOffsetZ, "Offset Z", "distance"},
    {kMode, "Clone Mode", "integer"},
    {kCountX, "Clone Count X", "integer"},
    {kCountY, "Clone Count Y", "integer"},
    {kCountZ, "Clone Count Z", "integer"},
    {kShowDist, "Show Distance", "integer"},
    {0, nullptr, nullptr},
};
// The position in this list is the value stored in ModifySegFull: 0 for Segment, 1 for Full.
const char* const kModeChoices[] = {"Segment", "Full", nullptr};

st_LWXPanel* PanelArrayClone(void* instance) {
  // The low seven bits of XPH_STRING_LIST give 3 arguments, here the id, the texts and a 0.
  // XPH_DIVIDER has bit 0x80 set, so its ids run up to their own 0. The last 0 ends the whole
  // list.
  static const LWXPanelHint hints[] = {
      SketchHintN(XPH_STRING_LIST), SketchHintN(kMode),    SketchHintP(kModeChoices), SketchHintN(0),
      SketchHintN(XPH_DIVIDER),     SketchHintN(kOffsetZ), SketchHintN(kCountZ),      SketchHintN(0),
      SketchHintN(0),
  };
  auto* r = static_cast<st_ArrayCloneData*>(instance);
  const st_LWXPanelFuncs* xpanf = nullptr;
  return r ? ModifyMakePanel(xpanf, *r, kControls, kData, &GetArray, &SetArray, hints) : nullptr;
}

const SketchCallbacks kCallbacks = {&DrawArray, &PanelArrayClone, &BuildArray, &EndArray};

// The tool field or option of a control; null for another id.
Tag* FieldOf(SketchData& r, unsigned long cid) {
  switch (cid) {
    case kOffsetX: return ToolField(r, ArrayTool::kSizeX);
    case kOffsetY: return ToolField(r, ArrayTool::kSizeY);
    case kOffsetZ: return ToolField(r, CsTool::kDepth);
    case kCountX: return SketchOptField(kCountNames[0]);
    case kCountY: return SketchOptField(kCountNames[1]);
    case kCountZ: return SketchOptField(kCountNames[2]);
    case kMode: return SketchOptField("ModifySegFull");
    case kShowDist: return SketchOptField("ArrayCloneShowDist");
    default: return nullptr;
  }
}

// Answers XPSET_NOTHING for an unknown id or when the store call reports false; only a stored
// value reaches SketchSetDone.
int SetOwn(st_ArrayCloneData& r, unsigned long cid, void* value) {
  Tag* t = FieldOf(r, cid);
  if (!t) return XPSET_NOTHING;
  switch (cid) {
    case kOffsetX:
    case kOffsetY:
    case kOffsetZ: {
      const double* v = ModifyDblValue(value);
      if (!v || !SketchStoreDbl(t, *v)) return XPSET_NOTHING;
      break;
    }
    case kCountX:
    case kCountY:
    case kCountZ:
      // Negative counts are raised to 0, so -2 is stored as 0.
      if (!SketchStoreInt(t, std::max(*ModifyIntValue(value), 0))) return XPSET_NOTHING;
      break;
    case kMode:
      if (!SketchStoreInt(t, ModifyChoice(*ModifyIntValue(value), 2))) return XPSET_NOTHING;
      break;
    default:
      if (!SketchStoreInt(t, *ModifyIntValue(value))) return XPSET_NOTHING;
      break;
  }
  return SketchSetDone(r);
}

}  // namespace

// Exceptions are caught here because the caller is the host's plain C interface; a failure reads
// as no value.
void* GetArray(void* instance, unsigned long cid) {
  auto* r = static_cast<st_ArrayCloneData*>(instance);
  if (!r || !r->tool) return nullptr;
  try {
    Tag* t = FieldOf(*r, cid);
    if (!t) return nullptr;
    if (cid == kOffsetX || cid == kOffsetY || cid == kOffsetZ) {
      // Distances are passed through one shared field, so the pointer holds the value only until
      // the next distance is asked for.
      r->getDouble = DblOf(t);
      return &r->getDouble;
    }
    return t->IntM();
  } catch (...) {
    return nullptr;
  }
}

int SetArray(void* instance, unsigned long cid, void* value) {
  return SketchSetCb<st_ArrayCloneData, &SetOwn>(instance, cid, value);
}

int DownArray(void* instance, st_LWToolEvent* event) {
  auto* r = static_cast<st_ArrayCloneData*>(instance);
  if (!r || !r->tool) return 1;
  // Read before SketchDown, which may place the tool. Only the change from unplaced to placed
  // fills the starting gaps; later clicks leave them as they are.
  const bool placed = r->tool->IsPhased();
  const int answer = SketchDown(instance, event);
  try {
    if (!placed && r->tool->IsPhased()) StartGaps(*r);
  } catch (...) {
  }
  return answer;
}

// Replays the release as a down event on the scene and then sets the phase to 1. The update
// request and the redraw flag are set even when that throws, so the host still builds again.
void UpClone(void* instance, st_LWToolEvent* event) {
  auto* r = static_cast<st_ArrayCloneData*>(instance);
  if (!r || !lw_scene.Obj()) return;
  try {
    r->downVp.RefreshDown(event);
    lw_scene->event.Down(event, &r->downVp);
    lw_scene->event.phase = 1;
  } catch (...) {
  }
  r->testCode = TOOLTEST_UPDATE;
  r->dirtyFlag = 1;
}

}  // namespace array_clone

int Activate_ArrayClone(int version, GlobalFunc* global, void* local, void*) {
  const int answer = SketchActivate<st_ArrayCloneData, &array_clone::SetupArrayClone>(version, global, local,
                                                                                      array_clone::kCallbacks);
  if (answer != ACTIVATE_OK) return answer;
  st_LWToolFuncs& f = *static_cast<LWMeshEditTool*>(local)->tool;
  // Set after SketchActivate has succeeded, so these two entries replace whatever it put there; on
  // any other answer the local record is not touched.
  f.down = &array_clone::DownArray;
  f.up = &array_clone::UpClone;
  return answer;
}
